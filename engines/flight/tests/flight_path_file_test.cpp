// The flight-path file of a mode F run: the demo study end to end, the write phase's
// failures, and the operation writers on hand-made paths read back through the reader.
#include "engines/flight/flight_path_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "engines/common/flight_pth_reader.h"
#include "engines/flight/tests/input_fixture.h"
#include "engines/flight/tests/path_fixture.h"
#include "platform/base/testing/child_limits.h"

using namespace apx::flight;
using namespace apx::flight::test;
using apx::engines::FlightPthReader;
using apx::engines::PthSegment;

namespace {

template <class T>
T fieldAt(const std::string& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

ProgramRun runTool(const char* tool, const std::vector<std::string>& args) {
    fs::path out = freshFolder("tool") / "out.txt";
    apx::platform::ProcessOptions options;
    options.stdoutFile = out;
    ProgramRun run;
    run.status = apx::platform::runProgram(fs::path(APX_BIN_DIR) / tool, args, options);
    run.console = readText(out);
    return run;
}

ProgramRun runModeF(const fs::path& study) {
    return runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"});
}

struct WrittenPath {
    std::string track;  // track identifier and sub-track
    std::vector<PthSegment> segments;
};

// Every airplane path of a file, in file order.
std::vector<WrittenPath> airplanePaths(const std::string& path) {
    FlightPthReader reader;
    std::vector<WrittenPath> paths;
    if (!reader.open(path) || !reader.readNoiseCurves()) return paths;
    for (int k = 0; k < reader.header().numb_apln_ops; ++k) {
        if (!reader.readOperation()) break;
        if (!reader.operationIsRunup())
            paths.push_back({reader.path().trk_id + reader.path().sub_trk, reader.segments()});
    }
    return paths;
}

// Segments of every airplane path of a file, in file order.
std::vector<std::vector<PthSegment>> pathSegments(const std::string& path) {
    std::vector<std::vector<PthSegment>> paths;
    for (WrittenPath& written : airplanePaths(path)) paths.push_back(std::move(written.segments));
    return paths;
}

class DemoFlightPaths : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        study_ = new fs::path(demoCopy("pth-demo"));
        run_ = new ProgramRun(runModeF(*study_));
    }
    static void TearDownTestSuite() {
        delete study_;
        delete run_;
    }
    static fs::path caseFolder() { return *study_ / "SCEN1" / "CASE1"; }

    static fs::path* study_;
    static ProgramRun* run_;
};
fs::path* DemoFlightPaths::study_ = nullptr;
ProgramRun* DemoFlightPaths::run_ = nullptr;

TEST_F(DemoFlightPaths, RunWritesTheCaseFileWhoseSizeMatchesItsCounts) {
    ASSERT_EQ(run_->status, 0) << run_->console;
    EXPECT_TRUE(contains(run_->console, "Writing " + (caseFolder() / "flight.pth").string()));
    const ProgramRun info = runTool("pthinfo", {(caseFolder() / "flight.pth").string()});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(contains(info.console, "size ok")) << info.console;
    EXPECT_TRUE(contains(info.console, "numb_apln_ops     = 26")) << info.console;
}

TEST_F(DemoFlightPaths, HeaderBytesHoldTheCaseSettingsAndCounts) {
    const std::string bytes = readText(caseFolder() / "flight.pth");
    ASSERT_GE(bytes.size(), 1662u);
    EXPECT_EQ(std::string(bytes.c_str()), caseFolder().string());  // no final separator
    EXPECT_EQ(fieldAt<int16_t>(bytes, 1630), 4);   // numb_ngroup: the four airplanes' identifiers
    EXPECT_EQ(fieldAt<int16_t>(bytes, 1632), 58);  // numb_noise
    EXPECT_EQ(fieldAt<int32_t>(bytes, 1634), 26);  // numb_apln_ops
    const int32_t counts[] = {2, 4, 4, 3, 3, 0};   // helo, helo ops, grids, pop, loc, scr
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(fieldAt<int32_t>(bytes, 1638 + 4 * k), counts[k]) << k;
    EXPECT_EQ(bytes[301], 'S');
    EXPECT_EQ(std::string(bytes.data() + 302, 4), std::string("DNL\0", 4));
    EXPECT_EQ(fieldAt<int32_t>(bytes, 585), -9999);
    EXPECT_EQ(bytes[1609], 'Y');
    EXPECT_EQ(bytes[1614], 1);  // DNL switch
}

