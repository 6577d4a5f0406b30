#pragma once
// The study root: what the run knows of the study as a whole.
#include <array>
#include <string>

#include "apx/core/values/apx_map.h"
#include "engines/flight/aircraft.h"
#include "engines/flight/airport_layout.h"
#include "engines/flight/case.h"
#include "engines/flight/geometry.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/operation_inputs.h"
#include "engines/flight/operations.h"
#include "engines/flight/profiles.h"
#include "engines/flight/scenario_records.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Global;

class Study {
public:
    Study() = default;
    Study(const Study&) = delete;
    Study& operator=(const Study&) = delete;
    ~Study() { clear(); }

    // Reads study.apx and the aircraft lists of study.csv in the study folder. On failure
    // the console line and one error line are written.
    bool read_study(Global& global);
    // Lets go of every list, in the order of the lists; records held by several lists
    // live until the last of them lets go.
    void clear();

    // Adds a case made by value; cases are kept in key order.
    void addCase(Case c);

    std::string airportId;
    apx::core::ApxMap map;
    GeoPoint origin;
    int units = 0;                  // 0 feet, 1 metres
    double airportElevation = 0.0;  // feet
    bool terrainPresent = false;
    bool groundPresent = false;
    bool ambientPresent = false;
    bool boundaryPresent = false;
    // Set when any case needs the weighting: A-weighted, perceived, C-weighted.
    std::array<bool, 3> weightings{};
    std::string runStamp;

    SortedList<Case> cases{3, true};
    SortedList<Metric> metrics{15, true};
    SortedList<Aircraft> aircraft{100, true};
    SortedList<SpectralClass> spectralClasses{15, true};
    SortedList<NoiseGroup> noiseGroups{50, true};
    SortedList<RunwayEnd> runwayEnds{10, true};
    // Overflight tracks.
    SortedList<Track> vectorTracks{5, true};
    SortedList<PopulationPoint> populationPoints{500, false};
    SortedList<LocationPoint> locationPoints{15, false};
    SortedList<ScreeningPoint> screeningPoints{15, false};
    // The study aircraft.
    SortedList<AircraftId> acftIdList{100, true};
    SortedList<Substitution> substitutions{100, true};
    SortedList<AircraftGroup> groups{3, true};
    SortedList<TrackSplit> trackSplits{25, true};
    SortedList<HeloNoiseGroup> heloNoiseGroups{25, true};
    SortedList<DirectivityGroup> directivityGroups{25, true};

private:
    bool readHeader(Global& global);
    bool readAircraftLists(Global& global);
};

}  // namespace apx::flight
