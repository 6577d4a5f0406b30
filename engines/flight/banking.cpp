// Bank angles of flight paths and the lift the bank costs: the thrust an approach needs,
// or the climb a departure gives up.
#include "engines/flight/banking.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/flight/aircraft.h"
#include "engines/flight/atmosphere.h"
#include "engines/flight/constants.h"
#include "engines/flight/global.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/operations.h"
#include "engines/flight/profiles.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

namespace {

constexpr double kGravity = 32.17;  // feet per second squared
constexpr double kKnotsPerFootPerSecond = 0.5924838;
constexpr double kFpsPerKnotForBank = 1.6878;  // the adjustment's own rounding
constexpr double kBankFeetPerNmi = 6076.11549;
constexpr double kGridStep = 0.5;      // nautical miles
constexpr double kEndPointRadius = 303805.7745;  // feet (50 nautical miles)
constexpr double kSmallestBank = 1.0;  // degrees
constexpr int kSmoothingPasses = 10;

// Natural cubic spline through points of strictly increasing x.
class NaturalSpline {
public:
    NaturalSpline(std::vector<double> x, std::vector<double> y)
        : x_(std::move(x)), y_(std::move(y)), y2_(x_.size(), 0.0) {
        const size_t n = x_.size();
        std::vector<double> u(n, 0.0);
        for (size_t i = 1; i + 1 < n; ++i) {
            const double sig = (x_[i] - x_[i - 1]) / (x_[i + 1] - x_[i - 1]);
            const double p = sig * y2_[i - 1] + 2.0;
            y2_[i] = (sig - 1.0) / p;
            const double slope = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]) -
                                 (y_[i] - y_[i - 1]) / (x_[i] - x_[i - 1]);
            u[i] = (6.0 * slope / (x_[i + 1] - x_[i - 1]) - sig * u[i - 1]) / p;
        }
        for (size_t k = n - 1; k-- > 0;) y2_[k] = y2_[k] * y2_[k + 1] + u[k];
    }

    double operator()(double at) const {
        if (x_.size() < 2) return y_.empty() ? 0.0 : y_.front();
        size_t lo = 0, hi = x_.size() - 1;
        while (hi - lo > 1) {
            const size_t mid = (hi + lo) / 2;
            (x_[mid] > at ? hi : lo) = mid;
        }
        const double h = x_[hi] - x_[lo];
        const double a = (x_[hi] - at) / h;
        const double b = (at - x_[lo]) / h;
        return a * y_[lo] + b * y_[hi] +
               ((a * a * a - a) * y2_[lo] + (b * b * b - b) * y2_[hi]) * (h * h) / 6.0;
    }

private:
    std::vector<double> x_, y_, y2_;
};

// Positions and speeds along a path by horizontal distance (nautical miles, knots).
struct Series {
    std::vector<double> d, x, y, speed;

    void add(double dist, double px, double py, double v) {
        d.push_back(dist);
        x.push_back(px);
        y.push_back(py);
        speed.push_back(v);
    }
    std::vector<double> at(const std::vector<double>& values,
                           const std::vector<double>& where) const {
        const NaturalSpline spline(d, values);
        std::vector<double> out;
        for (double w : where) out.push_back(spline(w));
        return out;
    }
};

std::vector<double> cumulativeDistances(const std::vector<PathPoint>& points) {
    std::vector<double> d(points.size(), 0.0);
    for (size_t k = 1; k < points.size(); ++k)
        d[k] = d[k - 1] + std::hypot(points[k].position.x - points[k - 1].position.x,
                                     points[k].position.y - points[k - 1].position.y);
    return d;
}

// The points by distance; a point that does not move on from the one before is left out,
// since a spline cannot pass through two values at one distance.
Series pathSeries(const std::vector<PathPoint>& points, const std::vector<double>& d) {
    Series s;
    for (size_t k = 0; k < points.size(); ++k)
        if (k == 0 || d[k] > s.d.back())
            s.add(d[k], points[k].position.x, points[k].position.y, points[k].speed);
    return s;
}

