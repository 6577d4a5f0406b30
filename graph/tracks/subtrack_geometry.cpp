/*
 * Implements the track geometry declared in the header, and none of it keeps state. Points2Vectors
 * walks the inner points of a polyline and hands each corner to ConvertVertex. ConvertVertex first
 * checks with GetMaxTurnRadius that the requested radius fits between the neighbouring points,
 * then places the tangent points with GetTurnTangentPoints, and takes the turn's direction and
 * angle from two headings in degrees. The helpers in the unnamed namespace work with line slopes,
 * so SafeDivisor clamps every slope division and a vertical leg becomes a very steep line instead
 * of a division by zero.
 */
#include "graph/tracks/subtrack_geometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegreesPerRadian = 180.0f / kPi;
// Normals whose slopes differ by less than this are taken as parallel.
constexpr float kParallelSlopes = 0.001f;

float Distance(FPOINT a, FPOINT b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The slope of a line's normal, the line's own slope passing the safe divisor twice.
float NormalSlope(FPOINT a, FPOINT b) { return -1.0f / SafeDivisor((b.y - a.y) / SafeDivisor(b.x - a.x)); }

// Where the line of slope m1 through a meets that of slope m2 through b; false for lines
// nearly parallel.
bool IntersectNormals(FPOINT a, float m1, FPOINT b, float m2, FPOINT& at) {
    if (std::fabs(m1 - m2) < kParallelSlopes) return false;
    // Solves m1 (x - a.x) + a.y = m2 (x - b.x) + b.y for x, then puts x back into the first line
    // to get y.
    at.x = (m1 * a.x - m2 * b.x + b.y - a.y) / (m1 - m2);
    at.y = m1 * (at.x - a.x) + a.y;
    return true;
}

// The point at distance d from `from` towards `to`.
FPOINT Toward(FPOINT from, FPOINT to, float d) {
    const float length = Distance(from, to);
    // Divides by the distance, so from and to must differ; every use here follows a check that
    // both legs have nonzero length.
    return {from.x + (to.x - from.x) * d / length, from.y + (to.y - from.y) * d / length};
}

// The largest radius of a turn at p1 that fits between the neighbouring points: the
// distance from the nearer of the two equidistant leg points to where their normals meet.
bool GetMaxTurnRadius(FPOINT p0, FPOINT p1, FPOINT p2, float& rmax) {
    const float l1 = Distance(p0, p1), l2 = Distance(p1, p2);
    if (l1 <= 0 || l2 <= 0) return false;
    // The longer leg is cut to the shorter one's length so both points lie equally far from p1.
    // Example: p0 (0, 0), p1 (10, 0), p2 (10, 4) gives l1 10 and l2 4, so a is (6, 0) and b is p2;
    // the normals are nearly x = 6 and y = 4, they meet near (6, 4), and rmax is about 4.
    const FPOINT a = l2 <= l1 ? Toward(p1, p0, l2) : p0;
    const FPOINT b = l2 <= l1 ? p2 : Toward(p1, p2, l1);
    FPOINT centre;
    if (!IntersectNormals(a, NormalSlope(p0, p1), b, NormalSlope(p1, p2), centre)) return false;
    rmax = Distance(a, centre);
    return true;
}

// The points where a turn of radius r at p1 leaves leg 1 (t1) and joins leg 2 (t2): each
// the tangent distance r * tan(deflection / 2) from the vertex.
bool GetTurnTangentPoints(FPOINT p0, FPOINT p1, FPOINT p2, float r, FPOINT& t1, FPOINT& t2) {
    if (r == 0) {
        t1 = t2 = p1;
        return true;
    }
    // Clamped slopes of both legs; exactly equal ones mean the legs lie in line or fold straight
    // back, where no turn exists.
    const float k1 = SafeDivisor((p1.y - p0.y) / SafeDivisor(p1.x - p0.x));
    const float k2 = SafeDivisor((p2.y - p1.y) / SafeDivisor(p2.x - p1.x));
    if (k1 == k2) return false;
    const float l1 = Distance(p0, p1), l2 = Distance(p1, p2);
    const float cosInner = ((p0.x - p1.x) * (p2.x - p1.x) + (p0.y - p1.y) * (p2.y - p1.y)) / (l1 * l2);
    // The clamp keeps rounding just past ±1 from giving acos a NaN. In the example above the inner
    // angle is 90 degrees, so the deflection is pi / 2 and d = r * tan(pi / 4) = r; with r 4, t1
    // is (6, 0) and t2 is (10, 4).
    const float deflection = kPi - std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosInner)));
    const float d = r * std::tan(deflection / 2);
    if (l1 < d || l2 < d) return false;
    t1 = Toward(p1, p0, d);
    t2 = Toward(p1, p2, d);
    FPOINT centre;
    // The result depends only on whether the normals at the tangent points meet; the centre found
    // is dropped.
    return IntersectNormals(t1, NormalSlope(p0, p1), t2, NormalSlope(p1, p2), centre);
}

