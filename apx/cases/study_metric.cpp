/*
 * Defines the noise-metric table's field layout, its record defaults and validation, a lookup of a
 * metric by name, and the document that holds the table. Fields() builds the column specs once,
 * and the constructor, the header check and the generic validation all use them. Validate checks
 * the family first, then the specs, then the time constant by a rule that depends on the type. The
 * document makes records of these types and adds the scenario table to the clients told of
 * deletions and renames.
 */
#include "apx/cases/study_metric.h"

#include "apx/app/doc_lists.h"
#include "apx/cases/case_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::cases {

namespace {

using core::CodeListId;

constexpr int kNameWidth = 6;
constexpr int kTimeConstantField = 7;

// Built once on first use from the format's default, so every record that falls back to the
// default gets identical text.
const CString& DefaultTimeConstant() {
    static const CString text =
        FormatReal(fmt::kTimeConstant, fmt::kTimeConstant.GetDefault(), false);
    return text;
}

CString WithoutBlanks(CString text) {
    core::TrimBlanks(text);
    return text;
}

}  // namespace

const CStudyMetric* FindStudyMetric(const CString& name) {
    const CStaticDoc* metrics = FindOrOpenStudyTable(IDR_METRIC_TEMPLATE);
    if (metrics == nullptr) return nullptr;
    std::vector<CString> keys;
    // Keys come from the study's metric table; the name and each key are trimmed before comparing,
    // so "DNL" matches a padded key such as "DNL   ". The result is null when the table can't be
    // opened, no key matches, or the found record is not a CStudyMetric.
    metrics->GetKeyList(keys, 1);
    const CString wanted = WithoutBlanks(name);
    for (const CString& key : keys)
        if (WithoutBlanks(key) == wanted)
            return dynamic_cast<const CStudyMetric*>(metrics->FindRecord(key.GetString()));
    return nullptr;
}

// ---- CTStudyMetric

const CTStudyMetric::Specs& CTStudyMetric::Fields() {
    using F = Table;
    // The time constant is checked after the others by the record's own rule.
    static const Specs fields = [] {
        // Ordinals 1 to 7 in the file's column order: the key, two codes checked against their
        // lists, and four reals with their formats.
        Specs f = {
            F::Key(kNameWidth),
            F::Code(2, &CTStudyMetric::type, &CStudyMetric::type, List(CodeListId::MetricFamilies)),
            F::Code(3, &CTStudyMetric::family, &CStudyMetric::family,
                    List(CodeListId::NoiseWeightings)),
            F::Real(4, &CTStudyMetric::dayMultiplier, &CStudyMetric::dayMultiplier,
                    fmt::kMultiplier, false),
            F::Real(5, &CTStudyMetric::eveningMultiplier, &CStudyMetric::eveningMultiplier,
                    fmt::kMultiplier, false),
            F::Real(6, &CTStudyMetric::nightMultiplier, &CStudyMetric::nightMultiplier,
                    fmt::kMultiplier, false),
            F::Real(kTimeConstantField, &CTStudyMetric::timeConstant, &CStudyMetric::timeConstant,
                    fmt::kTimeConstant, false),
        };
        // Clearing the flag on the last spec, the time constant, keeps the generic check from
        // rejecting it, so Validate can apply its type-dependent rule after everything else.
        f.back().checked = false;
        return f;
    }();
    return fields;
}

CTStudyMetric::CTStudyMetric(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    // Only a record made with defaults gets the placeholder name; otherwise the key is left as the
    // base set it.
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_AIRCRAFT);
    type = CodeAt(CodeListId::MetricFamilies, 0);
    family = CodeAt(CodeListId::NoiseWeightings, 0);
    const double multiplier = fmt::kMultiplier.GetDefault();
    dayMultiplier = FormatReal(fmt::kMultiplier, multiplier, false);
    eveningMultiplier = dayMultiplier;
    // The night weight defaults to ten times the day default: a default of 1 gives 10, so day and
    // evening are 1 and night is 10.
    nightMultiplier = FormatReal(fmt::kMultiplier, multiplier * 10.0, false);
    timeConstant = DefaultTimeConstant();
    Normalize(false);
}

