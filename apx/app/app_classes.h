#pragma once
// The classes of apx/app, registered so that document templates and relations find them
// by name; the program calls this at start-up (apx/app/program.h).

namespace apx::app {

void RegisterAppClasses();

}  // namespace apx::app
