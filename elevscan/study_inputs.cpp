/*
 * Reads the study's dBASE tables row by row through ReadRows and turns each row into a sorted-key
 * item. Grid rows become GridItem, point rows become PointRecord placed through the map, and
 * scenario rows become TerrainScenario. The grid items then drive BuildGridPoints, which lays out
 * standard and detailed receivers, and GetContourGridCorners, which gives the contour grid's
 * outline in map and geographic coordinates. Points are placed with the map as given, so its
 * origin must be set before the point readers run.
 */
#include "elevscan/study_inputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "elevscan/terrain_study.h"
#include "elevscan/terrain_utils.h"
#include "platform/base/message_sink.h"

namespace apx::elevscan {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// The field text is trimmed of blanks on both sides; an all-blank field gives an empty string.
std::string FieldText(const core::DbfFile& table, int n) {
    CString value;
    table.GetField(n, value);
    std::string text = value.str();
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

char FieldChar(const core::DbfFile& table, int n) {
    // The character starts as a blank, which is what remains if the read writes nothing.
    char c = ' ';
    table.GetFieldChar(n, &c);
    return c;
}

double FieldNumber(const core::DbfFile& table, int n) {
    // atof reads the leading number and gives 0 for empty or non-numeric text, so a blank numeric
    // field reads as 0.
    return std::atof(FieldText(table, n).c_str());
}

// Opens the table and hands every live row to `row`; 0 with the message when it cannot be
// opened (a damaged table has had its own).
int ReadRows(const std::string& path, const std::string& failure,
             const std::function<void(const core::DbfFile&)>& row) {
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        // A damaged table is not reported twice: only a table that fails without being damaged
        // shows `failure`.
        if (!table.IsDamaged()) core::ShowMessageBox(CString(failure), nullptr, nullptr, MB_OK);
        return 0;
    }
    while (table.ReadNextLive()) row(table);
    table.Close();
    return 1;
}

// The latitude comes from field latitudeField and the longitude from the field after it: fields 3
// and 4 for location and population points, 2 and 3 for screening points.
int ReadPointTable(core::SortedKeyArray& points, const core::ApxMap& map, const std::string& path,
                   const std::string& failure, int latitudeField) {
    return ReadRows(path, failure, [&](const core::DbfFile& table) {
        auto* point = new PointRecord();
        // A point with a blank id is added without a text key.
        if (const std::string id = FieldText(table, 1); !id.empty()) point->SetTextKey(id.c_str());
        // A point the map cannot place is taken at the origin.
        if (!map.LatLongToXY(FieldNumber(table, latitudeField),
                             FieldNumber(table, latitudeField + 1), &point->x, &point->y, false))
            point->x = point->y = 0.0;
        points.Add(point);
    });
}

std::string TablePath(const std::string& directory, const char* name) {
    return TerrainFilePath(directory, name).string();
}

std::string CannotRead(const std::string& path) { return "Can't open " + path + " for reading."; }

// Maps the run type letter of scenario.dbf: 'C' ambient screening, 'A' audibility, and any other
// letter single metric.
int RunTypeIndex(char letter) {
    switch (letter) {
        case 'C':
            return kRunAmbientScreening;
        case 'A':
            return kRunAudibility;
        default:
            return kRunSingleMetric;
    }
}

}  // namespace

GridItem::GridItem(const std::string& gridName)
    : core::SortedKeyItem(gridName.c_str()), name(gridName) {}

int ReadGridTable(core::SortedKeyArray& grids, std::string directory, std::string name) {
    // grid.dbf sits in the scenario's own folder under the study directory.
    const std::string path = TerrainFilePath(TerrainFilePath(directory, name), "grid.dbf").string();
    return ReadRows(path, CannotRead(path), [&](const core::DbfFile& table) {
        // Fields 1 to 9 are name, type, origin x and y, angle, the two distances and the two
        // counts; the counts are read as numbers and truncated to integers.
        auto* grid = new GridItem(FieldText(table, 1));
        grid->type = FieldChar(table, 2);
        grid->x = static_cast<float>(FieldNumber(table, 3));
        grid->y = static_cast<float>(FieldNumber(table, 4));
        grid->angle = FieldNumber(table, 5);
        grid->distanceI = static_cast<float>(FieldNumber(table, 6));
        grid->distanceJ = static_cast<float>(FieldNumber(table, 7));
        grid->countI = static_cast<std::int32_t>(FieldNumber(table, 8));
        grid->countJ = static_cast<std::int32_t>(FieldNumber(table, 9));
        grids.Add(grid);
    });
}

