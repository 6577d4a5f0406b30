// Flight paths: each computed profile laid onto the tracks of its flight paths, points
// added where the noise calculation needs them, then segment values and emissions codes.
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engines/flight/aircraft.h"
#include "engines/flight/airport_layout.h"
#include "engines/flight/constants.h"
#include "engines/flight/geometry.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"

namespace apx::flight {
namespace {

// Knots to feet per second, rounded to four decimals, used for segment durations.
constexpr double kFpsPerKnotRounded = 1.6878;
constexpr double kHelicopterStepNmi = 0.01;
// Heights in feet where lift-off and touchdown segments get extra points; piecesBelow decides how
// many of them a segment uses.
constexpr std::array<double, 9> kInsertHeights = {62, 136, 224, 335, 484, 705, 1098, 2000, 4231};

double horizontal(const Vector3& a, double x, double y) { return std::hypot(x - a.x, y - a.y); }
double horizontal(const TrackPoint& a, const TrackPoint& b) {
    return std::hypot(b.position.x - a.position.x, b.position.y - a.position.y);
}
double distance3(const PathPoint& p, const PathPoint& q) {
    return std::sqrt((q.position.x - p.position.x) * (q.position.x - p.position.x) +
                     (q.position.y - p.position.y) * (q.position.y - p.position.y) +
                     (q.position.z - p.position.z) * (q.position.z - p.position.z));
}
// Heights are held in nautical miles, so "on the ground" means within 1e-6 of zero in those units.
bool onGround(const PathPoint& p) { return std::fabs(p.position.z) < 1e-6; }
bool aloft(const PathPoint& p) { return p.position.z > 0.0 && !onGround(p); }

// Compass heading in degrees, clockwise from +y: dx 1, dy 0 gives 90; dx 0, dy -1 gives 180; dx
// -1, dy 0 gives -90, which is wrapped to 270.
double headingOf(double dx, double dy) {
    double h = std::atan2(dx, dy) * kDegPerRad;
    return h < 0.0 ? h + 360.0 : h;
}

// A helicopter point faces the heading its profile gives for its mode on the track leg h→o,
// or keeps the heading of the point before once the track no longer gives a direction.
class HeloHeadings {
public:
    // Holding headings is possible only for a helicopter profile with useTrack set; for any other
    // owner the dynamic_cast gives null and hold_ stays false.
    explicit HeloHeadings(const ComputedProfile& profile) : profile_(profile) {
        const auto* helo = dynamic_cast<const HelicopterProfile*>(profile.owner);
        useTrack_ = helo && helo->useTrack;
    }
    void face(PathPoint& j, const PathPoint& before, int e, const TrackPoint& h,
              const TrackPoint& o) const {
        const int count = static_cast<int>(profile_.points.size());
        // Once hold_ is set it never clears, so every later point copies the heading of the one
        // before. count - e >= e says whether point e lies in the first half of the profile: with
        // 5 points, e 2 gives true and e 3 gives false.
        j.heading = hold_ ? before.heading
                          : profile_.points.item(e)->helicopter_heading(profile_, legHeading(h, o),
                                                                        count - e >= e);
        j.unit = headingUnit(j.heading);
    }
    // The first point: its own profile point's heading, on the takeoff side.
    void faceFirst(PathPoint& first, const TrackPoint& h, const TrackPoint& o) const {
        first.heading =
            profile_.points.item(0)->helicopter_heading(profile_, legHeading(h, o), true);
        first.unit = headingUnit(first.heading);
    }
    void enterLeg(const TrackPoint& h, const TrackPoint& o) {
        // A leg shorter than kShortLegNmi gives no usable direction, so headings are held from
        // then on.
        if (useTrack_ && horizontalLeg(h, o) < kShortLegNmi) hold_ = true;
    }

private:
    static constexpr double kShortLegNmi = 0.0001;
    static double horizontalLeg(const TrackPoint& h, const TrackPoint& o) {
        return std::hypot(o.position.x - h.position.x, o.position.y - h.position.y);
    }
    static double legHeading(const TrackPoint& h, const TrackPoint& o) {
        return headingOf(o.position.x - h.position.x, o.position.y - h.position.y);
    }
    const ComputedProfile& profile_;
    bool useTrack_ = false;
    bool hold_ = false;
};

// Horizontal length in nautical miles over all legs; a track of one point has length 0.
double trackLength(const Track& track) {
    double sum = 0.0;
    for (int k = 1; k < static_cast<int>(track.points.size()); ++k)
        sum += horizontal(*track.points.item(k - 1), *track.points.item(k));
    return sum;
}

// The path point that starts on the profile point: its height, speed, thrust and codes.
PathPoint startPoint(const ProfilePoint& pp, double x, double y, bool airplane,
                     const TrackPoint& trackPoint) {
    PathPoint p;
    // Profile altitudes are in feet and path positions in nautical miles, so z is converted here.
    p.position = {x, y, pp.altitude * kNmiPerFoot};
    p.speed = pp.speed;
    p.thrust = pp.thrust;
    p.mode = pp.mode;
    p.stepType = pp.stepType;
    // Airplanes carry flaps and the track point's curvature; helicopters carry the step's duration
    // instead.
    if (airplane) {
        p.flaps = pp.flapId;
        p.trackValue = trackPoint.curvature;
    } else {
        p.duration = pp.duration;
    }
    return p;
}

std::vector<PathPoint> valuesOf(const SortedList<PathPoint>& list) {
    std::vector<PathPoint> values;
    for (const PathPoint& p : list) values.push_back(p);
    return values;
}

// The path steps work on a plain vector and put the result back here; the list is cleared first,
// so it holds only the new points.
void store(SortedList<PathPoint>& list, const std::vector<PathPoint>& values) {
    list.clear();
    for (const PathPoint& p : values) list.emplace(p);
}

// Pieces of a lift-off or touchdown segment: one more than the index of the first
// insertion height above `feet`, nine when none is.
int piecesBelow(double feet) {
    for (size_t k = 0; k < kInsertHeights.size(); ++k)
        if (kInsertHeights[k] > feet) return static_cast<int>(k) + 1;
    return static_cast<int>(kInsertHeights.size());
}

// One piece per 20 knots of speed change. Speeds far beyond any aircraft's (from a headwind
// or a weight that makes no sense) still give a bounded number of points.
constexpr int kMostSpeedPieces = 100;

int piecesOfSpeedChange(double from, double to) {
    // A 45-knot change gives trunc(3.25) = 3 pieces, that is 2 inner points; a NaN speed gives one
    // piece and no points.
    const double pieces = std::fabs(to - from) / 20.0 + 1.0;
    if (std::isnan(pieces)) return 1;
    return pieces < kMostSpeedPieces ? static_cast<int>(pieces) : kMostSpeedPieces;
}

}  // namespace

void computeFlightPaths(Global& global, Study& study) {
    // Every profile of every aircraft, airplane or helicopter, in study order.
    for (Aircraft& aircraft : study.aircraft)
        for (Profile& profile : aircraft.profiles) profile.compute_paths(global);
}

void Profile::compute_paths(Global& global) {
    for (ComputedProfile& computed : computedProfiles) {
        // The headwind comes off each computed profile before its paths are laid out, so every
        // path uses the adjusted speeds.
        computed.subtract_headwind();
        for (FlightPath& path : computed.flightPaths) {
            // A path that cannot be laid out gets this internal-error line on top of whatever
            // fit_start reported, and its adjusting and emissions steps are skipped.
            if (path.compute_path_points(global)) {
                path.adjust_path_points(global);
                path.assign_emissions_modes();
            } else {
                global.errorLine("INTERNAL ERROR Profile::compute_paths()", path.identity());
            }
        }
    }
}

double ComputedProfile::length() const {
    // Distances are in feet; an empty profile has length 0.
    return points.empty() ? 0.0 : points.last()->distance - points.first()->distance;
}

double ComputedProfile::distance_to_crossing(const RunwayEnd* end) const {
    const double tch = end ? end->thresholdCrossingHeight : 0.0;
    for (int k = 1; k < static_cast<int>(points.size()); ++k) {
        const ProfilePoint& a = *points.item(k - 1);
        const ProfilePoint& b = *points.item(k);
        // Takes the first segment that descends through the threshold crossing height or touches
        // it, and interpolates along it. From 100 ft at 1000 to 20 ft at 1800 with a height of 50
        // gives f 0.625 and distance 1500, less the first point's distance. Without a runway end
        // the height is 0; with no such segment the whole length is returned.
        if (a.altitude < tch || b.altitude > tch) continue;
        const double drop = a.altitude - b.altitude;
        const double f = drop > 0.0 ? (a.altitude - tch) / drop : 0.0;
        return a.distance + f * (b.distance - a.distance) - points.first()->distance;
    }
    return length();
}

// Path to computed profile to profile to aircraft; all three links must be set.
bool FlightPath::isHelicopter() const { return owner->owner->owner->isHelicopter(); }

// With byTime, c is a time fraction: speed is linear in c, and the place follows from the mean
// speed as c·(r+p)/(p+q). For p 100, q 140, c 0.5 this gives speed 120 and place 110/240 ≈ 0.458.
// Otherwise c is a distance fraction, speed squared is linear in it, and thrust is taken at the
// matching time fraction. Only speed, position and thrust are set; callers fill in the rest.
PathPoint PathPoint::interpolate(const PathPoint& p, const PathPoint& q, double c, bool byTime) {
    PathPoint r;
    const double sum = p.speed + q.speed;
    double place = c;   // distance fraction
    double thrustAt = c;  // time fraction
    if (byTime) {
        r.speed = (1.0 - c) * p.speed + c * q.speed;
        if (sum != 0.0) place = c * (r.speed + p.speed) / sum;
    } else {
        r.speed = std::sqrt((1.0 - c) * p.speed * p.speed + c * q.speed * q.speed);
        if (r.speed + p.speed != 0.0) thrustAt = c * sum / (r.speed + p.speed);
    }
    r.position = {p.position.x + place * (q.position.x - p.position.x),
                  p.position.y + place * (q.position.y - p.position.y),
                  p.position.z + place * (q.position.z - p.position.z)};
    r.thrust = p.thrust + thrustAt * (q.thrust - p.thrust);
    return r;
}

namespace {

// Where an approach (or touch-and-go) path starts: the crossing distance before the
// end point, walking the track backwards. False when the track is too short.
bool fitApproach(const Track& track, int endIndex, double crossingNmi, int& segment,
                 double& x, double& y) {
    // Sums legs backwards from endIndex until the crossing distance is covered, then places the
    // start on that leg. With a last leg of 3 nmi, one of 2 before it, and a crossing of 4 nmi,
    // the sum is 5 and t is 0.5, which is 1 nmi before that leg's far end.
    double sum = 0.0;
    for (int k = endIndex; k >= 1; --k) {
        const TrackPoint& a = *track.points.item(k - 1);
        const TrackPoint& b = *track.points.item(k);
        const double ab = horizontal(a, b);
        sum += ab;
        if (sum < crossingNmi) continue;
        const double t = ab > 0.0 ? (sum - crossingNmi) / ab : 0.0;
        x = (1.0 - t) * a.position.x + t * b.position.x;
        y = (1.0 - t) * a.position.y + t * b.position.y;
        segment = k - 1;
        return true;
    }
    return false;
}

}  // namespace

bool FlightPath::fit_start(Global& global, int& segment, PathPoint& first) {
    const FlightPath& path = *this;
    const ComputedProfile& profile = *owner;
    const bool helicopter = isHelicopter();
    const Track& track = *path.track;
    const double trackNmi = trackLength(track);
    // Profile lengths are in feet and track lengths in nautical miles; all comparisons here are
    // made in nautical miles.
    const double profileNmi = profile.length() * kNmiPerFoot;
    const int lastTrack = static_cast<int>(track.points.size()) - 1;
    // Departures, overflights and any other operation start at the track's first point on segment
    // 0.
    double x = track.points.first()->position.x;
    double y = track.points.first()->position.y;
    segment = 0;
    switch (path.operation) {
    case 'F':
        // A circuit's profile must reach its crossing within the track's length.
        if (profile.distance_to_crossing(track.runwayEnd) * kNmiPerFoot > trackNmi) {
            global.errorLine("CIR profile does not fit on TGO track", path.identity());
            return false;
        }
        break;
    case 'X':
        if (!helicopter) {
            global.errorLine("airplanes cannot perform TAXI operations", path.identity());
            return false;
        }
        if (profileNmi > trackNmi) {
            global.errorLine("TAXI profile is larger than TAXI track", path.identity());
            return false;
        }
        break;
    case 'T':
    case 'A': {
        if (path.operation == 'T') {
            if (profileNmi > trackNmi) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "TGO profile is larger than TGO track.  Track Length: %f,  "
                              "Profile Length: %f",
                              trackNmi, profileNmi);
                global.errorLine(text, path.identity());
                return false;
            }
            if (helicopter) {
                global.errorLine("helicopters cannot perform TGO operations", path.identity());
                return false;
            }
        }
        // A touch-and-go measures back from the track's last point, an approach from the point
        // before it.
        const int endIndex = path.operation == 'T' ? lastTrack : lastTrack - 1;
        const double crossing = profile.distance_to_crossing(track.runwayEnd) * kNmiPerFoot;
        // A track too short for the crossing fails here without an error line of its own.
        if (!fitApproach(track, endIndex, crossing, segment, x, y)) return false;
        break;
    }
    default: break;
    }
    first = startPoint(*profile.points.first(), x, y, !helicopter, *track.points.item(segment));
    return true;
}

