// runserver: a stand-in run server for tests. Listens on 127.0.0.1 only, prints
// "PORT <n>" on its first line, and plays a script to each connection in turn:
//   expect N   wait until N texts (each ended by a zero byte) came on this connection
//   send TEXT  send TEXT as it is (\n, \t, \\ and \0 escapes), without a zero byte
//   fill N     send N bytes of 'x' and no zero byte, for as long as the client takes them
//   pause MS   wait MS milliseconds
//   eof        wait until the client has shut down its sending side
//   close      close the connection
//   serve [MODE...]  answer cell jobs until the client goes: each job's cell is reported
//              running (2), its part tables and its part of the fixed contour grid are
//              written and it is reported done (3).
//              Grid rows are numbered I and J from 1, as the compute engine numbers them;
//              a detailed grid has a row for each of the case's operations at each point,
//              and each of its points a standard row in the standard grid part.
//              Modes: fail (every job is answered with state 7 and nothing written),
//              stall (the first job gets no answer), drop (the first job closes the
//              connection), hang (jobs are reported running, never done), failold (from
//              the second job on, the job is reported running and the server's earlier,
//              finished cell failed, and nothing more is said of it), nopart0 (cell
//              0 is reported done without its tables), meddle (before each job's own
//              answers, every other cell of the case is reported done), slow (each job
//              is answered after 300 ms).
//              Hostile modes: double (every part row written twice), swap (the next
//              cell's rows written as the job's), ghost (a row of a grid the scenario does
//              not have added to the standard grid part), emptypart (the standard grid
//              part an empty file), linkpart (the standard grid part a link to --plant),
//              plant (links to --plant put in the place of the case's merged standard
//              grid table and of the scenario's base copy of its population results),
//              flood (after the running reply, replies about the job's cell sent until
//              --flood bytes have gone or the client closes; the log gets a line
//              "# flooded N bytes"), idle (every job is answered with state 0),
//              heartbeat (jobs are reported running every 250 ms, never done), longrun
//              (each job is reported running, and done after --compute ms of silence),
//              runanddrop (the first job is reported running, then the connection closed), nodetail
//              (the detailed grid part a table without rows), gridnan, gridfar, gridother
//              (the last cell's part of the fixed grid with levels that are no numbers,
//              with its points 9e6 ft away, or with the grid's first points), swaponread
//              (once the client has read a part and closed it, the part with every row
//              twice is renamed into its place), rewriteonread (as soon as the client
//              opens a part, the part with every row twice is written over it while it is
//              read; both watch the parts for --watch ms), linkcase and linkscenario
//              (once the last cell is written, the case or scenario folder is moved aside
//              and a link to --plant put in its place), linkcase@WHEN and linkscenario@WHEN
//              (the same once the client has read the last cell's standard grid part, WHEN
//              read; once it makes the first base copy in the scenario folder, base; or once
//              it makes the joint of the fixed grid in the case folder, join; watched for
//              --watch ms), redouble (each detailed row written a second time with other
//              values), badvalues (the location part's first value nan, its second 1e300),
//              cutgrid (the last cell's part of the fixed grid cut to half as soon as the
//              client opens it), lowermetric, othermetric and otheraircraft (each detailed
//              row written a second time with its metric in lower case, with the metric
//              CNEL, or under the aircraft ZZZ999), linkinputs (as the first job comes, the
//              scenario's grid.dbf and the study's pop_pts.dbf and loc_pts.dbf made links to
//              the tables of those names in the folder --plant, which the parts are then made
//              from).
// After the script it reads until the client closes. Received texts go to --log, one a
// line. It ends after --connections connections or --seconds seconds, whichever is first.
// A job names a share (--share NAME=FOLDER), its scenario and case folders and the flight
// path file; the part tables are made from the empty tables in --templates. Replies carry
// --host as the server's name.
//   runserver [--port N] [--connections N] [--seconds S] [--log FILE] [--host NAME]
//             [--share NAME=FOLDER]... [--templates FOLDER] [--plant FILE] [--flood BYTES]
//             [--watch MS] [--compute MS] SCRIPT
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apx/run/cells.h"
#include "engines/common/dbf_table.h"
#include "engines/common/flight_pth_reader.h"
#include "engines/common/pth_fields.h"
#include "engines/common/replaced_file.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 0;
    int connections = 1;
    int seconds = 30;
    std::string log;
    std::string script;
    std::string host = "127.0.0.1";
    std::map<std::string, std::string> shares;
    std::string templates;
    std::string plant;
    long long flood = 100LL * 1000 * 1000;
    int watch = 3000;
    int compute = 2000;
};

