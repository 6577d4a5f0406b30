/*
 * Ties the run-up table to the airplane document of its family. Rows read from the file must name
 * a known airplane that has a noise group. When a study table opens, a second pass turns each
 * row's thrust text into its stored type and value, reports rows that fail, and may drop them.
 * Delete, rename and update hints from the airplane document become wildcard key patterns covering
 * all of that aircraft's run-ups before the base document handles them. The military subclass
 * swaps only the airplane document, the record classes, the message and the table name.
 */
#include "apx/operations/runup_doc.h"

#include <cstdlib>
#include <vector>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/values/format_table.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/operations/ops_doc.h"
#include "apx/operations/ops_doc_support.h"
#include "apx/operations/ops_rows.h"
#include "apx/operations/runup_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::operations::CRunUpOp;
using apx::operations::CTRunUpOp;
using apx::operations::IndexKeyOf;

namespace {

// A bit of the export format. When it is set, X and Y are swapped for lat/long fields during the
// export, and the bit is cleared before the base export sees the format.
constexpr int kLatLongExport = 0x80;
// One-based field number of X, with Y at 4. Headings and widths of these two fields fall back to
// the base when the table stream holds lat/long fields.
constexpr int kXField = 3;

// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"ACFT        ", "RUNUP   ", "  X-COORD", "  Y-COORD", "HEADNG",
                                            "  THRUST",     "SECONDS",  "      DAY", "  EVENING", "    NIGHT"};

// Null for any record that is not an airplane row, which makes the hint handlers below treat the
// hint as not from the airplanes.
const apx::aircraft::CTAcft* AirplaneOf(const apx::core::CTDbfObj* record) {
    return dynamic_cast<const apx::aircraft::CTAcft*>(record);
}

// The thrust type is the second byte of the packed noise-group types, so 0x0203 gives 2. A
// negative value stays -1 instead of being masked.
int ThrustTypeOf(int packedTypes) { return packedTypes < 0 ? -1 : (packedTypes >> 8) & 0xFF; }

}  // namespace

IMPLEMENT_DYNCREATE(CRunupDoc, CAPXDoc)
IMPLEMENT_DYNCREATE(CMilRunupDoc, CRunupDoc)

CAcftDoc* CRunupDoc::Airplanes() const { return CAcftDoc::GetAcftDoc(1); }
CAcftDoc* CMilRunupDoc::Airplanes() const { return CMilAcftDoc::GetMilAcftDoc(1); }

// Also -1 when the airplane document is not open, so callers treat a closed document like an
// airplane without a noise group.
int CRunupDoc::NoiseGroupTypes(const CString& aircraft) const {
    const CAcftDoc* airplanes = Airplanes();
    return airplanes != nullptr ? airplanes->GetNoiseGroupTypes(aircraft, nullptr) : -1;
}

// The whole key is filled with wildcards over the aircraft and run-up id widths, and then the
// aircraft is set, so the key matches every run-up id of that aircraft. The thrust code starts at
// zero, and the handlers below set it when they need it.
std::unique_ptr<CTRunUpOp> CRunupDoc::Pattern(const CString& aircraft) const {
    std::unique_ptr<CTRunUpOp> row(static_cast<CTRunUpOp*>(const_cast<CRunupDoc*>(this)->NewRecord(1, FALSE)));
    row->SetKey(CString(apx::core::kKeyWildcard, apx::operations::kAircraftWidth + apx::operations::kRunupIdWidth),
                false);
    row->aircraft = apx::operations::AircraftId(aircraft);
    row->thrustCode = '\0';
    return row;
}

// Compared by identity with the family's airplane document. A null sender never matches, even when
// that document is not open.
bool CRunupDoc::FromAirplanes(const CAPXDoc* sender) const { return sender != nullptr && sender == Airplanes(); }

// ---- Opening

