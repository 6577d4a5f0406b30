#include "apx/profiles/profile_point_record.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::profiles {
namespace {

using rows::Fail;
using rows::Justified;
using rows::Trimmed;

constexpr int kOperationApp = 1, kOperationTgo = 2;  // in "DATVF"

CString Formatted(const core::RealFieldFormat& format, double value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    return out;
}

}  // namespace

const core::IntFieldFormat& PointNumberFormat() { return core::IntFormat2; }
const core::RealFieldFormat& PointDistanceFormat() { return core::RealFormat15; }
const core::RealFieldFormat& PointAltitudeFormat() { return core::RealFormat16; }
const core::RealFieldFormat& PointSpeedFormat() { return core::RealFormat18; }

const core::RealFieldFormat& PointThrustFormat(int thrustType) {
    switch (thrustType) {
    case noise::kThrustPounds: return core::RealFormat21;
    case noise::kThrustPercent: return core::RealFormat5;
    default: return noise::NpdOtherThrustFormat();
    }
}

int NormalizePointThrust(CString& text, int thrustType) {
    core::TrimBlanks(text);
    const core::RealFieldFormat& format = PointThrustFormat(thrustType);
    if (const int point = text.Find('.'); point >= 0)
        while (text.GetLength() - point - 1 > format.GetDecimals() && text.GetAt(text.GetLength() - 1) == '0')
            text = text.Left(text.GetLength() - 1);
    const int result = format.Parse(text, false);
    if (result == 0 && thrustType == noise::kThrustPounds) {
        // Pounds are shown as whole numbers.
        CString whole;
        whole.Format("%ld", std::lround(std::atof(text)));
        text = Justified(whole, format.GetWidth());
    }
    return result;
}

// ---- CTProfilePt

CTProfilePt::CTProfilePt(std::uint8_t flags, bool bDefaults, noise::NpdFamily family)
    : CTProfileRow(flags, bDefaults, kPointNumberWidth), m_family(family) {
    const bool metric = (flags & core::kRecordMetric) != 0;
    if (bDefaults) {
        m_key = platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str();
        profileId = family == noise::NpdFamily::Military ? "NOISEMAP" : "STANDARD";
        pointNumber = "1";
    }
    stage = '1';
    opCode = ProfileOperationList().CodeAt(0);
    distance = Formatted(PointDistanceFormat(), 0.0, metric);
    altitude = Formatted(PointAltitudeFormat(), 0.0, metric);
    speed = Formatted(PointSpeedFormat(), 0.0, metric);
    thrust = Formatted(noise::NpdOtherThrustFormat(), noise::NpdOtherThrustFormat().GetDefault(), false);
    thrustType = noise::ThrustTypeCode(family, noise::OtherThrustType(family));
    opMode = noise::GetNpdOpModeCode(1);
    Normalize(false);
}

CTProfilePt::CTProfilePt(char fill) : CTProfileRow(fill, kPointNumberWidth) {
    pointNumber = CString(fill, kPointNumberWidth);
    m_flags = core::kRecordUserData;
}

CTProfilePt CTProfilePt::ProfilePattern(const CString& profileKey) { return PatternOfProfile<CTProfilePt>(profileKey); }

CTProfilePt CTProfilePt::AirplanePattern(const CString& aircraft) { return PatternOfAirplane<CTProfilePt>(aircraft); }

const core::CodeList& CTProfilePt::OperationList() const { return ProfileOperationList(); }

void CTProfilePt::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* point = static_cast<const CProfilePt*>(record);
    const bool metric = point->IsMetric();
    distance = Formatted(PointDistanceFormat(), point->distance, metric);
    altitude = Formatted(PointAltitudeFormat(), point->altitude, metric);
    speed = Formatted(PointSpeedFormat(), point->speed, metric);
    thrust = Formatted(noise::NpdOtherThrustFormat(), point->thrust, false);
    opMode = noise::GetNpdOpModeCode(point->opMode);
    thrustType = noise::ThrustTypeCode(m_family, point->thrustType);
    if (thrustType == '\0') thrustType = noise::ThrustTypeCode(m_family, noise::OtherThrustType(m_family));
    Normalize(true);
}

void CTProfilePt::Copy(const core::CTDbfObj& other) {
    CTProfileRow::Copy(other);
    const auto& point = static_cast<const CTProfilePt&>(other);
    distance = point.distance;
    altitude = point.altitude;
    speed = point.speed;
    thrust = point.thrust;
    opMode = point.opMode;
    thrustType = point.thrustType;
}

bool CTProfilePt::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* point = static_cast<const CTProfilePt*>(other);
    return distance == point->distance && altitude == point->altitude && speed == point->speed &&
           opMode == point->opMode && thrust == point->thrust && thrustType == point->thrustType;
}

int CTProfilePt::GetOpModeIndex() const { return noise::GetNpdOpModeIndex(opMode); }
int CTProfilePt::GetThrustTypeIndex() const { return noise::ThrustTypeIndex(m_family, thrustType); }

int CTProfilePt::CheckDistance(int* pField) {
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    if (const int id = PointDistanceFormat().Parse(distance, metric); id != 0) return Fail(pField, 6, id);
    const int op = ProfileOperationList().IndexOfCode(opCode);
    if (op < 0 || op > 4) return Fail(pField, 6, static_cast<int>(IDS_UNRECOVERABLE_ERROR));
    const double value = std::atof(distance);
    if (op == kOperationApp || op == kOperationTgo) {
        if (std::atoi(pointNumber) == PointNumberFormat().GetMin() && value >= 0.0)
            return Fail(pField, 6, static_cast<int>(IDS_FIRST_APPROACH_POINT));
    } else if (value < 0.0) {
        return Fail(pField, 6, static_cast<int>(IDS_NEGATIVE_DEPARTURE));
    }
    return 0;
}

