/*
 * A modal dialog that computes calculated flight operations for a chosen case or scenario and then
 * opens the result. For a case it runs the flight engine and opens or reloads the case's table.
 * For a scenario it runs the engine once per member case, sums their tables into the scenario's
 * table and opens that. The filter edits and the operation combo build the study's operations
 * filter, which the destructor writes back only after the filter button was used with a study
 * open. The last pick is kept in one static selection across dialogs and cleared on cancel.
 */
#include "apx/operations/calc_ops_dlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/operations/calc_ops_docs.h"
#include "apx/operations/calc_ops_sum.h"
#include "apx/operations/ops_filter.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"
#include "apx/run/console_launch.h"
#include "apx/run/result_merge.h"
#include "engines/common/start_token.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;
using apx::operations::OpsFilterParts;

namespace {

constexpr unsigned kCaseTable = IDR_CASE_TEMPLATE, kScenarioTable = IDR_SCENARIO_TABLE,
                   kScenarioParams = IDR_SCENARIO_PARAMS;
// List entries are padded to this width, and engine case names are cut to it.
constexpr int kNameWidth = 40;
// Character limits of the aircraft, profile, runway and track filter edits.
constexpr int kAircraftLimit = 12, kProfileLimit = 9, kRunwayLimit = 8, kTrackLimit = 9;
constexpr const char* kCalcOpsFile = "ops_calc.dbf";
constexpr const char* kScenarioSumFile = "scen_ops_calc.dbf";
constexpr const char* kCivilRunups = "ops_rnup.dbf";
constexpr const char* kMilitaryRunups = "milops_rnup.dbf";
constexpr const char* kNotAnnualized =
    "Calculated flight operations represent the total number of operations"
    " across all cases.\n  These values have not been annualized.";

CStudyApp* StudyApp() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

CString Trimmed(const CString& text) {
    CString out = text;
    apx::core::TrimBlanks(out);
    return out;
}

// Padding lines up keys of differing lengths and never cuts a longer text.
CString Padded(const CString& text) {
    CString out = text;
    while (out.GetLength() < kNameWidth) out += ' ';
    return out;
}

// The file `name` of the study's subfolder, in any letter case.
fs::path StudyFile(const CString& folder, const char* name) {
    return apx::core::ExistingFile(apx::cases::StudyFolder() / Trimmed(folder).str() / name);
}

// The rows of a run-up table of the case, none when the case lacks it; -1 after a message
// naming the table and why when it is there but cannot be read (a link in its place, say).
int RunupCount(const apx::platform::FolderHandle& caseFolder, const char* table,
               const CString& caseId) {
    struct stat st {};
    // A table that cannot be found or stat-ed counts as no run-ups; the folder's own spelling of
    // the name is used when it has one.
    if (!caseFolder.Stat(caseFolder.FindName(table).value_or(table), st)) return 0;
    std::string why;
    const int rows = apx::operations::CountTableRecords(caseFolder, table, &why);
    // A failed count with no reason returns its negative result without a message.
    if (rows < 0 && !why.empty())
        AfxMessageBox(
            ("The run-ups of case \"" + Trimmed(caseId).str() + "\" cannot be read: " + why)
                .c_str(),
            MB_ICONEXCLAMATION);
    return rows;
}

// The cases' own folders in the study, opened once: their tables are read through them.
std::vector<apx::platform::FolderHandle> OpenCaseFolders(const std::vector<std::string>& cases) {
    // One handle per case, in the cases' order, so the sum pairs them by index.
    std::vector<apx::platform::FolderHandle> folders;
    for (const std::string& c : cases)
        folders.push_back(
            apx::run::OpenStudyFolder(apx::cases::StudyFolder() / Trimmed(c.c_str()).str()));
    return folders;
}

CString& StudyFilterOf() {
    static CString none;
    CStudyApp* app = StudyApp();
    CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    // Without an open study a local static text is returned, so anything written through it
    // reaches no study.
    return study != nullptr ? study->GetHeader().operationsFilter : none;
}

void RepaintMainFrame() {
    if (CWnd* frame = AfxGetMainWnd()) frame->Invalidate();
}

}  // namespace

