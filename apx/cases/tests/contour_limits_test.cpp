// The contour grid's point limits, against hand computations: the finest spacing of the
// recursive method halves with each refinement from half the I extent over its points.
#include "apx/cases/contour_limits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using apx::cases::FixedSpacingPoints;
using apx::cases::kFeetPerNauticalMile;
using apx::cases::ProposedSpacingFeet;
using apx::cases::RefinementLimitFor;

TEST(ContourLimits, RefinementsTheGridAllows) {
    const struct {
        double a, b;
        int r;
        int highest;
        bool fits;
        long long points;
    } cases[] = {
        // s = 3 / 4 / 4 = 0.1875 nmi: 33 points a side; 33 doubled eight times (8448) is the
        // first above 7071.07.
        {6.0, 6.0, 5, 12, true, 1089},
        // s = 150 / 151 / 32: 9665 a side; one halving (4832) is below the limit.
        {300.0, 300.0, 8, 7, false, 0},
        // Less than 2 nmi a side offers every refinement, whatever the current one.
        {1.0, 1.0, 4, 14, true, 25},
        {1.9, 1.9, 14, 14, true, 4097LL * 4097},
        // The longer side decides: 6 by 12 at 5 has 33 by 65 points; 65 doubled seven times.
        {6.0, 12.0, 5, 11, true, 33 * 65},
    };
    for (const auto& c : cases) {
        const auto limit = RefinementLimitFor(c.a, c.b, c.r);
        ASSERT_TRUE(limit.has_value()) << c.a;
        EXPECT_EQ(limit->highest, c.highest) << c.a << " x " << c.b << " at " << c.r;
        EXPECT_EQ(limit->fits, c.fits) << c.a;
        if (c.fits) {
            EXPECT_EQ(limit->points, c.points) << c.a;
        }
    }
}

TEST(ContourLimits, AGridWithoutExtentHasNoRefinements) {
    EXPECT_FALSE(RefinementLimitFor(0.0, 6.0, 8).has_value());
    EXPECT_FALSE(RefinementLimitFor(-6.0, 6.0, 8).has_value());
    EXPECT_FALSE(RefinementLimitFor(NAN, 6.0, 8).has_value());
    EXPECT_FALSE(RefinementLimitFor(6.0, INFINITY, 8).has_value());
}

TEST(ContourLimits, FixedSpacingCountsAndTheirLimit) {
    const double side = 16.0 * kFeetPerNauticalMile;  // 97217.85 ft
    EXPECT_EQ(FixedSpacingPoints(side, side, 100.0), 973.0 * 973.0);
    EXPECT_EQ(FixedSpacingPoints(side, side, 10.0), 9722.0 * 9722.0);
    EXPECT_FALSE(apx::cases::IsWithinPointLimit(FixedSpacingPoints(side, side, 10.0)));
    EXPECT_TRUE(apx::cases::IsWithinPointLimit(50000000.0));
    EXPECT_FALSE(apx::cases::IsWithinPointLimit(50000001.0));
    // No positive spacing, or a count no number holds, is above the limit.
    const double spacings[] = {0.0, -100.0, NAN, 1e-300};
    for (double spacing : spacings)
        EXPECT_FALSE(apx::cases::IsWithinPointLimit(FixedSpacingPoints(side, side, spacing))) << spacing;
}

TEST(ContourLimits, TheProposalIsTheFirstThousandFeetStepThatFits) {
    const double nmi = kFeetPerNauticalMile;
    EXPECT_EQ(ProposedSpacingFeet(16 * nmi, 16 * nmi), 1000.0);
    EXPECT_EQ(FixedSpacingPoints(16 * nmi, 16 * nmi, 1000.0), 98.0 * 98.0);
    // 9000 nmi a side: 7000 ft gives 7813 points a side (61 million), 8000 ft 6836.
    EXPECT_EQ(ProposedSpacingFeet(9000 * nmi, 9000 * nmi), 8000.0);
    // A long, narrow grid fits at the first step though its long side has more than
    // 7071 points.
    EXPECT_EQ(ProposedSpacingFeet(9000 * nmi, 0.5 * nmi), 1000.0);
}

}  // namespace
