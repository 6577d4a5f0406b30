#pragma once
// Placing a flight-path segment relative to a receiver (distances, closest point of
// approach, side, SAE AIR-1845 energy fraction) and the level helpers built on it.
#include "operation_types.h"

namespace apx::compute {

class Vector3 {
public:
    double x = 0, y = 0, z = 0;

    void set(float fx, float fy, float fz);
    void setDouble(double dx, double dy, double dz);
    // b - a.
    void fromTo(const Point3& a, const Point3& b);
    // Also kept as the last computed length.
    double length();
    double lastLength() const { return length_; }
    // A zero vector stays all zero; the length before normalising is kept.
    void normalise();
    double dot(const Vector3& other) const;
    Vector3 scaled(double factor) const;
    Vector3 minus(const Vector3& other) const;
    void assign(const Vector3& other);
    // Makes the vector perpendicular to n by replacing its z.
    void makeNormalTo(const Vector3& n);
    // The segment's start moved by this vector, in single precision.
    Point3 pointFrom(const SegmentState& segment) const;

private:
    double length_ = 0;
};

// The reference plane over which elevation angles are measured.
class TerrainPlane {
public:
    std::array<float, 3> normal{0, 0, 1};

    // Signed angle in degrees between the line from b to a and the plane; negative when
    // a lies below the plane through b.
    double elevationAngle(const Point3& a, const Point3& b) const;
};

// Mathematical angle (degrees) to compass heading; the angle is first limited to
// [-180, 180].
double compassHeading(double theta);

bool isGroundSegment(const SegmentState& segment, const ComputeOperation& operation);

// The side code (0 left, 2 right) by the compass bearing of the receiver, at `a` from the
// segment's start, against the heading; the bearing folded to 0-180 degrees.
void sideAndBearing(const SegmentState& segment, const Vector3& a, SegmentReceiverValues& values);

void segmentGeometry(SegmentState& segment, const Point3& receiver,
                     const ComputeOperation& operation, const GeometrySettings& settings,
                     SegmentReceiverValues& values);
// The alternative geometry of the point-engine method; sets the noise fraction itself. A
// segment on the ground lies at `groundHeight`, the airport's ground in the frame of the
// segment heights.
void segmentGeometryResearch(SegmentState& segment, const Point3& receiver, int typeCode,
                             SegmentReceiverValues& values, float groundHeight = 0);

// Height, mean speed, thrust and lateral distance at the closest point; without terrain
// also the elevation angle (with terrain the caller's angle stays).
void closestPointValues(SegmentState& segment, double& elevationAngle, double receiverGroundHeight,
                        const GeometrySettings& settings);

// SAE AIR-1845 energy fraction of the finite segment, from the exposure and maximum levels.
void noiseFraction(SegmentState& segment, double exposureLevel, double maximumLevel, int typeCode,
                   int family, const SegmentReceiverValues& values);

double segmentEnergy(const SegmentState& segment, double level, double weight);
double segmentEnergySor(const SegmentState& segment, double level,
                        const SegmentReceiverValues& values);
// Adds the adjustment to both levels in place.
double segmentEnergyPair(const SegmentState& segment, int typeCode, double& level1, double& level2,
                         double weight);

// Seconds above the threshold; a runup counts its duration when above it.
double timeAbove(int typeCode, double exposureEnergy, double maximumLevel, double threshold,
                 double runupDuration);
// As timeAbove, except that a runup above the threshold counts 1.
double timeAboveCount(int typeCode, double exposureEnergy, double maximumLevel, double threshold);

struct CaseAtmosphere {
    double pressureInHg = 29.92;
    double temperatureF = 59;
    double airportElevationFt = 0;
};
// Acoustic impedance adjustment in dB at height z (ft).
double impedanceAdjustment(double z, const CaseAtmosphere& atmosphere);

// Horizontal distance (ft) from a point to the segment.
double horizontalDistanceToSegment(const SegmentState& segment, const Point3& point);
bool isSegmentNear(const SegmentState& segment, const Point3& point, double radiusFt);

}  // namespace apx::compute
