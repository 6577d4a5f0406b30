/*
 * Edits one scenario: its identifier, description, creation date and two list boxes, one for the
 * scenario's cases and one for the study's other cases. The user moves cases between the lists.
 * CaseChangeTest compares the listed cases with the scenario's table of cases. An unchanged
 * scenario stores only its description. A changed one gets its folder, the stored record, equal
 * shares in the table of cases, reset run options and a folder per case, in that order. Removing a
 * case can also delete its outputs from the scenario folder.
 */
#include "apx/cases/scenario_form.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "apx/app/doc_lists.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/record_files.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_param_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

namespace fs = std::filesystem;
namespace fmt = apx::cases::fmt;
using apx::cases::CTScenario;
using apx::cases::CTScenarioParam;

namespace {

constexpr const char* kNoCaseChosen = "Please select at least one case to add to the scenario.";
constexpr const char* kSetupCaption = "Setup Scenario";
// What a run leaves in the scenario folder from its cases.
constexpr const char* kCaseOutputPatterns[] = {"BASE_*",         "grid_std*.dbf*", "grid_dtl*.dbf*",
                                               "pop_nois*.dbf*", "loc_nois*.dbf*", "zontra*.grd*"};

// Set through SetRunDateSaver. When it is not null, it is called with the scenario id and two
// empty strings after the run options are reset.
CScenarioForm::RunDateSaver g_runDateSaver = nullptr;

// TrimBlanks form of the text. TrimmedRight below removes only trailing spaces, so a leading space
// stays visible to PrepareScenarioFolder.
CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

CString TrimmedRight(CString text) {
    text.TrimRight(' ');
    return text;
}

// Brings a name to the padded width that stored keys have, for FindRecord lookups.
CString Padded(const CString& text, int width) {
    CString out = text;
    apx::cases::PadText(out, width);
    return out;
}

void ShowError(const char* text) {
    apx::core::ShowMessageBox(CString(text), "ERROR", nullptr,
                              MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// IDS_CANNOT_CREATE_DIRECTORY or IDS_DIRECTORY_NOT_WRITABLE with the folder, under "Input error -
// Scenario".
void ShowFolderError(unsigned id, const fs::path& folder) {
    // The message text ends with %s, and the folder path is passed as the third argument to fill
    // it.
    const std::string caption = apx::platform::loadString(IDS_INPUT_ERROR) + " - Scenario";
    apx::core::ShowMessageBox(CString(apx::platform::loadString(id) + " (%s)"), caption.c_str(),
                              folder.string().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Exact comparison: trailing blanks count, unlike ContainsTrimmed, where "A1  " matches "A1".
bool Contains(const std::vector<CString>& texts, const CString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool ContainsTrimmed(const std::vector<CString>& texts, const CString& text) {
    const CString wanted = TrimmedRight(text);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const CString& t) { return TrimmedRight(t) == wanted; });
}

// Opens or finds the scenario's table of cases; nullptr when it cannot be opened.
CStaticDoc* ParamTable(const CString& id) {
    return apx::cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, Trimmed(id).GetString());
}

// A scenario whose folder is kept as a link: its table of cases is not read through it.
bool CasesBehindLink(const CString& id) {
    // ParamTable is called last, and only for a linked folder, so it can open the table as a side
    // effect of this test.
    const auto entry = apx::cases::StudyChildEntry(Trimmed(id));
    return entry && apx::cases::IsLink(*entry) && ParamTable(id) == nullptr;
}

std::vector<CString> KeysOf(const CStaticDoc& doc) {
    std::vector<CString> keys;
    doc.GetKeyList(keys, 1);
    return keys;
}

// The table is marked modified first so that the save call writes it.
void SaveTable(CStaticDoc& doc) {
    doc.SetModifiedFlag(TRUE);
    doc.OnSaveDocument(nullptr);
}

void CloseTable(CStaticDoc* doc) {
    // With no current document list, nothing is closed.
    if (apx::app::DocumentLists* lists = apx::app::DocumentLists::Current())
        lists->CloseDocWithDependants(doc);
}

// A result window open on a table that goes closes first: it would show rows no longer there.
// Whether none stays open; a file whose document stays open stays too.
bool CloseDocumentOn(const fs::path& file) {
    // A count of 0 from CloseDocumentsOn means no document stays open on the file; the names
    // collected in stays are not used.
    std::string stays;
    return apx::cases::CloseDocumentsOn({file}, stays) == 0;
}

// A new row of scen_par.dbf: the case with its share, the default scale factor, switch Y.
unsigned AddShareRow(CAPXDoc& params, const CString& caseId, double share) {
    // The percentage is stored as text in the kPercentage format; the scale factor keeps the
    // record's default.
    CTScenarioParam row(apx::core::kRecordUserData, true);
    row.SetKey(caseId, true);
    row.percentage = apx::cases::FormatReal(fmt::kPercentage, share, false);
    row.useSwitch = 'Y';
    row.Normalize(true);
    return params.AddRecord(nullptr, &row, TRUE, TRUE);
}

}  // namespace

IMPLEMENT_DYNCREATE(CScenarioForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CScenarioForm, CAPXFormView)
ON_BN_CLICKED(IDC_SCEN_INCLUDE, OnInclude)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_LBN_DBLCLK(IDC_SCEN_STUDY_CASES, OnInclude)
ON_LBN_DBLCLK(IDC_SCEN_CASES, OnRemove)
END_MESSAGE_MAP()

CScenarioForm::CScenarioForm() : CAPXFormView(IDD_SCENARIO_FORM) {}

void CScenarioForm::SetRunDateSaver(RunDateSaver saver) { g_runDateSaver = saver; }

double CScenarioForm::EqualShare(int n) {
    if (n <= 0) return 0.0;
    const double scale = std::pow(10.0, fmt::kPercentage.GetDecimals());
    return std::round(100.0 / n * scale) / scale;  // std::round goes half away from zero
}

// Limits the text fields to their table widths. The creation date is display-only. The current
// record, if any, is shown.
void CScenarioForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    GetDlgItemAs<CEdit>(IDC_SCEN_ID).LimitText(apx::cases::kKeyWidth);
    GetDlgItemAs<CEdit>(IDC_SCEN_DESCRIPTION).LimitText(apx::cases::kDescriptionWidth);
    GetDlgItemAs<CEdit>(IDC_SCEN_CREATED).LimitText(apx::cases::kDateWidth);
    GetDlgItem(IDC_SCEN_CREATED)->EnableWindow(FALSE);
    ShowRecord(nullptr);
}

CString CScenarioForm::ShownIdentifier() const {
    CString id;
    GetDlgItemText(IDC_SCEN_ID, id);
    return id;
}

// Returns 1 when the record is not a scenario or no identifier is typed, and kScenCreated when the
// date is blank. Otherwise the shown texts are copied into the record and normalized.
int CScenarioForm::ValidateRecord(CTDbfObj* record) {
    auto* scenario = dynamic_cast<CTScenario*>(record);
    if (scenario == nullptr) return 1;
    const CString id = ShownIdentifier();
    if (Trimmed(id).IsEmpty()) return 1;
    CString created;
    GetDlgItemText(IDC_SCEN_CREATED, created);
    if (Trimmed(created).IsEmpty()) return apx::cases::kScenCreated;
    scenario->SetKey(id, true);
    GetDlgItemText(IDC_SCEN_DESCRIPTION, scenario->texts[apx::cases::kScenDescription]);
    scenario->texts[apx::cases::kScenCreated] = created;
    scenario->Normalize(true);
    return 0;
}

// Texts in the list box's own row order.
std::vector<CString> CScenarioForm::ListTexts(int id) const {
    const auto& list = GetDlgItemAs<CListBox>(id);
    std::vector<CString> out;
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        out.push_back(text);
    }
    return out;
}

