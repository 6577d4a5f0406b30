// Versions read from shared libraries through their exported function.
#include "apx/app/module_version.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace apx::app;

TEST(ModuleVersion, ReadFromASharedLibrary) {
    const std::string folder = std::filesystem::path(APX_TEST_MODULE).parent_path().string() + "/";
    const std::string file = std::filesystem::path(APX_TEST_MODULE).filename().string();
    EXPECT_EQ(ReadModuleVersion(folder, file), kBuildVersion);
    EXPECT_EQ(ReadModuleVersion(folder, "libmissing.so"), std::nullopt);
    // apx and the utility layer linked into it are this build.
    EXPECT_EQ(ReadModuleVersion(folder, "apx.exe"), kBuildVersion);
    EXPECT_EQ(ReadModuleVersion(folder, "palmetto.dll"), kBuildVersion);
}
