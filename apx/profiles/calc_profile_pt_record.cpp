#include "apx/profiles/calc_profile_pt_record.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/res/ids.h"

namespace apx::profiles {
namespace {

constexpr const char* kNpdModes = "ADX";

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

CString Padded(CString text, int width) {
    core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

CString Upper(CString text, int width) {
    text.MakeUpper();
    return Padded(text, width);
}

CString Justified(CString text, int width) {
    core::TrimBlanks(text);
    core::PadLeft(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

CString Trimmed(CString text) {
    core::TrimBlanks(text);
    return text;
}

int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

// The index key part of a text: blank-padded, or wildcards when `open`.
CString KeyPart(const CString& text, int width, bool open) {
    return open ? CString(core::kKeyWildcard, width) : Padded(text, width);
}

}  // namespace

bool IsAirplaneOrHeloOperation(char code) {
    return code != '\0' && (std::strchr(kAirplaneOperations, code) != nullptr || std::strchr(kHeloOperations, code) != nullptr);
}

// ---- CTCalcProfilePt

CTCalcProfilePt::CTCalcProfilePt(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    const bool metric = (flags & core::kRecordMetric) != 0;
    PointDistanceFormat().Format(distance, 0.0, metric);
    PointAltitudeFormat().Format(altitude, 0.0, metric);
    PointSpeedFormat().Format(speed, 0.0, metric);
    noise::NpdOtherThrustFormat().Format(thrust, noise::NpdOtherThrustFormat().GetDefault(), false);
    opMode = kNpdModes[1];
    Normalize(false);
}

CTCalcProfilePt::CTCalcProfilePt(char fill) : CTDbfObj(fill) {
    caseName = CString(fill, kCalcCaseWidth);
    m_key = CString(fill, kCalcAcftWidth);
    runway = CString(fill, kCalcRunwayWidth);
    profileId = CString(fill, kCalcProfileWidth);
    pointNumber = CString(fill, kPointNumberWidth);
    opCode = stage = fill;
}

CTCalcProfilePt CTCalcProfilePt::ProfilePattern(const CString& caseName, const CString& airplane, char op,
                                                const CString& runway, const CString& profile, char stage) {
    CTCalcProfilePt pattern(0, false);
    pattern.caseName = Padded(caseName, kCalcCaseWidth);
    pattern.m_key = Padded(airplane, kCalcAcftWidth);
    pattern.opCode = op;
    pattern.runway = Padded(runway, kCalcRunwayWidth);
    pattern.profileId = Padded(profile, kCalcProfileWidth);
    pattern.stage = stage;
    pattern.pointNumber.Empty();
    return pattern;
}

void CTCalcProfilePt::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* point = static_cast<const CCalcProfilePt*>(record);
    const bool metric = point->IsMetric();
    PointDistanceFormat().Format(distance, point->distance, metric);
    PointAltitudeFormat().Format(altitude, point->altitude, metric);
    PointSpeedFormat().Format(speed, point->speed, metric);
    noise::NpdOtherThrustFormat().Format(thrust, point->thrust, false);
    opMode = point->opMode >= 0 && point->opMode < 3 ? kNpdModes[point->opMode] : kNpdModes[1];
    text = point->text;
    Normalize(true);
}

void CTCalcProfilePt::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& point = static_cast<const CTCalcProfilePt&>(other);
    caseName = point.caseName;
    opCode = point.opCode;
    runway = point.runway;
    profileId = point.profileId;
    stage = point.stage;
    pointNumber = point.pointNumber;
    distance = point.distance;
    altitude = point.altitude;
    speed = point.speed;
    thrust = point.thrust;
    opMode = point.opMode;
    text = point.text;
}

bool CTCalcProfilePt::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* point = static_cast<const CTCalcProfilePt*>(other);
    return distance == point->distance && altitude == point->altitude && speed == point->speed &&
           thrust == point->thrust && opMode == point->opMode && text == point->text;
}

void CTCalcProfilePt::GetKey(CString& out) const {
    out = caseName + m_key + CString(opCode, 1) + runway + profileId + CString(stage, 1) + pointNumber;
}

bool CTCalcProfilePt::SetKey(const CString& key, bool bTrim) {
    caseName = key.Left(kCalcCaseWidth);
    m_key = key.Mid(kCalcCaseWidth, kCalcAcftWidth);
    constexpr int opAt = kCalcCaseWidth + kCalcAcftWidth;
    opCode = key.GetLength() > opAt ? key.GetAt(opAt) : ' ';
    runway = key.Mid(opAt + 1, kCalcRunwayWidth);
    profileId = key.Mid(opAt + 1 + kCalcRunwayWidth, kCalcProfileWidth);
    constexpr int stageAt = opAt + 1 + kCalcRunwayWidth + kCalcProfileWidth;
    stage = key.GetLength() > stageAt ? key.GetAt(stageAt) : ' ';
    pointNumber = key.Mid(stageAt + 1);
    const bool complete = m_key.GetLength() == kCalcAcftWidth &&
                          std::strchr(kAirplaneOperations, opCode) != nullptr && opCode != '\0' &&
                          profileId.GetLength() == kCalcProfileWidth &&
                          std::isprint(static_cast<unsigned char>(stage)) &&
                          pointNumber.GetLength() == kPointNumberWidth;
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(pointNumber);
    }
    return complete;
}

