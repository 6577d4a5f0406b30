#pragma once
// What the point tests share: a point's values set as a user types them.
#include "apx/profiles/profile_point_record.h"

namespace profiletest {

inline void SetPointTexts(apx::profiles::PointTexts& point, const char* distance,
                          const char* altitude, const char* speed, const char* thrust, char mode) {
    point.distance = distance;
    point.altitude = altitude;
    point.speed = speed;
    point.thrust = thrust;
    point.opMode = mode;
}

}  // namespace profiletest
