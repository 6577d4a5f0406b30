/*
 * Registers the runtime-class records of the application's document, template, frame, view, chart
 * and dialog classes by passing them to AfxRegisterClasses in one list.
 */
#include "apx/app/app_classes.h"

#include "apx/app/dialogs/options_dlg.h"
#include "apx/app/dialogs/tools_dlgs.h"
#include "apx/app/dialogs/aircraft_setup_dlg.h"
#include "apx/app/dialogs/delete_files_dlg.h"
#include "apx/app/dialogs/export_as_dlg.h"
#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/dialogs/group_dlg.h"
#include "apx/app/dialogs/latlong_calc_dlg.h"
#include "apx/app/dialogs/print_dlg.h"
#include "apx/app/dialogs/selection_dlgs.h"
#include "apx/app/dialogs/study_setup_dlg.h"
#include "apx/app/dialogs/terrain_processor_dlg.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/buffered_doc.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/text_doc.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/app/views/fx_chart.h"
#include "apx/app/views/stand_in_form.h"

namespace apx::app {

void RegisterAppClasses() {
    // Each entry is the RUNTIME_CLASS of a class declared in the headers included above. A new
    // document, view, frame or dialog class is registered only if both its header and an entry are
    // added here.
    AfxRegisterClasses({
        RUNTIME_CLASS(CStaticDoc),        RUNTIME_CLASS(CAPXDoc),          RUNTIME_CLASS(CStaticBufferedDoc),
        RUNTIME_CLASS(CMultiDocTemplateEx), RUNTIME_CLASS(CMDTName),       RUNTIME_CLASS(CMDTNoView),
        RUNTIME_CLASS(CMainFrame),        RUNTIME_CLASS(CTextDoc),         RUNTIME_CLASS(CEditViewRO),
        RUNTIME_CLASS(CMessageTextDlg),   RUNTIME_CLASS(CYesToAllDlg),     RUNTIME_CLASS(CStudyDoc),
        RUNTIME_CLASS(CStandInDoc),       RUNTIME_CLASS(CBaseChildFrame),  RUNTIME_CLASS(CAPXMDIDocFrame),
        RUNTIME_CLASS(CAPXMDIFormFrame),  RUNTIME_CLASS(CAPXFormView),     RUNTIME_CLASS(CStandInForm),
        RUNTIME_CLASS(CReplaceAppendDlg), RUNTIME_CLASS(CExportAsDlg),     RUNTIME_CLASS(CPrintRangeDlg),
        RUNTIME_CLASS(CPageSetupDlg),     RUNTIME_CLASS(CBrowseFileDlg),   RUNTIME_CLASS(CStudyFolderDlg),
        RUNTIME_CLASS(CSaveStudyAsDlg),   RUNTIME_CLASS(CNewStudyDlg),     RUNTIME_CLASS(CStudySetupDlg),
        RUNTIME_CLASS(CAPXRowView),       RUNTIME_CLASS(CStaticRowView),   RUNTIME_CLASS(CAPXRowViewQuoted),
        RUNTIME_CLASS(CSysStudyListsDlg), RUNTIME_CLASS(CAircraftSetupDlg), RUNTIME_CLASS(CAcftSetupDlg),
        RUNTIME_CLASS(CAcftSubSetupDlg),  RUNTIME_CLASS(CHeloSetupDlg),    RUNTIME_CLASS(CMilSetupDlg),
        RUNTIME_CLASS(CGroupDlg),         RUNTIME_CLASS(CGroupsDoc),
        RUNTIME_CLASS(CFxChart),          RUNTIME_CLASS(CFxRecordChart),   RUNTIME_CLASS(CFxSeriesXYChart),
        RUNTIME_CLASS(CMulSelListsDlg),   RUNTIME_CLASS(CCasesSelDlg),     RUNTIME_CLASS(CScenCasesSelDlg),
        RUNTIME_CLASS(COutsSelDlg),       RUNTIME_CLASS(CMultiScenarioSelDlg), RUNTIME_CLASS(CScenarioSelDlg),
        RUNTIME_CLASS(CRecordCopyDlg),    RUNTIME_CLASS(CCaseCopyDlg),     RUNTIME_CLASS(CScenarioCopyDlg),
        RUNTIME_CLASS(CLatLongCalcDlg),   RUNTIME_CLASS(CTerrainProcDlg),
        RUNTIME_CLASS(CDelFilesDlg),      RUNTIME_CLASS(CAboutDlg),        RUNTIME_CLASS(COptionsDlg),
        RUNTIME_CLASS(CCopyAsDlg),        RUNTIME_CLASS(CFileLocationsDlg), RUNTIME_CLASS(CZontraDlg),
    });
}

}  // namespace apx::app
