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
//              Grid rows are numbered I and J from 1, as the compute engine numbers them.
//              Modes: fail (every job is answered with state 7 and nothing written),
//              stall (the first job gets no answer), drop (the first job closes the
//              connection), hang (jobs are reported running, never done), nopart0 (cell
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
//              "# flooded N bytes").
// After the script it reads until the client closes. Received texts go to --log, one a
// line. It ends after --connections connections or --seconds seconds, whichever is first.
// A job names a share (--share NAME=FOLDER), its scenario and case folders and the flight
// path file; the part tables are made from the empty tables in --templates. Replies carry
// --host as the server's name.
//   runserver [--port N] [--connections N] [--seconds S] [--log FILE] [--host NAME]
//             [--share NAME=FOLDER]... [--templates FOLDER] [--plant FILE] [--flood BYTES] SCRIPT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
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
                points.push_back({Trim(t.get_text(1)), i + 1, j + 1, x0 + i * dI, y0 + j * dJ});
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
bool WritePart(const Job& job, const std::string& table, Rows rows) {
    DbfTable t;
    if (!t.open(DbfTable::kCreate, (fs::path(g_options.templates) / table).string(),
                PartPath(job, table).string()))
        return false;
    rows(t);
    return t.close();
}

void GridRow(DbfTable& t, const GridPoint& g) {
    t.blank_record();
    t.set_text(1, g.grid);
    t.set_int(2, g.i);
    t.set_int(3, g.j);
    t.set_real(4, g.x);
    t.set_real(5, g.y);
    for (int f = 9; f <= t.field_count(); ++f) t.set_real(f, g.i + g.j / 100.0);
    t.append_record();
}

bool WriteGridPart(const Job& job, const std::string& table, const std::vector<GridPoint>& points,
                   const Spoil& spoil) {
    const apx::run::CellShare share = PartShare(job, static_cast<long long>(points.size()), spoil);
    if (share.count == 0) return true;
    return WritePart(job, table, [&](DbfTable& t) {
        for (long long p = share.first; p < share.first + share.count; ++p)
            for (int copy = 0; copy < (spoil.twice ? 2 : 1); ++copy)
                GridRow(t, points[static_cast<size_t>(p)]);
        if (spoil.ghost) GridRow(t, GridPoint{"GHOST", 1, 1, 0, 0});
    });
}

bool WritePointPart(const Job& job, const std::string& table, const std::vector<std::string>& ids,
                    const Spoil& spoil) {
    const apx::run::CellShare share = PartShare(job, static_cast<long long>(ids.size()), spoil);
    if (share.count == 0) return true;
    return WritePart(job, table, [&](DbfTable& t) {
        for (long long p = share.first; p < share.first + share.count; ++p)
            for (int copy = 0; copy < (spoil.twice ? 2 : 1); ++copy) {
                t.blank_record();
                t.set_text(1, ids[static_cast<size_t>(p)]);
                t.set_real(2, static_cast<double>(p));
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

// The fixed contour grid of the flight-path file, read as far as its grids; false when it has none.
bool FixedGrid(const fs::path& flightPath, apx::engines::PthGrid& out) {
    apx::engines::FlightPthReader r;
    if (!r.open(flightPath.string()) || !r.readNoiseCurves()) return false;
    const apx::engines::PthHeader& h = r.header();
    for (int k = 0; k < h.numb_apln_ops; ++k)
        if (!r.readOperation()) return false;
    if (!r.readHelicopters()) return false;
    for (int k = 0; k < h.numb_helo_ops; ++k)
        if (!r.readHeloOperation()) return false;
    for (int k = 0; k < h.numb_grid; ++k) {
        if (!r.readGrid()) return false;
        if (r.grid().grid_type == 'F') {
            out = r.grid();
            return true;
        }
    }
    return false;
}

// The cell's run of the fixed grid's points, I outer and J inner, as the merge joins them:
// "fixedgrid" for cell 0, "fixedgridNNNNNN" after it. Each point is x and y (4-byte floats)
// and its value I + J / 100 (8 bytes).
bool WriteFixedGridPart(const Job& job) {
    apx::engines::PthGrid grid;
    if (!FixedGrid(job.flightPath, grid)) return true;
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
    std::string record;
    for (long long p = share.first; p < share.first + share.count; ++p) {
        const int i = static_cast<int>(p / grid.numb_j), j = static_cast<int>(p % grid.numb_j);
        const apx::engines::PthGridPoint at = apx::engines::gridPoint(grid, i, j);
        record.clear();
        apx::engines::FieldWriter out(record);
        out.f32(at.x);
        out.f32(at.y);
        out.f64(i + j / 100.0);
        if (!file.write(record)) return false;
    }
    return file.commit();
}

bool WriteCell(const Job& job, const std::set<std::string>& modes) {
    const fs::path scenarioFolder = job.caseFolder.parent_path();
    const fs::path study = scenarioFolder.parent_path();
    const std::vector<bool> on = Switches(study, scenarioFolder.filename().string());
    Spoil spoil;
    spoil.twice = modes.count("double") != 0;
    spoil.nextCell = modes.count("swap") != 0;
    Spoil standard = spoil;
    standard.ghost = modes.count("ghost") != 0;
    bool ok = true;
    if (on[0])
        ok = WriteGridPart(job, "grid_std.dbf", GridPoints(scenarioFolder, 'S'), standard) && ok;
    if (on[1])
        ok = WriteGridPart(job, "grid_dtl.dbf", GridPoints(scenarioFolder, 'D'), spoil) && ok;
    if (on[2])
        ok = WritePointPart(job, "pop_nois.dbf", PointIds(study / "pop_pts.dbf"), spoil) && ok;
    if (on[3])
        ok = WritePointPart(job, "loc_nois.dbf", PointIds(study / "loc_pts.dbf"), spoil) && ok;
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
    return WriteFixedGridPart(job) && ok;
}

std::string Reply(int cell, int state) {
    return "0:" + std::to_string(cell) + ":" + std::to_string(state) + ":" + g_options.host +
           std::string(1, '\0');
}

void Serve(Connection& connection, const std::set<std::string>& modes) {
    int jobs = 0;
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
        connection.Send(Reply(job.cell, 2));
        if (modes.count("flood") != 0)
            connection.Note("# flooded " +
                            std::to_string(connection.Repeat(Reply(job.cell, 2), g_options.flood)) +
                            " bytes");
        if (modes.count("hang") != 0) continue;
        const bool written =
            (modes.count("nopart0") != 0 && job.cell == 0) || WriteCell(job, modes);
        connection.Send(Reply(job.cell, written ? 3 : 9));
    }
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
                     "SCRIPT\n";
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
