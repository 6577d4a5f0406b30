/*
 * Defines the text and typed forms of a run-up row, civil and military, and how each converts to
 * the other. CTRunUpOp holds every value as formatted text and validates it field by field.
 * CRunUpOp holds the same values as floats plus a thrust-type index. SetFromRecord and SetFromText
 * carry a row between the two forms, and the thrust code and the index follow each other through
 * the family's thrust-type list. The thrust is stored in the family's "other" form, so reading a
 * row resets its code to that type. CheckThrust and Validate let a typed thrust be checked in
 * pounds or percent first.
 */
#include "apx/operations/runup_record.h"

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

// Only the military ReadVersion uses these two study versions; 700 is also the boundary the civil
// ReadVersion passes to ReadPrevious.
constexpr int kStudyVersion600 = 600;
constexpr int kStudyVersion700 = 700;
// The position takes fields 3 and 4 and the heading field 5, so Write can find latitude/longitude
// columns at the same ordinals.
constexpr int kXField = 3;

const core::RealFieldFormat& CoordinateFormat() { return core::RealFormat36; }
const core::RealFieldFormat& HeadingFormat() { return core::RealFormat39; }
const core::RealFieldFormat& DurationFormat() { return core::RealFormat40; }

}  // namespace

// ---- CTRunUpOp

CTRunUpOp::CTRunUpOp(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    // A defaulted row starts with a placeholder aircraft and a key loaded from the IDS_XX resource
    // string. Validate refuses that key on field 2, so a new row must be given a real identifier
    // before it can be stored.
    if (bDefaults) {
        aircraft = PlaceholderAircraft();
        m_key = platform::loadString(IDS_XX).c_str();
    }
    const bool metric = (flags & core::kRecordMetric) != 0;
    // The default coordinate is converted to metric when the flags ask for it, so that x and y are
    // shown in the row's unit from the start.
    const double origin = CoordinateFormat().ConvertValue(CoordinateFormat().GetDefault(), false, metric);
    x = y = FormattedValue(origin, CoordinateFormat(), metric);
    heading = FormattedValue(HeadingFormat().GetDefault(), HeadingFormat(), false);
    thrust = FormattedValue(noise::NpdOtherThrustFormat().GetDefault(),
                            noise::NpdOtherThrustFormat(), false);
    duration = FormattedValue(DurationFormat().GetDefault(), DurationFormat(), false);
    // The three counts share one default text, and the form fills each of them from it.
    day = evening = night = CountText(OpsCountFormat().GetDefault());
    thrustCode = 'X';
    // Only the non-"all" normalisation runs here, so the thrust is not yet forced into its stored
    // form.
    Normalize(false);
}

// A fill pattern marks itself as user data, and a '\0' thrust code matches no entry in the
// thrust-type list.
CTRunUpOp::CTRunUpOp(char fill) : TFieldRecord(fill) {
    m_flags = core::kRecordUserData;
    aircraft = CString(fill, kAircraftWidth);
    m_key = CString(fill, kRunupIdWidth);
    thrustCode = '\0';
}

