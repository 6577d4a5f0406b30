#pragma once
// Ambient input files the run tests share.
#include <string>

#include "engines/common/pth_fields.h"

namespace apx::compute::testing {

// A binary ambient grid of 3 x 3 cells of 0.01 degrees about the sample airport
// (38.123456 N, 77.654321 W), every cell at `tenthsOfDb`.
inline std::string ambientGridBytes(int32_t tenthsOfDb) {
    std::string bytes;
    apx::engines::FieldWriter w(bytes);
    w.f64(38.11);
    w.f64(-77.67);
    w.f64(0.01);
    w.i32(3);
    w.i32(3);
    for (int k = 0; k < 9; ++k) w.i32(tenthsOfDb);
    return bytes;
}

// The time-audible file: that grid at 40 dB and one ambient spectrum of 40 dB overall with
// 20 dB in every band.
inline std::string timeAudibleFile() {
    std::string bytes = ambientGridBytes(400);
    apx::engines::FieldWriter w(bytes);
    w.i32(1);
    w.f32(40);
    w.text("QUIET", 255);
    for (int b = 0; b < 24; ++b) w.f32(20);
    return bytes;
}

}  // namespace apx::compute::testing
