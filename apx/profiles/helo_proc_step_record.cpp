#include "apx/profiles/helo_proc_step_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::profiles {
namespace {

using rows::Fail;
using rows::Justified;
using rows::Upper;

constexpr unsigned kDuration = 1, kDistance = 2, kAltitude = 4, kSpeed = 8;
// The parameters of each step type, in the order of the step-type list "SLACBYIXGHVEFD".
constexpr unsigned kStepParams[] = {
    kAltitude | kSpeed,              // S Start Altitude
    kDistance,                       // L Level Fly
    kDistance | kAltitude,           // A App Const Speed
    kDistance | kAltitude | kSpeed,  // C App Desc Decel
    kDistance | kSpeed,              // B App Horiz Decel
    kDuration | kAltitude,           // Y App Vertical
    kDuration,                       // I Hover
    kSpeed,                          // X Taxi
    kDuration,                       // G Ground Idle
    kDuration,                       // H Flight Idle
    kDuration | kAltitude,           // V Dep Vertical
    kDistance | kSpeed,              // E Dep Horiz Accel
    kDistance | kAltitude | kSpeed,  // F Dep Climb Accel
    kDistance | kAltitude,           // D Dep Const Speed
};

unsigned Bit(HeloStepParam param) { return 1u << (static_cast<int>(param) - static_cast<int>(HeloStepParam::Duration)); }

bool Metric(std::uint8_t flags) { return (flags & core::kRecordMetric) != 0; }

}  // namespace

const core::CodeList& HeloStepTypeList() { return core::StandardCodeList(core::CodeListId::HeloStepTypes); }
const core::IntFieldFormat& HeloStepNumberFormat() { return core::IntFormat1; }

const core::RealFieldFormat& HeloStepParamFormat(HeloStepParam param) {
    switch (param) {
    case HeloStepParam::Duration: return core::RealFormat40;
    case HeloStepParam::Distance: return core::RealFormat14;
    case HeloStepParam::Altitude: return core::RealFormat16;
    case HeloStepParam::Speed: break;
    }
    return core::RealFormat18;
}

bool HeloStepUses(int stepType, HeloStepParam param) {
    if (stepType < 0 || stepType >= static_cast<int>(std::size(kStepParams))) return false;
    return (kStepParams[stepType] & Bit(param)) != 0;
}

// ---- CTHProcStep

CTHProcStep::CTHProcStep(std::uint8_t flags, bool bDefaults) : CTProfileRow(flags, bDefaults, kStepNumberWidth) {
    if (bDefaults) {
        m_key = platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str();
        stage = '1';
        HeloStepNumberFormat().Format(stepNumber, 1, false);
    } else {
        m_key = CString(' ', kProfileAcftWidth);
        profileId = CString(' ', kProfileIdWidth);
        stage = ' ';
        stepNumber = CString(' ', kStepNumberWidth);
    }
    opCode = HeloOperationList().CodeAt(0);
    stepType = HeloStepTypeList().CodeAt(0);
    for (HeloStepParam param : kHeloStepParams) {
        const core::RealFieldFormat& format = HeloStepParamFormat(param);
        const bool metric = param != HeloStepParam::Duration && Metric(flags);
        format.Format(Param(param), format.GetDefault(), metric);
    }
    Normalize(true);
}

CTHProcStep::CTHProcStep(char fill) : CTProfileRow(fill, kStepNumberWidth) { stepNumber = CString(fill, kStepNumberWidth); }

CTHProcStep CTHProcStep::ProfilePattern(const CString& profileKey) { return PatternOfProfile<CTHProcStep>(profileKey); }

const core::CodeList& CTHProcStep::OperationList() const { return HeloOperationList(); }

CString& CTHProcStep::Param(HeloStepParam param) {
    switch (param) {
    case HeloStepParam::Duration: return duration;
    case HeloStepParam::Distance: return distance;
    case HeloStepParam::Altitude: return altitude;
    case HeloStepParam::Speed: break;
    }
    return speed;
}

int CTHProcStep::GetStepTypeIndex() const { return HeloStepTypeList().IndexOfCode(stepType); }

void CTHProcStep::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* step = static_cast<const CHProcStep*>(record);
    stepType = HeloStepTypeList().CodeAt(step->stepType);
    const bool metric = step->IsMetric();
    HeloStepParamFormat(HeloStepParam::Duration).Format(duration, step->duration, false);
    HeloStepParamFormat(HeloStepParam::Distance).Format(distance, step->distance, metric);
    HeloStepParamFormat(HeloStepParam::Altitude).Format(altitude, step->altitude, metric);
    HeloStepParamFormat(HeloStepParam::Speed).Format(speed, step->speed, metric);
    Normalize(true);
}

