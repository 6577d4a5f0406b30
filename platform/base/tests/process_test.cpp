#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/process.h"

namespace fs = std::filesystem;
using namespace apx::platform;

TEST(RunProgram, PassesArgumentsVerbatimWithoutAShell) {
    fs::path out = fs::path(APX_TEST_TMP) / "process_out.txt";
    fs::create_directories(out.parent_path());
    ProcessOptions opt;
    opt.stdoutFile = out;
    // A shell would expand $HOME and run the second command.
    int rc = runProgram("/bin/echo", {"$HOME; echo injected", "\"quoted\""}, opt);
    EXPECT_EQ(rc, 0);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "$HOME; echo injected \"quoted\"\n");
}

TEST(RunProgram, ReportsExitByteAndRefusesRelativePrograms) {
    EXPECT_EQ(runProgram("/bin/sh", {"-c", "exit 36"}), 36);
    EXPECT_EQ(runProgram("sh", {"-c", "exit 0"}), -1);
    ChildProcess p;
    EXPECT_FALSE(p.start("/nonexistent/flight", {}));
    EXPECT_NE(p.errorText().find("cannot start"), std::string::npos);
}

TEST(ChildProcess, WorkingDirectoryAndIdlePriority) {
    fs::path out = fs::path(APX_TEST_TMP) / "process_cwd.txt";
    ProcessOptions opt;
    opt.workingDirectory = "/tmp";
    opt.idlePriority = true;
    opt.stdoutFile = out;
    ChildProcess p;
    ASSERT_TRUE(p.start("/bin/sh", {"-c", "pwd; nice"}, opt));
    EXPECT_EQ(ChildProcess::exitByte(p.wait()), 0);
    std::ifstream in(out);
    std::string cwd, niceness;
    in >> cwd >> niceness;
    EXPECT_EQ(cwd, "/tmp");
    EXPECT_EQ(niceness, "19");
}

TEST(ChildProcess, TerminateStopsALongRun) {
    ChildProcess p;
    ASSERT_TRUE(p.start("/bin/sleep", {"30"}));
    EXPECT_FALSE(p.poll());
    p.terminate();
    EXPECT_EQ(ChildProcess::exitByte(*p.poll()), -1);
}