Clock::time_point g_deadline;

int MillisecondsLeft() {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(g_deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
    }
    return out;
}

class Connection {
public:
    Connection(int fd, std::ofstream* log) : m_fd(fd), m_log(log) {}
    ~Connection() { Close(); }

    // Reads what arrives within ms; false when the client closed or the time is up.
    bool ReadSome(int ms) {
        if (m_fd < 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            m_eof = true;  // the client may still read what is sent
            return false;
        }
        if (n < 0) {
            Close();
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\0') {
                m_partial += buffer[i];
                continue;
            }
            if (m_log != nullptr) *m_log << m_partial << std::endl;
            m_received.push_back(m_partial);
            m_partial.clear();
            ++m_texts;
        }
        return true;
    }
    void Expect(int count) {
        while (m_texts < count && !m_eof && MillisecondsLeft() > 0 && m_fd >= 0)
            ReadSome(MillisecondsLeft());
    }
    void Send(const std::string& text) {
        if (m_fd >= 0) (void)send(m_fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    // Stops early when the client closes.
    void Fill(long bytes) {
        const std::string block(64 * 1024, 'x');
        for (long left = bytes; left > 0 && m_fd >= 0;) {
            const size_t n =
                static_cast<size_t>(std::min<long>(left, static_cast<long>(block.size())));
            const ssize_t sent = send(m_fd, block.data(), n, MSG_NOSIGNAL);
            if (sent <= 0) return;
            left -= sent;
        }
    }
    // Sends `text` over and over until `bytes` have gone or the client stops taking them;
    // the bytes sent.
    long long Repeat(const std::string& text, long long bytes) {
        std::string block;
        while (block.size() < 64 * 1024) block += text;
        long long sent = 0;
        while (sent < bytes && m_fd >= 0) {
            const size_t n = static_cast<size_t>(
                std::min<long long>(bytes - sent, static_cast<long long>(block.size())));
            const ssize_t done = send(m_fd, block.data(), n, MSG_NOSIGNAL);
            if (done <= 0) break;
            sent += done;
        }
        return sent;
    }
    void Note(const std::string& line) {
        if (m_log != nullptr) *m_log << line << std::endl;
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    // The next text the client sent; false once it has gone or the time is up.
    bool NextText(std::string& out) {
        while (m_received.empty() && !m_eof && m_fd >= 0 && MillisecondsLeft() > 0)
            ReadSome(MillisecondsLeft());
        if (m_received.empty()) return false;
        out = m_received.front();
        m_received.pop_front();
        return true;
    }
    // Whether a text came, or the client went, within ms.
    bool Waiting(int ms) {
        if (m_received.empty() && !m_eof && m_fd >= 0) ReadSome(std::min(ms, MillisecondsLeft()));
        return !m_received.empty() || m_eof || m_fd < 0 || MillisecondsLeft() == 0;
    }
    void WaitForEof() {
        while (m_fd >= 0 && !m_eof && MillisecondsLeft() > 0) ReadSome(MillisecondsLeft());
    }

private:
    int m_fd;
    std::ofstream* m_log;
    std::string m_partial;
    std::deque<std::string> m_received;
    int m_texts = 0;
    bool m_eof = false;
};

// ---- Cell jobs

namespace fs = std::filesystem;
using apx::engines::DbfTable;

Options g_options;

struct Job {
    fs::path caseFolder;
    fs::path flightPath;
    int count = 0;
    int cell = 0;
};

// "<share>\<scenario>\<case>\flight.pth___<count>_<cell>" with a listed share; no part of the
// path may climb out of it or start anew.
bool ParseJob(const std::string& text, Job& out) {
    const size_t mark = text.rfind("___");
    if (mark == std::string::npos ||
        std::sscanf(text.c_str() + mark + 3, "%6d_%6d", &out.count, &out.cell) != 2)
        return false;
    std::vector<std::string> parts;
    std::string part;
    for (char c : text.substr(0, mark)) {
        if (c == '\\' || c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    if (parts.size() != 4) return false;
    for (const std::string& p : parts)
        if (p.empty() || p == "." || p == ".." || p.find(':') != std::string::npos) return false;
    const auto share = g_options.shares.find(parts[0]);
    if (share == g_options.shares.end()) return false;
    out.caseFolder = fs::path(share->second) / parts[1] / parts[2];
    out.flightPath = out.caseFolder / parts[3];
    return true;
}

std::string Trim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// The scenario's switches: standard, detailed, population, location.
std::vector<bool> Switches(const fs::path& study, const std::string& scenario) {
    DbfTable t;
    std::vector<bool> on(4, false);
    if (!t.open(DbfTable::kRead, (study / "scenario.dbf").string())) return on;
    while (t.next_record()) {
        if (Trim(t.get_text(1)) != scenario) continue;
        const int fields[4] = {8, 9, 11, 12};
        for (int k = 0; k < 4; ++k) on[static_cast<size_t>(k)] = t.get_char(fields[k]) == 'Y';
    }
    return on;
}

struct GridPoint {
    std::string grid;
    int i = 0, j = 0;
    double x = 0, y = 0;
    double shift = 0;  // added to every value made from the point
    // For its detailed rows: the metric (empty: DNL) and an aircraft in place of each
    // operation's (empty: the operation's own).
    std::string metric, aircraft;
};

// The points of the scenario's grids of one type, grid by grid, I outer and J inner.
std::vector<GridPoint> GridPoints(const fs::path& scenarioFolder, char type) {
    std::vector<GridPoint> points;
    DbfTable t;
    if (!t.open(DbfTable::kRead, (scenarioFolder / "grid.dbf").string())) return points;
    while (t.next_record()) {
        if (t.get_char(2) != type) continue;
        const double x0 = t.get_real(3), y0 = t.get_real(4), dI = t.get_real(6), dJ = t.get_real(7);
        for (int i = 0; i < t.get_int(8); ++i)
            for (int j = 0; j < t.get_int(9); ++j)
                points.push_back(
                    {Trim(t.get_text(1)), i + 1, j + 1, x0 + i * dI, y0 + j * dJ, 0, {}, {}});
    }
    return points;
}

std::vector<std::string> PointIds(const fs::path& table) {
    std::vector<std::string> ids;
    DbfTable t;
    if (!t.open(DbfTable::kRead, table.string())) return ids;
    while (t.next_record()) ids.push_back(Trim(t.get_text(1)));
    return ids;
}

// How a hostile server spoils the part tables it writes.
struct Spoil {
    bool twice = false;     // every row written twice
    bool nextCell = false;  // the next cell's rows written as the job's
    bool ghost = false;     // a row of a grid the scenario does not have
    bool empty = false;     // no rows at all
    // Every row written again, made from its point changed so.
    std::function<void(GridPoint&)> again;
    bool badValues = false;  // a point part's first value nan, its second 1e300
    std::string beside;      // written beside the part, its name followed by this
};

// The receivers a part of the job holds: its own cell's, or the next cell's.
apx::run::CellShare PartShare(const Job& job, long long points, const Spoil& spoil) {
    const int cell = spoil.nextCell && job.count > 0 ? (job.cell + 1) % job.count : job.cell;
    return apx::run::CellPoints(points, cell);
}

fs::path PartPath(const Job& job, const std::string& table) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06d", job.cell);
    return job.caseFolder / (table + suffix);
}

// A table of the cell from its empty template: NAME.dbfNNNNNN. Values are made from the
// receiver so that a merged table can be checked: I + J / 100 for a grid point, the
// position of a point in its table.
template <class Rows>
bool WritePart(const Job& job, const std::string& table, const Spoil& spoil, Rows rows) {
    DbfTable t;
    if (!t.open(DbfTable::kCreate, (fs::path(g_options.templates) / table).string(),
                PartPath(job, table).string() + spoil.beside))
        return false;
    if (!spoil.empty) rows(t);
    return t.close();
}

void GridRow(DbfTable& t, const GridPoint& g) {
    t.blank_record();
    t.set_text(1, g.grid);
    t.set_int(2, g.i);
    t.set_int(3, g.j);
    t.set_real(4, g.x);
    t.set_real(5, g.y);
    for (int f = 9; f <= t.field_count(); ++f) t.set_real(f, g.i + g.j / 100.0 + g.shift);
    t.append_record();
}

// An operation of the case as the noise engine names it in a detailed row: aircraft, type,
// profile, stage, runway, track and sub-track.
using Operation = std::array<std::string, 7>;

std::vector<Operation> Operations(const fs::path& flightPath) {
    std::vector<Operation> ops;
    apx::engines::FlightPthReader r;
    if (!r.open(flightPath.string()) || !r.readNoiseCurves()) return ops;
    const std::string dashes = "---------";
    for (int k = 0; k < r.header().numb_apln_ops && r.readOperation(); ++k) {
        const std::string aircraft = r.operation().acft_id;
        const apx::engines::PthPath& p = r.path();
        if (r.operationIsRunup())
            ops.push_back({aircraft, "R", r.runup().runup_id, "-", dashes, dashes, "-"});
        else
            ops.push_back({aircraft, std::string(1, r.operation().op_type), p.profile_id,
                           p.stage.substr(0, 1), p.rwy_id, p.trk_id, p.sub_trk.substr(0, 1)});
    }
    if (r.header().numb_helo_ops > 0 && r.readHelicopters())
        for (int k = 0; k < r.header().numb_helo_ops && r.readHeloOperation(); ++k) {
            const apx::engines::PthHeloOperation& h = r.heloOperation();
            ops.push_back({h.helo_id, std::string(1, h.op_type), h.profile_id, h.stage.substr(0, 1),
                           h.rwy_id, h.trk_id, h.sub_trk.substr(0, 1)});
        }
    return ops;
}

// The detailed layout: metric, grid, I, J, the operation (aircraft, type, profile, stage,
// runway, track, sub-track), then its values; one row for each operation of the case.
void DetailedRows(DbfTable& t, const GridPoint& g, const std::vector<Operation>& ops) {
    for (const Operation& op : ops) {
        t.blank_record();
        t.set_text(1, g.metric.empty() ? "DNL" : g.metric);
        t.set_text(2, g.grid);
        t.set_int(3, g.i);
        t.set_int(4, g.j);
        for (size_t f = 0; f < op.size(); ++f)
            t.set_text(5 + static_cast<int>(f), f == 0 && !g.aircraft.empty() ? g.aircraft : op[f]);
        for (int f = 12; f <= t.field_count(); ++f) t.set_real(f, g.i + g.j / 100.0 + g.shift);
        t.append_record();
    }
}

// The part's rows of each grid point it holds, as `rowsOf` writes them: the cell's share of
// each kind of grid in `kinds`, one kind after the other.
template <class RowsOf>
bool WriteGridPart(const Job& job, const std::string& table,
                   const std::vector<std::vector<GridPoint>>& kinds, const Spoil& spoil,
                   RowsOf rowsOf) {
    std::vector<const GridPoint*> cell;
    for (const std::vector<GridPoint>& points : kinds) {
        const apx::run::CellShare share =
            PartShare(job, static_cast<long long>(points.size()), spoil);
        for (long long p = share.first; p < share.first + share.count; ++p)
            cell.push_back(&points[static_cast<size_t>(p)]);
    }
    if (cell.empty()) return true;
    return WritePart(job, table, spoil, [&](DbfTable& t) {
        for (const GridPoint* point : cell)
            for (int copy = 0; copy < (spoil.twice ? 2 : 1); ++copy) rowsOf(t, *point);
        if (spoil.again)
            for (const GridPoint* point : cell) {
                GridPoint other = *point;
                spoil.again(other);
                rowsOf(t, other);
            }
        if (spoil.ghost) rowsOf(t, GridPoint{"GHOST", 1, 1, 0, 0, 0, {}, {}});
    });
}

bool WritePointPart(const Job& job, const std::string& table, const std::vector<std::string>& ids,
                    const Spoil& spoil) {
    const apx::run::CellShare share = PartShare(job, static_cast<long long>(ids.size()), spoil);
    if (share.count == 0) return true;
    return WritePart(job, table, spoil, [&](DbfTable& t) {
        for (long long p = share.first; p < share.first + share.count; ++p)
            for (int copy = 0; copy < (spoil.twice ? 2 : 1); ++copy) {
                t.blank_record();
                t.set_text(1, ids[static_cast<size_t>(p)]);
                t.set_real(2, static_cast<double>(p));
                if (spoil.badValues && p - share.first < 2)
                    t.set_text(2, p == share.first ? "nan" : "1e300");
                t.append_record();
            }
    });
}

// Puts a link to `target` in the place of `path`.
bool Plant(const fs::path& path, const std::string& target) {
    std::error_code ec;
    fs::remove(path, ec);
    fs::create_symlink(target, path, ec);
    return !ec;
}

// Moves the folder aside (to its name and ".moved") and puts a link to `target` in its place.
bool PlantFolder(const fs::path& folder, const std::string& target) {
    std::error_code ec;
    fs::rename(folder, fs::path(folder.string() + ".moved"), ec);
    if (ec) return false;
    fs::create_symlink(target, folder, ec);
    return !ec;
}

// How a hostile server spoils its part of the fixed grid.
enum class GridSpoil { None, NaNLevels, FarPoints, FirstCellsPoints };

// The cell's run of the fixed grid's points, I outer and J inner, as the merge joins them:
// "fixedgrid" for cell 0, "fixedgridNNNNNN" after it. Each point is x and y (4-byte floats)
// and its value I + J / 100 (8 bytes).
bool WriteFixedGridPart(const Job& job, GridSpoil spoil) {
    apx::engines::PthGrid grid;
    if (!apx::engines::readFixedGrid(job.flightPath.string(), grid)) return true;
    const long long points = static_cast<long long>(grid.numb_i) * grid.numb_j;
    const apx::run::CellShare share = apx::run::CellPoints(points, job.cell);
    if (share.count == 0) return true;
    char name[32];
    if (job.cell == 0)
        std::snprintf(name, sizeof name, "fixedgrid");
    else
        std::snprintf(name, sizeof name, "fixedgrid%06d", job.cell);
    apx::engines::ReplacedFile file;
    if (!file.open((job.caseFolder / name).string())) return false;
    // Another cell's points: as many as the cell has, from the grid's first.
    const long long first = spoil == GridSpoil::FirstCellsPoints ? 0 : share.first;
    std::string record;
    for (long long p = first; p < first + share.count; ++p) {
        const int i = static_cast<int>(p / grid.numb_j), j = static_cast<int>(p % grid.numb_j);
        const apx::engines::PthGridPoint at = apx::engines::gridPoint(grid, i, j);
        record.clear();
        apx::engines::FieldWriter out(record);
        out.f32(spoil == GridSpoil::FarPoints ? at.x + 9e6f : at.x);
        out.f32(at.y);
        out.f64(spoil == GridSpoil::NaNLevels ? std::nan("") : i + j / 100.0);
        if (!file.write(record)) return false;
    }
    return file.commit();
}

// The part tables of the cell, spoiled as `spoil` says; the names of those written.
bool WriteTables(const Job& job, const std::set<std::string>& modes, const Spoil& spoil,
                 std::vector<std::string>& written) {
    const fs::path scenarioFolder = job.caseFolder.parent_path();
    const fs::path study = scenarioFolder.parent_path();
    const std::vector<bool> on = Switches(study, scenarioFolder.filename().string());
    Spoil standard = spoil;
    standard.ghost = modes.count("ghost") != 0;
    Spoil detailed = spoil;
    detailed.empty = modes.count("nodetail") != 0;
    // Each detailed row again: with other values, with its metric in lower case, for a metric
    // the scenario does not compute, or under an aircraft the case does not fly.
    const std::pair<const char*, std::function<void(GridPoint&)>> again[] = {
        {"redouble", [](GridPoint& g) { g.shift = 1; }},
        {"lowermetric", [](GridPoint& g) { g.metric = "dnl"; }},
        {"othermetric", [](GridPoint& g) { g.metric = "CNEL"; }},
        {"otheraircraft", [](GridPoint& g) { g.aircraft = "ZZZ999"; }}};
    for (const auto& [mode, change] : again)
        if (modes.count(mode) != 0) detailed.again = change;
    Spoil location = spoil;
    location.badValues = modes.count("badvalues") != 0;
    bool ok = true;
    auto wrote = [&](bool done, const char* table) {
        if (done) written.emplace_back(table);
        ok = done && ok;
    };
    // As the engine does, a detailed point has a standard row beside its detailed rows.
    std::vector<std::vector<GridPoint>> standardKinds;
    if (on[0]) standardKinds.push_back(GridPoints(scenarioFolder, 'S'));
    if (on[1]) standardKinds.push_back(GridPoints(scenarioFolder, 'D'));
    if (!standardKinds.empty())
        wrote(WriteGridPart(job, "grid_std.dbf", standardKinds, standard, GridRow), "grid_std.dbf");
    if (on[1]) {
        const std::vector<Operation> ops = Operations(job.flightPath);
        wrote(WriteGridPart(job, "grid_dtl.dbf", {GridPoints(scenarioFolder, 'D')}, detailed,
                            [&ops](DbfTable& t, const GridPoint& g) { DetailedRows(t, g, ops); }),
              "grid_dtl.dbf");
    }
    if (on[2])
        wrote(WritePointPart(job, "pop_nois.dbf", PointIds(study / "pop_pts.dbf"), spoil),
              "pop_nois.dbf");
    if (on[3])
        wrote(WritePointPart(job, "loc_nois.dbf", PointIds(study / "loc_pts.dbf"), location),
              "loc_nois.dbf");
    return ok;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A part the server changes once the client has read it: after the first reader has closed
// it, the part spoiled (every row twice) is renamed into its place (swap); or, as soon as a
// reader opens it, the spoiled bytes are written over the same file while it is read
// (rewrite). The server watches for --watch milliseconds at most.
struct PartWatch {
    int fd = -1;                  // inotify's
    std::map<int, size_t> parts;  // watch -> part
};

PartWatch WatchParts(const std::vector<fs::path>& parts, bool rewrite) {
    PartWatch watch;
    watch.fd = ::inotify_init1(IN_CLOEXEC);
    for (size_t k = 0; watch.fd >= 0 && k < parts.size(); ++k) {
        const int wd =
            ::inotify_add_watch(watch.fd, parts[k].c_str(), rewrite ? IN_OPEN : IN_CLOSE_NOWRITE);
        if (wd >= 0) watch.parts[wd] = k;
    }
    return watch;
}

void SpoilOnRead(PartWatch on, std::vector<fs::path> parts, std::vector<std::string> spoiled,
                 bool rewrite) {
    const int watch = on.fd;
    if (watch < 0) return;
    std::map<int, size_t>& watched = on.parts;
    const auto until = Clock::now() + std::chrono::milliseconds(g_options.watch);
    while (!watched.empty() && Clock::now() < until) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto found = watched.find(event->wd);
            if (found == watched.end()) continue;
            const fs::path& part = parts[found->second];
            const std::string& bytes = spoiled[found->second];
            if (rewrite) {
                const int fd = ::open(part.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    (void)!::pwrite(fd, bytes.data(), bytes.size(), 0);
                    ::close(fd);
                }
            } else {
                const fs::path scratch = part.string() + ".spoiled";
                std::ofstream(scratch, std::ios::binary) << bytes;
                std::error_code ec;
                fs::rename(scratch, part, ec);
            }
            ::inotify_rm_watch(watch, event->wd);
            watched.erase(found);
        }
    }
    ::close(watch);
}

// Makes the spoiled parts of the tables just written and starts watching them (see
// SpoilOnRead).
void StartSpoilingOnRead(const Job& job, const std::set<std::string>& modes,
                         const std::vector<std::string>& tables,
                         std::vector<std::thread>& watchers) {
    Spoil spoiled;
    spoiled.twice = true;
    spoiled.beside = ".spoiled";
    std::vector<std::string> written;
    WriteTables(job, modes, spoiled, written);
    std::vector<fs::path> parts;
    std::vector<std::string> bytes;
    for (const std::string& table : tables) {
        parts.push_back(PartPath(job, table));
        const fs::path spoiledPart = parts.back().string() + spoiled.beside;
        bytes.push_back(FileBytes(spoiledPart));
        std::error_code ec;
        fs::remove(spoiledPart, ec);
    }
    // Watched before the cell is reported done, so that no read of the client's is missed.
    const bool rewrite = modes.count("rewriteonread") != 0;
    PartWatch watch = WatchParts(parts, rewrite);
    watchers.emplace_back(SpoilOnRead, std::move(watch), std::move(parts), std::move(bytes),
                          rewrite);
}

// Set once the connection has ended: the watchers stop waiting.
std::atomic<bool> g_connectionEnded{false};

// An inotify descriptor watching `path` for `mask`; -1 when it cannot. Made before the cell is
// reported done, so that no step of the client's is missed.
int WatchFor(const fs::path& path, std::uint32_t mask) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch >= 0 && ::inotify_add_watch(watch, path.c_str(), mask) < 0) {
        ::close(watch);
        return -1;
    }
    return watch;
}

