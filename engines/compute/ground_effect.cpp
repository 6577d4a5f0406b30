/*
 * Computes the research-run ground effect for one path from a flight-segment point to a receiver.
 * Soft- and hard-ground curve fits, read once from two coefficient files, are evaluated by
 * elevation angle, distance in metres and receiver height. An optional bit grid marks each cell as
 * soft (0) or hard; over mixed ground the path is sampled and each surface is weighted by its
 * share. An engine-installation term is subtracted afterwards. loadOnce must run before
 * groundEffect, which reads coefficients_, hydro_ and installation_, and release frees all three.
 */
#include "ground_effect.h"

#include <algorithm>
#include <cmath>

#include "binary_input.h"
#include "constants.h"
#include "engines/common/exit_codes.h"
#include "exit_code.h"
#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "text_helpers.h"

namespace apx::compute {

namespace fs = std::filesystem;
using engines::compute_exit::kGroundData1;
using engines::compute_exit::kGroundData2;

namespace {

// Records per (height, group, weighting) triple in each coefficient file, by group;
// readGroundCoefficients reads this many slots for each group.
constexpr std::array<int, 3> kGroupClassCounts = {31, 34, 7};
constexpr double kFeetToMetres = 0.3048037;
constexpr double kFresnelFactor = 0.33;
constexpr double kPiSingle = 3.1415927;
constexpr std::array<float, 23> kInstallationAngles = {
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 30, 40, 45, 50, 60, 70, 80, 90};

// Index of a record from height band h (0 to 2), group g (0 to 2) and weighting w (0 or 1), giving
// 0 to 17. For example, h=2, g=1, w=1 gives 2+3+9=14.
int recordIndex(int h, int g, int w) { return h + 3 * g + 9 * w; }

// The row of soft-ground coefficients for an angle.
int softRow(double theta) {
    // Upper angle bound of each row. An angle at or below 0.4 or above 40 uses row 0, and 5 falls
    // in row 5 because 4 < 5 ≤ 6.
    static constexpr std::array<double, 10> kUpper = {0.4, 0.7, 1, 3, 4, 6, 8, 10, 15, 40};
    if (theta <= kUpper[0] || theta > kUpper[9]) return 0;
    for (int row = 1; row < 10; ++row)
        if (theta <= kUpper[static_cast<std::size_t>(row)]) return row;
    return 0;
}

// The row comes from the raw angle, but the curve uses an angle of at least 0.1. Distance is
// capped at the record's maxDistance, then scaled by 0.033. The result lies between floor and 0,
// since any positive value becomes 0.
double softValue(const SoftGroundRecord& r, double theta, double distanceM, double floor) {
    const double t = theta < 0.1 ? 0.1 : theta;
    const double x = t / 10;
    const double d = std::min(static_cast<double>(r.maxDistance), distanceM) * 0.033;
    const auto& c = r.rows[static_cast<std::size_t>(softRow(theta))];
    const double v = std::pow(x, c[9]) * (c[5] * d * d + c[4] * d + c[3]) +
                     x * x * (c[8] * d * d + c[7] * d + c[6]) + c[2] * d * d + c[1] * d + c[0];
    return v > 0 ? 0 : std::max(v, floor);
}

// A logistic in log10 of the angle times a line in distance, with distance capped at 6000 m. The
// result is clamped to 0 to 6, so hard-ground values are never negative.
double hardValue(const HardGroundRecord& r, double theta, double distanceM) {
    const double d = std::min(distanceM, 6000.0);
    const double t = theta < 0.1 ? 0.1 : theta;
    const auto& c = r.c;
    const double v =
        (c[0] + c[1] / (1 + std::exp(c[2] + c[3] * std::log10(t)))) * (c[4] + c[5] * d);
    return std::clamp(v, 0.0, 6.0);
}

// Classes in these ranges get a 20 ft source height instead of 5 ft when the source is lower than
// 5 ft above ground.
bool isQuietSourceClass(int n) {
    return (n >= 101 && n <= 108) || (n >= 132 && n <= 134) || (n >= 201 && n <= 209);
}

// Modes D, T and V use the departure class, R the third class, and any other letter the approach
// class.
int sourceClassOf(char modeLetter, const SpectralClassNumbers& classes) {
    switch (modeLetter) {
        case 'D':
        case 'T':
        case 'V':
            return classes.departure;
        case 'R':
            return classes.third;
        default:
            return classes.approach;
    }
}

// Limited as an unsigned number: a negative one counts as beyond the last.
uint32_t limitIndex(long value, int32_t count) {
    // A negative value wraps to a large unsigned number and is clamped to the last index. With
    // count 10, -1 and 12 both give 9 and 3 stays 3. A count of 0 or less gives 0.
    const auto u = static_cast<uint32_t>(value);
    const auto last = static_cast<uint32_t>(count > 0 ? count - 1 : 0);
    return u > last ? last : u;
}

}  // namespace

// Bits are taken least significant first: item k uses bits k*bits to k*bits+bits-1 of the byte
// string. Bits past the end of bytes stay 0. With bits=1, the byte 0x05 gives items 1, 0, 1, 0, 0,
// 0, 0, 0.
std::vector<uint8_t> unpackBitArray(std::string_view bytes, std::size_t items, int bits) {
    std::vector<uint8_t> out(items, 0);
    for (std::size_t k = 0; k < items; ++k) {
        unsigned value = 0;
        for (int b = 0; b < bits; ++b) {
            const std::size_t bit =
                k * static_cast<std::size_t>(bits) + static_cast<std::size_t>(b);
            if (bit / 8 >= bytes.size()) break;
            if (static_cast<uint8_t>(bytes[bit / 8]) & (1u << (bit % 8))) value |= 1u << b;
        }
        out[k] = static_cast<uint8_t>(value);
    }
    return out;
}

// Rounds to thousandths first, then rounds half away from zero on those. So 2.4996 becomes 2500
// thousandths and then 3, and -2.5 becomes -3.
double roundHalfAway(double value) {
    const double thousandths = std::round(std::fabs(value) * 1000.0);
    const double whole = std::floor(thousandths / 1000.0);
    const double decimals = thousandths - whole * 1000.0;
    const double magnitude = decimals >= 500 ? whole + 1 : whole;
    return value < 0 ? -magnitude : magnitude;
}

// Builds an ellipse around the direct and reflected path. Its semi-major axis e is half of r2 plus
// factor wavelengths, and its semi-minor axis b comes from e and r2/2. It then solves a quadratic
// in m for the line at angle a = π/2 − psi, offset by c. c depends on how far the receiver's share
// of hr+hs is from one half. The smaller root is taken, and |m(t·sin a + cos a)| is returned.
// Several intermediates are rounded to float.
double fresnelZoneExtent(double r2, double hr, double hs, double psi, double lambda,
                         double factor) {
    const float a = static_cast<float>(kPi / 2 - psi);
    const float t = std::tan(a);
    const double c = (0.5 - hr / (hr + hs)) * r2;
    const float e = static_cast<float>((r2 + lambda * factor) / 2);
    const float e2 = e * e;
    const double b = std::sqrt(static_cast<double>(e2) - (r2 / 2) * (r2 / 2));
    const float D = static_cast<float>(1 / (b * b) + static_cast<double>(t) * t / e2);
    const double F = 2 * t * c / e2 / D;
    const float k = static_cast<float>(c / e);
    const double root = std::sqrt(F * F / 4 - (static_cast<double>(k) * k - 1) / D);
    const double m = -F / 2 - root;
    return std::fabs(t * m * std::sin(a) + m * std::cos(a));
}

// The row counts down from rowOrigin as y grows, in units of firstCell. The column counts up from
// columnOrigin as x grows, in units of secondCell. Both are clamped into the grid, so points
// outside it map to edge cells.
std::pair<uint32_t, uint32_t> HydroGrid::cellOf(double x, double y) const {
    const long row = rowOrigin - std::lround(y / firstCell);
    const long column = std::lround(x / secondCell) + columnOrigin;
    return {limitIndex(row, rows), limitIndex(column, columns)};
}

// An index beyond the cell vector reads as 0, that is, soft ground.
uint8_t HydroGrid::valueAt(uint32_t row, uint32_t column) const {
    const std::size_t k =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + column;
    return k < cells.size() ? cells[k] : 0;
}

// The header is read in this order: angle, column count, row count, west, south, and the two cell
// sizes. The cell bits follow it directly. On a read failure the caller's grid is left untouched;
// otherwise it is replaced whole.
bool readHydroGrid(const fs::path& path, HydroGrid& grid) {
    const auto bytes = readBinaryFile(path, input_bound::kGridBinary);
    if (!bytes) return false;
    BinaryInput in(*bytes);
    HydroGrid g;
    in.f32(g.angle);
    in.i32(g.columns);
    in.i32(g.rows);
    in.f32(g.west);
    in.f32(g.south);
    in.f32(g.firstCell);
    in.f32(g.secondCell);
    // Negative counts become 0, so a bad header gives an empty grid instead of a huge allocation.
    g.columns = std::max(g.columns, 0);
    g.rows = std::max(g.rows, 0);
    const std::size_t items =
        static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows);
    // A short file leaves its missing cells soft.
    const std::size_t head = bytes->size() - in.remaining();
    // The slice is taken from the header's end. substr shortens it when the file holds fewer than
    // items/8+1 bytes.
    g.cells = unpackBitArray(std::string_view(*bytes).substr(head, items / 8 + 1), items, 1);
    // Cell sizes and edges are stored in nautical miles and converted to feet, the units of the
    // positions that cellOf receives.
    g.firstCell *= kFeetPerNmi;
    g.secondCell *= kFeetPerNmi;
    g.west *= kFeetPerNmi;
    g.south *= kFeetPerNmi;
    g.east = g.west + static_cast<float>(g.columns) * g.firstCell;
    g.north = g.south + static_cast<float>(g.rows) * g.secondCell;
    // For example, a south edge 5 cells below the origin gives rowOrigin 6. With 100 columns and a
    // west edge 20 cells away, columnOrigin is 100−20−1=79.
    g.rowOrigin = static_cast<int32_t>(std::fabs(roundHalfAway(g.south / g.secondCell))) + 1;
    g.columnOrigin =
        g.columns - static_cast<int32_t>(std::fabs(roundHalfAway(g.west / g.firstCell))) - 1;
    grid = std::move(g);
    return true;
}

