// Planning the fill-in: which cells of the required area no terrain file covers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "elevscan/fill_in_tiles.h"
#include "elevscan/terrain_file_lists.h"
#include "engines/common/terrain/tile_3cd.h"
#include "platform/base/file_lookup.h"

namespace apx::elevscan {

namespace {

// Worked example: a 150 nmi side is cut at 60 and 120, while a side of exactly 60 is not cut.
constexpr double kEmptyAreaSplit = 60.0;  // nautical miles

// --- One-degree cells ----------------------------------------------------------------------

// The whole degree at or below an edge; an edge on a negative whole degree also takes the
// cell beyond it.
int firstCellIndex(double edge) {
    // The cast truncates toward zero, so negatives step down one: -77.3 gives -78, -77.0 also
    // gives -78, and 38.7 gives 38.
    const int whole = static_cast<int>(edge);
    return edge < 0 ? whole - 1 : whole;
}

// The terrain file that holds a cell, by any name the list reads, in any case.
const TerrainFileRecord* tileFileOf(std::span<const TerrainFileRecord> records,
                                    terrain::TileCell cell) {
    // Returns the first record whose file name readTileName reads as this cell. Names it cannot
    // read are passed over.
    for (const TerrainFileRecord& record : records) {
        const auto name = terrain::readTileName(record.fileName);
        if (name && name->cell == cell) return &record;
    }
    return nullptr;
}

void planTileCells(const core::ApxMap& map, std::span<const TerrainFileRecord> records,
                   const Corners& area, core::SortedKeyArray& usedFiles,
                   core::SortedKeyArray& fillIn) {
    // Bounding box of the corners in degrees, with x as longitude. Corners 0 and 1 form the south
    // edge, 2 and 3 the north, 0 and 3 the west, and 1 and 2 the east.
    const double south = std::min(area[0].y, area[1].y);
    const double north = std::max(area[2].y, area[3].y);
    const double west = std::min(area[0].x, area[3].x);
    const double east = std::max(area[1].x, area[2].x);
    // The loops run while the index is at most the far edge. So a south edge of 38.2 and a north
    // edge of 39.0 take cells 38 and 39.
    for (int lat = firstCellIndex(south); lat <= north; ++lat) {
        for (int lon = firstCellIndex(west); lon <= east; ++lon) {
            const terrain::TileCell cell{lat, lon};
            if (const TerrainFileRecord* present = tileFileOf(records, cell)) {
                NoteUsedFile(usedFiles, present->fileName);
                continue;
            }
            // Each missing cell becomes a new record, named by tileFileName, with a one-degree
            // square outline, and is handed to fillIn.
            auto* tile = new TerrainFileRecord(terrain::tileFileName(cell));
            const double x = lon, y = lat;
            tile->SetOutlines(map, {{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}});
            fillIn.Add(tile);
        }
    }
}

// --- The cut grid -----------------------------------------------------------------------------

// Equal cuts stay side by side.
void insertCut(std::vector<double>& cuts, double value) {
    // upper_bound keeps the cuts sorted, placing a repeated value after its equals. Duplicates
    // stay, which gives a zero-width column or row.
    cuts.insert(std::upper_bound(cuts.begin(), cuts.end(), value), value);
}

// Cuts every 60 nmi across a side longer than that; true when any was made.
bool splitSide(std::vector<double>& cuts, double low, double high) {
    bool split = false;
    if (high - low <= kEmptyAreaSplit) return false;
    for (int k = 1; low + k * kEmptyAreaSplit < high; ++k) {
        insertCut(cuts, low + k * kEmptyAreaSplit);
        split = true;
    }
    return split;
}

std::string gridTileName(int column, int row, const char* extension) {
    char name[40];
    // Four-digit column, then four-digit row: column 2, row 15 with .FLT gives GF_00020015.FLT.
    std::snprintf(name, sizeof name, "GF_%04d%04d%s", column, row, extension);
    return name;
}

// The column number of a cut-grid tile's name; -1 for another name.
int tileColumn(const std::string& name) {
    // Needs GF_ followed by eight digits, then reads the first four, so GF_00020015.FLT gives 2.
    if (name.size() < 11 || name.compare(0, 3, "GF_") != 0) return -1;
    for (std::size_t i = 3; i < 11; ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    return std::atoi(name.substr(3, 4).c_str());
}

// The tile becomes the rectangle of the four study corners, its geographic outline their
// latitudes and longitudes.
void setCellCorners(TerrainFileRecord& tile, const core::ApxMap& map, const Corners& corners) {
    // Five entries close the outline back on corner 0 (i % 4), because InsideOutline walks edges
    // from k to k + 1.
    for (std::size_t i = 0; i < 5; ++i) {
        tile.innerRectangle[i] = corners[i % 4];
        double lat = 0.0, lon = 0.0;
        map.XYToLatLong(corners[i % 4].x, corners[i % 4].y, &lat, &lon, false);
        // Stored as (longitude, latitude), x first.
        tile.geographicOutline[i] = {lon, lat};
    }
}

bool covers(std::span<const TerrainFileRecord> records, const OutlinePoint& point,
            core::SortedKeyArray& usedFiles) {
    // Stops at the first covering file, which is the only one recorded as used.
    for (const TerrainFileRecord& record : records) {
        if (InsideOutline(record.planarOutline, point.x, point.y)) {
            NoteUsedFile(usedFiles, record.fileName);
            return true;
        }
    }
    return false;
}

void addCandidateCell(const core::ApxMap& map, int column, int row, const Corners& cell,
                      core::SortedKeyArray& candidates, core::SortedKeyArray& fillIn) {
    const std::string name = gridTileName(column, row, ".FLT");
    // The cell is planned as a fill-in tile right away, and taken back out later if all its
    // samples are covered.
    auto* tile = new TerrainFileRecord(name);
    tile->headerFileName = gridTileName(column, row, ".HDR");
    setCellCorners(*tile, map, cell);
    fillIn.Add(tile);

    auto* candidate = new PointRecord(name);
    // Nine samples: the corners, the edge midpoints and the centre, stored at 3i + j with i along
    // x and j along y.
    const double xs[] = {cell[0].x, (cell[0].x + cell[1].x) / 2, cell[1].x};
    const double ys[] = {cell[0].y, (cell[0].y + cell[3].y) / 2, cell[3].y};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            candidate->samples[static_cast<std::size_t>(3 * i + j)] = {xs[i], ys[j]};
    candidates.Add(candidate);
}

// A tile takes over the next one of its column when that starts where it ends.
void mergeColumns(const core::ApxMap& map, core::SortedKeyArray& fillIn) {
    int i = 0;
    // Walks neighbouring entries of fillIn. After a merge, i stays put, so the grown tile can take
    // the following one too.
    while (i + 1 < fillIn.GetCount()) {
        TerrainFileRecord* a = TerrainRecordAt(fillIn, i);
        const TerrainFileRecord* b = TerrainRecordAt(fillIn, i + 1);
        const int column = tileColumn(a->fileName);
        if (column >= 0 && column == tileColumn(b->fileName) &&
            a->innerRectangle[2].y == b->innerRectangle[0].y) {
            setCellCorners(*a, map,
                           {a->innerRectangle[0], a->innerRectangle[1], b->innerRectangle[2],
                            b->innerRectangle[3]});
            fillIn.RemoveAt(i + 1);
        } else {
            ++i;
        }
    }
}

// A tile takes over its eastern neighbour of the same row when they span the same rows.
void mergeRows(const core::ApxMap& map, int columns, int rows, core::SortedKeyArray& fillIn) {
    for (int row = 0; row < rows; ++row) {
        // current is the tile that absorbs. It stays after a merge, so a run of joining tiles ends
        // up in its westmost one. It moves to next on any miss, including a name no longer
        // present.
        int current = 0;
        for (int next = 1; next < columns; ++next) {
            TerrainFileRecord* a = TerrainRecordNamed(fillIn, gridTileName(current, row, ".FLT"));
            TerrainFileRecord* b = TerrainRecordNamed(fillIn, gridTileName(next, row, ".FLT"));
            // Joining needs a shared vertical edge plus equal bottoms and tops. Tiles that
            // mergeColumns grew to different heights therefore stay apart.
            const bool joins = a && b && a->innerRectangle[1].x == b->innerRectangle[0].x &&
                               a->innerRectangle[0].y == b->innerRectangle[0].y &&
                               a->innerRectangle[2].y == b->innerRectangle[2].y;
            if (!joins) {
                current = next;
                continue;
            }
            setCellCorners(*a, map,
                           {a->innerRectangle[0], b->innerRectangle[1], b->innerRectangle[2],
                            a->innerRectangle[3]});
            fillIn.RemoveAt(fillIn.IndexOf(b));
        }
    }
}

void planCutGrid(const core::ApxMap& map, std::span<const TerrainFileRecord> records,
                 const Corners& area, core::SortedKeyArray& usedFiles,
                 core::SortedKeyArray& fillIn) {
    // Cuts come from corners 0 and 2 of every file's inner rectangle that fall strictly inside the
    // area, then from the area's own edges, the x and y of its corners 0 and 2.
    const double x0 = area[0].x, x1 = area[1].x, y0 = area[0].y, y3 = area[3].y;
    std::vector<double> xs, ys;
    for (const TerrainFileRecord& record : records) {
        for (const OutlinePoint& corner : {record.innerRectangle[0], record.innerRectangle[2]}) {
            if (x0 < corner.x && corner.x < x1) insertCut(xs, corner.x);
            if (y0 < corner.y && corner.y < y3) insertCut(ys, corner.y);
        }
    }
    insertCut(xs, x0);
    insertCut(xs, area[2].x);
    insertCut(ys, y0);
    insertCut(ys, area[2].y);
    bool split = false;
    // Only an area that no file edge cuts is split into 60 nmi cells.
    if (xs.size() == 2 && ys.size() == 2) {
        split = splitSide(xs, x0, x1);
        split = splitSide(ys, y0, y3) || split;
    }

    core::SortedKeyArray candidates(100, true, 'S');
    const int columns = static_cast<int>(xs.size());
    const int rows = static_cast<int>(ys.size());
    for (int i = 0; i + 1 < columns; ++i)
        for (int j = 0; j + 1 < rows; ++j)
            addCandidateCell(
                map, i, j,
                {{{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}}},
                candidates, fillIn);

    for (int c = 0; c < candidates.GetCount(); ++c) {
        const auto* candidate = static_cast<const PointRecord*>(candidates.GetAt(c));
        bool all = true;
        for (const OutlinePoint& sample : candidate->samples)
            all = covers(records, sample, usedFiles) && all;
        // A cell whose nine samples are all covered is dropped; partly covered cells stay whole.
        if (all) fillIn.RemoveAt(fillIn.IndexOf(TerrainRecordNamed(fillIn, candidate->name)));
    }
    // Split areas keep their separate cells; the merges run only on cells cut by file edges.
    if (split) return;
    mergeColumns(map, fillIn);
    mergeRows(map, columns, rows, fillIn);
}

}  // namespace

bool InsideOutline(const Outline& outline, double x, double y) {
    bool inside = false;
    // Ray-crossing test over the closed five-point outline, counting the edges met to the right of
    // the point. Worked example: for the unit square and (0.5, 0.5), only the edge at x = 1 is
    // crossed, once, so the point is inside.
    for (std::size_t k = 0; k < 4; ++k) {
        const OutlinePoint& a = outline[k];
        const OutlinePoint& b = outline[k + 1];
        // A vertex at the point's height, on or to the right of it, toggles once as the start of
        // its edge. The strict test below keeps the edge ending there from counting it again.
        if (y == a.y && x <= a.x) {
            inside = !inside;
        } else if ((a.y < y && y < b.y) || (b.y < y && y < a.y)) {
            if (a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y) >= x) inside = !inside;
        }
    }
    return inside;
}

int BuildFillInTiles(const core::ApxMap& map, std::span<const TerrainFileRecord> records,
                     const Corners& geographicArea, const Corners& planarArea,
                     const std::string& kind, core::SortedKeyArray& usedFiles,
                     core::SortedKeyArray& fillIn) {
    // Kind is compared ignoring case. CD plans one-degree tiles over the geographic area, GF and
    // DM plan the cut grid over the planar area, and any other kind adds nothing. The result is
    // always 0.
    if (platform::equalsIgnoreCase(kind, "CD"))
        planTileCells(map, records, geographicArea, usedFiles, fillIn);
    else if (platform::equalsIgnoreCase(kind, "GF") || platform::equalsIgnoreCase(kind, "DM"))
        planCutGrid(map, records, planarArea, usedFiles, fillIn);
    return 0;
}

}  // namespace apx::elevscan
