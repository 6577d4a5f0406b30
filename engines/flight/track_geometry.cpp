// Every used track as a polyline of points in study coordinates: segment tracks built
// from their segments, then each track fitted to its runway end by its operation.
#include <cmath>

#include "engines/flight/airport_layout.h"
#include "engines/flight/constants.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"

namespace apx::flight {
namespace {

// The length of an approach's lead-in and of a departure's run-out, in nmi.
constexpr double kLeadNmi = 100.0;
// A turn splits into int(degrees / 40) + 1 sub-arcs, so each sub-arc is under 40°.
constexpr double kSubArcDegrees = 40.0;
constexpr double kMostTurnDegrees = 360.0;
// Touch-and-go ends may be at most 10 ft apart.
constexpr double kClosureNmi = 10.0 * kNmiPerFoot;
constexpr double kLargestCurvedRadiusNmi = 50.0;

// Turned clockwise by `angle` radians.
Vector3 turnedClockwise(const Vector3& v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns clockwise: (0, 1) turned by 90° gives (1, 0).
    return {v.x * c + v.y * s, -v.x * s + v.y * c, v.z};
}

double distanceNmi(const TrackPoint& a, const TrackPoint& b) {
    return std::hypot(b.position.x - a.position.x, b.position.y - a.position.y);
}

void moveTo(TrackPoint& point, const GeoPoint& position, const Vector3& direction) {
    point.position = position;
    point.direction = direction;
}

// Turns every point about the origin so that the last direction becomes the track's
// start direction, then moves the track so that its last point lies on its start point.
void alignApproach(Track& track) {
    const Vector3 l = track.points.last()->direction;
    const Vector3 s = track.startDirection;
    // These are the cosine and sine of the counterclockwise angle from l to s for unit directions;
    // rotating by that angle maps l onto s. North onto south gives cos −1 and sin 0, a half turn.
    const double cosPhi = s.x * l.x + s.y * l.y + s.z * l.z;
    const double sinPhi = l.x * s.y - l.y * s.x;
    auto rotate = [&](double& x, double& y) {
        const double rx = x * cosPhi - y * sinPhi;
        y = x * sinPhi + y * cosPhi;
        x = rx;
    };
    for (TrackPoint& p : track.points) {
        rotate(p.position.x, p.position.y);
        rotate(p.direction.x, p.direction.y);
    }
    // The shift is taken from the rotated last point, so the rotation must come first.
    const double dx = track.startPoint.x - track.points.last()->position.x;
    const double dy = track.startPoint.y - track.points.last()->position.y;
    for (TrackPoint& p : track.points) {
        p.position.x += dx;
        p.position.y += dy;
    }
}

void finishApproach(Track& track) {
    // Vector approaches were built in a local frame and are rotated into place. Point tracks are
    // already placed and only have their ends adjusted.
    if (track.trackType == 'V') {
        alignApproach(track);
    } else {
        const TrackPoint& first = *track.points.first();
        auto lead = std::make_shared<TrackPoint>();
        // The lead-in starts 100 nmi behind the first point along its direction: a first point at
        // (−10, 0) heading east gives (−110, 0).
        lead->position.x = first.position.x - first.direction.x * kLeadNmi;
        lead->position.y = first.position.y - first.direction.y * kLeadNmi;
        lead->direction = first.direction;
        track.points.insert_at(lead, 0);
        // The last point becomes the touchdown, lying on the start point and heading along the
        // start direction.
        moveTo(*track.points.last(), track.startPoint, track.startDirection);
    }
    const TrackPoint& last = *track.points.last();
    // The roll is the runway length converted by kNmiPerFoot past touchdown, or a zero-length step
    // when the track has no runway end.
    const double roll = track.runwayEnd ? track.runwayEnd->length * kNmiPerFoot : 0.0;
    track.addPoint(last.position.x + track.startDirection.x * roll,
                   last.position.y + track.startDirection.y * roll, track.startDirection);
}

void finishTouchAndGo(Track& track, Global& global) {
    // The gap is only reported; the track is still finished.
    if (distanceNmi(*track.points.first(), *track.points.last()) > kClosureNmi)
        global.errorLine("Must have closure on track", track.identity());
    if (track.trackType == 'P') {
        moveTo(*track.points.first(), track.startPoint, track.startDirection);
        moveTo(*track.points.last(), track.startPoint, track.startDirection);
    }
}

void finishOther(Track& track) {
    const TrackPoint& last = *track.points.last();
    // Departures run 100 nmi on along the last direction; other operations get a copy of the last
    // point.
    const double runOut = track.operation == 'D' ? kLeadNmi : 0.0;
    track.addPoint(last.position.x + last.direction.x * runOut,
                   last.position.y + last.direction.y * runOut, last.direction);
    if (track.operation == 'D' && track.trackType == 'P')
        moveTo(*track.points.first(), track.startPoint, track.startDirection);
}

void fillGeography(Track& track, const Study& study) {
    for (TrackPoint& p : track.points) p.position = studyPoint(study, p.position.x, p.position.y);
}

}  // namespace

TrackPoint& Track::addPoint(double x, double y, const Vector3& direction) {
    auto& point = points.emplace<TrackPoint>();
    point.position.x = x;
    point.position.y = y;
    point.direction = direction;
    return point;
}

TrackPoint& Track::segmentStart() {
    // The first segment creates the start point. Approaches start in a local frame at (0, 0)
    // heading east with a 100 nmi lead-in, later rotated by alignApproach; other operations start
    // at the track's own start point and direction.
    if (points.empty()) {
        if (operation == 'A') {
            addPoint(0.0, 0.0, {1.0, 0.0, 0.0});
            addPoint(kLeadNmi, 0.0, {1.0, 0.0, 0.0});
        } else {
            addPoint(startPoint.x, startPoint.y, startDirection);
        }
    }
    return *points.last();
}

bool StraightSegment::apply(Track& track, Global& global) {
    const double distance = values[0];
    // The test is negated so that a NaN or negative distance is refused as well.
    if (!(distance > 0.0)) {
        global.errorLine("Cannot have straight segment with zero distance on track",
                         track.identity());
        return false;
    }
    const TrackPoint& start = track.segmentStart();
    track.addPoint(start.position.x + start.direction.x * distance,
                   start.position.y + start.direction.y * distance, start.direction);
    return true;
}

bool TurnSegment::apply(Track& track, Global& global) {
    const double degrees = values[0], radius = values[1];
    // A negative angle with a negative radius passes this product test and is left to the range
    // check.
    if (degrees * radius < 0.01) {
        global.errorLine("Radius (nmi) times angle (deg) must be at least 0.01 on track",
                         track.identity());
        return false;
    }
    // A turn goes round once at most; a larger angle would add points without end.
    if (!(degrees >= 0.0 && degrees <= kMostTurnDegrees)) {
        global.errorLine("Turn angle (deg) must be from 0 to 360 on track", track.identity());
        return false;
    }
    const bool left = type == 'L';
    // Left turns use a negative angle because turnedClockwise turns clockwise for a positive one.
    const double a = (left ? -degrees : degrees) * kRadPerDeg;
    const int n = static_cast<int>(degrees / kSubArcDegrees) + 1;
    // Each sub-arc is two steps of h: 90° gives n = 3 and h = 15°.
    const double h = a / (2.0 * n);

    TrackPoint& start = track.segmentStart();
    const Vector3 d = start.direction;
    // The centre lies one radius to the side of the turn: heading north, it lies at (1, 0) for a
    // right turn and (−1, 0) for a left.
    const Vector3 toCentre = left ? Vector3{-d.y, d.x, 0.0} : Vector3{d.y, -d.x, 0.0};
    const double cx = start.position.x + toCentre.x * radius;
    const double cy = start.position.y + toCentre.y * radius;
    // s is the unit vector from the centre back to the start, turned by h for each new point.
    Vector3 s{-toCentre.x, -toCentre.y, 0.0};
    const double curvature = (left ? 1.0 : -1.0) / radius;
    start.curvature = curvature;

    // The middle point makes the two chords of a sub-arc as long as the arc.
    const double middle = std::cos(h) + std::sqrt(h * h - std::sin(h) * std::sin(h));
    // Points along the arc get an upward placeholder direction; only the last point is given a
    // real heading.
    const Vector3 unset{0.0, 0.0, 1.0};
    for (int i = 0; i < n; ++i) {
        s = turnedClockwise(s, h);
        track.addPoint(cx + s.x * radius * middle, cy + s.y * radius * middle, unset)
            .curvature = curvature;
        s = turnedClockwise(s, h);
        track.addPoint(cx + s.x * radius, cy + s.y * radius, unset).curvature = curvature;
    }
    TrackPoint& last = *track.points.last();
    // The end heading is the start heading turned by the whole angle, and curvature 0 marks the
    // end of the arc.
    last.direction = turnedClockwise(d, a);
    last.curvature = 0.0;
    return true;
}

void Track::applySegments(Global& global) {
    if (trackType != 'V') return;
    // The first failing segment stops the track, keeping the points made so far.
    for (TrackSegment& segment : segments)
        if (!segment.apply(*this, global)) return;
}

void Track::finishEnds(Global& global) {
    // Tracks emptied by a failed segment end here, with this error and no ends added.
    if (points.size() < 2) {
        global.errorLine("Must have at least 2 track points for track", identity());
        return;
    }
    if (operation == 'A')
        finishApproach(*this);
    else if (operation == 'T')
        finishTouchAndGo(*this, global);
    else
        finishOther(*this);
}

void Track::computeCurvature() {
    if (trackType != 'P') return;
    const int count = static_cast<int>(points.size());
    for (TrackPoint& p : points) p.curvature = 0.0;
    // Only points with two neighbours on each side are measured, so tracks of fewer than five
    // points keep all zeros.
    for (int i = 2; i <= count - 3; ++i) {
        const GeoPoint& p = points[static_cast<size_t>(i - 1)].position;
        const GeoPoint& q = points[static_cast<size_t>(i)].position;
        const GeoPoint& r = points[static_cast<size_t>(i + 1)].position;
        const double ux = q.x - p.x, uy = q.y - p.y;
        const double vx = r.x - q.x, vy = r.y - q.y;
        const double cross = ux * vy - uy * vx;
        const double product =
            std::hypot(ux, uy) * std::hypot(vx, vy) * std::hypot(r.x - p.x, r.y - p.y);
        if (cross == 0.0) continue;
        // The circumradius of p, q and r is the product of the three sides over twice |cross|.
        const double radius = product / (2.0 * std::fabs(cross));
        // Radii above 50 nmi are treated as straight and keep 0.
        if (radius > kLargestCurvedRadiusNmi) continue;
        points[static_cast<size_t>(i)].curvature = (cross > 0.0 ? 1.0 : -1.0) / radius;
    }
}

void computeTrackGeometry(Global& global, Study& study) {
    // These tracks are only finished and placed; they get no segments or curvature.
    for (Track& track : study.vectorTracks) {
        track.finishEnds(global);
        fillGeography(track, study);
    }
    for (RunwayEnd& end : study.runwayEnds) {
        for (Track& track : end.tracks) {
            // Segments build the points, finishEnds needs them, and computeCurvature reads plain x
            // and y. Only after those steps are the points passed through studyPoint.
            track.applySegments(global);
            track.finishEnds(global);
            track.computeCurvature();
            fillGeography(track, study);
        }
    }
}

void buildTrackGeometry(Global& global, Study& study) { computeTrackGeometry(global, study); }

}  // namespace apx::flight