void CScenarioForm::FillCaseList(int id, const std::vector<CString>& texts) {
    auto& list = GetDlgItemAs<CListBox>(id);
    list.ResetContent();
    for (const CString& text : texts) list.AddString(text);
}

// Only study case keys found in neither list are added, exactly compared, so calling it again adds
// no duplicates.
void CScenarioForm::AddOtherStudyCases() {
    CStaticDoc* cases = apx::cases::FindOrOpenStudyTable(IDR_CASE_TEMPLATE);
    if (cases == nullptr) return;
    const std::vector<CString> inScenario = ListTexts(IDC_SCEN_CASES);
    const std::vector<CString> others = ListTexts(IDC_SCEN_STUDY_CASES);
    auto& list = GetDlgItemAs<CListBox>(IDC_SCEN_STUDY_CASES);
    for (const CString& key : KeysOf(*cases))
        if (!Contains(inScenario, key) && !Contains(others, key)) list.AddString(key);
}

// With no scenario, the fields are blanked and the identifier disabled, and the remaining study
// cases are added to the other list.
void CScenarioForm::ShowRecord(CTDbfObj* record) {
    if (record == nullptr) record = GetCurrentRecord();
    const auto* scenario = dynamic_cast<const CTScenario*>(record);
    if (scenario == nullptr) {
        GetDlgItem(IDC_SCEN_ID)->EnableWindow(FALSE);
        for (int id : {IDC_SCEN_ID, IDC_SCEN_DESCRIPTION, IDC_SCEN_CREATED}) SetDlgItemText(id, "");
        AddOtherStudyCases();
        CAPXFormView::ShowRecord(record);
        return;
    }
    SetDlgItemText(IDC_SCEN_CREATED, scenario->texts[apx::cases::kScenCreated]);
    GetDlgItem(IDC_SCEN_ID)
        ->EnableWindow((scenario->GetFlags() & apx::core::kRecordNew) ? TRUE : FALSE);
    CString key;
    scenario->GetKey(key);
    GetDlgItem(Trimmed(key).IsEmpty() ? IDC_SCEN_ID : IDC_SCEN_DESCRIPTION)->SetFocus();
    SetDlgItemText(IDC_SCEN_ID, key);
    SetDlgItemText(IDC_SCEN_DESCRIPTION, Trimmed(scenario->texts[apx::cases::kScenDescription]));
    // A scenario with no key yet gets empty lists refilled from the study. A stored one lists its
    // table's keys. One behind an unread link gets both lists cleared. When none of these holds,
    // the lists keep what they showed.
    if (Trimmed(key).IsEmpty()) {
        FillCaseList(IDC_SCEN_CASES, {});
        FillCaseList(IDC_SCEN_STUDY_CASES, {});
        AddOtherStudyCases();
    } else if (CStaticDoc* params = ParamTable(key)) {
        FillCaseList(IDC_SCEN_CASES, KeysOf(*params));
        FillCaseList(IDC_SCEN_STUDY_CASES, {});
        AddOtherStudyCases();
    } else if (CasesBehindLink(key)) {
        // Nothing of its cases is known: the lists of the scenario shown before must not stay.
        FillCaseList(IDC_SCEN_CASES, {});
        FillCaseList(IDC_SCEN_STUDY_CASES, {});
    }
    CAPXFormView::ShowRecord(record);
}

