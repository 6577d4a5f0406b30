// The contour grid's layout, header and metric choice, the refinement tests, the segment
// marking of the cell computations and the refinement index grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engines/compute/contour_cells.h"
#include "engines/compute/contour_grid.h"
#include "engines/compute/grid_refinement.h"

namespace apx::compute {
namespace {

// Each row gives a grid's two lengths, the expected cell count per side and the cell lengths. One
// count divides both sides, and the longer side picks it. 40000 ft needs 4 cells of 10000 ft, so
// the 5000 ft side gets cells of 1250 ft. 12152.24 ft is already split in two, while 12000 ft
// stays whole.
TEST(ContourLayout, TopCellsAreShorterThanTwoNauticalMiles) {
    const struct {
        float i, j;
        int n;
        float dx, dy;
    } rows[] = {
        {18228.36f, 6076.12f, 2, 9114.18f, 3038.06f},
        {12152.24f, 12152.24f, 2, 6076.12f, 6076.12f},
        {12000, 3000, 1, 12000, 3000},
        {5000, 40000, 4, 1250, 10000},
    };
    for (const auto& r : rows) {
        const ContourLayout l = contourLayout(r.i, r.j);
        EXPECT_EQ(l.cellsPerSide, r.n) << r.i << " x " << r.j;
        EXPECT_FLOAT_EQ(l.dx, r.dx);
        EXPECT_FLOAT_EQ(l.dy, r.dy);
    }
}

// The corner sums its single-precision terms in double and rounds once: summed in single
// precision, x of cell (1, 2) below would come out one step lower, 11234.5673828125.
TEST(ContourLayout, TopCellCornersAreRoundedOnce) {
    RefinementGrid g;
    g.dx = g.dy = 10000;
    // c = 1 and s = 0 leave the cell axes unturned.
    g.c = 1;
    g.s = 0;
    g.c90 = std::cos(90.0f / double{57.29578f});
    g.s90 = std::sin(90.0f / double{57.29578f});
    // For cell (1, 2) from the origin (1234.5678, -3000) with 10000 ft cells, x = 1234.5678 + 1 ×
    // 10000 and y = -3000 + 2 × 10000 = 17000.
    const auto corner = topCellCorner(g, 1234.5678f, -3000, 1, 2);
    EXPECT_EQ(corner[0], 11234.568359375f);
    EXPECT_EQ(corner[1], 17000.0f);
}

// Reads a native-order int16 at any byte offset through memcpy, so odd or unaligned offsets are
// fine.
int16_t int16At(const std::string& bytes, std::size_t offset) {
    int16_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

TEST(ContourLayout, GridHeaderFieldByField) {
    engines::PthGrid grid;
    grid.origin_x = -1000;
    grid.origin_y = 250;
    grid.angle = 30;
    engines::PthHeader header;
    header.aprt_lat = 38.5;
    header.aprt_long = -77.25;
    const ContourLayout layout = contourLayout(18228.36f, 6076.12f);
    // The last two arguments give the int16 written at offset 40 of the contour-only header and
    // whether the header is the contour-only one.
    const std::string standard = contourGridHeader(grid, header, layout, 6, false);
    const std::string contourOnly = contourGridHeader(grid, header, layout, 6, true);
    // The standard header is the contour-only header behind a leading int32 of 1, which makes it 4
    // bytes longer.
    ASSERT_EQ(standard.size(), 50u);
    ASSERT_EQ(contourOnly.size(), 46u);
    EXPECT_EQ(standard.substr(4), contourOnly);
    int32_t one;
    std::memcpy(&one, standard.data(), 4);
    EXPECT_EQ(one, 1);
    float f[4];
    std::memcpy(f, contourOnly.data(), sizeof f);
    EXPECT_EQ(f[0], -1000.0f);
    EXPECT_EQ(f[1], 250.0f);
    EXPECT_FLOAT_EQ(f[2], 9114.18f);
    EXPECT_FLOAT_EQ(f[3], 3038.06f);
    // With 2 x 2 cells of nine points sharing their edges, each side has 2 × 2 + 1 = 5 points, as
    // at offsets 20 and 22.
    const int16_t shorts[] = {1, 1, 5, 5, 0, 0};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(int16At(contourOnly, 16 + 2 * k), shorts[k]);
    // The angle lies at offset 42, which is not 4-byte aligned, so every float is copied out
    // rather than read in place.
    float lat, lon, angle;
    std::memcpy(&lat, contourOnly.data() + 28, 4);
    std::memcpy(&lon, contourOnly.data() + 36, 4);
    std::memcpy(&angle, contourOnly.data() + 42, 4);
    EXPECT_EQ(lat, 38.5f);
    EXPECT_EQ(int16At(contourOnly, 32), 0);
    EXPECT_EQ(int16At(contourOnly, 34), 0);
    EXPECT_EQ(lon, -77.25f);
    EXPECT_EQ(int16At(contourOnly, 40), 6);
    EXPECT_EQ(angle, 30.0f);
}

TEST(ContourLayout, GroundFileAngleWithinATenthOfADegree) {
    const struct {
        float file, grid;
        bool agrees;
    } rows[] = {
        {0, 0, true},   {0.1f, 0, true},   {0, 0.1f, true},   {-0.1f, 0, true},
        {30, 30, true}, {0.11f, 0, false}, {-0.2f, 0, false}, {90, 0, false},
    };
    // The bound is inclusive: a difference of 0.1 agrees, 0.11 or 0.2 does not, and the sign of
    // the difference plays no part.
    for (const auto& r : rows)
        EXPECT_EQ(groundFileAngleAgrees(r.file, r.grid), r.agrees) << r.file << " " << r.grid;
}

// Names are compared without their trailing blanks, so every metric of the table is found,
// not only the six-letter ones.
TEST(ContourMetric, EveryNameOfTheTableIsFound) {
    const struct {
        const char* name;
        std::optional<int> flag;
    } rows[] = {
        {"DNL", 0},    {"CNEL", 1},  {"LAEQ", 2},   {"LAEQD", 3},  {"LAEQN", 4},   {"SEL", 5},
        {"LAMAX", 6},  {"TALA", 7},  {"NEF", 8},    {"WECPNL", 9}, {"EPNL", 10},   {"PNLTM", 11},
        {"TAPNL", 12}, {"CEXP", 13}, {"LCMAX", 14}, {"TALC", 15},  {"DETECT", 16}, {"TALA   ", 7},
        {"MYDNL", {}}, {"", {}},     {"DNL2", {}},  {"dnl", {}},
    };
    // Flags follow the table order from 0 to 16. Matching is case-sensitive and exact apart from
    // trailing blanks, so "dnl", "DNL2", "MYDNL" and the empty name give no flag.
    for (const auto& r : rows) EXPECT_EQ(contourMetricFlag(r.name), r.flag) << r.name;
}

// Fills the nine points of one cell with a single level, which the rows below then vary at one
// point.
std::array<double, 9> nineValues(double v) {
    std::array<double, 9> values;
    values.fill(v);
    return values;
}

TEST(RefinementTest, StandardCellsSplitOnlyOverTheToleranceInsideTheWindow) {
    // min_level 65 and max_level 85 give the level-4 window (50, 100).
    const float low = 50, high = 100;
    auto uneven = nineValues(60);
    uneven[4] = 70;  // centre 10 dB above its neighbours' mean
    auto atTolerance = nineValues(60);
    atTolerance[1] = 61;  // top-middle 1 dB off the mean of its corners
    // The quiet centre sits exactly at the lower limit of 50 and the loud centre of 140 lies over
    // the upper 100. Each deviates by 40 dB, yet neither splits, because no value lies strictly
    // inside the window.
    auto quiet = nineValues(10);
    quiet[4] = 50;
    auto loud = nineValues(100);
    loud[4] = 140;
    const struct {
        const char* what;
        std::array<double, 9> values;
        float tolerance;
        bool splits;
    } rows[] = {
        {"nine equal values", nineValues(70), 0, false},
        {"uneven", uneven, 1, true},
        {"deviation equal to the tolerance", atTolerance, 1, false},
        {"deviation just over the tolerance", atTolerance, 0.99f, true},
        {"all at or below the lower limit", quiet, 1, false},
        {"all at or above the upper limit", loud, 1, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(standardCellSplits(r.values, low, high, r.tolerance), r.splits) << r.what;
}

TEST(RefinementTest, ContourOnlyCellsCompareLevelRatios) {
    // Each point holds three period energies, and the third period starts at zero at every point.
    std::array<std::array<double, 3>, 9> values{};
    for (auto& v : values) v = {1e6, 1e6, 0};
    EXPECT_FALSE(periodCellSplits(values, 0)) << "equal values, and a period without energy";
    values[4][1] = 1e7;  // evening centre 10 dB over its neighbours
    // A ratio of 10 (10 dB) splits at a tolerance of 9.9 but not at 10, so only a deviation
    // strictly over the tolerance splits.
    EXPECT_TRUE(periodCellSplits(values, 9.9f));
    EXPECT_FALSE(periodCellSplits(values, 10.0f));
    values[4][1] = 1e6;
    values[8][2] = 5;  // energy at one corner of an otherwise silent period
    // A period that has energy at some points and none at others splits even at a tolerance of 100
    // dB.
    EXPECT_TRUE(periodCellSplits(values, 100));
}

TEST(SegmentMarking, ContributionClassesUntilNinetySevenPercent) {
    const struct {
        std::vector<double> contributions;
        std::vector<int32_t> marked;
    } rows[] = {
        {{50, 30, 10, 5, 5}, {1, 1, 1, 1, 1}},
        {{98, 1, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{40, 40, 19, 1}, {1, 1, 1, 0}},
    };
    // The rows are already in descending order. 40 + 40 + 19 = 99 of 100 reaches 97 before the 1,
    // 98 alone reaches it, and 50 + 30 + 10 + 5 = 95 still needs the last 5. A zero total marks
    // nothing.
    for (const auto& r : rows) {
        double total = 0;
        for (double c : r.contributions) total += c;
        std::vector<int32_t> flags(r.contributions.size(), 0);
        markByContribution(r.contributions, total, flags);
        EXPECT_EQ(flags, r.marked) << r.contributions.front();
    }
}

TEST(SegmentMarking, LargestContributionsWithTheEarlierFirstOnTies) {
    const std::vector<double> contributions = {5, 9, 0, 9, 7, 0};
    std::vector<int32_t> flags(contributions.size(), 0);
    // Asking for two marks both 9s, at indices 1 and 3, ahead of the 7 and the 5.
    markLargest(contributions, 2, flags);
    EXPECT_EQ(flags, (std::vector<int32_t>{0, 1, 0, 1, 0, 0}));
    std::vector<int32_t> all(contributions.size(), 0);
    // Asking for six still leaves the two zero contributions unmarked.
    markLargest(contributions, 6, all);
    EXPECT_EQ(all, (std::vector<int32_t>{1, 1, 0, 1, 1, 0})) << "none without a contribution";
}

TEST(SegmentFlags, PackedOneBitPerSegment) {
    for (const std::size_t n : {1u, 8u, 9u, 17u, 600u}) {
        SegmentFlags flags(n, 0);
        for (std::size_t j = 0; j < n; j += 3) flags[j] = 1;
        const auto packed = packSegmentFlags(flags);
        // Packing gives 2 bytes up to 8 flags and n / 8 + 2 bytes beyond that: 9 flags give 3, 17
        // give 4 and 600 give 77.
        EXPECT_EQ(packed.size(), n <= 8 ? 2 : n / 8 + 2);
        // The target starts all ones, so unpacking must clear the unset bits as well as set the
        // others.
        SegmentFlags back(n, 1);
        unpackSegmentFlags(packed, back);
        EXPECT_EQ(back, flags) << n;
    }
}

TEST(RefinementIndex, PointsOfATurnedTopCell) {
    RefinementGrid g;
    // 17 indices per side give 16 steps, each a sixteenth of dx along and a sixteenth of dy down.
    g.indexCount = 17;
    g.dx = 8000;
    g.dy = 4000;
    // angle90 is the turn plus a quarter turn, which gives the direction of the second axis. The
    // lambda subtracts v along it because points are measured down from the top edge.
    const double angle = 30 / 57.29578, angle90 = 120 / 57.29578;
    g.c = std::cos(angle);
    g.s = std::sin(angle);
    g.c90 = std::cos(angle90);
    g.s90 = std::sin(angle90);
    const float xc = 100, yc = 200;
    // A point `along` and `down` (in index steps) from the top-left corner.
    const auto at = [&](double along, double down) {
        const double u = along * g.dx / 16, v = down * g.dy / 16;
        return refinementIndex(g, xc, yc, static_cast<float>(xc + u * g.c - v * g.c90),
                               static_cast<float>(yc + u * g.s - v * g.s90));
    };
    // The first index counts along from the left edge and the second counts up from the bottom
    // edge, so the top-left corner is (0, 16).
    EXPECT_EQ(at(0, 0), (std::array<int32_t, 2>{0, 16})) << "top-left";
    EXPECT_EQ(at(16, 16), (std::array<int32_t, 2>{16, 0})) << "bottom-right";
    EXPECT_EQ(at(8, 8), (std::array<int32_t, 2>{8, 8})) << "centre";
    // Positions round to the nearest index. 4.4 along gives 4, and 16 - 3.6 = 12.4 gives 12. In
    // the next row 4.6 gives 5 and 16 - 3 gives 13.
    EXPECT_EQ(at(4.4, 3.6), (std::array<int32_t, 2>{4, 12}));
    EXPECT_EQ(at(4.6, 3.0), (std::array<int32_t, 2>{5, 13}));
}

}  // namespace
}  // namespace apx::compute

namespace apx::compute {
namespace {

TEST(RefinementInheritance, NearestTopPointsByTruncatedDistance) {
    // The nine points of a 100 x 100 ft cell, P0 top-left.
    std::array<Point3, 9> top;
    // Point k lies in column k % 3 and in row k / 3 counted from the top, so P4, the centre, is
    // (50, 50).
    for (std::size_t k = 0; k < 9; ++k)
        top[k] = {50.0f * static_cast<float>(k % 3), 100 - 50.0f * static_cast<float>(k / 3), 0};
    const struct {
        Point3 point;
        std::vector<std::size_t> nearest;
    } rows[] = {
        {{10, 90, 0}, {0}},          {{25, 50, 0}, {3, 4}},  // a sub-cell's edge midpoint
        {{25, 75, 0}, {0, 1, 3, 4}},                         // a sub-cell's centre: four at once
        {{25.4f, 50, 0}, {4}},                               // 24.6 ft against 25.4 ft
        {{25.05f, 62, 0}, {3, 4}},  // 27.78 and 27.69 ft both truncate to 27
    };
    // Distances are truncated to whole feet before they are compared. Every point at the smallest
    // truncated distance is returned, in ascending index order.
    for (const auto& r : rows)
        EXPECT_EQ(nearestTopPoints(top, r.point), r.nearest) << r.point.x << ", " << r.point.y;
}

}  // namespace
}  // namespace apx::compute
