#pragma once
// A case's operations as the flight-path file carries them: airplane flights, helicopter
// flights and run-ups.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engines/flight/geometry.h"
#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Aircraft;
class Case;
class FlightPath;
class Global;
class PathPoint;
struct PthWrite;
class RunwayEnd;
class Track;

class Operation : public NamedRecord {
public:
    Operation(std::string_view key, Case& owner, Aircraft& aircraft, FlightPath* flightPath)
        : NamedRecord(key), owner(&owner), aircraft(&aircraft), flightPath(flightPath) {}

    // Writes the operation's records into the flight-path file. The base writes nothing.
    virtual void write_operation(PthWrite& out);
    // Adds what the runway and track graphics show of the operation. The base adds nothing.
    virtual void collectGraphics(SortedList<RunwayEnd>& runwayEnds, SortedList<Track>& tracks);
    // The identity fields of the operation's records; the base has none ('?', empty texts).
    virtual char operationType() const;
    virtual std::string profileIdText() const;
    virtual std::string stageText() const;
    virtual std::string runwayText() const;
    virtual std::string trackText() const;
    virtual std::string subTrackText() const;

    Case* owner;
    Aircraft* aircraft;
    // None for a run-up.
    FlightPath* flightPath;
};

// What airplane and helicopter flights share: they fly a flight path and answer for its
// profile and track.
class PathOperation : public Operation {
public:
    PathOperation(Case& owner, Aircraft& aircraft, FlightPath& flightPath,
                  const std::array<double, 3>& counts);

    void collectGraphics(SortedList<RunwayEnd>& runwayEnds, SortedList<Track>& tracks) override;
    char operationType() const override;
    std::string profileIdText() const override;
    std::string stageText() const override;
    std::string runwayText() const override;
    std::string trackText() const override;
    std::string subTrackText() const override;

    // Day, evening and night.
    std::array<double, 3> counts;
};

class FlightOperation : public PathOperation {
public:
    using PathOperation::PathOperation;
    // A new operation enters its case's operations; its key is its track's key.
    static FlightOperation& create(Case& owner, Aircraft& aircraft, FlightPath& flightPath,
                                   const std::array<double, 3>& counts);
    void write_operation(PthWrite& out) override;
    // The path's points with their bank angles and the banking adjustment, made once for
    // the path whichever of its operations is written first.
    const std::vector<PathPoint>& banked_points(Global& global);
    // The lift the bank costs: more thrust at the end of an approach segment, less climb
    // on other segments.
    void adjust_for_bank(std::vector<PathPoint>& points, Global& global) const;
};

class HeloOperation : public PathOperation {
public:
    using PathOperation::PathOperation;
    static HeloOperation& create(Case& owner, Aircraft& aircraft, FlightPath& flightPath,
                                 const std::array<double, 3>& counts);
    void write_operation(PthWrite& out) override;
};

class RunupOperation : public Operation {
public:
    RunupOperation(std::string_view runupId, Case& owner, Aircraft& aircraft)
        : Operation(runupId, owner, aircraft, nullptr) {}
    // A new run-up enters its case's operations.
    static RunupOperation& create(Case& owner, Aircraft& aircraft, std::string_view runupId);

    void write_operation(PthWrite& out) override;
    char operationType() const override;
    std::string profileIdText() const override;
    std::string stageText() const override;
    std::string runwayText() const override;
    std::string trackText() const override;
    std::string subTrackText() const override;

    GeoPoint position;
    double heading = 0.0;   // degrees
    double thrust = 0.0;    // in its noise identifier's thrust unit
    double duration = 0.0;  // seconds
    std::array<double, 3> counts{};
};

}  // namespace apx::flight
