/*
 * Turns a receiver's position into an ambient level and an ambient spectrum index. Each entry
 * point first projects the receiver to latitude and longitude about the airport and finds its cell
 * and in-cell fractions with positionOver. The map path then interpolates bilinearly, while the
 * grid path reads the nearest cell and snaps it to the grid's distinct levels, optionally choosing
 * the nearest spectrum. selectAmbientSpectrum instead maps the nearest cell to one of twelve
 * representative levels, which a matching forced-ambient entry may override. Every chosen spectrum
 * index is kept in state.metric.
 */
#include "ambient_level.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "engines/common/exit_codes.h"
#include "exit_code.h"
#include "text_helpers.h"

namespace apx::compute {

using engines::compute_exit::kAmbientData;

namespace {

// Position of a receiver over a grid whose rows count from the north edge.
struct CellPosition {
    // i and j are the whole rows and columns from the north and west edges; fr and fc are the
    // parts left after truncating them.
    int i = 0, j = 0;
    double fr = 0, fc = 0;
    double latitude = 0, longitude = 0;
};

CellPosition positionOver(const MapProjection& projection, const Point3& receiver, double north,
                          double west, double cellSize) {
    CellPosition p;
    receiverLatLong(projection, receiver.x, receiver.y, p.latitude, p.longitude);
    // Example: north 37.0, latitude 36.375 and cell size 0.25 give r = 2.5, so i = 2 and fr = 0.5.
    // The absolute value makes the row count positive on either side of the north edge.
    const double r = std::fabs(p.latitude - north) / cellSize;
    // Example: west -113.0 and longitude -112.25 give c = 3.0, so j = 3 and fc = 0.
    const double c = (p.longitude - west) / cellSize;
    p.i = static_cast<int>(r);
    p.j = static_cast<int>(c);
    p.fr = r - p.i;
    p.fc = c - p.j;
    return p;
}

// Tests the four corners of the block at flat index a: a itself, its east neighbour and the two
// cells one row below. This only checks the flat range, so the callers also test the row and
// column limits.
bool cellsInside(long a, int columns, long cells) {
    for (const long k : {a, a + 1, a + columns, a + columns + 1})
        if (k < 0 || k >= cells) return false;
    return true;
}

int valueAt(const std::vector<int32_t>& values, long k) {
    return values[static_cast<std::size_t>(k)];
}

// Values are in tenths of dB and are scaled by 0.1 first. It interpolates along each row with fc,
// then between the rows with fr. Example: corners 500, 600, 700 and 800 with fc = fr = 0.5 give a
// top of 55, a bottom of 75 and 65 dB.
double bilinear(const AmbientMap& map, long a, double fr, double fc) {
    const double va = valueAt(map.values, a) * 0.1, vb = valueAt(map.values, a + 1) * 0.1;
    const double vc = valueAt(map.values, a + map.columns) * 0.1;
    const double vd = valueAt(map.values, a + map.columns + 1) * 0.1;
    const double top = va + (vb - va) * fc;
    const double bottom = vc + (vd - vc) * fc;
    return top + (bottom - top) * fr;
}

// The nearest of the four cells around the position, or 9999 outside the grid.
int nearestGridCell(const AmbientGrid& g, const CellPosition& p) {
    // The block starts one row above row i, so i = 2 and j = 3 over 10 columns give a = 13.
    const long a = static_cast<long>(p.i - 1) * g.columns + p.j;
    const long cells = static_cast<long>(g.columns) * g.rows;
    // The row and column limits stop a block from wrapping past the east or south edge, which the
    // flat index test alone does not catch.
    if (p.j > g.columns - 2 || p.i - 1 > g.rows - 2 || !cellsInside(a, g.columns, cells))
        return 9999;
    long k = a;
    // Rounds each fraction to pick a corner. With a = 13 over 10 columns, fr 0.6 and fc 0.2 pick a
    // + columns = 23. A fraction of exactly 0.5 stays on the lower side.
    if (p.fc > 0.5 && p.fr > 0.5) k = a + g.columns + 1;
    else if (p.fc > 0.5) k = a + 1;
    else if (p.fr > 0.5) k = a + g.columns;
    return valueAt(g.values, k);
}

// Index of the entry nearest to value (first of equal distances), or -1 for none.
template <class Range, class Key>
int nearestIndex(const Range& range, double value, Key key, double& distance) {
    // Only a strictly smaller distance replaces the best, so ties keep the first entry. An empty
    // range returns -1 with a distance of 0.
    int best = -1;
    distance = 0;
    for (std::size_t k = 0; k < range.size(); ++k) {
        const double d = std::fabs(key(range[k]) - value);
        if (best < 0 || d < distance) {
            best = static_cast<int>(k);
            distance = d;
        }
    }
    return best;
}

[[noreturn]] void outsideAmbientGrid(const AmbientRun& run, const AmbientGrid& g,
                                     const CellPosition& p) {
    // The north and east edges are derived from the south and west edges, in degrees, for the
    // corner lines of the message.
    const double north = g.north(), south = g.south, west = g.west, east = g.east();
    AmbientState::writeAmbientError(
        run,
        " Receiver outside of Ambient.txt file.\n" +
            formatText(" Receiver: Latitude %5.2f Longitude %5.2f\n", p.latitude, p.longitude) +
            formatText(" Ambient.txt Northwest Corner: Latitude %5.2f Longitude %5.2f Northeast "
                   "Corner: Latitude %5.2f Longitude %5.2f\n",
                   north, west, north, east) +
            formatText(" Ambient.txt Southwest Corner: Latitude %5.2f Longitude %5.2f Southeast "
                   "Corner: Latitude %5.2f Longitude %5.2f\n",
                   south, west, south, east));
    exitWithCode(kAmbientData);
}

// Spectrum indexes count the spectrum table's records from 1.
void chooseSpectrumFor(double level, AmbientState& state) {
    // Ends the run when no spectrum's overall level lies within 1 dB, or when there are no
    // spectra. The zero-based k becomes a one-based index.
    double distance = 0;
    const int k = nearestIndex(state.spectra, level,
                               [](const AmbientSpectrum& s) { return s.level; }, distance);
    if (k < 0 || distance > 1) exitWithCode(kAmbientData);
    state.metric.ambientSpectrumIndex = k + 1;
}

// Each level pairs with the index at the same position in kRepresentativeIndexes; the indexes are
// not in level order, so 180 maps to 3 and 200 maps to 1.
constexpr std::array<int, 12> kRepresentativeLevels = {180, 200, 201, 250, 276, 303,
                                                       326, 375, 380, 500, 503, 659};
constexpr std::array<int, 12> kRepresentativeIndexes = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

double ambientLevelFromMap(const Point3& receiver, AmbientState& state) {
    const AmbientMap& map = state.map;
    const CellPosition p = positionOver(map.projection, receiver, map.north(), map.west,
                                        map.cellSize);
    // As in the grid, the block starts at row i - 1 counted from the north row.
    const long a = static_cast<long>(p.i - 1) * map.columns + p.j;
    const long cells = static_cast<long>(map.columns) * map.rows;
    // A receiver outside the map only gets kOutsideAmbientMap; unlike the grid path, nothing is
    // written and the run goes on.
    if (p.j >= map.columns || p.i - 1 >= map.rows || !cellsInside(a, map.columns, cells))
        return kOutsideAmbientMap;
    // The grid's ambient offset is added in dB after interpolation.
    const double level = bilinear(map, a, p.fr, p.fc) + state.timeAbove.ambientOffset;
    if (std::fabs(level - map.nodata) <= 0.01) state.warnNodata(receiver.x, receiver.y);
    // Example: 155 dB comes back as 150, and a negative level comes back as 0.
    return std::clamp(level, 0.0, 150.0);
}

double ambientLevelFromGrid(const Point3& receiver, const AmbientRun& run, AmbientState& state,
                            bool chooseSpectrum) {
    const AmbientGrid& g = state.grid;
    const CellPosition p = positionOver(g.projection, receiver, g.north(), g.west, g.cellSize);
    const int raw = nearestGridCell(g, p);
    // Without collected levels the raw value is used as it stands, so 523 gives 52.3 dB. The
    // outside value 9999 falls through instead, finds no level below and ends the run.
    if (g.levels.empty() && raw != 9999) return raw * 0.1;
    double distance = 0;
    const int k = nearestIndex(g.levels, raw, [](int v) { return static_cast<double>(v); },
                               distance);
    // A raw value farther from every distinct level than the largest step between them ends the
    // run. This includes the outside value 9999 whenever it lies beyond that step.
    if (k < 0 || distance > g.largestGap) outsideAmbientGrid(run, g, p);
    const double level = g.levels[static_cast<std::size_t>(k)] * 0.1;
    if (chooseSpectrum) chooseSpectrumFor(level, state);
    // The no-data test uses the raw cell value against -9999, the value the converted grid writes
    // for no data. The level is still returned.
    if (std::fabs(raw + 9999.0) <= 0.01) state.warnNodata(receiver.x, receiver.y);
    return level;
}

// Example: 210 tenths lies 9 from 201 and 10 from 200, so it gets index 2. 190 lies as far from
// 180 as from 200, so it takes the first, 180, and gets index 3.
int representativeSpectrumIndex(int tenthsOfDb) {
    double distance = 0;
    const int k = nearestIndex(kRepresentativeLevels, tenthsOfDb,
                               [](int v) { return static_cast<double>(v); }, distance);
    return kRepresentativeIndexes[static_cast<std::size_t>(k)];
}

int selectAmbientSpectrum(const Point3& receiver, std::string_view gridId, AmbientState& state) {
    const AmbientGrid& g = state.grid;
    const CellPosition p = positionOver(g.projection, receiver, g.north(), g.west, g.cellSize);
    const long a = static_cast<long>(p.i - 1) * g.columns + p.j;
    const long cells = static_cast<long>(g.columns) * g.rows;
    // A receiver outside the grid keeps 99, which is nearest 180, so it gets index 3.
    int value = 99;
    if (cellsInside(a, g.columns, cells) && p.i - 1 < g.rows && p.j < g.columns) {
        // Rounds to the nearer row and column: a fraction above 0.5 moves to row i or to column j
        // + 1.
        const long row = p.fr > 0.5 ? p.i : p.i - 1;
        const long column = p.fc > 0.5 ? p.j + 1 : p.j;
        value = valueAt(g.values, row * g.columns + column);
    }
    int index = representativeSpectrumIndex(value);
    // Every entry whose name starts gridId is tried in list order, so a later match overrides an
    // earlier one. An entry's tenths, such as 450, must come within 0.01 of a spectrum's level,
    // here 45.0; otherwise the index is left as it was.
    if (state.forcedAmbientInUse && !gridId.empty()) {
        for (const ForcedAmbientEntry& entry : state.forcedAmbient) {
            if (!gridId.starts_with(entry.name)) continue;
            for (std::size_t k = 0; k < state.spectra.size(); ++k) {
                if (std::fabs(state.spectra[k].level - entry.level * 0.1) <= 0.01) {
                    index = static_cast<int>(k) + 1;
                    break;
                }
            }
        }
    }
    // Stored whether or not a forced entry applied.
    state.metric.ambientSpectrumIndex = index;
    return index;
}

}  // namespace apx::compute
