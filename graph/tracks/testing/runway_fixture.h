#pragma once
// Runways for the graphics views' tests, as the study's lists hand them to a view.
#include <memory>

#include "graph/tracks/track_model.h"

namespace graphtest {

// Runway `end1`-`end2` from (x1, y1) to (x2, y2), both ends shown.
inline std::unique_ptr<CInRunway> MakeRunway(const char* end1, const char* end2, float x1 = 0, float y1 = 0,
                                             float x2 = 0, float y2 = 0) {
    auto runway = std::make_unique<CInRunway>();
    runway->m_strEnd1 = end1;
    runway->m_strEnd2 = end2;
    runway->m_x1 = x1, runway->m_y1 = y1, runway->m_x2 = x2, runway->m_y2 = y2;
    return runway;
}

}  // namespace graphtest