// The turn leg at p1 into `turn`, the tangent points into t1 and t2.
bool ConvertVertex(FPOINT p0, FPOINT p1, FPOINT p2, float r, tag_vector& turn, FPOINT& t1, FPOINT& t2) {
    float rmax = 0;
    if (!GetMaxTurnRadius(p0, p1, p2, rmax) || rmax < r) return false;
    if (!GetTurnTangentPoints(p0, p1, p2, r, t1, t2)) return false;
    float h1 = 0, h2 = 0;
    // h1 points from the vertex back along leg 1 and h2 along leg 2. In the example h1 is 180 and
    // h2 is 90, so delta is -90, which gives type 2 (counter-clockwise) and angle 90, the
    // deflection in degrees.
    if (!GetHeadingDegrees(p1.x, p1.y, p0.x, p0.y, &h1) || !GetHeadingDegrees(p1.x, p1.y, p2.x, p2.y, &h2))
        return false;
    float delta = h2 - h1;
    if (delta >= 180) delta -= 360;
    if (delta < -180) delta += 360;
    turn.type = delta > 0 ? 1 : 2;
    turn.angle = 180 - std::fabs(delta);
    turn.radius = r;
    return true;
}

}  // namespace

float SafeDivisor(float v) {
    // Zero counts as positive: SafeDivisor(0) is 1e-6, and SafeDivisor(-3e7) is -1e6.
    if (v >= 0 && v < 1e-6f) return 1e-6f;
    if (v < 0 && v > -1e-6f) return -1e-6f;
    if (v > 1e6f) return 1e6f;
    if (v < -1e6f) return -1e6f;
    return v;
}

void GetSlopeFrom2Points(float x1, float y1, float x2, float y2, float& nx, float& ny) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float squared = dx * dx + dy * dy;
    // Written negated so that a NaN length, as well as zero, gives the zero normal.
    if (!(squared > 0)) {
        nx = ny = 0;
        return;
    }
    const float length = std::sqrt(squared);
    // The unit direction turned 90 degrees counter-clockwise: from (0, 0) to (2, 0) the normal is
    // (0, 1).
    nx = -dy / length;
    ny = dx / length;
}

void GetSlopeFrom3Points(float x1, float y1, float x2, float y2, float x3, float y3, float& nx, float& ny) {
    float ux = 0, uy = 0, wx = 0, wy = 0;
    GetSlopeFrom2Points(x1, y1, x2, y2, ux, uy);
    GetSlopeFrom2Points(x2, y2, x3, y3, wx, wy);
    // For (0, 0), (1, 0), (1, 1) the normals are (0, 1) and (-1, 0); their sum (-1, 1) normalises
    // to about (-0.707, 0.707), which bisects the corner.
    const float sx = ux + wx, sy = uy + wy;
    const float squared = sx * sx + sy * sy;
    if (squared > 0) {
        const float length = std::sqrt(squared);
        nx = sx / length;
        ny = sy / length;
        return;
    }
    // The first leg's own direction: its normal turned back clockwise.
    GetSlopeFrom2Points(x1, y1, x2, y2, ux, uy);
    nx = uy;
    ny = -ux;
}