IMPLEMENT_DYNAMIC(CCalcOpsDlg, CDialog)

BEGIN_MESSAGE_MAP(CCalcOpsDlg, CDialog)
ON_BN_CLICKED(IDC_CALCOPS_COMPUTE, OnCompute)
ON_BN_CLICKED(IDC_CALCOPS_RECORDS, OnRecords)
ON_BN_CLICKED(IDC_CALCOPS_SUMMARY, OnSummary)
ON_BN_CLICKED(IDC_CALCOPS_FILTER, OnFilter)
END_MESSAGE_MAP()

CCalcOpsDlg::CCalcOpsDlg(CWnd* parent)
    : CDialog(IDD_VIEW_FLIGHT_OPS, parent),
      m_filter(apx::operations::OpsFilterOrAll(StudyFilterOf())) {}

CCalcOpsDlg::~CCalcOpsDlg() {
    // The filter is stored only when it was built from the controls and a study is still open.
    if (CStudyApp* app = StudyApp();
        m_filterBuilt && app != nullptr && app->GetOpenStudy() != nullptr)
        StudyFilterOf() = m_filter;
}

CString& CCalcOpsDlg::RememberedSelection() {
    // Shared by every dialog instance for as long as the program runs.
    static CString selection;
    return selection;
}

BOOL CCalcOpsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    const std::pair<int, int> limits[] = {{IDC_CALCOPS_ACFT, kAircraftLimit},
                                          {IDC_CALCOPS_PROF, kProfileLimit},
                                          {IDC_CALCOPS_RWY, kRunwayLimit},
                                          {IDC_CALCOPS_TRACK, kTrackLimit}};
    for (const auto& [id, limit] : limits) GetDlgItemAs<CEdit>(id).LimitText(limit);
    auto& operations = GetDlgItemAs<CComboBox>(IDC_CALCOPS_OP);
    const apx::core::CodeList& civil = apx::operations::CivilOperationList();
    // The civil operation texts come in list order with ALL last, so the filter's operation index
    // is the combo position.
    for (int i = 0; i < civil.GetCount(); ++i) operations.AddString(civil.GetTextAt(i));
    operations.AddString("ALL");
    ShowFilter();
    FillSelectionList();
    GetDlgItem(IDC_CALCOPS_PICK)->SetFocus();
    // Returns FALSE because the focus has already been placed on the pick list.
    return FALSE;
}

void CCalcOpsDlg::FillSelectionList() {
    auto& list = GetDlgItemAs<CComboBox>(IDC_CALCOPS_PICK);
    CStaticDoc* cases = apx::cases::FindOrOpenStudyTable(kCaseTable);
    CStaticDoc* scenarios = apx::cases::FindOrOpenStudyTable(kScenarioTable);
    // Without both tables the pick list stays empty.
    if (cases == nullptr || scenarios == nullptr) return;
    for (CStaticDoc* doc : {cases, scenarios}) {
        std::vector<CString> keys;
        doc->GetKeyList(keys, 1);
        // Cases come before scenarios, and every entry is padded.
        for (const CString& key : keys) list.AddString(Padded(key));
    }
    // FindString matches by prefix, so the trimmed remembered name finds its padded entry; no
    // match selects the first entry.
    const int at =
        RememberedSelection().IsEmpty() ? -1 : list.FindString(-1, RememberedSelection());
    list.SetCurSel(at >= 0 ? at : 0);
}

void CCalcOpsDlg::ShowFilter() {
    const OpsFilterParts parts = apx::operations::OpsFilterToParts(m_filter);
    SetDlgItemText(IDC_CALCOPS_ACFT, parts.aircraft);
    SetDlgItemText(IDC_CALCOPS_PROF, parts.profile);
    SetDlgItemText(IDC_CALCOPS_RWY, parts.runway);
    SetDlgItemText(IDC_CALCOPS_TRACK, parts.track);
    auto& operations = GetDlgItemAs<CComboBox>(IDC_CALCOPS_OP);
    const int op = parts.operation;
    // An index outside the combo clears its selection.
    operations.SetCurSel(op >= 0 && op < operations.GetCount() ? op : -1);
}

