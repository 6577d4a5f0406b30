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

const CTHProcStep::Specs& CTHProcStep::Fields() {
    using F = Table;
    // The duration is in seconds in either unit system.
    static const Specs fields = {
        F::Code(kStepTypeField, &CTHProcStep::stepType, &CHProcStep::stepType, HeloStepTypeList()),
        F::Real(7, &CTHProcStep::duration, &CHProcStep::duration,
                HeloStepParamFormat(HeloStepParam::Duration), false),
        F::Real(8, &CTHProcStep::distance, &CHProcStep::distance,
                HeloStepParamFormat(HeloStepParam::Distance), true),
        F::Real(9, &CTHProcStep::altitude, &CHProcStep::altitude,
                HeloStepParamFormat(HeloStepParam::Altitude), true),
        F::Real(10, &CTHProcStep::speed, &CHProcStep::speed,
                HeloStepParamFormat(HeloStepParam::Speed), true),
    };
    return fields;
}

CTHProcStep::CTHProcStep(std::uint8_t flags, bool bDefaults)
    : TProfileRow(flags, bDefaults, kStepNumberWidth) {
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
    SetDefaults();
    Normalize(true);
}

CTHProcStep::CTHProcStep(char fill) : TProfileRow(fill, kStepNumberWidth) {
    stepNumber = CString(fill, kStepNumberWidth);
}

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

int CTHProcStep::Validate(bool bFromFile, int* pField) {
    m_renamed = false;
    if (bFromFile) {
        if (GetOperationIndex() < 0) return Fail(pField, 2, IDS_BAD_OPERATION);
        if (GetStepTypeIndex() < 0) return Fail(pField, kStepTypeField, IDS_BAD_STEP_TYPE);
    }
    if (const int id = rows::KeyLengthFailure(bFromFile, m_key, profileId, pField); id != 0)
        return id;
    // A row read with its profile is renamed as the profile is; a typed step keeps the
    // identifier of the profile it belongs to, which exists under that name.
    if (bFromFile && (m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedHeloProfileId(profileId)) {
        m_renamed = true;
        if (pField != nullptr) *pField = 3;
    }
    if (!std::isdigit(static_cast<unsigned char>(stage))) return Fail(pField, 4, IDS_VALUE_INVALID);
    if (const int id = HeloStepNumberFormat().Validate(stepNumber, false); id != 0)
        return Fail(pField, kStepNumberField, id);
    return ValidateValues(pField);
}

void CTHProcStep::Normalize(bool bAll) {
    NormalizeKey();
    TProfileRow::Normalize(bAll);
}

void CTHProcStep::Write(core::DbfStream* stream) {
    Normalize(true);
    TProfileRow::Write(stream);
}

}  // namespace apx::profiles
