/*
 * Loads the multi-configuration noise curves and looks levels up in them. load first reads the
 * binary file of the system folder. When that file is missing or unreadable, a control text names
 * a DBF table and gives each configuration's approach and departure counts, and the table's
 * records fill blocks indexed by flap setting and speed. Both paths refer the levels of families 0
 * and 1 to 160 kt, and adjustToSpectra then subtracts distance adjustments once per configuration.
 * lookup picks the configuration by noise identifier and the block by flap identifier, then
 * interpolates over thrust, distance and speed. Fatal errors go through fail.
 */
#include "multiconfig_npd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "binary_input.h"
#include "engines/common/dbf_table.h"
#include "engines/common/exit_codes.h"
#include "exit_code.h"
#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "text_helpers.h"

namespace apx::compute {

namespace fs = std::filesystem;

namespace {

// Exit codes passed to fail: missing control file, missing DBF table or bad field, count mismatch,
// unknown noise identifier and unknown flap identifier.
constexpr int kControlMissing = 40;
constexpr int kTableMissing = 41;
constexpr int kInconsistentCounts = 42;
constexpr int kNoiseIdMissing = 43;
constexpr int kFlapIdMissing = 44;

constexpr const char* kErrorFile = "multiconfig_NPD_error.txt";

constexpr const char* kCountHelp =
    " Error in MultiConfig_Control.txt File ----> Check Noise Curve Number Consistency.\n"
    " Consistent noise curve count example: \n"
    " A,96,48,48,4,6,2,96,48,48,4,6,2 \n"
    " D,96,48,48,4,6,2,72,36,36,3,6,2 \n\n"
    " Inconsistent noise curve count example: \n"
    " A,96,48,48,4,6,2,96,48,88,4,6,2 \n"
    " D,96,48,48,4,6,2,72,36,36,3,6,2 \n"
    " See MultiConfig_Control.txt_Explanation.doc for more information.\n"
    " Exiting APX.\n";

// Families 1 and 3 use the second count pair and speed row; every other family uses the first.
int pairOf(int family) { return family == 1 || family == 3 ? 1 : 0; }

// The counts of both pairs agree with their products, and the two groups' thrust columns
// fit one curve table.
bool consistent(const MultiConfiguration& c) {
    // In the help text's consistent line A,96,48,48,4,6,2, the product 4·6·2 = 48 equals both 48s
    // and 96 is twice it. In the inconsistent line, the 88 of the second pair fails the equality
    // test.
    for (int pair = 0; pair < 2; ++pair) {
        for (const MultiConfigGroup* g : {&c.approach, &c.departure}) {
            const int32_t p = g->at(pair, 6);
            if (g->at(pair, 1) != p || g->at(pair, 2) != p || g->total(pair) != 2 * p) return false;
            for (int k = 3; k < 6; ++k)
                if (g->at(pair, k) < 0) return false;
        }
        // A pair's approach and departure columns share one table of thrust columns, approach
        // first, so their sum is limited.
        if (c.approach.thrustColumns(pair) + c.departure.thrustColumns(pair) > kMaxThrustColumns)
            return false;
    }
    return true;
}

MultiConfigGroup parseGroup(TokenTable& table, int row) {
    MultiConfigGroup g;
    // Token 0 is the group letter, and tokens 1–6 and 7–12 are the two pairs. Each pair is stored
    // in seven slots, the seventh being the product of thrust columns, flap settings and speeds.
    const std::string letter = tokenText(table, row, 0);
    g.letter = letter.empty() ? 0 : letter[0];
    for (int pair = 0; pair < 2; ++pair) {
        for (int k = 0; k < 6; ++k)
            g.counts[static_cast<std::size_t>(pair * 7 + k)] =
                std::atoi(tokenText(table, row, 1 + pair * 6 + k).c_str());
        g.counts[static_cast<std::size_t>(pair * 7 + 6)] =
            g.thrustColumns(pair) * g.flapSettings(pair) * g.speeds(pair);
    }
    return g;
}

int modeIndex(char mode) { return mode == 'D' ? 1 : mode == 'X' ? 2 : 0; }

// The block's speed for a family and mode; families 4, 5, other modes and speeds outside
// 0-1000 kt count as 0.
double blockSpeed(const MultiConfigBlock& b, int family, char mode) {
    if (family > 3 || (mode != 'A' && mode != 'D' && mode != 'X')) return 0;
    // The speed row is chosen by the family's pair and the column by mode: A 0, D 1, X 2.
    const double v = b.speeds[static_cast<std::size_t>(pairOf(family))]
                             [static_cast<std::size_t>(modeIndex(mode))];
    return v > 1000 || v < 0 ? 0 : v;
}

const NpdRange& rangeFor(const NpdCurveTable& t, char mode) {
    return mode == 'D' ? t.departure : mode == 'X' ? t.third : t.approach;
}

// Next-kind values 7, 8 and 12 select modes A, D and X; any other value keeps the current mode.
char modeOfNextKind(int nextKind, char mode) {
    switch (nextKind) {
        case 7:
            return 'A';
        case 8:
            return 'D';
        case 12:
            return 'X';
        default:
            return mode;
    }
}

double rowLevelAt(const NpdCurveTable& t, int column, int h, double r, double logDistance,
                  double slope) {
    const auto c = static_cast<std::size_t>(column);
    const double d0 = kNpdLogDistances[0];
    // Below the first tabulated distance, the row-0 level grows by slope dB per unit of log
    // distance, so half a unit closer with slope 20 adds 10 dB. Elsewhere rows h−1 and h are
    // blended by r, which exceeds 1 past the last row.
    if (logDistance < d0) return t.levels[0][c] + (d0 - logDistance) * slope;
    const double l0 = t.levels[static_cast<std::size_t>(h - 1)][c];
    return l0 + r * (t.levels[static_cast<std::size_t>(h)][c] - l0);
}

struct PassResult {
    double level = 0;
    double u = 0;
};

}  // namespace

// 10·log10(v/160): 320 kt gives +3.01 dB, 80 kt gives −3.01 dB and 160 kt gives zero.
double speedCorrection160(double speed) { return 10 * std::log10(speed / 160); }

void MultiConfiguration::sizeFromGroups() {
    // The block layout needs the largest speed and flap counts over both groups and both pairs. A
    // block's index is flap + flapCount·speed.
    speedCount = flapCount = 0;
    for (const MultiConfigGroup* g : {&approach, &departure})
        for (int pair = 0; pair < 2; ++pair) {
            speedCount = std::max(speedCount, g->speeds(pair));
            flapCount = std::max(flapCount, g->flapSettings(pair));
        }
    blockCount = speedCount * flapCount;
}

void MultiConfigNpd::fail(int code, std::string_view text) {
    // The whole accumulated text is rewritten each time, so a fallback notice from load stays
    // above the error. After writing, everything is released before exiting.
    errors_ += text;
    engines::replaceFile(errorFolder_, kErrorFile, errors_, platform::NameCase::Any);
    release();
    exitWithCode(code);
}

void MultiConfigNpd::load(const fs::path& sysData, const platform::FolderHandle& caseFolder) {
    errorFolder_ = caseFolder;
    errors_.clear();
    const auto binary = platform::findNamedFile(sysData, "multiconfig_NPD.bin");
    if (!binary || !readBinary(*binary))
        errors_ =
            "sys_data//Multiconfig_NPD.bin <-- MultiConfig Binary File not found. Attempting "
            "to use MultiConfig_Control.txt and DBF file.\n";
    // Written even when empty, so the error file always reflects this load. When the binary was
    // read, loading ends here.
    engines::replaceFile(errorFolder_, kErrorFile, errors_, platform::NameCase::Any);
    if (errors_.empty()) return;
    // The fallback path runs the control text, then the DBF records, then the reference to 160 kt.
    // On the binary path, readBinary does that reference itself.
    fs::path table;
    readControl(sysData, table);
    readTable(table);
    referToSpeed();
}

void MultiConfigNpd::readControl(const fs::path& sysData, fs::path& table) {
    TokenTable control;
    const auto path = platform::findNamedFile(sysData, "multiconfig_control.txt");
    if (!path || control.open(*path, ", ", input_bound::kControlFile) != token_status::kSuccess)
        fail(kControlMissing,
             "sys_data//MultiConfig_Control.txt <-- MultiConfig Control File not found. Put "
             "MultiConfig_Control.txt in APX sys_data directory.\n Exiting APX.\n");
    const std::string name = tokenText(control, 0, 0);
    table = platform::namedFilePath(sysData, name);
    // Row 0 names the table and row 1 holds the count; each configuration then takes two rows,
    // approach then departure, so a count of 3 needs 8 rows.
    const int count = std::atoi(tokenText(control, 1, 0).c_str());
    // A count the file's lines cannot hold is as inconsistent as a wrong curve count.
    if (count < 0 || 2 + 2 * count > control.rowCount()) fail(kInconsistentCounts, kCountHelp);
    configurations_.assign(static_cast<std::size_t>(count), MultiConfiguration{});
    for (int k = 0; k < count; ++k) {
        MultiConfiguration& c = configurations_[static_cast<std::size_t>(k)];
        c.approach = parseGroup(control, 2 + 2 * k);
        c.departure = parseGroup(control, 3 + 2 * k);
        if (!consistent(c)) fail(kInconsistentCounts, kCountHelp);
    }
}

// A number of the current record; one that is not finite, or that its field's form cannot
// hold, ends the run naming the record and the field, as a table that cannot be used.
float MultiConfigNpd::number(const engines::DbfTable& table, const fs::path& path, int record,
                             int field) {
    const double value = table.get_real(field);
    if (table.holds(field, value)) return static_cast<float>(value);
    fail(kTableMissing,
         "sys_data//" + path.filename().string() +
             formatText(" <-- record %d field %d (%s) holds '%s', which is no number "
                        "the field holds. Exiting APX.\n",
                        record, field, table.field(field).name_text().c_str(),
                        table.get_text(field).c_str()));
}

void MultiConfigNpd::readTable(const fs::path& path) {
    engines::DbfTable table(engines::DbfTable::Form::Compute);
    table.set_message_sink([](const std::string&) {});
    if (!table.open(engines::DbfTable::kRead, path.string()))
        fail(kTableMissing, "sys_data//" + path.filename().string() +
                                " <-- MultiConfig DBF File not found. - Check dbf file name... "
                                "Exiting APX.\n");
    // The totals of both pairs and both groups, summed over all configurations, must equal the
    // table's record count.
    int32_t expected = 0;
    for (const MultiConfiguration& c : configurations_)
        for (int pair = 0; pair < 2; ++pair)
            expected += c.approach.total(pair) + c.departure.total(pair);
    if (expected != table.record_count()) {
        fail(kInconsistentCounts,
             " Error - Record number inconsistency between MultiConfig_Control.txt and\n"
             " MultiConfig noise dbf file.  Check for correct Record counts.\n" +
                 formatText(" MultiConfig_control.txt specifies %d records.\n", expected) +
                 "sys_data//" + path.filename().string() +
                 formatText(" contains %d records.\n", table.record_count()) + " Exiting APX.\n");
    }
    int record = 0;
    for (MultiConfiguration& c : configurations_) {
        c.sizeFromGroups();
        c.blocks.assign(static_cast<std::size_t>(c.blockCount), MultiConfigBlock{});
        // Records come ordered by group, then by family 0, 2, 1, 3, then by thrust column, flap
        // and speed. The departure group's columns follow the approach's columns of the same pair
        // within one curve table.
        for (int g = 0; g < 2; ++g)
            for (const int family : {0, 2, 1, 3}) {
                const int pair = pairOf(family);
                const MultiConfigGroup& group = c.group(g);
                const int first = g == 0 ? 0 : c.approach.thrustColumns(pair);
                const int columns = group.thrustColumns(pair);
                for (int col = first; col < first + columns; ++col)
                    for (int e = 0; e < group.flapSettings(pair); ++e)
                        for (int m = 0; m < group.speeds(pair); ++m) {
                            const int b = e + c.flapCount * m;
                            // A block index past the layout, or the end of the records, stops the
                            // whole reading and leaves later blocks as initialised.
                            if (b >= c.blockCount || !table.next_record()) return;
                            ++record;
                            MultiConfigBlock& block = c.blocks[static_cast<std::size_t>(b)];
                            NpdCurveTable& t = block.npd.families[static_cast<std::size_t>(family)];
                            const auto k = static_cast<std::size_t>(col);
                            // Fields: 1 noise identifier, 3 mode letter, 4 thrust, 5 flap
                            // identifier (kept from approach records only), 6 speed, and 7 onward
                            // one level per distance row.
                            block.noiseId = table.get_text(1);
                            block.modeLetters[k] = table.get_char(3);
                            (g == 0 ? t.approach : t.departure) = NpdRange{first, columns};
                            // The text table gives no third-mode curves.
                            t.third = NpdRange{0, 0};
                            t.thrust[k] = number(table, path, record, 4);
                            if (table.get_char(3) == 'A') block.flapId = table.get_text(5);
                            block.speeds[static_cast<std::size_t>(family)]
                                        [static_cast<std::size_t>(g)] =
                                number(table, path, record, 6);
                            for (int r = 0; r < kNpdDistanceCount; ++r)
                                t.levels[static_cast<std::size_t>(r)][k] =
                                    number(table, path, record, 7 + r);
                        }
            }
    }
}

void MultiConfigNpd::referToSpeed() {
    for (MultiConfiguration& c : configurations_)
        for (int g = 0; g < 2; ++g)
            for (const int family : {0, 1}) {
                const MultiConfigGroup& group = c.group(g);
                const int first = g == 0 ? 0 : c.approach.thrustColumns(family);
                for (int e = 0; e < group.flapSettings(family); ++e)
                    for (int m = 0; m < group.speeds(family); ++m) {
                        const int b = e + c.flapCount * m;
                        // Blocks outside the layout are skipped rather than ending the pass.
                        if (b >= c.blockCount) continue;
                        MultiConfigBlock& block = c.blocks[static_cast<std::size_t>(b)];
                        const float add = static_cast<float>(
                            speedCorrection160(block.speeds[static_cast<std::size_t>(family)]
                                                           [static_cast<std::size_t>(g)]));
                        NpdCurveTable& t = block.npd.families[static_cast<std::size_t>(family)];
                        for (int col = first; col < first + group.thrustColumns(family); ++col)
                            for (auto& row : t.levels) row[static_cast<std::size_t>(col)] += add;
                    }
            }
}

void MultiConfigNpd::adjustToSpectra(std::string_view noiseId, const DistanceAdjustment& approach,
                                     const DistanceAdjustment& departure) {
    // Grows the done flags for new configurations while keeping the earlier flags, so each
    // configuration is adjusted at most once.
    adjusted_.resize(configurations_.size(), false);
    // Noise identifiers match on their first 10 characters, compared with the first block's
    // identifier.
    const std::string_view key = noiseId.substr(0, 10);
    for (std::size_t k = 0; k < configurations_.size(); ++k) {
        MultiConfiguration& c = configurations_[k];
        if (adjusted_[k] || c.blocks.empty() ||
            std::string_view(c.blocks[0].noiseId).substr(0, 10) != key)
            continue;
        for (MultiConfigBlock& block : c.blocks)
            for (int family = 0; family < 4; ++family) {
                NpdCurveTable& t = block.npd.families[static_cast<std::size_t>(family)];
                // For families 0 to 3, each distance row of the approach and departure columns
                // loses the adjustment at that row's entry of kNpdDistanceEntries.
                for (const auto& [range, adjustment] :
                     {std::pair{t.approach, &approach}, std::pair{t.departure, &departure}})
                    for (int col = range.firstColumn; col < range.firstColumn + range.count; ++col)
                        for (int r = 0; r < kNpdDistanceCount; ++r)
                            t.levels[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] -=
                                static_cast<float>((*adjustment)[static_cast<std::size_t>(
                                    kNpdDistanceEntries[static_cast<std::size_t>(r)])]);
            }
        adjusted_[k] = true;
    }
}

void MultiConfigNpd::release() {
    adjusted_.clear();
    configurations_.clear();
    configurations_.shrink_to_fit();
    errorFolder_ = {};
    errors_.clear();
}

double MultiConfigNpd::lookupBlock(ComputeOperation& operation, const NpdData& ordinary, int family,
                                   double logDistance, const SegmentState& segment,
                                   double& thrustFraction, NpdLookupValues& values) {
    // The level is the ordinary lookup's; this method adds only the thrust fraction between the
    // bracketing columns. With thrusts 2000, 4000 and 6000, a thrust of 3000 gives g = 0 and 0.5.
    // A thrust of 7000 finds no column, keeps the second-last column and gives 1.5.
    const double level = npdLookup(ordinary, operation, family, logDistance, segment, values);
    const NpdCurveTable& t = ordinary.families[static_cast<std::size_t>(family)];
    const NpdRange& range = rangeFor(t, segment.npdMode);
    thrustFraction = 0;
    // With fewer than two columns there is nothing to bracket, and the fraction stays 0.
    if (range.count < 2) return level;
    int g = range.firstColumn + range.count - 2;
    for (int col = range.firstColumn; col < range.firstColumn + range.count; ++col)
        if (t.thrust[static_cast<std::size_t>(col)] >= segment.thrustAtClosest) {
            g = std::max(col - 1, range.firstColumn);
            break;
        }
    const float p0 = t.thrust[static_cast<std::size_t>(g)],
                p1 = t.thrust[static_cast<std::size_t>(g + 1)];
    thrustFraction = (static_cast<float>(segment.thrustAtClosest) - p0) / (p1 - p0);
    return level;
}

namespace {

// The blocks of the speeds around the segment's speed, at its flap setting.
struct SpeedBracket {
    const MultiConfigBlock* low = nullptr;
    const MultiConfigBlock* high = nullptr;
};

const MultiConfigBlock& blockAt(const MultiConfiguration& c, int flap, int speed) {
    return c.blocks[static_cast<std::size_t>(flap + c.flapCount * speed)];
}

// The first speed above the segment's mean speed, or the last.
int speedIndex(const MultiConfiguration& c, int family, const SegmentState& segment) {
    // Speeds are read from the flap-0 block of each speed. With 150, 200 and 250 kt, a mean of 180
    // gives index 1 and a mean of 300 gives the last index, 2.
    for (int m = 0; m < c.speedCount; ++m)
        if (blockSpeed(blockAt(c, 0, m), family, segment.npdMode) > segment.meanSpeed) return m;
    return c.speedCount - 1;
}

int flapIndex(const MultiConfiguration& c, std::string_view flapId) {
    for (int e = 0; e < c.flapCount; ++e)
        if (std::string_view(blockAt(c, e, 0).flapId).substr(0, flapId.size()) == flapId) return e;
    return -1;
}

// A single speed has no upper neighbour: both ends are that speed.
SpeedBracket bracketSpeeds(const MultiConfiguration& c, int flap, int m) {
    // Index m pairs with m−1, and index 0 pairs with 1 when there is one. With 150, 200 and 250
    // kt, a mean of 120 brackets 150–200 with weight −0.6, and a mean of 300 brackets 200–250 with
    // weight 2, so the ends extrapolate.
    const int lo = m > 0 ? m - 1 : 0;
    const int hi = std::min(m > 0 ? m : 1, c.speedCount - 1);
    return {&blockAt(c, flap, lo), &blockAt(c, flap, hi)};
}

double speedWeight(const SpeedBracket& b, int family, char mode, double meanSpeed) {
    const double vl = blockSpeed(*b.low, family, mode), vh = blockSpeed(*b.high, family, mode);
    // Equal end speeds, as with a single speed, give weight 0, and the low block alone is used.
    return vh == vl ? 0.0 : (meanSpeed - vl) / (vh - vl);
}

// The first column of the range above the thrust (the last when none is), never the first.
int upperThrustColumn(const NpdCurveTable& t, const NpdRange& range, double thrust) {
    const int first = range.firstColumn, last = first + range.count - 1;
    int upper = last;
    for (int col = first; col <= last; ++col)
        if (t.thrust[static_cast<std::size_t>(col)] > thrust) {
            upper = col;
            break;
        }
    // Keeping at least one column below lets the caller interpolate between e−1 and e. A thrust
    // under every column extrapolates below the first pair.
    return upper == first ? first + 1 : upper;
}

// The first distance row strictly above the distance: 9 when none is, never 0.
int upperDistanceRow(double logDistance) {
    for (int k = 0; k < kNpdDistanceCount; ++k)
        if (kNpdLogDistances[static_cast<std::size_t>(k)] > logDistance) return std::max(k, 1);
    return kNpdDistanceCount - 1;
}

float levelAt(const NpdCurveTable& t, int row, int column) {
    return t.levels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// One pass over the configuration's own curves: thrust, distance and speed interpolation,
// never below the range's first curve less 5 dB.
PassResult curvePass(const SpeedBracket& b, int family, char mode, double logDistance,
                     const SegmentState& segment, NpdLookupValues& values) {
    const NpdCurveTable& tl = b.low->npd.families[static_cast<std::size_t>(family)];
    const NpdCurveTable& th = b.high->npd.families[static_cast<std::size_t>(family)];
    const NpdRange& range = rangeFor(tl, mode);
    // A range of fewer than two columns, or one running past the column limit, cannot be
    // interpolated and ends the run.
    if (range.count < 2 || range.firstColumn + range.count > kMaxThrustColumns)
        exitWithCode(engines::compute_exit::kLookupOperationKind);
    PassResult p;
    const int e = upperThrustColumn(tl, range, segment.thrustAtClosest);
    const double p0 = tl.thrust[static_cast<std::size_t>(e - 1)];
    p.u = (segment.thrustAtClosest - p0) / (tl.thrust[static_cast<std::size_t>(e)] - p0);
    const int h = upperDistanceRow(logDistance);
    const double d0 = kNpdLogDistances[static_cast<std::size_t>(h - 1)];
    const double r = (logDistance - d0) / (kNpdLogDistances[static_cast<std::size_t>(h)] - d0);
    // Below the first row, families 2, 3 and 5 extrapolate at 20 dB and the others at 10 dB per
    // unit of log distance.
    const double slope = (family == 2 || family == 3 || family == 5) ? 20 : 10;
    const double w = speedWeight(b, family, mode, segment.meanSpeed);
    const auto atColumn = [&](int col) {
        // Each column's level is built in each block by distance, then blended across the two
        // blocks by the speed weight. Thrust interpolation between columns e−1 and e follows.
        const double a = rowLevelAt(tl, col, h, r, logDistance, slope) + values.levelOffset;
        const double c = rowLevelAt(th, col, h, r, logDistance, slope) + values.levelOffset;
        return a + (c - a) * w;
    };
    const double l0 = atColumn(e - 1);
    p.level = l0 + (atColumn(e) - l0) * p.u;
    const int f = range.firstColumn;
    // The floor takes the lowest first-column level of rows h−1 and h across both blocks.
    const double floor = std::min({levelAt(tl, h - 1, f), levelAt(tl, h, f), levelAt(th, h - 1, f),
                                   levelAt(th, h, f)}) -
                         5.0;
    p.level = std::max(p.level, floor);
    // The reference speed is reported as 160 kt, the speed referToSpeed refers levels to.
    values.referenceSpeed = 160;
    return p;
}

}  // namespace

double MultiConfigNpd::lookup(ComputeOperation& operation, const NpdData& ordinary,
                              std::string_view noiseId, int family, double logDistance,
                              const SegmentState& segment, NpdLookupValues& values) {
    // A family out of range ends the run before any table is touched.
    if (family < 0 || family >= kNpdFamilies) exitWithCode(engines::compute_exit::kLookupTableKind);
    const auto config =
        std::find_if(configurations_.begin(), configurations_.end(), [&](const auto& c) {
            // Takes the first configuration whose first block's identifier begins with noiseId,
            // with no 10-character limit.
            return !c.blocks.empty() &&
                   std::string_view(c.blocks[0].noiseId).substr(0, noiseId.size()) == noiseId;
        });
    if (config == configurations_.end())
        fail(kNoiseIdMissing,
             std::string(noiseId) + " <-- Noise ID NOT found. - Check noise curves ...\n");
    const int flap = flapIndex(*config, segment.flapId);
    if (flap < 0)
        fail(kFlapIdMissing,
             segment.flapId + " <-- Flap ID NOT found. - Check profile points...\n");
    const SpeedBracket speeds = bracketSpeeds(*config, flap, speedIndex(*config, family, segment));
    // Without departure curves of the family's pair, departures read the ordinary curves.
    const bool ordinaryDepartures = config->departure.total(pairOf(family)) == 0;
    const auto pass = [&](char mode, bool departure) {
        PassResult p;
        if (ordinaryDepartures && departure)
            p.level = lookupBlock(operation, ordinary, family, logDistance, segment, p.u, values);
        else
            p = curvePass(speeds, family, mode, logDistance, segment, values);
        return p;
    };
    // Modes other than D and X read approach curves.
    const char mode = segment.npdMode == 'D' || segment.npdMode == 'X' ? segment.npdMode : 'A';
    const PassResult first = pass(mode, mode == 'D');
    // A transition segment also reads the curves of the next mode. The pass whose thrust fraction
    // is nearer zero wins, and the second wins ties: u = 0.3 then −0.1 returns the second pass's
    // level.
    if (!segment.transition) return first.level;
    const PassResult second =
        pass(modeOfNextKind(segment.nextKind, mode), mode == 'D' || segment.nextKind == 8);
    return std::fabs(second.u) <= std::fabs(first.u) ? second.level : first.level;
}

namespace {

// Families in the order of the block's six curve tables.
constexpr std::array<int, kNpdFamilies> kBlockTableFamilies = {0, 1, 4, 2, 3, 5};

void readCurveTable(BinaryInput& in, NpdCurveTable& t, std::array<float, 3>& speeds) {
    // head[0] is read and dropped. The pairs 1–2, 3–4 and 5–6 give the first column and count of
    // the third, approach and departure ranges.
    std::array<int16_t, 7> head{};
    for (int16_t& v : head) in.i16(v);
    t.third = NpdRange{head[1], head[2]};
    t.approach = NpdRange{head[3], head[4]};
    t.departure = NpdRange{head[5], head[6]};
    for (float& v : t.thrust) in.f32(v);
    for (auto& row : t.levels)
        for (float& v : row) in.f32(v);
    for (float& v : speeds) in.f32(v);
    // The three speeds are the first places of a row as wide as the thrusts, and the rest of that
    // row is skipped.
    in.skip(4 * (kMaxThrustColumns - 3));
}

// A block: six curve tables (seven int16 counts, 25 thrusts, ten rows of 25 levels and a
// row of 25 whose first three places hold the speeds), 25 mode letters, two int16 keys,
// three int32 classes, the noise identifier in 12 bytes and the flap identifier in 6; the
// rest of the 7429 bytes is reserved.
void readBlock(BinaryInput& in, MultiConfigBlock& b) {
    for (const int family : kBlockTableFamilies)
        readCurveTable(in, b.npd.families[static_cast<std::size_t>(family)],
                       b.speeds[static_cast<std::size_t>(family)]);
    for (char& c : b.modeLetters) in.ch(c);
    in.skip(2 * 2 + 3 * 4);
    in.text(b.noiseId, 12);
    in.text(b.flapId, 6);
    // The reads above consume 7343 bytes: six tables of 1214 bytes (14 + 100 + 1000 + 100), 25
    // letters, 16 key and class bytes, and 18 identifier bytes.
    in.skip(kMultiConfigBlockSize - 7343);
}

void readGroup(BinaryInput& in, MultiConfigGroup& g) {
    // The group's counts as int32, then its letter byte.
    for (int32_t& v : g.counts) in.i32(v);
    in.ch(g.letter);
}

}  // namespace

bool MultiConfigNpd::readBinary(const fs::path& path) {
    const auto bytes = readBinaryFile(path, input_bound::kGridBinary);
    if (!bytes) return false;
    BinaryInput in(*bytes);
    int32_t count = 0;
    // Header: 24 bytes skipped, then the configuration count, then 4 more bytes skipped.
    in.skip(24);
    in.i32(count);
    in.skip(4);
    configurations_.clear();
    // Reading stops at the count, or when a full configuration record no longer fits.
    for (int32_t k = 0; k < count && in.has(kMultiConfigRecordSize); ++k) {
        MultiConfiguration c;
        in.skip(4);
        readGroup(in, c.approach);
        readGroup(in, c.departure);
        // The 57 bytes between the groups and the block counts are skipped.
        in.skip(57);
        in.i32(c.speedCount);
        in.i32(c.flapCount);
        in.i32(c.blockCount);
        // The file is trusted as it stands, up to what it holds.
        if (c.blockCount < 0 || c.speedCount < 0 || c.flapCount < 0 ||
            static_cast<int64_t>(c.speedCount) * c.flapCount != c.blockCount ||
            !in.has(static_cast<std::size_t>(c.blockCount) * kMultiConfigBlockSize))
            break;
        c.blocks.resize(static_cast<std::size_t>(c.blockCount));
        for (MultiConfigBlock& b : c.blocks) readBlock(in, b);
        configurations_.push_back(std::move(c));
    }
    // Success means only that the file was read: a file yielding no configurations also returns
    // true, and referToSpeed runs on whatever was read.
    referToSpeed();
    return true;
}

}  // namespace apx::compute
