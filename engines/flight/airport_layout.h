#pragma once
// Runway ends and helipads, the ground tracks flown from them, and the tracks' segments
// and points.
#include <array>
#include <string>
#include <string_view>

#include "engines/flight/geometry.h"
#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Global;
class Study;
class Track;
class TrackPoint;
class TrackSegment;

class RunwayEnd : public NamedRecord {
public:
    using NamedRecord::NamedRecord;

    GeoPoint position;
    Vector3 direction{0.0, 0.0, 1.0};
    // Set for a runway end, cleared for a helipad.
    bool isRunway = true;
    // The end at the runway's other side; a helipad is its own.
    RunwayEnd* otherEnd = nullptr;
    SortedList<Track> tracks{10, true};
};

class Track : public NamedRecord {
public:
    // `end` is none for an overflight (vector) track. Kind 'A' from a runway, 'H' from a
    // helipad.
    Track(std::string_view key, RunwayEnd* end, char kind, char operation,
          std::string_view trackId, std::string_view subTrackId);
    // A new track enters its runway end's track list.
    static Track& create(RunwayEnd& end, std::string_view key, char kind, char operation,
                         std::string_view trackId, std::string_view subTrackId);
    // A new overflight track (operation 'V') enters the study's vector tracks.
    static Track& createVector(Study& study, std::string_view key, char kind,
                               std::string_view trackId, std::string_view subTrackId);

    bool isOverflight() const { return runwayEnd == nullptr; }
    // "runway end-key" ("OVF-key" for an overflight track), for messages.
    std::string identity() const;

    RunwayEnd* runwayEnd;
    char kind;
    char operation;
    std::string trackId;     // up to 8 characters
    std::string subTrackId;  // up to 8 characters
    SortedList<TrackPoint> points;
    SortedList<TrackSegment> segments{5, true};
};

// A point of a track's polyline; it has no key, so the point list keeps insertion order.
class TrackPoint : public NamedRecord {
public:
    TrackPoint() = default;
    GeoPoint position;
    Vector3 direction{0.0, 0.0, 1.0};
};

// A segment of a track built from segments; its kind adds its points to the track.
class TrackSegment : public NamedRecord {
public:
    TrackSegment(std::string_view number, char type) : NamedRecord(number), type(type) {}
    // Adds the segment's points to the track; false on an error. The base adds nothing.
    virtual bool apply(Track& track, Global& global);

    char type;
};

class StraightSegment : public TrackSegment {
public:
    explicit StraightSegment(std::string_view number) : TrackSegment(number, 'S') {}
    bool apply(Track& track, Global& global) override;

    std::array<double, 2> values{};
};

// A left or right turn; the segment table's letter replaces 'R'.
class TurnSegment : public TrackSegment {
public:
    explicit TurnSegment(std::string_view number) : TrackSegment(number, 'R') {}
    bool apply(Track& track, Global& global) override;

    std::array<double, 4> values{};
};

}  // namespace apx::flight