void CTCalcProfilePt::GetIndexKey(CString& out) const {
    const bool noAirplane = Trimmed(m_key).IsEmpty();
    const bool noProfile = Trimmed(profileId).IsEmpty();
    out = KeyPart(caseName, kCalcCaseWidth, noAirplane) + KeyPart(m_key, kCalcAcftWidth, noAirplane) +
          CString(opCode, 1) + KeyPart(runway, kCalcRunwayWidth, noAirplane) +
          KeyPart(profileId, kCalcProfileWidth, noProfile) + CString(stage, 1);
    if (Trimmed(pointNumber).IsEmpty())
        core::PadRight(out, kCalcKeyWidth, core::kKeyWildcard);
    else
        out += Justified(pointNumber, kPointNumberWidth);
}

int CTCalcProfilePt::Validate(bool, int* pField) {
    // The key checks all run; the last failing one is reported.
    int result = 0;
    int field = 0;
    if (caseName.GetLength() != kCalcCaseWidth) result = Fail(&field, 1, IDS_LENGTH_INCORRECT);
    if (!IsAirplaneOrHeloOperation(opCode)) result = Fail(&field, 3, IDS_BAD_OPERATION);
    if (m_key.GetLength() != kCalcAcftWidth)
        result = Fail(&field, 2, IDS_LENGTH_INCORRECT);
    else if (result == 0 && profileId.GetLength() != kCalcProfileWidth)
        result = Fail(&field, 5, IDS_LENGTH_INCORRECT);
    if (runway.GetLength() != kCalcRunwayWidth) result = Fail(&field, 4, IDS_LENGTH_INCORRECT);
    if (result != 0) return Fail(pField, field, static_cast<unsigned>(result));
    if (!std::isalnum(static_cast<unsigned char>(stage))) return Fail(pField, 6, IDS_VALUE_INVALID);
    if (const int id = PointNumberFormat().Validate(pointNumber, false); id != 0)
        return Fail(pField, 7, static_cast<unsigned>(id));
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    if (const int id = PointAltitudeFormat().Parse(altitude, metric); id != 0)
        return Fail(pField, 9, static_cast<unsigned>(id));
    if (const int id = PointSpeedFormat().Parse(speed, metric); id != 0)
        return Fail(pField, 10, static_cast<unsigned>(id));
    if (text.GetLength() != kCalcTextWidth) return Fail(pField, 13, IDS_LENGTH_INCORRECT);
    return 0;
}

