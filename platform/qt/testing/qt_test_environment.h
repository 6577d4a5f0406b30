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
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
