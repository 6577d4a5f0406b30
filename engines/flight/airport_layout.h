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
    double elevation = 0.0;                // feet
    double takeoffThreshold = 0.0;         // displaced threshold, feet
    double approachThreshold = 0.0;        // displaced threshold, feet
    double glideSlope = 0.0;               // degrees
    double thresholdCrossingHeight = 0.0;  // feet
    double headwindChange = 0.0;           // percent
    Vector3 direction{0.0, 0.0, 1.0};
    double gradient = 0.0;  // feet per foot
    double length = 0.0;    // feet
    double width = 0.0;     // feet
    // Set for a runway end, cleared for a helipad.
    bool isRunway = true;
    bool read = false;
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

    // Fills the used tracks from track.dbf; false when the table does not open.
    static bool ReadDbf(Global& global, Study& study);
    // Error lines for a point track without two points or a segment track without segments.
    void checkSegments(Global& global) const;
    // Builds a segment track's points from its segments; point tracks stay as read.
    void applySegments(Global& global);
    // Fits the track to its runway end by its operation and adds lead-in or run-out points.
    void finishEnds(Global& global);
    // The curvature of each inner point of a point track.
    void computeCurvature();
    // The last point, after giving a track without points its start points.
    TrackPoint& segmentStart();
    TrackPoint& addPoint(double x, double y, const Vector3& direction);

    RunwayEnd* runwayEnd;
    char kind;
    char operation;
    std::string trackId;     // up to 8 characters
    std::string subTrackId;  // up to 8 characters
    double percent = 0.0;
    char trackType = '?';  // 'V' built from segments, 'P' given by points
    GeoPoint startPoint;
    Vector3 startDirection{0.0, 0.0, 1.0};
    double heading = 0.0;  // degrees; helicopter tracks
    bool read = false;
    SortedList<TrackPoint> points;
    SortedList<TrackSegment> segments{5, true};
};

// A point of a track's polyline; it has no key, so the point list keeps insertion order.
class TrackPoint : public NamedRecord {
public:
    TrackPoint() = default;
    GeoPoint position;
    Vector3 direction{0.0, 0.0, 1.0};
    // 1 / radius in 1/nautical miles, positive turning left; 0 on straight parts.
    double curvature = 0.0;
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

    // Distance (nautical miles), unused.
    std::array<double, 2> values{};
};

// A left or right turn; the segment table's letter replaces 'R'.
class TurnSegment : public TrackSegment {
public:
    explicit TurnSegment(std::string_view number) : TrackSegment(number, 'R') {}
    bool apply(Track& track, Global& global) override;

    // Angle (degrees), radius (nautical miles), unused, unused.
    std::array<double, 4> values{};
};

// A position in study coordinates with the latitude and longitude the study map gives.
GeoPoint studyPoint(const Study& study, double x, double y);

// Reads the segments and points of the used tracks: 1 when records were out of order
// (the lists are emptied again), 0 when not, -1 when the table did not open.
int readTrackSegments(Global& global, Study& study);
// Rewrites trk_segs.dbf with every track's records in order, keeping the old table as
// trk_segs.dbf.bak; false with an error line when it cannot.
bool reorderTrackSegments(Global& global);
// Every used track as a polyline fitted to its runway end.
void computeTrackGeometry(Global& global, Study& study);

}  // namespace apx::flight
