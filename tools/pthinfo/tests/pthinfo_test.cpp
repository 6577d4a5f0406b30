// Runs the built pthinfo on a good flight-path file and on damaged ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/common/tests/pth_test_util.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Exit code and captured standard output of one run of the tool.
struct ToolRun {
    int code;
    std::string out;
};

// Each test starts from a fresh folder holding a sample flight path file, and keeps its bytes so
// that damaged copies can be cut from them.
class PthInfo : public testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("pthinfo", "");
        path_ = (dir_ / "flight.pth").string();
        ASSERT_TRUE(pthtest::writePthFile(pthtest::samplePthFile(), path_));
        // The good file's bytes; each damaged variant below is made from these, never from an
        // earlier damaged copy.
        bytes_ = pthtest::readBytes(path_);
    }
    // Runs the built pthinfo from APX_BIN_DIR with `file` as its only argument, sends its standard
    // output to stdout.txt in the test folder, and reads that file back.
    ToolRun run(const std::string& file) {
        apx::platform::ProcessOptions options;
        options.stdoutFile = dir_ / "stdout.txt";
        int code = apx::platform::runProgram(fs::path(APX_BIN_DIR) / "pthinfo", {file}, options);
        return {code, pthtest::readBytes(dir_ / "stdout.txt")};
    }
    static bool has(const ToolRun& r, const std::string& text) {
        return r.out.find(text) != std::string::npos;
    }
    fs::path dir_;
    std::string path_;
    std::string bytes_;
};

TEST_F(PthInfo, GoodFile) {
    ToolRun r = run(path_);
    EXPECT_EQ(r.code, 0) << r.out;
    // rfind at position 0 returns 0 only when the output begins with this text.
    EXPECT_EQ(
        r.out.rfind("APX 7.0\nHEADER DATA\n  case_id           = /studies/demo/SCEN1/CASE1\n", 0),
        0u)
        << r.out;
    EXPECT_TRUE(has(r,
                    "  numb_ngroup       = 1   \n  numb_noise        = 2   \n"
                    "  numb_apln_ops     = 2   \n  numb_helo         = 1   \n"));
    EXPECT_TRUE(has(r, "airplane run-ups: 1, segments: 3\n")) << r.out;
    EXPECT_TRUE(has(r, "helicopter curves: 3, directivity records: 1, segments: 2\n")) << r.out;
    EXPECT_TRUE(has(r, "grid points: 37\n")) << r.out;
    // The good file's size matches the 3057 bytes its counts give.
    EXPECT_TRUE(has(r, "file size: 3057 bytes\nsize ok\n")) << r.out;
}

TEST_F(PthInfo, TruncatedAndLongerFiles) {
    // One byte short: the header is still printed, but the run fails with exit code 1.
    pthtest::writeBytes(path_, bytes_.substr(0, bytes_.size() - 1));
    ToolRun r = run(path_);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r, "  numb_scr_pts      = 1   \n")) << r.out;  // the header is still shown
    EXPECT_TRUE(has(r, "damaged: the file is too short")) << r.out;
    EXPECT_FALSE(has(r, "size ok"));

    // Cut to 1000 bytes, fewer than the 1662 the header alone needs.
    pthtest::writeBytes(path_, bytes_.substr(0, 1000));
    r = run(path_);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r, "the file has 1000 bytes, fewer than the 1662 of its header")) << r.out;

    // Three extra bytes: 3057 + 3 = 3060.
    pthtest::writeBytes(path_, bytes_ + "xyz");
    r = run(path_);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r, "size differs: the counts give 3057 bytes, the file has 3060 (3 more)"))
        << r.out;

    r = run((dir_ / "missing.pth").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r, "cannot open")) << r.out;
}

}  // namespace