// Only the soft file (kind 1) carries a row count n after its leading integer. For the hard file n
// stays 12 but is not used. Records run in h, g, w, slot order, and both files fill one table.
bool readGroundCoefficients(int kind, const fs::path& path, GroundCoefficientTable& table) {
    const auto bytes = readBinaryFile(path, input_bound::kGridBinary);
    if (!bytes) return false;
    BinaryInput in(*bytes);
    int32_t unused = 0, n = 12;
    in.i32(unused);
    if (kind == 1) in.i32(n);
    // At most 11 rows are kept. Any further rows are skipped at 40 bytes each, that is, ten
    // floats. For example, n=15 reads 11 rows and skips 80 bytes per record.
    const int rows = std::clamp(n - 2, 0, 11);
    const std::size_t extraRows = n - 2 > 11 ? static_cast<std::size_t>(n - 2 - 11) : 0;
    for (int h = 0; h < 3; ++h)
        for (int g = 0; g < 3; ++g)
            for (int w = 0; w < 2; ++w)
                for (int slot = 0; slot < kGroupClassCounts[static_cast<std::size_t>(g)]; ++slot) {
                    const auto s = static_cast<std::size_t>(slot);
                    const auto rec = static_cast<std::size_t>(recordIndex(h, g, w));
                    if (kind == 2) {
                        HardGroundRecord& r = table.hard[s][rec];
                        in.i32(r.classId);
                        for (float& c : r.c) in.f32(c);
                        continue;
                    }
                    SoftGroundRecord& r = table.soft[s][rec];
                    in.i32(r.classId);
                    in.skip(8);
                    in.i32(r.maxDistance);
                    for (int row = 0; row < rows; ++row)
                        for (float& c : r.rows[static_cast<std::size_t>(row)]) in.f32(c);
                    in.skip(extraRows * 40);
                }
    return true;
}

