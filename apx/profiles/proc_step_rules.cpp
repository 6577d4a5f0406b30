/*
 * Decides, for a civil procedure step, which of its three parameters exist and how each is
 * captioned. Bad step or operation types are rejected first, then an operation rule and a thrust
 * rule are applied, and only then is the caption row looked up. One unsigned result carries a
 * caption id, 0 or a message id, which callers tell apart with IsStepCaption. Captions map to
 * field formats. Thrust text is trimmed and parsed in the format of the airplane's NPD thrust
 * unit. Two small predicates say whether a step takes a thrust type or a flap setting.
 */
#include "apx/profiles/proc_step_rules.h"

#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

namespace apx::profiles {
namespace {

constexpr unsigned kNone = 0;

// Linear search of a short list; an empty set gives false.
bool In(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

// The two thrust types whose step parameter 3 is a thrust the user enters.
bool UserThrust(int thrustType) { return thrustType == kThrUserCutback || thrustType == kThrUserValue; }

// The operation types a step type may be flown in; 0 when allowed, else the message.
unsigned OperationRule(int stepType, int opType) {
    switch (stepType) {
    case kStepLevel: return 0;
    case kStepDescend:
    case kStepDescendDecel:
    // Descents may be flown in every operation except a departure.
    case kStepDescendIdle: return opType == kOpDep ? IDS_OP_NOT_FOR_STEP : 0;
    case kStepLand: return In(opType, {kOpApp, kOpTgo, kOpCir}) ? 0 : IDS_OP_NOT_FOR_STEP;
    case kStepDecelerate: return In(opType, {kOpApp, kOpCir}) ? 0 : IDS_OP_NOT_FOR_STEP;
    case kStepTakeoff:
    case kStepClimb:
    case kStepAccelerate:
    case kStepAccelPercent: return In(opType, {kOpDep, kOpTgo, kOpCir}) ? 0 : IDS_OP_NOT_FOR_STEP;
    case kStepCruiseClimb: return opType == kOpTgo ? IDS_OP_NOT_FOR_STEP : 0;
    case kStepLevelStretch: return opType == kOpCir ? 0 : IDS_OP_NOT_FOR_STEP;
    case kStepLevelDecel:
    // Outside an approach these two report IDS_BAD_OPERATION rather than IDS_OP_NOT_FOR_STEP.
    case kStepLevelIdle: return opType == kOpApp ? 0 : IDS_BAD_OPERATION;
    default: return IDS_BAD_STEP_TYPE;
    }
}

// The thrust types a takeoff, climb or acceleration may use; 0 when allowed.
unsigned ThrustRule(int stepType, int thrustType) {
    // Step types outside the powered set accept any thrust type, even an out-of-range one.
    if (!In(stepType, {kStepTakeoff, kStepClimb, kStepAccelerate, kStepAccelPercent})) return 0;
    if (thrustType < 0 || thrustType > kThrNone ||
        In(thrustType, {kThrIdleApproach, kThrIdleApproachHiTemp, kThrReverseThrust, kThrNormalThrust}))
        return IDS_BAD_THRUST_SETTING;
    // Every index up to kThrReduceClimbHiTemp, and the user value, suits each powered step.
    if (thrustType <= kThrReduceClimbHiTemp || thrustType == kThrUserValue) return 0;
    if (thrustType == kThrNone) return IDS_THRUST_NOT_FOR_STEP;
    // For example, kThrMinimumThrust on a climb gives 0, but on a takeoff it gives
    // IDS_THRUST_NOT_FOR_STEP.
    return stepType == kStepTakeoff ? IDS_THRUST_NOT_FOR_STEP : 0;  // MinimumThrust, UserCutback
}

unsigned Caption(int param, int stepType, int opType, int thrustType) {
    const unsigned p3User = UserThrust(thrustType) ? kCapUserThrust : kNone;
    struct Row {
        unsigned p1, p2, p3;
    };
    // Zero-initialised, so a step type without a case gives 0 for all three parameters.
    Row row{};
    switch (stepType) {
    case kStepLevel:
    case kStepLevelDecel:
    case kStepLevelIdle:
        // Only the plain level step holds a constant speed; level-decel and level-idle take a
        // start speed instead.
        row = {kCapAltitude, stepType == kStepLevel ? kCapSpeed : kCapStartSpeed, kCapTrackDistance};
        break;
    case kStepDescend:
    case kStepDescendDecel:
    case kStepDescendIdle: row = {kCapStartAltitude, kCapStartSpeed, kCapDescentAngle}; break;
    case kStepLand: row = {kCapTouchdownRoll, kNone, kNone}; break;
    case kStepDecelerate: row = {kCapShortTrack, kCapStartSpeed, kCapStartThrust}; break;
    case kStepTakeoff:
        // A departure takeoff at maximum takeoff thrust has no parameters at all (0, 0, 0); a
        // touch-and-go adds a start speed.
        row = {kNone, opType == kOpTgo ? kCapStartSpeed : kNone, thrustType == kThrUserValue ? kCapTakeoffThrust : kNone};
        break;
    case kStepClimb: row = {kCapFinalAltitude, kNone, p3User}; break;
    case kStepAccelerate: row = {kCapClimbRate, kCapFinalSpeed, p3User}; break;
    case kStepAccelPercent: row = {kCapAccelPercent, kCapFinalSpeed, p3User}; break;
    case kStepCruiseClimb: row = {kCapFinalAltitude, kCapClimbSpeed, kCapClimbAngle}; break;
    default: break;  // Level-Stretch has none
    }
    // Any param other than 1 or 2 reads p3; the caller has already limited param to 1 to 3.
    return param == 1 ? row.p1 : param == 2 ? row.p2 : row.p3;
}

}  // namespace

const core::CodeList& StepOperationList() { return core::StandardCodeList(core::CodeListId::OperationTypes); }
const core::CodeList& StepTypeList() { return core::StandardCodeList(core::CodeListId::StepTypes); }
const core::CodeList& StepThrustList() { return core::StandardCodeList(core::CodeListId::ThrustTypes); }
const core::IntFieldFormat& StepNumberFormat() { return core::IntFormat1; }

// The checks run in a fixed order and the first failure's message wins; param is checked last. For
// example, kStepLand with kOpDep returns IDS_OP_NOT_FOR_STEP even when param is 7.
unsigned GetStepParamCaption(int param, int stepType, int opType, int thrustType) {
    if (stepType < 0 || stepType >= kStepTypeCount) return IDS_BAD_STEP_TYPE;
    if (opType < kOpDep || opType > kOpCir) return IDS_BAD_OPERATION;
    if (const unsigned id = OperationRule(stepType, opType); id != 0) return id;
    if (const unsigned id = ThrustRule(stepType, thrustType); id != 0) return id;
    if (param < 1 || param > 3) return IDS_UNRECOVERABLE_ERROR;
    return Caption(param, stepType, opType, thrustType);
}

const core::RealFieldFormat& GetStepParamFormat(unsigned captionId, int param) {
    switch (captionId) {
    case kCapAltitude:
    case kCapStartAltitude:
    case kCapFinalAltitude: return core::RealFormat16;
    case kCapClimbRate: return core::RealFormat20;
    case kCapTouchdownRoll:
    case kCapShortTrack: return core::RealFormat13;
    case kCapTrackDistance: return core::RealFormat14;
    case kCapSpeed:
    case kCapStartSpeed:
    case kCapFinalSpeed:
    case kCapClimbSpeed: return core::RealFormat18;
    case kCapClimbAngle:
    case kCapDescentAngle: return core::RealFormat19;
    case kCapUserThrust:
    case kCapTakeoffThrust: return core::RealFormat22;
    case kCapStartThrust:
    case kCapAccelPercent: return core::RealFormat1;
    default: break;
    }
    // For 0 or a message id the format follows the position; for example, GetStepParamFormat(0, 2)
    // gives RealFormat18, the speed format.
    return param == 1 ? core::RealFormat16 : param == 2 ? core::RealFormat18 : core::RealFormat14;
}

const core::RealFieldFormat& GetNpdThrustValueFormat(int npdThrustType) {
    switch (npdThrustType) {
    case noise::kThrustPounds: return core::RealFormat21;
    case noise::kThrustPercent: return core::RealFormat5;
    // Unknown NPD thrust types, including negative ones, fall back to RealFormat14.
    default: return core::RealFormat14;
    }
}

int NormalizeStepThrustText(CString& text, int npdThrustType) {
    core::TrimBlanks(text);
    const core::RealFieldFormat& format = GetNpdThrustValueFormat(npdThrustType);
    // Pounds allow no decimals whatever the format says, so "25000.00" loses its zeros and then
    // its point, leaving "25000".
    const int decimals = npdThrustType == noise::kThrustPounds ? 0 : format.GetDecimals();
    if (const int point = text.Find('.'); point >= 0) {
        // Only trailing zeros beyond the allowed decimals go; with two decimals allowed, "12.3400"
        // becomes "12.34", while "12.345" is left for the parse to judge.
        while (text.GetLength() - point - 1 > decimals && text.GetAt(text.GetLength() - 1) == '0')
            text = text.Left(text.GetLength() - 1);
        // A bare trailing point is dropped only when no decimals are allowed.
        if (decimals == 0 && text.GetLength() == point + 1) text = text.Left(point);
    }
    return format.Parse(text, false);
}

// Overflights and unknown operations never take a thrust type; approaches take one only on a
// decelerate step.
bool StepUsesThrustType(int opType, int stepType) {
    const bool powered = In(stepType, {kStepTakeoff, kStepClimb, kStepAccelerate, kStepAccelPercent});
    switch (opType) {
    case kOpDep:
    case kOpTgo: return powered;
    case kOpCir: return powered || stepType == kStepDecelerate;
    case kOpApp: return stepType == kStepDecelerate;
    default: return false;
    }
}

// Every other step type has flaps, including values outside the step-type range.
bool StepHasFlaps(int stepType) {
    return stepType != kStepDecelerate && stepType != kStepLevelIdle && stepType != kStepDescendIdle;
}

}  // namespace apx::profiles
