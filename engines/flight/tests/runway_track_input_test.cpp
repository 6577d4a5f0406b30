// Runways, runway ends, the used tracks and their segments read from the study's tables.
#include <gtest/gtest.h>

#include <cmath>

#include "engines/flight/airport_layout.h"
#include "engines/flight/constants.h"
#include "engines/flight/phases.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// The warning text expected when segment rows are found out of order; both the rewrite tests and
// the gap test count or search for it in the collected messages.
const std::string kOutOfOrder =
    "w  One or more track segment records are out of order.              "
    "The original trk_segs.dbf file was saved as trk_segs.dbf.bak.\n";

// Fixture that reads a small airport before each test, so a test only needs to create the tracks
// it uses with departure, approach or Track::create and then write track.dbf and trk_segs.dbf.
class LayoutInput : public FlightInputTest {
protected:
    // Runway 09/27, 6076 ft long, rising 12 ft to the east; helipad H1.
    void SetUp() override {
        // The base setup runs first because table, study, global and folder belong to
        // FlightInputTest.
        FlightInputTest::SetUp();
        // The row for runway 09/27 pairs the two ends and gives a width of 150. The helipad row
        // has an empty second end, and its 60 later shows up as the pad's length.
        table("runway.dbf", {{"09", "27", "XDMO", "150", "Y"}, {"H1", "", "XDMO", "60", "N"}});
        // From how the tests read these rows: the columns are end id, x, y, elevation, takeoff
        // threshold, approach threshold, then two values these tests never read, then headwind
        // change. End 09 sits at x = -0.5 and end 27 at x = 0.5, one unit apart.
        table("rwy_end.dbf", {{"09", "-0.5", "0", "100", "1000", "200", "3", "50", "10", "Y"},
                              {"27", "0.5", "0", "112", "0", "500", "3", "50", "0", "Y"},
                              {"H1", "0", "1", "90", "0", "0", "0", "0", "0", "Y"}});
        // Runways are read before their ends, because readRunwayEnds links each end to its other
        // end through the runway records.
        readRunways(*global, study);
        readRunwayEnds(*global, study);
    }
    // Dereferences the lookup without a check, so it is only for ids that SetUp has read.
    RunwayEnd& end(const char* id) { return *study.runwayEnds.find(id); }
    // Creates a departure ('D') from end 09 named "09-DEP-<track>-<sub>". Messages print the end
    // id in front of that name, as in 09-09-DEP-T1-0.
    Track& departure(const char* track, const char* sub = "0") {
        return Track::create(end("09"), std::string("09-DEP-") + track + "-" + sub, 'A', 'D', track,
                             sub);
    }
    // The same as departure but with operation 'A'. These tests read the result as an approach.
    Track& approach(const char* track, const char* sub = "0") {
        return Track::create(end("09"), std::string("09-APP-") + track + "-" + sub, 'A', 'A', track,
                             sub);
    }
    // Reads trk_segs.dbf back as pipe-joined rows, so the rewritten file can be compared text for
    // text.
    std::vector<std::string> segmentRows() { return tableRows(folder.dir / "trk_segs.dbf"); }
};

