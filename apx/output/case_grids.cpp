/*
 * Converts one case's engine grid results into a contouring grid file, written through
 * ReplacingGridFile so the target changes only when the whole conversion succeeds. The recursive
 * path reads the cell count, then each cell's header and 3 x 3 blocks from "grid". It writes the
 * CART record and grid header once, from the first cell, then a GRID per cell followed by the
 * sub-grids that Refinements builds from "contour". The fixed path checks that the point file
 * holds exactly nx x ny points and writes them as one GRID. Each failure returns a kConvert code.
 */
#include "apx/output/case_grids.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "apx/output/zrbgf/zrbgf_writer.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace fs = std::filesystem;

namespace apx::output {

namespace {

// No result file of the engine comes near this; a larger one is refused unread.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;
constexpr float kMissingValue = -99.9f;  // what a NaN of the engine becomes
// The value a cell point keeps when no block writes it; it differs from kMissingValue, so an
// unwritten point and a NaN stay distinguishable.
constexpr float kUnsetValue = -999.9f;
constexpr int kMinRefinement = 4, kMaxRefinement = 18;
// Levels a refinement record may name; names_, parents_ and pending_ are indexed by level up to
// kLastSubLevel.
constexpr int kFirstSubLevel = 4, kLastSubLevel = 17;
// 4 floats (16), a 4-byte gap (20), ni and nj (24), a gap (28), lat (32), a gap (36), lon (40),
// refinement (42), rotation (46), as ReadCellHeader reads them.
constexpr std::size_t kCellHeaderBytes = 46;
// Three int16 fields, an int16 group and five floats: 8 + 20 = 28 bytes.
constexpr std::size_t kRefinementBytes = 28;
constexpr std::size_t kFixedPointBytes = 16;

// Little-endian fields read from a whole file; every read is checked against its end.
class ByteCursor {
public:
    explicit ByteCursor(const std::string& bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool Has(std::uint64_t count) const { return count <= Remaining(); }
    template <class T>
    T Take() {
        T value{};
        std::memcpy(&value, bytes_.data() + pos_, sizeof value);
        pos_ += sizeof value;
        return value;
    }
    void Skip(std::size_t count) { pos_ += count; }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

float Level(float value) { return std::isnan(value) ? kMissingValue : value; }

std::optional<std::string> ReadCaseFile(const fs::path& path) {
    platform::InputBytes input = platform::readInputFile(path, kMaxInputBytes);
    if (!input.ok()) return std::nullopt;
    return std::move(input.bytes);
}

void WriteHead(ZrbgfFile* w, float lon, float lat, const GridHeader& header) {
    ZrbgfWriteCART(w, lon, lat, 0.0f, 0.0f, kZrbgfFeet, 0.0f);
    WriteGridHeader(w, header);
}

struct CellHeader {
    float x0, y0, bx, by;
    int16_t ni, nj;
    float lat, lon;
    int16_t refinement;
    float rotation;
};

// Nothing when fewer than 46 bytes remain or a field is out of range: refinement outside 4..18,
// rotation outside ±90 degrees, a cell that is not square, or fewer than 3 points a side.
std::optional<CellHeader> ReadCellHeader(ByteCursor& in) {
    if (!in.Has(kCellHeaderBytes)) return std::nullopt;
    CellHeader h{};
    h.x0 = in.Take<float>();
    h.y0 = in.Take<float>();
    h.bx = in.Take<float>();
    h.by = in.Take<float>();
    in.Skip(4);
    h.ni = in.Take<int16_t>();
    h.nj = in.Take<int16_t>();
    in.Skip(4);
    h.lat = in.Take<float>();
    in.Skip(4);
    h.lon = in.Take<float>();
    h.refinement = in.Take<int16_t>();
    h.rotation = in.Take<float>();
    const bool ok = h.refinement >= kMinRefinement && h.refinement <= kMaxRefinement && h.rotation >= -90.0f &&
                    h.rotation <= 90.0f && h.ni == h.nj && h.ni >= 3;
    if (!ok) return std::nullopt;
    return h;
}

// The cell's points, i outer and j inner, from its 3 x 3 blocks; a point shared by two
// blocks keeps the first value read. Nothing when the file is too short for the blocks.
std::optional<std::vector<float>> ReadCellValues(ByteCursor& in, const CellHeader& h) {
    const int ni = h.ni, nj = h.nj;
    const std::uint64_t blocks = static_cast<std::uint64_t>(ni / 2) * static_cast<std::uint64_t>(nj / 2);
    // Each block is 9 floats of 4 bytes; for ni = nj = 5 that is 2 x 2 blocks, 36 floats, 144
    // bytes, checked before any read.
    if (!in.Has(blocks * 9 * 4)) return std::nullopt;
    std::vector<float> values(static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj), kUnsetValue);
    std::vector<bool> set(values.size(), false);
    for (int t = 0; t < nj / 2; ++t)
        for (int u = 0; u < ni / 2; ++u)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    const float v = Level(in.Take<float>());
                    // Blocks step by 2, so neighbours share an edge row or column, and t counts
                    // columns from the high end. For nj = 5, t = 0 fills columns 2..4 and t = 1
                    // columns 0..2, so column 2 keeps t = 0's value.
                    const int row = 2 * u + a, column = 2 * (nj / 2 - 1 - t) + b;
                    const std::size_t index = static_cast<std::size_t>(row) * nj + column;
                    if (!set[index]) {
                        values[index] = v;
                        set[index] = true;
                    }
                }
    return values;
}

// A refined 3 x 3 block of a grid: its 16 new points of the 5 x 5 refinement.
struct PendingSubGrid {
    std::string name;
    // The cell number at level 4, else the name of the sub-grid of the level above.
    std::string parent;
    int32_t i = 0;
    int32_t j = 0;
    std::array<float, 16> values{};
};

struct Point {
    int32_t i = 0;
    int32_t j = 0;
};

// Per quadrant: the parent point it gives the next level and the slotList its five values
// fill (-1: the value is not used).
constexpr std::array<Point, 4> kQuadrantParent{{{1, 3}, {3, 3}, {3, 1}, {1, 1}}};
// Together the quadrants fill slots 0..15 exactly once (5 + 4 + 4 + 3 values); a slot whose
// quadrant never arrives stays 0.
constexpr std::array<std::array<int, 5>, 4> kQuadrantSlots{
    {{1, 4, 5, 6, 8}, {-1, 11, 12, 13, 15}, {7, 9, 10, -1, 14}, {0, 2, 3, -1, -1}}};

// The refinement records of one cell, turned into sub-grids written a group at a time so
// that every level comes out after the level it refines.
class Refinements {
public:
    // names_ holds, per level, the latest sub-grid's name, "X" meaning none yet; a record that
    // starts a cell refinement sets names_[3] to the cell itself.
    Refinements(ZrbgfFile* w, int cell, int ni, int nj) : w_(w), cell_(cell), ni_(ni), nj_(nj) {
        names_.fill("X");
    }

