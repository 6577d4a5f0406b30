/*
 * Reads a boundary file's first layer into projected vertices and lays screening points over the
 * polygon. A lattice at kScreeningSpacing over the bounding rectangle is swept by rows and then by
 * columns; each pass writes the inside lattice points and outside neighbours of inside runs, and
 * quarter-step probes catch thin parts lying between outside points. ScreeningWriter is the state
 * both passes share: it drops points whose latitude and longitude text was already written, and it
 * finally adds the boundary vertices that no written point's cell covers. Number parsing ignores
 * the locale.
 */
#include "apx/run/screening_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

namespace apx::run {

namespace {

// Splits on runs of separators, so ORIGIN 40.5, -73.2 followed by a carriage return gives ORIGIN,
// 40.5 and -73.2, and a blank line gives no tokens. When no separator follows the last token,
// `end` is npos and the next search ends the loop.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    // Carriage returns too: boundary files are often written on other systems.
    constexpr const char* kSeparators = " ,\t\n\r";
    while ((at = line.find_first_not_of(kSeparators, at)) != std::string::npos) {
        const size_t end = line.find_first_of(kSeparators, at);
        out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return out;
}

// Locale-free: the windowed program's locale must not change what a file means.
std::optional<double> Number(const std::string& token) {
    // from_chars takes no leading plus, so one is skipped; the whole token must parse, so 12.5x is
    // refused, and infinities and NaN are refused too. Example: +12.5 gives 12.5.
    const char* first = token.c_str();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    double value = 0;
    const auto r = std::from_chars(first, last, value);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Latitude and longitude of a line's numbers after `skip` tokens; a line with one number
// keeps the last longitude. False without a number.
bool LatLong(const std::vector<std::string>& tokens, size_t skip, double& lat, double& lon) {
    // A non-numeric second token still returns true and leaves `lon` as it was: a line ORIGIN 40
    // keeps the longitude of the lines before it.
    const std::optional<double> first = tokens.size() > skip ? Number(tokens[skip]) : std::nullopt;
    if (!first) return false;
    lat = *first;
    if (tokens.size() > skip + 1)
        if (const std::optional<double> second = Number(tokens[skip + 1])) lon = *second;
    return true;
}

}  // namespace

BoundaryVertices ReadBoundaryVertices(std::istream& in, const core::ApxMap& studyMap) {
    BoundaryVertices out;
    // Copied because ORIGIN lines re-centre the map; the caller's map stays as passed.
    core::ApxMap map = studyMap;
    PlanePoint reference;
    double x = 0, y = 0;
    // If the origin cannot be projected, the reference stays at (0, 0).
    if (map.LatLongToXY(map.OriginLatDegrees(), map.OriginLonDegrees(), &x, &y, false))
        reference = {static_cast<float>(x), static_cast<float>(y)};
    // A first line with a latitude only takes the origin's longitude.
    double lat = map.OriginLatDegrees(), lon = map.OriginLonDegrees();
    int layer = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#') continue;
        const std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty()) continue;
        // ORIGIN lines count in any layer; later vertices are projected from the new origin, and
        // the 200 nmi test measures from it.
        if (tokens[0] == "ORIGIN") {
            if (!LatLong(tokens, 1, lat, lon)) continue;
            map.SetOrigin(lat, lon, false);
            map.LatLongToXY(lat, lon, &x, &y, false);
            reference = {static_cast<float>(x), static_cast<float>(y)};
            continue;
        }
        if (tokens[0] == "LAYER") {
            // Vertex lines before the first LAYER (layer 0) and after the second are skipped.
            ++layer;
            continue;
        }
        if (layer != 1 || !LatLong(tokens, 0, lat, lon)) continue;
        const bool placed = map.LatLongToXY(lat, lon, &x, &y, false);
        const PlanePoint v{static_cast<float>(x), static_cast<float>(y)};
        if (!placed) out.refused.push_back(out.vertices.size());
        out.vertices.push_back(v);
        if (placed && std::fabs(v.x - reference.x) < kBoundaryLimitNmi && std::fabs(v.y - reference.y) < kBoundaryLimitNmi)
            out.near = true;
    }
    return out;
}

// Example: an extent of 2.25 at spacing 0.5 has remainder 0.25, is raised to 2.5 and gives 5 + 1 =
// 6 points; an extent of 0 gives 1.
int LatticeCount(double extent, double spacing) {
    const double remainder = std::fmod(extent, spacing);
    if (remainder != 0) extent += spacing - remainder;
    return static_cast<int>(std::trunc(extent / spacing)) + 1;
}

std::array<PlanePoint, 4> BoundingCorners(const std::vector<PlanePoint>& points) {
    // With no points the limits stay as they start, so the minimum corner lies above and to the
    // right of the maximum.
    float minX = 999, minY = 999, maxX = -999, maxY = -999;
    for (const PlanePoint& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}}};
}

namespace {

using Cell = std::array<PlanePoint, 5>;

// The fifth corner repeats the first because IsInsideCrossing draws no closing edge; the square is
// 0.5 nmi wide and centred on p.
Cell CellAround(const PlanePoint& p) {
    const auto half = static_cast<float>(kScreeningSpacing / 2);
    return {{{p.x - half, p.y - half}, {p.x + half, p.y - half}, {p.x + half, p.y + half}, {p.x - half, p.y + half},
             {p.x - half, p.y - half}}};
}

// The points written so far, each lattice position once.
class ScreeningWriter {
public:
    ScreeningWriter(const std::vector<PlanePoint>& boundary, const core::ApxMap& map) : m_boundary(boundary), m_map(map) {}

