#include "apx/app/tests/app_test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <cstdlib>

#include "platform/base/testing/temp_dir.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "apx_app_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        // Loads the font configuration now, under the real environment, rather than
        // lazily at exit under a test's scratch folders.
        QFontDatabase::families();
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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