TEST_F(LayoutInput, RunwayEndsGetDirectionLengthAndGradient) {
    const RunwayEnd& e09 = end("09");
    const RunwayEnd& e27 = end("27");
    EXPECT_EQ(e09.otherEnd, &e27);
    EXPECT_EQ(e27.otherEnd, &e09);
    EXPECT_EQ(e27.width, 150.0);
    // The direction of end 09 points toward end 27 (x from -0.5 to 0.5), so +1. End 27 points the
    // other way.
    EXPECT_DOUBLE_EQ(e09.direction.x, 1.0);
    EXPECT_DOUBLE_EQ(e27.direction.x, -1.0);
    // The ends are one coordinate unit apart, which the test equates with kFeetPerNmi feet.
    EXPECT_DOUBLE_EQ(e09.length, kFeetPerNmi);
    // Elevation rises from 100 to 112, so 12 ft over the length. Seen from end 27 it is a descent,
    // hence the negative gradient.
    EXPECT_DOUBLE_EQ(e09.gradient, 12.0 / kFeetPerNmi);
    EXPECT_DOUBLE_EQ(e27.gradient, -12.0 / kFeetPerNmi);
    EXPECT_EQ(e09.headwindChange, 10.0);
    EXPECT_EQ(e27.approachThreshold, 500.0);

    const RunwayEnd& pad = end("H1");
    EXPECT_FALSE(pad.isRunway);
    // A pad has no other end and points to itself. It takes direction +x, its width as its length,
    // and no gradient.
    EXPECT_EQ(pad.otherEnd, &pad);
    EXPECT_EQ(pad.direction.x, 1.0);
    EXPECT_EQ(pad.length, 60.0);
    EXPECT_EQ(pad.gradient, 0.0);
    // A y of 1 moves the pad north by about one minute of latitude.
    EXPECT_NEAR(pad.position.lat, study.origin.lat + 1.0 / 60.0, 1e-3);
    EXPECT_FALSE(global->fatal());
}

TEST_F(LayoutInput, RunwayEndWithoutRecordIsFatal) {
    // The second end RW22 has no row in rwy_end.dbf, so linking the ends must fail as fatal with
    // exactly one message.
    table("runway.dbf", {{"04", "RW22", "XDMO", "100", "Y"}});
    table("rwy_end.dbf", {{"04", "0", "0", "100", "0", "0", "3", "50", "0", "Y"}});
    // Clears the ends that SetUp read, so only 04 is known when the tables are read again.
    study.runwayEnds.clear();
    readRunways(*global, study);
    readRunwayEnds(*global, study);
    EXPECT_TRUE(global->fatal());
    EXPECT_EQ(countOf("E> Cannot find runway end RW22\n"), 1);
}

TEST_F(LayoutInput, MissingTablesAreErrors) {
    fs::remove(folder.dir / "runway.dbf");
    readRunways(*global, study);
    // A used track is created so that readTracks tries to open track.dbf, which is removed next.
    departure("T1");
    fs::remove(folder.dir / "track.dbf");
    readTracks(*global, study);
    const std::string text = messages();
    EXPECT_NE(text.find("E> Cannot open file " + folder.path() + "runway.dbf\n"),
              std::string::npos);
    EXPECT_NE(text.find("E> Cannot open file " + folder.path() + "track.dbf\n"), std::string::npos);
}

TEST_F(LayoutInput, TrackStartsFromItsRunwayEnd) {
    Track& dep = departure("T1");
    Track& app = approach("T1");
    // A helipad track. Its heading of 90 comes from the last track.dbf column.
    Track& helo = Track::create(end("H1"), "H1-DEP-H-0", 'H', 'D', "H", "0");
    table("track.dbf", {{"09", "D", "T1", "0", "100", "V", "500"},
                        {"09", "A", "T1", "0", "100", "V", "0"},
                        {"H1", "D", "H", "0", "100", "V", "90"}});
    table("trk_segs.dbf", {{"09", "D", "T1", "0", "1", "S", "5", "0"},
                           {"09", "A", "T1", "0", "1", "S", "5", "0"},
                           {"H1", "D", "H", "0", "1", "S", "1", "0"}});
    readTracks(*global, study);
    // 500 ft of delta distance and the 1000 ft displaced takeoff threshold.
    EXPECT_DOUBLE_EQ(dep.startPoint.x, -0.5 + 1500.0 / kFeetPerNmi);
    EXPECT_EQ(dep.startDirection.x, 1.0);
    // The approach has a delta distance of 0, so it starts only the 200 ft approach threshold past
    // the end.
    EXPECT_DOUBLE_EQ(app.startPoint.x, -0.5 + 200.0 / kFeetPerNmi);
    EXPECT_EQ(helo.heading, 90.0);
    // A heading of 90 gives the direction +x with no y part. The start point is the pad's own
    // position (y = 1).
    EXPECT_EQ(helo.startDirection.x, 1.0);
    EXPECT_EQ(helo.startDirection.y, 0.0);
    EXPECT_EQ(helo.startPoint.y, 1.0);
    EXPECT_EQ(dep.percent, 100.0);
    EXPECT_EQ(dep.trackType, 'V');
    ASSERT_EQ(dep.segments.size(), 1u);
    EXPECT_EQ(dep.segments.front().type, 'S');
    EXPECT_EQ(messages().find("E> "), std::string::npos);
}

