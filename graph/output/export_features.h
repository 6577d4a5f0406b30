#pragma once
// The feature model the layer exports fill from a layer's source file and hand to a writer:
// a layer list of features (or, for contours, one entry per level), each feature with its
// points or its parts, each part with its points. Points are study nautical miles, y north.
// The settings carry the unit choice and the view's display tables. Qt-free.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"
#include "graph/output/output_options.h"
#include "graph/tracks/track_model.h"

namespace graph::output {

inline constexpr int kExportRunwayItem = 1;
inline constexpr int kExportTrackSwitchItem =
    22;  // enabled: points tracks; colour: sub-tracks; width: vectors
inline constexpr double kExportNmiPerFoot = 0.3048 / 1852.0;
inline constexpr double kExportDegree = 3.14159265358979323846 / 180.0;

// The text without leading and trailing blanks.
std::string TrimmedText(std::string text);

// The value of a grid point without a result.
inline constexpr double kExportNoData = -99;

struct ExportPoint {
    float x = 0, y = 0;
    double value = 0;              // grid and location points
    float spare1 = 0, spare2 = 0;  // grid points: their indexes i and j
};

// A contour piece, a track's sub-track, a line of a drawing or a flight.
class ExportPart : public apx::core::SortedKeyItem {
public:
    explicit ExportPart(const char* name = nullptr) : SortedKeyItem(name) {}
    std::uint8_t flag = 0;  // 1: the ring is a hole
    std::vector<ExportPoint> points;
    // Track parts: the operation name, 'P' or 'V', and whether the feature stands for sub-tracks.
    std::string operation;
    char trackKind = 0;
    bool subTrack = false;
};

class ExportFeature : public apx::core::SortedKeyItem {
public:
    explicit ExportFeature(const char* name) : SortedKeyItem(name) {}
    std::string Name() const { return TextKey() != nullptr ? TextKey() : ""; }
    // Parts in insertion order (tracks find theirs by the sub-track number).
    ExportPart* AddPart(const char* name);
    ExportPart* FindPart(const char* name) const;
    ExportPart* PartAt(int i) const;
    int PartCount() const { return m_parts.GetCount(); }

    std::uint16_t color = 0;
    std::uint8_t flag = 0;
    std::vector<ExportPoint> points;
    // Tracks.
    std::string operation;
    char trackKind = 0;
    bool subTrack = false;
    float startX = 0, startY = 0,
          startHeading = 0;  // heading in radians, counter-clockwise from east
    bool approachNearRunway = false;
    // A helipad approach: its legs are walked back from the pad, as the view draws them.
    bool walkedFromPad = false;
    // Grids and location points ("" for location points).
    std::string metric;
    double gridX = 0, gridY = 0, gridAngle = 0, spacingI = 0, spacingJ = 0;
    std::int32_t countI = 0, countJ = 0;

private:
    apx::core::SortedKeyArray m_parts{10, false, 'S'};
};

// One exported file's features, sorted by name unless made unsorted.
class ExportLayer {
public:
    explicit ExportLayer(bool sorted = true, int growBy = 10) : m_items(growBy, sorted, 'S') {}
    // A new feature added under `name`.
    ExportFeature* Add(const std::string& name);
    ExportFeature* Find(const std::string& name) const;
    ExportFeature* At(int i) const;
    int Count() const { return m_items.GetCount(); }
    bool Remove(ExportFeature* feature) { return m_items.Remove(feature); }
    void Clear() { m_items.RemoveAll(); }

private:
    apx::core::SortedKeyArray m_items;
};

// Export units: longitude and latitude in degrees through the study map, feet or metres.
enum ExportUnits : int { kExportDegrees = 0, kExportFeet = 1, kExportMetres = 2 };

struct ExportSettings {
    int units = kExportDegrees;
    OutputOptions options;  // the view's display tables, grid names and CAD settings
    const RunwayList* runways =
        nullptr;  // the view's runways with their shown ends; null: all shown
    apx::core::ApxMap map;
    bool gridWarningShown = false;  // the grid-result warning comes once per export
    // The output's row (fields right-trimmed) as the program holds it, empty when the program
    // holds no such row; none when it does not hold the table: the study's output.dbf says.
    std::optional<std::vector<std::string>> outputRow;

    bool Enabled(int item) const;
    // Whether the runway list shows the end; an end no runway names is not shown.
    bool EndShown(const std::string& end) const;
};

// The layer kinds of an export, in export order.
enum class ExportLayerKind {
    NoiseContours,
    OverlayContours,
    TerrainContours,
    Runways,
    FlightTracks,
    GridPoints,
    LocationPoints,
    PopulationPoints,
    TigerLines,
    RadarTracks,
    Drawings,
};

// Whether the view shows the kind's display item (tracks: any points, vector or sub-track
// kind); drawings: the CAD layer is on.
bool IsExportLayerSelected(const ExportSettings& settings, ExportLayerKind kind);

// A point converted by the unit choice; false when the study map cannot convert it.
bool ConvertExportPoint(const ExportSettings& settings, double x, double y, double& outX,
                        double& outY);

}  // namespace graph::output
