#pragma once
// The study root: what the run knows of the study as a whole.
#include <string>
#include <vector>

#include "apx/core/apx_map.h"
#include "engines/flight/case.h"

namespace apx::flight {

class Global;

// A position known both in study coordinates (nautical miles) and geographically (degrees).
struct GeoPoint {
    double x = 0.0;
    double y = 0.0;
    double lat = 0.0;
    double lon = 0.0;
};

// An aircraft of the study's lists in study.csv; kind 'C' civil, 'M' military, 'H' helicopter.
struct AircraftId {
    std::string key;
    char kind = '?';
};

struct Substitution {
    std::string key;
    std::string text = " ";
};

class Study {
public:
    // Reads study.apx and the aircraft lists of study.csv in the study folder. On failure
    // the console line and one error line are written.
    bool read_study(Global& global);
    // Lets go of every record.
    void clear();

    // Cases, study aircraft and substitutions are kept in key order; equal keys keep
    // the order in which they came.
    void addCase(Case c);
    void addAircraftId(AircraftId id);
    void addSubstitution(Substitution s);

    std::string airportId;
    apx::core::ApxMap map;
    GeoPoint origin;
    int units = 0;  // 0 feet, otherwise metres
    double airportElevation = 0.0;  // feet
    bool terrainPresent = false;
    bool groundPresent = false;
    bool ambientPresent = false;
    bool boundaryPresent = false;
    std::string runStamp;

    std::vector<Case> cases;
    std::vector<AircraftId> acftIdList;
    std::vector<Substitution> substitutions;

private:
    bool readHeader(Global& global);
    bool readAircraftLists(Global& global);
};

}  // namespace apx::flight
