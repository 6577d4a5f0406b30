#pragma once
// What the run tests share: a Run Start choice made without the dialog, and a table's rows
// in a form that compares whole.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "engines/common/dbf_table.h"

namespace apx::run::testing {

class ScriptedRunStart : public RunStartChoice {
public:
    explicit ScriptedRunStart(std::vector<CString> chosen) : m_chosen(std::move(chosen)) {}
    intptr_t DoModal() override { return IDOK; }
    std::vector<CString> SelectedScenarios() const override { return m_chosen; }

private:
    std::vector<CString> m_chosen;
};

// Every row of a table, fields trimmed and joined by '|'; {"(none)"} when it does not open.
inline std::vector<std::string> Dump(const std::filesystem::path& table) {
    engines::DbfTable t;
    std::vector<std::string> out;
    if (!t.open(engines::DbfTable::kRead, table.string())) return {"(none)"};
    while (t.next_record()) {
        std::string line;
        for (int n = 1; n <= t.field_count(); ++n) line += Trimmed(t.get_text(n).c_str()) + "|";
        out.push_back(line);
    }
    return out;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below `folder` with its bytes, by its path from there.
inline std::map<std::string, std::string> BytesBelow(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = ReadFile(entry.path());
    return files;
}

// The names of the files directly in a folder, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!entry.is_directory()) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every day, evening and night count of the case's operation tables doubled (flights,
// helicopters, run-ups and airport operations), so that every exposure level of a run rises
// by 10 log 2 dB; false when a table cannot be rewritten. Each table is written anew from a
// copy of itself beside it, which then goes.
inline bool DoubleOperations(const std::filesystem::path& caseFolder) {
    for (const char* name : {"ops_flt.dbf", "ops_helo.dbf", "ops_rnup.dbf", "ops_aprt.dbf"}) {
        const std::filesystem::path table = caseFolder / name;
        const std::filesystem::path layout = caseFolder / (std::string(name) + ".layout");
        std::error_code ec;
        std::filesystem::copy_file(table, layout, ec);
        if (ec) return false;
        engines::DbfTable in, out;
        bool ok = in.open(engines::DbfTable::kRead, layout.string()) &&
                  out.open(engines::DbfTable::kCreate, layout.string(), table.string());
        while (ok && in.next_record()) {
            out.blank_record();
            for (int n = 1; n <= in.field_count(); ++n) {
                const std::string field = in.field(n).name_text();
                if (field == "DAY" || field == "EVENING" || field == "NIGHT")
                    ok = out.set_real(n, 2.0 * in.get_real(n)) && ok;
                else
                    out.set_text(n, in.get_text(n));
            }
            ok = ok && out.append_record();
        }
        ok = out.close() && ok;
        in.close();
        std::filesystem::remove(layout, ec);
        if (!ok) return false;
    }
    return true;
}

// The build's dbftool: `command` on `table` with the rest of its command line; its status.
inline int DbfTool(const char* command, const std::filesystem::path& table,
                   const std::string& rest) {
    return std::system(
        (std::string(APX_BIN_DIR) + "/dbftool " + command + " '" + table.string() + "' " + rest)
            .c_str());
}

// A case `id` with the demo case's weather added to the study's case table; dbftool's status.
inline int AppendCase(const std::filesystem::path& study, const std::string& id,
                      const std::string& description) {
    return DbfTool("append", study / "case.dbf",
                   id + " '" + description + "' '01-Jan-24 00:00' 53.7 29.92 N 70.0 8.0");
}

// A second case CASE2 in the study, the same as CASE1, in SCEN1 after CASE1; false when it
// could not be made.
inline bool AddSecondCase(const std::filesystem::path& study) {
    namespace fs = std::filesystem;
    if (AppendCase(study, "CASE2", "Demo average day") != 0 ||
        DbfTool("append", study / "SCEN1" / "scen_par.dbf", "CASE2 100.0000 1.0000 Y") != 0)
        return false;
    std::error_code copied;
    std::error_code made;
    fs::copy(study / "CASE1", study / "CASE2", fs::copy_options::recursive, copied);
    fs::create_directories(study / "SCEN1" / "CASE2", made);
    return !copied && !made;
}

// The scenario's stored grid `name` changed in place by `change`; false without it.
template <class Change>
bool ChangeStoredGrid(const char* scenario, const char* name, Change change) {
    CStaticDoc* grids = cases::FindOrOpenStudyTable(IDR_GRID_TEMPLATE, scenario);
    if (grids == nullptr) return false;
    auto* grid = const_cast<cases::CGrid*>(
        dynamic_cast<const cases::CGrid*>(FindStoredRecord<cases::CTGrid>(*grids, name)));
    if (grid == nullptr) return false;
    change(*grid);
    grids->SetModifiedFlag(TRUE);
    return true;
}

// The scenario's contour grid made 4 nmi square about the origin, so that a run's contouring
// is short where the test checks something else.
inline bool ShrinkContourGrid(const char* scenario = "SCEN1") {
    return ChangeStoredGrid(scenario, "CONTOUR", [](cases::CGrid& contour) {
        contour.x = contour.y = -2.0f;
        contour.distanceI = contour.distanceJ = 4.0f;
    });
}

// The stand-in run server (runserver) playing `script`, with `options` added to its
// command line; ends when the client goes or after 20 s.
class StandInServer {
public:
    StandInServer(const std::filesystem::path& folder, const std::string& script,
                  const std::string& options = {}, const std::string& name = "server")
        : m_log(folder / (name + "_log.txt")) {
        const std::filesystem::path scriptFile = folder / (name + "_script.txt");
        std::ofstream(scriptFile) << script;
        const std::string command = std::string(APX_BIN_DIR) + "/runserver --seconds 20 --log '" +
                                    m_log.string() + "' " + options + " '" + scriptFile.string() +
                                    "'";
        m_pipe = popen(command.c_str(), "r");
        char line[64] = {};
        if (m_pipe != nullptr && std::fgets(line, sizeof line, m_pipe) != nullptr)
            std::sscanf(line, "PORT %d", &m_port);
    }
    ~StandInServer() { Finish(); }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;
    int Port() const { return m_port; }
    // Waits for the server to end; the texts it received, one a line.
    std::string Finish() {
        if (m_pipe != nullptr) pclose(m_pipe);
        m_pipe = nullptr;
        return ReadFile(m_log);
    }

private:
    std::filesystem::path m_log;
    FILE* m_pipe = nullptr;
    int m_port = 0;
};

// Swaps `folder` for a link to `target` (the folder moved aside to its name and ".moved") on
// a thread of its own, as soon as a file whose name begins with `prefix` is removed from
// `watched`: a step of a run that removes many such files is still at it when the swap is
// made, so that the swap falls between that step and the next.
class SwapOnRemoval {
public:
    SwapOnRemoval(const std::filesystem::path& watched, std::string prefix,
                  std::filesystem::path folder, std::filesystem::path target)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, watched.c_str(), IN_DELETE) < 0) return;
        m_thread = std::thread([this, prefix = std::move(prefix), folder = std::move(folder),
                                target = std::move(target)] {
            while (!m_stop && !m_swapped) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                alignas(inotify_event) char events[4096];
                const ssize_t n = ::read(m_fd, events, sizeof events);
                for (ssize_t at = 0; at < n && !m_swapped;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    if (event->len == 0 || std::string(event->name).rfind(prefix, 0) != 0) continue;
                    std::error_code ec;
                    std::filesystem::rename(folder, folder.string() + ".moved", ec);
                    if (!ec) std::filesystem::create_symlink(target, folder, ec);
                    m_swapped = !ec;
                    m_stop = true;
                }
            }
        });
    }
    ~SwapOnRemoval() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    SwapOnRemoval(const SwapOnRemoval&) = delete;
    SwapOnRemoval& operator=(const SwapOnRemoval&) = delete;
    bool Swapped() const { return m_swapped; }

