/*
 * Keeps the study's table of scenarios and, per scenario, its table of cases with their shares.
 * CScenarioDoc checks a new name against its own rows, the case table and the output setups, and
 * deletes a scenario with its files and the per-case result folders. It refuses metric or case
 * deletions that a scenario still uses, and copies a scenario's folder tree before storing the
 * copy. CScenarioParamDoc keeps m_order: it is cleared when a table is read, grows as each row
 * loads or is added, and decides the row order written back and returned by TableOrder.
 */
#include "apx/cases/scenario_doc.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/cases/case_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/record_files.h"
#include "apx/cases/scenario_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/text/dir_tree.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using namespace apx::cases;

namespace {

// Depth of Scenario Copy: the scenario folder and its case subfolders.
constexpr int kScenarioTreeDepth = 2;
// Entry kinds a folder scan takes: files and folders, readable or not.
constexpr unsigned kScanAll = 31;

// Built once on the first call as a function-local static, so every listing shares one vector and
// the returned reference stays valid for the life of the program.
const std::vector<ListingColumn>& ScenarioColumns() {
    static const std::vector<ListingColumn> columns = {{"SCENARIO", 34}, {"DESCRIPTION", 80},
                                                       {"DATE", 15},     {"R", 0},
                                                       {"F", 0},         {"METRIC", 0},
                                                       {"C", 0},         {"S", 0},
                                                       {"D", 0},         {"%", 0},
                                                       {"P", 0},         {"L", 0},
                                                       {"RF", 0},        {"TOLER", 0},
                                                       {"   LOW", 0},    {"  HIGH", 0},
                                                       {"RUN-DATE", 15}, {"RUN-TIME", 9},
                                                       {"T", 0},         {"G", 0},
                                                       {"D", 0},         {"C", 0},
                                                       {"Q", 0},         {"D", 0},
                                                       {"N", 0},         {"S", 0},
                                                       {"L", 0},         {"T", 0},
                                                       {"N", 0},         {"W", 0},
                                                       {"E", 0},         {"P", 0},
                                                       {"T", 0},         {"C", 0},
                                                       {"L", 0},         {"T", 0},
                                                       {"ELEV", 0},      {"R", 0},
                                                       {"B", 0},         {"R", 0},
                                                       {"SPACING", 0}};
    return columns;
}

// Built once like ScenarioColumns: four columns for a scenario's table of cases.
const std::vector<ListingColumn>& ScenarioParamColumns() {
    static const std::vector<ListingColumn> columns = {
        {"CASE", 30}, {"PERCENT", 76}, {"SCALE", 16}, {"U", 0}};
    return columns;
}

// The record's key with its blanks removed; every name comparison and folder lookup below goes
// through this form.
CString Trimmed(const apx::core::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    apx::core::TrimBlanks(key);
    return key;
}

}  // namespace

IMPLEMENT_DYNCREATE(CScenarioDoc, CStudyFolderDoc)

CScenarioDoc::CScenarioDoc() {
    m_bAutoDelete = FALSE;  // open as long as the study
    // The outputs hear of new, deleted and renamed scenarios; they keep the ones they name.
    m_bClientCascade = TRUE;
}

// Checks run in a fixed order and the first nonzero message id wins: this table, then the case
// table, then the output setups. A name equal to an existing case key is refused by the second
// check even when no scenario has it.
unsigned CScenarioDoc::CheckKeyUnique(const CTDbfObj* record) const {
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record)) return id;
    // Without the case table the name cannot be checked against cases, so it counts as an error
    // rather than as unique.
    CStaticDoc* cases = FindOrOpenStudyTable(IDR_CASE_TEMPLATE);
    if (cases == nullptr) return IDS_DOCUMENT_ERROR;
    // The qualified call binds statically to the CStaticDoc version, so any override in the case
    // document's own class is not used for this test.
    if (const unsigned id = cases->CStaticDoc::CheckKeyUnique(record)) return id;
    // While rows are being read from the file, the output setup check is skipped and the name is
    // accepted.
    if (IsReadingRows()) return 0;
    // Output setups name folders of the study as well; without their document the name
    // cannot be checked.
    const CStaticDoc* outputs = apx::app::GetOutputSetupDoc();
    if (outputs == nullptr) return IDS_DOCUMENT_ERROR;
    // The trimmed name is brought back to the kKeyWidth index form before the lookup, so stored
    // keys with padding still match.
    return outputs->HasKey(IndexKey(Trimmed(record), kKeyWidth)) ? IDS_OUTPUT_EXISTS : 0;
}