CString CCalcOpsDlg::FilterFromControls() {
    OpsFilterParts parts;
    GetDlgItemText(IDC_CALCOPS_ACFT, parts.aircraft);
    GetDlgItemText(IDC_CALCOPS_PROF, parts.profile);
    GetDlgItemText(IDC_CALCOPS_RWY, parts.runway);
    GetDlgItemText(IDC_CALCOPS_TRACK, parts.track);
    parts.operation = GetDlgItemAs<CComboBox>(IDC_CALCOPS_OP).GetCurSel();
    return apx::operations::OpsFilterFromParts(parts);
}

void CCalcOpsDlg::OnViewButton(int id) {
    // A failed compute leaves the dialog open.
    if (!ComputeCalcOps()) return;
    if (id == IDC_CALCOPS_FILTER) {
        m_filter = FilterFromControls();
        // Only the filter button replaces the filter and marks it for saving.
        m_filterBuilt = true;
    }
    RepaintMainFrame();
    EndDialog(id);
}

void CCalcOpsDlg::OnCancel() {
    // Cancel forgets the pick, so RunCalcOpsDialog then reports an empty choice.
    RememberedSelection().Empty();
    CDialog::OnCancel();
}

bool CCalcOpsDlg::RunFlight(const CString& caseName) {
    std::string study = apx::cases::StudyFolder().string();
    // The engine gets the study folder with a trailing slash.
    if (!study.empty() && study.back() != '/') study += '/';
    const apx::run::EngineArgs args{"flight",
                                    "O",
                                    apx::app::ProgramFolder(),
                                    study,
                                    Trimmed(caseName).Left(kNameWidth).str(),
                                    apx::engines::buildStartToken("")};
    std::string message;
    const int code = apx::run::RunFlightAndWait(args, message);
    // Exit codes 0 and 1 count as success; any other code shows the engine's message.
    if (code == 0 || code == 1) return true;
    AfxMessageBox(message.c_str(), MB_ICONINFORMATION);
    return false;
}

BOOL CCalcOpsDlg::ComputeCalcOps() {
    auto& list = GetDlgItemAs<CComboBox>(IDC_CALCOPS_PICK);
    const int at = list.GetCurSel();
    if (at < 0) return FALSE;
    CString chosen;
    list.GetLBText(at, chosen);
    chosen = Trimmed(chosen);
    RememberedSelection() = chosen;
    CStudyApp* app = StudyApp();
    // The open study is saved before any engine run.
    if (app != nullptr) app->SaveStudy(nullptr);
    std::error_code ec;
    // The chosen name is a scenario when its folder holds the scenario parameters file; otherwise
    // it is a case.
    if (fs::exists(StudyFile(chosen, apx::app::TemplateStringPart(kScenarioParams, 3).c_str()),
                   ec)) {
        auto* scenarios =
            dynamic_cast<CScenarioDoc*>(apx::cases::FindOrOpenStudyTable(kScenarioTable));
        const std::vector<std::string> cases =
            scenarios != nullptr ? scenarios->GetScenarioCases(chosen) : std::vector<std::string>{};
        bool failed = false;
        // RunFlight is called first in the expression, so every case runs even after one fails.
        for (const std::string& c : cases) failed = !RunFlight(c.c_str()) || failed;
        // Any failed case stops before the sum, which shows the not-annualized note and writes the
        // scenario table.
        if (failed || !SumScenarioCalcOps(chosen, cases, TRUE, FALSE,
                                          apx::run::OpenStudyFolder(apx::cases::StudyFolder() /
                                                                    Trimmed(chosen).str()),
                                          OpenCaseFolders(cases)))
            return FALSE;
        // The scenario's summed table is opened or reloaded.
        return OpenComputedTable(StudyFile(chosen, kScenarioSumFile));
    }
    if (!RunFlight(chosen)) return FALSE;
    return OpenComputedTable(StudyFile(chosen, kCalcOpsFile));
}

