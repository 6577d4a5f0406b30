#pragma once
// The elevations any ground on Earth has, against which every terrain sample is checked by
// the terrain checks, the terrain processor and the noise engine alike: a sample that is not
// a finite number, or that lies below the deepest or above the highest ground, is damage in
// its file, and the file cannot be used.
#include <string>

namespace apx::terrain {

inline constexpr double kLowestGroundFeet = -1500.0;
inline constexpr double kHighestGroundFeet = 30000.0;
inline constexpr double kMetresPerFoot = 0.3048;

// Whether an elevation in metres is one ground on Earth has. A hundredth of a foot is
// allowed beyond each limit for a limit stored in metres as a float.
bool isGroundElevationMetres(double metres);

// The end of a refusal: "holds 3e+38 m: no ground on Earth lies below -1500 ft or above
// 30000 ft." The value is shown exactly, in its shortest form.
std::string offGroundText(float metres);

}  // namespace apx::terrain