// Points added along straight stretches so that no gap of a nautical mile or more is left,
// which would let the spline swing off the track; speeds follow the spline.
Series fillGaps(const Series& s) {
    Series out;
    out.add(s.d[0], s.x[0], s.y[0], s.speed[0]);
    bool added = false;
    for (size_t k = 1; k < s.d.size(); ++k) {
        while (s.d[k] - out.d.back() >= 1.0) {
            const double gap = s.d[k] - out.d.back();
            const double step = gap >= 2.0 ? 1.0 : gap / 2.0;
            const double f = step / gap;
            out.add(out.d.back() + step, out.x.back() + f * (s.x[k] - out.x.back()),
                    out.y.back() + f * (s.y[k] - out.y.back()), 0.0);
            added = true;
        }
        out.add(s.d[k], s.x[k], s.y[k], s.speed[k]);
    }
    if (added) out.speed = s.at(s.speed, out.d);
    return out;
}

// 0, 0.5, 1.0, ... below the total distance, then the total distance.
std::vector<double> gridDistances(double total) {
    std::vector<double> grid;
    for (int k = 0; k * kGridStep < total; ++k) grid.push_back(k * kGridStep);
    grid.push_back(total);
    return grid;
}

// Bank angle of a turn of `radius` feet flown at `knots`, degrees.
double circleBank(double radius, double knots) {
    const double v = knots / kKnotsPerFootPerSecond;
    return std::atan(v * v / (radius * kGravity)) * kDegPerRad;
}

// Bank angle at each grid point, degrees, from the circle through it and its neighbours.
// The two ends have a neighbour on one side only and take the wide turn of an end point.
std::vector<double> gridBanks(const std::vector<double>& x, const std::vector<double>& y,
                              const std::vector<double>& speed) {
    const size_t n = x.size();
    std::vector<double> bank(n, 0.0);
    bank.front() = circleBank(kEndPointRadius, speed.front());
    bank.back() = circleBank(kEndPointRadius, speed.back());
    for (size_t k = 1; k + 1 < n; ++k) {
        const double ax = x[k] - x[k - 1], ay = y[k] - y[k - 1];
        const double bx = x[k + 1] - x[k], by = y[k + 1] - y[k];
        const double cross = ax * by - ay * bx;
        // Three points in line lie on no circle: a straight stretch has no bank.
        if (cross == 0.0) continue;
        const double radius = std::hypot(ax, ay) * std::hypot(bx, by) *
                              std::hypot(ax + bx, ay + by) / (2.0 * std::fabs(cross)) *
                              kBankFeetPerNmi;
        bank[k] = circleBank(radius, speed[k]);
        // Every inner point takes the side of its own turn, up to the path's end, so that a
        // path ending in a right turn is not banked left there.
        if (cross < 0.0) bank[k] = -bank[k];
    }
    return bank;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// How much of its neighbours each value takes in the smoothing: a quarter of the median
// step over the spread, at most a half. None when all values are equal.
std::optional<double> roughness(const std::vector<double>& bank) {
    const double n = static_cast<double>(bank.size());
    const double mean = std::accumulate(bank.begin(), bank.end(), 0.0) / n;
    double squares = 0.0;
    for (double b : bank) squares += (b - mean) * (b - mean);
    const double spread = std::sqrt(squares / n);
    if (spread == 0.0) return std::nullopt;
    std::vector<double> steps;
    for (size_t k = 1; k < bank.size(); ++k) steps.push_back(std::fabs(bank[k] - bank[k - 1]));
    return std::min(0.25 * median(steps) / spread, 0.5);
}

void smooth(std::vector<double>& bank, double alpha) {
    const size_t n = bank.size();
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (size_t k = 1; k < n; ++k) bank[k] = alpha * bank[k - 1] + (1.0 - alpha) * bank[k];
        for (size_t k = n - 1; k-- > 0;) bank[k] = (1.0 - alpha) * bank[k] + alpha * bank[k + 1];
    }
}

// Small angles become 0 and large ones are held at the limit; true when one was held.
bool limit(double& bank) {
    if (!(std::fabs(bank) >= kSmallestBank)) {
        bank = 0.0;
        return false;
    }
    if (std::fabs(bank) <= kBankLimit) return false;
    bank = std::copysign(kBankLimit, bank);
    return true;
}

}  // namespace