BOOL CRunupDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    // The table must hold ten fields in this order: aircraft and run-up id as character fields of
    // their widths, then X, Y, heading, thrust, duration and the day, evening and night counts in
    // the listed real formats.
    const auto& count = apx::operations::OpsCountFormat();
    return CheckTableLayout(
        stream, {DbfFieldCheck::Plain('C', apx::operations::kAircraftWidth),
                 DbfFieldCheck::Plain('C', apx::operations::kRunupIdWidth), DbfFieldCheck::Real(apx::core::RealFormat36),
                 DbfFieldCheck::Real(apx::core::RealFormat36), DbfFieldCheck::Real(apx::core::RealFormat39),
                 DbfFieldCheck::Real(apx::noise::NpdOtherThrustFormat()), DbfFieldCheck::Real(apx::core::RealFormat40),
                 DbfFieldCheck::Real(count), DbfFieldCheck::Real(count), DbfFieldCheck::Real(count)});
}

unsigned CRunupDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // While the flag is set, CheckKeyUnique also requires a known airplane with a noise group.
    // Rows entered later get only the base check.
    m_bReadingRows = true;
    const unsigned result = CAPXDoc::ReadAllRecords(stream, recordFlags);
    m_bReadingRows = false;
    return result;
}

// While reading, a missing airplane document or an unknown aircraft gives the family's no-airplane
// message, and an airplane without a noise group gives IDS_NO_NOISE_GROUP. Otherwise the base
// uniqueness check decides.
unsigned CRunupDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTRunUpOp*>(record);
    if (m_bReadingRows && row != nullptr) {
        const CAcftDoc* airplanes = Airplanes();
        if (airplanes == nullptr || !airplanes->HasKey(row->aircraft)) return NoAirplaneMessage();
        if (NoiseGroupTypes(row->aircraft) < 0) return IDS_NO_NOISE_GROUP;
    }
    return CAPXDoc::CheckKeyUnique(record);
}

BOOL CRunupDoc::OnOpenDocument(const char* path) {
    if (!CAPXDoc::OnOpenDocument(path)) return FALSE;
    // The thrust pass runs only for tables of the study location, and its result becomes the
    // result of the open.
    return (m_locationFlags & apx::app::kLocationStudy) ? CheckThrustTypes() : TRUE;
}

// Walks every stored row in index order and copies each into one scratch editing row, which the
// unique_ptr frees on every exit. Consecutive rows of the same aircraft share one noise-group
// lookup.
BOOL CRunupDoc::CheckThrustTypes() {
    const apx::noise::NpdFamily family = Family();
    const bool military = family == apx::noise::NpdFamily::Military;
    std::vector<CDbfObj*> all, marked;
    m_index.GetAll(all);
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    auto* row = static_cast<CTRunUpOp*>(made.get());
    CString previous;
    int thrustType = -1;
    bool first = true, stopped = false, noGroup = false;
    for (CDbfObj* record : all) {
        row->SetFromRecord(record);
        unsigned refused = 0;
        int field = 0;
        // A new aircraft resets the cached type. If it has no noise group, only its first row is
        // reported, and its later rows are added to `marked` without a flag or a message.
        if (first || row->aircraft != previous) {
            first = false;
            previous = row->aircraft;
            thrustType = ThrustTypeOf(NoiseGroupTypes(previous));
            noGroup = thrustType < 0;
            if (noGroup) refused = IDS_NO_NOISE_GROUP;
        } else if (noGroup) {
            // Asked once per airplane; its other run-ups go with the first.
            marked.push_back(record);
            continue;
        }
        // Works on a copy, so a row shown in an error message keeps its thrust as read.
        CString text = row->thrust;
        if (refused == 0) {
            row->thrustCode = apx::noise::ThrustTypeCode(family, thrustType);
            // Civil rows are checked only for the pounds or percent type. Military rows are
            // checked for every type except the military "other". An unchecked type gives id 0 and
            // passes.
            const bool checked = military ? thrustType != apx::noise::kMilThrustOther
                                          : thrustType == apx::noise::kThrustPounds ||
                                                thrustType == apx::noise::kThrustPercent;
            const int id = !checked ? 0
                           : military ? apx::noise::NormalizeMilNpdThrustText(text)
                                      : apx::noise::NormalizeNpdThrustText(text, thrustType);
            // A nonzero id from normalizing becomes the refusal message, tied to the thrust field
            // for the error display.
            if (id != 0) refused = static_cast<unsigned>(id), field = apx::operations::kRunupThrustField;
        }
        if (refused == 0) {
            auto* op = static_cast<CRunUpOp*>(record);
            // Civil "other" thrust is skipped by the check but still normalized before conversion,
            // and that result is ignored. atof turns non-numeric text into 0.
            if (!military && thrustType == apx::noise::kThrustOther) apx::noise::NormalizeNpdThrustText(text, thrustType);
            op->thrustType = thrustType;
            op->thrust = static_cast<float>(std::atof(text));
            continue;
        }
        // A refused row is flagged as not processed and marked. Answering no stops the pass at
        // once and leaves all rows in place.
        record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordNotProcessed));
        marked.push_back(record);
        if (ShowRecordError(refused, row, IDS_FILE_READ_ERROR, field, 0, IDS_CONTINUE_INPUT) == IDNO) {
            stopped = true;
            break;
        }
        // Each refusal the user continues past marks the document as modified.
        SetModifiedTime(TRUE);
    }
    // Marked rows are deleted from the index only when the user continued through every error and
    // accepts saving the original. The pass then succeeds; any marked row left over makes the open
    // fail.
    if (!marked.empty() && !stopped && OfferSaveOriginal(TRUE)) {
        for (CDbfObj* record : marked) delete m_index.Remove(record);
        marked.clear();
    }
    return marked.empty() ? TRUE : FALSE;
}