bool FlightPath::compute_path_points(Global& global) {
    points.clear();
    if (!track || !owner) {
        global.errorLine(
            "INTERNAL ERROR  FlightPath::compute_path_points(): track or profile NULL",
            identity());
        return false;
    }
    const SortedList<ProfilePoint>& profilePoints = owner->points;
    const SortedList<TrackPoint>& trackPoints = track->points;
    if (trackPoints.size() < 2 || profilePoints.size() < 2) {
        global.errorLine("INTERNAL ERROR  FlightPath::compute_path_points(): not enough points",
                         identity());
        return false;
    }
    int segment = 0;
    PathPoint first;
    if (!fit_start(global, segment, first)) return false;

    const bool helicopter = isHelicopter();
    // Airplane touch-and-go and circuit paths that run off the track's end go back to its start,
    // so the walk follows the circuit again.
    const bool restarts = !helicopter && (operation == 'T' || operation == 'F');
    const int trackCount = static_cast<int>(trackPoints.size());
    const int profileCount = static_cast<int>(profilePoints.size());
    const double trackNmi = trackLength(*track);
    // The walk keeps two positions: track leg h→o, with t the horizontal distance from the last
    // path point to o, and profile point e, with f the distance still to go to it, both in
    // nautical miles. Each step places a point at whichever of the two comes first.
    int oi = segment + 1;  // index of the track point ahead
    const TrackPoint* o = trackPoints.item(oi);
    const TrackPoint* h = trackPoints.item(segment);
    HeloHeadings headings(*owner);
    if (helicopter && first.duration > 0.0) headings.faceFirst(first, *h, *o);
    std::vector<PathPoint> path{first};
    double t = horizontal(first.position, o->position.x, o->position.y);
    int e = 1;  // index of the profile point ahead
    double f = (profilePoints.item(1)->distance - profilePoints.item(0)->distance) * kNmiPerFoot;
    // What a new point takes besides its position, speed and thrust: its mode and the step
    // ahead; a helicopter's also the step's time and a heading, an airplane's its flaps and
    // track value.
    const auto finish = [&](PathPoint& j, const PathPoint& p, const ProfilePoint& E, char mode,
                            const std::string& flaps, double trackValue) {
        j.mode = mode;
        j.stepType = E.stepType;
        if (helicopter) {
            j.duration = E.duration;
            headings.face(j, p, e, *h, *o);
        } else {
            j.flaps = flaps;
            j.trackValue = trackValue;
        }
    };
    for (bool last = false; !last;) {
        const PathPoint p = path.back();
        const ProfilePoint& E = *profilePoints.item(e);
        PathPoint j;
        // The track point comes first when it is no further than the profile point. A helicopter
        // with less than kHelicopterStepNmi left always takes the profile point, so tiny gaps do
        // not split its steps.
        if (f >= t && (!helicopter || std::fabs(f) >= kHelicopterStepNmi)) {
            // l is the share of the remaining profile step taken up to the track point. Height is
            // linear in l, while speed and thrust are interpolated in squares: speeds 100 and 140
            // at l 0.5 give sqrt(10000 + 4800) ≈ 121.7.
            const double l = f > 0.0 ? t / f : 0.0;
            j.position = {o->position.x, o->position.y,
                          (1.0 - l) * p.position.z + l * E.altitude * kNmiPerFoot};
            j.speed = std::sqrt(p.speed * p.speed + l * (E.speed * E.speed - p.speed * p.speed));
            j.thrust =
                std::sqrt(p.thrust * p.thrust + l * (E.thrust * E.thrust - p.thrust * p.thrust));
            finish(j, p, E, p.mode, p.flaps, o->curvature);
            f -= t;
            // At the track's last point a restarting path goes back to leg 0→1, and any other path
            // ends.
            if (++oi >= trackCount) {
                if (restarts) oi = 1;
                else last = true;
            }
            // Once the walk has ended, oi is past the end, so o and h are clamped to the last leg.
            o = trackPoints.item(oi < trackCount ? oi : trackCount - 1);
            h = trackPoints.item(oi < trackCount ? oi - 1 : trackCount - 2);
            if (helicopter && !last) headings.enterLeg(*h, *o);
        } else {
            // k is how far toward o the profile point falls; the new point takes the profile
            // point's own height, speed, thrust and mode.
            const double k = t > 0.0 ? f / t : 0.0;
            j.position = {k * o->position.x + (1.0 - k) * p.position.x,
                          k * o->position.y + (1.0 - k) * p.position.y, E.altitude * kNmiPerFoot};
            j.speed = E.speed;
            j.thrust = E.thrust;
            finish(j, p, E, E.mode, E.flapId, p.trackValue);
            if (++e >= profileCount) {
                last = true;
            } else {
                f = (profilePoints.item(e)->distance - profilePoints.item(e - 1)->distance) *
                    kNmiPerFoot;
                // An airplane profile step under a tenth of a foot stands for the run along the
                // track. A touch-and-go stretches it to the track length the profile leaves over,
                // and a circuit to what is left after its crossing distance. Other operations keep
                // the short step.
                if (!helicopter && f < kNmiPerTenthFoot) {
                    if (operation == 'T') f = trackNmi - owner->length() * kNmiPerFoot;
                    if (operation == 'F')
                        f = trackNmi - owner->distance_to_crossing(track->runwayEnd) * kNmiPerFoot;
                }
                // A helicopter taxies the length of its track: the run at taxi speed takes
                // what the profile's own length leaves, so the stop and any closing idle
                // still lie on the track.
                if (helicopter && operation == 'X' && profilePoints.item(e)->key == "StepTaxi3")
                    f = trackNmi - owner->length() * kNmiPerFoot;
            }
        }
        path.push_back(j);
        // t is measured again from the new point, so a profile point placed mid-leg leaves the
        // rest of that leg for the next step.
        t = horizontal(j.position, o->position.x, o->position.y);
    }
    store(points, path);
    return true;
}

