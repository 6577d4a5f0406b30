/*
 * Document for the study's output setups, one row per output. Its key check refuses a name that
 * already names a scenario or case folder. While rows are read, it also refuses a metric or
 * scenario slot that has no matching row. Deleting outputs closes their windows and removes their
 * folder files. It refuses deletes and renames sent by the metric and scenario documents while an
 * output still uses that key.
 */
#include "apx/output/output_doc.h"

#include "apx/app/doc_lists.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/cases/case_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/record_files.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/study_metric.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

using namespace apx::cases;
using apx::output::COutputSetup;
using apx::output::CTOutputSetup;

namespace {

// Built once on first use and shared by every caller.
const std::vector<ListingColumn>& OutputColumns() {
    static const std::vector<ListingColumn> columns = {
        {"OUTPUT", 30}, {"METRIC", 0}, {"T", 0},      {"CASE1", 30}, {"CASE2", 30}, {"CASE3", 30},
        {"CASE4", 30},  {"CASE5", 30}, {" C-MIN", 0}, {" C-MAX", 0}, {" C-INC", 0}};
    return columns;
}

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

CString TrimmedKey(const apx::core::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return Trimmed(key);
}

// The study document of class `name` when it is open.
CStaticDoc* OpenStudyDocument(const char* name) {
    // Null when there are no document lists, when the document is not open, or when it is not a
    // CStaticDoc.
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<CStaticDoc*>(
                                  lists->FindOpenDocument(std::string(name), apx::app::kListStudy))
                            : nullptr;
}

// Folder names are compared as the file system of the study's users does: ignoring case.
bool HasKeyIgnoringCase(const CStaticDoc* doc, const CString& name) {
    // A null document gives no keys, so nothing matches.
    std::vector<CString> keys;
    if (doc != nullptr) doc->GetKeyList(keys, 1);
    for (const CString& key : keys)
        if (Trimmed(key).CompareNoCase(name) == 0) return true;
    return false;
}

}  // namespace

IMPLEMENT_DYNCREATE(COutputSetupDoc, CStudyFolderDoc)

COutputSetupDoc::COutputSetupDoc() { m_bAutoDelete = FALSE; }  // open as long as the study

unsigned COutputSetupDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The base check runs first, and its message wins.
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record)) return id;
    // Outputs, scenarios and cases all name folders of the study.
    const CString name = TrimmedKey(record);
    // While rows are being read, only documents already open are looked at, so either may be
    // missing; otherwise the table is found or opened.
    CStaticDoc* scenarios = IsReadingRows() ? OpenStudyDocument("CScenarioDoc")
                                            : FindOrOpenStudyTable(kScenarioTemplate);
    CStaticDoc* cases =
        IsReadingRows() ? OpenStudyDocument("CCaseDoc") : FindOrOpenStudyTable(IDR_CASE_TEMPLATE);
    for (const CStaticDoc* doc : {scenarios, cases})
        if (HasKeyIgnoringCase(doc, name)) return IDS_CASE_EXISTS;
    // The metric and scenario checks apply only while rows are read.
    if (!IsReadingRows()) return 0;
    const auto* output = dynamic_cast<const CTOutputSetup*>(record);
    if (output == nullptr) return 0;
    const CString metric = Trimmed(output->metric);
    // The two special metrics need no study metric row; for any other metric, a missing metrics
    // document refuses the row too.
    if (metric != apx::output::kTaudMetric && metric != apx::output::kScreenMetric) {
        const CStaticDoc* metrics = OpenStudyDocument("CStudyMetricDoc");
        if (metrics == nullptr || !metrics->HasKey(output->metric)) return IDS_NO_METRIC_DATA;
    }
    if (scenarios == nullptr) return 0;
    // Slots holding kNoScenario stand empty; each other slot is trimmed and widened with IndexKey
    // to kKeyWidth, the form in which scenario keys are looked up.
    for (const CString& slot : output->scenarios)
        if (Trimmed(slot) != apx::output::kNoScenario &&
            !scenarios->HasKey(IndexKey(Trimmed(slot), kKeyWidth)))
            return IDS_NO_SCENARIO;
    return 0;
}

apx::core::CTDbfObj* COutputSetupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTOutputSetup(flags, defaults != FALSE);
}

