/*
 * Keeps one loaded grid set between calls, together with a surface built from it on first use, the
 * contour levels, an output path and a sticky first error. Load swaps in a new grid and drops the
 * cached surface. Combine and Merge rewrite the held grid's values in place from a second file,
 * sampled at the held grid's value positions, then drop the surface so the next probe or contour
 * rebuilds it. Store and ComputeContours write to a temporary file that replaces the target only
 * on success. Probe coordinates arrive in feet and are converted to the grid's unit.
 */
#include "tools/zontra/link/link_state.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "apx/output/zrbgf/contour_link_abi.h"
#include "apx/output/zrbgf/zrbgf_writer.h"

namespace apx::contour {

namespace {

constexpr float kOutside = -999.9f;      // what the probe answers off the grid
constexpr double kNoSecondValue = -99.9;  // the second grid's value where it has none
constexpr size_t kMaxLevels = 100;
constexpr double kMetresPerFoot = 0.3048;

// The GRID record's unit wins, then the CART record's, and feet when the set has neither.
int Unit(const zrbgf::GridSet& grids) {
    if (grids.grid) return grids.grid->unit;
    return grids.cart ? grids.cart->unit : kZrbgfFeet;
}

// Lengths in `to`'s unit from lengths in `from`'s.
double Convert(double length, int from, int to) {
    if (from == to) return length;
    // Feet to the other unit multiplies, and the reverse divides; for example, 1000 ft becomes
    // 304.8 and 304.8 becomes 1000.
    return from == kZrbgfFeet ? length * kMetresPerFoot : length / kMetresPerFoot;
}

// Power sum of two decibel levels: LogAdd(100, 100) is 100 + 10·log10(2), about 103.0103.
double LogAdd(double a, double b) { return 10.0 * std::log10(std::pow(10.0, a / 10.0) + std::pow(10.0, b / 10.0)); }

// Records go out in the order CART, MTRC, GRID with its values, each SUBG with its values, then
// polygons and points; sub-grids are written only under a GRID.
bool WriteGridSet(const std::string& path, const zrbgf::GridSet& g) {
    ZrbgfFile* w = ZrbgfCreate(path);
    if (w == nullptr) return false;
    const int unit = Unit(g);
    if (g.cart) ZrbgfWriteCART(w, g.cart->lon, g.cart->lat, 0.0f, 0.0f, g.cart->unit, 0.0f);
    if (!g.metric.empty() || !g.unitText.empty()) ZrbgfWriteMTRC(w, g.metric.c_str(), g.unitText.c_str());
    if (g.grid) {
        const auto& grid = *g.grid;
        ZrbgfWriteGRID(w, grid.name.c_str(), grid.nx, grid.ny, grid.dx, grid.dy, unit, grid.x0, grid.y0, grid.rotation);
        for (float v : grid.values) ZrbgfWriteValue(w, v);
        for (const auto& sub : g.subgrids) {
            ZrbgfWriteSUBG(w, sub.name.c_str(), sub.parent.c_str(), sub.i, sub.j, sub.nx, sub.ny);
            for (float v : sub.values) ZrbgfWriteValue(w, v);
        }
    }
    if (!g.polygons.empty()) {
        ZrbgfBeginDAPY(w);
        for (const auto& polygon : g.polygons) {
            // Each polygon is a level of its own closed by ZrbgfEndDAPY; the whole list is closed
            // once after the loop.
            ZrbgfPushLevel(w);
            for (const auto& p : polygon) ZrbgfWritePair(w, p.x, p.y);
            ZrbgfEndDAPY(w);
        }
        ZrbgfEndItemList(w);
    }
    if (!g.points.empty()) {
        ZrbgfBeginDPAL(w);
        for (const auto& p : g.points) ZrbgfWriteTriple(w, p.x, p.y, p.value);
        ZrbgfEndDPAL(w);
    }
    // A failed close counts as a failed write, so ReplaceFile keeps the old file.
    return ZrbgfClose(w);
}

// Writes through a temporary file renamed over `path` only when whole.
template <class Write>
bool ReplaceFile(const std::string& path, Write write) {
    const std::string temporary = path + ".tmp";
    std::error_code ec;
    // A partial temporary file is removed so nothing half-written is left beside `path`.
    if (!write(temporary)) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // Renaming onto a directory that holds files fails, as the tests check; the temporary is then
    // removed and the call returns false.
    std::filesystem::rename(temporary, path, ec);
    if (!ec) return true;
    // The rename's failure is the outcome, whatever the clean-up does.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

}  // namespace

void ContourLink::Fail(const std::string& text) {
    // The first error stays until it is reset: it is the cause of what follows.
    if (!hasError_) error_ = text;
    hasError_ = true;
}

// Returns null without an error when nothing is loaded. A failed build records the error and
// leaves surface_ empty, so a later call tries again.
const Surface* ContourLink::HeldSurface() {
    if (!grids_) return nullptr;
    if (!surface_) {
        std::string error;
        auto mesh = BuildMesh(*grids_, error);
        if (!mesh) {
            Fail("Cannot contour the grid: " + error);
            return nullptr;
        }
        surface_ = std::make_unique<Surface>(std::move(*mesh));
    }
    return surface_.get();
}

void ContourLink::Load(const std::string& path) {
    // Cleared before reading, so a failed load leaves no grid rather than the previous one.
    grids_.reset();
    surface_.reset();
    std::string error;
    auto doc = zrbgf::ReadZrbgf(path, error);
    if (!doc) return Fail(error);
    // A file holding only polygons, with neither a GRID nor points, is refused.
    if (!doc->grids.grid && doc->grids.points.empty()) return Fail("ZRBGF file '" + path + "' holds no grid");
    grids_ = std::move(doc->grids);
}

void ContourLink::Store(const std::string& path) {
    if (!grids_) return Fail("No grid is loaded to store");
    if (!ReplaceFile(path, [&](const std::string& to) { return WriteGridSet(to, *grids_); }))
        Fail("Cannot write ZRBGF file '" + path + "'");
}

void ContourLink::Delete() {
    grids_.reset();
    surface_.reset();
}

float ContourLink::ValueAt(float xFeet, float yFeet) {
    const Surface* surface = HeldSurface();
    if (surface == nullptr) return kOutside;
    const int unit = Unit(*grids_);
    // For a grid in metres, a probe at 1000 ft samples 304.8.
    const auto value = surface->ValueAt(Convert(xFeet, kZrbgfFeet, unit), Convert(yFeet, kZrbgfFeet, unit));
    // Off the mesh, the probe answers kOutside rather than setting an error.
    return value ? static_cast<float>(*value) : kOutside;
}

bool ContourLink::SecondValues(const std::string& path, std::vector<std::optional<double>>& values) {
    const Surface* first = HeldSurface();
    if (first == nullptr) {
        // When a grid is held but its surface failed, HeldSurface already recorded why.
        if (!grids_) Fail("No grid is loaded to combine with '" + path + "'");
        return false;
    }
    std::string error;
    auto doc = zrbgf::ReadZrbgf(path, error);
    if (!doc) {
        Fail(error);
        return false;
    }
    auto mesh = BuildMesh(doc->grids, error);
    if (!mesh) {
        Fail("Cannot use ZRBGF file '" + path + "': " + error);
        return false;
    }
    // The second grid's surface is built only for this sampling and is discarded on return.
    const Surface second(std::move(*mesh));
    // Held positions are in the held grid's unit and are converted into the second grid's unit
    // before sampling.
    const int from = Unit(*grids_), to = Unit(doc->grids);
    // Appends one entry per value position; Combine and Merge pair entry k with the k-th pointer
    // from GridValues.
    for (const Point& p : first->GetMesh().valuePositions)
        values.push_back(second.ValueAt(Convert(p.x, from, to), Convert(p.y, from, to)));
    return true;
}

void ContourLink::Combine(const std::string& path, int mode) {
    // The mode is checked before any file is read, so a bad mode leaves the grid untouched.
    if (mode != kCombineSum && mode != kCombineDifference && mode != kCombineLogAdd)
        return Fail("Unknown way " + std::to_string(mode) + " of combining grids");
    std::vector<std::optional<double>> second;
    if (!SecondValues(path, second)) return;
    const std::vector<float*> values = GridValues(*grids_);
    for (size_t k = 0; k < values.size(); ++k) {
        // A missing second value counts as -99.9: with Difference, 40 becomes 40 + 99.9 = 139.9.
        const double a = *values[k], b = second[k].value_or(kNoSecondValue);
        const double c = mode == kCombineDifference ? a - b : mode == kCombineLogAdd ? LogAdd(a, b) : a + b;
        *values[k] = static_cast<float>(c);
    }
    // The values changed, so the cached surface must be rebuilt before the next probe or contour.
    surface_.reset();
}

void ContourLink::Merge(const std::string& path) {
    std::vector<std::optional<double>> second;
    if (!SecondValues(path, second)) return;
    const std::vector<float*> values = GridValues(*grids_);
    for (size_t k = 0; k < values.size(); ++k)
        if (second[k] && *second[k] > *values[k]) *values[k] = static_cast<float>(*second[k]);
    surface_.reset();
}

void ContourLink::AddLevel(float level) {
    // The 101st level fails and is not added.
    if (levels_.size() >= kMaxLevels) return Fail("More than 100 contour levels");
    levels_.push_back(level);
}

void ContourLink::SetFormat(int format) {
    // Any other format fails and leaves format_ as it was.
    if (format != 1) return Fail("Contour file format " + std::to_string(format) + " is not supported");
    format_ = format;
}

void ContourLink::SetSmoothing(float tension, float maxAngle, float minLength) {
    // The negated form also rejects NaN, because every comparison with NaN is false.
    if (!(tension >= 0.1f && tension <= 20.0f && maxAngle >= 1.0f && maxAngle <= 45.0f && minLength >= 1.0f &&
          minLength <= 500.0f))
        return Fail("Contour smoothing parameters out of range");
    // Values are stored only when all three are in range.
    smoothing_[0] = tension, smoothing_[1] = maxAngle, smoothing_[2] = minLength;
}

void ContourLink::ComputeContours() {
    if (!grids_) return Fail("No grid is loaded to contour");
    if (levels_.empty()) return Fail("No contour levels are set");
    if (output_.empty()) return Fail("No contour output file is set");
    const Surface* surface = HeldSurface();
    if (surface == nullptr) return;
    std::string error;
    // WriteContourFile's own error is preferred over the generic message.
    if (!ReplaceFile(output_, [&](const std::string& to) { return WriteContourFile(to, surface->GetMesh(), levels_, error); }))
        Fail(error.empty() ? "Cannot write contour file '" + output_ + "'" : error);
}

}  // namespace apx::contour
