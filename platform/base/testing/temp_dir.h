#pragma once
// Test support: an empty scratch folder under the build tree's test area.
#include <filesystem>
#include <string_view>

namespace apx::testing {

inline std::filesystem::path freshTestDir(std::string_view area, std::string_view name) {
    std::filesystem::path d = std::filesystem::path(APX_TEST_TMP) / area / name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace apx::testing
