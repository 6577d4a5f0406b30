#include "apx/cases/contour_limits.h"

#include <cmath>

namespace apx::cases {

namespace {

// Points along a side of that length; +infinity beyond what a count may hold.
double PointsAlong(double length, double spacing) {
    const double steps = std::trunc(length / spacing);
    return std::isfinite(steps) && std::fabs(steps) < 1e15 ? steps + 1.0 : INFINITY;
}

}  // namespace

std::optional<RefinementLimit> RefinementLimitFor(double aNmi, double bNmi, int r) {
    if (!(aNmi > 0.0) || !std::isfinite(aNmi) || !std::isfinite(bNmi)) return std::nullopt;
    const double n = 1.0 + std::trunc(aNmi / 2.0);
    const double finest = aNmi / 2.0 / n / std::pow(2.0, r - 3);
    const double nI = PointsAlong(aNmi, finest);
    const double nJ = PointsAlong(bNmi, finest);
    const double m = std::fmax(nI, nJ);
    if (!std::isfinite(m)) return std::nullopt;
    RefinementLimit out;
    if (m <= kMaxContourSide) {
        int doublings = 1;
        for (double side = m * 2.0; side <= kMaxContourSide; side *= 2.0) ++doublings;
        out.highest = r + doublings - 1;
        out.fits = true;
        out.points = static_cast<long long>(nI) * static_cast<long long>(nJ);
        return out;
    }
    int halvings = 1;
    for (auto side = static_cast<long long>(m) / 2; static_cast<double>(side) >= kMaxContourSide; side /= 2) ++halvings;
    out.highest = r - halvings;
    return out;
}

double FixedSpacingPoints(double aFeet, double bFeet, double spacingFeet) {
    if (!(spacingFeet > 0.0) || !std::isfinite(spacingFeet)) return INFINITY;
    const double points = PointsAlong(aFeet, spacingFeet) * PointsAlong(bFeet, spacingFeet);
    return std::isnan(points) ? INFINITY : points;
}

double ProposedSpacingFeet(double aFeet, double bFeet) {
    // Whole steps from below the first that could fit: any grid has more points than its
    // area in spacings squared and than its longer side in spacings.
    const double a = std::fabs(aFeet), b = std::fabs(bFeet);
    const double finest = std::fmax(std::sqrt(a * b / kMaxContourPoints), std::fmax(a, b) / kMaxContourPoints);
    double step = std::isfinite(finest) ? std::fmax(1.0, std::floor(finest / kSpacingStepFeet)) : 1.0;
    for (int tries = 0; tries < 1000000; ++tries, step += 1.0)
        if (IsWithinPointLimit(FixedSpacingPoints(aFeet, bFeet, step * kSpacingStepFeet))) break;
    return step * kSpacingStepFeet;
}

}  // namespace apx::cases
