#pragma once
// The run settings of the noise engine, taken once from the flight-path header: the
// airport and its atmosphere, the ground, the metric time constants, the run variant and
// the contour refinement. The research options may change some of them afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ambient_state.h"
#include "engines/common/pth_records.h"
#include "operation_types.h"
#include "research_options.h"

namespace apx::compute {

inline constexpr int kNoTerrainValue = -40300;
inline constexpr int kNoGroundModel = -9999;

// Contour refinement, set only when the header asks for contours.
struct ContourSettings {
    bool active = false;
    int refinementLevels = 0;  // rs_refine, at least 4
    float tolerance = 0;       // rs_toler
    int indexPointsPerEdge = 0;
    bool perOperationPacking = false;
    int weightingCode = 0;  // contour-only variant: 4 'C', 1 'P', 0 other
    float minLevel = 0;     // the header's, widened by 10 in the standard variant
    float maxLevel = 0;
    // By level L (4 to refinementLevels) in the standard variant; rs_refine + 1 entries.
    std::vector<float> lowerThresholds;
    std::vector<float> upperThresholds;
};

struct RunSettings {
    int32_t operationCount = 0;
    double airportLatitude = 0;  // degrees
    double airportLongitude = 0;
    float airportElevation = 0;  // ft
    float airportTemperature = 0;  // deg F
    float airportPressure = 0;     // in Hg
    float airportHumidity = 0;     // %
    bool modifyNpd = false;
    char groundType = 0;  // 'S' soft, 'H' hard, 'F' ground file, 'N' none
    bool noGround = false;  // the header's own ground type is 'N'
    std::string groundFile;
    bool do100Percent = false;
    std::string userSpectraPath;
    int firstHelicopterCutoff = 0;  // numb_noise
    int noTerrainValue = kNoTerrainValue;
    int contourTopCells = 8;
    bool contourOnly = false;  // the run variant
    std::string metricId;      // the run metric's name
    std::array<float, kMetricSlots> metricTimeConstants{};  // dB, by metric code
    int researchResult = kResearchMissing;  // what reading the research options returned
    int audibilityMode = kAudibilityNone;
    int groundModelStart = kNoGroundModel;
    ContourSettings contour;

    bool researchGround() const { return researchResult == kResearchGroundOn; }
};

// The settings of a header, before the research options.
RunSettings makeRunSettings(const engines::PthHeader& header);

// What the research options change: the ground type and file, the run metric's name and,
// with research ground, the audibility mode; and the ground-model start value.
void applyResearchOptions(RunSettings& settings, const ResearchOptions& options);

// The contour-only variant: contours asked for and a run type other than 'S'.
bool isContourOnlyRun(const engines::PthHeader& header);

}  // namespace apx::compute