// A record in editable text form; the BOOL flag is turned into a bool for its constructor.
apx::core::CTDbfObj* CScenarioDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTScenario(flags, defaults != FALSE);
}

// Rows read from the file are made with the user-data flag.
apx::core::CDbfObj* CScenarioDoc::NewStoredRecord() {
    return new CScenario(apx::core::kRecordUserData);
}

// Builds the expected field layout: every field starts as a one-character text field, and then the
// known fields get their real type and width.
BOOL CScenarioDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    std::vector<DbfFieldCheck> fields(kScenarioFields, DbfFieldCheck::Plain('C', 1));
    // Field numbers are 1-based: field 1, the key, lands at index 0.
    auto set = [&](int field, DbfFieldCheck check) {
        fields[static_cast<std::size_t>(field - 1)] = check;
    };
    set(1, DbfFieldCheck::Plain('C', kKeyWidth));
    set(kScenDescription, DbfFieldCheck::Plain('C', kDescriptionWidth));
    set(kScenMetric, DbfFieldCheck::Plain('C', kMetricNameWidth));
    set(kScenRefinement, DbfFieldCheck::Int(fmt::kRefinement));
    set(kScenTolerance, DbfFieldCheck::Real(fmt::kTolerance));
    set(kScenLowCutoff, DbfFieldCheck::Real(fmt::kLowCutoff));
    set(kScenHighCutoff, DbfFieldCheck::Real(fmt::kHighCutoff));
    set(kScenLastRun, DbfFieldCheck::Plain('C', kDateWidth));
    set(kScenDuration, DbfFieldCheck::Plain('C', kDurationWidth));
    set(kScenFillIn, DbfFieldCheck::Int(fmt::kFillInElevation));
    set(kScenSpacing, DbfFieldCheck::Real(fmt::kSpacing));
    // The bool result of the check is mapped onto the BOOL the framework expects.
    return CheckTableHeader(stream, fields, kScenCreated) ? TRUE : FALSE;
}

// An empty result means the scenario's table could not be opened or is not a CScenarioParamDoc;
// callers cannot tell that apart from a scenario with no cases.
std::vector<std::string> CScenarioDoc::GetScenarioCases(const CString& scenario) const {
    std::vector<std::string> out;
    CString name = scenario;
    apx::core::TrimBlanks(name);
    auto* table = dynamic_cast<CScenarioParamDoc*>(
        FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, name.GetString()));
    if (table == nullptr) return out;
    // The user's order of the cases, which numbers them in the engines' reports.
    for (CString key : table->TableOrder()) {
        // Stored keys carry padding; the trimmed form matches folder names and the case keys
        // compared elsewhere.
        apx::core::TrimBlanks(key);
        out.push_back(key.str());
    }
    return out;
}

// Scans every stored scenario. The stored metric name is trimmed and compared ignoring letter
// case, while the argument is used as given, so callers pass an already trimmed name.
bool CScenarioDoc::IsMetricInUse(const CString& metric) const {
    std::vector<CString> keys;
    GetKeyList(keys, 1);
    for (const CString& key : keys) {
        const auto* scenario = dynamic_cast<const CScenario*>(FindRecord(key));
        // Rows that are not CScenario objects are skipped as well as those of another run type.
        if (scenario == nullptr || scenario->runType != 0) continue;  // Single-Metric only
        CString name = scenario->metric;
        apx::core::TrimBlanks(name);
        if (name.CompareNoCase(metric) == 0) return true;
    }
    return false;
}

