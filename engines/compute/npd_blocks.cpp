/*
 * Builds the NPD data of a fixed-wing noise group and of a helicopter from the curve records of a
 * path file, with the levels moved by spectral-class adjustments. buildNoiseGroupNpd resolves
 * three class indexes from the operation's spectrum numbers, derives A- and C-weighted adjustments
 * for each through spectralAdjustment, then fillACurves and fillPCurves sort the group's curves by
 * mode letter into columns and subtract the adjustments at each NPD distance. buildHelicopterNoise
 * uses one class, chosen by operation letter, and places each curve in a side slot. An adjustment
 * is the class's A-weighted level under the default atmosphere minus its level under the chosen
 * weighting and atmosphere.
 */
#include "npd_blocks.h"

#include "engines/common/exit_codes.h"
#include "exit_code.h"

namespace apx::compute {

namespace {

using engines::PthNoiseCurve;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The position of the r-th NPD distance among the propagation distances.
std::size_t distanceEntry(int r) { return at(kNpdDistanceEntries[at(r)]); }

// Overall level of a class spectrum under a weighting at the ten NPD distances.
std::array<double, kPropagationDistanceCount> classLevels(const SpectralClass& spectralClass,
                                                          const BandLevels& weighting,
                                                          bool airport,
                                                          const NpdBlockContext& context) {
    BandLevels weighted{}, source{}, coefficients{};
    for (std::size_t i = 0; i < kBandCount; ++i)
        weighted[i] = spectralClass.levels[i] + weighting[i];
    sourceSpectrum(1000.0, weighted, source);
    // Only the airport atmosphere uses the context's temperature and humidity; the reference
    // levels in spectralAdjustment always take this kNotGiven branch.
    if (airport)
        absorptionCoefficients(context.temperatureF, context.humidityPercent, coefficients);
    else
        absorptionCoefficients(kNotGiven, kNotGiven, coefficients);
    std::array<double, kPropagationDistanceCount> out{};
    propagateSpectrum(source, coefficients, out);
    return out;
}

// A- and C-weighted adjustments of one class.
struct ClassAdjustments {
    SpectralAdjustment a{};
    SpectralAdjustment c{};
};

ClassAdjustments adjustmentsOf(int classIndex, const NpdBlockContext& context) {
    ClassAdjustments result;
    // Without modifyNpd the A adjustment stays zero, so A-weighted levels keep the file's values,
    // and the C adjustment is taken in the default atmosphere.
    if (context.modifyNpd) {
        result.a = spectralAdjustment('A', 'Y', classIndex, context);
        result.c = spectralAdjustment('C', 'Y', classIndex, context);
    } else {
        result.c = spectralAdjustment('C', 'N', classIndex, context);
    }
    return result;
}

void setRangeHeaders(NpdCurveTable& table, int approach, int departure, int afterburner) {
    // Each range is a start column and a count. For example, 3 approach, 2 departure and 1
    // afterburner curves give approach {0,3}, departure {3,2} and third {5,1}.
    table.distanceCount = kNpdDistanceCount;
    table.approach = {0, approach};
    table.departure = {approach, departure};
    table.third = {approach + departure, afterburner};
}

// The curves of one family, sorted into approach, departure and afterburner lists (other
// letters are left out); each entry is the curve's index among the file's curves.
std::vector<int> sortedCurves(const std::vector<PthNoiseCurve>& curves, int first, int count,
                              std::array<int, 3>& perMode) {
    // There is one pass per mode letter, so columns run A, D, X, and file order is kept within a
    // mode. The column count equals the sum of perMode.
    std::vector<int> order;
    perMode = {0, 0, 0};
    const char modes[3] = {'A', 'D', 'X'};
    for (int m = 0; m < 3; ++m) {
        for (int i = first; i < first + count; ++i) {
            if (curves[at(i)].op_type != modes[m]) continue;
            order.push_back(i);
            ++perMode[at(m)];
        }
    }
    return order;
}

// An overflight's departure curves take the level class.
int departureClassOf(const NoiseGroupNpd& block, char operationType) {
    // Index 2 is also the class that afterburner curves use.
    return operationType == 'V' ? block.classIndexes[2] : block.classIndexes[1];
}

// Any letter other than A or D maps to slot 2. sortedCurves passes only A, D and X, so X is the
// letter that lands there.
int modeIndex(char letter) { return letter == 'A' ? 0 : letter == 'D' ? 1 : 2; }

// The cutoff level of entry i, or none when the cutoff is off or the entry is missing.
bool cutoffLevel(const NpdBlockContext& context, int i, float& level) {
    // The cutoff table runs parallel to the file's curves, so i is a curve's index in the file,
    // not its column.
    if (!context.cutoff || i < 0 || at(i) >= context.cutoff->size()) return false;
    level = (*context.cutoff)[at(i)].level;
    return true;
}

void fillACurves(const std::vector<PthNoiseCurve>& curves, const engines::PthOperation& op,
                 NoiseGroupNpd& block, const std::array<ClassAdjustments, 3>& adjust,
                 const NpdBlockContext& context) {
    std::array<int, 3> perMode{};
    const std::vector<int> order = sortedCurves(curves, op.frst_a_nois, op.numb_a_nois, perMode);
    for (NpdFamily t : {kFamilySel, kFamilyCSel, kFamilyLamax, kFamilyCLmax})
        setRangeHeaders(block.families[at(t)], perMode[0], perMode[1], perMode[2]);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const PthNoiseCurve& curve = curves[at(order[k])];
        // The adjustment set follows the curve's own mode, not the operation's.
        const ClassAdjustments& adj = adjust[at(modeIndex(curve.op_type))];
        block.curveModes[k] = curve.op_type;
        for (NpdFamily t : {kFamilySel, kFamilyCSel, kFamilyLamax, kFamilyCLmax})
            block.families[at(t)].thrust[k] = curve.thrust;
        float cutoff = 0;
        // Only the SEL and LAMAX families take cutoffs; the C-weighted families keep kNoCutoff
        // from buildNoiseGroupNpd.
        if (cutoffLevel(context, order[k], cutoff)) {
            block.families[kFamilySel].cutoff[k] = cutoff;
            block.families[kFamilyLamax].cutoff[k] = cutoff;
        }
        for (int r = 0; r < kNpdDistanceCount; ++r) {
            const std::size_t d = distanceEntry(r);
            const auto sel = static_cast<double>(curve.exposure[at(r)]);
            const auto lamax = static_cast<double>(curve.maximum[at(r)]);
            // The subtraction is done in double and then narrowed. For example, an exposure of
            // 90.0 with adj.a[d] = 1.5 stores 88.5.
            block.families[kFamilySel].levels[at(r)][k] = static_cast<float>(sel - adj.a[d]);
            block.families[kFamilyLamax].levels[at(r)][k] = static_cast<float>(lamax - adj.a[d]);
            block.families[kFamilyCSel].levels[at(r)][k] = static_cast<float>(sel - adj.c[d]);
            block.families[kFamilyCLmax].levels[at(r)][k] = static_cast<float>(lamax - adj.c[d]);
        }
    }
}

void fillPCurves(const std::vector<PthNoiseCurve>& curves, const engines::PthOperation& op,
                 NoiseGroupNpd& block, const std::array<ClassAdjustments, 3>& adjust,
                 const NpdBlockContext& context) {
    std::array<int, 3> perMode{};
    const std::vector<int> order = sortedCurves(curves, op.frst_p_nois, op.numb_p_nois, perMode);
    for (NpdFamily t : {kFamilyEpnl, kFamilyPnltm})
        setRangeHeaders(block.families[at(t)], perMode[0], perMode[1], perMode[2]);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const PthNoiseCurve& curve = curves[at(order[k])];
        // Perceived-noise families subtract only the A-weighted adjustment, even where a C
        // adjustment exists.
        const ClassAdjustments& adj = adjust[at(modeIndex(curve.op_type))];
        block.curveModes[k] = curve.op_type;
        block.families[kFamilyEpnl].thrust[k] = curve.thrust;
        block.families[kFamilyPnltm].thrust[k] = curve.thrust;
        float cutoff = 0;
        // Unlike the A families, afterburner columns here get no cutoff and stay at kNoCutoff.
        if (curve.op_type != 'X' && cutoffLevel(context, order[k], cutoff)) {
            block.families[kFamilyEpnl].cutoff[k] = cutoff;
            block.families[kFamilyPnltm].cutoff[k] = cutoff;
        }
        for (int r = 0; r < kNpdDistanceCount; ++r) {
            const std::size_t d = distanceEntry(r);
            block.families[kFamilyEpnl].levels[at(r)][k] =
                static_cast<float>(static_cast<double>(curve.exposure[at(r)]) - adj.a[d]);
            block.families[kFamilyPnltm].levels[at(r)][k] =
                static_cast<float>(static_cast<double>(curve.maximum[at(r)]) - adj.a[d]);
        }
    }
}

