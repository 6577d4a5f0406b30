/*
 * Builds tracks inside their runway end's track list, or the study's vector tracks for
 * overflights, and names them for messages.
 */
#include "engines/flight/airport_layout.h"

#include "engines/flight/enums.h"
#include "engines/flight/study.h"

namespace apx::flight {

Track::Track(std::string_view key, RunwayEnd* end, char kind, char operation,
             std::string_view trackId, std::string_view subTrackId)
    : NamedRecord(key), runwayEnd(end), kind(kind), operation(operation), trackId(trackId),
      subTrackId(subTrackId), points(end ? 15 : 5, false) {}

Track& Track::create(RunwayEnd& end, std::string_view key, char kind, char operation,
                     std::string_view trackId, std::string_view subTrackId) {
    return end.tracks.emplace<Track>(key, &end, kind, operation, trackId, subTrackId);
}

Track& Track::createVector(Study& study, std::string_view key, char kind,
                           std::string_view trackId, std::string_view subTrackId) {
    return study.vectorTracks.emplace<Track>(key, nullptr, kind, 'V', trackId, subTrackId);
}

std::string Track::identity() const {
    // An overflight track has no runway end, so its prefix is the name of operation type 'V'.
    return (runwayEnd ? runwayEnd->key : operationTypes.name_of('V')) + "-" + key;
}

// The base segment adds no points and reports success.
bool TrackSegment::apply(Track&, Global&) { return true; }

}  // namespace apx::flight
