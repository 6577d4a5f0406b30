// The runway and track graphics file of a mode F run: which runway ends and tracks the
// operations bring into it and in what order, the fields taken from the built tracks, the
// file's bytes, a file that cannot be written, and the file a whole run leaves.
#include "engines/flight/graphics_track_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engines/common/rwy_trk_file.h"
#include "engines/flight/constants.h"
#include "engines/flight/phases.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;
namespace rt = apx::engines;

namespace {

std::vector<std::string> ids(const rt::RwyTrkFile& file) {
    std::vector<std::string> out;
    for (const auto& e : file.runwayEnds) out.push_back(e.id);
    return out;
}
// "runway end/track" of every track record.
std::vector<std::string> trackNames(const rt::RwyTrkFile& file) {
    std::vector<std::string> out;
    for (const auto& t : file.tracks) out.push_back(t.head.runwayEnd + "/" + t.head.trackId);
    return out;
}

// Runway 09/27 from (-1, 0) to (1, 0), 150 ft wide, and helipad H1; the tracks are given
// their built points by hand.
class GraphicsTrackFile : public FlightInputTest {
protected:
    void SetUp() override {
        FlightInputTest::SetUp();
        firstCase().metric = &study.metrics.findOrCreate("DNL");
        rw09 = &end("09", -1.0, 0.0, {1.0, 0.0, 0.0});
        rw27 = &end("27", 1.0, 0.0, {-1.0, 0.0, 0.0});
        rw09->otherEnd = rw27;
        rw27->otherEnd = rw09;
        helipad = &end("H1", 0.5, 2.0, {1.0, 0.0, 0.0});
        helipad->isRunway = false;
        helipad->otherEnd = helipad;
        helipad->length = helipad->width = 100.0;
        airplane = &study.aircraft.findOrCreate("JET1");
        helicopter = &study.aircraft.emplace("HELO1", 'H');
    }

    RunwayEnd& end(const std::string& id, double x, double y, Vector3 direction) {
        RunwayEnd& e = study.runwayEnds.findOrCreate(id);
        e.position = {x, y};
        e.direction = direction;
        e.length = 2.0 * kFeetPerNmi;
        e.width = 150.0;
        e.read = true;
        return e;
    }
    static Track& track(RunwayEnd& end, char operation, const std::string& id,
                        const std::string& sub, char type) {
        const std::string name = operation == 'A' ? "APP" : operation == 'D' ? "DEP" : "TAX";
        Track& t = Track::create(end, end.key + "-" + name + "-" + id + "-" + sub,
                                 end.isRunway ? 'A' : 'H', operation, id, sub);
        t.trackType = type;
        return t;
    }
    Track& overflight(const std::string& id) {
        Track& t = Track::createVector(study, "OVF-" + id + "-0", 'A', id, "0");
        t.trackType = 'P';
        return t;
    }
    static void points(Track& t, std::initializer_list<std::pair<double, double>> xy) {
        for (auto [x, y] : xy) t.addPoint(x, y, {1.0, 0.0, 0.0});
    }
    static void straight(Track& t, double distance) {
        t.segments.emplace<StraightSegment>(std::to_string(t.segments.size() + 1)).values[0] =
            distance;
    }
    static void turn(Track& t, char side, double degrees, double radius) {
        auto& s = t.segments.emplace<TurnSegment>(std::to_string(t.segments.size() + 1));
        s.type = side;
        s.values[0] = degrees;
        s.values[1] = radius;
    }
    // A flight of `aircraft` on the track, in the first case's operations.
    Operation& fly(Track& t, Aircraft* aircraft = nullptr) {
        Aircraft& a = aircraft ? *aircraft : *airplane;
        const std::string n = std::to_string(++made_);
        Profile& profile = Profile::create(a, "P" + n, t.operation, "STANDARD", "1");
        ComputedProfile& computed = ComputedProfile::create(profile, "K", firstCase(), 0.0, 0.0);
        FlightPath& path = FlightPath::create(computed, t, t.operation);
        if (a.isHelicopter()) return HeloOperation::create(firstCase(), a, path, {1.0, 0.0, 0.0});
        return FlightOperation::create(firstCase(), a, path, {1.0, 0.0, 0.0});
    }