const CTRunUpOp::Specs& CTRunUpOp::Fields() {
    using core::LengthCheck;
    // The specs are built once, on the first call, and shared by every row of both families.
    static const Specs fields = [] {
        Spec aircraftId = Table::Id(1, &CTRunUpOp::aircraft, nullptr, kAircraftWidth, LengthCheck::None);
        // Aircraft case differences are handled by the key comparison, so the field itself stays
        // out of IsEqual.
        aircraftId.compared = false;  // compared through the key, ignoring case
        // Shaped and checked by the thrust rules; the typed record keeps the number.
        Spec storedThrust = Table::Plain(kRunupThrustField, &CTRunUpOp::thrust, noise::NpdOtherThrustFormat());
        // Binds the stored thrust text to the float of the typed record, so converting between
        // forms moves the number.
        storedThrust.real = [](CRunUpOp& op) -> float& { return op.thrust; };
        // The thrust type takes ordinal 11, after the ten table fields (kRunupFieldCount + 1).
        // Because it is not stored, it never reaches the file, but it still takes part in the spec
        // list.
        Spec thrustType = Table::Char(kRunupFieldCount + 1, &CTRunUpOp::thrustCode, false);
        thrustType.stored = false;
        // Ordinals run aircraft 1, key 2, x 3, y 4, heading 5, thrust 6, duration 7, day 8,
        // evening 9 and night 10. Only x and y convert to metric.
        return Specs{aircraftId,
                     Table::Key(kRunupIdWidth, LengthCheck::None, 2),
                     Table::Real(kXField, &CTRunUpOp::x, &CRunUpOp::x, CoordinateFormat(), true),
                     Table::Real(kXField + 1, &CTRunUpOp::y, &CRunUpOp::y, CoordinateFormat(), true),
                     Table::Real(kXField + 2, &CTRunUpOp::heading, &CRunUpOp::heading, HeadingFormat(), false),
                     storedThrust,
                     Table::Real(kRunupThrustField + 1, &CTRunUpOp::duration, &CRunUpOp::duration, DurationFormat(),
                                 false),
                     Table::Real(kRunupThrustField + 2, &CTRunUpOp::day, &CRunUpOp::day, OpsCountFormat(), false),
                     Table::Real(kRunupThrustField + 3, &CTRunUpOp::evening, &CRunUpOp::evening, OpsCountFormat(),
                                 false),
                     Table::Real(kRunupThrustField + 4, &CTRunUpOp::night, &CRunUpOp::night, OpsCountFormat(), false),
                     thrustType};
    }();
    return fields;
}

// Gives -1 when the code is absent from the family's list, for example for the '\0' of a fill
// pattern.
int CTRunUpOp::ThrustTypeIndex() const { return noise::ThrustTypeIndex(Family(), thrustCode); }

int CTRunUpOp::NormalizeStoredThrust(CString& text) const {
    return noise::NormalizeThrustText(Family(), text, noise::OtherThrustType(Family()));
}

// Shows the thrust in its type's unit when that can be done, and otherwise falls back to the
// stored text.
CString CTRunUpOp::ThrustShown() const {
    const int type = ThrustTypeIndex();
    CString text = thrust;
    if (Family() == noise::NpdFamily::Military) {
        // For the military family, a thrust whose type is "other", or whose text the military
        // rules refuse, is shown as stored.
        if (type == noise::kMilThrustOther || noise::NormalizeMilNpdThrustText(text) != 0) text = thrust;
    } else if ((type != noise::kThrustPounds && type != noise::kThrustPercent) ||
               noise::NormalizeNpdThrustText(text, type) != 0) {
        // A civil type other than pounds or percent, or a text refused in that unit, leaves the
        // stored text.
        text = thrust;
    }
    // Surrounding blanks are trimmed in every case, so a padded formatted number is shown without
    // them.
    core::TrimBlanks(text);
    return text;
}

void CTRunUpOp::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    // The caller must pass a CRunUpOp or a subclass of it, because the cast is not checked.
    const auto* op = static_cast<const CRunUpOp*>(record);
    // Only x and y follow the record's metric flag; every other value is formatted in its plain
    // unit.
    const bool metric = op->IsMetric();
    x = FormattedValue(op->x, CoordinateFormat(), metric);
    y = FormattedValue(op->y, CoordinateFormat(), metric);
    heading = FormattedValue(op->heading, HeadingFormat(), false);
    thrust = FormattedValue(op->thrust, noise::NpdOtherThrustFormat(), false);
    duration = FormattedValue(op->duration, DurationFormat(), false);
    day = CountText(op->day);
    evening = CountText(op->evening);
    night = CountText(op->night);
    // Turns the typed thrust-type index back into the family's code character.
    thrustCode = noise::ThrustTypeCode(Family(), op->thrustType);
}

