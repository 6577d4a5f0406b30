#include "apx/cases/study_metric.h"

#include <cctype>

#include "apx/app/doc_lists.h"
#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::cases {

namespace {

using core::CodeListId;

constexpr int kNameWidth = 6;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

// ---- CTStudyMetric

CTStudyMetric::CTStudyMetric(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_AIRCRAFT);
    type = CodeAt(CodeListId::MetricFamilies, 0);
    family = CodeAt(CodeListId::NoiseWeightings, 0);
    const double multiplier = fmt::kMultiplier.GetDefault();
    dayMultiplier = FormatReal(fmt::kMultiplier, multiplier, false);
    eveningMultiplier = dayMultiplier;
    nightMultiplier = FormatReal(fmt::kMultiplier, multiplier * 10.0, false);
    timeConstant = FormatReal(fmt::kTimeConstant, fmt::kTimeConstant.GetDefault(), false);
    Normalize(false);
}

void CTStudyMetric::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* m = static_cast<const CStudyMetric*>(record);
    type = CodeAt(CodeListId::MetricFamilies, m->type);
    family = CodeAt(CodeListId::NoiseWeightings, m->family);
    dayMultiplier = FormatReal(fmt::kMultiplier, m->dayMultiplier, false);
    eveningMultiplier = FormatReal(fmt::kMultiplier, m->eveningMultiplier, false);
    nightMultiplier = FormatReal(fmt::kMultiplier, m->nightMultiplier, false);
    timeConstant = FormatReal(fmt::kTimeConstant, m->timeConstant, false);
    Normalize(false);
}

void CTStudyMetric::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& m = static_cast<const CTStudyMetric&>(other);
    type = m.type;
    family = m.family;
    dayMultiplier = m.dayMultiplier;
    eveningMultiplier = m.eveningMultiplier;
    nightMultiplier = m.nightMultiplier;
    timeConstant = m.timeConstant;
}

bool CTStudyMetric::IsEqual(const CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto& m = static_cast<const CTStudyMetric&>(*other);
    return type == m.type && family == m.family && dayMultiplier == m.dayMultiplier &&
           eveningMultiplier == m.eveningMultiplier && nightMultiplier == m.nightMultiplier &&
           timeConstant == m.timeConstant;
}

void CTStudyMetric::GetIndexKey(CString& out) const { out = IndexKey(m_key, kNameWidth); }

int CTStudyMetric::Validate(bool bFull, int* pField) {
    int field = 0;
    int id = 0;
    if (bFull) {
        if (!InList(CodeListId::MetricFamilies, type)) field = 2;
        if (!InList(CodeListId::NoiseWeightings, family)) field = 3;
        if (field != 0) id = IDS_VALUE_INVALID_TYPE;
    } else if (m_key.GetLength() != kNameWidth) {
        id = IDS_LENGTH_INCORRECT;
        field = 1;
    }
    const struct {
        CString* text;
        int field;
    } multipliers[] = {{&dayMultiplier, 4}, {&eveningMultiplier, 5}, {&nightMultiplier, 6}};
    for (const auto& m : multipliers) {
        if (id != 0) break;
        id = fmt::kMultiplier.Parse(*m.text, false);
        field = m.field;
    }
    if (id == 0) {
        id = fmt::kTimeConstant.Parse(timeConstant, false);
        field = 7;
        // Only an exposure metric averages over time; the others keep no time constant.
        if (id != 0 && type != CodeAt(CodeListId::MetricFamilies, 0)) {
            timeConstant = FormatReal(fmt::kTimeConstant, fmt::kTimeConstant.GetDefault(), false);
            id = 0;
        }
    }
    if (pField != nullptr) *pField = id != 0 ? field : 0;
    return id;
}

void CTStudyMetric::Normalize(bool bAll) {
    core::TrimBlanks(m_key);
    m_key.MakeUpper();
    core::PadRight(m_key, kNameWidth, ' ');
    type = Upper(type);
    family = Upper(family);
    if (!bAll) return;
    RightJustify(dayMultiplier, fmt::kMultiplier.GetWidth());
    RightJustify(eveningMultiplier, fmt::kMultiplier.GetWidth());
    RightJustify(nightMultiplier, fmt::kMultiplier.GetWidth());
    RightJustify(timeConstant, fmt::kTimeConstant.GetWidth());
}