TEST_F(LayoutInput, UsedTracksMustHaveRecordsAndSegments) {
    departure("T1");
    departure("T2");
    approach("P1");
    // The UNUSED row has no created track, and the test expects no message naming it. RW99 names
    // an unknown end, and 'Q' is not a valid operation in record 5.
    table("track.dbf", {{"09", "D", "T1", "0", "100", "V", "0"},
                        {"09", "A", "P1", "0", "100", "P", "0"},
                        {"09", "D", "UNUSED", "0", "100", "V", "0"},
                        {"RW99", "D", "T9", "0", "100", "V", "0"},
                        {"09", "Q", "T1", "0", "100", "V", "0"}});
    table("trk_segs.dbf", {{"09", "A", "P1", "0", "1", "P", "1", "0"}});
    readTracks(*global, study);
    const std::string text = messages();
    // Expected messages in turn: T2 has no track record, T1 has a record but no segment rows, the
    // point track P1 has one segment row but no points, the end is unknown, and the operation
    // character is bad.
    for (const char* line : {"E> Cannot find record for track 09-09-DEP-T2-0\n",
                             "E> There are no segments defined for track 09-09-DEP-T1-0\n",
                             "E> There are no points defined for track 09-09-APP-P1-0\n",
                             "E> Cannot find record for runway end RW99\n",
                             "E> Bad character 'Q' in record 5 field 2 in file "})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

TEST_F(LayoutInput, PointTracksDropDuplicatesAndPointEachPointOnwards) {
    Track& app = approach("P1");
    table("track.dbf", {{"09", "A", "P1", "0", "100", "P", "0"}});
    // Points 1 and 2 are the same place, so one is dropped and three remain: (-10,0),
    // (-10,0.0001), (-5,0.0001).
    table("trk_segs.dbf", {{"09", "A", "P1", "0", "1", "P", "-10", "0"},
                           {"09", "A", "P1", "0", "2", "P", "-10", "0"},
                           {"09", "A", "P1", "0", "3", "P", "-10", "0.0001"},
                           {"09", "A", "P1", "0", "4", "P", "-5", "0.0001"}});
    readTracks(*global, study);
    ASSERT_EQ(app.points.size(), 3u);
    // Each point points toward the next one. The first step is straight up in y, the second
    // straight along x, and the last point takes the direction of the step that led to it.
    EXPECT_EQ(app.points[0].direction.y, 1.0);
    EXPECT_EQ(app.points[1].direction.x, 1.0);
    EXPECT_EQ(app.points[2].direction.x, 1.0);
    // The dropped point keeps the numbers in order: no rewrite.
    EXPECT_FALSE(fs::exists(folder.dir / "trk_segs.dbf.bak"));
    EXPECT_EQ(countOf("w  Duplicate points on track 09-09-APP-P1-0\n"), 1);
}

TEST_F(LayoutInput, OutOfOrderSegmentsAreRewrittenInOrder) {
    Track& dep = departure("T1");
    approach("T1");
    table("track.dbf",
          {{"09", "D", "T1", "0", "100", "V", "0"}, {"09", "A", "T1", "0", "100", "V", "0"}});
    // The D/T1 rows appear in the order 2, 1, 3, with an A row between them and a row for another
    // end at the bottom.
    table("trk_segs.dbf", {{"09", "D", "T1", "0", "2", "L", "90", "1"},
                           {"09", "A", "T1", "0", "1", "S", "10", "0"},
                           {"09", "D", "T1", "0", "1", "S", "2", "0"},
                           {"09", "D", "T1", "0", "3", "S", "3", "0"},
                           {"27", "D", "OTHER", "0", "1", "S", "1", "0"}});
    // An older .bak is already present, so the test can show that the rewrite replaces it.
    writeText(folder.dir / "trk_segs.dbf.bak", "an older backup");
    readTracks(*global, study);

    // The rewritten table is sorted by end, operation, track, sub-track and segment number, with
    // every number written with four decimals. The row for end 27 keeps its place at the end.
    EXPECT_EQ(segmentRows(), (std::vector<std::string>{
                                 "09|A|T1|0|1|S|10.0000|0.0000", "09|D|T1|0|1|S|2.0000|0.0000",
                                 "09|D|T1|0|2|L|90.0000|1.0000", "09|D|T1|0|3|S|3.0000|0.0000",
                                 "27|D|OTHER|0|1|S|1.0000|0.0000"}));
    // The backup is the table as it was; it replaced the older one.
    EXPECT_EQ(tableRows(folder.dir / "trk_segs.dbf.bak").front(), "09|D|T1|0|2|L|90.0000|1.0000");
    // The segments are read in number order, so the 'L' segment numbered 2 is the second one.
    ASSERT_EQ(dep.segments.size(), 3u);
    EXPECT_EQ(dep.segments[1].type, 'L');
    EXPECT_EQ(countOf(kOutOfOrder), 1);
}

// Links to files outside the study in the places of the backup and of the table: the backup
// link is replaced by the backup, the table behind a link is not rewritten, and neither file
// outside changes.
TEST_F(LayoutInput, OutOfOrderSegmentsAreRewrittenThroughNoLink) {
    departure("T1");
    table("track.dbf", {{"09", "D", "T1", "0", "100", "V", "0"}});
    const Rows shuffled = {{"09", "D", "T1", "0", "2", "L", "90", "1"},
                           {"09", "D", "T1", "0", "1", "S", "2", "0"}};
    // The directory beside the study folder. Its contents are snapshotted to prove nothing there
    // is written.
    const fs::path outside = folder.dir.parent_path() / "outside";
    fs::create_directories(outside);
    writeTemplateTable(outside, "trk_segs.dbf", shuffled);
    writeText(outside / "trk_segs.dbf.bak", "outside's backup");
    const auto before = apx::testing::readFilesBelow(outside);

    table("trk_segs.dbf", shuffled);
    // The backup path is a link to the outside backup. After the rewrite it must be a plain file
    // holding this study's old rows.
    fs::create_symlink(outside / "trk_segs.dbf.bak", folder.dir / "trk_segs.dbf.bak");
    readTracks(*global, study);
    EXPECT_FALSE(fs::is_symlink(folder.dir / "trk_segs.dbf.bak"));
    EXPECT_EQ(tableRows(folder.dir / "trk_segs.dbf.bak").front(), "09|D|T1|0|2|L|90.0000|1.0000");
    EXPECT_EQ(segmentRows().front(), "09|D|T1|0|1|S|2.0000|0.0000");

    fs::remove(folder.dir / "trk_segs.dbf");
    // Next the table itself is a link. A direct reorderTrackSegments call must refuse it, report
    // on stdout, and leave both the link and the outside file untouched.
    fs::create_symlink(outside / "trk_segs.dbf", folder.dir / "trk_segs.dbf");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(reorderTrackSegments(*global));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("trk_segs.dbf' is not a regular file"),
              std::string::npos);
    EXPECT_TRUE(fs::is_symlink(folder.dir / "trk_segs.dbf"));
    EXPECT_EQ(apx::testing::readFilesBelow(outside), before);
    // The refusal is also reported as a single open error for the table's path.
    EXPECT_EQ(countOf("E> Cannot open file " + folder.path() + "trk_segs.dbf\n"), 1);
}

