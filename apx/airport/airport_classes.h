#pragma once
// The classes of the airport layout, registered so that document templates and relations
// find them by name; the program calls this at start-up (apx/app/program.h).

namespace apx::airport {

void RegisterAirportClasses();

}  // namespace apx::airport