// The result is the trimmed aircraft text joined directly to the identifier. GetIndexKey pads both
// parts to their widths instead.
void CTRunUpOp::GetKey(CString& out) const { out = aircraft + m_key; }

bool CTRunUpOp::SetKey(const CString& text, bool bTrim) {
    // The aircraft is the leading kAircraftWidth characters and the identifier the trailing
    // kRunupIdWidth (8) characters. Text of 8 characters or fewer leaves the identifier empty.
    aircraft = text.Left(kAircraftWidth);
    m_key = text.GetLength() > kRunupIdWidth ? text.Right(kRunupIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(aircraft);
        core::TrimBlanks(m_key);
    }
    // The key is accepted only when both parts are non-empty after any trimming.
    return !aircraft.IsEmpty() && !m_key.IsEmpty();
}

void CTRunUpOp::GetIndexKey(CString& out) const {
    out = KeyPart(aircraft, kAircraftWidth) + KeyPart(m_key, kRunupIdWidth);
}

int CTRunUpOp::CheckThrust(bool bLoading) {
    const int type = ThrustTypeIndex();
    // A row read from the table, or one whose type is neither pounds nor percent, only has to
    // reach the stored form.
    if (bLoading || (type != noise::kThrustPounds && type != noise::kThrustPercent)) return NormalizeStoredThrust(thrust);
    CString typed = thrust;
    // The typed text is checked in its unit on a copy, and thrust is replaced only when the unit
    // accepts it.
    const int refused = noise::NormalizeNpdThrustText(typed, type);
    if (refused == 0) thrust = typed;
    const int stored = NormalizeStoredThrust(thrust);
    // A refusal in the unit outranks any message from the stored-form normalisation.
    return refused != 0 ? refused : stored;
}

int CTRunUpOp::Validate(bool bKey, int* pField) {
    using namespace core;
    int kept = 0, keptField = 0;
    if (!bKey) {
        // A full check needs both key parts at their exact widths. The aircraft test runs second,
        // so when both are wrong, field 1 is the one reported.
        if (m_key.GetLength() != kRunupIdWidth) kept = IDS_LENGTH_INCORRECT, keptField = 2;
        if (aircraft.GetLength() != kAircraftWidth) kept = IDS_LENGTH_INCORRECT, keptField = 1;
    }
    // The placeholder key is refused before any length message, on field 2.
    if (m_key == platform::loadString(IDS_XX).c_str())
        return FailOnField(pField, 2, static_cast<int>(IDS_VALUE_INVALID));
    if (kept != 0) return FailOnField(pField, keptField, kept);
    // The numbers in field order, the thrust by its own rule.
    for (const Spec& f : GetFields()) {
        int id = 0;
        // Field 6 goes through the thrust rules; every other real is parsed in metric only when
        // the row is metric and the field converts.
        if (f.ordinal == kRunupThrustField)
            id = CheckThrust(bKey);
        else if (f.kind == FieldKind::Real)
            id = f.realFormat->Parse(f.text(*this), IsMetric() && f.converts);
        if (id != 0) return FailOnField(pField, f.ordinal, id);
    }
    return 0;
}

void CTRunUpOp::Normalize(bool bAll) {
    TFieldRecord::Normalize(bAll);
    // The thrust goes to its stored form only in a full normalisation, after the base class has
    // normalised the fields.
    if (bAll) NormalizeStoredThrust(thrust);
}

bool CTRunUpOp::Read(core::DbfStream* stream, int n) {
    if (!TFieldRecord::Read(stream, n)) return false;
    // The table keeps only the "other" form of the thrust, so every row that is read takes that
    // type.
    thrustCode = noise::ThrustTypeCode(Family(), noise::OtherThrustType(Family()));
    return true;
}

bool CTRunUpOp::ReadVersion(core::DbfStream* stream, int version) {
    // ReadPrevious receives version 700 and an aircraft rename to apply to older layouts.
    return ReadPrevious(stream, version, kStudyVersion700, [this] { aircraft = RenamedOldAircraft(aircraft); });
}

void CTRunUpOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteFields(stream);
    // A table without latitude/longitude columns at field 3 keeps the x/y values that WriteFields
    // wrote.
    if (!core::HasLatLongFields(*stream, kXField)) return;
    CString lat, lon;
    // The coordinates are converted in the row's unit, and their texts overwrite fields 3 and 4.
    core::RecordLatLongTexts(x, y, IsMetric(), lat, lon);
    stream->SetFieldString(kXField, lat);
    stream->SetFieldString(kXField + 1, lon);
}

void CTRunUpOp::GetComboText(CString& out, unsigned controlId) const {
    // The aircraft list shows the aircraft with "(s)" appended; any other control shows the run-up
    // identifier.
    out = controlId == IDC_OPS_ACFT_COMBO ? aircraft + "(s)" : m_key;
}

void CTRunUpOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    // The plain aircraft combo accepts only text of exactly kAircraftWidth characters and
    // otherwise clears the aircraft. The operations combo strips its text down to the identifier.
    if (controlId == IDC_ACFT_COMBO)
        aircraft = text.GetLength() == kAircraftWidth ? text : CString();
    else if (controlId == IDC_OPS_ACFT_COMBO)
        aircraft = StripToIdentifier(text);
}

CString CTRunUpOp::GetRangeText(int field) const {
    if (field != kRunupThrustField) return TFieldRecord::GetRangeText(field);
    // The pounds format is an integer format and the percent format a real one; the casts depend
    // on that.
    const auto& pounds = static_cast<const core::IntFieldFormat&>(noise::GetNpdThrustFormat(noise::kThrustPounds));
    const auto& percent = static_cast<const core::RealFieldFormat&>(noise::GetNpdThrustFormat(noise::kThrustPercent));
    // Both ranges go into one message, with a line break before "and".
    return core::RangeText(pounds, false) + " for Pounds \nand " + core::RangeText(percent, false) + " for Percent";
}

// ---- CTMilRunUpOp

int CTMilRunUpOp::CheckThrust(bool) { return noise::NormalizeMilNpdThrustText(thrust); }

bool CTMilRunUpOp::ReadVersion(core::DbfStream* stream, int version) {
    // Any other version is refused outright, and a matching version is read as it stands, with no
    // rename.
    if (version != kStudyVersion600 && version != kStudyVersion700) return false;
    return Read(stream, -1);
}

CString CTMilRunUpOp::GetRangeText(int field) const {
    // A military thrust has a single format, so only its range is shown.
    if (field == kRunupThrustField) return core::RangeText(noise::GetMilNpdThrustFormat(), false);
    return CTRunUpOp::GetRangeText(field);
}

// ---- CRunUpOp

CRunUpOp::CRunUpOp(std::uint8_t flags) : TFieldValues(flags) {
    const bool metric = (flags & core::kRecordMetric) != 0;
    // Matches the text form's default position, converted to metric when flagged, and stored as a
    // float.
    x = y = static_cast<float>(CoordinateFormat().ConvertValue(CoordinateFormat().GetDefault(), false, metric));
}

// This form keeps aircraft and identifier in one key, with the aircraft in the leading
// kAircraftWidth characters.
CString CRunUpOp::Aircraft() const { return m_key.Left(kAircraftWidth); }

void CRunUpOp::SetFromText(const core::CTDbfObj* text) {
    TFieldValues::SetFromText(text);
    // The caller must pass a CTRunUpOp. The thrust code is looked up in this record's family list
    // and may give -1.
    thrustType = noise::ThrustTypeIndex(Family(), static_cast<const CTRunUpOp*>(text)->thrustCode);
}

void CRunUpOp::Copy(const core::CDbfObj& other) {
    TFieldValues::Copy(other);
    // The thrust-type index has no spec of its own, so it is copied here after the base copy;
    // other must be a CRunUpOp.
    thrustType = static_cast<const CRunUpOp&>(other).thrustType;
}

}  // namespace apx::operations
