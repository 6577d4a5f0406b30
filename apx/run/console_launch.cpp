/*
 * Launches the engines as child processes and keeps track of them so that Abort can end them. One
 * ConsoleProcessList, guarded by its own mutex, holds a shared Entry for each started process, and
 * each Entry's mutex keeps a poll and a terminate of the same process from overlapping.
 * CreateConsoleProcess starts and lists a process. RunConsoleAndWait polls it until it ends,
 * unlists it, and turns its wait status into the engine's code and flight's text. RunFlightAndWait
 * first re-extracts the system-data archive.
 */
#include "apx/run/console_launch.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "apx/app/program_folders.h"
#include "apx/app/system_archive.h"
#include "engines/common/system_data.h"
#include "platform/qt/winapp.h"

namespace apx::run {

// A function-local static, so every caller shares one list, built on first use with initialisation
// the language makes thread-safe.
ConsoleProcessList& ConsoleProcessList::Instance() {
    static ConsoleProcessList list;
    return list;
}

void ConsoleProcessList::Append(std::shared_ptr<Entry> entry) {
    std::lock_guard guard(m_lock);
    m_entries.push_back(std::move(entry));
}

void ConsoleProcessList::Remove(const std::shared_ptr<Entry>& entry) {
    std::lock_guard guard(m_lock);
    std::erase(m_entries, entry);
}

// Locks are taken as list, then entry. RunConsoleAndWait releases the entry lock before it calls
// Remove, so it never holds them in the opposite order.
void ConsoleProcessList::TerminateAll() {
    std::lock_guard guard(m_lock);
    for (const auto& entry : m_entries) {
        std::lock_guard one(entry->lock);
        entry->process.terminate();
    }
    // A waiter still holds its own shared Entry after this; its later Remove simply finds nothing
    // to erase.
    m_entries.clear();
}

void ConsoleProcessList::Clear() {
    std::lock_guard guard(m_lock);
    m_entries.clear();
}

size_t ConsoleProcessList::Size() {
    std::lock_guard guard(m_lock);
    return m_entries.size();
}

namespace {

// A relative name such as "flight" becomes ProgramFolder()/flight; an absolute path is kept as
// given.
std::filesystem::path ProgramPath(const std::string& name) {
    std::filesystem::path path(name);
    return path.is_absolute() ? path : std::filesystem::path(app::ProgramFolder()) / path;
}

void ShowInformation(const std::string& text) { AfxMessageBox(text.c_str(), MB_ICONINFORMATION); }

// flight reads the system tables the program names or its own sys_data, never a folder the
// user's environment happens to name: without a restored folder the variable goes empty.
EngineEnvironment EngineEnvironmentOf(engines::Engine engine, EngineEnvironment environment) {
    if (engine != engines::Engine::Flight) return environment;
    const std::string named = std::string(engines::kSystemDataVariable) + "=";
    // The match is on the prefix "NAME=", so an entry giving the variable any value, even an empty
    // one, counts as given and is kept.
    const bool given = std::ranges::any_of(
        environment, [&](const std::string& entry) { return entry.starts_with(named); });
    if (!given) environment.push_back(named);
    return environment;
}

}  // namespace

std::shared_ptr<ConsoleProcessList::Entry> CreateConsoleProcess(
    engines::Engine engine, EngineArgs args, const EngineEnvironment& environment) {
    // At most one trailing '/' or '\' is removed from each argument: "a\" becomes "a", "a//"
    // becomes "a/", and empty arguments are left alone.
    for (std::string& arg : args)
        if (!arg.empty() && (arg.back() == '/' || arg.back() == '\\')) arg.pop_back();
    auto entry = std::make_shared<ConsoleProcessList::Entry>();
    platform::ProcessOptions options;
    options.workingDirectory = app::ProgramFolder();
    options.idlePriority = true;
    options.environment = EngineEnvironmentOf(engine, environment);
    const EngineArgs rest(args.begin() + 1, args.end());
    // On a failed start nothing is listed, so TerminateAll only ever reaches processes that did
    // start.
    if (args.empty() || !entry->process.start(ProgramPath(args[0]), rest, options)) {
        ShowInformation("Cannot run console program " + (args.empty() ? std::string() : args[0]) +
                        "\nIs it in the APX system directory?");
        return nullptr;
    }
    ConsoleProcessList::Instance().Append(entry);
    return entry;
}

int EngineExitCode(engines::Engine engine, int waitStatus) {
    // A negative byte (for example, a killed engine) and a byte the engine does not define both
    // give kUnknownExit (9998).
    const int byte = platform::ChildProcess::exitByte(waitStatus);
    if (byte < 0) return kUnknownExit;
    return engines::exitCodeFromByte(engine, byte).value_or(kUnknownExit);
}

int RunConsoleAndWait(engines::Engine engine, const EngineArgs& args, std::string& message,
                      const EngineEnvironment& environment) {
    auto entry = CreateConsoleProcess(engine, args, environment);
    if (entry == nullptr) {
        message = "Internal error in CreateConsole()\n";
        // Each argument is listed for the user, such as "argv[0] = flight".
        for (size_t i = 0; i < args.size(); ++i)
            message += "argv[" + std::to_string(i) + "] = " + args[i] + "\n";
        return kNotStarted;
    }
    int code = kUnknownExit;
    // Polls every 300 ms. The entry lock is held only for the poll itself, so TerminateAll can
    // take it between polls.
    for (;;) {
        {
            std::lock_guard one(entry->lock);
            if (auto status = entry->process.poll()) {
                code = EngineExitCode(engine, *status);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ConsoleProcessList::Instance().Remove(entry);
    // `where` joins args[3] and args[4] with no separator. These are the caller's arguments as
    // given, not the copies whose trailing separators were removed.
    std::string where = args.size() > 3 ? args[3] : std::string();
    if (args.size() > 4) where += args[4];
    // Flight's text is used whatever the engine; a code of 9998 gets "Internal error calculating
    // flight paths."
    message = FlightExitText(code, where);
    return code;
}

EngineEnvironment RestoreSystemTables() {
    app::CSystemDataArchive& archive = app::SystemDataArchive();
    // A missing archive restores nothing and says nothing: start-up has reported it.
    if (!archive.SetDirectory(app::ProgramFolder() + app::kSysDataFolder, true, nullptr)) return {};
    // An ostream with a null buffer discards everything written to it, so the extraction reports
    // nothing.
    std::ostream quiet(nullptr);
    if (!archive.DearchiveSystemFiles(quiet, nullptr)) return {};
    return {std::string(engines::kSystemDataVariable) + "=" +
            app::CSystemDataArchive::DefaultTargetDirectory()};
}

int RunFlightAndWait(const EngineArgs& args, std::string& message) {
    // The archive is extracted again before every flight run.
    return RunConsoleAndWait(engines::Engine::Flight, args, message, RestoreSystemTables());
}

std::string FlightExitText(int code, const std::string& where) {
    switch (code) {
        case 0:
            return "Flight paths calculated successfully.";
        case 1:
            return "Flight paths were calculated, but there were warning messages.\nSee " + where +
                   " Error&Warning file.";
        case -1:
            return "Incomplete parameter list for flight path calculations.";
        case -2:
            return "Could not initialize global data for flight path calculations.\nSee if the " +
                   where + " Error&Warning file has more information.";
        default:
            // Any other negative code points to the Error&Warning file; any other positive code,
            // 9998 included, is an internal error.
            if (code < 0)
                return "There were errors calculating flight paths.\nError information is in the " +
                       where + " Error&Warning file.";
            return "Internal error calculating flight paths.";
    }
}

std::string ComputeExitText(int code) {
    // The ranges are inclusive and are tested before the two compute_exit codes, so a code inside
    // a range gets that range's text.
    if (code >= 16 && code <= 29) return "Error reading 3CD file.\n";
    if (code == 35) return "Ambient file not found.\n";
    if (code >= 40 && code <= 44) return "Multi-config NPD file error.\n";
    if (code >= 4001 && code <= 4004) return "Errors reading Ambient file.\n";
    if (code == engines::compute_exit::kArgumentCount || code == engines::compute_exit::kToken)
        return "Not an authentic APX run.\n";
    return "Error in compute.\n";
}

void ComputeExitMessage(int code) { AfxMessageBox(ComputeExitText(code).c_str(), MB_OK); }

}  // namespace apx::run
