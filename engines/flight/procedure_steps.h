#pragma once
// The kinds of airplane procedure steps, one per group of step-type letters.
#include "engines/flight/profiles.h"

namespace apx::flight {

// V level, U level-decelerate, W level-idle: altitude, speed, track distance.
class StepLevel : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// D descend, E descend-decelerate, F descend-idle: start altitude, start speed, angle.
class StepDescend : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// L: touchdown roll.
class StepLand : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// B: track distance, start speed, start thrust.
class StepDecelerate : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// T: start speed of a touch-and-go, user takeoff thrust.
class StepTakeoff : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// C: climb-to altitude, user thrust.
class StepClimb : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// A: climb rate, accelerate-to speed, user thrust.
class StepAccelerate : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// P: acceleration percent, accelerate-to speed, user thrust.
class StepAccelPercent : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// M: climb-to altitude, climb speed, climb angle.
class StepCruiseClimb : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};
// S: no parameters.
class StepLevelStretch : public ProcedureStep {
public:
    using ProcedureStep::ProcedureStep;
    bool compute(ComputedProfile& profile, Global& global) override;
};

}  // namespace apx::flight