namespace {

// Warns when the ground run of a departure or circuit is longer than the runway left
// after the track's start point.
void checkTakeoffRoll(const FlightPath& path, const std::vector<PathPoint>& pts,
                      Global& global) {
    const RunwayEnd* end = path.track->runwayEnd;
    if (!end || pts.empty()) return;
    // lastOnGround ends at the last point of the first run of ground points after the start.
    size_t lastOnGround = 0;
    while (lastOnGround + 1 < pts.size() && onGround(pts[lastOnGround + 1])) ++lastOnGround;
    // Only a path that starts on the ground has a roll to check.
    if (!onGround(pts[0])) return;
    const double roll = distance3(pts[0], pts[lastOnGround]) * kFeetPerNmi;
    const double fromEnd = std::hypot(path.track->startPoint.x - end->position.x,
                                      path.track->startPoint.y - end->position.y);
    // The roll is the straight distance from the start to the last ground point, in feet. What is
    // available is the runway's length less the distance from the runway end to the track's start:
    // 8000 less 500 ft gives 7500 ft.
    const double available = end->length - fromEnd * kFeetPerNmi;
    if (available >= roll) return;
    global.warningLine("Takeoff roll too long", path.identity());
    char text[120];
    std::snprintf(text, sizeof text, "  takeoff = %.0f available = %.0f feet", roll, available);
    global.warningLine(text, "");
}

// The points that the noise calculation needs between P and Q: near the ground on
// lift-off and touchdown, and one per 20 knots of speed change.
void insertPoints(const FlightPath& path, std::vector<PathPoint>& pts) {
    const bool airplane = !path.isHelicopter();
    const char op = path.operation;
    // Lift-off points apply to airplane departures, circuits and touch-and-goes; touchdown points
    // to approaches, circuits and touch-and-goes.
    const bool climbs = airplane && (op == 'D' || op == 'F' || op == 'T');
    const bool lands = airplane && (op == 'A' || op == 'F' || op == 'T');
    double reverseReference = -999.0;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const PathPoint p = pts[k];
        const PathPoint q = pts[k + 1];
        const bool liftOff = climbs && onGround(p) && aloft(q);
        const bool touchdown = lands && aloft(p) && onGround(q);
        // A decelerating segment on the ground during a landing operation.
        const bool roll = lands && p.speed >= q.speed && onGround(p) && onGround(q);
        int n = 0;
        if (liftOff) n = piecesBelow(q.position.z * kFeetPerNmi);
        else if (touchdown) n = piecesBelow(p.position.z * kFeetPerNmi);
        else n = piecesOfSpeedChange(p.speed, q.speed);
        // Where the roll passes from mode A to D, P's thrust becomes the reference. Inserted
        // points on later D roll segments with less thrust are marked A; before a reference
        // exists, the -999 start matches nothing.
        if (roll && p.mode == 'A' && q.mode == 'D') reverseReference = p.thrust;
        std::vector<PathPoint> added;
        for (int j = 1; j < n; ++j) {
            // The heights table serves lift-off and touchdown only, where n is at most its size.
            double c = static_cast<double>(j) / n;
            // Lift-off puts the points at the table heights over the top height used; with n 4 the
            // fractions are 62, 136 and 224 over 335. Touchdown mirrors them, giving about 0.33,
            // 0.59 and 0.82, so the points gather near Q on the ground.
            if (liftOff || touchdown) {
                const double top = kInsertHeights[static_cast<size_t>(n - 1)];
                c = liftOff ? kInsertHeights[static_cast<size_t>(j - 1)] / top
                            : 1.0 - kInsertHeights[static_cast<size_t>(n - 1 - j)] / top;
            }
            // Speed-change points are spaced by time; lift-off and touchdown points are spaced by
            // distance.
            PathPoint r = PathPoint::interpolate(p, q, c, !liftOff && !touchdown);
            r.mode = p.mode;
            if (airplane) {
                r.flaps = p.flaps;
                r.stepType = p.stepType;
                r.trackValue = p.trackValue;
                if (roll && p.mode == 'D' && r.thrust < reverseReference) r.mode = 'A';
            } else {
                r.heading = p.heading;
                r.unit = p.unit;
            }
            added.push_back(r);
        }
        // The inserted points are not visited again: k skips over them to the old Q.
        pts.insert(pts.begin() + static_cast<long>(k) + 1, added.begin(), added.end());
        k += added.size();
    }
}

