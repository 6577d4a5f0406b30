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
// A source's height reaches the shielding in single precision (the closest point of the path
// file): it is known to FLT_EPSILON * h, 1.8e-4 ft at 1500 ft. The layer's values are taken as
// they come. A source that close to the ground under it stands on that ground, exactly; any
// other source's height may be off by that much, and a sample's path difference counts as 0
// only within what such an error can make of it there. Judged on the heights, the same
// ground gives the same shielding at any elevation. The double sums add a few units of
// DBL_EPSILON of the path's legs.
constexpr double kDistanceRoundings = 8 * DBL_EPSILON;  // of the legs' length

double heightPrecision(double height) { return FLT_EPSILON * std::fabs(height); }

struct Xyz {
    double x, y, z;
};

// Whether a source at `height` lies within its precision of the ground under it.
bool onTheGround(double height, double ground) {
    return std::fabs(height - ground) <=
           heightPrecision(std::max(std::fabs(height), std::fabs(ground)));
}

// How much longer the leg from `from` to the source gets when the source rises by `rise`,
// without the cancellation of subtracting two lengths.
double legGrowth(const Xyz& source, const Xyz& from, double length, double rise) {
    const double dx = source.x - from.x, dy = source.y - from.y, dz = source.z - from.z;
    const double raised = std::sqrt(dx * dx + dy * dy + (dz + rise) * (dz + rise));
    return rise * (2 * dz + rise) / (raised + length);
}

// The most a source height off by up to `error` changes a sample's path difference: both
// long legs move alike beside the receiver, so this is far below the error there. It is a
// smooth function of the error whose extremes lie at its ends.
double heightRounding(const Xyz& source, const Xyz& receiver, const Xyz& sample, double toSource,
                      double slantDistance, double error) {
    if (error == 0) return 0;
    double most = 0;
    for (const double rise : {error, -error})
        most = std::max(most, std::fabs(legGrowth(source, sample, toSource, rise) -
                                        legGrowth(source, receiver, slantDistance, rise)));
    return most;
}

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
    const Xyz g{receiver.x, receiver.y, terrain_.elevationAt(receiver.x, receiver.y)};
    const double groundUnderSource = terrain_.elevationAt(source.x, source.y);
    const bool grounded = onTheGround(source.z, groundUnderSource);
    const Xyz s{source.x, source.y, grounded ? groundUnderSource : source.z};
    const double heightError = grounded ? 0.0 : heightPrecision(source.z);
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
        const double toReceiver = distance(p, g), toSource = distance(s, p);
        const double extra = toReceiver + toSource - slantDistance;
        const double rounding = heightRounding(s, g, p, toSource, slantDistance, heightError) +
                                kDistanceRoundings * (toReceiver + toSource);
        // The sight line's own height above the sample decides the sign.
        const double lineHeight = k == 0 ? g.z : g.z + (s.z - g.z) * along / horizontal;
        differences[static_cast<std::size_t>(k)] = std::fabs(extra) <= rounding ? 0.0
                                                   : p.z > lineHeight           ? extra
                                                                                : -extra;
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
