#include "pth_records.h"

#include <cmath>
#include <numbers>

namespace apx::engines {

PthGridPoint gridPoint(const PthGrid& grid, int i, int j) {
    const float a = grid.angle * static_cast<float>(std::numbers::pi / 180.0);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float di = static_cast<float>(i) * grid.delta_i;
    const float dj = static_cast<float>(j) * grid.delta_j;
    return {grid.origin_x + di * c - dj * s, grid.origin_y + di * s + dj * c};
}

const char* emissionsModeName(int32_t code) {
    static const char* const kNames[] = {"TGR", "TA", "TC", "EC", "C", "ED", "A", "LGR", "RT"};
    if (code >= 1 && code <= 9) return kNames[code - 1];
    if (code == kEmissionsRunup) return "RUN";
    return "UNKNOWN";
}

}  // namespace apx::engines
