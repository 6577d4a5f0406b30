#pragma once
// The classes of the aircraft data, registered so that document templates and relations
// find them by name; the program calls this at start-up (apx/app/program.h).

namespace apx::aircraft {

void RegisterAircraftClasses();

}  // namespace apx::aircraft