BOOL CCalcOpsDlg::OpenComputedTable(const fs::path& table) {
    CStudyApp* app = StudyApp();
    if (app == nullptr) return FALSE;
    // An open document is reloaded from its file instead of being opened a second time.
    if (auto* open =
            dynamic_cast<CStaticDoc*>(app->GetDocumentLists().FindOpenDocByPath(table.string())))
        return open->ReloadFromFile();
    return app->OpenDocWithParents(table.string()) != nullptr ? TRUE : FALSE;
}

BOOL CCalcOpsDlg::SumScenarioCalcOps(const CString& /*scenario*/,
                                     const std::vector<std::string>& cases, BOOL bShowNote,
                                     BOOL bCheckOnly,
                                     const apx::platform::FolderHandle& scenarioFolder,
                                     const std::vector<apx::platform::FolderHandle>& caseFolders) {
    // The note is shown before any table is read.
    if (bShowNote) AfxMessageBox(kNotAnnualized, MB_OK);
    apx::operations::CalcOpsSum sum;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& c = cases[i];
        const apx::platform::FolderHandle none;
        // A case without a folder handle is read through a default handle.
        const apx::platform::FolderHandle& folder = i < caseFolders.size() ? caseFolders[i] : none;
        const int records = sum.AddTable(folder, kCalcOpsFile);
        // A case table that cannot be read stops the sum, with an error naming its path.
        if (records < 0) {
            const fs::path table = StudyFile(c.c_str(), kCalcOpsFile);
            apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_READ_ERROR, table.c_str(),
                                        nullptr);
            return FALSE;
        }
        // Run-up checks happen only in check mode.
        if (!bCheckOnly) continue;
        // Read in every case, flights or none: a run-up table that is there but cannot be
        // read has been named, and neither its run-ups nor any operations are made up.
        const int civil = RunupCount(folder, kCivilRunups, c.c_str());
        // Military run-ups are not read once the civil table has failed.
        const int military = civil < 0 ? -1 : RunupCount(folder, kMilitaryRunups, c.c_str());
        if (civil < 0 || military < 0) return FALSE;
        // A case passes with any calculated records or run-ups; for example, 0 records, 3 civil
        // and 0 military run-ups sum to 3 and pass.
        if (records + civil + military > 0) continue;
        const std::string text = "There are no operations defined for case \"" +
                                 Trimmed(c.c_str()).str() +
                                 "\".  Each case must have operations defined.";
        AfxMessageBox(text.c_str(), MB_OK);
        return FALSE;
    }
    // The sum is written in both modes, from the template table into the scenario folder; an empty
    // returned text means success.
    const std::string failure = sum.WriteTable(
        CStaticDoc::GetTemplateTablePath(kScenarioSumFile).str(), scenarioFolder, kScenarioSumFile);
    if (failure.empty()) return TRUE;
    AfxMessageBox(failure.c_str(), MB_ICONEXCLAMATION);
    return FALSE;
}

namespace apx::operations {

bool CheckScenarioOperations(const CString& scenario, const std::vector<std::string>& cases,
                             const platform::FolderHandle& scenarioFolder,
                             const std::vector<platform::FolderHandle>& caseFolders) {
    // A dialog object is used only for its summing and never shown; its filter is never built, so
    // its destructor stores nothing.
    CCalcOpsDlg check(nullptr);
    return check.SumScenarioCalcOps(scenario, cases, FALSE, TRUE, scenarioFolder, caseFolders) !=
           FALSE;
}

int RunCalcOpsDialog(CString& chosen) {
    CCalcOpsDlg dialog(AfxGetMainWnd());
    const int code = static_cast<int>(dialog.DoModal());
    // The remembered pick, which is empty after a cancel.
    chosen = CCalcOpsDlg::RememberedSelection();
    return code;
}

void ShowCalcOpsView(CStaticDoc& doc, int endCode) {
    auto* ops = dynamic_cast<COpsCalcDoc*>(&doc);
    if (ops == nullptr) return;
    // Each of the three end codes opens one view of the document; other codes, or a document that
    // is not a COpsCalcDoc, do nothing.
    if (endCode == 682) ops->ShowRecordsView();
    if (endCode == 683) ops->ShowSummaryView();
    if (endCode == 684) ops->ShowFilterView();
}

}  // namespace apx::operations
