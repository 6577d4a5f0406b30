#pragma once
// Starting the engines: flight and compute run as child processes of the program folder at
// idle priority, each remembered in the console process list so that Abort can end it, and
// their exit bytes read back as the engines' own codes and turned into the user's messages.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engines/common/exit_codes.h"
#include "platform/base/process.h"

namespace apx::run {

// The code of an engine that did not start.
inline constexpr int kNotStarted = 9999;
// The code of a byte that is none of the engine's codes, or of a killed engine.
inline constexpr int kUnknownExit = 9998;

// The engine processes that run, shared by the run's threads; Abort ends them all.
class ConsoleProcessList {
public:
    struct Entry {
        std::mutex lock;
        platform::ChildProcess process;
    };
    static ConsoleProcessList& Instance();
    void Append(std::shared_ptr<Entry> entry);
    // Drops an entry whose process has ended (not while holding the entry's lock).
    void Remove(const std::shared_ptr<Entry>& entry);
    // Kills every listed process, in list order, then empties the list.
    void TerminateAll();
    void Clear();
    size_t Size();

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// An engine start: element 0 names the program (a bare name is taken from the program
// folder), then its arguments.
using EngineArgs = std::vector<std::string>;

// "NAME=value" entries added to an engine's environment.
using EngineEnvironment = std::vector<std::string>;

// Starts the engine (trailing separators of arguments removed) in the program folder,
// listed for Abort; null after "Cannot run console program" is shown. flight's system-data
// folder is the one `environment` names, else its own: the user's environment names none.
std::shared_ptr<ConsoleProcessList::Entry> CreateConsoleProcess(
    engines::Engine engine, EngineArgs args, const EngineEnvironment& environment = {});
// Starts the engine and waits for its code (9999 when it did not start); message gets
// flight's text for the code.
int RunConsoleAndWait(engines::Engine engine, const EngineArgs& args, std::string& message,
                      const EngineEnvironment& environment = {});

// The system tables the program's own windows show are the archive's, extracted into the
// data folder (the program folder's loose copies may differ). Extracts the whole archive
// there again and gives the environment that has flight read them; empty, so that flight
// reads the program folder's sys_data, when the archive is missing or not every table came
// out.
EngineEnvironment RestoreSystemTables();
// flight started on the system tables just restored and waited for, as RunConsoleAndWait.
int RunFlightAndWait(const EngineArgs& args, std::string& message);

// The engine's code for a wait status.
int EngineExitCode(engines::Engine engine, int waitStatus);
// flight's text for its code; `where` is the study folder and scenario of a flight-path run.
std::string FlightExitText(int code, const std::string& where);
// The message of a failed compute code.
std::string ComputeExitText(int code);
void ComputeExitMessage(int code);

}  // namespace apx::run
