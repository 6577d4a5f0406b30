// Whether the study's ambient grid lies near the study: the grid header of ambient.bin
// against the square of 100 nmi about the demo study's origin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "ambient_grid.h"

namespace fs = std::filesystem;

namespace {

class AmbientCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartOnDemoCopy()); }

    // An ambient.bin whose first corner is at (x0, y0) nmi and whose far corner lies at
    // least at (x1, y1), in cells of 0.05 degrees.
    fs::path WriteGrid(const std::string& name, double x0, double y0, double x1, double y1) {
        const fs::path path = app.Home().root / name / "ambient.bin";
        apptest::WriteAmbientGrid(path, x0, y0, x1, y1);
        return path;
    }
    int Check(const fs::path& setting) {
        app.App().GetOpenStudy()->GetHeader().ambientDir = setting.string().c_str();
        return app.App().CheckAmbientFileNearStudy();
    }

    apptest::AppDriver app;
};

TEST_F(AmbientCheck, GridsNearAndFar) {
    // First corner 50 nmi east of the origin, the grid reaching further east.
    EXPECT_EQ(Check(WriteGrid("east", 50, 0, 60, 10)), 0);
    EXPECT_EQ(Check(WriteGrid("far", 300, 300, 320, 320)), 1);
    // Entirely west, or north beyond 100 nmi, of the origin's square.
    EXPECT_EQ(Check(WriteGrid("west", -150, -10, -110, 10)), 1);
    EXPECT_EQ(Check(WriteGrid("north", -10, 101, 10, 120)), 1);
    // Around the study with every corner far away.
    EXPECT_EQ(Check(WriteGrid("around", -300, -300, 300, 300)), 0);
    // A far corner inside the square is near as well.
    EXPECT_EQ(Check(WriteGrid("overlap", -150, -150, -90, -90)), 0);
}

TEST_F(AmbientCheck, SettingThatNamesNoReadableGridGivesMinusOne) {
    EXPECT_EQ(Check(app.Home().root), -1);  // a folder
    fs::create_directories(app.Home().root / "dir" / "ambient.bin");
    EXPECT_EQ(Check(app.Home().root / "dir" / "ambient.bin"), -1);
    EXPECT_EQ(Check(app.Home().root / "missing" / "ambient.bin"), -1);
    EXPECT_EQ(Check(""), -1);
    const fs::path shortFile = app.Home().root / "short" / "AMBIENT.BIN";
    fs::create_directories(shortFile.parent_path());
    std::ofstream(shortFile) << "0123456789";
    EXPECT_EQ(Check(shortFile), -1);
    // The name is compared without regard to case.
    const fs::path grid = WriteGrid("upper", 50, 0, 60, 10);
    const fs::path upper = grid.parent_path() / "Ambient.Bin";
    fs::rename(grid, upper);
    EXPECT_EQ(Check(upper), 0);
}

}  // namespace
