#pragma once
// The rules of the civil procedure steps, free of any window: which of a step's three
// parameters it has and how each is captioned (by step type, operation type and thrust
// type), the field format of a caption, and the thrust values checked in the unit of the
// airplane's noise identifier. The helicopter steps share the caption-to-format part.
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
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
inline constexpr unsigned kCapAltitude = 1568, kCapStartAltitude = 1569, kCapFinalAltitude = 1570,
                          kCapClimbRate = 1571, kCapTouchdownRoll = 1572, kCapShortTrack = 1573,
                          kCapTrackDistance = 1574, kCapSpeed = 1575, kCapStartSpeed = 1576,
                          kCapFinalSpeed = 1577, kCapClimbSpeed = 1578, kCapClimbAngle = 1579,
                          kCapDescentAngle = 1580, kCapUserThrust = 1581, kCapStartThrust = 1582,
                          kCapTakeoffThrust = 1583, kCapAccelPercent = 1584;
inline constexpr unsigned kFirstCaption = kCapAltitude, kLastCaption = kCapAccelPercent;

inline constexpr unsigned kMsgBadOpType = 12640;         // "The value %s is not a valid Operation type."
inline constexpr unsigned kMsgBadStepType = 12641;       // "... not a valid Procedure Step type."
inline constexpr unsigned kMsgBadThrustSetting = 12642;  // "... not a valid thrust setting."
inline constexpr unsigned kMsgOpNotForStep = 12643;      // "The operation type %s cannot be used ..."
inline constexpr unsigned kMsgThrustNotForStep = 12644;  // "The thrust setting %s cannot be used ..."
inline constexpr unsigned kMsgProgramError = 13233;      // "Unrecoverable program error"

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