// Does `act` once at the first event of `watch` (for a folder: about an entry whose name
// begins with one of `names`), waiting --watch ms at most, or until the connection ends.
void ActOnEvent(int watch, std::vector<std::string> names, std::function<void()> act) {
    if (watch < 0) return;
    const auto until = Clock::now() + std::chrono::milliseconds(g_options.watch);
    for (bool done = false; !done && !g_connectionEnded && Clock::now() < until;) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n && !done;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? event->name : "";
            done = names.empty();
            for (const std::string& start : names) done = done || name.rfind(start, 0) == 0;
            if (done) act();
        }
    }
    ::close(watch);
}

// The case or scenario folder turned into a link to --plant when the client reaches the step
// `modes` name (see linkcase@WHEN).
void SwapFolderAtStep(const Job& job, const std::set<std::string>& modes,
                      std::vector<std::thread>& watchers) {
    const fs::path scenarioFolder = job.caseFolder.parent_path();
    for (const char* which : {"linkcase", "linkscenario"}) {
        const fs::path folder = std::string(which) == "linkcase" ? job.caseFolder : scenarioFolder;
        int watch = -1;
        std::vector<std::string> names;
        if (modes.count(std::string(which) + "@read") != 0) {
            watch = WatchFor(PartPath(job, "grid_std.dbf"), IN_CLOSE_NOWRITE);
        } else if (modes.count(std::string(which) + "@base") != 0) {
            watch = WatchFor(scenarioFolder, IN_CREATE | IN_MOVED_TO);
            names = {"BASE_", ".BASE_"};
        } else if (modes.count(std::string(which) + "@join") != 0) {
            watch = WatchFor(job.caseFolder, IN_CREATE);
            names = {"temp_grid"};
        } else {
            continue;
        }
        watchers.emplace_back(ActOnEvent, watch, names,
                              [folder] { PlantFolder(folder, g_options.plant); });
    }
}