// A new scenario starts with no key and no description, whatever the base object held.
apx::core::CTDbfObj* CScenarioForm::NewRecordObject() {
    CTDbfObj* record = CAPXFormView::NewRecordObject();
    if (auto* scenario = dynamic_cast<CTScenario*>(record)) {
        scenario->ClearKey();
        scenario->texts[apx::cases::kScenDescription].Empty();
    }
    return record;
}

// The base still runs its check, but this always reports that nothing was committed.
BOOL CScenarioForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    CAPXFormView::AskCommitIfChanged(record, ask);
    return FALSE;
}

BOOL CScenarioForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child != nullptr ? child->GetDlgCtrlID() : 0;
    if (id == IDC_SCEN_CREATED) return FALSE;
    // A stored scenario keeps its identifier: its folder is named after it.
    if (id == IDC_SCEN_ID) return enable && IsCurrentRecordNew();
    return enable;
}

// Both lists are emptied before the delete, and confirmation is forced on for this one deletion;
// the previous setting is restored afterwards.
void CScenarioForm::DeleteRecords() {
    FillCaseList(IDC_SCEN_CASES, {});
    FillCaseList(IDC_SCEN_STUDY_CASES, {});
    const BOOL confirm = s_bConfirmDelete;
    s_bConfirmDelete = TRUE;
    CAPXFormView::DeleteRecords();
    s_bConfirmDelete = confirm;
    // A deletion refused or not confirmed leaves the scenario: its cases are shown again, so
    // that it can still be committed and the window closed.
    ShowRecord(nullptr);
}

