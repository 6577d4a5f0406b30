/*
 * Registers one global googletest environment that provides the offscreen Qt application for the
 * whole test program. UseScratchHome makes per-test config and data folders and points
 * XDG_CONFIG_HOME and XDG_DATA_HOME at them.
 */
#include "apx/app/tests/app_test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <cstdlib>

#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/qt_test_environment.h"

namespace {

// This runs during static initialisation, before main runs the tests; googletest takes ownership
// of the environment object.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new apx::testing::QtTestEnvironment("apx_app_tests"));

}  // namespace

namespace apptest {

ScratchHome UseScratchHome(const std::string& name) {
    ScratchHome home;
    home.root = apx::testing::freshTestDir("apx_app", name);
    home.config = home.root / "config";
    home.data = home.root / "data";
    std::filesystem::create_directories(home.config);
    std::filesystem::create_directories(home.data);
    setenv("XDG_CONFIG_HOME", home.config.c_str(), 1);
    setenv("XDG_DATA_HOME", home.data.c_str(), 1);
    return home;
}

}  // namespace apptest
