#include "apx/operations/runup_record.h"

#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

constexpr int kStudyVersion600 = 600;
constexpr int kStudyVersion700 = 700;
constexpr int kXField = 3;

const core::RealFieldFormat& CoordinateFormat() { return core::RealFormat36; }
const core::RealFieldFormat& HeadingFormat() { return core::RealFormat39; }
const core::RealFieldFormat& DurationFormat() { return core::RealFormat40; }

// The fields after the identifiers, in table order.
struct ValueField {
    CString CTRunUpOp::*text;
    const core::RealFieldFormat* format;
};

}  // namespace

// ---- CTRunUpOp

CTRunUpOp::CTRunUpOp(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (bDefaults) {
        aircraft = PlaceholderAircraft();
        m_key = platform::loadString(IDS_XX).c_str();
    }
    const bool metric = (flags & core::kRecordMetric) != 0;
    const double origin = CoordinateFormat().ConvertValue(CoordinateFormat().GetDefault(), false, metric);
    x = y = FormattedValue(origin, CoordinateFormat(), metric);
    heading = FormattedValue(HeadingFormat().GetDefault(), HeadingFormat(), false);
    thrust = FormattedValue(noise::NpdOtherThrustFormat().GetDefault(),
                            noise::NpdOtherThrustFormat(), false);
    duration = FormattedValue(DurationFormat().GetDefault(), DurationFormat(), false);
    day = evening = night = CountText(OpsCountFormat().GetDefault());
    thrustCode = 'X';
    Normalize(false);
}

CTRunUpOp::CTRunUpOp(char fill) : CTDbfObj(fill) {
    m_flags = core::kRecordUserData;
    aircraft = CString(fill, kAircraftWidth);
    m_key = CString(fill, kRunupIdWidth);
    thrustCode = '\0';
}

int CTRunUpOp::ThrustTypeIndex() const { return noise::ThrustTypeIndex(Family(), thrustCode); }

int CTRunUpOp::NormalizeStoredThrust(CString& text) const {
    return noise::NormalizeThrustText(Family(), text, noise::OtherThrustType(Family()));
}

CString CTRunUpOp::ThrustShown() const {
    const int type = ThrustTypeIndex();
    CString text = thrust;
    if (Family() == noise::NpdFamily::Military) {
        if (type == noise::kMilThrustOther || noise::NormalizeMilNpdThrustText(text) != 0) text = thrust;
    } else if ((type != noise::kThrustPounds && type != noise::kThrustPercent) ||
               noise::NormalizeNpdThrustText(text, type) != 0) {
        text = thrust;
    }
    core::TrimBlanks(text);
    return text;
}

void CTRunUpOp::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* op = static_cast<const CRunUpOp*>(record);
    const bool metric = op->IsMetric();
    x = FormattedValue(op->x, CoordinateFormat(), metric);
    y = FormattedValue(op->y, CoordinateFormat(), metric);
    heading = FormattedValue(op->heading, HeadingFormat(), false);
    thrust = FormattedValue(op->thrust, noise::NpdOtherThrustFormat(), false);
    duration = FormattedValue(op->duration, DurationFormat(), false);
    day = CountText(op->day);
    evening = CountText(op->evening);
    night = CountText(op->night);
    thrustCode = noise::ThrustTypeCode(Family(), op->thrustType);
}

void CTRunUpOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CTDbfObj::Copy(other);
    const auto* op = dynamic_cast<const CTRunUpOp*>(&other);
    if (op == nullptr) return;
    aircraft = op->aircraft;
    x = op->x;
    y = op->y;
    heading = op->heading;
    thrust = op->thrust;
    duration = op->duration;
    day = op->day;
    evening = op->evening;
    night = op->night;
    thrustCode = op->thrustCode;
}

bool CTRunUpOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTRunUpOp*>(other);
    return op != nullptr && CTDbfObj::IsEqual(other) && op->x == x && op->y == y && op->heading == heading &&
           op->thrust == thrust && op->duration == duration && op->day == day && op->evening == evening &&
           op->night == night && op->thrustCode == thrustCode;
}

void CTRunUpOp::GetKey(CString& out) const { out = aircraft + m_key; }

bool CTRunUpOp::SetKey(const CString& text, bool bTrim) {
    aircraft = text.Left(kAircraftWidth);
    m_key = text.GetLength() > kRunupIdWidth ? text.Right(kRunupIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(aircraft);
        core::TrimBlanks(m_key);
    }
    return !aircraft.IsEmpty() && !m_key.IsEmpty();
}