void GetSubTrackPoints(float nx, float ny, float halfWidth, int n, float x, float y, float* xs, float* ys) {
    for (int i = 1; i <= n; ++i) {
        // xs and ys must hold 2n entries. With halfWidth 10 and n 2, f is 5 and then 10, which
        // gives the order -5, +5, -10, +10 along the normal.
        const float f = halfWidth * static_cast<float>(i) / static_cast<float>(n);
        xs[2 * i - 2] = x - nx * f;
        ys[2 * i - 2] = y - ny * f;
        xs[2 * i - 1] = x + nx * f;
        ys[2 * i - 1] = y + ny * f;
    }
}

int Points2Vectors(const FPOINT* pts, const float* radii, tag_vector* out, int n) {
    if (n < 2) return 0;
    FPOINT cur = pts[0];
    // Inner point k adds a straight at out[2k - 2] ending at its first tangent point and a turn at
    // out[2k - 1]; cur carries the second tangent point on as the next straight's start. For the
    // example above with radius 4, out[0] is a straight of 6, out[1] a 90 degree counter-clockwise
    // turn and out[2] a straight of 0.
    for (int k = 1; k <= n - 2; ++k) {
        const int i = k - 1;
        out[2 * i].type = 0;
        FPOINT t1, t2;
        // out[2i] is marked straight before the conversion, so on failure it keeps type 0 without
        // a new length.
        if (!ConvertVertex(cur, pts[k], pts[k + 1], radii[i], out[2 * i + 1], t1, t2)) return 0;
        out[2 * i].length = Distance(cur, t1);
        cur = t2;
    }
    // With n = 2 the loop is skipped, and this is the single straight out[0] from pts[0] to
    // pts[1].
    tag_vector& last = out[2 * (n - 2)];
    last.type = 0;
    last.length = Distance(cur, pts[n - 1]);
    return 1;
}

void GetSegmentCorners(float x1, float y1, float x2, float y2, float corners[8], float w) {
    float nx = 0, ny = 0;
    // A zero-length segment has the zero normal, so the corners collapse onto its two ends.
    GetSlopeFrom2Points(x1, y1, x2, y2, nx, ny);
    const float points[8] = {x1 - w * nx, y1 - w * ny, x2 - w * nx, y2 - w * ny,
                             x2 + w * nx, y2 + w * ny, x1 + w * nx, y1 + w * ny};
    for (int i = 0; i < 8; ++i) corners[i] = points[i];
}

void ShortenSegment(float x1, float y1, float x2, float y2, float d1, float d2, float p[2], float q[2]) {
    // The clamp lets a zero-length segment through: the differences are then zero, so p stays at
    // P1 and q at P2.
    const float length = SafeDivisor(std::hypot(x2 - x1, y2 - y1));
    p[0] = x1 + d1 / length * (x2 - x1);
    p[1] = y1 + d1 / length * (y2 - y1);
    q[0] = x2 - d2 / length * (x2 - x1);
    q[1] = y2 - d2 / length * (y2 - y1);
}

float GetDistanceToLine(float x, float y, float x1, float y1, float x2, float y2) {
    if (std::fabs(x2 - x1) < 0.0001f) return std::fabs(x - x1);
    if (std::fabs(y2 - y1) < 0.0001f) return std::fabs(y - y1);
    const float k = (y2 - y1) / SafeDivisor(x2 - x1);
    // Distance to the line y = kx + (y1 - kx1). For the line through (0, 0) and (1, 1) and the
    // point (1, 0) this is 1 / sqrt(2), about 0.707.
    return std::fabs((y1 - k * x1) + k * x - y) / SafeDivisor(std::sqrt(k * k + 1));
}