TEST_F(DemoFlightPaths, EveryPathEndsWithAUnitSegmentAndCarriesDefinedEmissionsCodes) {
    const auto paths = pathSegments((caseFolder() / "flight.pth").string());
    ASSERT_EQ(paths.size(), 25u);  // 26 operations, one run-up
    const std::set<int32_t> codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
    for (const auto& segments : paths) {
        ASSERT_GE(segments.size(), 2u);
        EXPECT_EQ(segments.back().length, 1.0f);
        EXPECT_EQ(segments.back().d_spd, 0.0f);
        EXPECT_EQ(segments.back().d_thr, 0.0f);
        EXPECT_EQ(segments.back().duration, 0.0f);
        for (const PthSegment& s : segments) {
            EXPECT_TRUE(codes.count(s.emissionsMode)) << s.emissionsMode;
            EXPECT_EQ(s.bank, 0.0f);  // the demo scenario does not bank
        }
    }
}

TEST_F(DemoFlightPaths, DumpHoldsTheHeaderLevelOnly) {
    const std::string text = readText(caseFolder() / "flight.txt");
    EXPECT_EQ(text.rfind("APX 7.0\nHEADER DATA\n", 0), 0u) << text;
    EXPECT_FALSE(contains(text, "\r")) << "the engine's dump keeps bare line feeds";
    const std::string last = "  numb_scr_pts      = 0   \n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_FALSE(contains(text, "AIRPLANE OPERATIONS"));
}