void CTCalcProfilePt::Normalize(bool bNumbers) {
    caseName = Upper(caseName, kCalcCaseWidth);
    m_key = Upper(m_key, kCalcAcftWidth);
    runway = Upper(runway, kCalcRunwayWidth);
    opCode = Upper(opCode);
    stage = Upper(stage);
    profileId = Upper(profileId, kCalcProfileWidth);
    pointNumber = Justified(pointNumber, kPointNumberWidth);
    CString normal = thrust;
    if (NormalizePointThrust(normal, noise::kThrustOther) == 0) thrust = normal;
    if (!bNumbers) return;
    distance = Justified(distance, PointDistanceFormat().GetWidth());
    altitude = Justified(altitude, PointAltitudeFormat().GetWidth());
    speed = Justified(speed, PointSpeedFormat().GetWidth());
    thrust = Justified(thrust, noise::NpdOtherThrustFormat().GetWidth());
    text = Upper(Trimmed(text), kCalcTextWidth);
}

bool CTCalcProfilePt::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, caseName);
    stream->GetFieldString(2, m_key);
    stream->GetFieldChar(3, &opCode);
    stream->GetFieldString(4, runway);
    stream->GetFieldString(5, profileId);
    stream->GetFieldChar(6, &stage);
    stream->GetFieldString(7, pointNumber);
    stream->GetFieldString(8, distance);
    stream->GetFieldString(9, altitude);
    stream->GetFieldString(10, speed);
    stream->GetFieldString(11, thrust);
    stream->GetFieldChar(12, &opMode);
    stream->GetFieldString(13, text);
    text = Trimmed(text);
    Normalize(true);
    return true;
}

void CTCalcProfilePt::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, caseName);
    stream->SetFieldString(2, m_key);
    stream->SetFieldChar(3, opCode);
    stream->SetFieldString(4, runway);
    stream->SetFieldString(5, profileId);
    stream->SetFieldChar(6, stage);
    stream->SetFieldString(7, pointNumber);
    stream->SetFieldString(8, distance);
    stream->SetFieldString(9, altitude);
    stream->SetFieldString(10, speed);
    stream->SetFieldString(11, thrust);
    stream->SetFieldChar(12, opMode);
    stream->SetFieldString(13, text);
}

// ---- CCalcProfilePt

CCalcProfilePt::CCalcProfilePt(std::uint8_t flags) : CDbfObj(flags) {
    thrust = static_cast<float>(noise::NpdOtherThrustFormat().GetDefault());
}

void CCalcProfilePt::SetFromText(const core::CTDbfObj* record) {
    CDbfObj::SetFromText(record);
    const auto* point = static_cast<const CTCalcProfilePt*>(record);
    distance = static_cast<float>(std::atof(point->distance));
    altitude = static_cast<float>(std::atof(point->altitude));
    speed = static_cast<float>(std::atof(point->speed));
    thrust = static_cast<float>(std::atof(point->thrust));
    const char* at = point->opMode != '\0' ? std::strchr(kNpdModes, point->opMode) : nullptr;
    opMode = at != nullptr ? static_cast<std::int32_t>(at - kNpdModes) : 1;
    std::memset(text, 0, sizeof text);
    std::strncpy(text, point->text.GetString(), kCalcTextWidth);
}

void CCalcProfilePt::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& point = static_cast<const CCalcProfilePt&>(other);
    distance = point.distance;
    altitude = point.altitude;
    speed = point.speed;
    thrust = point.thrust;
    opMode = point.opMode;
    std::memcpy(text, point.text, sizeof text);
}

void CCalcProfilePt::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const bool from = IsMetric(), to = bMetric == 1;
    distance = static_cast<float>(PointDistanceFormat().ConvertValue(distance, from, to));
    altitude = static_cast<float>(PointAltitudeFormat().ConvertValue(altitude, from, to));
    speed = static_cast<float>(PointSpeedFormat().ConvertValue(speed, from, to));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::profiles
