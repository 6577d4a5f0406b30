#pragma once
// The terms of one segment at a tile of receivers, several receivers to a vector (eight
// where the machine has 512-bit vectors, else four): the receiver computation's geometry,
// NPD levels (an airplane's by thrust, a helicopter's by side, elevation and directivity),
// noise fractions, lateral attenuation, start-of-roll directivity and energies, in its
// order of operations, added to the tile's sums as the receiver computation adds them. The
// receiver tiles take the segments these terms apply to; every other segment is computed
// one receiver at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
    double levelOffset = 0;    // dB: the NPD data's impedance adjustment
    bool noGround = false;     // the case's ground type is 'N'
    char sorModel = 'S';       // start-of-roll directivity model
    double temperatureF = 59;  // the case temperature, of the helicopters' tip-Mach term
    char groundType = 'S';     // 'H': the helicopters' hard-ground directivity
};

// The slots an exposure calculation adds its term to, in order, with the operation's
// weight for each.
struct ExposureFeed {
    std::array<int, kMetricSlots> slots{};
    std::array<double, kMetricSlots> weights{};
    int count = 0;

    void add(int slot, double weight);
};

// Where an operation's terms go at each receiver of a tile.
struct TileFeeds {
    std::array<ExposureFeed, kTermWeightings> exposure;  // by weighting
    // By maximum calculation: the slot it raises (an operation with counts only), -1 for
    // one not wanted; and whether it also raises the run metric (slot 13) by its weight.
    std::array<int, kTermMaxima> maximumSlot{-1, -1, -1};
    std::array<bool, kTermMaxima> raisesRunMetric{};
    bool counts = false;
    double runMetricMaxWeight = 1;
    // The time-above steps run at the receivers where a wanted Lmax is above it.
    double threshold = 0;

    // A bit per slot the terms add to or raise.
    uint32_t slotsFed() const;
};

// The receiver points of a tile coordinate by coordinate, the last one repeated up to a
// whole number of vectors.
struct TilePoints {
    explicit TilePoints(std::span<const Point3> points);
    std::size_t count;
    std::vector<double> x, y, z;
};

// The slots of a tile's receivers, slot by slot: slot(code)[k] is receiver k's (room for
// TilePoints' padding included).
class TileSums {
public:
    explicit TileSums(std::size_t receivers);
    double* slot(int code) { return values_.data() + static_cast<std::size_t>(code) * stride_; }
    const double* slot(int code) const {
        return values_.data() + static_cast<std::size_t>(code) * stride_;
    }

private:
    std::size_t stride_;
    std::vector<double> values_;
};

// A receiver of the tile whose time-above steps the segment reaches (the Lmax of a wanted
// weighting above the threshold), with its terms.
struct TimeAboveReceiver {
    std::size_t index;
    TileTerms terms;
};

// True for a segment of an airplane operation other than a run-up, neither reverse thrust
// nor the landing roll before it, whose NPD thrust columns the set-up found in every family
// the wanted terms read; and for a segment of a helicopter's approach, departure or taxi
// in one of its NPD modes.
bool tileTermsApply(const ComputeOperation& operation, const SegmentState& segment,
                    const TileWanted& wanted);

// Adds the segment's wanted terms at each receiver to the sums as `feeds` directs: the
// exposure terms, then the maxima; appends the receivers whose time-above steps it
// reaches to `timeAbove`.
void addTileTerms(const ComputeOperation& operation, const SegmentState& segment,
                  const TileSettings& settings, const TileWanted& wanted, const TileFeeds& feeds,
                  const TilePoints& receivers, TileSums& sums,
                  std::vector<TimeAboveReceiver>& timeAbove);

// The receivers of one vector: 8 or 4, as the machine's vectors allow.
int tileLanes();

// The wanted terms of the segment at each receiver, `lanes` (4, or 8 up to tileLanes())
// receivers at a time.
void tileTerms(const ComputeOperation& operation, const SegmentState& segment,
               const TileSettings& settings, const TileWanted& wanted,
               std::span<const Point3> receivers, std::span<TileTerms> terms,
               int lanes = tileLanes());

}  // namespace apx::compute
