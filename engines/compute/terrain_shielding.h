#pragma once
// Terrain shielding: the barrier attenuation of the ground between a segment's closest
// point and a receiver, per one-third-octave band and weighed into one value in dB.
#include <array>
#include <optional>

#include "operation_types.h"
#include "spectra.h"
#include "terrain_source.h"

namespace apx::compute {

// Kurze-Anderson barrier attenuation (dB) for a path-length difference delta (ft) and a
// wavelength lambda (m); writes the Fresnel number used.
double barrierAttenuation(double delta, double lambda, double& fresnel);

// The spacing (ft) of the ground samples: 3 arc-seconds with tiles, the first layer's cell
// with GridFloat layers, measured at the airport. Empty when the layer's cells are not
// square.
std::optional<float> computeShieldingStep(const TerrainSource& terrain);
// As computeShieldingStep; cells that are not square end the run (404).
float shieldingStep(const TerrainSource& terrain);

// Indexes into the spectral class table of the operation's classes.
struct ShieldingSpectra {
    int approach = 0;
    int departure = 0;
    int third = 0;
    int whole = -1;  // a helicopter's one class for every segment, or -1
};

// The case atmosphere, used when the NPD data are adjusted to it.
struct ShieldingAtmosphere {
    bool modifyNpd = false;
    double temperatureF = kNotGiven;
    double humidityPercent = kNotGiven;
};

class TerrainShielding {
public:
    static constexpr float kBandCap = 18.0f;

    TerrainShielding(ElevationSource& terrain, float step, const SpectralClassTable& classes,
                     const ShieldingAtmosphere& atmosphere);

    // Overall shielding in dB (zero or negative, added to the level) of the segment at the
    // receiver; also kept with the band values.
    double terrainShielding(const SegmentState& segment, const Point3& receiver,
                            const ShieldingSpectra& spectra);
    // The largest path-length difference (ft) that the ground makes between the receiver's
    // ground point and the source: positive where the ground rises above the sight line,
    // exactly 0 where it is only the rounding of heights on the sight line.
    double pathDifference(const Point3& source, const Point3& receiver, double& slantDistance);

    const std::array<float, kBandCount>& bandShielding() const { return bands_; }
    double overallShielding() const { return overall_; }

private:
    BandLevels receivedSpectrum(char npdMode, const ShieldingSpectra& spectra,
                                double slantDistance) const;

    ElevationSource& terrain_;
    float step_;
    const SpectralClassTable& classes_;
    ShieldingAtmosphere atmosphere_;
    std::array<float, kBandCount> bands_{};
    double overall_ = 0;
};

}  // namespace apx::compute
