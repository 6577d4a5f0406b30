#pragma once
// Test support: one offscreen QApplication for a whole test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <cstdlib>
#include <string>

namespace apx::testing {

class QtTestEnvironment : public ::testing::Environment {
public:
    explicit QtTestEnvironment(std::string program) : name_(std::move(program)) {}
    void SetUp() override {
        // Offscreen whatever display the session has: a window manager's placement, frames,
        // theme and scaling would change what the tests see.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (const char* desktop : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                                    "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"})
            unsetenv(desktop);
        argv_[0] = name_.data();
        app_ = new QApplication(argc_, argv_);
        // Loads the font configuration now, under the real environment, rather than
        // lazily under a test's scratch folders.
        QFontDatabase::families();
    }
    void TearDown() override { delete app_; }

private:
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    QApplication* app_ = nullptr;
};

}  // namespace apx::testing
