// Mode P set-up: instead of a case's operations, the records the profile computation needs
// for the one aircraft, operation type and runway end named on the command line.
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/airport_layout.h"
#include "engines/flight/case.h"
#include "engines/flight/case_path_operations.h"
#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/operation_inputs.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

constexpr double kNoRunwayHeadwindKnots = 8.0;

}  // namespace

bool setupProfilePointRun(Global& global, Study& study, Case& c) {
    const AircraftId* listed = study.acftIdList.find(global.aircraftId());
    if (!listed) return false;
    const bool helicopter = listed->kind == 'H';
    Aircraft& aircraft = findOrCreateAircraft(study, listed->key, helicopter);

    const char operation = global.operationLetter();
    const RunwayEnd* end = study.runwayEnds.find(global.runwayId());
    const double headwind =
        end ? (1.0 + end->headwindChange * 0.01) * c.headwind : kNoRunwayHeadwindKnots;
    const double gradient = end ? end->gradient : 0.0;
    const std::string conditions =
        conditionsKey(study.airportElevation, c, headwind, gradient, end && operation != 'A');

    const Enum& operations = helicopter ? heloOperationTypes : operationTypes;
    const std::string& operationName = operations.name_of(operation);
    // Profile-id keys are the operation letter and the profile id joined by '-'.
    const std::string prefix = std::string(1, operation) + "-";
    for (const ProfileId& entry : listed->profileIds) {
        if (entry.key.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string profileId = entry.key.substr(prefix.size());
        for (const StageKey& stage : entry.stages) {
            Profile& profile = findOrCreateProfile(
                aircraft, operationName + "-" + profileId + "-" + stage.key, operation,
                profileId, stage.key);
            if (!profile.computedProfiles.find(conditions))
                ComputedProfile::create(profile, conditions, c, headwind, gradient);
        }
    }
    return true;
}

}  // namespace apx::flight
