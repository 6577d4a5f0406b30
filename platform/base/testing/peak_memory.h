#pragma once
// The peak of this process's resident memory, for tests that bound what a step may hold.
#include <cstdlib>
#include <fstream>
#include <string>

namespace apx::testing {

// The peak since the process started or since the last resetPeakMemory(), in kB.
inline long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The peak starts anew from the memory held now.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace apx::testing
