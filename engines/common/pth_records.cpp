#include "pth_records.h"

#include <cmath>
#include <numbers>

namespace apx::engines {

PthGridPoint gridPoint(const PthGrid& grid, int i, int j) {
    const float a = grid.angle * static_cast<float>(std::numbers::pi / 180.0);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float di = static_cast<float>(grid.first_row + i) * grid.delta_i;
    const float dj = static_cast<float>(j) * grid.delta_j;
    return {grid.origin_x + di * c - dj * s, grid.origin_y + di * s + dj * c};
}

FixedGridSteps fixedGridSteps(const PthGrid& grid) {
    constexpr float kDegreesPerRadian = 57.29578f;
    const float angle = grid.angle / kDegreesPerRadian;
    const float cosA = grid.angle == 0 ? 1.0f : std::cos(angle);
    const float sinA = grid.angle == 0 ? 0.0f : std::sin(angle);
    return {grid.delta_i * cosA, grid.delta_i * sinA, -grid.delta_j * sinA, grid.delta_j * cosA};
}

PthGridPoint fixedGridRowStart(const PthGrid& grid, int row) {
    const FixedGridSteps steps = fixedGridSteps(grid);
    PthGridPoint start{grid.origin_x, grid.origin_y};
    for (int i = 0; i < row; ++i) {
        start.x += steps.ix;
        start.y += steps.iy;
    }
    return start;
}

const char* emissionsModeName(int32_t code) {
    static const char* const kNames[] = {"TGR", "TA", "TC", "EC", "C", "ED", "A", "LGR", "RT"};
    if (code >= 1 && code <= 9) return kNames[code - 1];
    if (code == kEmissionsRunup) return "RUN";
    return "UNKNOWN";
}

}  // namespace apx::engines
