#pragma once
// The flight engine's entry: checks the command line and the start token, sets the run
// up, runs the phases in order and returns the run's exit code.
namespace apx::flight {

class Global;
class Study;

int flight_main(int argc, const char* const* argv, Global& global, Study& study);
// With the run's own Global and Study.
int flight_main(int argc, const char* const* argv);

}  // namespace apx::flight