// Side slot of a helicopter curve: 2 centre, 3 right, 1 left or any other letter.
std::size_t sideSlot(char side) {
    if (side == 'C' || side == 'S') return 2;
    if (side == 'R') return 3;
    return 1;
}

// The first cutoff entry of a helicopter, or -1.
int firstHelicopterCutoff(const NpdBlockContext& context, const std::string& id) {
    // The search starts at the context's first helicopter entry, clamped to 0, and returns the
    // first entry whose identifier matches.
    if (!context.cutoff) return -1;
    for (std::size_t i = at(std::max(context.firstHelicopterCutoff, 0));
         i < context.cutoff->size(); ++i)
        if ((*context.cutoff)[i].identifier == id) return static_cast<int>(i);
    return -1;
}

void fillHelicopterLevels(const engines::PthHelicopter& helicopter, HelicopterNoiseBlock& block,
                          const ClassAdjustments& adj, const NpdBlockContext& context) {
    using T = HelicopterNoiseBlock;
    const int firstCutoff = firstHelicopterCutoff(context, block.heloId);
    // The cutoff row of a curve is cleared once, before its first side: clearing it for
    // every side would keep only the last side's cutoff.
    std::array<bool, engines::kHeloNpdModes> cleared{};
    for (std::size_t n = 0; n < helicopter.curves_a.size(); ++n) {
        const engines::PthHeloCurve& curve = helicopter.curves_a[n];
        // npd_index selects the mode row, and several curves (one per side) can share it.
        const auto i = at(curve.npd_index);
        const std::size_t slot = sideSlot(curve.side_type);
        // Row 10 holds the cutoff of each side, next to the distance rows.
        if (!cleared[i]) block.levels[T::kAExposure][i][10].fill(kNoCutoff);
        cleared[i] = true;
        float cutoff = 0;
        // A helicopter's cutoff entries are read as consecutive entries, so the n-th A curve takes
        // entry firstCutoff + n.
        if (firstCutoff >= 0 && cutoffLevel(context, firstCutoff + static_cast<int>(n), cutoff))
            block.levels[T::kAExposure][i][10][slot] = cutoff;
        for (int r = 0; r < kNpdDistanceCount; ++r) {
            const std::size_t d = distanceEntry(r);
            const auto sel = static_cast<double>(curve.exposure[at(r)]);
            const auto lamax = static_cast<double>(curve.maximum[at(r)]);
            block.levels[T::kAExposure][i][at(r)][slot] = static_cast<float>(sel - adj.a[d]);
            block.levels[T::kAMaximum][i][at(r)][slot] = static_cast<float>(lamax - adj.a[d]);
            block.levels[T::kCExposure][i][at(r)][slot] = static_cast<float>(sel - adj.c[d]);
            block.levels[T::kCMaximum][i][at(r)][slot] = static_cast<float>(lamax - adj.c[d]);
        }
    }
    // PNL curves are stored as given: no spectral adjustment and no cutoff.
    for (const engines::PthHeloCurve& curve : helicopter.curves_p) {
        const auto i = at(curve.npd_index);
        const std::size_t slot = sideSlot(curve.side_type);
        for (int r = 0; r < kNpdDistanceCount; ++r) {
            block.levels[T::kPnlExposure][i][at(r)][slot] = curve.exposure[at(r)];
            block.levels[T::kPnlMaximum][i][at(r)][slot] = curve.maximum[at(r)];
        }
    }
}

}  // namespace