    // Reads records to the end of the file: kConvertBadGrid for a record out of range,
    // kConvertNoContour for a file whose last record is cut.
    int ReadAll(ByteCursor& in) {
        // Records accumulate in pending_ until the group number changes, which flushes them first;
        // with group_ starting at 1, a first record of group 1 flushes nothing.
        while (in.Has(kRefinementBytes)) {
            const auto r0 = in.Take<int16_t>(), r1 = in.Take<int16_t>(), r2 = in.Take<int16_t>();
            const auto group = in.Take<int16_t>();
            std::array<float, 5> v{};
            for (float& value : v) value = Level(in.Take<float>());
            if (group != group_) {
                Flush();
                group_ = group;
            }
            if (!Apply(r0, r1, r2, v)) return kConvertBadGrid;
        }
        // A cut record is a file the engine did not finish: none of it is used.
        if (in.Remaining() != 0) return kConvertNoContour;
        // The last group is written only after the whole file has checked out.
        Flush();
        return kConvertDone;
    }

private:
    // When r0 is below 4, r0 is the quadrant and (2 r1 + 1, 2 r2 - 1) is the cell point refined,
    // which must lie inside the cell's border; otherwise r0 is the level and r1 the quadrant.
    // Example: r0 = 2, r1 = 3, r2 = 2 gives quadrant 2 of level 4 on point (7, 3), accepted only
    // when ni is at least 9.
    bool Apply(int r0, int r1, int r2, const std::array<float, 5>& v) {
        int level = r0, quadrant = r1;
        if (r0 < kFirstSubLevel) {
            const Point parent{2 * r1 + 1, 2 * r2 - 1};
            if (r0 < 0 || parent.i < 1 || parent.i > ni_ - 2 || parent.j < 1 || parent.j > nj_ - 2) return false;
            level = kFirstSubLevel;
            quadrant = r0;
            names_[kFirstSubLevel - 1] = std::to_string(cell_);
            parents_[kFirstSubLevel - 1] = parent;
        }
        if (level > kLastSubLevel || quadrant < 0 || quadrant > 3) return false;
        const auto L = static_cast<std::size_t>(level);
        // The point this quadrant gives the next level, read when a quadrant 0 opens a sub-grid at
        // level L + 1.
        parents_[L] = kQuadrantParent[static_cast<std::size_t>(quadrant)];
        // Quadrant 0 opens a new sub-grid at this level; quadrants 1 to 3 fill the latest one.
        if (quadrant == 0) {
            // A block whose parent level has no grid yet carries no usable data.
            if (names_[L - 1] == "X") return true;
            PendingSubGrid s;
            s.name = std::to_string(cell_) + std::to_string(++counter_);
            s.parent = names_[L - 1];
            s.i = parents_[L - 1].i;
            s.j = parents_[L - 1].j;
            names_[L] = s.name;
            pending_[L].push_back(std::move(s));
        }
        if (pending_[L].empty()) return true;
        PendingSubGrid& latest = pending_[L].back();
        const auto& slotList = kQuadrantSlots[static_cast<std::size_t>(quadrant)];
        for (std::size_t k = 0; k < slotList.size(); ++k)
            if (slotList[k] >= 0) latest.values[static_cast<std::size_t>(slotList[k])] = v[k];
        return true;
    }