// Coefficients are wanted only for research ground with ground type F, S or H.
ResearchGroundEffect::ResearchGroundEffect(const ResearchOptions& options, fs::path sysData)
    : groundType_(options.groundType),
      researchGround_(options.researchGround()),
      groundFile_(options.groundFile),
      wavelength_(options.wavelength()),
      floor_(options.softGroundFloor),
      installation_(options.engineInstallation),
      sysData_(std::move(sysData)),
      coefficientsWanted_(
          options.researchGround() &&
          (options.groundType == 'F' || options.groundType == 'S' || options.groundType == 'H')) {}

// The grid is read only for type F and only while it is not yet loaded. The coefficients are read
// only while coefficientsWanted_ is set, and clearing it makes later calls skip them. Any read or
// lookup failure ends the process with a ground-data exit code.
void ResearchGroundEffect::loadOnce() {
    if (groundType_ == 'F' && !hydro_ && researchGround_) {
        auto grid = std::make_unique<HydroGrid>();
        if (!readHydroGrid(groundFile_, *grid)) exitWithCode(kGroundData1);
        hydro_ = std::move(grid);
    }
    if (!coefficientsWanted_) return;
    auto table = std::make_unique<GroundCoefficientTable>();
    for (const auto& [kind, name] : {std::pair{1, "150coef.bin"}, std::pair{2, "20Kcoef.bin"}}) {
        const auto path = platform::findNamedFile(sysData_, name);
        if (!path || !readGroundCoefficients(kind, *path, *table)) exitWithCode(kGroundData2);
    }
    coefficients_ = std::move(table);
    coefficientsWanted_ = false;
}

