#pragma once
// The kinds of airplane procedure steps, one per group of step-type letters. Each kind is a
// `ProcedureStep` that overrides compute; climb_steps.cpp and ground_steps.cpp define them.
#include "engines/flight/profiles.h"

namespace apx::flight {

enum class StepKind {
    Level,
    Descend,
    Land,
    Decelerate,
    Takeoff,
    Climb,
    Accelerate,
    AccelPercent,
    CruiseClimb,
    LevelStretch,
};

template <StepKind Kind>
class ProcedureStepOf : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};

// V level, U level-decelerate, W level-idle: altitude, speed, track distance.
using StepLevel = ProcedureStepOf<StepKind::Level>;
// D descend, E descend-decelerate, F descend-idle: start altitude, start speed, angle.
using StepDescend = ProcedureStepOf<StepKind::Descend>;
// L: touchdown roll.
using StepLand = ProcedureStepOf<StepKind::Land>;
// B: track distance, start speed, start thrust.
using StepDecelerate = ProcedureStepOf<StepKind::Decelerate>;
// T: start speed of a touch-and-go, user takeoff thrust.
using StepTakeoff = ProcedureStepOf<StepKind::Takeoff>;
// C: climb-to altitude, user thrust.
using StepClimb = ProcedureStepOf<StepKind::Climb>;
// A: climb rate, accelerate-to speed, user thrust.
using StepAccelerate = ProcedureStepOf<StepKind::Accelerate>;
// P: acceleration percent, accelerate-to speed, user thrust.
using StepAccelPercent = ProcedureStepOf<StepKind::AccelPercent>;
// M: climb-to altitude, climb speed, climb angle.
using StepCruiseClimb = ProcedureStepOf<StepKind::CruiseClimb>;
// S: no parameters.
using StepLevelStretch = ProcedureStepOf<StepKind::LevelStretch>;

template <>
bool StepLevel::compute(ComputedProfile& profile, Global& global);
template <>
bool StepDescend::compute(ComputedProfile& profile, Global& global);
template <>
bool StepLand::compute(ComputedProfile& profile, Global& global);
template <>
bool StepDecelerate::compute(ComputedProfile& profile, Global& global);
template <>
bool StepTakeoff::compute(ComputedProfile& profile, Global& global);
template <>
bool StepClimb::compute(ComputedProfile& profile, Global& global);
template <>
bool StepAccelerate::compute(ComputedProfile& profile, Global& global);
template <>
bool StepAccelPercent::compute(ComputedProfile& profile, Global& global);
template <>
bool StepCruiseClimb::compute(ComputedProfile& profile, Global& global);
template <>
bool StepLevelStretch::compute(ComputedProfile& profile, Global& global);

}  // namespace apx::flight
