/*
 * Builds flap and thrust coefficient records directly inside their aircraft's sorted lists, each
 * keeping a pointer back to that aircraft, and forms the names that messages use for them.
 */
#include "engines/flight/aircraft.h"

#include "engines/flight/enums.h"
#include "engines/flight/profiles.h"

namespace apx::flight {

FlapCoefficients& FlapCoefficients::create(Aircraft& owner, std::string_view flapId) {
    return owner.flapCoefficients.emplace<FlapCoefficients>(flapId, owner);
}

std::string FlapCoefficients::identity() const { return owner->key + "-" + key; }

ThrustCoefficients& ThrustCoefficients::create(Aircraft& owner, std::string_view key, char kind,
                                               char thrustSetting) {
    return owner.thrustCoefficients.emplace<ThrustCoefficients>(key, owner, kind, thrustSetting);
}

// Named by the thrust setting's name rather than by the record's key, which pairs the kind and
// setting codes.
std::string ThrustCoefficients::identity() const {
    return owner->key + "-" + thrustSettings.name_of(thrustSetting);
}

}  // namespace apx::flight
