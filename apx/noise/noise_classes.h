#pragma once
// The classes of the noise data, registered so that document templates and relations find
// them by name; the program calls this at start-up (apx/app/program.h).

namespace apx::noise {

void RegisterNoiseClasses();

}  // namespace apx::noise