void BankAngles(std::vector<PathPoint>& points, std::string_view pathName, Global& global) {
    if (points.empty()) return;
    const std::vector<double> distances = cumulativeDistances(points);
    const Series filled = fillGaps(pathSeries(points, distances));
    const std::vector<double> grid = gridDistances(distances.back());
    std::vector<double> bank = gridBanks(filled.at(filled.x, grid), filled.at(filled.y, grid),
                                         filled.at(filled.speed, grid));
    // Equal values everywhere leave no measure of roughness: the path keeps no bank.
    const std::optional<double> alpha = roughness(bank);
    if (alpha) smooth(bank, *alpha);
    const NaturalSpline smoothed(grid, bank);
    bool limited = false;
    for (size_t k = 0; k < points.size(); ++k) {
        double angle = alpha ? smoothed(distances[k]) : 0.0;
        limited = limit(angle) || limited;
        points[k].bank = angle;
    }
    if (limited) global.warningLine("Bank angle limits exceeded for", pathName);
}

namespace {

// The banking adjustment of one path: what it reads of the aircraft and profile, and the
// step over one segment P→Q.
class BankAdjustment {
public:
    BankAdjustment(const FlightPath& path, std::vector<PathPoint>& points, Global& global)
        : path_(path),
          points_(points),
          global_(global),
          aircraft_(*path.owner->owner->owner),
          percent_(aircraft_.noiseGroup->thrustType == 'P'),
          engines_(aircraft_.engineCount),
          weight_(path.owner->owner->weight) {}

    // False when the adjustment of the path stops here.
    bool segment(size_t k) {
        PathPoint& p = points_[k];
        PathPoint& q = points_[k + 1];
        Segment s;
        s.v1 = p.speed * kFpsPerKnotForBank;
        s.v2 = q.speed * kFpsPerKnotForBank;
        s.sinGamma = p.unit.z;
        s.cosGamma = std::sqrt(1.0 - s.sinGamma * s.sinGamma);
        s.phi = p.bank * kRadPerDeg;
        s.length = p.length * kFeetPerNmi;
        s.deltaP = pressureRatio(p.position.z * kFeetPerNmi);
        s.deltaQ = pressureRatio(q.position.z * kFeetPerNmi);
        s.thrustP = pounds(p.thrust);
        s.thrustQ = pounds(q.thrust);
        s.accel = (s.v2 * s.v2 - s.v1 * s.v1) / (2.0 * s.length) / kGravity;
        s.ratio = (liftThrust(s) / weight_ - s.accel - s.sinGamma) / s.cosGamma;
        if (!(s.ratio > 0.02 && s.ratio < 0.2)) {
            warn(formatted("Banking adjust-path problem (R = %.4f) on flight path", s.ratio));
            return false;
        }
        if (p.mode == 'A') {
            approachThrust(s, q);
            return true;
        }
        if (!climbGivenUp(s, p)) return false;
        carryForward(s, k);
        return true;
    }

private:
    struct Segment {
        double v1 = 0.0, v2 = 0.0;              // feet per second
        double sinGamma = 0.0, cosGamma = 0.0;  // P's climb angle
        double phi = 0.0;                       // P's bank, radians
        double length = 0.0;                    // feet
        double deltaP = 0.0, deltaQ = 0.0;      // pressure ratios
        double thrustP = 0.0, thrustQ = 0.0;    // pounds per engine
        double accel = 0.0;                     // in g
        double ratio = 0.0;                     // drag over lift the thrust balances
        double cosClimb = 0.0, sinClimb = 0.0;  // the climb angle the bank leaves
    };

    double pressureRatio(double heightFeet) const {
        return Atmosphere::at_airport(*path_.owner, heightFeet).delta;
    }
    // Corrected net thrust per engine, pounds.
    double pounds(double thrust) const {
        return percent_ ? thrust * aircraft_.staticThrust / 100.0 : thrust;
    }
    double liftThrust(const Segment& s) const {
        return (s.deltaQ * s.thrustQ + s.deltaP * s.thrustP) * engines_ * 0.5;
    }
    void warn(const std::string& text) { global_.warningLine(text, path_.identity()); }

    // An approach keeps its descent and takes the thrust the bank needs at Q.
    void approachThrust(const Segment& s, PathPoint& q) const {
        const double needed = ((s.ratio * s.cosGamma / std::cos(s.phi) + s.accel + s.sinGamma) *
                                   weight_ / engines_ * 2.0 -
                               s.deltaP * s.thrustP) /
                              s.deltaQ;
        q.thrust = percent_ ? needed / aircraft_.staticThrust * 100.0 : needed;
    }