    // Writes the file and reads it back.
    rt::RwyTrkFile written() {
        ::testing::internal::CaptureStdout();
        writeGraphicsTrackFile(*global, study);
        console = ::testing::internal::GetCapturedStdout();
        rt::RwyTrkFile file;
        std::string error;
        EXPECT_TRUE(rt::readRwyTrkFile(path(), file, error)) << error;
        return file;
    }
    fs::path path() const { return folder.dir / "SCEN1" / "_rwy_trk.bin"; }

    RunwayEnd* rw09 = nullptr;
    RunwayEnd* rw27 = nullptr;
    RunwayEnd* helipad = nullptr;
    Aircraft* airplane = nullptr;
    Aircraft* helicopter = nullptr;
    std::string console;

private:
    int made_ = 0;
};

template <class T>
T at(const std::string& b, size_t offset) {
    T v{};
    if (offset + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
    return v;  // the test hosts are little-endian
}

TEST_F(GraphicsTrackFile, BytesOfAStraightAndACurvedTrack) {
    // A straight departure from 27 given by points, and an approach to 09 built from a
    // straight leg and a left turn: lead-in, turn, threshold, roll.
    Track& straightTrack = track(*rw27, 'D', "DW", "0", 'P');
    points(straightTrack, {{1.0, 0.0}, {-3.0, 0.0}, {-103.0, 0.0}});
    Track& curved = track(*rw09, 'A', "AC", "0", 'V');
    straight(curved, 4.0);
    turn(curved, 'L', 90.0, 2.0);
    points(curved, {{-3.0, -6.0}, {-3.0, -2.0}, {-1.0, 0.0}, {1.0, 0.0}});
    fly(straightTrack);
    fly(curved);

    written();
    const std::string b = readText(path());
    const size_t tracks = 185 + 2 * 37;
    const size_t second = tracks + 35 + 2 * 14;
    ASSERT_EQ(b.size(), second + 35 + 3 * 8);
    EXPECT_EQ(at<int32_t>(b, 5), 185);
    EXPECT_EQ(at<int32_t>(b, 13), static_cast<int32_t>(tracks));
    EXPECT_STREQ(b.data() + 49, "SCEN1");
    EXPECT_STREQ(b.data() + 130, "KTST");
    EXPECT_STREQ(b.data() + 170, "DNL");
    EXPECT_EQ(at<int16_t>(b, 179), 2);
    EXPECT_EQ(at<int16_t>(b, 183), 2);

    // The first operation's runway end, then its other end.
    EXPECT_STREQ(b.data() + 185, "27");
    EXPECT_EQ(at<float>(b, 185 + 9), 1.0f);
    EXPECT_EQ(at<float>(b, 185 + 17), -1.0f);
    EXPECT_EQ(at<float>(b, 185 + 25), static_cast<float>(kPi));
    EXPECT_EQ(at<float>(b, 185 + 29), static_cast<float>(2.0 * kFeetPerNmi));
    EXPECT_EQ(at<float>(b, 185 + 33), 150.0f);
    EXPECT_STREQ(b.data() + 185 + 37, "09");
    EXPECT_EQ(at<float>(b, 185 + 37 + 9), -1.0f);
    EXPECT_EQ(at<float>(b, 185 + 37 + 17), 1.0f);
    EXPECT_EQ(at<float>(b, 185 + 37 + 25), 0.0f);

    // Tracks by key: the approach to 09 first, shown from its threshold.
    EXPECT_EQ(b[tracks], 1);
    EXPECT_EQ(b[tracks + 1], 1);
    EXPECT_STREQ(b.data() + tracks + 2, "AC");
    EXPECT_STREQ(b.data() + tracks + 11, "09");
    EXPECT_EQ(at<int16_t>(b, tracks + 20), 2);
    EXPECT_EQ(at<float>(b, tracks + 22), -1.0f);
    EXPECT_EQ(at<float>(b, tracks + 26), 0.0f);
    EXPECT_EQ(at<float>(b, tracks + 30), static_cast<float>(kHalfPi));
    EXPECT_EQ(b[tracks + 34], 'V');
    EXPECT_EQ(b[tracks + 35], 'd');
    EXPECT_EQ(b[tracks + 36], 'D');
    EXPECT_EQ(at<float>(b, tracks + 37), 4.0f);
    EXPECT_EQ(at<float>(b, tracks + 41), 0.0f);
    EXPECT_EQ(at<int32_t>(b, tracks + 45), 0);
    EXPECT_EQ(b[tracks + 49], 'f');
    EXPECT_EQ(at<float>(b, tracks + 51), 2.0f);
    EXPECT_EQ(at<float>(b, tracks + 55), static_cast<float>(kHalfPi));

    EXPECT_EQ(b[second + 1], 0);
    EXPECT_STREQ(b.data() + second + 2, "DW");
    EXPECT_STREQ(b.data() + second + 11, "27");
    EXPECT_EQ(at<int16_t>(b, second + 20), 3);
    EXPECT_EQ(at<float>(b, second + 22), 1.0f);
    EXPECT_EQ(at<float>(b, second + 30), static_cast<float>(kPi));
    EXPECT_EQ(b[second + 34], 'P');
    EXPECT_EQ(at<float>(b, second + 35 + 8), -3.0f);
    EXPECT_EQ(at<float>(b, second + 35 + 16), -103.0f);

    EXPECT_EQ(console, "  " + path().generic_string() + "\n");
    EXPECT_TRUE(messageLines(messages()).empty()) << messages();
}

TEST_F(GraphicsTrackFile, EachRunwayEndOnceAndTracksByKey) {
    // Operations on both ends of one runway, twice on one track, a run-up, an overflight,
    // a dispersed sub-track and a helicopter taxi from a helipad.
    Track& dep = track(*rw27, 'D', "DW", "0", 'P');
    points(dep, {{1.0, 0.0}, {-3.0, 0.0}});
    Track& spread = track(*rw27, 'D', "DW", "1", 'P');
    points(spread, {{1.0, 0.0}, {-3.0, 1.0}, {-5.0, 3.0}});
    Track& app = track(*rw09, 'A', "AE", "0", 'P');
    points(app, {{-5.0, 0.0}, {-1.0, 0.0}, {1.0, 0.0}});
    Track& taxi = track(*helipad, 'X', "HX", "0", 'P');
    taxi.heading = 90.0;
    points(taxi, {{0.5, 2.0}, {0.5, 3.0}});
    Track& ovf = overflight("O1");
    points(ovf, {{-9.0, 9.0}, {9.0, 9.0}});
    fly(ovf);
    fly(app);
    RunupOperation::create(firstCase(), *airplane, "PAD1");
    fly(dep);
    fly(app);
    fly(spread);
    fly(taxi, helicopter);

    const rt::RwyTrkFile file = written();
    // The overflight adds no runway end; the helipad is its own other end.
    EXPECT_EQ(ids(file), (std::vector<std::string>{"09", "27", "H1", "H1"}));
    EXPECT_EQ(file.header.trackOffset, 185 + 4 * 37);
    EXPECT_EQ(trackNames(file),
              (std::vector<std::string>{"09/AE", "27/DW", "27/S", "H1/HX", "OVF/O1"}));
    struct {
        size_t index;
        int operation;
        size_t points;
        float x, y;
        double direction;
    } rows[] = {
        {0, 1, 3, -5.0f, 0.0f, 0.0},
        {1, 0, 2, 1.0f, 0.0f, kPi},
        {2, 0, 3, 1.0f, 0.0f, std::atan2(1.0, -4.0)},
        {3, 3, 2, 0.5f, 2.0f, kHalfPi},  // a helicopter track shows its heading
        {4, 4, 2, -9.0f, 9.0f, 0.0},
    };
    for (auto& r : rows) {
        const rt::RwyTrkTrack& t = file.tracks.at(r.index);
        EXPECT_EQ(t.head.operation, r.operation) << r.index;
        EXPECT_EQ(t.head.count, static_cast<int16_t>(r.points)) << r.index;
        EXPECT_EQ(t.points.size(), r.points) << r.index;
        EXPECT_EQ(t.head.x, r.x) << r.index;
        EXPECT_EQ(t.head.y, r.y) << r.index;
        EXPECT_FLOAT_EQ(t.head.direction, static_cast<float>(r.direction)) << r.index;
    }
    // The dispersed sub-track keeps its own points.
    EXPECT_EQ(file.tracks[2].points[2].x, -5.0f);
    EXPECT_EQ(file.tracks[2].points[2].y, 3.0f);
}

TEST_F(GraphicsTrackFile, OverflightsOnlyAndRunUpsOnly) {
    RunupOperation::create(firstCase(), *airplane, "PAD1");
    rt::RwyTrkFile file = written();
    EXPECT_TRUE(file.runwayEnds.empty());
    EXPECT_TRUE(file.tracks.empty());
    EXPECT_EQ(fs::file_size(path()), 185u);

    Track& ovf = overflight("O1");
    points(ovf, {{-9.0, 9.0}, {9.0, 9.0}, {9.0, -9.0}});
    fly(ovf);
    file = written();
    EXPECT_TRUE(file.runwayEnds.empty());
    EXPECT_EQ(file.header.trackOffset, 185);
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0].head.runwayEnd, "OVF");
    EXPECT_EQ(file.tracks[0].head.direction, 0.0f);
    EXPECT_EQ(fs::file_size(path()), 185u + 35u + 3u * 8u);
}