private:
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_swapped{false};
    std::thread m_thread;
};

// A program folder under `root` for runs of the real engines: wrappers in place of flight
// and compute note each start in starts.txt (and run the given script lines) before they
// run the engine; the system data, the graphics and GIS libraries; APX_HOME names it.
inline std::filesystem::path MakeProgramFolder(const std::filesystem::path& root,
                                               const char* computeScript = nullptr,
                                               const char* flightScript = nullptr) {
    namespace fs = std::filesystem;
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path built(APX_BIN_DIR);
    for (const char* data : {"sys_data", "sys_dbf", "usr_data"})
        fs::copy(built / data, bin / data, fs::copy_options::recursive);
    for (const char* engine : {"flight", "compute"}) {
        fs::copy_file(built / engine, bin / (std::string(engine) + ".real"));
        std::ofstream script(bin / engine);
        script << "#!/bin/sh\n"
               << "echo \"" << engine << " $$ $(pwd) $*\" >> '" << (bin / "starts.txt").string()
               << "'\n";
        if (std::string(engine) == "compute" && computeScript != nullptr)
            script << computeScript << "\n";
        if (std::string(engine) == "flight" && flightScript != nullptr)
            script << flightScript << "\n";
        script << "exec '" << (bin / engine).string() << ".real' \"$@\"\n";
        script.close();
        fs::permissions(bin / engine, fs::perms::owner_all);
    }
    // The graphics library, whose version the start-up checks, and the GIS library that
    // reads GridFloat and DEM terrain.
    fs::create_symlink(built / "libgraph.so", bin / "libgraph.so");
    if (fs::exists(built / "libapxgis.so"))
        fs::create_symlink(built / "libapxgis.so", bin / "libapxgis.so");
    if (fs::exists(built / "libcompute_engine.so"))
        fs::copy_file(built / "libcompute_engine.so", bin / "libcompute_engine.so");
    setenv("APX_HOME", bin.c_str(), 1);
    return bin;
}

}  // namespace apx::run::testing
