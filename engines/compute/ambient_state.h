#pragma once
// The run-wide ambient data of the noise engine: the binary ambient grid of the dose and
// time-audible metrics, the text ambient map of the relative time-above threshold, the
// per-grid threshold set-up, the ambient spectra and the forced-ambient list, with the
// case files they report into.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/pth_records.h"
#include "map_projection.h"
#include "platform/base/folder_handle.h"
#include "point_in_polygon.h"
#include "spectra.h"

namespace apx::compute {

// The offset that marks a time-audible grid without ambient data.
inline constexpr float kNoAmbientOffset = -343842.6875f;
// The threshold of a relative threshold taken from the binary ambient grid.
inline constexpr float kThresholdFromGrid = -999.0f;
// Audibility modes; kAudibilityNone is "off".
inline constexpr int kAudibilityDetectability = 0;
inline constexpr int kAudibilityBoth = 2;
inline constexpr int kAudibilityNone = 3;

// One ambient spectrum: the records of the time-audible file and of the research
// options' ambient spectrum file.
struct AmbientSpectrum {
    int number = 0;
    std::string name;
    float level = 0;  // overall, dB
    std::array<float, kBandCount> bands{};
};

struct ForcedAmbientEntry {
    std::string name;
    int level = 0;  // tenths of dB
};

// Distinct values in first-seen order.
std::vector<int> uniqueValues(const std::vector<int32_t>& values);
// Largest step from one distinct value to the one before it; 0 for fewer than two.
int largestDifference(const std::vector<int>& levels);

// The binary ambient grid (values in tenths of dB, first row north).
struct AmbientGrid {
    double south = 0, west = 0, cellSize = 0;  // degrees
    int32_t columns = 0, rows = 0;
    std::vector<int32_t> values;
    std::vector<int> levels;  // distinct values
    std::vector<float> levelsF;
    int largestGap = 0;
    MapProjection projection;
    bool projected = false;

    // The south edge is kept; the north edge is derived, so it is never shifted twice.
    double north() const { return south + rows * cellSize; }
    double east() const { return west + columns * cellSize; }
    void collectLevels();
    void project(double airportLatDeg, double airportLongDeg);
};

// The text ambient map of the relative time-above threshold.
struct AmbientMap {
    int32_t columns = 0, rows = 0;
    double west = 0, south = 0, cellSize = 0;
    int32_t nodata = 0;
    std::vector<int32_t> values;  // tenths of dB, row by row from the north row
    MapProjection projection;
    bool read = false;  // the map counts as read once its projection exists

    double north() const { return south + rows * cellSize; }
};

// The per-grid values of the time-above threshold and its period.
struct TimeAboveSetup {
    float threshold = 0;       // dB; from the ambient map at each receiver when switch 0
    float doseThreshold = 0;   // dB; kThresholdFromGrid when relative to the ambient grid
    float ambientOffset = 0;   // dB above ambient
    int ambientMapSwitch = 1;  // 0: relative to the ambient map
    float periodHours = -1;
    float periodLimitMinutes = 0;
    float audibilityPeriodSeconds = 0;
    bool periodSwitch = false;
};

// Stand-in for the metric set-up of the receiver computation: only the fields the
// ambient loaders change.
struct AmbientMetricState {
    int metricCode = 13;
    int familyCode = 18;
    int audibilityMode = kAudibilityNone;
    int ambientClassIndex = 0;
    int ambientSpectrumIndex = 0;
    bool timeCompression = false;
};

// What the loaders need from the run.
struct AmbientRun {
    platform::FolderHandle caseFolder;  // the files it reports into, by name
    std::string metricId;
    char metricType = 0;
    std::string ambientFile;          // the header's ambient_file
    bool timeAboveMetricsOn = false;  // the TALA, TAPNL or TALC switch
    double airportLatitude = 0;       // degrees
    double airportLongitude = 0;      // degrees
    bool researchGround = false;

    static AmbientRun fromHeader(const engines::PthHeader& header,
                                 const platform::FolderHandle& caseFolder, bool researchGround);
    bool isDose() const { return metricId.starts_with("DDOSE"); }
    bool isTimeAudible() const { return metricId.starts_with("TAUD"); }
};

struct AmbientState {
    AmbientGrid grid;
    bool gridLoaded = false;  // a grid was read in this load
    // This run has converted the dose metric's text grid into its copy in the case folder: a
    // copy an earlier run left may be of a grid changed since.
    bool doseCopyMade = false;
    bool inUse = false;
    bool dose = false;
    bool relativeThreshold = false;
    bool forcedAmbientInUse = false;
    std::vector<AmbientSpectrum> spectra;
    std::vector<ForcedAmbientEntry> forcedAmbient;
    AmbientMap map;
    TimeAboveSetup timeAbove;
    AmbientMetricState metric;
    // NODATA_warning.txt, open while grids that use the ambient data are computed.
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> nodataWarning;
    // The study polygons of audibility mode BOTH, in feet, closed.
    std::vector<PolygonVertex> outerPolygon, innerPolygon;

    // Replaces ambient_error.txt in the case folder with `text`.
    static void writeAmbientError(const AmbientRun& run, std::string_view text);
    // A damaged ambient text file ends the run (4004), its name and `reason` in
    // ambient_error.txt: levels made up for what it lacks would decide the results.
    [[noreturn]] static void refuseDamagedFile(const AmbientRun& run, const std::string& reason);
    // The no-data line for a receiver at x, y (feet).
    void warnNodata(double xFt, double yFt);
};

// Latitude and longitude in degrees of a receiver (feet) through a projection about the
// airport; false outside the projection's span.
bool receiverLatLong(const MapProjection& projection, double xFt, double yFt, double& latitudeDeg,
                     double& longitudeDeg);

}  // namespace apx::compute
