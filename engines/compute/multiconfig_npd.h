#pragma once
// Multi-configuration NPD data: for approach operations flown with them, NPD curve sets
// per flap setting and speed in place of the single set of a noise identifier, loaded from
// the system folder (a binary image, or a control file with a dBase table of curves) and
// interpolated in thrust, distance and speed at the segment's flap setting.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/dbf_table.h"
#include "npd_lookup.h"
#include "operation_types.h"
#include "platform/base/folder_handle.h"
#include "spectra.h"

namespace apx::compute {

inline constexpr std::size_t kMultiConfigRecordSize = 187;
inline constexpr std::size_t kMultiConfigBlockSize = 7429;

// One group (approach or departure) of a configuration: for the family pair 0/2 and then
// for 1/3: total records, records of the first family, of the second, thrust columns,
// flap settings, speeds and the product of the last three.
struct MultiConfigGroup {
    std::array<int32_t, 14> counts{};
    char letter = 0;

    static constexpr int kPairSize = 7;
    // Pair 0 serves families 0 and 2, pair 1 families 1 and 3.
    int32_t total(int pair) const { return counts[static_cast<std::size_t>(pair * kPairSize)]; }
    int32_t thrustColumns(int pair) const { return at(pair, 3); }
    int32_t flapSettings(int pair) const { return at(pair, 4); }
    int32_t speeds(int pair) const { return at(pair, 5); }
    int32_t at(int pair, int k) const {
        return counts[static_cast<std::size_t>(pair * kPairSize + k)];
    }
};

// The curves of one flap setting at one speed: families 0 to 3 of the NPD layout.
struct MultiConfigBlock {
    NpdData npd;
    // Speeds (kt) per family for the approach, departure and third modes.
    std::array<std::array<float, 3>, kNpdFamilies> speeds{};
    std::array<char, kMaxThrustColumns> modeLetters{};
    std::string flapId;   // 6 characters at most
    std::string noiseId;  // 10 characters at most
};

struct MultiConfiguration {
    MultiConfigGroup approach, departure;
    int32_t speedCount = 0, flapCount = 0, blockCount = 0;
    std::vector<MultiConfigBlock> blocks;  // block e + flapCount x m

    const MultiConfigGroup& group(int g) const { return g == 0 ? approach : departure; }
    void sizeFromGroups();
};

// 10 log10(speed / 160).
double speedCorrection160(double speed);

class MultiConfigNpd {
public:
    // Loads from sysData, writing multiconfig_NPD_error.txt in the case folder; loading
    // errors end the run (40 to 42).
    void load(const std::filesystem::path& sysData, const platform::FolderHandle& caseFolder);
    bool readBinary(const std::filesystem::path& path);
    void referToSpeed();
    void release();

    // The spectral adjustment of a noise group's NPD block, applied once to the
    // configuration of the same noise identifier (first 10 characters): the approach
    // class's A-weighted differences at the ten NPD distances taken off the approach
    // curves, the departure class's off the departure curves, in families 0 to 3.
    using DistanceAdjustment = std::array<double, kPropagationDistanceCount>;
    void adjustToSpectra(std::string_view noiseId, const DistanceAdjustment& approach,
                         const DistanceAdjustment& departure);

    // The level of a segment flown with the data, at the segment's flap identifier; ends the
    // run for a missing noise (43) or flap (44) identifier. `ordinary` is the operation's own NPD
    // data, used where the configuration has no departure curves.
    double lookup(ComputeOperation& operation, const NpdData& ordinary, std::string_view noiseId,
                  int family, double logDistance, const SegmentState& segment,
                  NpdLookupValues& values);
    // The single-table lookup on the ordinary data, with its thrust fraction.
    double lookupBlock(ComputeOperation& operation, const NpdData& ordinary, int family,
                       double logDistance, const SegmentState& segment, double& thrustFraction,
                       NpdLookupValues& values);

    const std::vector<MultiConfiguration>& configurations() const { return configurations_; }

private:
    void readControl(const std::filesystem::path& sysData, std::filesystem::path& table);
    void readTable(const std::filesystem::path& table);
    float number(const engines::DbfTable& table, const std::filesystem::path& path, int record,
                 int field);
    [[noreturn]] void fail(int code, std::string_view text);

    std::vector<MultiConfiguration> configurations_;
    std::vector<bool> adjusted_;  // per configuration
    // multiconfig_NPD_error.txt of the case folder and what it holds, rewritten whole.
    platform::FolderHandle errorFolder_;
    std::string errors_;
};

}  // namespace apx::compute