// Only a scenario form opened on this document makes a difference. Without one the base add runs.
// With one, the form's case test decides: no case listed gives IDS_DIRECTORY_NOT_WRITABLE,
// unchanged cases store nothing, and a key already stored returns 0.
unsigned CScenarioDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    CScenarioForm* form = nullptr;
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr && form == nullptr;)
        form = dynamic_cast<CScenarioForm*>(GetNextView(pos));
    if (form == nullptr) return CStudyTableDoc::AddRecord(sender, record, notify, senderLast);
    const int change = form->CaseChangeTest();
    if (change == CScenarioForm::kNoCase) return IDS_DIRECTORY_NOT_WRITABLE;
    if (change == CScenarioForm::kUnchanged) return 0;
    CString key;
    record->GetIndexKey(key);
    if (FindRecord(key) != nullptr) return 0;
    // The base add is used only when the scenario's folder already exists.
    const auto folder = StudyChildFolder(Trimmed(record));
    std::error_code ec;
    // The error_code overload does not throw; an unreadable path counts as no folder and sends the
    // add through the form's commit.
    if (folder && fs::is_directory(*folder, ec))
        return CStudyTableDoc::AddRecord(sender, record, notify, senderLast);
    // The form's commit makes the folder, the case folders and the shares, then stores it.
    form->CommitScenario();
    return 0;
}

// Everything that can refuse the deletion is checked before any row or file is touched, so a
// failure deletes nothing.
unsigned CScenarioDoc::DeleteRecords(CView* sender, Records& records, BOOL /*notify*/,
                                     BOOL /*senderLast*/) {
    if (records.empty()) return 0;
    // A missing output setup document takes precedence over the later failures: it is the id that
    // is reported.
    unsigned failure = apx::app::GetOutputSetupDoc() == nullptr ? IDS_UNRECOVERABLE_ERROR : 0;
    RecordFileLists lists;
    bool named = true;
    // Once one template file cannot be named, the && stops the later calls, and the run files are
    // not added either.
    for (unsigned id :
         {IDR_CALCULATED_FLIGHT_OPERATIONS, IDR_GRID_STD_TEMPLATE, IDR_GRID_DTL_TEMPLATE,
          IDR_POP_NOIS_TEMPLATE, IDR_LOC_NOIS_TEMPLATE, IDR_GRID_TEMPLATE})
        named = named && AddTemplateFile(lists.tables, id);
    named = named && AddRunFiles(lists.others);
    if (failure == 0 && !named) failure = IDS_RESOURCE_MISSING;
    // This template is only checked for being present before deleting; it is not otherwise used
    // here.
    if (failure == 0 && FindDocTemplate(IDR_CASE_INPUT_REPORT) == nullptr)
        failure = IDS_DOCUMENT_ERROR;
    if (failure != 0) {
        ShowDocError(failure, IDS_DOCUMENT_ERROR, nullptr);
        return failure;
    }
    // The callback runs once per record. The case list is read first, because the scenario's table
    // of cases is in the folder that the deletion removes.
    return DeleteFolderRecords(*this, records, [&](CTDbfObj* record) {
        const CString scenario = Trimmed(record);
        const std::vector<std::string> cases = GetScenarioCases(scenario);
        // The runs' per-case folders go only once the scenario itself is gone.
        return DeleteRecordWithFiles(sender, record, lists.tables, lists.others,
                                     [&](const fs::path& folder) {
                                         // Only case names that pass isSafeChildName are joined to
                                         // the scenario folder, so a key cannot point the removal
                                         // outside it.
                                         for (const std::string& c : cases)
                                             if (apx::platform::isSafeChildName(c))
                                                 RemoveResultFolder(folder / c);
                                     });
    });
}

