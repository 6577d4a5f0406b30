#pragma once
// What the profile row tests share: the parts of a profile key and a point's values set as a
// user types them, and the parts of a profile key a row holds.
#include <gtest/gtest.h>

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

// The parts of a profile key set on a row (or a profile) as a user types them.
template <class Row>
void SetProfileKeyParts(Row& row, const char* aircraft, char op, const char* id, char stage) {
    row.SetAircraft(aircraft);
    row.opCode = op;
    row.profileId = id;
    row.stage = stage;
}

// The operation, identifier and stage of the profile key a row holds.
template <class Row>
void ExpectProfileKeyParts(const Row& row, char op, const char* id, char stage) {
    EXPECT_EQ(row.opCode, op);
    EXPECT_EQ(row.profileId, id);
    EXPECT_EQ(row.stage, stage);
}

}  // namespace profiletest