int CTProfilePt::CheckThrust(bool bFromFile, int* pField) {
    // Every military thrust type takes the one military format.
    if (!bFromFile && m_family == noise::NpdFamily::Civil) {
        const int type = GetThrustTypeIndex();
        CString typed = thrust;
        if (const int id = NormalizePointThrust(typed, type); id != 0) return Fail(pField, 9, id);
        // The airplane's own unit holds its lower limit exactly: 0.05 percent is below 0.1.
        if (std::atof(thrust) < PointThrustFormat(type).GetMin())
            return Fail(pField, 9, static_cast<int>(IDS_VALUE_BELOW_MINIMUM));
    }
    if (const int id = NormalizePointThrust(thrust, noise::kThrustOther); id != 0) return Fail(pField, 9, id);
    return 0;
}

int CTProfilePt::Validate(bool bFromFile, int* pField) {
    m_renamed = false;
    if (bFromFile) {
        if (ProfileOperationList().IndexOfCode(opCode) < 0) return Fail(pField, 2, static_cast<int>(IDS_BAD_OPERATION));
        if (GetOpModeIndex() < 0) return Fail(pField, 10, static_cast<int>(IDS_VALUE_INVALID_TYPE));
    } else if (m_key.GetLength() != kProfileAcftWidth) {
        return Fail(pField, 1, static_cast<int>(IDS_LENGTH_INCORRECT));
    }
    if (profileId.GetLength() != kProfileIdWidth) return Fail(pField, 3, static_cast<int>(IDS_LENGTH_INCORRECT));
    if ((m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedProfileId(profileId, m_family))
        m_renamed = true;
    if (!IsStageCode(stage)) return Fail(pField, 4, static_cast<int>(IDS_VALUE_INVALID));
    if (const int id = PointNumberFormat().Validate(pointNumber, false); id != 0) return Fail(pField, 5, id);
    if (const int id = CheckDistance(pField); id != 0) return id;
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    if (const int id = PointAltitudeFormat().Parse(altitude, metric); id != 0) return Fail(pField, 7, id);
    if (const int id = PointSpeedFormat().Parse(speed, metric); id != 0) return Fail(pField, 8, id);
    return CheckThrust(bFromFile, pField);
}

void CTProfilePt::Normalize(bool bNumbers) {
    NormalizeKey();
    CString normal = thrust;
    if (NormalizePointThrust(normal, noise::kThrustOther) == 0) thrust = normal;
    if (!bNumbers) return;
    distance = Justified(distance, PointDistanceFormat().GetWidth());
    altitude = Justified(altitude, PointAltitudeFormat().GetWidth());
    speed = Justified(speed, PointSpeedFormat().GetWidth());
    thrust = Justified(thrust, noise::NpdOtherThrustFormat().GetWidth());
}

void CTProfilePt::ReadFields(core::DbfStream* stream) {
    stream->GetFieldString(6, distance);
    stream->GetFieldString(7, altitude);
    stream->GetFieldString(8, speed);
    stream->GetFieldString(9, thrust);
    stream->GetFieldChar(10, &opMode);
    thrustType = noise::ThrustTypeCode(m_family, noise::OtherThrustType(m_family));
    Normalize(true);
}

bool CTProfilePt::ReadVersion(core::DbfStream* stream, int version) {
    // Military tables had no identifiers of the previous layout.
    if (m_family == noise::NpdFamily::Military) return Read(stream, -1);
    return ReadRenamingPreviousIds(stream, version);
}

void CTProfilePt::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteKeyFields(stream);
    stream->SetFieldString(6, distance);
    stream->SetFieldString(7, altitude);
    stream->SetFieldString(8, speed);
    stream->SetFieldString(9, thrust);
    stream->SetFieldChar(10, opMode);
}

CString CTProfilePt::GetRangeText(int field) const {
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    switch (field) {
    case 5: return core::RangeText(PointNumberFormat(), false);
    case 6: return core::RangeText(PointDistanceFormat(), metric);
    case 7: return core::RangeText(PointAltitudeFormat(), metric);
    case 8: return core::RangeText(PointSpeedFormat(), metric);
    default: return CString();
    }
}

// ---- CProfilePt

CProfilePt::CProfilePt(std::uint8_t flags, noise::NpdFamily family) : CDbfObj(flags) {
    thrust = static_cast<float>(noise::NpdOtherThrustFormat().GetDefault());
    thrustType = noise::OtherThrustType(family);
}

void CProfilePt::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* point = static_cast<const CTProfilePt*>(text);
    distance = static_cast<float>(std::atof(point->distance));
    altitude = static_cast<float>(std::atof(point->altitude));
    speed = static_cast<float>(std::atof(point->speed));
    thrust = static_cast<float>(std::atof(point->thrust));
    opMode = point->GetOpModeIndex();
    thrustType = point->GetThrustTypeIndex();
}

void CProfilePt::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& point = static_cast<const CProfilePt&>(other);
    distance = point.distance;
    altitude = point.altitude;
    speed = point.speed;
    thrust = point.thrust;
    opMode = point.opMode;
    thrustType = point.thrustType;
}

void CProfilePt::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const bool from = IsMetric(), to = bMetric == 1;
    distance = static_cast<float>(PointDistanceFormat().ConvertValue(distance, from, to));
    altitude = static_cast<float>(PointAltitudeFormat().ConvertValue(altitude, from, to));
    speed = static_cast<float>(PointSpeedFormat().ConvertValue(speed, from, to));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::profiles
