// The application's selection operations: which cases, scenarios or outputs to open.
#include <memory>

#include "apx/app/dialogs/selection_dlgs.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

namespace {

// The dialog over a table that holds records; its setup window after the warning when the
// table is empty; nothing without the table.
BOOL RunSelection(CStaticDoc* table, std::unique_ptr<CMulSelListsDlg> dialog, unsigned emptyText, UINT setupCommand,
                  std::vector<CString>& names) {
    // The names are cleared first, so every FALSE return leaves the caller an empty list.
    names.clear();
    if (table == nullptr) return FALSE;
    // An empty table opens no dialog. After the warning, the main window is sent the setup command
    // (ID_SETUP_CASES for cases) so records can be created, and the call returns FALSE.
    if (table->GetRecordCount() == 0) {
        apx::core::AskQuestion(emptyText, IDS_WARNING_CAPTION, nullptr, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* frame = AfxGetMainWnd()) frame->SendMessage(WM_COMMAND, setupCommand);
        return FALSE;
    }
    if (dialog->DoModal() == IDOK)
        for (int i = 0; i < dialog->GetSelectedCount(); ++i) names.push_back(dialog->GetSelectedAt(i));
    // TRUE only when the dialog closed with OK and at least one name was picked.
    return names.empty() ? FALSE : TRUE;
}

}  // namespace

BOOL CStudyApp::SelectCases(std::vector<CString>& names) {
    // The case table is the open document of the case template in the study list. A missing one,
    // or one that is not a CStaticDoc, gives null, which returns FALSE with no warning.
    auto* cases = dynamic_cast<CStaticDoc*>(FindOpenDocument(apx::app::TemplateClassOf(IDR_CASE_TEMPLATE), apx::app::kListStudy));
    return RunSelection(cases, std::make_unique<CCasesSelDlg>(cases), IDS_NEED_CREATE_ONE_MORE, ID_SETUP_CASES, names);
}

BOOL CStudyApp::SelectScenarios(std::vector<CString>& names) {
    CStaticDoc* scenarios = apx::app::GetScenarioDoc();
    return RunSelection(scenarios, std::make_unique<CMultiScenarioSelDlg>(scenarios), IDS_NEED_CREATE_ONE_MORE_SCENARIOS, ID_SETUP_SCENARIOS,
                        names);
}

BOOL CStudyApp::SelectOutputs(std::vector<CString>& names) {
    CStaticDoc* outputs = apx::app::GetOutputSetupDoc();
    return RunSelection(outputs, std::make_unique<COutsSelDlg>(outputs), IDS_NEED_CREATE_ONE_MORE_OUTPUT, ID_OUTPUT_SETUP, names);
}
