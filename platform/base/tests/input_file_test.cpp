// Input files: text lines of a bounded length (line ends, long lines and the last line), and
// streams opened only on regular files.
#include "platform/base/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/testing/temp_dir.h"

namespace {

// The lines of `text` as readTextLine gives them, "+" marking a line that was cut.
std::string linesOf(const std::string& text, std::size_t maxChars) {
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    std::string out, line;
    bool cut = false;
    while (apx::platform::readTextLine(in, line, maxChars, &cut)) out += line + (cut ? "+|" : "|");
    std::fclose(in);
    return out;
}

}  // namespace

TEST(ReadTextLine, DropsLineEndsAndCutsLongLines) {
    EXPECT_EQ(linesOf("ab\ncd\r\n\nlast", 5), "ab|cd||last|");
    EXPECT_EQ(linesOf("12345\r\n123456\n1234567\r\nx", 5), "12345|12345+|12345+|x|");
    EXPECT_EQ(linesOf("a\rb\n", 5), "a\rb|");  // a CR inside a line stays
    EXPECT_EQ(linesOf("", 5), "");
}

// A regular file reads; a missing file, a folder and a named pipe give a stream that tests
// false at once, the pipe without waiting for a writer.
TEST(OpenRegularStream, OnlyARegularFileOpens) {
    namespace fs = std::filesystem;
    const fs::path dir = apx::testing::freshTestDir("open_regular_stream", "");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "file.bin") << "abc";
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    std::ifstream file = apx::platform::openRegularStream(dir / "file.bin");
    std::string text;
    EXPECT_TRUE(file >> text);
    EXPECT_EQ(text, "abc");
    for (const char* name : {"missing", "folder", "pipe"}) {
        const std::ifstream none = apx::platform::openRegularStream(dir / name);
        EXPECT_FALSE(none) << name;
        EXPECT_FALSE(none.is_open()) << name;
    }
    fs::remove_all(dir);
}

// With links refused, a link to a regular file is not opened, and counts as not regular;
// followed, it opens the file it names.
TEST(OpenRegularFile, ALinkOpensOnlyWhenLinksAreFollowed) {
    namespace fs = std::filesystem;
    using apx::platform::InputStatus;
    using apx::platform::Links;
    const fs::path dir = apx::testing::freshTestDir("open_regular_file", "links");
    std::ofstream(dir / "file.bin") << "abc";
    fs::create_symlink(dir / "file.bin", dir / "link.bin");

    InputStatus status{};
    std::uint64_t size = 0;
    EXPECT_EQ(apx::platform::openRegularFile(dir / "link.bin", "rb", status, &size, Links::Refuse),
              nullptr);
    EXPECT_EQ(status, InputStatus::NotRegular);
    for (const char* name : {"file.bin", "link.bin"}) {
        std::FILE* in = apx::platform::openRegularFile(
            dir / name, "rb", status, &size, name[0] == 'f' ? Links::Refuse : Links::Follow);
        ASSERT_NE(in, nullptr) << name;
        EXPECT_EQ(size, 3u) << name;
        std::fclose(in);
    }
}

// A link that leads nowhere is there under the file's name: followed or not, it is no missing
// file but one that is not regular, so that a reader taking a missing file as none names it.
TEST(OpenRegularFile, ALinkThatLeadsNowhereIsNoMissingFile) {
    namespace fs = std::filesystem;
    using apx::platform::InputStatus;
    using apx::platform::Links;
    const fs::path dir = apx::testing::freshTestDir("open_regular_file", "dangling");
    fs::create_symlink(dir / "gone.bin", dir / "link.bin");
    for (const Links links : {Links::Follow, Links::Refuse}) {
        InputStatus status{};
        EXPECT_EQ(apx::platform::openRegularFile(dir / "link.bin", "rb", status, nullptr, links),
                  nullptr);
        EXPECT_EQ(status, InputStatus::NotRegular);
        EXPECT_EQ(apx::platform::openRegularFile(dir / "none.bin", "rb", status, nullptr, links),
                  nullptr);
        EXPECT_EQ(status, InputStatus::Missing);
    }
    EXPECT_EQ(apx::platform::readInputFile(dir / "link.bin", 100).status, InputStatus::NotRegular);
}

// A private copy is read once from a regular file named by the path itself: what is done to
// the file afterwards does not reach it, and a link or a pipe is not copied.
TEST(PrivateCopy, HoldsTheFileAsItWasAndRefusesLinksAndPipes) {
    const std::filesystem::path dir = apx::testing::freshTestDir("private_copy", "");
    const std::filesystem::path file = dir / "part";
    std::ofstream(file, std::ios::binary) << "checked rows";
    apx::platform::InputStatus status;
    std::FILE* copy = apx::platform::privateCopy(file, status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, apx::platform::InputStatus::Opened);
    std::ofstream(file, std::ios::binary) << "other rows, and more of them";
    std::filesystem::remove(file);
    char bytes[64] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, copy), 12u);
    EXPECT_EQ(std::string(bytes), "checked rows");
    std::fclose(copy);

    std::ofstream(dir / "elsewhere") << "elsewhere";
    std::filesystem::create_symlink(dir / "elsewhere", file);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"part", "pipe"}) {
        EXPECT_EQ(apx::platform::privateCopy(dir / name, status), nullptr) << name;
        EXPECT_EQ(status, apx::platform::InputStatus::NotRegular) << name;
    }
    EXPECT_EQ(apx::platform::privateCopy(dir / "none", status), nullptr);
    EXPECT_EQ(status, apx::platform::InputStatus::Missing);
}
