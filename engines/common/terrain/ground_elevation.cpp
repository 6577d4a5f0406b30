/*
 * Checks an elevation in metres against the header's ground limits in feet, and builds the end of
 * the refusal for a value outside them.
 */
#include "ground_elevation.h"

#include <charconv>
#include <cmath>

namespace apx::terrain {

namespace {
constexpr double kSlackFeet = 0.01;
}

bool isGroundElevationMetres(double metres) {
    if (!std::isfinite(metres)) return false;
    const double feet = metres / kMetresPerFoot;
    return feet >= kLowestGroundFeet - kSlackFeet && feet <= kHighestGroundFeet + kSlackFeet;
}

std::string offGroundText(float metres) {
    char text[32];
    // Shortest round-trip form, so 3e38f prints as 3e+38.
    const auto result = std::to_chars(text, text + sizeof text, metres);
    return "holds " + std::string(text, result.ptr) +
           " m: no ground on Earth lies below -1500 ft or above 30000 ft.";
}

}  // namespace apx::terrain