    // Writes pending sub-grids from level 4 up, so each parent grid comes before the sub-grids
    // naming it. names_ keep their values across groups.
    void Flush() {
        for (int level = kFirstSubLevel; level <= kLastSubLevel; ++level) {
            auto& list = pending_[static_cast<std::size_t>(level)];
            for (const PendingSubGrid& s : list) {
                ZrbgfWriteSUBG(w_, s.name.c_str(), s.parent.c_str(), s.i, s.j, 5, 5);
                for (float value : s.values) ZrbgfWriteValue(w_, value);
            }
            list.clear();
        }
    }

    ZrbgfFile* w_;
    int cell_;
    int ni_, nj_;
    int counter_ = 0;
    int group_ = 1;
    std::array<std::string, kLastSubLevel + 1> names_;
    std::array<Point, kLastSubLevel + 1> parents_{};
    std::array<std::vector<PendingSubGrid>, kLastSubLevel + 1> pending_;
};

// Each file starts with an int32: the grid's is the cell count, and the contour file's is skipped.
// A negative count is a bad grid; zero cells writes no CART or header.
int ConvertCells(ZrbgfFile* w, const std::string& grid, const std::string& contour, const GridHeader& header) {
    ByteCursor cells(grid);
    ByteCursor records(contour);
    if (!cells.Has(4)) return kConvertBadGrid;
    const auto count = cells.Take<int32_t>();
    if (!records.Has(4)) return kConvertNoContour;
    records.Skip(4);  // its count is not used
    if (count < 0) return kConvertBadGrid;
    for (int32_t k = 0; k < count; ++k) {
        const auto h = ReadCellHeader(cells);
        if (!h) return kConvertBadGrid;
        if (k == 0) WriteHead(w, h->lon, h->lat, header);
        const auto values = ReadCellValues(cells, *h);
        if (!values) return kConvertBadGrid;
        // The spacing written is half the header's bx and by.
        ZrbgfWriteGRID(w, std::to_string(k).c_str(), h->ni, h->nj, h->bx / 2, h->by / 2, kZrbgfFeet, h->x0, h->y0,
                       h->rotation);
        for (float v : *values) ZrbgfWriteValue(w, v);
        Refinements refinements(w, k, h->ni, h->nj);
        if (const int read = refinements.ReadAll(records); read != kConvertDone) return read;
    }
    return kConvertDone;
}

// Commits the file when the conversion succeeded; a failed write counts as a file that
// could not be created.
int Finish(ReplacingGridFile& file, int result) {
    if (result != kConvertDone) return result;
    return file.Commit() ? kConvertDone : kConvertCannotCreate;
}

}  // namespace

// The target is resolved to an existing file of that name in any letter case. The temporary is
// that path plus ".part", in the same folder.
ReplacingGridFile::ReplacingGridFile(fs::path target)
    : target_(platform::namedFilePath(target.parent_path(), target.filename().string())) {
    temp_ = target_;
    temp_ += ".part";
}

// A writer still open means Commit was not reached: close it and delete the partial file, ignoring
// errors.
ReplacingGridFile::~ReplacingGridFile() {
    if (writer_ == nullptr) return;
    ZrbgfClose(writer_);
    std::error_code ec;
    fs::remove(temp_, ec);
}

bool ReplacingGridFile::Open() {
    writer_ = ZrbgfCreate(temp_.string());
    return writer_ != nullptr;
}

// The temporary is renamed only when close reports every write done. writer_ is cleared first, so
// the destructor cannot close it twice.
bool ReplacingGridFile::Commit() {
    if (writer_ == nullptr) return false;
    const bool written = ZrbgfClose(writer_);
    writer_ = nullptr;
    std::error_code ec;
    if (written) fs::rename(temp_, target_, ec);
    if (!written || ec) {
        fs::remove(temp_, ec);
        return false;
    }
    return true;
}

// Example with byRefinement: di = dj = 6 at refinement 4 gives 3 x 0.5 = 1.5, divided by 1 + 3 =
// 4, so 0.375 nmi; then nx = ny = trunc(6 / 0.375) + 1 = 17 and dx = dy = 0.375 x 1852 / 0.3048 ≈
// 2278.5 ft.
FixedGridGeometry FixedGridOf(double di, double dj, float rotation, bool byRefinement, int refinement,
                              double spacingNmi) {
    double d = spacingNmi;
    if (byRefinement) d = (di / 2.0 * std::pow(2.0, -(refinement - 3))) / (1.0 - std::trunc(-di / 2.0));
    FixedGridGeometry g;
    // A zero, negative or NaN spacing returns the zero geometry, which ConvertFixedCaseGrid
    // refuses as a bad grid.
    if (!(d > 0.0)) return g;
    g.nx = static_cast<int>(std::trunc(di / d)) + 1;
    g.ny = static_cast<int>(std::trunc(dj / d)) + 1;
    g.dx = g.dy = static_cast<float>(d * 1852.0 / 0.3048);
    g.rotation = rotation;
    return g;
}

int ConvertRecursiveCaseGrid(const fs::path& caseFolder, const fs::path& target, const GridHeader& header) {
    ReplacingGridFile file(target);
    // The temporary opens before the inputs are read, so an unwritable target reports
    // kConvertCannotCreate even when the inputs are missing.
    if (!file.Open()) return kConvertCannotCreate;
    const auto grid = ReadCaseFile(platform::namedFilePath(caseFolder, "grid"));
    if (!grid || grid->empty()) return kConvertBadGrid;
    const auto contour = ReadCaseFile(platform::namedFilePath(caseFolder, "contour"));
    if (!contour || contour->empty()) return kConvertNoContour;
    return Finish(file, ConvertCells(file.Writer(), *grid, *contour, header));
}

int ConvertFixedCaseGrid(const fs::path& caseFolder, const fs::path& target, const GridHeader& header,
                         const FixedGridGeometry& g, float originLon, float originLat) {
    ReplacingGridFile file(target);
    if (!file.Open()) return kConvertCannotCreate;
    // The engines' grid files in any letter case.
    const std::optional<fs::path> joined = platform::findNamedFile(caseFolder, "grid");
    const auto points =
        ReadCaseFile(joined.value_or(platform::namedFilePath(caseFolder, "fixedgrid")));
    if (!points || points->empty() || g.nx < 1 || g.ny < 1) return kConvertBadGrid;
    const std::uint64_t count = static_cast<std::uint64_t>(g.nx) * static_cast<std::uint64_t>(g.ny);
    // The file must hold exactly nx x ny 16-byte points (x, y floats and a double level). Any
    // other size is refused before anything is written, which lets the loop read without Has
    // checks.
    if (points->size() != count * kFixedPointBytes) return kConvertBadGrid;
    ZrbgfFile* w = file.Writer();
    WriteHead(w, originLon, originLat, header);
    ByteCursor in(*points);
    for (std::uint64_t k = 0; k < count; ++k) {
        const auto x = in.Take<float>(), y = in.Take<float>();
        const auto level = in.Take<double>();
        // The GRID's origin is the first point's x and y, so it is written once that point has
        // been read.
        if (k == 0) ZrbgfWriteGRID(w, "0", g.nx, g.ny, g.dx, g.dy, kZrbgfFeet, x, y, g.rotation);
        ZrbgfWriteValue(w, static_cast<float>(level));
    }
    return Finish(file, kConvertDone);
}

}  // namespace apx::output