TEST(FlightPathFile, MissingScenarioCaseFolderEndsTheWritePhase) {
    const fs::path study = demoCopy("pth-missing");
    fs::remove_all(study / "SCEN1" / "CASE1");
    const ProgramRun run = runModeF(study);
    EXPECT_EQ(run.status, 246);  // -10
    EXPECT_TRUE(contains(run.console, "FATAL WRITE FLIGHT PATH ERRORS")) << run.console;
    const auto lines = messageLines(readText(study / "SCEN1" / "Error&Warning.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(contains(lines.back(), "E> Cannot open ")) << lines.back();
    EXPECT_TRUE(contains(lines.back(), "CASE1/flight.pth")) << lines.back();
}

// A save that fails ends the write phase with one line naming the file and the reason; what
// was there stays and no temporary file is left.
TEST(FlightPathFile, FailedWriteLeavesNoShortFileInPlace) {
    struct Case {
        const char* what;
        rlim_t fileSize;     // bytes per file the run may write
        bool folderInPlace;  // a folder in the file's place: the new file cannot replace it
        const char* line;    // after "E> ", up to the path
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place", RLIM_INFINITY, true, "Cannot rename the new file to ",
         ": Is a directory"},
        // The calculated operations (under 3000 bytes) fit, the 60 kB file does not.
        {"writes failing past 10000 bytes", 10000, false, "Cannot write ", ": File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path study = demoCopy("pth-blocked");
        const fs::path folder = study / "SCEN1" / "CASE1";
        const fs::path file = folder / "flight.pth";
        if (c.folderInPlace) {
            fs::create_directories(file);
            writeText(file / "old file", "old file");
        } else {
            writeText(file, "old file");
        }
        const int status =
            apx::testing::withFileSizeLimit(c.fileSize, [&] { return runModeF(study).status; });
        EXPECT_EQ(status, 246);  // -10
        EXPECT_EQ(readText(c.folderInPlace ? file / "old file" : file), "old file");
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        const std::string text = readText(study / "SCEN1" / "Error&Warning.txt");
        const std::string line = std::string("E> ") + c.line + file.string() + c.reason + "\n";
        EXPECT_EQ(countOf(text, line), 1) << text;
        EXPECT_FALSE(contains(text, "Cannot write cannot")) << text;
    }
}

TEST(FlightPathFile, CaseFolderTooLongForTheHeaderIsLeftOutOfIt) {
    // 300 bytes of case folder path: the header's 255-byte field cannot hold it, and the
    // noise engine finds the case folder beside the file anyway.
    const fs::path base = freshFolder("pth-deep");
    const size_t rest = (base / "SCEN1" / "CASE1").string().size() + 1;
    ASSERT_LT(rest, 300u);
    fs::path deep = base;
    for (size_t left = 301 - rest; left > 0;) {
        // Components of at most 100 bytes, well under a file name's limit.
        const size_t n = left > 101 ? 50 : left - 1;
        deep /= std::string(n, 'd');
        left -= n + 1;
    }
    fs::create_directories(deep);
    fs::copy(APX_DEMO_DIR, deep, fs::copy_options::recursive);
    const fs::path folder = deep / "SCEN1" / "CASE1";
    ASSERT_EQ(folder.string().size(), 300u);
    const ProgramRun run = runModeF(deep);
    ASSERT_EQ(run.status, 0) << run.console;
    FlightPthReader reader;
    ASSERT_TRUE(reader.open((folder / "flight.pth").string()));
    EXPECT_EQ(reader.header().case_id, "");
    EXPECT_GT(reader.header().numb_apln_ops, 0);
}

// The demo scenario's table with one field changed (fields from 1).
void changeScenarioField(const fs::path& study, int field, const std::string& value) {
    std::string layout = splitText(readText(fs::path(APX_SOURCE_DIR) / "data/demo/scenario.tsv"),
                                   '\n')[1];
    for (char& ch : layout)
        if (ch == '\t') ch = ' ';
    std::vector<std::string> rows;
    for (const std::string& row : tableRows(study / "scenario.dbf")) {
        auto values = splitText(row, '|');
        values.at(static_cast<size_t>(field - 1)) = value;
        std::string joined = values[0];
        for (size_t k = 1; k < values.size(); ++k) joined += "|" + values[k];
        rows.push_back(joined);
    }
    writeTable(study / "scenario.dbf", layout, rows);
}

// The bank an end point takes, that of a left turn of 50 nautical miles at its speed:
// atan(V² / (303805.7745 ft x 32.17 ft/s²)) with V = knots / 0.5924838 ft/s; 0 below one
// degree (245 knots).
double endPointBank(double knots) {
    const double v = knots / 0.5924838;
    const double bank = std::atan(v * v / (303805.7745 * 32.17)) * kDegPerRad;
    return bank < 1.0 ? 0.0 : bank;
}

TEST(FlightPathFile, ScenarioWithBankingBanksTurnsByTheirSideAndKeepsStraightTracksLevel) {
    const fs::path study = demoCopy("pth-bank");
    changeScenarioField(study, 39, "Y");
    const ProgramRun run = runModeF(study);
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.console;
    const std::set<std::string> left = {"DW1", "AS0", "D040", "AP0"};
    const std::set<std::string> right = {"DW2", "DN0"};
    const auto paths = airplanePaths((study / "SCEN1" / "CASE1" / "flight.pth").string());
    ASSERT_EQ(paths.size(), 25u);
    for (const WrittenPath& path : paths) {
        ASSERT_GE(path.segments.size(), 3u);
        float least = 0.0f, most = 0.0f;
        for (std::size_t k = 1; k + 1 < path.segments.size(); ++k) {
            least = std::min(least, path.segments[k].bank);
            most = std::max(most, path.segments[k].bank);
        }
        EXPECT_GE(least, left.count(path.track) ? 0.0f : -30.0f) << path.track;
        EXPECT_LE(most, right.count(path.track) ? 0.0f : 30.0f) << path.track;
        // The end points take a small left bank (the fast ends of the demo's departures and
        // approaches, near 290 and 270 knots, about 1.4 and 1.2 degrees); its turns lie far
        // enough from the ends that the smoothing leaves them their side.
        for (const PthSegment* end : {&path.segments.front(), &path.segments.back()})
            EXPECT_GE(end->bank, 0.0f) << path.track;
        if (left.count(path.track)) {
            EXPECT_GE(most, 1.0f) << path.track;
        } else if (right.count(path.track)) {
            EXPECT_LE(least, -1.0f) << path.track;
        } else {
            EXPECT_TRUE(least == 0.0f && most == 0.0f) << path.track;
            // With no bank between them there is nothing to smooth the ends with.
            for (const PthSegment* end : {&path.segments.front(), &path.segments.back()})
                EXPECT_NEAR(end->bank, endPointBank(end->speed), 1e-3) << path.track;
        }
    }
    // Each path is banked once, so none is reported twice.
    std::set<std::string> reported;
    for (const std::string& line : messageLines(readText(study / "SCEN1" / "Error&Warning.txt")))
        if (contains(line, "Bank")) {
            EXPECT_TRUE(reported.insert(line).second) << line;
        }
}

TEST(FlightPathFile, FixedContourGridIsWrittenAsTypeFAtTheRefinementSpacing) {
    const fs::path study = demoCopy("pth-fixed");
    changeScenarioField(study, 7, "B");
    const ProgramRun run = runModeF(study);
    ASSERT_EQ(run.status, 0) << run.console;
    FlightPthReader reader;
    ASSERT_TRUE(reader.open((study / "SCEN1" / "CASE1" / "flight.pth").string()));
    EXPECT_EQ(reader.header().do_contours, 'Y');
    EXPECT_EQ(reader.header().use_boundary_file, 'N');
    ASSERT_TRUE(reader.readNoiseCurves());
    for (int k = 0; k < reader.header().numb_apln_ops; ++k) ASSERT_TRUE(reader.readOperation());
    ASSERT_TRUE(reader.readHelicopters());
    for (int k = 0; k < reader.header().numb_helo_ops; ++k) ASSERT_TRUE(reader.readHeloOperation());
    ASSERT_TRUE(reader.readGrid());  // CONTOUR, the first by identifier
    const auto& grid = reader.grid();
    EXPECT_EQ(grid.grid_id, "CONTOUR");
    EXPECT_EQ(grid.grid_type, 'F');
    // 16 nmi at refinement 8: 1 + 8 base cells, each cut 2^6 times.
    const double spacing = 16.0 / (9 * 64);
    EXPECT_EQ(grid.numb_i, 577);
    EXPECT_EQ(grid.numb_j, 577);
    EXPECT_NEAR(grid.delta_i, spacing * 1852 / 0.3048, 1e-3);
    EXPECT_NEAR(grid.origin_x, -8 * 1852 / 0.3048, 1e-2);
}

// Operation writers on hand-made paths, read back through the reader.
class OperationWriters : public HandPath {
protected:
    // Writes a header for the operations, then each operation, and reads the paths back.
    std::vector<std::vector<PthSegment>> writeAndRead(const std::vector<Operation*>& ops,
                                                      bool banking) {
        const fs::path file = freshFolder("writers") / "flight.pth";
        apx::engines::FlightPthWriter writer;
        EXPECT_TRUE(writer.open(file.string()));
        PthWrite out{writer, banking, global, study, {}};
        apx::engines::PthHeader header;
        header.numb_apln_ops = static_cast<int32_t>(ops.size());
        writer.write(header);
        for (Operation* op : ops) op->write_operation(out);
        EXPECT_TRUE(writer.commit()) << writer.error();
        return pathSegments(file.string());
    }
    FlightPath& approach() {
        FlightPath& path = makePath('A', {{-10, 0}, {0, 0}, {2, 0}},
                                    {{0, 1050, 150, 5000, 'A'}, {20000, 50, 140, 5000, 'A'},
                                     {21000, 0, 140, 5000, 'A'}, {22000, 0, 100, 5000, 'D'},
                                     {25000, 0, 30, 5000, 'D'}});
        EXPECT_TRUE(path.compute_path_points(global));
        path.adjust_path_points(global);
        path.assign_emissions_modes();
        return path;
    }
    Case theCase{"CASE1/"};
};

TEST_F(OperationWriters, JetApproachWritesReverseThrustOnTheRunwayAsApproach) {
    FlightPath& path = approach();
    Aircraft& jet = *study.aircraft.find("JET1");
    auto& op = FlightOperation::create(theCase, jet, path, {1, 0, 0});
    const auto paths = writeAndRead({&op}, false);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), path.points.size());
    bool sawDeparture = false;
    for (size_t k = 0; k < paths[0].size(); ++k) {
        sawDeparture = sawDeparture || path.points.item(static_cast<int>(k))->mode == 'D';
        EXPECT_EQ(paths[0][k].op, 'A') << k;
    }
    EXPECT_TRUE(sawDeparture);
    EXPECT_FALSE(global.fatal());
}

