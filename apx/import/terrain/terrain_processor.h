#pragma once
// The terrain processor: samples the ground elevations of a terrain folder (3CD tiles, made
// first from 3TX tiles where needed, DEM or GridFloat layers) inside a possibly rotated
// rectangle about the study origin, writes them as the contouring link's scattered-point
// grid terrain.grd, has the link contour it and converts the contours into the study's
// terrain contour layer _terrain70.bin. Qt-free.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"
#include "engines/common/terrain/terrain_file_list.h"

struct ZrbgfFile;

namespace apx::import {

struct TerrainProcessorSettings {
    std::string studyDir;
    std::string terrainDir;
    char unit = 'F';  // 'F': feet, lengths in nmi; any other letter: metres, lengths in km
    double originLat = 0.0;
    double originLon = 0.0;
    double interval = 0.0;  // in the output unit
    double cornerX = 0.0;
    double cornerY = 0.0;
    double sizeX = 0.0;
    double sizeY = 0.0;
    double rotation = 0.0;  // degrees counter-clockwise about the corner
};

// Results besides 0, the terrain file results and the ids of the messages for the caller.
inline constexpr int kTerrainRefused = -1;  // the coverage check showed why

// The format texts: Process3CD's, then ProcessDemOrGridFloat's.
inline constexpr const char* kTileFormat = "3CD/3TX";
inline constexpr const char* kDemFormat = "Digital Elevation Model (DEM)";
inline constexpr const char* kGridFloatFormat = "GridFloat";

// What the contouring link is asked for; tests put a recording one in.
class TerrainContourLink {
public:
    virtual ~TerrainContourLink() = default;
    virtual bool Load() = 0;
    virtual void LoadGrid(const std::string& path) = 0;
    virtual void AddLevel(float level) = 0;
    virtual void ClearLevels() = 0;
    virtual void SetFileFormat(int format) = 0;
    virtual void SetSmoothing(float tension, float maxAngle, float minLength) = 0;
    virtual void SetOutputFile(const std::string& path) = 0;
    virtual void ComputeContours() = 0;
    virtual void DeleteGrid() = 0;
    virtual bool Failed() = 0;
};

// The link library of the program folder.
TerrainContourLink& LibraryContourLink();

// The study's contour smoothing, handed to the link.
struct TerrainSmoothing {
    float tension = 0.0f, maxAngle = 0.0f, minLength = 0.0f;
};

class TerrainProcessor {
public:
    explicit TerrainProcessor(const TerrainProcessorSettings& settings,
                              TerrainSmoothing smoothing = {}, TerrainContourLink* link = nullptr);
    ~TerrainProcessor();
    TerrainProcessor(const TerrainProcessor&) = delete;
    TerrainProcessor& operator=(const TerrainProcessor&) = delete;

    int Process3CD();
    int ProcessDemOrGridFloat(const std::string& format);

    // The steps, public for their tests.
    int WriteTerrainGridHeader(int sourceKind);
    int Sample3CDTile();
    int SampleLayerFile(const std::string& path);
    void WriteBoundaryFrame();
    // The grid is written beside terrain.grd and replaces it only when whole: closing puts it
    // in place (false when it could not be), abandoning deletes it.
    bool CloseGrid();
    void AbandonGrid();
    int ContourTerrainGrid();
    int ConvertTerrainContours();

    double LowestElevation() const { return lowest_; }
    double HighestElevation() const { return highest_; }
    void NoteElevation(double z);
    terrain::TerrainFileList& Files() { return files_; }
    const elevscan::Outline& OutlineNmi() const { return outlineNmi_; }
    double SizeXNmi() const { return sizeXNmi_; }
    double SizeYNmi() const { return sizeYNmi_; }
    std::string GridPath() const { return OutputPath("terrain.grd"); }
    std::string PartialGridPath() const { return OutputPath(".terrain.grd.partial"); }
    std::string ContoursPath() const { return OutputPath("contours.dat"); }
    std::string LayerPath() const { return OutputPath("_terrain70.bin"); }

private:
    int ConvertTextTiles();
    // The coverage check of the listed files: 0 with the indices of the files to read in
    // order (none when the check could not be made), or -1.
    int CheckCoverage(const std::string& kind, std::vector<std::size_t>& ordered);
    int SampleAndContour(const std::vector<std::size_t>& ordered, int sourceKind);
    // One point along a profile: false when the profile is to be left.
    bool VisitPoint(double latitude, double longitude, const double* z, bool& runOpen);
    std::string OutputPath(const char* name) const;
    bool Feet() const { return settings_.unit == 'F'; }
    // The levels are steps of the interval: none can be formed from 0, so nothing is done.
    bool IntervalUsable() const { return settings_.interval > 0.0; }
    double OutputPerNmi() const;
    // Whether a study point (nmi) lies in the rectangle.
    bool Inside(double x, double y) const;
    void EndRun(bool& runOpen);

    TerrainProcessorSettings settings_;
    TerrainSmoothing smoothing_;
    TerrainContourLink* link_;
    core::ApxMap map_;
    terrain::TerrainFileList files_;
    std::vector<std::string> gridFloatPrj_, gridFloatHdr_;
    ZrbgfFile* grid_ = nullptr;
    double cornerXNmi_ = 0.0, cornerYNmi_ = 0.0, sizeXNmi_ = 0.0, sizeYNmi_ = 0.0;
    double cornerXOut_ = 0.0, cornerYOut_ = 0.0, sizeXOut_ = 0.0, sizeYOut_ = 0.0;
    double sinT_ = 0.0, cosT_ = 1.0;
    elevscan::Outline outlineNmi_{};
    elevscan::Outline outlineDegrees_{};  // (longitude, latitude)
    double lowest_ = 1e300;
    double highest_ = -1e300;
};

}  // namespace apx::import