// ---- Lists and export

BOOL CRunupDoc::ExportToFile(const char* path, int format, BOOL append, const std::vector<CTDbfObj*>* records) {
    // Without the flag, the base exports the table unchanged. With it, the swap object starting at
    // field 3 lives until the export returns, and a failed swap exports nothing.
    if (!(format & kLatLongExport)) return CAPXDoc::ExportToFile(path, format, append, records);
    const apx::core::LatLongFieldSwap latLongs(*m_pTableStream, kXField);
    return latLongs.Ok() ? CAPXDoc::ExportToFile(path, format & ~kLatLongExport, append, records) : FALSE;
}

int CRunupDoc::GetKeyList(std::vector<CString>& out, int source) const {
    // Only the aircraft combo gets this list. Adjacent duplicates are skipped, so rows A/1, A/2,
    // B/1 give A, B.
    if (source != static_cast<int>(IDC_ACFT_COMBO)) return CAPXDoc::GetKeyList(out, source);
    out.clear();
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (const CDbfObj* record : all) {
        const CString aircraft = static_cast<const CRunUpOp*>(record)->Aircraft();
        if (out.empty() || out.back() != aircraft) out.push_back(aircraft);
    }
    return static_cast<int>(out.size());
}

int CRunupDoc::FillKeyCombo(CComboBox* combo, const char* text, unsigned controlId) const {
    // Other controls use the base fill. A missing airplane document is reported, but substitution
    // ids are still added. The count returned is the airplane items plus the substitutions.
    if (controlId != IDC_OPS_ACFT_COMBO) return CAPXDoc::FillKeyCombo(combo, text);
    combo->ResetContent();
    int filled = 0;
    if (const CAcftDoc* airplanes = Airplanes()) {
        std::vector<CString> ids;
        airplanes->CAPXDoc::GetKeyList(ids, 1);
        for (const CString& id : ids) combo->AddString(apx::aircraft::AircraftComboText(id, controlId, "(s)"));
        filled = combo->GetCount();
    } else {
        ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, AirplaneTable());
    }
    std::vector<CString> ids;
    // If the substitution ids cannot be read, only the airplane count is returned.
    if (!apx::operations::SubstitutionIds(ids)) return filled;
    for (const CString& id : ids) combo->AddString(id + "(s)");
    return filled + static_cast<int>(ids.size());
}

// Editing rows and stored rows are separate classes. The military document overrides both
// factories, so every row it creates is of the military kind.
CStaticDoc::CTDbfObj* CRunupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTRunUpOp(flags, defaults != FALSE);
}
CStaticDoc::CDbfObj* CRunupDoc::NewStoredRecord() { return new CRunUpOp(apx::core::kRecordUserData); }
CStaticDoc::CTDbfObj* CMilRunupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::operations::CTMilRunUpOp(flags, defaults != FALSE);
}
CStaticDoc::CDbfObj* CMilRunupDoc::NewStoredRecord() {
    return new apx::operations::CMilRunUpOp(apx::core::kRecordUserData);
}

