#pragma once
// The NPD blocks of a run: per airplane noise group six curve tables, per helicopter
// operation a helicopter block, both holding the flight-path file's NPD levels already
// corrected per spectral class for the airport's atmosphere and for C-weighting.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engines/common/flight_pth_reader.h"
#include "engines/common/pth_records.h"
#include "spectra.h"

namespace apx::compute {

inline constexpr int kNpdDistanceCount = 10;
inline constexpr int kMaxThrustColumns = 25;
// A cutoff row level that limits nothing.
inline constexpr float kNoCutoff = 10000000.0f;

// The thrust columns of one operation mode's curves.
struct NpdRange {
    int firstColumn = 0;
    int count = 0;
};

// The curves of one table: the approach curves first, then departure, then afterburner
// (the third mode), each in NPD record order.
struct NpdCurveTable {
    int distanceCount = kNpdDistanceCount;
    NpdRange approach;
    NpdRange departure;
    NpdRange third;
    std::array<float, kMaxThrustColumns> thrust{};
    std::array<std::array<float, kMaxThrustColumns>, kNpdDistanceCount> levels{};
    std::array<float, kMaxThrustColumns> cutoff{};
};

// NPD families: the index of a curve table in NpdData.
enum NpdFamily : int {
    kFamilySel,    // A-weighted curves, exposure levels
    kFamilyEpnl,   // PNL-weighted curves, exposure levels
    kFamilyLamax,  // A-weighted curves, maximum levels
    kFamilyPnltm,  // PNL-weighted curves, tone-corrected maximum levels
    kFamilyCSel,   // A-weighted curves, C-weighted exposure levels
    kFamilyCLmax,  // A-weighted curves, C-weighted maximum levels
};
inline constexpr int kNpdFamilies = 6;

// The curve tables of one noise identifier, by NPD family.
struct NpdData {
    std::array<NpdCurveTable, kNpdFamilies> families;
};

// The NPD block of one noise group (the pair frst_a_nois, frst_p_nois of its operations).
struct NoiseGroupNpd : NpdData {
    std::array<char, kMaxThrustColumns> curveModes{};  // operation-type letter per position
    int16_t firstACurve = 0;
    int16_t firstPCurve = 0;
    std::array<int32_t, 3> classIndexes{31, 0, 65};  // approach, departure, level
    std::string noiseId;
};

// One helicopter's NPD levels: per family 16 curves x 11 rows (ten NPD distances and the
// cutoff row) x 5 side slots (1 left, 2 centre, 3 right).
struct HelicopterNoiseBlock {
    using LevelTable = std::array<std::array<std::array<float, 5>, 11>, engines::kHeloNpdModes>;
    enum Table { kAExposure, kAMaximum, kPnlExposure, kPnlMaximum, kCExposure, kCMaximum };
    struct Directivity {
        char groundType = 0;
        char opMode = 0;  // not filled by the set-up
        std::array<float, 25> levels{};
    };

    std::string heloId;
    std::array<float, 3> refSpeeds{};  // approach, departure, level
    std::array<int32_t, 3> classIndexes{};
    std::array<LevelTable, 6> levels{};
    float rotorDiam = 0;
    float rotorRpm = 0;
    std::array<float, 3> bLeft{};
    std::array<float, 3> bCenter{};
    std::array<float, 3> bRight{};
    std::vector<Directivity> directivity;  // at most 8
};

// What a helicopter operation carries to the receiver computation.
struct HelicopterNoise {
    std::unique_ptr<HelicopterNoiseBlock> block;
    bool directivity = false;
    float helipadHeight = 0;  // ft, measured as the operation's segment heights are
};

// One entry of the spectral cutoff table, as the blocks read it.
struct SpectralCutoffEntry {
    std::string identifier;
    float level = kNoCutoff;
};

// What building a block needs from the run.
struct NpdBlockContext {
    const SpectralClassTable* classes = nullptr;
    bool modifyNpd = false;
    float temperatureF = 59;
    float humidityPercent = 70;
    // The cutoff table; null or empty while the cutoff is off.
    const std::vector<SpectralCutoffEntry>* cutoff = nullptr;
    // Where the helicopter entries of the cutoff table may start (numb_noise).
    int firstHelicopterCutoff = 0;
};

// Adjustments in dB at the 22 propagation distances (only the ten NPD entries are set).
using SpectralAdjustment = std::array<double, kPropagationDistanceCount>;

// The level difference that corrects NPD levels of class `classIndex` (an index into the
// class table): weighting 'A' or 'C', atmosphere switch 'Y' (airport) or 'N' (reference).
// A class index outside the table gives no adjustment.
SpectralAdjustment spectralAdjustment(char weighting, char atmosphere, int classIndex,
                                      const NpdBlockContext& context);

// The A-weighted adjustments of a block's approach curves and of its departure curves
// (the level class for an overflight); zero without the NPD atmosphere adjustment.
struct GroupAdjustments {
    SpectralAdjustment approach{};
    SpectralAdjustment departure{};
};
GroupAdjustments groupAdjustments(const NoiseGroupNpd& block, char operationType,
                                  const NpdBlockContext& context);

// The index of the last class numbered `number`, or `fallback` when none is.
int lastClassIndex(const SpectralClassTable& classes, int32_t number, int fallback);

// Fills `block` for the noise group of `operation` from the file's noise curves. Ends the
// run with 2000 (2001) when the group has more than 25 A-weighted (PNL) curves.
void buildNoiseGroupNpd(const std::vector<engines::PthNoiseCurve>& curves,
                        const engines::PthOperation& operation, NoiseGroupNpd& block,
                        const NpdBlockContext& context);

// The class (approach 0, departure 1, level 2) of a helicopter operation's block that its
// levels are adjusted with.
std::size_t helicopterClassSlot(char operationLetter);

// The helicopter noise and its block for one helicopter operation.
std::unique_ptr<HelicopterNoise> buildHelicopterNoise(const engines::PthHelicopter& helicopter,
                                                      const engines::PthHeloOperation& operation,
                                                      const NpdBlockContext& context);

}  // namespace apx::compute
