#pragma once
// The terms of one airplane segment at a tile of receivers, four receivers to a vector:
// the receiver computation's geometry, NPD levels, noise fractions, lateral attenuation,
// start-of-roll directivity and energies, in its order of operations. The receiver tiles
// take the segments these terms apply to; every other segment is computed one receiver at
// a time.
#include <array>
#include <span>

#include "operation_types.h"

namespace apx::compute {

// The weightings of the exposure and time-above calculations, with the NPD families of
// their exposure and maximum levels: A (0 and 2), C (4 and 5), P (1 and 3).
inline constexpr int kTermWeightings = 3;
// The maximum calculations, with the NPD families of their levels: LAMAX (2), LCMAX (5),
// PNLTM (3).
inline constexpr int kTermMaxima = 3;

struct TileWanted {
    std::array<bool, kTermWeightings> exposure{};   // E with its noise fraction
    std::array<bool, kTermMaxima> maximum{};        // M
    std::array<bool, kTermWeightings> timeAbove{};  // Lmax and E of the time-above steps

    bool any() const;
};

// One receiver's terms; those not wanted are left unset.
struct TileTerms {
    std::array<double, kTermWeightings> exposure;
    std::array<double, kTermWeightings> fraction;
    std::array<double, kTermMaxima> maximum;
    std::array<double, kTermWeightings> timeAboveLevel;
    std::array<double, kTermWeightings> timeAboveEnergy;
};

// The run's settings the terms depend on (neither terrain nor research options are in
// use where the terms apply).
struct TileSettings {
    double levelOffset = 0;  // dB: the NPD data's impedance adjustment
    bool noGround = false;   // the case's ground type is 'N'
    char sorModel = 'S';     // start-of-roll directivity model
};

// True for a segment of an airplane operation other than a run-up, neither reverse thrust
// nor the landing roll before it, whose NPD thrust columns the set-up found in every family
// the wanted terms read.
bool tileTermsApply(const ComputeOperation& operation, const SegmentState& segment,
                    const TileWanted& wanted);

// The wanted terms of the segment at each receiver.
void tileTerms(const ComputeOperation& operation, const SegmentState& segment,
               const TileSettings& settings, const TileWanted& wanted,
               std::span<const Point3> receivers, std::span<TileTerms> terms);

}  // namespace apx::compute