// The cell's part of the fixed grid cut to half as soon as the client opens it.
void CutGridOnOpen(const Job& job, std::vector<std::thread>& watchers) {
    char name[32];
    std::snprintf(name, sizeof name, job.cell == 0 ? "fixedgrid" : "fixedgrid%06d", job.cell);
    const fs::path part = job.caseFolder / name;
    std::error_code ec;
    const auto size = fs::file_size(part, ec);
    if (ec) return;
    watchers.emplace_back(ActOnEvent, WatchFor(part, IN_OPEN), std::vector<std::string>{},
                          [part, size] {
                              std::error_code ignored;
                              fs::resize_file(part, size / 2, ignored);
                          });
}

bool WriteCell(const Job& job, const std::set<std::string>& modes,
               std::vector<std::thread>& watchers) {
    Spoil spoil;
    spoil.twice = modes.count("double") != 0;
    spoil.nextCell = modes.count("swap") != 0;
    std::vector<std::string> tables;
    bool ok = WriteTables(job, modes, spoil, tables);
    const fs::path scenarioFolder = job.caseFolder.parent_path();
    if (modes.count("emptypart") != 0)
        ok = static_cast<bool>(std::ofstream(PartPath(job, "grid_std.dbf"))) && ok;
    if (modes.count("linkpart") != 0)
        ok = Plant(PartPath(job, "grid_std.dbf"), g_options.plant) && ok;
    if (modes.count("plant") != 0) {
        ok = Plant(job.caseFolder / "grid_std.dbf", g_options.plant) && ok;
        ok =
            Plant(scenarioFolder / ("BASE_" + job.caseFolder.filename().string() + "_pop_nois.dbf"),
                  g_options.plant) &&
            ok;
    }
    // The last cell spoils the fixed grid.
    const bool last = job.cell == job.count - 1;
    GridSpoil grid = GridSpoil::None;
    if (last && modes.count("gridnan") != 0) grid = GridSpoil::NaNLevels;
    if (last && modes.count("gridfar") != 0) grid = GridSpoil::FarPoints;
    if (last && modes.count("gridother") != 0) grid = GridSpoil::FirstCellsPoints;
    ok = WriteFixedGridPart(job, grid) && ok;
    if (modes.count("swaponread") != 0 || modes.count("rewriteonread") != 0)
        StartSpoilingOnRead(job, modes, tables, watchers);
    // Once the last cell is written, its case or scenario folder becomes a link.
    if (last && modes.count("linkcase") != 0)
        ok = PlantFolder(job.caseFolder, g_options.plant) && ok;
    if (last && modes.count("linkscenario") != 0)
        ok = PlantFolder(scenarioFolder, g_options.plant) && ok;
    if (last) SwapFolderAtStep(job, modes, watchers);
    if (last && modes.count("cutgrid") != 0) CutGridOnOpen(job, watchers);
    return ok;
}