int ReadLocationPoints(core::SortedKeyArray& points, const core::ApxMap& map,
                       std::string directory) {
    const std::string path = TablePath(directory, "loc_pts.dbf");
    return ReadPointTable(points, map, path, CannotRead(path), 3);
}

int ReadPopulationPoints(core::SortedKeyArray& points, const core::ApxMap& map,
                         std::string directory) {
    const std::string path = TablePath(directory, "pop_pts.dbf");
    return ReadPointTable(points, map, path, CannotRead(path), 3);
}

int ReadScreeningPoints(std::string directory, const core::ApxMap& map,
                        core::SortedKeyArray& points) {
    const std::string path = TablePath(directory, "scr_pts.dbf");
    return ReadPointTable(points, map, path, "Could not open " + path + ".", 2);
}

int load_ScenarioDbfList(core::SortedKeyArray& scenarios, std::string directory) {
    const std::string path = TablePath(directory, "scenario.dbf");
    return ReadRows(path, CannotRead(path), [&](const core::DbfFile& table) {
        std::string name = FieldText(table, 1);
        // Each letter goes through unsigned char, as toupper requires for characters with the high
        // bit set.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The terrain option and the fill-in elevation are fields 19 and 37 of the table.
        new TerrainScenario(name, RunTypeIndex(FieldChar(table, 4)), FieldChar(table, 7),
                            FieldChar(table, 8), FieldChar(table, 9), FieldChar(table, 11),
                            FieldChar(table, 12), FieldChar(table, 19),
                            static_cast<int>(FieldNumber(table, 37)), &scenarios);
    });
}

// Point (i, j) is origin + i·distanceI·(cos t, sin t) + j·distanceJ·(−sin t, cos t), so j runs at
// right angles to i. With origin (0, 0), angle 90°, distanceI 1 and distanceJ 2, point (1, 1)
// comes out near (−2, 1). A count of zero or less gives no points.
void BuildGridPoints(const core::SortedKeyArray& grids, core::SortedKeyArray& points, char type) {
    for (int g = 0; g < grids.GetCount(); ++g) {
        const auto& grid = *static_cast<const GridItem*>(grids.GetAt(g));
        if (grid.type != type) continue;
        const double t = grid.angle * kRadPerDeg;
        for (int i = 0; i < grid.countI; ++i) {
            // The i part of a point is single precision, as the receivers have always been laid.
            const auto ic = static_cast<float>(i * grid.distanceI * std::cos(t));
            const auto is = static_cast<float>(i * grid.distanceI * std::sin(t));
            const float xi = grid.x + ic;
            const float yi = grid.y + is;
            for (int j = 0; j < grid.countJ; ++j) {
                auto* point = new PointRecord();
                point->x = xi - j * grid.distanceJ * std::sin(t);
                point->y = yi + j * grid.distanceJ * std::cos(t);
                points.Add(point);
            }
        }
    }
}

void GetContourGridCorners(const core::ApxMap& map, const core::SortedKeyArray& grids,
                           ContourGridCorners& out) {
    for (int g = 0; g < grids.GetCount(); ++g) {
        const auto& grid = *static_cast<const GridItem*>(grids.GetAt(g));
        // Only the first contour grid in table order is used; the function returns right after it.
        if (grid.type != 'C') continue;
        out.x = grid.x;
        out.y = grid.y;
        out.angle = grid.angle * kRadPerDeg;
        out.sideI = grid.distanceI;
        out.sideJ = grid.distanceJ;
        out.countI = grid.countI;
        out.countJ = grid.countJ;
        const double c = std::cos(out.angle), s = std::sin(out.angle);
        const OutlinePoint p0{out.x, out.y};
        // p1 is the end of the i side, p3 the end of the j side and p2 the far corner. With origin
        // (1, 2), angle 0, sideI 10 and sideJ 5 they are (11, 2), (11, 7) and (1, 7).
        const OutlinePoint p1{out.x + out.sideI * c, out.y + out.sideI * s};
        const OutlinePoint p2{p1.x - out.sideJ * s, p1.y + out.sideJ * c};
        const OutlinePoint p3{out.x - out.sideJ * s, out.y + out.sideJ * c};
        // The fifth point repeats the first to close the outline.
        out.planar = {p0, p1, p2, p3, p0};
        for (std::size_t k = 0; k < 5; ++k)
            map.XYToLatLong(out.planar[k].x, out.planar[k].y, &out.geographic[k].y,
                            &out.geographic[k].x, false);
        return;
    }
}

}  // namespace apx::elevscan
