#pragma once
// Registers the profile families' classes and the test of user profiles against the
// standard profile identifiers.

namespace apx::profiles {

void RegisterProfileClasses();

}  // namespace apx::profiles