// The reaction depends on which document sends the deletion. A study metric is refused while a
// Single-Metric scenario runs it, and otherwise leaves the Run Options list. A case is refused
// when any scenario lists it. Any other sender goes to the base.
unsigned CScenarioDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                            std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CStudyMetricDoc*>(sender) != nullptr) {
        const CString deleted = Trimmed(keyRecord);
        if (IsMetricInUse(deleted)) return IDS_CASE_RECORDS_USE;
        return notify ? ChangeMetricList(deleted, CString()) : 0;
    }
    if (dynamic_cast<CCaseDoc*>(sender) != nullptr) {
        const CString deleted = Trimmed(keyRecord);
        std::vector<CString> keys;
        // Every scenario's table of cases is opened by GetScenarioCases and left open. The first
        // match stops the search after one message.
        GetKeyList(keys, 1);
        for (const CString& key : keys)
            for (const std::string& c : GetScenarioCases(key))
                if (deleted.CompareNoCase(c.c_str()) == 0) {
                    ShowDocError(IDS_SCENARIO_RECORDS_USE, IDS_DOCUMENT_ERROR, nullptr);
                    return IDS_DEPENDENT_FAILED;
                }
        return 0;
    }
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

// Only a metric rename is checked here; a renamed case goes to the base handling like any other
// sender.
unsigned CScenarioDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                       const CTDbfObj* oldKey, BOOL notify) {
    if (dynamic_cast<CStudyMetricDoc*>(sender) != nullptr) {
        const CString old = Trimmed(oldKey);
        if (IsMetricInUse(old)) return IDS_CASE_RECORDS_USE;
        return notify ? ChangeMetricList(old, Trimmed(newKey)) : 0;
    }
    return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}

// A new name that is empty removes the old name from the metric lists. On failure the error is
// shown, and the new name is passed once more with nullptr as its replacement before
// IDS_DEPENDENT_FAILED is returned.
unsigned CScenarioDoc::ChangeMetricList(const CString& oldName, const CString& newName) {
    // The metric list of an open Run Options window offers only metrics that exist.
    if (ReplaceComboStringInViews(IDC_RUNOPT_METRIC, oldName.GetString(), newName.GetString()))
        return 0;
    ShowDocError(IDS_CASE_RECORDS_USE, IDS_DOCUMENT_ERROR, nullptr);
    if (!newName.IsEmpty())
        ReplaceComboStringInViews(IDC_RUNOPT_METRIC, newName.GetString(), nullptr);
    return IDS_DEPENDENT_FAILED;
}

