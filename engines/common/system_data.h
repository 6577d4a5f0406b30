#pragma once
// Where the flight engine finds the standard tables. The program folder is read-only, so a
// run restores them from the system-data archive into the user's data folder and hands
// flight that folder in this variable; without it flight reads the program folder's sys_data.
namespace apx::engines {

inline constexpr const char* kSystemDataVariable = "APX_SYS_DATA";

}  // namespace apx::engines
