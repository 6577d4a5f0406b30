/*
 * Starts programs as child processes and checks what reaches them and what comes back. runProgram
 * runs a program to its end and returns its exit byte. ProcessOptions name the output files, the
 * working folder, idle priority and added variables. ChildProcess does the same in steps: start,
 * then poll or wait, or terminate, with exitByte turning the result into an exit byte. Arguments
 * reach the program as given, with no shell, and a link standing in place of an output file is
 * replaced, never written through.
 */
#include "platform/base/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::platform;

// echo joins its arguments with a space, so the dollar sign, the semicolon and the quotes all come
// back unchanged.
TEST(RunProgram, PassesArgumentsVerbatimWithoutAShell) {
    const fs::path out = apx::testing::freshTestDir("process", "") / "out.txt";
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

TEST(RunProgram, KeepsTheErrorStreamApartFromTheOutput) {
    const fs::path dir = apx::testing::freshTestDir("process", "");
    ProcessOptions opt;
    opt.stdoutFile = dir / "out.txt";
    opt.stderrFile = dir / "err.txt";
    // The exit code 2 is what runProgram returns, and each stream lands only in its own file.
    EXPECT_EQ(runProgram("/bin/sh", {"-c", "echo said; echo refused >&2; exit 2"}, opt), 2);
    EXPECT_EQ(apx::testing::readFile(dir / "out.txt"), "said\n");
    EXPECT_EQ(apx::testing::readFile(dir / "err.txt"), "refused\n");
}

// The files a child's output goes to are its own: a link in the place of one is replaced, and
// the file it leads to stays byte for byte.
TEST(RunProgram, WritesItsOutputNeverThroughALink) {
    const fs::path dir = apx::testing::freshTestDir("process", "");
    std::ofstream(dir / "outside.txt") << "kept";
    // One link leads to a file that exists, the other to a file that does not; neither target may
    // be written or created.
    fs::create_symlink(dir / "outside.txt", dir / "out.txt");
    fs::create_symlink(dir / "gone.txt", dir / "err.txt");
    ProcessOptions opt;
    opt.stdoutFile = dir / "out.txt";
    opt.stderrFile = dir / "err.txt";
    EXPECT_EQ(runProgram("/bin/sh", {"-c", "echo said; echo refused >&2"}, opt), 0);
    EXPECT_EQ(apx::testing::readFile(dir / "outside.txt"), "kept");
    EXPECT_FALSE(fs::exists(dir / "gone.txt"));
    for (const char* name : {"out.txt", "err.txt"}) EXPECT_FALSE(fs::is_symlink(dir / name));
    EXPECT_EQ(apx::testing::readFile(dir / "out.txt"), "said\n");
    EXPECT_EQ(apx::testing::readFile(dir / "err.txt"), "refused\n");
}

TEST(RunProgram, ReportsExitByteAndRefusesRelativePrograms) {
    EXPECT_EQ(runProgram("/bin/sh", {"-c", "exit 36"}), 36);
    // A program named without an absolute path is refused, and the result is -1.
    EXPECT_EQ(runProgram("sh", {"-c", "exit 0"}), -1);
    ChildProcess p;
    // A start that fails returns false and leaves an error text holding "cannot start".
    EXPECT_FALSE(p.start("/nonexistent/flight", {}));
    EXPECT_NE(p.errorText().find("cannot start"), std::string::npos);
}

TEST(ChildProcess, WorkingDirectoryAndIdlePriority) {
    const fs::path out = apx::testing::freshTestDir("process", "") / "cwd.txt";
    ProcessOptions opt;
    opt.workingDirectory = "/tmp";
    opt.idlePriority = true;
    opt.stdoutFile = out;
    ChildProcess p;
    // pwd prints the working folder given; nice with no arguments prints the niceness the child
    // runs at, which is 19 with idlePriority.
    ASSERT_TRUE(p.start("/bin/sh", {"-c", "pwd; nice"}, opt));
    EXPECT_EQ(ChildProcess::exitByte(p.wait()), 0);
    std::ifstream in(out);
    std::string cwd, niceness;
    in >> cwd >> niceness;
    EXPECT_EQ(cwd, "/tmp");
    EXPECT_EQ(niceness, "19");
}

TEST(ChildProcess, AddedVariablesJoinOrReplaceTheInheritedEnvironment) {
    const fs::path out = apx::testing::freshTestDir("process", "") / "env.txt";
    setenv("APX_PROCESS_TEST_KEPT", "kept", 1);
    setenv("APX_PROCESS_TEST_SET", "inherited", 1);
    ProcessOptions opt;
    opt.stdoutFile = out;
    // A given variable replaces the inherited one of the same name and a new one is added; sorted,
    // the child's three lines read KEPT, NEW, SET.
    opt.environment = {"APX_PROCESS_TEST_SET=given", "APX_PROCESS_TEST_NEW=new value"};
    EXPECT_EQ(runProgram("/bin/sh", {"-c", "env | grep '^APX_PROCESS_TEST_' | sort"}, opt), 0);
    EXPECT_EQ(apx::testing::readFile(out),
              "APX_PROCESS_TEST_KEPT=kept\nAPX_PROCESS_TEST_NEW=new value\n"
              "APX_PROCESS_TEST_SET=given\n");
    unsetenv("APX_PROCESS_TEST_KEPT");
    unsetenv("APX_PROCESS_TEST_SET");
}

TEST(ChildProcess, TerminateStopsALongRun) {
    ChildProcess p;
    ASSERT_TRUE(p.start("/bin/sleep", {"30"}));
    // poll gives no value while the child still runs; after terminate, the result it gives has an
    // exit byte of -1.
    EXPECT_FALSE(p.poll());
    p.terminate();
    EXPECT_EQ(ChildProcess::exitByte(*p.poll()), -1);
}

TEST(ChildProcess, InheritsNoDescriptorOfTheParent) {
    // A descriptor left open across exec, as a library or an older part of the program may
    // leave one, and one at a high number.
    const fs::path file = apx::testing::freshTestDir("process", "") / "inherit.txt";
    // Opened without O_CLOEXEC, and dup2 gives its copy at 77 no close-on-exec flag, so both would
    // stay open across exec unless the start closes them.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 3);
    ASSERT_EQ(dup2(fd, 77), 77);
    // The probe exits with 3 as soon as either descriptor number is open in the child shell, and
    // with 0 when neither is.
    const std::string probe = "for n in " + std::to_string(fd) +
                              " 77; do [ -e /proc/self/fd/$n ] && exit 3; done; exit 0";
    EXPECT_EQ(runProgram("/bin/sh", {"-c", probe}), 0);
    // The probe sees descriptors that are open in it.
    EXPECT_EQ(
        runProgram("/bin/sh", {"-c", "exec 9</dev/null; [ -e /proc/self/fd/9 ] && exit 3; exit 0"}),
        3);
    close(77);
    close(fd);
}
