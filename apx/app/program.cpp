#include "apx/app/program.h"

#include "apx/app/app_classes.h"
#include "apx/app/dialogs/export_as_dlg.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/cases/cases_classes.h"
#include "apx/res/resources.h"
#include "apx/run/run_manager.h"
#include "platform/qt/winapp.h"

namespace apx::app {

namespace {

// File > Export As of every table asks the Export As dialog.
BOOL RunExportAsDialog(CStaticDoc& doc, unsigned formatMask, ExportRequest& out) {
    CExportAsDlg dlg(&doc, static_cast<int>(formatMask), AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return FALSE;
    out.path = dlg.GetPathName();
    out.format = dlg.GetExportFormat();
    out.range = dlg.GetExportRange();
    out.append = dlg.IsAppend();
    return TRUE;
}

}  // namespace

void PrepareProgram() {
    res::InstallResources();
    AfxRegisterFrameworkClasses();
    RegisterAppClasses();
    cases::RegisterCaseClasses();
    run::RunManager::Register();
    // Last: a family registered above wins over its stand-in.
    RegisterStandInFamilies();
    RegisterStandInForms();
    SetExportDialogRunner(RunExportAsDialog);
}

}  // namespace apx::app
