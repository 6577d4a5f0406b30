#pragma once
// The application's system checks at start-up: the archived file names, the system-data
// archive and the versions of the deliverables. Messages go through the message sink.
#include <string>

#include "apx/app/module_version.h"

namespace apx::app {

// FALSE after showing (when `showMessages`) the reason.
bool CheckSystemFiles(bool showMessages, const std::string& programFolder,
                      const VersionReader& readVersion = ReadModuleVersion);

}  // namespace apx::app
