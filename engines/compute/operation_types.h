#pragma once
// Stand-ins for the operation and segment records that the operation set-up will own, with
// only the fields the geometry and level helpers use. The set-up replaces them with the
// full records; the field names are kept so that the helpers need no change.
#include <array>

namespace apx::compute {

// A point of a flight path or a receiver: feet in the airport plane.
struct Point3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Operation type codes.
inline constexpr int kTypeRunup = 14;
inline constexpr int kTypeApproach = 15;
inline constexpr int kTypeDeparture = 16;
inline constexpr int kTypeHelicopterTaxi = 17;

// Carried by airplane segments; helicopter segments overwrite it with their NPD mode index.
inline constexpr int kStartOfRollMarker = -7777;

struct ComputeOperation {
    int typeCode = 0;
    bool isHelicopter = false;
    float helipadHeight = 0;   // ft, helicopters only
    char engineType = 'J';     // 'J' jet, 'T' turboprop, other
    char sorClass = 'D';       // start-of-roll class letter: 'A', 'I', 'P', 'D'
    int lateralModel = 0;      // 0 native NPD data, 1 NOISEMAP data
    char installation = 0;     // spectral class letter: 'W', 'T' or other
    // Reverse thrust, set up with the operation.
    int firstReverseSegment = -1;
    int reverseSteps = 0;
    int reverseStep = 0;          // the lookup writes the step of the current segment
    double thrustPerFoot = 0;     // over the segment before reverse thrust
    double thresholdThrust = 0;   // thrust at the start of that segment
    bool thrustInPounds = true;
    double maxStaticThrust = 0;
};

struct SegmentState {
    // Set up once per segment.
    Point3 start;
    std::array<double, 3> direction{};  // unit vector
    double length = 0;                  // ft
    double thrustStart = 0;
    double thrustChange = 0;
    double speedStart = 0;  // kt
    double speedChange = 0;
    int kindCode = 0;  // 1, 8, 9 ground segments
    double heading = 0;  // compass degrees
    int sorMarker = kStartOfRollMarker;
    bool heloStatic = false;
    double bankAngle = 0;  // degrees, positive in left turns
    int index = 0;         // within its operation
    char npdMode = 'A';    // operation-mode letter of its NPD curves: 'A', 'D', 'X'
    bool transition = false;  // the next segment's kind differs
    int nextKind = 0;

    // Per receiver.
    double d1 = 1;
    double d2 = 1;
    double q = 0;
    double exposureDistance = 0;  // log10 once the geometry is done
    double exposureDistanceLinear = 0;
    double s = 0;
    double slantDistance = 0;  // D
    Point3 closestPoint;
    bool onGround = false;
    double fraction = 1;  // F
    double height = 0;    // h
    double lateralDistance = 0;
    double meanSpeed = 0;
    double thrustAtClosest = 0;
    double adjustment = 0;
};

// The values of the current segment and receiver that the level helpers share.
struct SegmentReceiverValues {
    double logD1 = 0;
    double logD2 = 0;
    double logPerpendicular = -1;  // -1 unless the closest point lies within the segment
    double sorFactor = 1;
    int side = 0;  // 0 receiver left of the direction of flight, 2 right
    double foldedBearing = 0;
    double elevationAngle = 0;  // degrees
};

// Run settings the helpers read.
struct GeometrySettings {
    char sorModel = 'S';  // start-of-roll directivity model: 'N', 'S', 'V'
    bool usesTerrain = false;
};

}  // namespace apx::compute
