#pragma once
// Small inputs for the operation set-up tests: a spectral class table read from a written
// spectra.bin, NPD curves and the exit code of a call that ends the run.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/common/pth_records.h"
#include "engines/compute/exit_code.h"
#include "engines/compute/spectra.h"
#include "test_files.h"

namespace apx::compute::testing {

struct TestClass {
    int32_t number;
    float level;  // every band
    char kind;
    float slope = 1;  // dB per band
};

inline void putI32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A class table of the given classes, read through spectra.bin. A sloped spectrum (the
// level changes by `slope` per band) so that weighting and absorption matter.
inline void readClasses(SpectralClassTable& table, const std::vector<TestClass>& classes) {
    const auto dir = freshFolder();
    std::filesystem::create_directories(dir / "sys_data");
    std::string bytes;
    putI32(bytes, static_cast<int32_t>(classes.size()));
    for (const TestClass& c : classes) {
        putI32(bytes, c.number);
        for (int b = 0; b < kBandCount; ++b)
            putI32(bytes, static_cast<int32_t>(std::bit_cast<uint32_t>(c.level + c.slope * static_cast<float>(b))));
        bytes += c.kind;
    }
    writeFile(dir / "sys_data" / "spectra.bin", bytes);
    ASSERT_EQ(table.readSpectra(dir, "", 30), 0);
}

inline engines::PthNoiseCurve curve(const char* id, char family, char mode, float thrust,
                                    float first) {
    engines::PthNoiseCurve c;
    c.noise_id = id;
    c.fq_type = family;
    c.op_type = mode;
    c.thrust = thrust;
    for (int r = 0; r < engines::kNpdDistances; ++r) {
        c.exposure[static_cast<std::size_t>(r)] = first - 4.0f * static_cast<float>(r);
        c.maximum[static_cast<std::size_t>(r)] = first - 10 - 5.0f * static_cast<float>(r);
    }
    return c;
}

// The exit code a call ends the run with, or -1 when it returns.
template <class F>
int exitCodeOf(F&& call) {
    ExitUnwindScope unwind;
    try {
        call();
    } catch (const EngineExit& e) {
        return e.code;
    }
    return -1;
}

}  // namespace apx::compute::testing
