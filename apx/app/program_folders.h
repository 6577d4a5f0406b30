#pragma once
// Where the program lives and where it may write. The program folder is read-only at run
// time; everything the program would write beside itself goes to the data folder.
#include <string>

namespace apx::app {

// APX_HOME when set, else the folder of the running executable; with a trailing '/'.
std::string ProgramFolder();
// $XDG_DATA_HOME/apx/, else ~/.local/share/apx/; with a trailing '/'.
std::string DataFolder();

// Program-folder subfolders, as laid out on disk.
inline constexpr const char* kSysDataFolder = "sys_data";
inline constexpr const char* kSysDbfFolder = "sys_dbf";
inline constexpr const char* kUsrDataFolder = "usr_data";

// `folder` with a trailing '/' (an empty text stays empty).
std::string WithSeparator(std::string folder);

}  // namespace apx::app
