#pragma once
// Plane geometry on tracks, in single-precision floats in the caller's coordinates: normals
// and corner directions of a polyline, the points of dispersed sub-tracks, a runway's
// outline, distances, segment intersection, turns of vector tracks and the conversion of a
// points track into straight and turn legs. Orientations are those of a frame whose angles
// grow counter-clockwise (x right, y up); a caller whose y points down sees them mirrored.
// The first four are the ones the main program calls.
#include "graph/tracks/fpoint.h"
#include "platform/base/afxtypes.h"

// One leg from Points2Vectors: type 0 straight, 1 clockwise turn, 2 counter-clockwise turn;
// the turn angle in degrees and radius for turns, the length for straights. Fields a leg
// does not use keep what the caller had in them.
struct tag_vector {
    int type;
    float angle;
    float radius;
    float length;
};

// ---- Called by the main program and the views.

// The unit left normal of the direction from point 1 to point 2; (0, 0) for equal points.
void GetSlopeFrom2Points(float x1, float y1, float x2, float y2, float& nx, float& ny);
// The corner direction at point 2: the normalised sum of both legs' left normals; when that
// sum vanishes (a leg straight back, or both legs of zero length) the unit direction of leg
// 1 to 2, or (0, 0) when that leg has zero length.
void GetSlopeFrom3Points(float x1, float y1, float x2, float y2, float x3, float y3, float& nx, float& ny);
// The 2n sub-track points at (x, y): entries 2i - 2 at halfWidth * i / n opposite the normal,
// entries 2i - 1 as far along it (i = 1..n). Nothing for n <= 0.
void GetSubTrackPoints(float nx, float ny, float halfWidth, int n, float x, float y, float* xs, float* ys);
// The 2n - 3 legs of an n-point track, with radii[k - 1] the turn radius at inner point k.
// 1, or 0 when a corner cannot be turned (points in line, a zero leg, a radius that does
// not fit between the neighbouring points); `out` then holds the legs before it.
int Points2Vectors(const FPOINT* pts, const float* radii, tag_vector* out, int n);

// ---- Used by the views.

// Very small and very large divisors limited to 1e-6 and 1e6 in magnitude, keeping the sign.
float SafeDivisor(float v);
// The rectangle of half-width w around the segment: P1 - wn, P2 - wn, P2 + wn, P1 + wn.
void GetSegmentCorners(float x1, float y1, float x2, float y2, float corners[8], float w);
// The segment cut back by d1 at its start (p) and d2 at its end (q).
void ShortenSegment(float x1, float y1, float x2, float y2, float d1, float d2, float p[2], float q[2]);
// The distance from (x, y) to the line through P1 and P2 (nearly vertical or horizontal
// lines are taken as exactly so).
float GetDistanceToLine(float x, float y, float x1, float y1, float x2, float y2);
// TRUE, with the crossing in p, when the segments cross; segments that only touch do not.
BOOL IntersectSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float p[2]);
// Moves a vehicle at `pos` with `heading` (radians) along a turn of `angle` radians on
// `radius`: type 1 clockwise, 2 counter-clockwise; the centre goes to `centre`. FALSE, with
// nothing changed, for another type.
BOOL AdvanceAlongTurn(float* heading, FPOINT* pos, float* centre, float angle, int type, float radius);
// The centre and end point of such a turn from (x, y); type 2 counter-clockwise, any other
// clockwise.
void GetTurnEndPoint(float x, float y, float heading, float radius, float angle, float centre[2], float end[2],
                     int type);
// The direction from point 1 to point 2 in radians, in [0, 2 pi).
float GetAngleFrom2Points(float x1, float y1, float x2, float y2);
// The direction in degrees, in [0, 360); FALSE for equal points.
BOOL GetHeadingDegrees(float x1, float y1, float x2, float y2, float* deg);
// One correction each way towards [-180, 180).
float NormalizeDegrees(float a);
// A straight leg: p moved d along `angle` (radians).
FPOINT* MovePointByAngle(FPOINT* p, float angle, float d);