// coefficientsWanted_ stays false after this, so a later loadOnce reads only the grid again. Until
// then, groundEffectForSurface returns 0.
void ResearchGroundEffect::release() {
    coefficients_.reset();
    hydro_.reset();
    installation_.clear();
}

double ResearchGroundEffect::engineInstallationAt(double angle, std::string_view aircraftId) const {
    // Blanks after an identifier are no part of it: the table's are kept padded to 7
    // characters, the operation's come without.
    const std::string_view id = trimmedRight(aircraftId.substr(0, 13));
    const auto entry = std::find_if(installation_.begin(), installation_.end(), [&](const auto& e) {
        return trimmedRight(std::string_view(e.id).substr(0, 13)) == id;
    });
    // The lookup returns 0 for an unknown aircraft or an angle above 90 degrees, and the table's
    // first value for angles up to 2. Between table angles it interpolates linearly. For example,
    // 25 lies between 20 and 30, so it gives the mean of values 14 and 15.
    if (entry == installation_.end() || angle > 90) return 0;
    const auto& v = entry->values;
    if (angle <= 2) return v[0];
    for (std::size_t i = 0; i + 1 < kInstallationAngles.size(); ++i) {
        const double a0 = kInstallationAngles[i], a1 = kInstallationAngles[i + 1];
        if (a0 <= angle && angle <= a1)
            return v[i + 1] - (v[i + 1] - v[i]) / (a1 - a0) * (a1 - angle);
    }
    return 0;
}

// slot carries over between the three height calls. A class found for one height but missing for a
// later one keeps the earlier slot. For group 0, an unfound class falls back to the first slot
// whose soft record has class 101, even for hard ground.
double ResearchGroundEffect::surfaceValue(int h, double theta, double distanceM, int surface,
                                          int group, int w, int classNumber, int& slot) const {
    const auto rec = static_cast<std::size_t>(recordIndex(h, group, w));
    const auto idAt = [&](int s, bool soft) {
        const auto k = static_cast<std::size_t>(s);
        return soft ? coefficients_->soft[k][rec].classId : coefficients_->hard[k][rec].classId;
    };
    const bool soft = surface == kSoftSurface;
    int found = -1;
    for (int s = 0; s < kGroundClassSlots && found < 0; ++s)
        if (idAt(s, soft) == classNumber) found = s;
    if (found >= 0) slot = found;
    if (slot < 0 && group == 0)
        for (int s = 0; s < kGroundClassSlots && slot < 0; ++s)
            if (idAt(s, true) == 101) slot = s;
    // No coefficients for the class: no ground effect.
    if (slot < 0) return 0;
    const auto k = static_cast<std::size_t>(slot);
    return soft ? softValue(coefficients_->soft[k][rec], theta, distanceM, floor_)
                : hardValue(coefficients_->hard[k][rec], theta, distanceM);
}

