// The scripted terrain processor: its answer, the files it leaves (only inside the study
// folder) and the error it leaves in the contouring link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/testing/temp_dir.h"
#include "tools/terrain_stand_in/terrain_processor.h"
#include "apx/output/zrbgf/contour_link.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory and points APX_TERRAIN_SCRIPT at a script file in it; TearDown
// unsets the variable so later tests see no processor.
class TerrainStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("terrain_stand_in", "run");
        setenv("APX_TERRAIN_SCRIPT", (dir / "script").c_str(), 1);
    }
    void TearDown() override { unsetenv("APX_TERRAIN_SCRIPT"); }
    // Rewrites the script, then runs Process3CD on a new processor over dir/study, creating that
    // folder first so written files have somewhere to land.
    int Run(const std::string& script) {
        std::ofstream(dir / "script") << script;
        apx::terrain::TerrainSettings settings;
        settings.studyDir = (dir / "study").string();
        fs::create_directories(settings.studyDir);
        TerrainProcessor processor(settings);
        return processor.Process3CD();
    }
    fs::path dir;
};

TEST_F(TerrainStandIn, AnswersAndWritesWhatTheScriptSaysInsideTheStudyOnly) {
    // CRLF endings and a comment line are read through, while ../outside and a/b are refused as
    // not plain names.
    EXPECT_EQ(Run("# a comment\r\nresult 13938\r\nwrite _terrain70.bin\r\nwrite ../outside\nwrite a/b\n"), 13938);
    EXPECT_TRUE(fs::exists(dir / "study" / "_terrain70.bin"));
    EXPECT_FALSE(fs::exists(dir / "outside"));
    EXPECT_FALSE(fs::exists(dir / "study" / "a"));
    // An empty script gives the default result 0.
    EXPECT_EQ(Run(""), 0);
}

TEST_F(TerrainStandIn, WithoutAScriptThereIsNoProcessorAndARunFailsWritingNothing) {
    EXPECT_TRUE(apx::terrain::TerrainProcessorAvailable());
    unsetenv("APX_TERRAIN_SCRIPT");
    EXPECT_FALSE(apx::terrain::TerrainProcessorAvailable());
    apx::terrain::TerrainSettings settings;
    settings.studyDir = (dir / "study").string();
    fs::create_directories(settings.studyDir);
    TerrainProcessor processor(settings);
    EXPECT_EQ(processor.Process3CD(), 13936) << "\"Cannot open Terrain File.\"";
    EXPECT_EQ(processor.ProcessDemOrGridFloat("GridFloat"), 13936);
    EXPECT_TRUE(fs::is_empty(settings.studyDir));
    setenv("APX_TERRAIN_SCRIPT", "", 1);
    EXPECT_FALSE(apx::terrain::TerrainProcessorAvailable()) << "an empty setting names no script";
}

TEST_F(TerrainStandIn, ALinkErrorIsTheLinksOwnAboutTheGridItWasGiven) {
    EXPECT_EQ(Run("result 13946\nwrite terrain.grd\nlink-error terrain.grd\n"), apx::terrain::kContouringLinkFailed);
    // The link's error flag and text are shared by the whole process, so this test checks them and
    // then resets them before its second run.
    ASSERT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
    char buffer[256];
    APX_Zontra_Link_GetErrorMessage(buffer, 255);
    // rfind at position 0 tests that the message starts with the quoted grid path.
    EXPECT_EQ(std::string(buffer).rfind("Bad ZRBGF file '" + (dir / "study" / "terrain.grd").string() + "'", 0), 0u)
        << buffer;
    APX_Zontra_Link_ResetHasErrorOccured();
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0);
    // With the flag reset, an error here could only come from handing on ../outside.grd, which the
    // processor refuses; the script's result is still returned.
    EXPECT_EQ(Run("result 13946\nlink-error ../outside.grd\n"), apx::terrain::kContouringLinkFailed);
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0) << "a name outside the study is not handed on";
}

}  // namespace