void CScenarioForm::MoveSelected(int from, int to) {
    auto& source = GetDlgItemAs<CListBox>(from);
    auto& target = GetDlgItemAs<CListBox>(to);
    // The row index is not advanced after a deletion, because the next row moves up into it.
    // GetSel <= 0 skips rows that are not selected and error returns.
    for (int row = 0; row < source.GetCount();) {
        if (source.GetSel(row) <= 0) {
            ++row;
            continue;
        }
        CString text;
        source.GetText(row, text);
        source.DeleteString(static_cast<UINT>(row));
        target.AddString(text);
    }
}

void CScenarioForm::OnInclude() { MoveSelected(IDC_SCEN_STUDY_CASES, IDC_SCEN_CASES); }

void CScenarioForm::OnRemove() { MoveSelected(IDC_SCEN_CASES, IDC_SCEN_STUDY_CASES); }

apx::core::CTDbfObj* CScenarioForm::CommitRecordNow() {
    // The scenario commit replaces the base commit; the result is whatever record is current
    // afterwards.
    CommitScenario();
    return GetCurrentRecord();
}

void CScenarioForm::OnRecordListSelChange() {
    // Only kChanged commits. kNoCase has already shown its message, and the selection moves on
    // anyway.
    if (CaseChangeTest() == kChanged) CommitScenario();
    SelectCaretRecord(TRUE);
}

BOOL CScenarioForm::CommitBeforeClose() {
    // Nothing on show: nothing to keep the window open for.
    if (GetCurrentRecord() == nullptr) return TRUE;
    const int change = CaseChangeTest();
    // An empty case list keeps the window open after its message.
    if (change == kNoCase) return FALSE;
    if (change == kChanged) CommitScenario();
    return TRUE;
}

// Returns kUnchanged when the list is empty and the folder is an unread link. An empty list
// otherwise shows a message and gives kNoCase. A scenario not stored, or whose table will not
// open, gives kChanged, as does any difference in count or keys. Example: listed A, B against
// stored A, C gives kChanged, since B is not found.
int CScenarioForm::CaseChangeTest() {
    const std::vector<CString> listed = ListTexts(IDC_SCEN_CASES);
    // Its cases lie behind the link, which is not followed: nothing was chosen to commit.
    if (listed.empty() && CasesBehindLink(ShownIdentifier())) return kUnchanged;
    if (listed.empty()) {
        ShowError(kNoCaseChosen);
        return kNoCase;
    }
    const CString id = ShownIdentifier();
    CStaticDoc* scenarios = GetTableDoc();
    if (scenarios == nullptr || scenarios->FindRecord(Padded(id, apx::cases::kKeyWidth)) == nullptr)
        return kChanged;
    CStaticDoc* params = ParamTable(id);
    if (params == nullptr) return kChanged;
    const std::vector<CString> keys = KeysOf(*params);
    if (keys.size() != listed.size()) return kChanged;
    for (const CString& text : listed)
        if (!ContainsTrimmed(keys, text)) return kChanged;
    return kUnchanged;
}