std::size_t helicopterClassSlot(char operationLetter) {
    // Departure and afterburner letters share slot 1; any other letter takes slot 2.
    if (operationLetter == 'A') return 0;
    if (operationLetter == 'D' || operationLetter == 'X') return 1;
    return 2;
}

SpectralAdjustment spectralAdjustment(char weighting, char atmosphere, int classIndex,
                                      const NpdBlockContext& context) {
    SpectralAdjustment out{};
    // A missing table or an index outside the searchable records yields all zeros, which leaves
    // the curve levels unchanged.
    if (!context.classes || classIndex < 0 || classIndex >= context.classes->searchCount())
        return out;
    const SpectralClass& spectralClass = context.classes->record(classIndex);
    const bool airport = atmosphere == 'Y';
    const auto reference = classLevels(spectralClass, kAWeighting, false, context);
    const auto adjusted =
        classLevels(spectralClass, weighting == 'C' ? kCWeighting : kAWeighting, airport, context);
    for (int r = 0; r < kNpdDistanceCount; ++r) {
        const std::size_t d = distanceEntry(r);
        // Only the propagation entries of the ten NPD distances are set; other entries stay 0. For
        // example, a reference of 80.2 and an adjusted level of 78.9 give 1.3, so a curve level of
        // 90 becomes 88.7.
        out[d] = reference[d] - adjusted[d];
    }
    return out;
}

