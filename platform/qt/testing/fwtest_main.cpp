// The main of form-test programs: one offscreen QApplication for all their tests.
#include <gtest/gtest.h>

#include "platform/qt/testing/qt_test_environment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new apx::testing::QtTestEnvironment(argc > 0 ? argv[0] : "tests"));
    return RUN_ALL_TESTS();
}