CScenarioParamForm* CScenarioForm::FindParamForm(CDocument* params) const {
    if (params == nullptr) return nullptr;
    // The first view of the table that is a scenario parameter form, or nullptr.
    for (POSITION pos = params->GetFirstViewPosition(); pos != nullptr;)
        if (auto* form = dynamic_cast<CScenarioParamForm*>(params->GetNextView(pos))) return form;
    return nullptr;
}

bool CScenarioForm::PrepareScenarioFolder(const CString& id) {
    if (id.IsEmpty()) {
        ShowError("Please enter a scenario identifier.");
        return false;
    }
    // A leading space is refused before the folder-name check.
    if (id[0] == ' ' || !apx::cases::IsValidFolderName(id)) {
        ShowError("Please enter a valid scenario name.");
        return false;
    }
    const auto folder = apx::cases::StudyChildFolder(id);
    const unsigned failed =
        folder ? apx::cases::PrepareFolder(*folder) : IDS_CANNOT_CREATE_DIRECTORY;
    if (failed != 0) {
        ShowFolderError(failed, folder ? *folder : fs::path(id.str()));
        return false;
    }
    // The commit goes on only when WarnIfLowSpace returns false.
    return !apx::cases::WarnIfLowSpace(folder->string());
}

bool CScenarioForm::CommitScenario() {
    // Checked before CaseChangeTest, so an empty list always stops here with a message, even for a
    // scenario behind a link.
    if (ListTexts(IDC_SCEN_CASES).empty()) {
        ShowError(kNoCaseChosen);
        return false;
    }
    // Only trailing spaces are cut, so an identifier typed with a leading space still fails in
    // PrepareScenarioFolder.
    const CString id = TrimmedRight(ShownIdentifier());
    // With a list that is not empty the test gives kChanged or kUnchanged. Unchanged cases update
    // only the description.
    if (CaseChangeTest() != kChanged) {
        CommitDescriptionOnly(id);
        return true;
    }
    if (!PrepareScenarioFolder(id)) return false;
    // Both lists are read before CommitRecord and written back below, so the rows are built from
    // what the user chose, whatever the commit redisplays.
    const std::vector<CString> inScenario = ListTexts(IDC_SCEN_CASES);
    std::vector<CString> others = ListTexts(IDC_SCEN_STUDY_CASES);
    if (CommitRecord(TRUE) == nullptr) return false;

    auto* params = dynamic_cast<CAPXDoc*>(ParamTable(id));
    bool paramWindowWasOpen = false;
    // An open parameter window's table is closed and reopened. paramWindowWasOpen then keeps
    // hadRows false, so existing rows are neither reset nor removed, and only missing cases are
    // added.
    if (params != nullptr && FindParamForm(params) != nullptr) {
        apx::core::ShowMessageBox(
            CString("The \"Setup\\Scenario\" window cannot be edited while the \"Scenario "
                    "Parameters\" window is open."),
            "", nullptr, MB_OK | MB_ICONEXCLAMATION);
        CloseTable(params);
        params = dynamic_cast<CAPXDoc*>(ParamTable(id));
        paramWindowWasOpen = true;
    }
    if (params == nullptr) return false;
    const bool hadRows = params->GetRecordCount() > 0 && !paramWindowWasOpen;

    FillCaseList(IDC_SCEN_CASES, inScenario);
    // The other list keeps only cases that are not in the scenario.
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&](const CString& t) { return Contains(inScenario, t); }),
                 others.end());
    FillCaseList(IDC_SCEN_STUDY_CASES, others);

    const int n = static_cast<int>(inScenario.size());
    const double share = EqualShare(n);
    // What equal shares leave short of 100. Three cases at 33.33 leave about 0.01; six at 16.67
    // leave about -0.02.
    const double remainder = 100.0 - n * share;
    if (hadRows) {
        apx::core::ShowMessageBox(
            CString("This scenario has been changed, therefore, the Annualization"
                    " Parameters have been reset.  Additionally, the default run options"
                    " have been enabled.  Please check these settings. "),
            kSetupCaption, nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        // Runs before AddMissingRows: removed cases lose their rows, and kept ones get the equal
        // share before new rows are added.
        ResetChangedRows(*params, id, others, share);
    }
    AddMissingRows(*params, inScenario, share, remainder);
    // The table is saved before the run options are reset and closed. PrepareCaseFolders then
    // reopens it to read the final keys.
    SaveTable(*params);
    ResetRunOptions(id);
    CloseTable(params);
    PrepareCaseFolders(id);
    ShowRecord(nullptr);
    return true;
}