TEST_F(OperationWriters, OperationsSharingAPathWriteTheSameSegmentsAndLeaveThePathAsComputed) {
    FlightPath& path = approach();
    for (PathPoint& p : path.points) p.bank = 5.0;  // what an earlier adjustment might leave
    Aircraft& jet = *study.aircraft.find("JET1");
    auto& first = FlightOperation::create(theCase, jet, path, {1, 0, 0});
    auto& second = FlightOperation::create(theCase, jet, path, {0, 1, 0});
    for (bool banking : {false, true}) {
        const auto paths = writeAndRead({&first, &second}, banking);
        ASSERT_EQ(paths.size(), 2u);
        EXPECT_EQ(paths[0], paths[1]) << banking;
    }
    for (const PathPoint& p : path.points) EXPECT_EQ(p.bank, 5.0);
}

TEST_F(OperationWriters, BankedPathIsWorkedOutOnceWhicheverOperationWritesIt) {
    // Three nautical miles east, a quarter circle of 2 nautical miles to the left, then north.
    std::vector<std::pair<double, double>> track = {{0, 0}};
    for (int degrees = 0; degrees <= 90; degrees += 5) {
        const double t = degrees * kRadPerDeg;
        track.emplace_back(3.0 + 2.0 * std::sin(t), 2.0 * (1.0 - std::cos(t)));
    }
    track.emplace_back(5.0, 7.0);
    FlightPath& path = makePath('D', track,
                                {{0, 0, 0, 7000, 'D'}, {5000, 0, 160, 7000, 'D'},
                                 {10000, 1000, 180, 7000, 'D'}, {60000, 3000, 200, 7000, 'D'}});
    ASSERT_TRUE(path.compute_path_points(global));
    path.adjust_path_points(global);
    path.assign_emissions_modes();
    Aircraft& jet = *study.aircraft.find("JET1");
    NoiseGroup& group = study.noiseGroups.findOrCreate("N1");
    group.thrustType = 'L';
    jet.noiseGroup = &group;
    jet.engineCount = 2;
    path.owner->owner->weight = 100000.0;
    path.owner->temperature = 59.0;
    path.owner->pressure = 29.92;
    auto& first = FlightOperation::create(theCase, jet, path, {1, 0, 0});
    auto& second = FlightOperation::create(theCase, jet, path, {0, 1, 0});
    const auto level = writeAndRead({&first}, false);
    const auto banked = writeAndRead({&first, &second}, true);
    const auto again = writeAndRead({&second, &first}, true);
    ASSERT_EQ(banked.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(banked[1], banked[0]);
    EXPECT_EQ(again[0], banked[0]);
    EXPECT_EQ(again[1], banked[0]);
    // The turn is banked to the left and the adjustment lowered the climb after it.
    float most = 0.0f;
    for (const PthSegment& s : banked[0]) most = std::max(most, s.bank);
    EXPECT_GT(most, 10.0f);
    EXPECT_LT(banked[0].back().z, level[0].back().z);
    for (const PthSegment& s : level[0]) EXPECT_EQ(s.bank, 0.0f);
}

TEST_F(OperationWriters, OperationOfAnotherAircraftIsReportedAndStillWritten) {
    FlightPath& path = approach();
    Aircraft& other = study.aircraft.findOrCreate("OTHER");
    auto& op = FlightOperation::create(theCase, other, path, {1, 0, 0});
    const auto paths = writeAndRead({&op}, false);
    EXPECT_TRUE(global.fatal());
    EXPECT_EQ(paths.size(), 1u);
}

}  // namespace
