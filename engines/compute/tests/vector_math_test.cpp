// The vector exp, log10 and atan against the C library's, in units in the last place, over
// the ranges the receiver tiles use them in, and at their edges.
#include "engines/compute/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

#pragma GCC diagnostic ignored "-Wpsabi"

using namespace apx::compute::simd;

namespace {

using V = Width<4>::V;
// The lane count of the four-wide vector type, used to fill and check each lane.
constexpr int kLanes = kLanesOf<V>;

// For doubles of the same sign, the difference of their bit patterns read as integers counts the
// representable doubles between them. The first equality makes +0 and -0 count as 0 apart even
// though their bits differ. Any other sign mismatch returns INT64_MAX, so it always exceeds a
// bound.
int64_t ulpsApart(double a, double b) {
    if (a == b) return 0;
    int64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    if ((x < 0) != (y < 0)) return INT64_MAX;
    return x > y ? x - y : y - x;
}

struct Range {
    double low, high;
    // When set, the spread is low·(high/low)^u, so low and high must be nonzero and of the same
    // sign.
    bool logarithmic;  // spread evenly in the logarithm
};

// The largest distance from the C library's value over random arguments of the range.
int64_t worstUlps(V (*vector)(V), double (*scalar)(double), Range r) {
    // A fixed seed makes each run draw the same arguments.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(0, 1);
    int64_t worst = 0;
    for (int k = 0; k < 50000; ++k) {
        V x;
        for (int i = 0; i < kLanes; ++i) {
            const double u = unit(random);
            // In the logarithmic spread over 1 to 1e7, u = 0.5 gives 10^3.5, about 3162. In the
            // linear spread over -60 to 60, the same u gives 0.
            x[i] =
                r.logarithmic ? r.low * std::pow(r.high / r.low, u) : r.low + (r.high - r.low) * u;
        }
        const V y = vector(x);
        // Each lane is checked on its own against the scalar function, so the worst lane of any
        // draw decides.
        for (int i = 0; i < kLanes; ++i) worst = std::max(worst, ulpsApart(y[i], scalar(x[i])));
    }
    return worst;
}

V expV(V x) { return expOf(x); }
using V8 = Width<8>::V;
V8 expV8(V8 x) { return expOf(x); }
V8 log10V8(V8 x) { return log10Of(x); }
V8 atanV8(V8 x) { return atanOf(x); }
V log10V(V x) { return log10Of(x); }
V atanV(V x) { return atanOf(x); }
double expS(double x) { return std::exp(x); }
double log10S(double x) { return std::log10(x); }
double atanS(double x) { return std::atan(x); }

}  // namespace

TEST(VectorMath, WithinTwoUnitsInTheLastPlaceOfTheCLibrary) {
    const struct {
        const char* what;
        V (*vector)(V);
        double (*scalar)(double);
        Range range;
    } rows[] = {
        {"exp of levels", expV, expS, {-60, 60, false}},
        {"exp over its range", expV, expS, {-700, 700, false}},
        {"exp near 0", expV, expS, {-1e-3, 1e-3, false}},
        {"log10 of distances", log10V, log10S, {1, 1e7, true}},
        {"log10 near 1", log10V, log10S, {0.5, 2, false}},
        {"log10 of small sums", log10V, log10S, {1e-300, 1e-3, true}},
        {"atan about 0", atanV, atanS, {-10, 10, false}},
        {"atan of small and large ratios", atanV, atanS, {1e-9, 1e9, true}},
        {"atan of negative ratios", atanV, atanS, {-1e9, -1e-9, false}},
    };
    // Each range draws 50000 vectors and must stay within 2 units in the last place. The label
    // names the failing row.
    for (const auto& r : rows) EXPECT_LE(worstUlps(r.vector, r.scalar, r.range), 2) << r.what;
}

TEST(VectorMath, EdgesOfTheRanges) {
    // exp(1000) overflows to HUGE_VAL, exp(-1000) underflows to 0, and NaN passes through.
    const V e = expOf(V{0.0, 1000.0, -1000.0, NAN});
    EXPECT_EQ(e[0], 1.0);
    EXPECT_EQ(e[1], HUGE_VAL);
    EXPECT_EQ(e[2], 0.0);
    EXPECT_TRUE(std::isnan(e[3]));
    const V a = atanOf(V{INFINITY, -INFINITY, -0.0, NAN});
    // atan of ±infinity must lie within one unit of the C library's ±atan(HUGE_VAL). The -0.0 lane
    // passes the comparison with 0.0 whichever sign it has.
    EXPECT_LE(ulpsApart(a[0], std::atan(HUGE_VAL)), 1);
    EXPECT_LE(ulpsApart(a[1], -std::atan(HUGE_VAL)), 1);
    EXPECT_EQ(a[2], 0.0);
    EXPECT_TRUE(std::isnan(a[3]));
    // Exact powers of ten must give exact logarithms.
    const V l = log10Of(V{1.0, 10.0, 1000.0, 0.1});
    EXPECT_EQ(l[0], 0.0);
    EXPECT_EQ(l[1], 1.0);
    EXPECT_EQ(l[2], 3.0);
    EXPECT_EQ(l[3], -1.0);
    const V s = sqrtOf(V{4.0, 2.0, 0.0, 1e300});
    EXPECT_EQ(s[0], 2.0);
    // The square root of 2 must match std::sqrt bit for bit, and 1e300 must give exactly 1e150.
    EXPECT_EQ(s[1], std::sqrt(2.0));
    EXPECT_EQ(s[3], 1e150);
}

// Eight lanes give each lane the value four lanes give it, to the last bit.
TEST(VectorMath, EveryWidthGivesTheSameValues) {
    const struct {
        const char* what;
        V (*four)(V);
        V8 (*eight)(V8);
        double low, high;
    } rows[] = {{"exp", expV, expV8, -700, 700},
                {"log10", log10V, log10V8, 1e-3, 1e7},
                {"atan", atanV, atanV8, -50, 50}};
    // A fixed seed, shared across the three rows in turn.
    std::mt19937_64 random(5);
    for (const auto& r : rows) {
        std::uniform_real_distribution<double> within(r.low, r.high);
        for (int k = 0; k < 2000; ++k) {
            V8 x;
            for (int i = 0; i < 8; ++i) x[i] = within(random);
            // One eight-lane call is compared with two four-lane calls on its halves. memcmp
            // compares the bits, so the sign of zero and any NaN payload also have to agree.
            const V8 wide = r.eight(x);
            const V low = r.four(V{x[0], x[1], x[2], x[3]});
            const V high = r.four(V{x[4], x[5], x[6], x[7]});
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(std::memcmp(&wide[i], &low[i], sizeof(double)), 0) << r.what;
                EXPECT_EQ(std::memcmp(&wide[i + 4], &high[i], sizeof(double)), 0) << r.what;
            }
        }
    }
}