// A row whose case is now in the other list is deleted, and the user is asked whether to remove
// its outputs. Every other stored row keeps its fields, with the equal share and switch Y. A kept
// row gets the plain share even when it is listed last.
void CScenarioForm::ResetChangedRows(CAPXDoc& params, const CString& id,
                                     const std::vector<CString>& others, double share) {
    for (const CString& key : KeysOf(params)) {
        CTScenarioParam row(apx::core::kRecordUserData, false);
        row.SetKey(key, true);
        row.Normalize(true);
        if (ContainsTrimmed(others, key)) {
            params.DeleteRecordsWithKey(nullptr, &row, TRUE, nullptr);
            const int answer = apx::core::ShowMessageBox(
                "The case \"" + TrimmedRight(key) +
                    "\" is no longer part of this scenario.  Would you like APX to delete"
                    " the case output directory from this scenario? Any user defined files will be "
                    "deleted.  The "
                    "case itself will remain unchanged.",
                kSetupCaption, nullptr, MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL);
            if (answer == IDYES) RemoveCaseOutputs(id, key);
            continue;
        }
        // Keys from KeysOf are looked up in padded form; rows that cannot be found are left
        // untouched.
        auto* stored = params.FindRecord(Padded(key, apx::cases::kKeyWidth));
        if (stored == nullptr) continue;
        stored->CopyToText(&row, false);
        row.percentage = apx::cases::FormatReal(fmt::kPercentage, share, false);
        row.useSwitch = 'Y';
        row.Normalize(true);
        params.UpdateRecord(nullptr, &row, TRUE, TRUE);
    }
}

void CScenarioForm::AddMissingRows(CAPXDoc& params, const std::vector<CString>& inScenario,
                                   double share, double remainder) {
    // Equal shares that do not add up to 100 give the rest to the last case listed.
    const bool uneven = std::fabs(remainder) > 1e-9;
    for (std::size_t i = 0; i < inScenario.size(); ++i) {
        // Rows already present are left as they are, so the remainder reaches the last case only
        // when that case is new. Six new cases give five rows of 16.67 and a last row of 16.65.
        if (params.FindRecord(Padded(inScenario[i], apx::cases::kKeyWidth)) != nullptr) continue;
        const bool last = i + 1 == inScenario.size();
        AddShareRow(params, inScenario[i], last && uneven ? share + remainder : share);
    }
}

// The case's subfolder is deleted only when no document stays open on any entry in it. Then each
// top-level regular file of the scenario folder that matches a run output pattern, compared
// without letter case, is removed if its documents close.
void CScenarioForm::RemoveCaseOutputs(const CString& id, const CString& caseId) {
    const auto folder = apx::cases::StudyChildFolder(id);
    if (!folder) return;
    const auto caseFolder = apx::platform::childPath(*folder, TrimmedRight(caseId).str());
    std::error_code ec;
    if (caseFolder && fs::is_directory(*caseFolder, ec)) {
        bool closed = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(*caseFolder, ec))
            closed = CloseDocumentOn(entry.path()) && closed;
        if (closed) {
            apx::core::DeleteDirectoryFiles(caseFolder->c_str(), nullptr, false, false);
            apx::core::RemoveDirectoryChecked(caseFolder->c_str());
        }
    }
    // Iteration stops at the first error; files that cannot be removed are skipped without a
    // message.
    for (auto it = fs::directory_iterator(*folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        for (const char* pattern : kCaseOutputPatterns)
            if (::fnmatch(pattern, name.c_str(), FNM_CASEFOLD) == 0) {
                std::error_code ignored;
                if (CloseDocumentOn(it->path())) fs::remove(it->path(), ignored);
                break;
            }
    }
}