std::string Reply(int cell, int state) {
    return "0:" + std::to_string(cell) + ":" + std::to_string(state) + ":" + g_options.host +
           std::string(1, '\0');
}

// The scenario's grid table and the study's point tables made links to those of --plant.
void LinkInputs(const Job& job) {
    const fs::path scenarioFolder = job.caseFolder.parent_path();
    const fs::path plant(g_options.plant);
    Plant(scenarioFolder / "grid.dbf", (plant / "grid.dbf").string());
    for (const char* table : {"pop_pts.dbf", "loc_pts.dbf"})
        Plant(scenarioFolder.parent_path() / table, (plant / table).string());
}

void Serve(Connection& connection, const std::set<std::string>& modes) {
    int jobs = 0;
    std::vector<std::thread> watchers;
    g_connectionEnded = false;
    int earlier = -1;  // the last cell this server finished
    for (std::string text; connection.NextText(text);) {
        Job job;
        if (!ParseJob(text, job)) continue;
        ++jobs;
        if (modes.count("meddle") != 0)
            for (int cell = 0; cell < job.count; ++cell)
                if (cell != job.cell) connection.Send(Reply(cell, 3));
        if (modes.count("drop") != 0) {
            connection.Close();
            return;
        }
        if (modes.count("stall") != 0 && jobs == 1) continue;
        if (modes.count("slow") != 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (modes.count("fail") != 0) {
            connection.Send(Reply(job.cell, 7));
            continue;
        }
        if (modes.count("idle") != 0) {
            connection.Send(Reply(job.cell, 0));
            continue;
        }
        connection.Send(Reply(job.cell, 2));
        if (modes.count("failold") != 0 && earlier >= 0) {
            connection.Send(Reply(earlier, 7));
            continue;
        }
        if (modes.count("runanddrop") != 0) {
            connection.Close();
            return;
        }
        if (modes.count("longrun") != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(g_options.compute));
        if (modes.count("heartbeat") != 0) {
            while (!connection.Waiting(250)) connection.Send(Reply(job.cell, 2));
            continue;
        }
        if (modes.count("flood") != 0)
            connection.Note("# flooded " +
                            std::to_string(connection.Repeat(Reply(job.cell, 2), g_options.flood)) +
                            " bytes");
        if (modes.count("hang") != 0) continue;
        if (modes.count("linkinputs") != 0 && jobs == 1) LinkInputs(job);
        const bool written =
            (modes.count("nopart0") != 0 && job.cell == 0) || WriteCell(job, modes, watchers);
        connection.Send(Reply(job.cell, written ? 3 : 9));
        earlier = job.cell;
    }
    g_connectionEnded = true;
    for (std::thread& watcher : watchers) watcher.join();
}

void Play(Connection& connection, const std::vector<std::string>& script) {
    for (const std::string& line : script) {
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest =
            blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "expect")
            connection.Expect(std::atoi(rest.c_str()));
        else if (word == "send")
            connection.Send(Unescape(rest));
        else if (word == "fill")
            connection.Fill(std::atol(rest.c_str()));
        else if (word == "pause")
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
        else if (word == "eof")
            connection.WaitForEof();
        else if (word == "close")
            connection.Close();
        else if (word == "serve") {
            std::set<std::string> modes;
            std::istringstream words(rest);
            for (std::string mode; words >> mode;) modes.insert(mode);
            Serve(connection, modes);
        }
    }
    connection.WaitForEof();
}

