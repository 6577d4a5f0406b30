#pragma once
// The print font and margins in the profile: the font under "CStaticDoc", the margins as
// "l,t,r,b" inches under the margins key of the profile's print section.
class CProfileMgr;

namespace apx::app {

void LoadPrintSettings(const CProfileMgr* profile);
void SavePrintSettings(CProfileMgr* profile);

}  // namespace apx::app
