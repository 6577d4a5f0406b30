#include "terrain_shielding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "exit_code.h"

namespace apx::compute {

namespace {

constexpr float kTileAngularStep = 0.00083333f;  // degrees: 3 arc-seconds
constexpr double kSquareTolerance = 0.001;       // degrees
constexpr double kEndTolerance = 3.2808397;      // ft: 1 m
constexpr double kSpeedOfSound = 340.294;        // m/s
constexpr double kMetresPerFoot = 0.3048;
constexpr double kSmallestFresnel = -0.1916;
constexpr double kSmallestHorizontal = 1e-12;  // ft
constexpr int kFewestSamples = 5;
// A path difference through a sample is made of three heights kept in single precision (the
// path file's closest point, GridFloat cells) and three distances summed in double. A height h
// in single precision is off by up to half its last place, h * FLT_EPSILON / 2, so a sample
// and the sight line above it (made from the two end heights) may stand apart by up to
// h * FLT_EPSILON, h the largest of the three, where the true ground lies on the line. A point
// moved by v off the straight path lengthens the path through it by at most 2 v (each leg by
// at most v), so rounding alone gives |delta| up to 2 * FLT_EPSILON * h: at 1500 ft,
// 2 * 1.19e-7 * 1500 = 3.6e-4 ft, above the 1.6e-6 to 3.2e-6 ft that a ground source stored
// as 1500.0 ft makes over a layer of 457.2 m (1500.00004 ft); with heights of 0 and 30 ft,
// 7.2e-6 ft, far below the 0.05 ft of a real ridge. The double sums add a few units of
// DBL_EPSILON of the slant distance. A difference within both is a flat path and counts as 0.
constexpr double kHeightRoundings = 2 * FLT_EPSILON;    // of the largest height
constexpr double kDistanceRoundings = 8 * DBL_EPSILON;  // of the slant distance

double withoutRounding(double delta, double largestHeight, double slantDistance) {
    const double tolerance = kHeightRoundings * largestHeight + kDistanceRoundings * slantDistance;
    return std::fabs(delta) <= tolerance ? 0.0 : delta;
}

struct Xyz {
    double x, y, z;
};

double distance(const Xyz& a, const Xyz& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

double energySum(const BandLevels& levels, const std::array<float, kBandCount>* minus) {
    double sum = 0;
    for (std::size_t b = 0; b < kBandCount; ++b)
        sum += std::pow(10.0, (levels[b] - (minus ? (*minus)[b] : 0.0f)) / 10.0);
    return sum;
}

}  // namespace

double barrierAttenuation(double delta, double lambda, double& fresnel) {
    double n = 2.0 * delta * kMetresPerFoot / lambda;
    if (n < kSmallestFresnel) n = kSmallestFresnel;
    fresnel = n;
    if (n > 10) return 23.1;
    if (n == 0) return 0;
    const double x = std::sqrt(2.0 * kPi * std::fabs(n));
    return n > 0 ? 5.0 + 20.0 * std::log10(x / std::tanh(x))
                 : 5.0 + 20.0 * std::log10(x / std::tan(x));
}

std::optional<float> computeShieldingStep(const TerrainSource& terrain) {
    double step = kTileAngularStep;
    if (const auto cell = terrain.firstLayerCellSize();
        cell && terrain.kind() == TerrainKind::GridFloat) {
        if (std::fabs(cell->first - cell->second) >= kSquareTolerance) return std::nullopt;
        step = cell->first;
    }
    const double latitude = terrain.airportLatitude(), longitude = terrain.airportLongitude();
    const MapProjection projection =
        MapProjection::fromLatLong(latitude / kDegreesPerRadian, longitude / kDegreesPerRadian);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    projection.toXY(latitude / kDegreesPerRadian, longitude / kDegreesPerRadian, x0, y0);
    projection.toXY((latitude + step) / kDegreesPerRadian, (longitude + step) / kDegreesPerRadian,
                    x1, y1);
    return static_cast<float>(std::min((x1 - x0) * kFeetPerNmi, (y1 - y0) * kFeetPerNmi));
}

float shieldingStep(const TerrainSource& terrain) {
    const auto step = computeShieldingStep(terrain);
    if (!step) exitWithCode(engines::compute_exit::kCellsNotSquare);
    return *step;
}

TerrainShielding::TerrainShielding(ElevationSource& terrain, float step,
                                   const SpectralClassTable& classes,
                                   const ShieldingAtmosphere& atmosphere)
    : terrain_(terrain), step_(step), classes_(classes), atmosphere_(atmosphere) {}

double TerrainShielding::pathDifference(const Point3& source, const Point3& receiver,
                                        double& slantDistance) {
    const Xyz s{source.x, source.y, source.z};
    const Xyz g{receiver.x, receiver.y, terrain_.elevationAt(receiver.x, receiver.y)};
    slantDistance = distance(s, g);
    const double horizontal = std::hypot(s.x - g.x, s.y - g.y);

    double step = step_;
    int n = 1;
    if (horizontal >= kSmallestHorizontal) {
        n = static_cast<int>(horizontal / step);
        while (n < kFewestSamples) {
            step /= 2;
            n = static_cast<int>(horizontal / step);
        }
    }
    const double ux = n > 1 ? (s.x - g.x) / horizontal : 0;
    const double uy = n > 1 ? (s.y - g.y) / horizontal : 0;

    std::vector<double> differences(static_cast<std::size_t>(n));
    std::vector<double> ground(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double along = k * step;
        Xyz p{g.x + along * ux, g.y + along * uy, 0};
        p.z = terrain_.elevationAt(p.x, p.y);
        const double extra = distance(p, g) + distance(s, p) - slantDistance;
        // The sight line's own height above the sample decides the sign.
        const double lineHeight = k == 0 ? g.z : g.z + (s.z - g.z) * along / horizontal;
        const double largestHeight = std::max({std::fabs(g.z), std::fabs(s.z), std::fabs(p.z)});
        differences[static_cast<std::size_t>(k)] =
            withoutRounding(p.z > lineHeight ? extra : -extra, largestHeight, slantDistance);
        ground[static_cast<std::size_t>(k)] = p.z;
    }
    // Samples at either end that lie on the receiver's or the source's height do not count.
    const int first = std::fabs(ground.front() - g.z) < kEndTolerance ? 1 : 0;
    const int last = std::fabs(ground.back() - s.z) < kEndTolerance ? n - 2 : n - 1;
    if (first > last) return differences.front();
    double largest = -10000000.0;
    for (int k = first; k <= last; ++k)
        largest = std::max(largest, differences[static_cast<std::size_t>(k)]);
    return largest;
}

BandLevels TerrainShielding::receivedSpectrum(char npdMode, const ShieldingSpectra& spectra,
                                              double slantDistance) const {
    int index = spectra.whole >= 0 ? spectra.whole
                : npdMode == 'A'   ? spectra.approach
                : npdMode == 'D'   ? spectra.departure
                : npdMode == 'X'   ? spectra.third
                                   : 0;
    // A class number the table does not hold stays unresolved in the NPD block; its bands
    // are weighed like those of an unknown mode.
    if (index < 0 || index >= classes_.searchCount()) index = 0;
    const SpectralClass& spectralClass = classes_.record(index);
    BandLevels weighted{}, source{}, coefficients{}, received{};
    for (std::size_t b = 0; b < kBandCount; ++b)
        weighted[b] = spectralClass.levels[b] + kAWeighting[b];
    sourceSpectrum(1000.0, weighted, source);
    if (atmosphere_.modifyNpd)
        absorptionCoefficients(atmosphere_.temperatureF, atmosphere_.humidityPercent, coefficients);
    else
        absorptionCoefficients(kNotGiven, kNotGiven, coefficients);
    propagateSpectrum(source, coefficients, slantDistance, &received);
    return received;
}

double TerrainShielding::terrainShielding(const SegmentState& segment, const Point3& receiver,
                                          const ShieldingSpectra& spectra) {
    double slantDistance = 0;
    const double delta = pathDifference(segment.closestPoint, receiver, slantDistance);
    for (std::size_t b = 0; b < kBandCount; ++b) {
        double fresnel = 0;
        const double attenuation =
            barrierAttenuation(delta, kSpeedOfSound / kBandFrequencies[b], fresnel);
        bands_[b] = std::min(static_cast<float>(attenuation), kBandCap);
    }
    const BandLevels received = receivedSpectrum(segment.npdMode, spectra, slantDistance);
    overall_ = 10.0 * std::log10(energySum(received, &bands_)) -
               10.0 * std::log10(energySum(received, nullptr));
    return overall_;
}

}  // namespace apx::compute
