/*
 * Registers the import module's dialog, document, page and sheet classes with the platform's
 * runtime-class table, then installs the module's callbacks into the application. These are the
 * process log's restart handler, the study-import factory, one runner for each Import Data into
 * Study command id and the terrain runner. None of these hooks is set by this code until
 * RegisterImportClasses runs.
 */
#include "apx/import/import_classes.h"

#include "apx/app/frame/import_runner.h"
#include "apx/app/study_app.h"
#include "apx/import/census_proc_dlg.h"
#include "apx/import/census_states.h"
#include "apx/import/dxf_proc_dlg.h"
#include "apx/import/polyline_proc_dlg.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/import/process_doc.h"
#include "apx/import/qrv_import_dlg.h"
#include "apx/import/radar_to_bin.h"
#include "apx/import/servers_setup_dlg.h"
#include "apx/import/sheet_bases.h"
#include "apx/import/study_import.h"
#include "apx/import/study_version_doc.h"
#include "apx/import/terrain/terrain_runner.h"
#include "apx/import/text_to_dbf.h"
#include "apx/res/ids.h"

namespace apx::import {

namespace {

// Acts only when the document is a process-log document; any other document is left alone.
// `askOptions` is passed on to Execute unchanged.
void RestartProcessLog(CDocument& doc, BOOL askOptions) {
    if (auto* log = dynamic_cast<CProcessDoc*>(&doc)) log->Execute(askOptions);
}

// Each call builds a new study-import process from the given name and input path.
CProcessBase* MakeStudyImport(const apx::core::CStringEx& name, const apx::core::CPathName& input) {
    return new CStudyImportProcess(name, input);
}

}  // namespace

void RegisterImportClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CProcessDoc), RUNTIME_CLASS(CProcEditView), RUNTIME_CLASS(CStudyVersionDoc),
                        RUNTIME_CLASS(CQRVImportDlg), RUNTIME_CLASS(CPolylineProcDlg),
                        RUNTIME_CLASS(CServersSetupDlg), RUNTIME_CLASS(CDxfProcDlg),
                        RUNTIME_CLASS(CPopProcDlg), RUNTIME_CLASS(CTigerProcDlg), RUNTIME_CLASS(CensusStateObj),
                        RUNTIME_CLASS(CPSheetBase), RUNTIME_CLASS(CPPageBase), RUNTIME_CLASS(CRadarToBinDoc), RUNTIME_CLASS(CTextToDbfDoc),
                        RUNTIME_CLASS(CPSheetProcOrImport), RUNTIME_CLASS(CPSheetRadarToBin),
                        RUNTIME_CLASS(CPSheetTextToDbf), RUNTIME_CLASS(CPPageProcOrImport),
                        RUNTIME_CLASS(CPPageImportOptions), RUNTIME_CLASS(CPPageUnits),
                        RUNTIME_CLASS(CPPageTrackData)});
    CStudyApp::SetLogRestartHandler(RestartProcessLog);
    CProcessDoc::SetStudyImportMaker(MakeStudyImport);
    // The QRV importer has no runner function of its own, so this lambda shows its dialog modally
    // and ignores the result.
    app::SetImportRunner(ID_IMPORT_QRV, [](CWnd* parent) {
        CQRVImportDlg dialog(parent);
        dialog.DoModal();
    });
    app::SetImportRunner(ID_IMPORT_POLYLINE, RunPolylineProcessor);
    app::SetImportRunner(ID_SETUP_SERVERS, RunServersSetup);
    app::SetImportRunner(ID_IMPORT_DXF, RunDxfProcessor);
    app::SetImportRunner(ID_IMPORT_CENSUS, RunPopulationProcessor);
    app::SetImportRunner(ID_IMPORT_TIGER, RunTigerProcessor);
    app::SetTerrainRunner(RunTerrainProcessor);
}

}  // namespace apx::import
