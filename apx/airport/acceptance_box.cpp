#include "apx/airport/acceptance_box.h"

#include <cmath>

namespace apx::airport {

void AcceptanceBox::SetAbout(double lat0, double lon0) {
    const double k = kAcceptanceHalfWidth;
    const double w = k * std::cos(lat0);
    m_lower.Set(lat0 - k, lon0 - w, 0);
    m_upper.Set(lat0 + k, lon0 + w, 0);
}

bool AcceptanceBox::Contains(double lat, double lon) const {
    if (!(lat > m_lower.Latitude() && lat < m_upper.Latitude())) return false;
    const double low = m_lower.Longitude(), high = m_upper.Longitude();
    // Folded across the 180th meridian the lower corner lies east of the upper one.
    if (low < high) return lon > low && lon < high;
    return lon > low || lon < high;
}

}  // namespace apx::airport