// Merges or stretches segments too short for the noise calculation.
void mergeShortSegments(const FlightPath& path, std::vector<PathPoint>& pts) {
    const bool helicopter = path.isHelicopter();
    // After an erase, k stays where it is so that the new pair is checked; k moves on only when a
    // pair is kept or stretched.
    for (size_t k = 0; k + 1 < pts.size();) {
        PathPoint& p = pts[k];
        PathPoint& q = pts[k + 1];
        const double d = distance3(p, q) * kFeetPerNmi;
        if (helicopter) {
            // A helicopter point with no step time, less than 0.01 ft from the next, is dropped.
            if (p.duration == 0.0 && d < 0.01) {
                pts.erase(pts.begin() + static_cast<long>(k));
                continue;
            }
        } else if (d < 0.1) {
            // An airplane segment under 0.1 ft loses Q when speed and thrust barely change.
            // Otherwise Q is pushed out to 0.2 ft from P along the segment, or along +x when the
            // two points coincide.
            if (std::fabs(q.speed - p.speed) < 0.1 && std::fabs(q.thrust - p.thrust) < 1.0) {
                pts.erase(pts.begin() + static_cast<long>(k) + 1);
                continue;
            }
            const double step = 0.2 * kNmiPerFoot;
            if (d > 0.0) {
                // s scales P→Q to 0.2 ft: a 0.05 ft segment gets s = 4.
                const double s = step / (d * kNmiPerFoot);
                q.position = {p.position.x + s * (q.position.x - p.position.x),
                              p.position.y + s * (q.position.y - p.position.y),
                              p.position.z + s * (q.position.z - p.position.z)};
            } else {
                q.position = {p.position.x + step, p.position.y, p.position.z};
            }
        }
        ++k;
    }
}

