#pragma once
// How many receiver points a scenario's contour grid has, and the finest grid the noise
// engine can still compute: the recursive method's refinements and the fixed spacing.
// Extents are the CONTOUR grid's distances along I and J.
#include <optional>

namespace apx::cases {

inline constexpr double kMaxContourPoints = 50000000.0;
// The recursive method tests the longer side: sqrt(50,000,000).
inline constexpr double kMaxContourSide = 7071.067811865475;
inline constexpr double kFeetPerNauticalMile = 1852.0 / 0.3048;
inline constexpr double kMetresPerFoot = 0.3048;
// The fixed-spacing proposal steps by the spacing format's default.
inline constexpr double kSpacingStepFeet = 1000.0;

struct RefinementLimit {
    int highest = 0;  // the highest refinement the grid allows
    bool fits = false;  // whether the refinement asked for fits; then `points` holds its count
    long long points = 0;
};

// The grid of extents a by b nautical miles at refinement r; none when the extents give no
// grid (not a positive, finite size along I).
std::optional<RefinementLimit> RefinementLimitFor(double aNmi, double bNmi, int r);

// Points of a fixed grid of that spacing (all in feet); +infinity when the count cannot be
// held or the spacing is not a positive number, so that it counts as above the limit.
double FixedSpacingPoints(double aFeet, double bFeet, double spacingFeet);
inline bool IsWithinPointLimit(double points) { return points <= kMaxContourPoints; }

// The smallest multiple of the proposal step (in feet) whose grid is within the limit.
double ProposedSpacingFeet(double aFeet, double bFeet);

}  // namespace apx::cases
