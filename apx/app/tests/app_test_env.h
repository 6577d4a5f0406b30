#pragma once
// Test support: an offscreen QApplication for the whole test program, and a scratch
// profile and data folder per test (XDG_CONFIG_HOME, XDG_DATA_HOME).
#include <filesystem>
#include <string>

namespace apptest {

struct ScratchHome {
    std::filesystem::path root;
    std::filesystem::path config;
    std::filesystem::path data;
};

// A fresh folder under the build's test area with config/ and data/ inside, set as
// XDG_CONFIG_HOME and XDG_DATA_HOME of this process.
ScratchHome UseScratchHome(const std::string& name);

}  // namespace apptest
