#pragma once
// The in-memory operations of a run: one ComputeOperation per operation of the flight-path
// file, with the path of its run variant and one SegmentState per path segment or run-up.
// The set-up fills them once (operation_setup.h); the receiver computation reads them.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace apx::compute {

class TerrainSource;
struct NoiseGroupNpd;
struct HelicopterNoise;

// A point of a flight path or a receiver: feet in the airport plane.
struct Point3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Operation kind codes of the standard variant.
inline constexpr int kTypeRunup = 14;
inline constexpr int kTypeApproach = 15;
inline constexpr int kTypeDeparture = 16;
inline constexpr int kTypeHelicopterTaxi = 17;

// Carried by airplane segments; helicopter segments overwrite it with their NPD mode index.
inline constexpr int kStartOfRollMarker = -976343;

// Emissions modes (segment kind codes) the passes and the lookup single out.
inline constexpr int kEmissionsLandingRoll = 8;
inline constexpr int kEmissionsReverseThrust = 9;
// The link mode of a segment whose neighbour has the same mode, or that has none.
inline constexpr int kNoLinkMode = 12;

// Metric slots per receiver and per operation path: codes 0 to 16 and the spare slot 17.
inline constexpr int kMetricSlots = 18;
// The slot of the run metric, whose values come from the header.
inline constexpr int kRunMetric = 13;

struct SegmentState {
    // Set up once per segment.
    Point3 start;
    std::array<double, 3> direction{};  // unit vector
    double length = 0;                  // ft
    double thrustStart = 0;
    double thrustChange = 0;
    double speedStart = 0;  // kt
    double speedChange = 0;
    int kindCode = 0;    // emissions mode: 1, 8, 9 are ground segments
    double heading = 0;  // compass degrees
    int sorMarker = kStartOfRollMarker;
    bool heloStatic = false;        // helicopter NPD mode 3 to 10
    bool heloStaticMoving = false;  // static, with speed and speed change both non-zero
    double bankAngle = 0;           // degrees, positive in left turns
    int index = 0;                  // within its operation
    char npdMode = 'A';             // operation-mode letter of its NPD curves: 'A', 'D', 'X'
    std::string flapId;
    float configValue = 0;        // by flap identifier
    int heloModeIndex = 0;        // helicopter NPD mode 0-15
    double duration = 0;          // s, helicopters
    double referenceSpeed = 160;  // kt
    // Post-passes: a transition when the next (previous) segment has another emissions
    // mode, which is then kept; else kNoLinkMode, also for the last (first) segment.
    bool transition = false;
    int nextKind = 0;
    bool previousTransition = false;
    int previousKind = 0;

    // Set up once the paths are whole (prepareThrustColumns): the lower NPD thrust column
    // of the closest-point thrust by NPD family in the curves of `thrustColumnsOf`, when
    // one column holds over the whole segment, else -1. Without them the lookup searches.
    const void* thrustColumnsOf = nullptr;
    std::array<int, 6> thrustColumns{};
    double preparedThrustLow = 0, preparedThrustHigh = 0;  // the thrust along the segment

    // Found at the first receiver and kept while what they are found from stays.
    double headingOfVector = std::numeric_limits<double>::quiet_NaN();
    double headingEast = 0, headingNorth = 0;  // unit vector of the compass heading
    double durationSpeed = std::numeric_limits<double>::quiet_NaN();
    double durationReference = 0;
    double durationCorrection = 0;  // for durationSpeed against durationReference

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

// Who an operation is in the detailed-grid rows.
struct DetailedGridIdentity {
    std::string aircraftId;
    char operationLetter = 0;
    std::array<std::string, 5> identifiers;
};

// The path of the standard variant.
struct OperationPath {
    std::vector<SegmentState> segments;
    std::optional<DetailedGridIdentity> detailed;  // only with detailed grids
    float runupDuration = 0;                       // s, run-ups
    std::array<float, 3> counts{};                 // day, evening, night
    std::array<float, kMetricSlots> weights{};     // by metric code
    float runMetricWeight = 0;
};

// The compact path of the contour-only variant.
struct ContourPath {
    std::vector<SegmentState> segments;
    float runupDuration = 0;
    std::array<float, 3> counts{};
};

struct ComputeOperation {
    std::unique_ptr<HelicopterNoise> heloNoise;  // helicopters only
    const NoiseGroupNpd* npdBlock = nullptr;     // airplanes only
    std::unique_ptr<OperationPath> fullPath;     // standard variant
    std::unique_ptr<ContourPath> compactPath;    // contour-only variant
    TerrainSource* terrain = nullptr;
    int typeCode = kTypeRunup;                 // kind code
    int lateralModel = 0;                      // 0 native NPD data ('I'), 1 NOISEMAP data ('N')
    char engineType = 0;                       // 'J' jet, 'P' piston, 'T' turboprop
    std::array<int32_t, 3> spectralClasses{};  // approach, departure, level or afterburner
    char installation = 0;  // spectral kind: 'W' wing-mounted, 'T' fuselage-mounted, other
    std::string aircraftId;
    char operationLetter = 0;
    std::string pathId;
    char ownerCategory = 0;  // 'S' or 's': multi-configuration NPD data
    int fullEvaluation = 1;
    double maxStaticThrust = 0;  // static thrust
    char thrustType = 0;         // 'P' percent, 'L' pounds, 'X' other
    // Reverse thrust, set up by the post-passes.
    float thrustPerFoot = 0;  // over the landing roll before reverse thrust
    int firstReverseSegment = 0;
    int reverseStep = 0;  // the lookup writes the step of the current segment
    int reverseSteps = 0;
    Point3 reverseStartPoint;
    float thresholdThrust = 0;  // thrust at the start of that landing roll
    bool thrustInPounds = false;
    float reverseStartSpeed = 0;
    float lastSpeed = 0;
    char sorClass = 'D';  // start-of-roll class letter: 'A', 'I', 'P', 'D'

    ComputeOperation();
    ~ComputeOperation();
    ComputeOperation(ComputeOperation&&) noexcept;
    ComputeOperation& operator=(ComputeOperation&&) noexcept;

    // The segments of the path of the run variant; empty without a path.
    std::span<SegmentState> segments();
    std::span<const SegmentState> segments() const;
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
    float airportGround = 0;  // ft, the airport's ground as the segment heights measure it
    // The folded bearing of airplane segments too; helicopter segments always have it.
    bool foldedBearing = true;
};

}  // namespace apx::compute
