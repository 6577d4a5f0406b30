#pragma once
// Bank angles of a flight path's points, from the curvature of the ground track and the
// speed flown along it.
#include <string_view>
#include <vector>

namespace apx::flight {

class Global;
class PathPoint;

// Largest bank angle a path keeps, degrees.
inline constexpr double kBankLimit = 30.0;

// Sets the bank angle of every point (degrees, positive turning left). Angles below one
// degree become 0; when any angle had to be held at the limit one warning names `pathName`.
void BankAngles(std::vector<PathPoint>& points, std::string_view pathName, Global& global);

}  // namespace apx::flight
