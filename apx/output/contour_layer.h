#pragma once
// The contour layer the output graphics draws (`_apx.bin`, or `_terrain70.bin` for terrain)
// and the contour tables written beside it (conr_pts.dbf, pop_conr.dbf and, with coverage,
// pct_area.dbf): the contours held in memory, their areas, their coverage of a boundary
// polygon, and the writing of the layer and the tables. Both contouring roads (the link's
// contour file and the program's shapefiles) fill a ContourLayer and hand it to
// ContourResultFiles. Qt-free.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/run/screening_points.h"

class StudyHeader;

namespace apx::output {

// The framework's application title: the caption of the contour steps' messages.
inline constexpr unsigned kProgramTitleId = 0xE000;

inline constexpr double kNmiPerFoot = 0.3048 / 1852.0;
inline constexpr double kNmiPerMetre = 1.0 / 1852.0;

struct ContourPoint {
    float x = 0.0f;  // nautical miles east of the study origin
    float y = 0.0f;  // nautical miles north
    bool ok = true;
};

// One contour line: a ring, outer or inner (a hole).
struct ContourPiece {
    bool inner = false;
    std::vector<ContourPoint> points;
    float minY = 0.0f, maxY = 0.0f;  // set by ContourLayer::Complete
};

struct ContourLevel {
    float level = 0.0f;
    std::vector<ContourPiece> pieces;
    bool ok = true;            // every point OK
    double area = 0.0;         // square nautical miles, holes taken out
    double coveredSqMi = 0.0;  // the part of the boundary polygon the level covers
};

// The absolute area of a ring closed from its last point back to its first; 0 for fewer
// than three points.
double RingArea(const std::vector<ContourPoint>& points);

struct ContourLayer {
    std::vector<ContourLevel> levels;
    // Each level's area and OK mark, and each piece's y-range.
    void Complete();
};

// What the layer file's header names besides the level count.
struct LayerHeader {
    std::string kind;      // "NOISE", "TERRAIN"
    std::string quantity;  // "dB", "ELEV"
    std::string title;
    std::string metric;
};

// Where the contour tables go.
struct ContourTablePaths {
    bool write = false;
    std::string contourPoints, contourPointsTemplate;  // conr_pts.dbf
    std::string contourAreas, contourAreasTemplate;    // pop_conr.dbf
};

// What the contour steps take from the open study.
struct ContourStudy {
    std::filesystem::path studyFolder;
    std::filesystem::path programFolder;  // its sys_dbf folder holds the table templates
    std::string boundaryFile;             // the study's boundary file, polyline text
    core::ApxMap map;
    std::string airportName;
    float tension = 0.0f, maxAngle = 0.0f, minLength = 0.0f;  // the contouring program's smoothing
    int programTimeLimitSeconds = 600;
};

// The contour steps' view of a study: its folder, the settings of its header and the map
// about its origin.
ContourStudy ContourStudyOf(const StudyHeader& header, const std::filesystem::path& studyFolder,
                            const std::filesystem::path& programFolder);

// The output's folder in the study: the study folder and the last folder name of the
// contour area table's path.
std::filesystem::path OutputFolderOf(const ContourStudy& study,
                                     const std::string& contourAreasPath);

// The contour grid of grid.dbf's CONTOUR row in `folder`, as a closed ring of its four
// corners; empty when the table cannot be opened, a ring of zeros without the row.
std::optional<std::array<run::PlanePoint, 5>> ReadContourGridRectangle(
    const std::filesystem::path& folder);
bool InsideRectangle(const std::array<run::PlanePoint, 5>& rectangle, float x, float y);

// The boundary polygon of a boundary file, closed: 0, IDS_BOUNDARY_READ_ERROR when it holds
// no vertex, IDS_BOUNDARY_PLACE_ERROR at the third vertex the study map cannot place.
// Vertices it cannot place are left out. A line's first character decides: 'L' opens the
// polygon and a second 'L' line ends it, '#' marks a comment, anything else is a vertex's
// latitude and longitude in degrees.
int ReadCoverageBoundary(std::istream& in, const core::ApxMap& map,
                         std::vector<run::PlanePoint>& boundary);

// The area of the boundary polygon each level covers, by scan lines 10 ft apart, holes taken
// out: 0, IDS_ODD_CROSSINGS_ERROR or IDS_COVERAGE_ERROR.
int ComputeCoverage(ContourLayer& layer, const std::vector<run::PlanePoint>& boundary);
// The boundary's area in square miles.
double BoundaryAreaSqMi(const std::vector<run::PlanePoint>& boundary);

// The files one contouring writes, each to a temporary file that replaces the old one only
// when the whole step has succeeded: any failure leaves every previous file as it was.
class ContourResultFiles {
public:
    ContourResultFiles(const ContourStudy& study, std::string layerPath, LayerHeader header,
                       ContourTablePaths tables, bool coverage);
    ~ContourResultFiles();
    ContourResultFiles(const ContourResultFiles&) = delete;
    ContourResultFiles& operator=(const ContourResultFiles&) = delete;

    // Checks the boundary file, opens the layer and the tables: 0 or an error id.
    int Open();
    // With coverage, reads the boundary polygon: 0 or an error id.
    int ReadBoundary();
    const ContourStudy& Study() const { return study_; }
    std::filesystem::path OutputFolder() const;
    // With coverage, the boundary and every contour against the contour grid of `rectangle`
    // (read from the output folder when not given); then everything is written and put in
    // place: 0 or an error id.
    int Finish(ContourLayer& layer,
               std::optional<std::array<run::PlanePoint, 5>> rectangle = std::nullopt);

private:
    bool WriteLayer(const ContourLayer& layer);
    bool WriteTableRows(const ContourLayer& layer, bool boundaryOk, double boundarySqMi);
    bool WriteLevelRows(const ContourLevel& level, bool boundaryOk, double boundarySqMi);
    bool WritePointRow(const ContourLevel& level, size_t piece, const ContourPoint& point);

    const ContourStudy& study_;
    std::string layerPath_;
    LayerHeader header_;
    ContourTablePaths tables_;
    bool coverage_;
    std::unique_ptr<core::SafeFileWriter> layer_;
    core::DbfFile points_, areas_, coverageTable_;
    std::vector<run::PlanePoint> boundary_;
};

}  // namespace apx::output