TEST_F(GraphicsTrackFile, LegsOfEverySegmentKind) {
    Track& t = track(*rw27, 'D', "DN", "0", 'V');
    straight(t, 3.0);
    turn(t, 'R', 90.0, 1.5);
    turn(t, 'L', 30.0, 2.5);
    straight(t, 10.0);
    points(t, {{1.0, 0.0}, {-2.0, 0.0}, {-3.5, 1.5}});
    fly(t);
    const rt::RwyTrkFile file = written();
    ASSERT_EQ(file.tracks.size(), 1u);
    const rt::RwyTrkTrack& r = file.tracks[0];
    // A departure built from segments is shown from its first point.
    EXPECT_EQ(r.head.x, 1.0f);
    EXPECT_EQ(r.head.count, 4);
    const std::vector<rt::RwyTrkLeg> legs = {
        {'d', 'D', 3.0f, 0.0f, 0},
        {'g', 'D', 1.5f, static_cast<float>(kHalfPi), 0},
        {'f', 'D', 2.5f, static_cast<float>(kPi / 6.0), 0},
        {'d', 'D', 10.0f, 0.0f, 0},
    };
    ASSERT_EQ(r.legs.size(), legs.size());
    for (size_t i = 0; i < legs.size(); ++i) {
        EXPECT_EQ(r.legs[i].code, legs[i].code) << i;
        EXPECT_EQ(r.legs[i].length, legs[i].length) << i;
        EXPECT_FLOAT_EQ(r.legs[i].angle, legs[i].angle) << i;
        EXPECT_EQ(r.legs[i].unused, 0) << i;
    }
}