GroupAdjustments groupAdjustments(const NoiseGroupNpd& block, char operationType,
                                  const NpdBlockContext& context) {
    // Only the A-weighted adjustments are returned, for the approach class and for the departure
    // (or level) class.
    return {adjustmentsOf(block.classIndexes[0], context).a,
            adjustmentsOf(departureClassOf(block, operationType), context).a};
}

// The loop does not stop at a match, so the last of several records with the same number wins.
// When nothing matches, fallback is returned.
int lastClassIndex(const SpectralClassTable& classes, int32_t number, int fallback) {
    int found = fallback;
    for (int i = 0; i < classes.searchCount(); ++i)
        if (classes.record(i).number == number) found = i;
    return found;
}

void buildNoiseGroupNpd(const std::vector<PthNoiseCurve>& curves,
                        const engines::PthOperation& operation, NoiseGroupNpd& block,
                        const NpdBlockContext& context) {
    // Both limits are checked before the block is touched, so an oversize group ends the run
    // before anything is written.
    if (operation.numb_a_nois > kMaxThrustColumns)
        exitWithCode(engines::compute_exit::kTooManyACurves);
    if (operation.numb_p_nois > kMaxThrustColumns)
        exitWithCode(engines::compute_exit::kTooManyPnlCurves);
    // After the reset every cutoff is kNoCutoff, and a curve without a cutoff entry keeps that
    // value.
    block = NoiseGroupNpd{};
    for (NpdCurveTable& table : block.families) table.cutoff.fill(kNoCutoff);
    block.firstACurve = operation.frst_a_nois;
    block.firstPCurve = operation.frst_p_nois;
    // A count of 0 leaves its first index meaningless.
    if (operation.numb_a_nois > 0) block.noiseId = curves[at(operation.frst_a_nois)].noise_id;
    else if (operation.numb_p_nois > 0) block.noiseId = curves[at(operation.frst_p_nois)].noise_id;

    // A zero spectrum number takes the default of its slot. Without a class table, the indexes
    // keep NoiseGroupNpd's initial values.
    static constexpr std::array<int32_t, 3> kDefaultNumbers = {210, 109, 126};
    for (std::size_t k = 0; k < 3; ++k) {
        const int32_t number =
            operation.spect_nums[k] == 0 ? kDefaultNumbers[k] : operation.spect_nums[k];
        if (context.classes)
            block.classIndexes[k] = lastClassIndex(*context.classes, number, block.classIndexes[k]);
    }
    // Indexed by modeIndex: 0 approach, 1 departure (the level class for 'V'), 2 afterburner.
    const std::array<ClassAdjustments, 3> adjust = {
        adjustmentsOf(block.classIndexes[0], context),
        adjustmentsOf(departureClassOf(block, operation.op_type), context),
        adjustmentsOf(block.classIndexes[2], context)};
    fillACurves(curves, operation, block, adjust, context);
    fillPCurves(curves, operation, block, adjust, context);
}

std::unique_ptr<HelicopterNoise> buildHelicopterNoise(const engines::PthHelicopter& helicopter,
                                                      const engines::PthHeloOperation& operation,
                                                      const NpdBlockContext& context) {
    auto noise = std::make_unique<HelicopterNoise>();
    noise->directivity = operation.use_direc == 1;
    noise->helipadHeight = operation.rwy_elev;
    noise->block = std::make_unique<HelicopterNoiseBlock>();
    HelicopterNoiseBlock& block = *noise->block;
    const engines::PthHeloNoise& record = helicopter.noise;
    block.heloId = record.helo_id;
    block.refSpeeds = record.ref_speeds;
    block.rotorDiam = record.rotor_diam;
    block.rotorRpm = record.rotor_rpm;
    block.bLeft = record.b_left;
    block.bCenter = record.b_center;
    block.bRight = record.b_right;
    // Each class index is the last record with the matching number; when there is no match, or no
    // table, the number itself is used.
    for (std::size_t k = 0; k < 3; ++k) {
        const int32_t number = record.spect_nums[k];
        block.classIndexes[k] =
            context.classes ? lastClassIndex(*context.classes, number, number) : number;
    }
    // One adjustment set serves every A curve of the helicopter. It is chosen from the operation
    // letter, not from each curve.
    const ClassAdjustments adj = adjustmentsOf(
        block.classIndexes[helicopterClassSlot(operation.op_type)], context);
    fillHelicopterLevels(helicopter, block, adj, context);
    // Directivity entries are appended in file order.
    for (const engines::PthDirectivity& d : helicopter.directivity) {
        HelicopterNoiseBlock::Directivity entry;
        entry.groundType = d.ground_type;
        entry.levels = d.levels;
        block.directivity.push_back(entry);
    }
    return noise;
}

}  // namespace apx::compute