apx::core::CDbfObj* COutputSetupDoc::NewStoredRecord() {
    return new COutputSetup(apx::core::kRecordUserData);
}

// The stored header must match the layout of the text row's fields.
BOOL COutputSetupDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableHeader(stream, apx::core::TableLayout(apx::output::CTOutputSetup::Fields()), 0)
               ? TRUE
               : FALSE;
}

unsigned COutputSetupDoc::DeleteRecords(CView* sender, Records& records, BOOL /*notify*/,
                                        BOOL /*senderLast*/) {
    if (records.empty()) return 0;
    RecordFileLists lists;
    // Every file name must resolve before anything is deleted, and a missing resource refuses the
    // whole delete.
    bool named = AddTemplateFile(lists.tables, IDR_CONTOUR_POINTS) &&
                 AddTemplateFile(lists.tables, IDR_CONTOUR_AREA_POPULATION) &&
                 AddTemplateFile(lists.tables, IDR_AREA_COVERAGE);
    for (unsigned id : {IDS_RWY_TRK_BIN, IDS_APX_BIN, IDS_ZONTRA_GRD, IDS_CONTOURS_DAT}) {
        const std::string name = apx::platform::loadString(id);
        // Once a name is missing the flag stays false, but the remaining names are still loaded
        // and pushed.
        named = named && !name.empty();
        lists.others.push_back(name);
    }
    named = named && AddTemplateFile(lists.others, IDR_GRID_TEMPLATE);
    if (!named) {
        ShowDocError(IDS_RESOURCE_MISSING, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_RESOURCE_MISSING;
    }
    // These names are fixed and need no resource.
    for (const char* name : {"_OVERLAY.BIN", "OUTPUT.OPT", "APX.DXF"})
        lists.others.emplace_back(name);
    return DeleteFolderRecords(*this, records, [&](CTDbfObj* record) {
        // Its windows go first: an output-graphics window leaves its settings in the folder
        // as it closes, and they go with the rest.
        apx::app::FrameOperations::Current().CloseOutputWindows(TrimmedKey(record));
        return DeleteRecordWithFiles(sender, record, lists.tables, lists.others);
    });
}

// The metric is matched exactly after trimming, letter case included, unlike the scenario names
// below.
bool COutputSetupDoc::UsesMetric(const CString& metric) const {
    std::vector<CString> keys;
    GetKeyList(keys, 1);
    for (const CString& key : keys) {
        const auto* output = dynamic_cast<const COutputSetup*>(FindRecord(key));
        if (output != nullptr && Trimmed(output->metric) == metric) return true;
    }
    return false;
}

bool COutputSetupDoc::UsesScenario(const CString& scenario) const {
    std::vector<CString> keys;
    GetKeyList(keys, 1);
    for (const CString& key : keys) {
        const auto* output = dynamic_cast<const COutputSetup*>(FindRecord(key));
        if (output == nullptr) continue;
        // Any slot naming the scenario, in any letter case, counts.
        for (const CString& slot : output->scenarios)
            if (Trimmed(slot).CompareNoCase(scenario) == 0) return true;
    }
    return false;
}

// Only the metric and scenario documents can be refused; the result is a message id, or 0 to
// allow.
unsigned COutputSetupDoc::RefusalFor(const CAPXDoc* sender, const CTDbfObj* keyRecord) const {
    if (dynamic_cast<const CStudyMetricDoc*>(sender) != nullptr)
        return UsesMetric(TrimmedKey(keyRecord)) ? IDS_OUTPUTS_USE : 0;
    if (dynamic_cast<const CScenarioDoc*>(sender) != nullptr)
        return UsesScenario(TrimmedKey(keyRecord)) ? IDS_OUTPUTS_USE : 0;
    return 0;
}

unsigned COutputSetupDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord,
                                               BOOL notify, std::vector<CDbfObj*>* removed) {
    // A refusal stops the delete before the base class runs.
    if (const unsigned id = RefusalFor(sender, keyRecord)) return id;
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned COutputSetupDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                          const CTDbfObj* oldKey, BOOL notify) {
    // The old key is the one the outputs refer to, so it is the one checked.
    if (const unsigned id = RefusalFor(sender, oldKey)) return id;
    return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}

const std::vector<ListingColumn>& COutputSetupDoc::ListingColumns() const {
    return OutputColumns();
}