bool CTStudyMetric::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &type);
    stream->GetFieldChar(3, &family);
    stream->GetFieldString(4, dayMultiplier);
    stream->GetFieldString(5, eveningMultiplier);
    stream->GetFieldString(6, nightMultiplier);
    stream->GetFieldString(7, timeConstant);
    Normalize(true);
    return true;
}

void CTStudyMetric::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, type);
    stream->SetFieldChar(3, family);
    stream->SetFieldString(4, dayMultiplier);
    stream->SetFieldString(5, eveningMultiplier);
    stream->SetFieldString(6, nightMultiplier);
    stream->SetFieldString(7, timeConstant);
}

CString CTStudyMetric::GetRangeText(int field) const {
    if (field >= 4 && field <= 6) return RangeText(fmt::kMultiplier, false);
    if (field == 7) return RangeText(fmt::kTimeConstant, false);
    return CString();
}

// ---- CStudyMetric

CStudyMetric::CStudyMetric(std::uint8_t flags) : CDbfObj(flags) {}

void CStudyMetric::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* m = static_cast<const CTStudyMetric*>(text);
    type = IndexOfCode(CodeListId::MetricFamilies, m->type);
    family = IndexOfCode(CodeListId::NoiseWeightings, m->family);
    dayMultiplier = static_cast<float>(ToNumber(m->dayMultiplier));
    eveningMultiplier = static_cast<float>(ToNumber(m->eveningMultiplier));
    nightMultiplier = static_cast<float>(ToNumber(m->nightMultiplier));
    timeConstant = static_cast<float>(ToNumber(m->timeConstant));
}

void CStudyMetric::Copy(const core::CDbfObj& other) {
    if (&other == this) return;
    *this = static_cast<const CStudyMetric&>(other);
}

}  // namespace apx::cases

// ---- CStudyMetricDoc

namespace {

using apx::cases::ListingColumn;

const std::vector<ListingColumn>& MetricColumns() {
    static const std::vector<ListingColumn> columns = {{"METRIC", 0}, {"T", 0},      {"F", 0},    {" W-DAY", 0},
                                                       {" W-EVE", 0}, {" W-NGT", 0}, {"10LOG", 0}};
    return columns;
}

}  // namespace

IMPLEMENT_DYNCREATE(CStudyMetricDoc, CAPXDoc)

CStudyMetricDoc::CStudyMetricDoc() {
    m_bAutoDelete = FALSE;
    m_bClientCascade = TRUE;
    m_bChildCascade = FALSE;
}

apx::core::CTDbfObj* CStudyMetricDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::cases::CTStudyMetric(flags, defaults != FALSE);
}

apx::core::CDbfObj* CStudyMetricDoc::NewStoredRecord() { return new apx::cases::CStudyMetric(apx::core::kRecordUserData); }

BOOL CStudyMetricDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    namespace fmt = apx::cases::fmt;
    return apx::cases::CheckTableHeader(stream,
                                        {DbfFieldCheck::Plain('C', 6), DbfFieldCheck::Plain('C', 1),
                                         DbfFieldCheck::Plain('C', 1), DbfFieldCheck::Real(fmt::kMultiplier),
                                         DbfFieldCheck::Real(fmt::kMultiplier), DbfFieldCheck::Real(fmt::kMultiplier),
                                         DbfFieldCheck::Real(fmt::kTimeConstant)},
                                        0)
               ? TRUE
               : FALSE;
}

int CStudyMetricDoc::GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType, int kind) {
    CAPXDoc::GetRelatedDocEntries(out, changeType, kind);
    if (kind == apx::app::kRelationClients && changeType != apx::app::kChangeAdded)
        if (apx::app::DocListEntry* scenarios = apx::cases::StudyTableEntry(apx::cases::kScenarioTemplate))
            out.push_back(scenarios);
    return static_cast<int>(out.size());
}

BOOL CStudyMetricDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed) return CAPXDoc::GetColumnHeading(out, field, layout);
    return apx::cases::ListingHeading(MetricColumns(), field, out) ? TRUE : FALSE;
}

int CStudyMetricDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    if (layout != apx::app::kLayoutFixed) return CAPXDoc::GetColumnWidth(field, layout, withHeading);
    return apx::cases::ListingWidth(MetricColumns(), field, CAPXDoc::GetColumnWidth(field, apx::app::kLayoutDbf, FALSE),
                                    withHeading != FALSE);
}

CStudyMetricDoc* CStudyMetricDoc::GetStudyMetricDoc() {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<CStudyMetricDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CStudyMetricDoc),
                                                                                     apx::app::kListStudy))
                            : nullptr;
}
