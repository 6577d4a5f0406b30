/*
 * Builds runway and track graphics files through the engine's own encoder, so the readers under
 * test get the bytes the engine writes. AddRunway appends both ends of a runway to an RwyTrkFile,
 * and PointsTrack and VectorTrack make track records whose legs come from Straight, RightTurn and
 * LeftTurn. RwyTrkBytes encodes the finished file and SaveBytes writes those bytes where a reader
 * will open them.
 */
#pragma once
// Runway and track graphics files for the output graphics' tests, written by the flight
// engine's own encoder so that the bytes are the engine's.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engines/common/rwy_trk_file.h"

namespace graph::output::testing {

namespace eng = apx::engines;

// Both ends of a runway from (x1, y1) to (x2, y2), y north, in nmi.
inline void AddRunway(eng::RwyTrkFile& file, const std::string& end1, const std::string& end2, float x1, float y1,
                      float x2, float y2, float widthFeet) {
    // Both ends share one angle, atan2 of the first-to-second direction, and a length in feet at
    // 6076.12 ft per nmi: (-1, 0.5) to (1, 0.5) gives angle 0 and 12152.24 ft.
    const float angle = std::atan2(y2 - y1, x2 - x1);
    const float length = std::hypot(x2 - x1, y2 - y1) * 6076.12f;
    file.runwayEnds.push_back({end1, x1, y1, x2, y2, angle, length, widthFeet});
    file.runwayEnds.push_back({end2, x2, y2, x1, y1, angle, length, widthFeet});
}

inline eng::RwyTrkTrack PointsTrack(int operation, const std::string& name, const std::string& end,
                                    const std::vector<eng::RwyTrkPoint>& points) {
    eng::RwyTrkTrack track;
    // The head starts at the first point when there is one and at 0, 0 otherwise; 'P' here and 'V'
    // in VectorTrack tell the two kinds apart.
    track.head = {1, static_cast<char>(operation), name, end, 0, 0, 0, 0, 'P'};
    if (!points.empty()) {
        track.head.x = points.front().x;
        track.head.y = points.front().y;
    }
    track.points = points;
    return track;
}

inline eng::RwyTrkTrack VectorTrack(int operation, const std::string& name, const std::string& end,
                                    const std::vector<eng::RwyTrkLeg>& legs, float direction = 0) {
    eng::RwyTrkTrack track;
    track.head = {1, static_cast<char>(operation), name, end, 0, 0, 0, direction, 'V'};
    track.legs = legs;
    return track;
}

// Straight legs carry a length in nmi; turns carry a radius and an angle in radians.
inline eng::RwyTrkLeg Straight(float nmi) { return {eng::kRwyTrkStraightLeg, 'D', nmi, 0, 0}; }
inline eng::RwyTrkLeg RightTurn(float radius, float radians) { return {eng::kRwyTrkRightLeg, 'D', radius, radians, 0}; }
inline eng::RwyTrkLeg LeftTurn(float radius, float radians) { return {eng::kRwyTrkLeftLeg, 'D', radius, radians, 0}; }

inline std::string RwyTrkBytes(const eng::RwyTrkFile& file) {
    std::string bytes, error;
    // A failed encode fails the calling test with the encoder's message but still returns whatever
    // bytes were made.
    EXPECT_TRUE(eng::encodeRwyTrkFile(file, bytes, error)) << error;
    return bytes;
}

inline void SaveBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace graph::output::testing