    // Other flights keep their thrust and give up climb until the lift balances; P's
    // bank follows the new speed. False when that does not settle.
    bool climbGivenUp(Segment& s, PathPoint& p) {
        const double horizontal = s.length * s.cosGamma;
        const double e = s.ratio * s.cosGamma + s.sinGamma;
        double phi = s.phi;
        double dT = 200.0;
        for (int k = 1; std::fabs(dT) > 100.0; ++k) {
            if (k > 100) {
                warn(formatted("Bank adjust-path problem (dT = %.0f lb) on flight path", dT));
                return false;
            }
            const double x = s.ratio / std::cos(phi);
            const double root = std::sqrt(std::max(0.0, x * x + 1.0 - e * e));
            s.cosClimb = std::max((x * e + root) / (x * x + 1.0), s.cosGamma);
            s.sinClimb = std::sqrt(std::max(0.0, 1.0 - s.cosClimb * s.cosClimb));
            // The segment keeps its horizontal distance and its acceleration.
            s.length = horizontal / s.cosClimb;
            s.v2 = std::sqrt(2.0 * s.accel * kGravity * s.length + s.v1 * s.v1);
            const double radius = s.v1 * s.v2 / (kGravity * std::tan(phi));
            const double u = (s.v1 + s.v2) / 2.0 * s.cosClimb;
            const double banked = std::atan(u * u / (kGravity * radius));
            p.bank = banked * kDegPerRad;
            phi = std::fabs(banked) > kBankLimit * kRadPerDeg
                      ? std::copysign(kBankLimit * kRadPerDeg, radius)
                      : banked;
            s.deltaQ = pressureRatio(p.position.z * kFeetPerNmi + s.sinClimb * s.length);
            dT = weight_ * (s.cosClimb * s.ratio / std::cos(phi) + s.accel + s.sinClimb) -
                 liftThrust(s);
        }
        return true;
    }

    // P's new direction and length; the points from Q on rise or sink with Q and take
    // its change of speed, scaled by their speeds.
    void carryForward(const Segment& s, size_t k) {
        PathPoint& p = points_[k];
        const double scale = s.cosClimb / s.cosGamma;
        p.unit = {p.unit.x * scale, p.unit.y * scale, s.sinClimb};
        p.length = s.length / kFeetPerNmi;
        PathPoint& q = points_[k + 1];
        const double dz = p.position.z + s.sinClimb * p.length - q.position.z;
        double dv = s.v2 / kFpsPerKnotForBank - q.speed;
        double before = q.speed;
        for (size_t j = k + 1; j < points_.size(); ++j) {
            PathPoint& point = points_[j];
            point.position.z += dz;
            // A point at rest takes the change unscaled rather than an infinite one.
            if (point.speed > 0.0) dv *= before / point.speed;
            point.speed += dv;
            before = point.speed;
        }
    }

    const FlightPath& path_;
    std::vector<PathPoint>& points_;
    Global& global_;
    const Aircraft& aircraft_;
    bool percent_;
    double engines_;
    double weight_;
};

bool thrustInPoundsOrPercent(const Aircraft& aircraft) {
    return aircraft.noiseGroup &&
           (aircraft.noiseGroup->thrustType == 'L' || aircraft.noiseGroup->thrustType == 'P');
}

}  // namespace

void FlightOperation::adjust_for_bank(std::vector<PathPoint>& points, Global& global) const {
    // The path's own aircraft, so that the result is the same whichever operation asks.
    const FlightPath& path = *flightPath;
    if (!thrustInPoundsOrPercent(*path.owner->owner->owner)) return;
    BankAdjustment adjustment(path, points, global);
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const PathPoint& p = points[k];
        if (std::fabs(p.bank) < 1e-6 || p.mode == 'X' || std::fabs(p.thrust - 1.0) < 0.1) continue;
        if (!adjustment.segment(k)) return;
    }
}

const std::vector<PathPoint>& FlightOperation::banked_points(Global& global) {
    FlightPath& path = *flightPath;
    if (!path.banked) {
        path.bankedPoints.assign(path.points.begin(), path.points.end());
        BankAngles(path.bankedPoints, path.identity(), global);
        adjust_for_bank(path.bankedPoints, global);
        path.banked = true;
    }
    return path.bankedPoints;
}

}  // namespace apx::flight