TEST_F(GraphicsTrackFile, AFolderThatCannotTakeTheFileGivesAWarning) {
    Track& dep = track(*rw27, 'D', "DW", "0", 'P');
    points(dep, {{1.0, 0.0}, {-3.0, 0.0}});
    fly(dep);
    // A folder in the file's place: the file written cannot be put there.
    fs::create_directory(path());
    ::testing::internal::CaptureStdout();
    writeGraphicsTrackFile(*global, study);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_EQ(messageLines(messages()),
              std::vector<std::string>{"w  Cannot write " + path().generic_string()});
    EXPECT_FALSE(global->fatal());
    for (const auto& entry : fs::directory_iterator(folder.dir / "SCEN1"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// The scenario folder moved away while the run holds it, and a link to a folder outside the
// study put in its place: the file goes into the folder the run opened, wherever it now is,
// and nothing through the link.
TEST_F(GraphicsTrackFile, AScenarioFolderSwappedForALinkLeadsTheFileNowhereElse) {
    Track& dep = track(*rw27, 'D', "DW", "0", 'P');
    points(dep, {{1.0, 0.0}, {-3.0, 0.0}});
    fly(dep);
    const fs::path scenario = folder.dir / "SCEN1";
    const fs::path away = folder.dir / "elsewhere";
    const fs::path outside = folder.dir / "outside";
    fs::create_directory(outside);
    fs::rename(scenario, away);
    fs::create_directory_symlink(outside, scenario);
    ::testing::internal::CaptureStdout();
    writeGraphicsTrackFile(*global, study);
    ::testing::internal::GetCapturedStdout();
    fs::remove(scenario);
    fs::rename(away, scenario);
    EXPECT_TRUE(fs::is_empty(outside));
    rt::RwyTrkFile file;
    std::string error;
    EXPECT_TRUE(rt::readRwyTrkFile(path(), file, error)) << error;
}

TEST_F(GraphicsTrackFile, ReplacesAnOlderFileWhole) {
    writeText(path(), std::string(4000, 'x'));
    Track& dep = track(*rw27, 'D', "DW", "0", 'P');
    points(dep, {{1.0, 0.0}, {-3.0, 0.0}});
    fly(dep);
    written();
    EXPECT_EQ(fs::file_size(path()), 185u + 2u * 37u + 35u + 2u * 8u);
    // Nothing but the file and the message files is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.dir / "SCEN1"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Error&Warning.txt", "ThrustLevelInformation.txt",
                                               "_rwy_trk.bin"}));
}