// Length, direction and duration of every segment.
void setSegmentValues(const FlightPath& path, std::vector<PathPoint>& pts, Global& global) {
    const bool helicopter = path.isHelicopter();
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        PathPoint& p = pts[k];
        const PathPoint& q = pts[k + 1];
        const double dx = q.position.x - p.position.x;
        const double dy = q.position.y - p.position.y;
        const double d = distance3(p, q);
        p.length = d;
        // A helicopter point without a step time faces the direction of its own segment.
        if (helicopter && p.duration == 0.0) {
            p.heading = headingOf(dx, dy);
            if (d <= 0.0) {
                char text[80];
                std::snprintf(text, sizeof text,
                              "INTERNAL ERROR #2 in FlightPath::adjust_path_points() index %d",
                              static_cast<int>(k));
                global.errorLine(text, "");
            }
        }
        // An airplane segment still under 0.1 ft stops the loop with error lines, leaving the
        // later segments without new values.
        if (!helicopter && d * kFeetPerNmi < 0.1) {
            global.errorLine("INTERNAL ERROR #1 in FlightPath::adjust_path_points()",
                             path.identity());
            char text[60];
            std::snprintf(text, sizeof text, "= %f ft", d * kFeetPerNmi);
            global.errorLine("  p1->length", text);
            return;
        }
        if (d > 0.0) {
            p.unit = {dx / d, dy / d, (q.position.z - p.position.z) / d};
            // Duration in seconds from the segment's mean speed in knots: 1000 ft at 100 and 140
            // knots takes 1000 / (120 × 1.6878) ≈ 4.94 s. A segment with almost no horizontal run
            // keeps the duration it had, such as a helicopter step's time.
            if (std::fabs(dx) >= 0.001 || std::fabs(dy) >= 0.001)
                p.duration = d * kFeetPerNmi / ((p.speed + q.speed) / 2.0 * kFpsPerKnotRounded);
        }
    }
    // The last point has no segment of its own, so it copies the direction and heading of the
    // point before.
    if (pts.size() >= 2) {
        pts.back().unit = pts[pts.size() - 2].unit;
        pts.back().heading = pts[pts.size() - 2].heading;
    }
}

}  // namespace