BOOL IntersectSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float p[2]) {
    // The first segment's line as a1 x + b1 y + c1 = 0, or x - x1 = 0 when it is nearly vertical.
    float a1 = 1, b1 = 0, c1 = -x1;
    if (std::fabs(x2 - x1) >= 1e-6f) {
        a1 = (y2 - y1) / SafeDivisor(x2 - x1);
        b1 = -1;
        c1 = y1 - a1 * x1;
    }
    // P3 and P4 must lie strictly on opposite sides of the first line; a zero product, an end on
    // the line, counts as no crossing.
    if ((a1 * x4 + b1 * y4 + c1) * (a1 * x3 + b1 * y3 + c1) >= 0) return FALSE;
    float a2 = 1, b2 = 0, c2 = -x3;
    if (x3 != x4) {
        a2 = (y4 - y3) / SafeDivisor(x4 - x3);
        b2 = -1;
        c2 = y3 - x3 * a2;
    }
    if ((a2 * x2 + b2 * y2 + c2) * (a2 * x1 + b2 * y1 + c2) >= 0) return FALSE;
    // Cramer's rule with the determinant's sign reversed in both coordinates, where the reversals
    // cancel.
    const float det = SafeDivisor(a2 * b1 - b2 * a1);
    p[0] = (b2 * c1 - c2 * b1) / det;
    p[1] = (c2 * a1 - a2 * c1) / det;
    return TRUE;
}

void GetTurnEndPoint(float x, float y, float heading, float radius, float angle, float centre[2], float end[2],
                     int type) {
    // The centre lies a quarter turn left of the heading for type 2 and right of it otherwise.
    // From (0, 0) with heading 0, radius 1, type 2 and angle pi / 2, the centre is (0, 1), and
    // rotating the start a quarter turn about it ends at (1, 1), facing north.
    float toCentre = type == 2 ? heading + kPi / 2 : heading - kPi / 2;
    if (toCentre >= 2 * kPi) toCentre -= 2 * kPi;
    if (toCentre < 0) toCentre += 2 * kPi;
    centre[0] = x + radius * std::cos(toCentre);
    centre[1] = y + radius * std::sin(toCentre);
    const float turn = type == 2 ? angle : -angle;
    const float dx = x - centre[0], dy = y - centre[1];
    end[0] = centre[0] + dx * std::cos(turn) - dy * std::sin(turn);
    end[1] = centre[1] + dx * std::sin(turn) + dy * std::cos(turn);
}

BOOL AdvanceAlongTurn(float* heading, FPOINT* pos, float* centre, float angle, int type, float radius) {
    if (type != 1 && type != 2) return FALSE;
    float end[2];
    GetTurnEndPoint(pos->x, pos->y, *heading, radius, angle, centre, end, type);
    pos->x = end[0];
    pos->y = end[1];
    // A clockwise turn lowers the heading and a counter-clockwise one raises it; one wrap each way
    // keeps a heading already in [0, 2 pi) in range for angles up to 2 pi.
    float h = type == 1 ? *heading - angle : *heading + angle;
    if (h >= 2 * kPi) h -= 2 * kPi;
    if (h < 0) h += 2 * kPi;
    *heading = h;
    return TRUE;
}

float GetAngleFrom2Points(float x1, float y1, float x2, float y2) {
    const float a = std::atan2(y2 - y1, x2 - x1);
    // atan2 gives (-pi, pi]; negative results move up by a full turn.
    return a < 0 ? a + 2 * kPi : a;
}

BOOL GetHeadingDegrees(float x1, float y1, float x2, float y2, float* deg) {
    // Only exactly equal points are refused; very close ones still give a heading.
    if (x2 - x1 == 0 && y2 - y1 == 0) return FALSE;
    const float a = std::atan2(y2 - y1, x2 - x1) * kDegreesPerRadian;
    *deg = a < 0 ? a + 360 : a;
    return TRUE;
}

float NormalizeDegrees(float a) {
    // 540 becomes 180 and stays out of range after the single correction.
    if (a >= 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

FPOINT* MovePointByAngle(FPOINT* p, float angle, float d) {
    p->x += d * std::cos(angle);
    p->y += d * std::sin(angle);
    return p;
}
