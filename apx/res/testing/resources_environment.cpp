// Test support: the program's resources registered before the tests of a test program run,
// as the program registers them at start-up.
#include <gtest/gtest.h>

#include "apx/res/resources.h"

namespace {

class ResourcesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { apx::res::InstallResources(); }
};

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new ResourcesEnvironment);

}  // namespace
