#pragma once
// Test support: an empty scratch folder under the build tree's test area, a file's bytes and
// the bytes of every file below a folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace apx::testing {

namespace detail {
// A passed test's scratch folders go when it ends, so a full run does not fill the disk;
// a failed or skipped test keeps them to be looked at, and APX_KEEP_TESTTMP keeps them all.
class ScratchSweeper : public ::testing::EmptyTestEventListener {
public:
    void Add(std::filesystem::path dir) { m_dirs.push_back(std::move(dir)); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Passed() && std::getenv("APX_KEEP_TESTTMP") == nullptr) {
            std::error_code ignored;
            for (const auto& dir : m_dirs) std::filesystem::remove_all(dir, ignored);
        } else if (info.result()->Failed()) {
            for (const auto& dir : m_dirs) std::printf("Scratch folder kept: %s\n", dir.c_str());
        }
        m_dirs.clear();
    }

private:
    std::vector<std::filesystem::path> m_dirs;
};

inline ScratchSweeper& scratchSweeper() {
    // The listener list owns the sweeper.
    static ScratchSweeper* sweeper = [] {
        auto* created = new ScratchSweeper;
        ::testing::UnitTest::GetInstance()->listeners().Append(created);
        return created;
    }();
    return *sweeper;
}
}  // namespace detail

// The test program's process, as its scratch folders name it. A death test's child runs the
// test again in a process of its own and must see its parent's folders, so the child takes
// the parent's name from the environment it inherits.
inline const std::string& testProcessName() {
    static const std::string name = [] {
        if (const char* inherited = std::getenv("APX_TEST_PROCESS")) return std::string(inherited);
        std::string own = "pid" + std::to_string(getpid());
        setenv("APX_TEST_PROCESS", own.c_str(), 1);
        return own;
    }();
    return name;
}

// The short name of the running test's folders in this process: the paths the engines store
// in their files have a fixed width, so a test's folders stay short wherever the build tree
// lies. The process is part of the name: two runs of one test at a time (two runs of the
// suite, or shards that share a test) never share a folder.
inline std::string testFolderLeaf() {
    const auto* unit = ::testing::UnitTest::GetInstance();
    std::string key = testProcessName();
    if (const auto* test = unit->current_test_info())
        key += std::string(".") + test->test_suite_name() + "." + test->name();
    else if (const auto* suite = unit->current_test_suite())
        // Suite set-up runs once in every process that runs one of the suite's tests.
        key += std::string(".") + suite->name();
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : key) hash = (hash ^ c) * 16777619u;
    char leaf[9];
    std::snprintf(leaf, sizeof leaf, "%08x", hash);
    return leaf;
}

// One folder per running test and process: CTest runs the tests of one program in parallel
// processes, so fixtures that share a folder name must not share the folder. The folder is
// APX_TEST_TMP/area/<test>/name, <test> eight characters that stand for the test and the
// process; a failed test names the folders it keeps.
inline std::filesystem::path freshTestDir(std::string_view area, std::string_view name) {
    std::filesystem::path d = std::filesystem::path(APX_TEST_TMP) / area / testFolderLeaf();
    if (!name.empty()) d /= name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) detail::scratchSweeper().Add(d);
    return d;
}

// A copy of `file` kept as APX_TEST_TMP/<name> to be looked at after the run, put in place
// whole: runs side by side replace it but never mix it.
inline void keepCopy(const std::filesystem::path& file, const std::string& name) {
    const std::filesystem::path kept = std::filesystem::path(APX_TEST_TMP) / name;
    const std::filesystem::path temp = kept.string() + ".pid" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::copy_file(file, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temp, kept, ec);
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below a folder by its path relative to it, with its bytes; files named `skip`
// are left out.
inline std::map<std::string, std::string> readFilesBelow(const std::filesystem::path& folder,
                                                         std::string_view skip = {}) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != skip)
            files[std::filesystem::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

// The files of `before` that are gone or hold other bytes in `after`.
inline std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                             const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end() || now->second != bytes) changed.push_back(path);
    }
    return changed;
}

}  // namespace apx::testing
