#pragma once
// Test support: an empty scratch folder under the build tree's test area.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace apx::testing {

// One folder per running test: CTest runs the tests of one program in parallel processes,
// so fixtures that share a folder name must not share the folder.
inline std::filesystem::path freshTestDir(std::string_view area, std::string_view name) {
    std::filesystem::path d = std::filesystem::path(APX_TEST_TMP) / area / name;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        std::string leaf = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : leaf)
            if (c == '/') c = '_';  // parameterised test names
        d /= leaf;
    }
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace apx::testing
