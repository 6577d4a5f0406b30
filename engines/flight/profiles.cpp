/*
 * Builds the profile records and the strings that name them in messages. Each create method
 * constructs its record inside its owner's sorted list and returns a reference to the stored
 * element: profiles go in their aircraft's list, computed profiles in their profile's list, and
 * flight paths in their computed profile's list. The identity strings chain along the same
 * ownership, so a flight path's name contains its computed profile's name, which in turn contains
 * its profile's name.
 */
#include "engines/flight/profiles.h"

#include "engines/flight/aircraft.h"
#include "engines/flight/airport_layout.h"
#include "engines/flight/case.h"

namespace apx::flight {

Profile& Profile::create(Aircraft& owner, std::string_view key, char operation,
                         std::string_view profileId, std::string_view stage) {
    // The list builds the profile in place, and the returned reference points at the element held
    // by the aircraft.
    return owner.profiles.emplace<Profile>(key, owner, operation, profileId, stage);
}

// For an owner key "JET1" and a profile key "D-STD-1", the result is "JET1-D-STD-1".
std::string Profile::identity() const { return owner->key + "-" + key; }

HelicopterProfile& HelicopterProfile::create(Aircraft& owner, std::string_view key,
                                             char operation, std::string_view profileId,
                                             std::string_view stage) {
    // Helicopter profiles are placed in the same owner.profiles list as airplane profiles; only
    // the constructed type differs.
    return owner.profiles.emplace<HelicopterProfile>(key, owner, operation, profileId, stage);
}

// A helicopter profile has no fixed points to prepare.
void HelicopterProfile::prepare_fixed_points(Global&) {}

// Temperature and pressure are copied from the case when the record is built, so later changes to
// the case do not reach it; elevation stays 0 until it is set.
ComputedProfile::ComputedProfile(std::string_view key, Profile& owner, const Case& conditions,
                                 double headwind, double gradient)
    : NamedRecord(key), owner(&owner), temperature(conditions.temperature),
      pressure(conditions.pressure), headwind(headwind), gradient(gradient) {}

ComputedProfile& ComputedProfile::create(Profile& owner, std::string_view key,
                                         const Case& conditions, double headwind,
                                         double gradient) {
    return owner.computedProfiles.emplace<ComputedProfile>(key, owner, conditions, headwind,
                                                           gradient);
}

// Continuing the example above, a conditions key "K" gives "JET1-D-STD-1 (K)".
std::string ComputedProfile::identity() const { return owner->identity() + " (" + key + ")"; }

// With no points appended and false returned, a step of the base type ends its profile's remaining
// steps.
bool ProcedureStep::compute(ComputedProfile&, Global&) { return false; }

// The record's key is the track's key, so create needs no separate key argument.
FlightPath::FlightPath(ComputedProfile& owner, Track& track, char operation)
    : NamedRecord(track.key), owner(&owner), track(&track), operation(operation) {}

FlightPath& FlightPath::create(ComputedProfile& owner, Track& track, char operation) {
    return owner.flightPaths.emplace<FlightPath>(owner, track, operation);
}

std::string FlightPath::identity() const { return owner->identity() + " " + track->identity(); }

}  // namespace apx::flight