void CTRunUpOp::GetIndexKey(CString& out) const {
    out = KeyPart(aircraft, kAircraftWidth) + KeyPart(m_key, kRunupIdWidth);
}

int CTRunUpOp::CheckThrust(bool bLoading) {
    const int type = ThrustTypeIndex();
    if (bLoading || (type != noise::kThrustPounds && type != noise::kThrustPercent)) return NormalizeStoredThrust(thrust);
    CString typed = thrust;
    const int refused = noise::NormalizeNpdThrustText(typed, type);
    if (refused == 0) thrust = typed;
    const int stored = NormalizeStoredThrust(thrust);
    return refused != 0 ? refused : stored;
}

int CTRunUpOp::Validate(bool bKey, int* pField) {
    using namespace core;
    int kept = 0, keptField = 0;
    if (!bKey) {
        if (m_key.GetLength() != kRunupIdWidth) kept = IDS_LENGTH_INCORRECT, keptField = 2;
        if (aircraft.GetLength() != kAircraftWidth) kept = IDS_LENGTH_INCORRECT, keptField = 1;
    }
    if (m_key == platform::loadString(IDS_XX).c_str())
        return FailOnField(pField, 2, static_cast<int>(IDS_VALUE_INVALID));
    if (kept != 0) return FailOnField(pField, keptField, kept);
    const bool metric = (m_flags & kRecordMetric) != 0;
    const ValueField before[] = {{&CTRunUpOp::x, &CoordinateFormat()},
                                 {&CTRunUpOp::y, &CoordinateFormat()},
                                 {&CTRunUpOp::heading, &HeadingFormat()}};
    int field = kXField;
    for (const ValueField& f : before) {
        if (const int id = f.format->Parse(this->*f.text, metric && f.format == &CoordinateFormat()); id != 0)
            return FailOnField(pField, field, id);
        ++field;
    }
    if (const int id = CheckThrust(bKey); id != 0)
        return FailOnField(pField, kRunupThrustField, id);
    const ValueField after[] = {{&CTRunUpOp::duration, &DurationFormat()},
                                {&CTRunUpOp::day, &OpsCountFormat()},
                                {&CTRunUpOp::evening, &OpsCountFormat()},
                                {&CTRunUpOp::night, &OpsCountFormat()}};
    field = kRunupThrustField + 1;
    for (const ValueField& f : after) {
        if (const int id = f.format->Parse(this->*f.text, false); id != 0)
            return FailOnField(pField, field, id);
        ++field;
    }
    return 0;
}

void CTRunUpOp::Normalize(bool bAll) {
    m_key = NormalizedId(m_key, kRunupIdWidth);
    aircraft = NormalizedId(aircraft, kAircraftWidth);
    if (!bAll) return;
    x = RightJustifiedNumber(x, CoordinateFormat().GetWidth());
    y = RightJustifiedNumber(y, CoordinateFormat().GetWidth());
    heading = RightJustifiedNumber(heading, HeadingFormat().GetWidth());
    duration = RightJustifiedNumber(duration, DurationFormat().GetWidth());
    for (CString* count : {&day, &evening, &night}) *count = JustifiedCount(*count);
    NormalizeStoredThrust(thrust);
}

bool CTRunUpOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, aircraft);
    stream->GetFieldString(2, m_key);
    CString* values[] = {&x, &y, &heading, &thrust, &duration, &day, &evening, &night};
    int field = kXField;
    for (CString* value : values) stream->GetFieldString(field++, *value);
    thrustCode = noise::ThrustTypeCode(Family(), noise::OtherThrustType(Family()));
    Normalize(true);
    return true;
}

bool CTRunUpOp::ReadVersion(core::DbfStream* stream, int version) {
    if (version >= kStudyVersion700) return Read(stream, -1);
    if (!CTDbfObj::Read(stream, -1)) return false;
    stream->GetFieldString(1, aircraft);
    aircraft = RenamedOldAircraft(aircraft);
    stream->GetFieldString(2, m_key);
    CString* values[] = {&x, &y, &heading, &thrust, &duration, &day, &evening, &night};
    int field = kXField;
    for (CString* value : values) stream->GetFieldString(field++, *value);
    Normalize(true);
    return true;
}

void CTRunUpOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, aircraft);
    stream->SetFieldString(2, m_key);
    if (core::HasLatLongFields(*stream, kXField)) {
        CString lat, lon;
        core::StudyLatLongTexts(std::atof(x), std::atof(y), lat, lon);
        stream->SetFieldString(kXField, lat);
        stream->SetFieldString(kXField + 1, lon);
    } else {
        stream->SetFieldString(kXField, x);
        stream->SetFieldString(kXField + 1, y);
    }
    const CString* values[] = {&heading, &thrust, &duration, &day, &evening, &night};
    int field = kXField + 2;
    for (const CString* value : values) stream->SetFieldString(field++, *value);
}

void CTRunUpOp::GetComboText(CString& out, unsigned controlId) const {
    out = controlId == IDC_OPS_ACFT_COMBO ? aircraft + "(s)" : m_key;
}

void CTRunUpOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == IDC_ACFT_COMBO)
        aircraft = text.GetLength() == kAircraftWidth ? text : CString();
    else if (controlId == IDC_OPS_ACFT_COMBO)
        aircraft = StripToIdentifier(text);
}

CString CTRunUpOp::GetRangeText(int field) const {
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    switch (field) {
    case kXField:
    case kXField + 1: return core::RangeText(CoordinateFormat(), metric);
    case kXField + 2: return core::RangeText(HeadingFormat(), false);
    case kRunupThrustField: {
        const auto& pounds = static_cast<const core::IntFieldFormat&>(noise::GetNpdThrustFormat(noise::kThrustPounds));
        const auto& percent =
            static_cast<const core::RealFieldFormat&>(noise::GetNpdThrustFormat(noise::kThrustPercent));
        return core::RangeText(pounds, false) + " for Pounds \nand " + core::RangeText(percent, false) + " for Percent";
    }
    case kRunupThrustField + 1: return core::RangeText(DurationFormat(), false);
    case kRunupThrustField + 2:
    case kRunupThrustField + 3:
    case kRunupThrustField + 4: return core::RangeText(OpsCountFormat(), false);
    default: return CString();
    }
}

// ---- CTMilRunUpOp

int CTMilRunUpOp::CheckThrust(bool) { return noise::NormalizeMilNpdThrustText(thrust); }

bool CTMilRunUpOp::ReadVersion(core::DbfStream* stream, int version) {
    if (version != kStudyVersion600 && version != kStudyVersion700) return false;
    return Read(stream, -1);
}

CString CTMilRunUpOp::GetRangeText(int field) const {
    if (field == kRunupThrustField) return core::RangeText(noise::GetMilNpdThrustFormat(), false);
    return CTRunUpOp::GetRangeText(field);
}

// ---- CRunUpOp

CRunUpOp::CRunUpOp(std::uint8_t flags) : CDbfObj(flags) {
    const bool metric = (flags & core::kRecordMetric) != 0;
    x = y = static_cast<float>(CoordinateFormat().ConvertValue(CoordinateFormat().GetDefault(), false, metric));
}

CString CRunUpOp::Aircraft() const { return m_key.Left(kAircraftWidth); }

void CRunUpOp::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* op = static_cast<const CTRunUpOp*>(text);
    x = static_cast<float>(std::atof(op->x));
    y = static_cast<float>(std::atof(op->y));
    heading = static_cast<float>(std::atof(op->heading));
    thrust = static_cast<float>(std::atof(op->thrust));
    duration = static_cast<float>(std::atof(op->duration));
    day = static_cast<float>(std::atof(op->day));
    evening = static_cast<float>(std::atof(op->evening));
    night = static_cast<float>(std::atof(op->night));
    thrustType = noise::ThrustTypeIndex(Family(), op->thrustCode);
}

void CRunUpOp::Copy(const core::CDbfObj& other) {
    if (&other == this) return;
    CDbfObj::Copy(other);
    const auto& op = static_cast<const CRunUpOp&>(other);
    x = op.x;
    y = op.y;
    heading = op.heading;
    thrust = op.thrust;
    duration = op.duration;
    day = op.day;
    evening = op.evening;
    night = op.night;
    thrustType = op.thrustType;
}

void CRunUpOp::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to != IsMetric()) {
        const bool from = IsMetric();
        x = core::ConvertUnitsFloat(x, CoordinateFormat().GetUnit(from), CoordinateFormat().GetUnit(to));
        y = core::ConvertUnitsFloat(y, CoordinateFormat().GetUnit(from), CoordinateFormat().GetUnit(to));
    }
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::operations
