#pragma once
// Constants the noise engine's arithmetic depends on. The single-precision ones are kept
// single precision on purpose: results are compared against the engine's earlier output.
namespace apx::compute {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegToRad = kPi * (1.0 / 180.0);

// WGS84 semi-axes in nautical miles.
inline constexpr double kEquatorialRadiusNmi = 6378137.0 / 1852.0;
inline constexpr double kPolarRadiusNmi = 6356752.314 / 1852.0;

inline constexpr double kReferenceLatitudeLimit = 73.0 * kDegToRad;
inline constexpr double kLatitudeSpanLimit = 20.0 * kDegToRad;

inline constexpr float kFeetPerNmi = 6076.12f;
inline constexpr float kNmiPerFoot = 0.00016457871f;
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr float kHalfPi = static_cast<float>(kPi / 2.0);
inline constexpr float kContourTopCellSize = 2.0f * kFeetPerNmi;

}  // namespace apx::compute