TEST_F(GraphicsTrackFile, NamesTooLongForTheirFieldsLeaveNoFile) {
    Track& dep = track(*rw27, 'D', "TRACK_789", "0", 'P');
    points(dep, {{1.0, 0.0}, {-3.0, 0.0}});
    fly(dep);
    ::testing::internal::CaptureStdout();
    writeGraphicsTrackFile(*global, study);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(path()));
    const auto lines = messageLines(messages());
    ASSERT_EQ(lines.size(), 1u) << messages();
    EXPECT_EQ(lines[0].rfind("w  Cannot write " + path().generic_string(), 0), 0u) << lines[0];
}

// The whole program on the demo study: its file holds the used runway ends in pairs and the
// used tracks, the approach built from segments shown from its displaced threshold.
TEST(GraphicsTrackFileRun, DemoStudyLeavesItsFile) {
    const fs::path study = demoCopy();
    const ProgramRun run =
        runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"});
    ASSERT_EQ(run.status, 0) << run.console;
    const fs::path file = study / "SCEN1" / "_rwy_trk.bin";
    EXPECT_NE(
        run.console.find("Writing output graphics track files:\n  " + file.generic_string() + "\n"),
        std::string::npos)
        << run.console;
    rt::RwyTrkFile read;
    std::string error;
    ASSERT_TRUE(rt::readRwyTrkFile(file, read, error)) << error;
    EXPECT_EQ(read.header.scenario, "SCEN1");
    EXPECT_EQ(read.header.airport, "XDMO");
    EXPECT_EQ(read.header.metric, "DNL");

    // Both runways in pairs, each end once; the helipad is its own other end.
    ASSERT_EQ(read.runwayEnds.size(), 6u);
    std::vector<std::string> ends = ids(read);
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::string>{"04", "09", "22", "27", "H1", "H1"}));
    for (size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(read.runwayEnds[i].otherX, read.runwayEnds[i + 1].x);
        EXPECT_EQ(read.runwayEnds[i + 1].otherX, read.runwayEnds[i].x);
    }
    for (const auto& e : read.runwayEnds) {
        if (e.id != "27") continue;
        EXPECT_FLOAT_EQ(e.angle, static_cast<float>(kPi));
        EXPECT_NEAR(e.length, 1.4812 * kFeetPerNmi, 0.01);
        EXPECT_EQ(e.width, 150.0f);
    }

    // The used tracks (flight and airport operations) in key order; the two spread
    // departure tracks are named S.
    EXPECT_EQ(trackNames(read),
              (std::vector<std::string>{"04/A04", "04/D04", "09/AP", "09/AW", "09/DE", "22/A22",
                                        "22/D22", "27/AE", "27/AS", "27/DN", "27/DW", "27/S",
                                        "27/S", "H1/HA", "H1/HD"}));
    for (const auto& t : read.tracks) {
        const std::string name = t.head.runwayEnd + "/" + t.head.trackId;
        if (name == "27/AS") {
            // The threshold lies 500 ft inside the end at x 0.7406.
            EXPECT_NEAR(t.head.x, 0.7406 - 500.0 / kFeetPerNmi, 1e-5);
            EXPECT_NEAR(t.head.y, 0.0, 1e-5);
            ASSERT_EQ(t.legs.size(), 3u);
            EXPECT_EQ(t.legs[1].code, 'f');
            EXPECT_FLOAT_EQ(t.legs[1].angle, static_cast<float>(kHalfPi));
            EXPECT_EQ(t.legs[1].length, 2.0f);
        }
        if (name == "09/AP") {
            // A point approach starts 100 nautical miles out and ends with the landing roll.
            EXPECT_EQ(t.head.type, 'P');
            ASSERT_EQ(t.points.size(), 9u);
            EXPECT_EQ(t.head.x, t.points[0].x);
            EXPECT_EQ(t.head.y, t.points[0].y);
            EXPECT_FLOAT_EQ(t.head.direction, std::atan2(t.points[1].y - t.points[0].y,
                                                         t.points[1].x - t.points[0].x));
        }
    }
}

}  // namespace