void FlightPath::adjust_path_points(Global& global) {
    std::vector<PathPoint> pts = valuesOf(points);
    const bool airplane = !isHelicopter();
    // The roll is checked on the path as laid out, before any point is inserted or merged.
    if (airplane && (operation == 'D' || operation == 'F')) checkTakeoffRoll(*this, pts, global);
    // Merging runs after insertion, so inserted points that lie too close are caught too; segment
    // values come last, so they describe the final points.
    insertPoints(*this, pts);
    mergeShortSegments(*this, pts);
    setSegmentValues(*this, pts, global);
    store(points, pts);
}

namespace {

// The emissions classification walks the segments of one path with this state.
struct EmissionsWalk {
    // phase is 'D' for departure or 'A' for approach; the flags carry from one segment to the
    // next, so segments must be walked in order.
    char phase;
    bool fixedPoints;
    bool jet;
    bool cutBack = false;
    bool reverse = false;
    bool touchedDown = false;
    bool thrustRising = false;

    static bool near0(double feet) { return std::fabs(feet) < 0.0001; }

    // The thrust cut-back of a procedural profile: a 1000-foot segment with less thrust.
    bool cutBackSegment(const PathPoint& p, const PathPoint& q, double hp, double s) const {
        // A 999.9 to 1010 ft segment starting above ground, with thrust dropping by more than 2%;
        // it is accepted only once, while cutBack is still false.
        return !fixedPoints && s > 999.9 && s < 1010.0 && q.thrust < 0.98 * p.thrust &&
               !cutBack && hp > 0.0;
    }

