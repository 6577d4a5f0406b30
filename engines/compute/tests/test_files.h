#pragma once
// A fresh folder per test under the build's test area, and small file writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/testing/temp_dir.h"

namespace apx::compute::testing {

inline std::filesystem::path freshFolder() { return apx::testing::freshTestDir("compute", ""); }

// A folder made below the test's fresh folder.
inline std::filesystem::path freshFolder(const std::filesystem::path& leaf) {
    const std::filesystem::path dir = freshFolder() / leaf;
    std::filesystem::create_directories(dir);
    return dir;
}

// A link in its place is removed first: a test's program folder links the build's own data
// files, and writing through the link would change them for every later run.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    if (std::filesystem::is_symlink(path, ignored)) std::filesystem::remove(path, ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A run's message sink that swaps `folder` for a link to `target` at the first message, the
// folder moved aside to its name and ".moved". A flight-path file whose header names another
// case folder brings a message as soon as the run has opened its case folder.
inline std::function<void(const std::string&)> swapForALinkAtFirstMessage(
    const std::filesystem::path& folder, const std::filesystem::path& target) {
    return [folder, target](const std::string&) {
        if (std::filesystem::is_symlink(folder)) return;
        std::filesystem::rename(folder, folder.string() + ".moved");
        std::filesystem::create_directory_symlink(target, folder);
    };
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace apx::compute::testing
