#include "apx/app/program.h"

#include "apx/aircraft/aircraft_classes.h"
#include "apx/airport/airport_classes.h"
#include "apx/app/app_classes.h"
#include "apx/app/dialogs/export_as_dlg.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/cases/cases_classes.h"
#include "apx/conversion/app/conversion_classes.h"
#include "apx/core/text/general_helpers.h"
#include "apx/import/import_classes.h"
#include "apx/noise/noise_classes.h"
#include "apx/operations/operations_classes.h"
#include "apx/output/output_classes.h"
#include "apx/profiles/profile_classes.h"
#include "apx/res/resources.h"
#include "apx/run/run_manager.h"
#include "graph/tracks/graph_classes.h"
#include "platform/qt/winapp.h"

namespace apx::app {

namespace {

// File > Export As of every table asks the Export As dialog.
BOOL AskExportAs(CStaticDoc& doc, unsigned formatMask, ExportRequest& out) {
    return RunExportAsDialog(&doc, static_cast<int>(formatMask), out.path, out.format, out.range,
                             out.append);
}

// The delete pass of a folder asks about each file with Yes, Yes to All, No and Cancel.
int AskYesToAll(const std::string& text, const std::string& caption) {
    CYesToAllDlg question(text.c_str(), nullptr, caption.c_str(), AfxGetMainWnd());
    return static_cast<int>(question.DoModal());
}

}  // namespace

void PrepareProgram() {
    res::InstallResources();
    AfxRegisterFrameworkClasses();
    RegisterAppClasses();
    cases::RegisterCaseClasses();
    output::RegisterOutputClasses();
    airport::RegisterAirportClasses();
    noise::RegisterNoiseClasses();
    aircraft::RegisterAircraftClasses();
    profiles::RegisterProfileClasses();
    operations::RegisterOperationsClasses();
    import::RegisterImportClasses();
    conversion::RegisterConversionClasses();
    run::RunManager::Register();
    graph::RegisterGraphClasses();
    // Last: a family registered above wins over its stand-in.
    RegisterStandInFamilies();
    RegisterStandInForms();
    SetExportDialogRunner(AskExportAs);
    core::SetYesToAllQuestion(AskYesToAll);
}

}  // namespace apx::app