double ResearchGroundEffect::groundEffectForSurface(double theta, double distanceM, int surface,
                                                    const SpectralClassNumbers& classes,
                                                    char modeLetter, char weighting,
                                                    double hr) const {
    if (!coefficients_) return 0;
    // C weighting uses record set 1 and every other weighting set 0. Mode A selects group 2 with
    // the approach class. D, R, T and V select group 0 with the departure class, and any other
    // mode group 0 with the approach class. Group 1 is never chosen here.
    const int w = weighting == 'C' ? 1 : 0;
    int group = 0, classNumber = classes.approach;
    if (modeLetter == 'A')
        group = 2;
    else if (modeLetter == 'D' || modeLetter == 'R' || modeLetter == 'T' || modeLetter == 'V')
        classNumber = classes.departure;
    std::array<double, 3> v{};
    int slot = -1;
    for (int h = 0; h < 3; ++h)
        v[static_cast<std::size_t>(h)] =
            surfaceValue(h, theta, distanceM, surface, group, w, classNumber, slot);
    // The three heights stand for receivers at 4, 14 and 24 ft. Between them the value is
    // interpolated linearly, so hr=9 gives the midpoint of v[0] and v[1]. Above 24 ft the slope is
    // extrapolated unless it heads toward positive values for soft ground or negative values for
    // hard ground.
    double value = v[0];
    if (hr > 24) {
        const double s = (v[2] - v[1]) / 10;
        const bool flat = surface == kSoftSurface ? s < 0 : s > 0;
        value = flat ? v[2] : v[2] + s * (hr - 24);
    } else if (hr > 14) {
        value = v[1] + (v[2] - v[1]) / 10 * (hr - 14);
    } else if (hr > 4) {
        value = v[0] + (v[1] - v[0]) / 10 * (hr - 4);
    }
    return surface == kSoftSurface ? std::min(std::max(value, static_cast<double>(floor_)), 0.0)
                                   : std::clamp(value, 0.0, 6.0);
}

double ResearchGroundEffect::softGround(double psi, double distanceM,
                                        const SpectralClassNumbers& classes, char modeLetter,
                                        char weighting, double hr) const {
    // Above 30 degrees soft ground gives nothing. From 20 to 30 degrees the 20-degree value fades
    // linearly to 0, so psi=25 gives half of it.
    if (psi > 30) return 0;
    if (psi >= 20) {
        const double g20 =
            groundEffectForSurface(20, distanceM, kSoftSurface, classes, modeLetter, weighting, hr);
        return g20 * (1 - (psi - 20) / 10);
    }
    return groundEffectForSurface(psi, distanceM, kSoftSurface, classes, modeLetter, weighting, hr);
}

double ResearchGroundEffect::groundEffect(const SegmentState& segment, const Point3& receiver,
                                          const SpectralClassNumbers& classes,
                                          std::string_view aircraftId, char modeLetter,
                                          char weighting, double& elevationAngle,
                                          double receiverGround) const {
    const Point3& s = segment.closestPoint;
    // The receiver is taken at least 4 ft above ground and the horizontal distance at least 1 ft.
    // r2 is the reflected path length via the image source, and psi is its grazing angle in
    // degrees, which is also returned through elevationAngle.
    const double hr = std::max(static_cast<double>(receiver.z) - receiverGround, 4.0);
    double hs = s.z - receiverGround;
    if (hs < 5) hs = isQuietSourceClass(sourceClassOf(modeLetter, classes)) ? 20 : 5;
    const double d = std::max(
        std::hypot(static_cast<double>(receiver.x) - s.x, static_cast<double>(receiver.y) - s.y),
        1.0);
    const double r2 = std::sqrt((hs + hr) * (hs + hr) + d * d);
    const double psiRad = std::atan((hs + hr) / d);
    const double psi = psiRad / kPiSingle * 180;
    elevationAngle = psi;
    const double e = installation_.empty() ? 0 : engineInstallationAt(psi, aircraftId);
    const double metres = d * kFeetToMetres;
    // H uses hard ground throughout and N the installation term alone. S uses soft ground, with
    // the total kept at or above floor_. F and any other type use the grid.
    switch (groundType_) {
        case 'H':
            return groundEffectForSurface(psi, metres, kHardSurface, classes, modeLetter, weighting,
                                          hr) -
                   e;
        case 'N':
            return -e;
        case 'S':
            return std::max(softGround(psi, metres, classes, modeLetter, weighting, hr) - e,
                            static_cast<double>(floor_));
        default:
            return hydroGroundEffect(s, receiver, hs, hr, d, r2, psiRad, classes, modeLetter,
                                     weighting) -
                   e;
    }
}