TEST_F(LayoutInput, GapInSegmentNumbersStaysOutOfOrder) {
    Track& dep = departure("T1");
    table("track.dbf", {{"09", "D", "T1", "0", "100", "V", "0"}});
    // Numbers 1, 2, 4 are sorted but skip 3. The test expects the rows to be reported as out of
    // order and no segments to be read.
    table("trk_segs.dbf", {{"09", "D", "T1", "0", "1", "S", "1", "0"},
                           {"09", "D", "T1", "0", "2", "S", "1", "0"},
                           {"09", "D", "T1", "0", "4", "S", "1", "0"}});
    readTracks(*global, study);
    EXPECT_TRUE(dep.segments.empty());
    buildTrackGeometry(*global, study);
    const std::string text = messages();
    size_t first = text.find(kOutOfOrder);
    ASSERT_NE(first, std::string::npos);
    // The warning appears twice: once while reading the tracks and again while building the
    // geometry.
    EXPECT_NE(text.find(kOutOfOrder, first + 1), std::string::npos);
    // With no segments, building the geometry fails for lack of track points.
    EXPECT_NE(text.find("E> Must have at least 2 track points for track 09-09-DEP-T1-0\n"),
              std::string::npos);
}

TEST_F(LayoutInput, OverflightPointTrackStartsAtItsFirstPoint) {
    // An overflight track belongs to the study, not to a runway end, so its records have an empty
    // end field and operation 'V'.
    Track& over = Track::createVector(study, "OVF-V1-0", 'A', "V1", "0");
    table("track.dbf", {{"", "V", "V1", "0", "100", "P", "0"}});
    table("trk_segs.dbf",
          {{"", "V", "V1", "0", "1", "P", "-3", "4"}, {"", "V", "V1", "0", "2", "P", "3", "-4"}});
    readTracks(*global, study);
    EXPECT_EQ(over.startPoint.x, -3.0);
    // The first step runs from (-3,4) to (3,-4), that is (6,-8) with length 10, so the start
    // direction is (0.6,-0.8).
    EXPECT_DOUBLE_EQ(over.startDirection.x, 0.6);
    EXPECT_DOUBLE_EQ(over.startDirection.y, -0.8);
    EXPECT_EQ(messages().find("E> "), std::string::npos);
}

}  // namespace

