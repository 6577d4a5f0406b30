/*
 * Rebuilds a helicopter operation's A-weighted exposure NPD curve for one segment from its
 * helicopter data record. The record mode comes from the operation and segment letters, and the
 * target NPD mode from the operation letter alone. The receiver's view direction then selects the
 * correction coefficients and the two angle columns to interpolate between. Each distance row is
 * interpolated, shifted by the correction and written over the target curve.
 */
#include "tip_mach.h"

#include <cmath>

#include "constants.h"
#include "npd_blocks.h"

namespace apx::compute {

namespace {

// The two breakpoints (column indexes) around the angle.
std::pair<std::size_t, std::size_t> angleBracket(double angle) {
    // The breakpoints fall from 157.5 to 22.5, so the first one at or below the angle closes the
    // bracket: 100 degrees stops at k = 2 and gives columns 1 and 2 (135 and 90), and anything
    // above 135 gives columns 0 and 1.
    for (std::size_t k = 1; k + 1 < kHeliDataAngleBreaks.size(); ++k)
        if (angle >= kHeliDataAngleBreaks[k]) return {k - 1, k};
    return {kHeliDataAngleBreaks.size() - 2, kHeliDataAngleBreaks.size() - 1};
}

// The helicopter NPD modes that receive the rebuilt levels: A (approach) and L (level
// flight); -1 for operations whose levels stay.
int targetNpdMode(char operationLetter) {
    constexpr int kApproachMode = 0, kLevelFlightMode = 2;
    if (operationLetter == 'A') return kApproachMode;
    if (operationLetter == 'T' || operationLetter == 'V') return kLevelFlightMode;
    return -1;
}

}  // namespace

double interpolateByAngle(double valueA, double valueB, double a, double b, double angle) {
    // With 80 dB at 135 and 84 dB at 90, an angle of 100 gives 80 + (-35 / -45) * 4, about 83.1
    // dB.
    return valueA + (angle - a) / (b - a) * (valueB - valueA);
}

int heliDataMode(char operationLetter, char segmentMode) {
    switch (operationLetter) {
        case 'A':
            return 1;
        case 'D':
            return 0;
        case 'V':
            return 2;
        case 'F':
        case 'T':
            return segmentMode == 'A' ? 1 : 0;
        default:
            return 0;
    }
}

double tipMachCorrection(const HeliDataRecord& record, int mode, int direction, double speed,
                         double temperatureF) {
    const double kelvin = (temperatureF - 32) * 5.0 / 9.0 + 273.15;
    const double hoverMach =
        kPi * record.rotorDiameter * record.rotorSpeed / (3944.8 * std::sqrt(kelvin));
    const double soundSpeed = 38.96 * std::sqrt(kelvin);
    const double reference = record.referenceSpeeds[static_cast<std::size_t>(mode)];
    // The hover Mach term is added to both speeds and cancels, so dm is (speed - reference) /
    // soundSpeed; at the reference speed dm is 0 and the correction is c[0].
    const double dm = (hoverMach + speed / soundSpeed) - (hoverMach + reference / soundSpeed);
    const auto& c = record.tipMach[static_cast<std::size_t>(direction)];
    return c[2] * dm * dm + c[1] * dm + c[0];
}

TipMachDirection tipMachDirection(const Point3& receiver, const SegmentState& segment,
                                  double elevationAngle) {
    const double dx = (segment.start.x - receiver.x) - segment.direction[0];
    const double dy = (segment.start.y - receiver.y) - segment.direction[1];
    const double g = std::atan2(dy, dx) * 180.0 / kPi;
    // A negative angle uses direction 0 and reads the levels at the supplement of the elevation
    // angle, so an elevation of 30 gives 150.
    if (g < 0) return {0, 180 - elevationAngle};
    return {std::fabs(180 - g) < 0.01 ? 1 : 2, elevationAngle};
}

std::optional<double> applyTipMachAdjustment(const HeliDataTable& table, const Point3& receiver,
                                             double elevationAngle, ComputeOperation& operation,
                                             const SegmentState& segment, double temperatureF) {
    if (!operation.heloNoise || !operation.heloNoise->block) return std::nullopt;
    const HeliDataRecord* record = findHeliDataRecord(table, operation.aircraftId);
    if (!record) return std::nullopt;
    const int mode = heliDataMode(operation.operationLetter, segment.npdMode);
    const double reference = record->referenceSpeeds[static_cast<std::size_t>(mode)];
    const int target = targetNpdMode(operation.operationLetter);
    // Operations with no target mode still return the reference speed for the duration correction,
    // but their curves keep their levels.
    if (target < 0) return reference;

    const TipMachDirection direction = tipMachDirection(receiver, segment, elevationAngle);
    const double c =
        tipMachCorrection(*record, mode, direction.index, segment.speedStart, temperatureF);
    const auto [a, b] = angleBracket(direction.angle);
    // The file fills the first eight distances; the two farthest carry no level.
    constexpr std::size_t kRebuiltRows = 8;
    // Each call overwrites this curve, so it holds the levels of the last segment computed.
    auto& curve = operation.heloNoise->block
                      ->levels[HelicopterNoiseBlock::kAExposure][static_cast<std::size_t>(target)];
    for (std::size_t r = 0; r < kNpdDistanceCount; ++r) {
        const auto& row = record->levels[static_cast<std::size_t>(mode)][r];
        const double level = r < kRebuiltRows
                                 ? interpolateByAngle(row[a], row[b], kHeliDataAngleBreaks[a],
                                                      kHeliDataAngleBreaks[b], direction.angle) +
                                       c
                                 : 0.0;
        // Slots 1 to 3 of each row take the same level; slot 0 is not written.
        for (std::size_t slot = 1; slot <= 3; ++slot) curve[r][slot] = static_cast<float>(level);
    }
    return reference;
}

}  // namespace apx::compute
