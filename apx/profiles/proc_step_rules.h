#pragma once
// The rules of the civil procedure steps, free of any window: which of a step's three
// parameters it has and how each is captioned (by step type, operation type and thrust
// type), the field format of a caption, and the thrust values checked in the unit of the
// airplane's noise identifier. The helicopter steps share the caption-to-format part.
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/res/ids.h"
#include "platform/base/cstring.h"

namespace apx::profiles {

// Operation types ("DATVF").
inline constexpr int kOpDep = 0, kOpApp = 1, kOpTgo = 2, kOpOvf = 3, kOpCir = 4;
// Step types ("VDLBTCAMSUWEFP").
inline constexpr int kStepLevel = 0, kStepDescend = 1, kStepLand = 2, kStepDecelerate = 3, kStepTakeoff = 4,
                     kStepClimb = 5, kStepAccelerate = 6, kStepCruiseClimb = 7, kStepLevelStretch = 8,
                     kStepLevelDecel = 9, kStepLevelIdle = 10, kStepDescendDecel = 11, kStepDescendIdle = 12,
                     kStepAccelPercent = 13;
inline constexpr int kStepTypeCount = 14;
// Thrust types ("TCNHQSBMGPIJRKUVL ").
inline constexpr int kThrMaxTakeOff = 0, kThrMaxClimb = 1, kThrMaxContinuous = 2, kThrReduceTakeoff = 3,
                     kThrReduceClimb = 4, kThrReduceClimbHiTemp = 9, kThrIdleApproach = 10,
                     kThrIdleApproachHiTemp = 11, kThrMinimumThrust = 12, kThrUserCutback = 13,
                     kThrUserValue = 14, kThrReverseThrust = 15, kThrNormalThrust = 16, kThrNone = 17;

// Parameter captions (string ids).
inline constexpr unsigned kCapAltitude = IDS_ALTITUDE_AFE, kCapStartAltitude = IDS_START_ALTITUDE_AFE, kCapFinalAltitude = IDS_FINAL_ALTITUDE_AFE,
                          kCapClimbRate = IDS_CLIMB_RATE, kCapTouchdownRoll = IDS_TOUCHDOWN_ROLL, kCapShortTrack = IDS_TRACK_DISTANCE,
                          kCapTrackDistance = IDS_TRACK_DISTANCE_1574, kCapSpeed = IDS_SPEED_CAS, kCapStartSpeed = IDS_START_SPEED_CAS,
                          kCapFinalSpeed = IDS_FINAL_SPEED_CAS, kCapClimbSpeed = IDS_CLIMB_SPEED_CAS, kCapClimbAngle = IDS_CLIMB_ANGLE_DEG,
                          kCapDescentAngle = IDS_DESCENT_ANGLE_DEG, kCapUserThrust = IDS_USER_THRUST, kCapStartThrust = IDS_START_THRUST_STATIC,
                          kCapTakeoffThrust = IDS_TAKEOFF_THRUST, kCapAccelPercent = IDS_ACCELERATE_PERCENT;
inline constexpr unsigned kFirstCaption = kCapAltitude, kLastCaption = kCapAccelPercent;

const core::CodeList& StepOperationList();
const core::CodeList& StepTypeList();
const core::CodeList& StepThrustList();
const core::IntFieldFormat& StepNumberFormat();

// Whether a caption id is a real caption (not 0 and not a message id).
inline bool IsStepCaption(unsigned id) { return id >= kFirstCaption && id <= kLastCaption; }
inline bool IsThrustCaption(unsigned id) { return id == kCapUserThrust || id == kCapTakeoffThrust; }

// The caption of parameter `param` (1 to 3); 0 when the step type has no such parameter; a
// message id when the combination is not allowed.
unsigned GetStepParamCaption(int param, int stepType, int opType, int thrustType);
// The format of a caption; for 0 or a message id the format of the parameter's position
// (1 altitude, 2 speed, 3 track distance).
const core::RealFieldFormat& GetStepParamFormat(unsigned captionId, int param);
// The format a step's thrust value is checked with, by the NPD thrust-setting type.
const core::RealFieldFormat& GetNpdThrustValueFormat(int npdThrustType);
// Trims, drops trailing zeros down to the format's decimals and checks the text with
// GetNpdThrustValueFormat; a valid text is rewritten by it. 0 or a message id.
int NormalizeStepThrustText(CString& text, int npdThrustType);
// Whether the thrust-type choice applies to a step of that operation and step type.
bool StepUsesThrustType(int opType, int stepType);
// Whether a step type flies with a flap setting.
bool StepHasFlaps(int stepType);

}  // namespace apx::profiles