int CTStudyMetric::Validate(bool bFull, int* pField) {
    if (pField != nullptr) *pField = 0;
    // On a full check a family outside its list fails on field 3 before the generic checks run.
    if (bFull && !InList(CodeListId::NoiseWeightings, family))
        return core::field_record::Fail(pField, 3, IDS_VALUE_INVALID_TYPE);
    if (const int id = TFieldRecord::Validate(bFull, pField)) return id;
    const int id = fmt::kTimeConstant.Parse(timeConstant, false);
    // The time constant is parsed only after every other field passed. A bad value fails on field
    // 7 only when the type is the first code of the metric-family list; for any other type the
    // text is replaced by the default and validation succeeds, so "abc" on such a metric quietly
    // becomes the default.
    if (id == 0) return 0;
    // Only an exposure metric averages over time; the others keep no time constant.
    if (type == CodeAt(CodeListId::MetricFamilies, 0))
        return core::field_record::Fail(pField, kTimeConstantField, id);
    timeConstant = DefaultTimeConstant();
    return 0;
}

}  // namespace apx::cases

// ---- CStudyMetricDoc

namespace {

using apx::cases::ListingColumn;

// Headings in field order, from the key through the time constant.
const std::vector<ListingColumn>& MetricColumns() {
    static const std::vector<ListingColumn> columns = {{"METRIC", 0}, {"T", 0},      {"F", 0},
                                                       {" W-DAY", 0}, {" W-EVE", 0}, {" W-NGT", 0},
                                                       {"10LOG", 0}};
    return columns;
}

}  // namespace

IMPLEMENT_DYNCREATE(CStudyMetricDoc, CStudyTableDoc)

CStudyMetricDoc::CStudyMetricDoc() {
    // The document is not deleted when its last view closes.
    m_bAutoDelete = FALSE;
    m_bClientCascade = TRUE;
    m_bChildCascade = FALSE;
}

apx::core::CTDbfObj* CStudyMetricDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::cases::CTStudyMetric(flags, defaults != FALSE);
}

// Every stored record this document makes is flagged as user data, which the form's editable and
// delete checks test.
apx::core::CDbfObj* CStudyMetricDoc::NewStoredRecord() {
    return new apx::cases::CStudyMetric(apx::core::kRecordUserData);
}

BOOL CStudyMetricDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    // The header is checked against a layout built from the same specs as the records, so changing
    // Fields() also changes which files are accepted.
    const auto layout = apx::core::TableLayout(apx::cases::CTStudyMetric::Fields());
    return apx::cases::CheckTableHeader(stream, layout, 0) ? TRUE : FALSE;
}

int CStudyMetricDoc::GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType,
                                          int kind) {
    // After the base's entries, the scenario table is added as a client for every change except an
    // addition; nothing is added if its entry can't be found. The count includes any entries out
    // already held.
    CAPXDoc::GetRelatedDocEntries(out, changeType, kind);
    if (kind == apx::app::kRelationClients && changeType != apx::app::kChangeAdded)
        if (apx::app::DocListEntry* scenarios =
                apx::cases::StudyTableEntry(apx::cases::kScenarioTemplate))
            out.push_back(scenarios);
    return static_cast<int>(out.size());
}

const std::vector<ListingColumn>& CStudyMetricDoc::ListingColumns() const {
    return MetricColumns();
}

CStudyMetricDoc* CStudyMetricDoc::GetStudyMetricDoc() {
    // Null when there is no current document list or the open document found is not a
    // CStudyMetricDoc.
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<CStudyMetricDoc*>(lists->FindOpenDocument(
                                  RUNTIME_CLASS(CStudyMetricDoc), apx::app::kListStudy))
                            : nullptr;
}