BOOL CRunupDoc::GetColumnHeading(CString& out, int field, int layout) const {
    // Only the fixed layout and fields 1 to 10 use the local headings; for example, field 5 gives
    // "HEADNG". X and Y go to the base when the stream has lat/long fields.
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()) ||
        (field >= kXField && field <= kXField + 1 && apx::core::HasLatLongFields(*m_pTableStream, kXField)))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CRunupDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    // Widths follow the same rule as the headings: lat/long X and Y come from the base, and every
    // other field from the fixed headings.
    if (field >= kXField && field <= kXField + 1 && apx::core::HasLatLongFields(*m_pTableStream, kXField))
        return CAPXDoc::GetColumnWidth(field, layout, withHeading);
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

// ---- Changes of the airplanes

unsigned CRunupDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    // Only airplane rows from the family's airplane document are relayed. They go on as a pattern
    // over all of that aircraft's run-ups, carrying the thrust code of its current type, or zero
    // when the type is unknown. Every other hint returns 0.
    const auto* airplane = AirplaneOf(record);
    if (!FromAirplanes(sender) || airplane == nullptr) return 0;
    std::unique_ptr<CTRunUpOp> pattern = Pattern(airplane->Id());
    const int type = ThrustTypeOf(NoiseGroupTypes(airplane->Id()));
    pattern->thrustCode = type < 0 ? '\0' : apx::noise::ThrustTypeCode(Family(), type);
    return CAPXDoc::UpdateViewsWithHint(sender, pattern.get(), notify);
}

unsigned CRunupDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                         std::vector<CDbfObj*>* removed) {
    // An airplane that still has stored run-ups cannot be deleted. Otherwise the base deletion
    // runs only when notifying with a view open, and the result is 0.
    const auto* airplane = AirplaneOf(keyRecord);
    if (!FromAirplanes(sender) || airplane == nullptr)
        return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    std::unique_ptr<CTRunUpOp> pattern = Pattern(airplane->Id());
    if (m_index.HasMatch(IndexKeyOf(*pattern))) return IDS_RUNUPS_IN_USE;
    if (!notify || GetFirstViewPosition() == nullptr) return 0;
    return CAPXDoc::DeleteRecordsWithKey(sender, pattern.get(), notify, removed);
}

unsigned CRunupDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    const auto* now = AirplaneOf(newKey);
    const auto* before = AirplaneOf(oldKey);
    // Hints from other senders, or without two airplane rows, are ignored with 0.
    if (!FromAirplanes(sender) || now == nullptr || before == nullptr) return 0;
    const apx::noise::NpdFamily family = Family();
    std::unique_ptr<CTRunUpOp> from = Pattern(before->Id());
    std::unique_ptr<CTRunUpOp> to = Pattern(now->Id());
    // Both patterns first take the code of the noise-group type the airplane document now reports
    // for the old aircraft.
    const int type = ThrustTypeOf(NoiseGroupTypes(before->Id()));
    from->thrustCode = to->thrustCode = type < 0 ? '\0' : apx::noise::ThrustTypeCode(family, type);
    // A new noise identifier matters only if it changes the thrust-type index. Stored run-ups then
    // block the rename with a message and IDS_DEPENDENT_FAILED; without run-ups, the patterns get
    // the old and new type codes.
    if (now->noiseId != before->noiseId) {
        const CStaticDoc* noise = Airplanes() != nullptr ? Airplanes()->NoiseDoc() : nullptr;
        const int oldType = CNoiseGroupDoc::GetThrustTypeIndex(noise, before->noiseId);
        const int newType = CNoiseGroupDoc::GetThrustTypeIndex(noise, now->noiseId);
        if (oldType != newType) {
            if (m_index.HasMatch(IndexKeyOf(*from))) {
                ShowDocError(IDS_RUNUPS_IN_USE, IDS_INPUT_ERROR, nullptr);
                return IDS_DEPENDENT_FAILED;
            }
            from->thrustCode = apx::noise::ThrustTypeCode(family, oldType);
            to->thrustCode = apx::noise::ThrustTypeCode(family, newType);
        }
    }
    return CAPXDoc::RenameRecordKey(sender, to.get(), from.get(), notify);
}
