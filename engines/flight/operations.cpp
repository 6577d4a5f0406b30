/*
 * Defines the operations of a case. The base class gives neutral answers. Flights read their
 * identity fields through their flight path, two owners up, and their track. Run-ups answer with
 * their own key and fixed placeholder texts. Each create function builds its operation in place
 * inside the case's operation list, which holds it. Graphics collection adds each flight's track
 * and runway ends to shared lists, skipping those already present by key.
 */
#include "engines/flight/operations.h"

#include "engines/flight/airport_layout.h"
#include "engines/flight/case.h"
#include "engines/flight/enums.h"
#include "engines/flight/profiles.h"

namespace apx::flight {

void Operation::write_operation(PthWrite&) {}
void Operation::collectGraphics(SortedList<RunwayEnd>&, SortedList<Track>&) {}
char Operation::operationType() const { return '?'; }
std::string Operation::profileIdText() const { return {}; }
std::string Operation::stageText() const { return {}; }
std::string Operation::runwayText() const { return {}; }
std::string Operation::trackText() const { return {}; }
std::string Operation::subTrackText() const { return {}; }

PathOperation::PathOperation(Case& owner, Aircraft& aircraft, FlightPath& flightPath,
                             const std::array<double, 3>& counts)
    : Operation(flightPath.track->key, owner, aircraft, &flightPath), counts(counts) {}

void PathOperation::collectGraphics(SortedList<RunwayEnd>& runwayEnds, SortedList<Track>& tracks) {
    Track& track = *flightPath->track;
    // The runway end is looked up by key before it is inserted. Its other end is added only
    // alongside a newly inserted end, so a runway is taken in as a pair.
    if (RunwayEnd* end = track.runwayEnd; end && !runwayEnds.find(end->key)) {
        runwayEnds.insert(*end);
        if (end->otherEnd) runwayEnds.insert(*end->otherEnd);
    }
    // A track is collected even when it has no runway end.
    if (!tracks.find(track.key)) tracks.insert(track);
}

// The operation code comes from the record two owners up from the flight path, the same record
// that gives the profile id and stage.
char PathOperation::operationType() const { return flightPath->owner->owner->operation; }
std::string PathOperation::profileIdText() const { return flightPath->owner->owner->profileId; }
std::string PathOperation::stageText() const { return flightPath->owner->owner->stage; }

std::string PathOperation::runwayText() const {
    const Track& track = *flightPath->track;
    // A track without a runway end reports the name of operation type 'V' in the runway field.
    return track.runwayEnd ? track.runwayEnd->key : operationTypes.name_of('V');
}

std::string PathOperation::trackText() const { return flightPath->track->trackId; }
std::string PathOperation::subTrackText() const { return flightPath->track->subTrackId; }

FlightOperation& FlightOperation::create(Case& owner, Aircraft& aircraft, FlightPath& flightPath,
                                         const std::array<double, 3>& counts) {
    return owner.operations.emplace<FlightOperation>(owner, aircraft, flightPath, counts);
}

HeloOperation& HeloOperation::create(Case& owner, Aircraft& aircraft, FlightPath& flightPath,
                                     const std::array<double, 3>& counts) {
    return owner.operations.emplace<HeloOperation>(owner, aircraft, flightPath, counts);
}

RunupOperation& RunupOperation::create(Case& owner, Aircraft& aircraft,
                                       std::string_view runupId) {
    return owner.operations.emplace<RunupOperation>(runupId, owner, aircraft);
}

char RunupOperation::operationType() const { return 'R'; }
// The run-up's key, its run-up id, fills the profile field of its records.
std::string RunupOperation::profileIdText() const { return key; }
std::string RunupOperation::stageText() const { return "-"; }
std::string RunupOperation::runwayText() const { return "---"; }
std::string RunupOperation::trackText() const { return "---"; }
std::string RunupOperation::subTrackText() const { return "-"; }

}  // namespace apx::flight