void CTHProcStep::Copy(const core::CTDbfObj& other) {
    CTProfileRow::Copy(other);
    const auto& step = static_cast<const CTHProcStep&>(other);
    stepType = step.stepType;
    duration = step.duration;
    distance = step.distance;
    altitude = step.altitude;
    speed = step.speed;
}

bool CTHProcStep::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* step = static_cast<const CTHProcStep*>(other);
    return stepType == step->stepType && duration == step->duration && distance == step->distance &&
           altitude == step->altitude && speed == step->speed;
}

int CTHProcStep::Validate(bool bFromFile, int* pField) {
    m_renamed = false;
    int failure = 0;
    if (bFromFile) {
        if (GetOperationIndex() < 0)
            failure = Fail(pField, 2, IDS_BAD_OPERATION);
        else if (GetStepTypeIndex() < 0)
            failure = Fail(pField, kStepTypeField, IDS_BAD_STEP_TYPE);
        else if (profileId.GetLength() != kProfileIdWidth)
            failure = Fail(pField, 3, IDS_LENGTH_INCORRECT);
    } else if (m_key.GetLength() != kProfileAcftWidth) {
        failure = Fail(pField, 1, IDS_LENGTH_INCORRECT);
    } else if (profileId.GetLength() != kProfileIdWidth) {
        failure = Fail(pField, 3, IDS_LENGTH_INCORRECT);
    }
    if (failure != 0) return failure;
    // A row read with its profile is renamed as the profile is; a typed step keeps the
    // identifier of the profile it belongs to, which exists under that name.
    if (bFromFile && (m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedHeloProfileId(profileId)) {
        m_renamed = true;
        if (pField != nullptr) *pField = 3;
    }
    if (!std::isdigit(static_cast<unsigned char>(stage))) return Fail(pField, 4, IDS_VALUE_INVALID);
    if (const int id = HeloStepNumberFormat().Validate(stepNumber, false); id != 0)
        return Fail(pField, kStepNumberField, id);
    for (HeloStepParam param : kHeloStepParams) {
        const bool metric = param != HeloStepParam::Duration && Metric(m_flags);
        if (const int id = HeloStepParamFormat(param).Parse(Param(param), metric); id != 0)
            return Fail(pField, static_cast<int>(param), id);
    }
    return 0;
}

void CTHProcStep::Normalize(bool bAll) {
    NormalizeKey();
    stepType = Upper(stepType);
    if (!bAll) return;
    for (HeloStepParam param : kHeloStepParams)
        Param(param) = Justified(Param(param), HeloStepParamFormat(param).GetWidth());
}

void CTHProcStep::ReadFields(core::DbfStream* stream) {
    stream->GetFieldChar(6, &stepType);
    for (HeloStepParam param : kHeloStepParams) stream->GetFieldString(static_cast<int>(param), Param(param));
    Normalize(true);
}

void CTHProcStep::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    WriteKeyFields(stream);
    stream->SetFieldChar(6, stepType);
    for (HeloStepParam param : kHeloStepParams) stream->SetFieldString(static_cast<int>(param), Param(param));
}

CString CTHProcStep::GetRangeText(int field) const {
    if (field == kStepNumberField) return core::RangeText(HeloStepNumberFormat(), false);
    if (field < static_cast<int>(HeloStepParam::Duration) || field > static_cast<int>(HeloStepParam::Speed))
        return CString();
    const auto param = static_cast<HeloStepParam>(field);
    return core::RangeText(HeloStepParamFormat(param), param != HeloStepParam::Duration && Metric(m_flags));
}

// ---- CHProcStep

CHProcStep::CHProcStep(std::uint8_t flags) : CDbfObj(flags) {}

void CHProcStep::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* step = static_cast<const CTHProcStep*>(text);
    stepType = step->GetStepTypeIndex();
    duration = static_cast<float>(std::atof(step->duration));
    distance = static_cast<float>(std::atof(step->distance));
    altitude = static_cast<float>(std::atof(step->altitude));
    speed = static_cast<float>(std::atof(step->speed));
}

void CHProcStep::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& step = static_cast<const CHProcStep&>(other);
    stepType = step.stepType;
    duration = step.duration;
    distance = step.distance;
    altitude = step.altitude;
    speed = step.speed;
}

void CHProcStep::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const bool from = IsMetric(), to = bMetric == 1;
    distance = static_cast<float>(HeloStepParamFormat(HeloStepParam::Distance).ConvertValue(distance, from, to));
    altitude = static_cast<float>(HeloStepParamFormat(HeloStepParam::Altitude).ConvertValue(altitude, from, to));
    speed = static_cast<float>(HeloStepParamFormat(HeloStepParam::Speed).ConvertValue(speed, from, to));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::profiles