unsigned CScenarioDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                    const CTDbfObj* old) {
    // An update with no view, such as the form's run-option reset, goes through UpdateStoredRecord
    // instead of the view path.
    unsigned id = view != nullptr ? CAPXDoc::UpdateRecord(view, edited, notify, senderLast, old)
                                  : UpdateStoredRecord(*this, edited, notify);
    // Only a viewless update turns an unrecoverable error into a message and success, so the
    // caller carries on.
    if (id == IDS_UNRECOVERABLE_ERROR && view == nullptr) {
        ShowDocError(IDS_UNKNOWN_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        id = 0;
    }
    // Output setup views are told only of a successful, notified change.
    if (id == 0 && notify) TellOutputSetupViews(edited);
    return id;
}

void CScenarioDoc::TellOutputSetupViews(CTDbfObj* edited) {
    auto* outputs = dynamic_cast<CAPXDoc*>(apx::app::GetOutputSetupDoc());
    if (outputs == nullptr) return;
    // The same record is passed as both old and new, so the views see it as replaced under its own
    // key.
    ChangeHint hint{ChangeHint::kReplaced, ChangeHint::kOnly, edited, edited, 0};
    for (POSITION pos = outputs->GetFirstViewPosition(); pos != nullptr;)
        outputs->SendLookupHintToView(outputs->GetNextView(pos), this, &hint);
}

// Nothing on disk is touched until the copy's name has passed validation and CheckKeyUnique, which
// also refuses case and output names. Every failure after the blank check ends in the fixed
// could-not-copy message and IDS_DOCUMENT_ERROR.
unsigned CScenarioDoc::CopyScenario(const char* chosen, const char* newName) {
    if (apx::core::IsBlank(chosen) || apx::core::IsBlank(newName)) return 2;
    auto fail = [&](unsigned shown) {
        if (shown != 0) ShowDocError(shown, IDS_DOCUMENT_ERROR, nullptr);
        apx::core::ShowMessageBox(CString(apx::platform::loadString(IDS_COULD_NOT_COPY_SCENARIO)),
                                  apx::platform::loadString(ID_SETUP_SCENARIO_COPY).c_str(),
                                  nullptr, MB_OK | MB_ICONEXCLAMATION);
        return static_cast<unsigned>(IDS_DOCUMENT_ERROR);
    };
    // A folder kept as a link would be copied from wherever it leads, or as an empty tree when
    // its share is not mounted: nothing is copied.
    if (RefuseCopyThroughLink(CString(chosen), "Scenario")) return fail(0);
    // The chosen name is brought to index width for the lookup.
    const CDbfObj* stored = FindRecord(IndexKey(CString(chosen), kKeyWidth));
    if (stored == nullptr) return fail(IDS_SCENARIO_RECORDS_USE);
    auto copy = std::make_unique<CTScenario>(apx::core::kRecordUserData, false);
    copy->SetFromRecord(stored);
    copy->SetKey(CString(newName), true);
    // The copy starts with no description, no last run and no duration; the creation time is set
    // to now.
    copy->texts[kScenDescription].Empty();
    copy->texts[kScenLastRun].Empty();
    copy->texts[kScenDuration].Empty();
    // If the creation time cannot be set, dated stays false and the copy fails below without
    // copying any folder.
    const bool dated = CreationTimeNow(copy->texts[kScenCreated]);
    copy->Normalize(true);
    // The name is tested before anything is copied: a name in use is another folder's.
    int field = 0;
    if (const int invalid = copy->Validate(false, &field)) {
        ShowRecordError(static_cast<unsigned>(invalid), copy.get(), IDS_INPUT_ERROR, field, 0, 0);
        return fail(0);
    }
    if (const unsigned taken = CheckKeyUnique(copy.get())) {
        ShowRecordError(taken, copy.get(), IDS_INPUT_ERROR, 0, 0, 0);
        return fail(0);
    }
    const auto from = StudyChildFolder(CString(chosen));
    const auto to = StudyChildFolder(Trimmed(copy.get()));
    // The folder tree is copied only when the creation time was set and both the source and target
    // folders resolve inside the study.
    bool ok = dated && from && to;
    if (ok) {
        apx::core::CDirTree source(from->c_str());
        // The scan takes every entry kind to depth 2: the scenario folder and its case subfolders,
        // not deeper.
        source.Scan(kScanAll, kScenarioTreeDepth);
        apx::core::CDirTree target(to->c_str());
        ok = source.CopyTo(target, kScenarioTreeDepth, true, true);
    }
    // The qualified call skips this document's own AddRecord, so an open scenario form's case test
    // and commit play no part in storing the copy.
    if (!ok || CAPXDoc::AddRecord(nullptr, copy.get(), TRUE, TRUE) != 0)
        return fail(IDS_SCENARIO_RECORDS_USE);
    apx::core::ShowMessageBox(CString("Scenario Copy Completed."), "Copy Scenario", nullptr,
                              MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return 0;
}

const std::vector<ListingColumn>& CScenarioDoc::ListingColumns() const { return ScenarioColumns(); }

// ---- CScenarioParamDoc

IMPLEMENT_DYNCREATE(CScenarioParamDoc, CStudyTableDoc)

// Open until the scenario form or the study closes it.
CScenarioParamDoc::CScenarioParamDoc() { m_bAutoDelete = FALSE; }

// Editable record for one case row of a scenario.
apx::core::CTDbfObj* CScenarioParamDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTScenarioParam(flags, defaults != FALSE);
}

// Rows read from the file are flagged both as user data and as edited.
apx::core::CDbfObj* CScenarioParamDoc::NewStoredRecord() {
    return new CScenarioParam(apx::core::kRecordUserData | apx::core::kRecordEdited);
}

// The expected layout comes straight from the row type's field list.
BOOL CScenarioParamDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableHeader(stream, apx::core::TableLayout(CTScenarioParam::Fields()), 0) ? TRUE
                                                                                          : FALSE;
}