bool ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            out.port = std::atoi(argv[++i]);
        else if (arg == "--connections" && hasValue)
            out.connections = std::atoi(argv[++i]);
        else if (arg == "--seconds" && hasValue)
            out.seconds = std::atoi(argv[++i]);
        else if (arg == "--log" && hasValue)
            out.log = argv[++i];
        else if (arg == "--host" && hasValue)
            out.host = argv[++i];
        else if (arg == "--templates" && hasValue)
            out.templates = argv[++i];
        else if (arg == "--plant" && hasValue)
            out.plant = argv[++i];
        else if (arg == "--flood" && hasValue)
            out.flood = std::atoll(argv[++i]);
        else if (arg == "--watch" && hasValue)
            out.watch = std::atoi(argv[++i]);
        else if (arg == "--compute" && hasValue)
            out.compute = std::atoi(argv[++i]);
        else if (arg == "--share" && hasValue) {
            const std::string share = argv[++i];
            const size_t eq = share.find('=');
            // A share is a whole folder named by an absolute path.
            if (eq == std::string::npos || eq == 0 || share.size() <= eq + 1 ||
                share[eq + 1] != '/' || share.find("..") != std::string::npos)
                return false;
            out.shares[share.substr(0, eq)] = share.substr(eq + 1);
        } else if (out.script.empty() && arg.rfind("--", 0) != 0)
            out.script = arg;
        else
            return false;
    }
    return !out.script.empty() && out.connections > 0 && out.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options& options = g_options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: runserver [--port N] [--connections N] [--seconds S] [--log FILE] "
                     "[--host NAME] "
                     "[--share NAME=FOLDER]... [--templates FOLDER] [--plant FILE] [--flood BYTES] "
                     "[--watch MS] [--compute MS] SCRIPT\n";
        return 2;
    }
    std::vector<std::string> script;
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "runserver: cannot read " << options.script << "\n";
        return 2;
    }
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') script.push_back(line);
    std::ofstream log;
    if (!options.log.empty()) log.open(options.log, std::ios::app);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("runserver");
        return 1;
    }
    std::cout << "PORT " << ntohs(address.sin_port) << std::endl;

    g_deadline = Clock::now() + std::chrono::seconds(options.seconds);
    for (int served = 0; served < options.connections && MillisecondsLeft() > 0; ++served) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, MillisecondsLeft()) <= 0) break;
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) break;
        Connection connection(fd, log.is_open() ? &log : nullptr);
        Play(connection, script);
    }
    close(listener);
    return 0;
}