namespace {

// Without the template the new table cannot be made: the old table is put back.
TEST(SegmentRewrite, FailedRewriteKeepsTheTable) {
    // This test does not use the fixture: it makes its own study folder and a copy of the program.
    StudyFolder folder({"SCEN1", "CASE1"});
    const fs::path program = programCopy();
    // Removing the program's template for trk_segs.dbf is what makes the rewrite fail.
    fs::remove(program / "sys_dbf" / "trk_segs.dbf");
    // The segment rows are numbered 2, 1, so a rewrite is needed and is attempted.
    writeTemplateTable(
        folder.dir, "trk_segs.dbf",
        {{"09", "D", "T1", "0", "2", "S", "1", "0"}, {"09", "D", "T1", "0", "1", "S", "1", "0"}});
    const auto before = tableRows(folder.dir / "trk_segs.dbf");
    InputRun run(folder.dir, {"F", "SCEN1", "CASE1"}, folderArg(program));
    ASSERT_TRUE(run.ready()) << run.console();
    EXPECT_FALSE(reorderTrackSegments(run.global));
    EXPECT_EQ(tableRows(folder.dir / "trk_segs.dbf"), before);
    // A failed rewrite leaves no backup behind.
    EXPECT_FALSE(fs::exists(folder.dir / "trk_segs.dbf.bak"));
    EXPECT_TRUE(
        contains(run.finish(), "E> Cannot create file " + folder.path() + "trk_segs.dbf\n"));
}

}  // namespace
