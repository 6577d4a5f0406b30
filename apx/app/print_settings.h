#pragma once
// The print font and margins in the profile: the font under "CStaticDoc", the margins as
// "l,t,r,b" inches under the margins key of the profile's print section; and in the print
// dialog of a table job, which shows them and changes them.
#include "platform/base/afxtypes.h"

class CProfileMgr;
class CView;
class CPrintInfo;

namespace apx::app {

void LoadPrintSettings(const CProfileMgr* profile);
void SavePrintSettings(CProfileMgr* profile);

// The print dialog of records (template 144) put into the job, filled with the print font
// and margins, and run. A chosen range goes into the job, a changed font and changed margins
// into the print settings; FALSE when cancelled or when the chosen font cannot be made.
BOOL RunTablePrintDialog(CView* view, CPrintInfo* info);

}  // namespace apx::app
