#pragma once
// A test with a fresh scratch folder of its own, for the flight-path file's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/testing/temp_dir.h"

namespace pthtest {

// A test with a fresh scratch folder of its own and the flight-path file's name in it.
class PthFolderTest : public ::testing::Test {
protected:
    explicit PthFolderTest(std::string area) : area_(std::move(area)) {}
    void SetUp() override {
        dir_ = apx::testing::freshTestDir(area_, "");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        pth_ = (dir_ / "flight.pth").string();
    }
    std::filesystem::path dir_;
    std::string pth_;

private:
    std::string area_;
};

}  // namespace pthtest