// The stored run options get no last run or duration, contour B, recursive N and refinement chosen
// Y, plus the shown description. The viewless update goes through CScenarioDoc::UpdateRecord,
// which also notifies the output setup views.
void CScenarioForm::ResetRunOptions(const CString& id) {
    auto* scenarios = dynamic_cast<CAPXDoc*>(GetTableDoc());
    auto* stored =
        scenarios != nullptr ? scenarios->FindRecord(Padded(id, apx::cases::kKeyWidth)) : nullptr;
    if (stored == nullptr) return;
    CTScenario record(apx::core::kRecordUserData, false);
    stored->CopyToText(&record, stored->IsMetric());
    record.texts[apx::cases::kScenLastRun].Empty();
    record.texts[apx::cases::kScenDuration].Empty();
    record.codes[apx::cases::kScenContour] = 'B';
    record.codes[apx::cases::kScenRecursive] = 'N';
    record.codes[apx::cases::kScenRefinementChosen] = 'Y';
    // The description typed with the new cases is kept as well.
    TakeShownDescription(record);
    record.Normalize(true);
    scenarios->UpdateRecord(nullptr, &record, TRUE, TRUE);
    if (g_runDateSaver != nullptr) g_runDateSaver(id, CString(), CString());
}

// One folder per case key in the scenario folder. A folder that cannot be prepared shows its
// error, and the loop goes on with the next case.
void CScenarioForm::PrepareCaseFolders(const CString& id) {
    CStaticDoc* params = ParamTable(id);
    const auto folder = apx::cases::StudyChildFolder(id);
    if (params == nullptr || !folder) return;
    for (const CString& key : KeysOf(*params)) {
        const auto caseFolder = apx::platform::childPath(*folder, TrimmedRight(key).str());
        const unsigned failed =
            caseFolder ? apx::cases::PrepareFolder(*caseFolder) : IDS_CANNOT_CREATE_DIRECTORY;
        if (failed != 0)
            ShowFolderError(failed, caseFolder ? *caseFolder : *folder / TrimmedRight(key).str());
        else
            apx::cases::WarnIfLowSpace(caseFolder->string());
    }
}

// Returns whether the shown description differs from the record's. Both are padded to full width
// first, so "Base" against "BASE  " is no change, and the record is left alone.
bool CScenarioForm::TakeShownDescription(CTScenario& record) const {
    CString description;
    GetDlgItemText(IDC_SCEN_DESCRIPTION, description);
    CString& stored = record.texts[apx::cases::kScenDescription];
    // A change of letter case alone is no change.
    if (Padded(description, apx::cases::kDescriptionWidth)
            .CompareNoCase(Padded(stored, apx::cases::kDescriptionWidth)) == 0)
        return false;
    stored = description;
    return true;
}

// Nothing is written when the scenario is not stored or the description has not changed; otherwise
// it is updated without a view and shown again.
void CScenarioForm::CommitDescriptionOnly(const CString& id) {
    auto* scenarios = dynamic_cast<CAPXDoc*>(GetTableDoc());
    auto* stored =
        scenarios != nullptr ? scenarios->FindRecord(Padded(id, apx::cases::kKeyWidth)) : nullptr;
    if (stored == nullptr) return;
    CTScenario record(apx::core::kRecordUserData, false);
    stored->CopyToText(&record, stored->IsMetric());
    if (!TakeShownDescription(record)) return;
    record.Normalize(true);
    scenarios->UpdateRecord(nullptr, &record, TRUE, TRUE);
    ShowRecord(nullptr);
}