    bool Inside(double x, double y) const {
        return IsInsideCrossing(static_cast<int>(m_boundary.size()), [this](int i) -> const PlanePoint& { return m_boundary[static_cast<size_t>(i)]; },
                                static_cast<float>(x), static_cast<float>(y));
    }

    void Write(const PlanePoint& p) {
        const ScreeningPoint point = Placed(p);
        char key[64];
        // Points are told apart by latitude and longitude to six decimals, so the row and column
        // passes, which revisit many points, write each point once.
        std::snprintf(key, sizeof key, "%.6f_%.6f", point.latitude, point.longitude);
        if (!m_keys.insert(key).second) return;
        m_points.push_back(point);
    }

    // Vertices that no written point's cell covers become points of their own.
    void AddRimVertices() {
        // Call only after both passes. Rim points skip the key set, and each added vertex brings
        // its own cell, so a later vertex within 0.25 nmi of it in x and y counts as covered.
        std::vector<Cell> cells;
        for (const ScreeningPoint& p : m_points) cells.push_back(CellAround(p.point));
        for (const PlanePoint& v : m_boundary) {
            const bool covered = std::any_of(cells.begin(), cells.end(), [&v](const Cell& cell) {
                return IsInsideCrossing(5, [&cell](int i) -> const PlanePoint& { return cell[static_cast<size_t>(i)]; }, v.x, v.y);
            });
            if (covered) continue;
            cells.push_back(CellAround(v));
            m_points.push_back(Placed(v));
        }
    }

    std::vector<ScreeningPoint> Take() { return std::move(m_points); }

private:
    ScreeningPoint Placed(const PlanePoint& p) const {
        ScreeningPoint out{p, 0.0, 0.0};
        m_map.XYToLatLong(p.x, p.y, &out.latitude, &out.longitude, false);
        return out;
    }

    const std::vector<PlanePoint>& m_boundary;
    core::ApxMap m_map;
    std::set<std::string> m_keys;
    std::vector<ScreeningPoint> m_points;
};

struct Lattice {
    PlanePoint origin;
    int nx = 0, ny = 0;
    // Positions are the origin plus index times spacing, not summed step by step, so no rounding
    // builds up: origin x 1.0 and c = 3 give 2.5.
    PlanePoint At(int c, int r) const {
        return {static_cast<float>(origin.x + c * kScreeningSpacing), static_cast<float>(origin.y + r * kScreeningSpacing)};
    }
};

// The probes fall at 0.125, 0.25, 0.375 and 0.5 nmi; the last lands on the next lattice point.
constexpr double kProbeStep = kScreeningSpacing / 4;

// An outside point after P: whether a quarter-step probe from P towards it lies inside.
bool ProbeInside(const ScreeningWriter& w, const PlanePoint& p, bool alongX) {
    for (int j = 1; j <= 4; ++j) {
        const double step = j * kProbeStep;
        if (alongX ? w.Inside(p.x + step, p.y) : w.Inside(p.x, p.y + step)) return true;
    }
    return false;
}

// In a row, the outside point before an inside run is always written, but the point after the run
// is written only when a probe from the run's last inside point lands inside. At column 0, p
// equals cur, so the two writes are one.
void RowPass(ScreeningWriter& w, const Lattice& lattice) {
    for (int r = 0; r < lattice.ny; ++r) {
        bool inside = false;
        PlanePoint p = lattice.At(0, r);
        for (int c = 0; c < lattice.nx; ++c) {
            const PlanePoint cur = lattice.At(c, r);
            if (w.Inside(cur.x, cur.y)) {
                if (!inside) w.Write(p);
                inside = true;
                w.Write(cur);
            } else {
                if (ProbeInside(w, p, true)) {
                    w.Write(p);
                    w.Write(cur);
                }
                inside = false;
            }
            p = cur;
        }
    }
}

// Unlike the row pass, the outside point after an inside run is always written; probes run only
// from an outside point.
void ColumnPass(ScreeningWriter& w, const Lattice& lattice) {
    for (int c = 0; c < lattice.nx; ++c) {
        bool inside = false;
        PlanePoint p = lattice.At(c, 0);
        for (int r = 0; r < lattice.ny; ++r) {
            const PlanePoint cur = lattice.At(c, r);
            const bool in = w.Inside(cur.x, cur.y);
            if (in && !inside) {
                w.Write(p);
                inside = true;
                w.Write(cur);
                p = cur;
            } else if (in) {
                // Within a run of inside points the run's start stays the previous point.
            } else if (inside) {
                w.Write(cur);
                p = cur;
                inside = false;
            } else {
                if (ProbeInside(w, p, false)) {
                    w.Write(p);
                    w.Write(cur);
                }
                p = cur;
            }
        }
    }
}

}  // namespace

std::vector<ScreeningPoint> LayScreeningPoints(const std::vector<PlanePoint>& boundary,
                                               const std::array<PlanePoint, 4>& corners, const core::ApxMap& map) {
    Lattice lattice;
    lattice.origin = corners[0];
    // corners[0] and corners[2] are the lower-left and upper-right corners: x from 1.0 to 2.25
    // gives 4 columns, at 1.0, 1.5, 2.0 and 2.5.
    lattice.nx = LatticeCount(static_cast<double>(corners[2].x) - corners[0].x);
    lattice.ny = LatticeCount(static_cast<double>(corners[2].y) - corners[0].y);
    ScreeningWriter writer(boundary, map);
    // Rows, then columns, then the rim: this order is the writing order, and so the order of the
    // point ids.
    RowPass(writer, lattice);
    ColumnPass(writer, lattice);
    writer.AddRimVertices();
    return writer.Take();
}

}  // namespace apx::run