    int jetDeparture(const PathPoint& p, const PathPoint& q, double hp, double hq, double s,
                     double u, int code) {
        // Reaching 10000 ft sets cutBack, so no later segment counts as a cut-back. code comes in
        // as the point's current mode and is returned as it is when no rule fits.
        if (hp >= 10000.0) cutBack = true;
        // Zero duration gives 12, above 10000 ft 4, on the ground 1, and climbing at 95% or more
        // of P's thrust before the cut-back 2. A cut-back then overrides these with 3, and so does
        // any later segment ending at or below 10000 ft.
        if (std::fabs(u) < 1e-5) code = 12;
        else if (hp > 10000.0) code = 4;
        else if (near0(hp) && near0(hq)) code = 1;
        else if (hp >= 0.0 && hq > 0.0 && q.thrust >= 0.95 * p.thrust && !cutBack) code = 2;
        if (cutBackSegment(p, q, hp, s)) {
            cutBack = true;
            return 3;
        }
        if (hp >= 0.0) {
            if (hq > 0.0 && q.thrust < 0.95 * p.thrust && !cutBack) {
                cutBack = true;
                return 3;
            }
            if (hq <= 10000.0 && cutBack) return 3;
            if (hp >= 10000.0) return 4;
        }
        return code;
    }

    int otherDeparture(const PathPoint& p, const PathPoint& q, double hp, double hq, double s,
                       double u, int code) {
        // Later rules override earlier ones, so a segment starting above 10000 ft always gets 4.
        if (std::fabs(u) < 1e-5) code = 12;
        else if (near0(hp) && near0(hq)) code = 1;
        if (hp >= 0.0 && hq > 0.0 && !cutBack) code = 2;
        // Unlike for jets, a thrust drop of over 5% counts as the cut-back only right after a
        // segment whose thrust did not fall, as recorded in thrustRising.
        if (cutBackSegment(p, q, hp, s) ||
            (hp >= 0.0 && hq > 0.0 && q.thrust < 0.95 * p.thrust && !cutBack && thrustRising)) {
            code = 3;
            cutBack = true;
        }
        if (hp >= 0.0 && hq <= 10000.0 && cutBack) code = 3;
        if (hp > 10000.0) code = 4;
        thrustRising = q.thrust >= p.thrust && hp > 0.0;
        return code;
    }

