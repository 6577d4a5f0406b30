#pragma once
// Noise-power-distance lookup: a level from the curves of one noise identifier and family
// at a logarithmic distance, interpolated in thrust and in the logarithm of distance and
// extrapolated beyond both; helicopters read their own block by NPD mode and side.
#include <array>
#include <optional>

#include "npd_blocks.h"
#include "operation_types.h"

namespace apx::compute {

// log10 of 200, 400, 630, 1000, 2000, 4000, 6300, 10000, 16000 and 25000 ft.
extern const std::array<float, kNpdDistanceCount> kNpdLogDistances;

// Run-wide values the lookup reads and sets.
struct NpdLookupValues {
    double levelOffset = 0;       // added to every level (the impedance adjustment)
    double referenceSpeed = 160;  // kt, set by every lookup
    // Read by the helicopter lookup only.
    const SegmentReceiverValues* receiver = nullptr;  // side, folded bearing, elevation
    int helicopterType = 0;                           // 1 departure, 2 level flight, 0 otherwise
    double temperatureF = 59;                         // the case temperature
    char groundType = 'S';  // 'H' reads the hard-ground directivity tables
    // kt: the reference speed of the helicopter data record matched for the current
    // segment, which replaces the block's; 0 when none matched.
    double heliDataReferenceSpeed = 0;
};

// Level in dB. Ends the run with exit code 111 for a family outside 0-5, and 112 for an
// operation-mode letter other than 'A', 'D', 'X' or a mode without curves. A mode with a
// single curve uses that curve at every thrust. An operation with helicopter data is
// handed to helicopterNpdLookup and `data` is not read.
double npdLookup(const NpdData& data, ComputeOperation& operation, int family, double logDistance,
                 const SegmentState& segment, NpdLookupValues& values);

// The lower of the two NPD distance rows a logarithmic distance is interpolated between:
// row 0 below the first distance, row 8 beyond the last.
int npdDistanceRow(double logDistance);

// A thrust in one curve table: the lower of the two curves it is interpolated between and
// its fraction of the way to the next (a range of one curve reads that curve).
struct NpdThrustPoint {
    const NpdCurveTable* table = nullptr;
    int firstColumn = 0;  // of the range, whose curve - 5 dB is the floor
    int count = 1;        // curves in the range
    int column = 0;
    float u = 0;
    bool single = false;
};

// Reverse thrust and the landing roll before it: looked up twice, the second pass's level
// standing.
bool takesTwoPasses(const SegmentState& segment);

// The thrust point with its fraction u set for a thrust (a point of one curve stays).
NpdThrustPoint npdThrustPointAt(NpdThrustPoint point, double thrust);
// The part of the thrust point of the family that holds along the whole segment: its
// curves, with the column the set-up found for the segment (prepareThrustColumns), or -1
// where the thrust crosses a curve along it; none when the segment was not set up in
// `data` or has no usable range there.
std::optional<NpdThrustPoint> segmentThrustColumn(const NpdData& data, int family,
                                                  const SegmentState& segment);
// The lower column of a thrust in the point's range, as npdLookup finds it.
int npdLowerColumn(const NpdThrustPoint& point, double thrust);
// dB per decade of distance below the shortest NPD distance.
double npdSlope(int family);
// The family's level at the thrust point and a logarithmic distance, without the level
// offset: the single-pass level of npdLookup.
double npdLevel(const NpdThrustPoint& point, double logDistance, int family);

// The lookups of one airplane segment at one receiver, with the arithmetic of npdLookup:
// each family's thrust point and each distance's row are found once and shared by every
// lookup that needs them. Segments of reverse thrust and the landing roll before it are
// looked up by npdLookup.
class SegmentNpdLevels {
public:
    SegmentNpdLevels(const NpdData& data, ComputeOperation& operation, const SegmentState& segment,
                     NpdLookupValues& values);
    double level(int family, double logDistance);

private:
    int rowOf(double logDistance);

    const NpdData& data_;
    ComputeOperation& operation_;
    const SegmentState& segment_;
    NpdLookupValues& values_;
    bool twoPasses_;
    uint8_t thrustFound_ = 0;  // a bit per family
    std::array<NpdThrustPoint, kNpdFamilies> thrust_;
    int distanceCount_ = 0;
    std::array<double, 4> distances_;
    std::array<int, 4> rows_;
};

// Sets up the lower thrust column of the segment's closest-point thrust in each family of
// `data`, for the lookups of every receiver: a column where one holds over the whole
// segment, -1 where the thrust crosses a curve along it.
void prepareThrustColumns(SegmentState& segment, const NpdData& data);

// Level in dB of a helicopter segment; sets the reference speed of the operation's
// helicopter type. Ends the run with 111 for a family outside 0-5 and 112 for an NPD mode
// outside 0-15.
double helicopterNpdLookup(const HelicopterNoise& helicopter, int family, double logDistance,
                           const SegmentState& segment, NpdLookupValues& values);

// The steps of helicopterNpdLookup that the receiver tiles share:
// - the directivity of a static NPD mode at the folded bearing (0-180 degrees) on side code
//   `side`, over the right half of its 25 levels on side 2, else over the left half; 0
//   without directivity data;
double helicopterDirectivity(const HelicopterNoise& helicopter, int mode, int side, double bearing,
                             char groundType);
// - the level-flight tip-Mach term on side code `side`, from the segment's start speed;
double helicopterTipMachTerm(const HelicopterNoiseBlock& block, const SegmentState& segment,
                             int side, double temperatureF);
// - the reference speed (kt) of an NPD mode and helicopter type (1 departure, 2 level
//   flight, 0 otherwise);
double helicopterReferenceSpeed(const HelicopterNoiseBlock& block, int mode, int helicopterType);
// - the level table of a family, by NPD mode, distance row (the upper one the first above
//   the distance, never row 0) and slot (1 left, 2 centre or static, 3 right).
const HelicopterNoiseBlock::LevelTable& helicopterLevels(const HelicopterNoiseBlock& block,
                                                         int family);

// True when the segment's slant distance is within the spectral cutoff of the curve its
// lookup reads (the side curve of side code `side`, the centre curve when static).
bool helicopterWithinCutoff(const HelicopterNoise& helicopter, const SegmentState& segment,
                            int side);

}  // namespace apx::compute