unsigned CScenarioParamDoc::ValidateRecord(CTDbfObj*) { return IDS_RECORD_NOT_NEEDED; }

// The order is cleared before a read, so a reload does not add its keys to the previous order.
unsigned CScenarioParamDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    m_order.clear();
    return CStudyTableDoc::ReadAllRecords(stream, recordFlags);
}

// Keys are added in file order, untrimmed; this list is what OrderForWriting later sorts by.
void CScenarioParamDoc::OnRecordLoaded(const CTDbfObj* record) {
    CAPXDoc::OnRecordLoaded(record);
    CString key;
    record->GetKey(key);
    m_order.push_back(key);
}

// Only a successful base add changes the order. An earlier entry with the same key is dropped
// first, so a key is never listed twice. Example: order B, A, D, adding C: the first greater key
// is D, giving B, A, C, D. Order A, B, D gives A, B, C, D.
unsigned CScenarioParamDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify,
                                      BOOL senderLast) {
    const unsigned result = CAPXDoc::AddRecord(sender, record, notify, senderLast);
    if (result != 0) return result;
    CString key;
    record->GetKey(key);
    // A new row goes before the first row of a greater key: a table in key order stays so.
    std::erase_if(m_order, [&key](const CString& k) {
        return apx::core::CompareKeys(k.GetString(), key.GetString()) == 0;
    });
    const auto at = std::find_if(m_order.begin(), m_order.end(), [&key](const CString& k) {
        return apx::core::CompareKeys(k.GetString(), key.GetString()) > 0;
    });
    m_order.insert(at, key);
    return result;
}

// Every indexed row, put into write order, is returned by its untrimmed key; GetScenarioCases
// trims them.
std::vector<CString> CScenarioParamDoc::TableOrder() const {
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    OrderForWriting(all);
    std::vector<CString> keys;
    for (const CDbfObj* record : all) keys.push_back(record->GetKey());
    return keys;
}

// Example: m_order C, A with rows A, B, C from the index gives places 1, 2, 0 (2 is m_order.size()
// for B), so the order is C, A, B. stable_sort keeps unplaced rows in the order the index gave
// them.
void CScenarioParamDoc::OrderForWriting(std::vector<CDbfObj*>& records) const {
    // A row's place is its first place in the order; rows never placed follow in key order.
    auto place = [this](const CDbfObj* record) {
        for (std::size_t i = 0; i < m_order.size(); ++i)
            if (apx::core::CompareKeys(m_order[i].GetString(), record->GetKey().GetString()) == 0)
                return i;
        return m_order.size();
    };
    std::stable_sort(records.begin(), records.end(),
                     [&place](const CDbfObj* a, const CDbfObj* b) { return place(a) < place(b); });
}

unsigned CScenarioParamDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify,
                                         BOOL senderLast, const CTDbfObj* old) {
    // A viewless update first tries the stored path. Only IDS_UNRECOVERABLE_ERROR falls through to
    // the base with a null view; any other result, including 0, is returned as it is.
    if (view == nullptr) {
        const unsigned id = UpdateStoredRecord(*this, edited, notify);
        if (id != IDS_UNRECOVERABLE_ERROR) return id;
    }
    return CAPXDoc::UpdateRecord(view, edited, notify, senderLast, old);
}

const std::vector<ListingColumn>& CScenarioParamDoc::ListingColumns() const {
    return ScenarioParamColumns();
}