// Takes the class numbers, aircraft identifier and mode letter from the operation and forwards
// them.
double ResearchGroundEffect::groundEffect(const SegmentState& segment,
                                          const ComputeOperation& operation, double& elevationAngle,
                                          const Point3& receiver, double receiverGround,
                                          char weighting) const {
    const auto& c = operation.spectralClasses;
    return groundEffect(segment, receiver, {c[0], c[1], c[2]}, operation.aircraftId,
                        operation.operationLetter, weighting, elevationAngle, receiverGround);
}

double ResearchGroundEffect::hydroGroundEffect(const Point3& s, const Point3& r, double hs,
                                               double hr, double d, double r2, double psi,
                                               const SpectralClassNumbers& classes, char modeLetter,
                                               char weighting) const {
    // Without a loaded grid there is no ground effect. psi arrives here in radians.
    if (!hydro_) return 0;
    const HydroGrid& g = *hydro_;
    const double psiDeg = psi / kPiSingle * 180;
    const auto [sr, sc] = g.cellOf(s.x, s.y);
    const auto [rr, rc] = g.cellOf(r.x, r.y);
    const uint8_t first = g.valueAt(std::min(sr, rr), std::min(sc, rc));
    // Checks every cell in the rectangle spanned by the source and receiver cells. If all match,
    // one surface applies over the full distance.
    bool uniform = true;
    for (uint32_t row = std::min(sr, rr); row <= std::max(sr, rr) && uniform; ++row)
        for (uint32_t col = std::min(sc, rc); col <= std::max(sc, rc) && uniform; ++col)
            uniform = g.valueAt(row, col) == first;
    const double metres = d * kFeetToMetres;
    if (uniform)
        return first == 0 ? softGround(psiDeg, metres, classes, modeLetter, weighting, hr)
                          : groundEffectForSurface(psiDeg, metres, kHardSurface, classes,
                                                   modeLetter, weighting, hr);
    // v is the horizontal distance from the source to the reflection point. When the Fresnel
    // extent near is shorter, sampling starts near before that point and ends at the receiver. For
    // example, d=1000 and hs=hr=100 give v=500. With near=200 the start fraction is 0.3, the
    // length 700, and with a 100 ft step n=7.
    const double near = fresnelZoneExtent(r2, hr, hs, psi, wavelength_, kFresnelFactor);
    const double v = d * hs / (hs + hr);
    double startFraction = 0, length = d;
    if (near < v) {
        startFraction = (v - near) / d;
        length = near + d * hr / (hs + hr);
    }
    const double x0 = s.x + startFraction * (r.x - s.x), y0 = s.y + startFraction * (r.y - s.y);
    const double step = std::min(g.firstCell, g.secondCell);
    const int n = std::max(1, static_cast<int>(length / step));
    int softCount = 0, hardCount = 0;
    // Samples run from one step after the start to the receiver itself. Each sample's cell counts
    // toward soft or hard ground.
    for (int k = 1; k <= n; ++k) {
        const double f = static_cast<double>(k) / n;
        const auto [row, col] = g.cellOf(x0 + f * (r.x - x0), y0 + f * (r.y - y0));
        (g.valueAt(row, col) == 0 ? softCount : hardCount) += 1;
    }
    // Each surface is weighted by its share of the n samples and evaluated at the sampled length,
    // not the full distance.
    const double lengthM = length * kFeetToMetres;
    double effect = 0;
    if (softCount > 0)
        effect += static_cast<double>(softCount) / n *
                  softGround(psiDeg, lengthM, classes, modeLetter, weighting, hr);
    if (hardCount > 0)
        effect += static_cast<double>(hardCount) / n *
                  groundEffectForSurface(psiDeg, lengthM, kHardSurface, classes, modeLetter,
                                         weighting, hr);
    return effect;
}

}  // namespace apx::compute
