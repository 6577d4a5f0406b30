#pragma once
// The level flyover flown by a fictitious helicopter, for runs of the built program.
#include <array>
#include <utility>
#include <vector>

#include "flyover_case.h"

namespace apx::compute::testing {

// The flyover's 22000 lb curves (SEL 89, LAMAX 80 dB at 1000 ft) as the level-flight
// curves of every side and as the hover-in-ground-effect curve of a fictitious helicopter,
// whose reference speeds are all 160 kt.
inline apx::engines::PthHelicopter flyoverHelicopter() {
    const apx::engines::PthNoiseCurve curve = flyoverCurves()[2];
    constexpr int16_t kLevelFlight = 2, kHoverInGroundEffect = 5;
    apx::engines::PthHelicopter h;
    h.noise.helo_id = "HELO01";
    h.noise.ref_speeds = {160, 160, 160};
    h.noise.model_type = 'I';
    h.noise.spect_nums = {999, 999, 999};
    for (char side : {'L', 'C', 'R'})
        h.curves_a.push_back({'A', kLevelFlight, side, curve.exposure, curve.maximum});
    h.curves_a.push_back({'A', kHoverInGroundEffect, 'S', curve.exposure, curve.maximum});
    return h;
}

inline pthtest::PthHeloOperationRecords heloOperation(
    char letter, std::array<float, 3> counts, std::vector<apx::engines::PthHeloSegment> segments) {
    pthtest::PthHeloOperationRecords op;
    op.op = {"HELO01", 0, letter, "HPROF", "1", "", "HT1", "0", 5000, counts, 0, 0, 0};
    op.segments = std::move(segments);
    return op;
}

// The flyover flown by the helicopter: level at 1000 ft along the x axis at 160 kt in its
// level-flight mode, 2 times by day and once by night.
inline pthtest::PthHeloOperationRecords levelFlight() {
    return heloOperation('V', {2, 0, 1},
                         {{-100000, 0, 1000, {1, 0, 0}, 200000, 160, 0, 1250, 90, 2},
                          {100000, 0, 1000, {1, 0, 0}, 1, 160, 0, 0, 90, 2}});
}

}  // namespace apx::compute::testing