    int approach(const PathPoint& p, double hp, double hq, double u) {
        // Returns at the first rule that fits. Once reverse starts it stays 9; both ends at 10000
        // ft or more give 6. Descending down to the touchdown gives 7, and the touchdown segment
        // sets touchedDown. After that, a ground segment starting reverse (mode D for fixed-point
        // profiles, step V otherwise) begins 9, other ground segments give 8, a level segment at
        // 7000 ft gives 7, and anything else gives 12.
        if (reverse) return 9;
        if (std::fabs(u) < 1e-5) return 12;
        if (hp >= 10000.0 && hq >= 10000.0) return 6;
        if (hp >= 10000.0 && !touchedDown) return 7;
        if (hp <= 10000.0 && hq >= 0.0 && !touchedDown) {
            touchedDown = near0(hq);
            return 7;
        }
        const bool reverseStart = fixedPoints ? p.mode == 'D' : p.stepType == 'V';
        if (near0(hp) && near0(hq) && reverseStart) {
            reverse = true;
            return 9;
        }
        if (near0(hp) && near0(hq)) return 8;
        if (std::fabs(hp - 7000.0) < 0.0001 && std::fabs(hq - 7000.0) < 0.0001) return 7;
        return 12;
    }
};

}  // namespace

void FlightPath::assign_emissions_modes() {
    // Helicopters and overflights get no emissions modes.
    if (isHelicopter() || operation == 'V') return;
    std::vector<PathPoint> pts = valuesOf(points);
    const Profile& profile = *owner->owner;
    // Departures and circuits start in the departure phase, every other operation in approach.
    EmissionsWalk walk{operation == 'D' || operation == 'F' ? 'D' : 'A',
                       profile.usesFixedPoints == '1', profile.owner->engineType == 'J'};
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        PathPoint& p = pts[k];
        const PathPoint& q = pts[k + 1];
        const double hp = p.position.z * kFeetPerNmi;
        const double hq = q.position.z * kFeetPerNmi;
        const double s = p.length * kFeetPerNmi;
        const double u = p.duration;
        // A circuit turns to approach on a descending segment, or a level one in mode A. A code 3
        // set just before it, right after a 2, is put back to 2.
        if (operation == 'F' && (hp > hq || (std::fabs(hq - hp) < 0.001 && p.mode == 'A'))) {
            walk.phase = 'A';
            if (k >= 2 && pts[k - 2].emissionsMode == 2 && pts[k - 1].emissionsMode == 3)
                pts[k - 1].emissionsMode = 2;
        }
        // A touch-and-go switches to departure on a climbing segment or one on the ground, so from
        // its touchdown on the roll and climb take departure codes.
        if (operation == 'T' && (hp < hq || (hp == 0.0 && hq == 0.0))) walk.phase = 'D';
        if (walk.phase == 'D')
            p.emissionsMode = walk.jet ? walk.jetDeparture(p, q, hp, hq, s, u, p.emissionsMode)
                                       : walk.otherDeparture(p, q, hp, hq, s, u, p.emissionsMode);
        else if (walk.phase == 'A')
            p.emissionsMode = walk.approach(p, hp, hq, u);
        else
            p.emissionsMode = 12;
    }
    // The last point copies the mode of the segment before it.
    if (pts.size() >= 2) pts.back().emissionsMode = pts[pts.size() - 2].emissionsMode;
    store(points, pts);
}

}  // namespace apx::flight
