// The terrain processor's contouring through the link and the conversion of its contours
// into the study's terrain contour layer.
#include <cmath>
#include <cstdio>

#include "apx/import/terrain/terrain_processor.h"
#include "apx/output/contour_convert.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"

namespace apx::import {

namespace {

// Caps the number of contour levels even when the elevation range allows more. For example,
// interval 10 over the range 0 to 2000 stops at level 990.
constexpr int kMostTerrainLevels = 100;
constexpr int kContourFileFormat = 1;

// Forwards each link call to the matching exported library function. Load succeeds only when the
// one-time load reports 0.
class LibraryLink final : public TerrainContourLink {
public:
    bool Load() override { return LoadContourLinkOnce() == 0; }
    void LoadGrid(const std::string& path) override { APX_Zontra_Link_LoadZRBGFGrid(path.c_str()); }
    void AddLevel(float level) override { APX_Zontra_Link_AddContourLevel(level); }
    void ClearLevels() override { APX_Zontra_Link_ClearContourLevels(); }
    void SetFileFormat(int format) override { APX_Zontra_Link_SetContourFileFormat(format); }
    void SetSmoothing(float tension, float maxAngle, float minLength) override {
        APX_Zontra_Link_SetSmoothingParameters(tension, maxAngle, minLength);
    }
    void SetOutputFile(const std::string& path) override { APX_Zontra_Link_SetOutputFileName(path.c_str()); }
    void ComputeContours() override { APX_Zontra_Link_ComputeContours(); }
    void DeleteGrid() override { APX_Zontra_Link_DeleteZRBGFGrid(); }
    bool Failed() override { return APX_Zontra_Link_HasErrorOccured() != 0; }
};

}  // namespace

// One link, made on first use, is shared by every processor built without its own.
TerrainContourLink& LibraryContourLink() {
    static LibraryLink link;
    return link;
}

// The order matters: the grid is loaded before the levels are added, and the output file, format
// and smoothing are set before ComputeContours. Levels and grid are cleared afterwards. Failed is
// checked after each stage, and the error id is returned at the first failure; otherwise the
// result is 0.
int TerrainProcessor::ContourTerrainGrid() {
    TerrainContourLink& link = *link_;
    if (!link.Load()) return IDS_CANNOT_LOAD_LINK;
    link.LoadGrid(GridPath());
    if (link.Failed()) return IDS_ERROR_WHILE_RUNNING_ZONTRA;
    const auto interval = static_cast<float>(settings_.interval);
    // Both ends are truncated to whole intervals toward zero. With interval 10, lowest -23 gives
    // -20 and highest 47 gives 40, so the levels are -20, -10, 0, ... 40.
    const auto lo = static_cast<float>(settings_.interval * std::trunc(lowest_ / settings_.interval));
    const auto hi = static_cast<float>(settings_.interval * std::trunc(highest_ / settings_.interval));
    for (int n = 0; n < kMostTerrainLevels; ++n) {
        const float level = lo + static_cast<float>(n) * interval;
        // The test is written negated so that a NaN level also ends the loop.
        if (!(level <= hi)) break;
        link.AddLevel(level);
        if (link.Failed()) return IDS_ERROR_WHILE_RUNNING_ZONTRA;
    }
    link.SetOutputFile(ContoursPath());
    link.SetFileFormat(kContourFileFormat);
    // The study's smoothing values pass through GetContourSmoothing before they reach the link.
    const zrbgf::ContourSmoothing s =
        zrbgf::GetContourSmoothing(smoothing_.tension, smoothing_.maxAngle, smoothing_.minLength);
    link.SetSmoothing(s.tension, s.maxAngle, s.minLength);
    if (link.Failed()) return IDS_ERROR_WHILE_RUNNING_ZONTRA;
    link.ComputeContours();
    link.ClearLevels();
    link.DeleteGrid();
    return link.Failed() ? IDS_ERROR_WHILE_RUNNING_ZONTRA : 0;
}

// The layer header carries the origin as its title and the unit word. The converter reads
// contours.dat and writes _terrain70.bin into the study folder using the study's map.
int TerrainProcessor::ConvertTerrainContours() {
    char title[64];
    std::snprintf(title, sizeof title, "Lat=%.5f Long=%.5f", settings_.originLat, settings_.originLon);
    output::ContourConversion conversion;
    conversion.contourFile = ContoursPath();
    conversion.feet = Feet();
    conversion.layerFile = LayerPath();
    conversion.header = {"TERRAIN", "ELEV", title, Feet() ? "feet" : "meters"};
    output::ContourStudy study;
    study.studyFolder = settings_.studyDir;
    study.map = map_;
    return output::ConvertContours(conversion, study);
}

}  // namespace apx::import
