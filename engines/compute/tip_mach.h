#pragma once
// The helicopter tip-Mach adjustment: with the helicopter data file in use, a helicopter's
// levels are rebuilt for every segment from the directivity table of its helicopter data
// record, interpolated at the segment's directivity angle and shifted by a correction for
// the advancing-blade tip Mach number of the segment's speed.
#include <array>
#include <optional>

#include "helicopter_data.h"
#include "operation_types.h"

namespace apx::compute {

// The angles (degrees) of the record's five level columns.
inline constexpr std::array<double, kHeliDataAngles> kHeliDataAngleBreaks = {157.5, 135, 90, 45,
                                                                             22.5};

// The straight line through (a, valueA) and (b, valueB) at `angle`; beyond the outermost
// breakpoints the end interval's line is extended.
double interpolateByAngle(double valueA, double valueB, double a, double b, double angle);

// The record's mode of an operation: 'A' approach (1), 'D' departure (0), 'V' level
// flight (2); 'F' and 'T' by the segment's mode letter ('A' approach, 'D' and 'X'
// departure); any other 0.
int heliDataMode(char operationLetter, char segmentMode);

// dB for a segment flown at `speed` kt in the record's mode, seen from `direction` 0-2.
double tipMachCorrection(const HeliDataRecord& record, int mode, int direction, double speed,
                         double temperatureF);

// Where the receiver sees the segment from: the direction index 0-2 and the angle (degrees)
// at which the record's levels are read.
struct TipMachDirection {
    int index = 0;
    double angle = 0;
};
TipMachDirection tipMachDirection(const Point3& receiver, const SegmentState& segment,
                                  double elevationAngle);

// For a helicopter operation whose identifier names a record of the table: writes the
// rebuilt levels into the A-weighted exposure curves of its approach (operation 'A') or
// level-flight (operations 'T' and 'V') NPD mode, and returns the record's reference speed
// of the operation's mode (kt), which the duration correction uses. None otherwise.
std::optional<double> applyTipMachAdjustment(const HeliDataTable& table, const Point3& receiver,
                                             double elevationAngle, ComputeOperation& operation,
                                             const SegmentState& segment, double temperatureF);

}  // namespace apx::compute
