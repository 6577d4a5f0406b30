// The lines of a QRV operations section read into values: the TRACK line, the turns and
// legs of the segment lines with the heading they leave, and the counts and headings of
// the OPER lines (on their own line or the next).
#include "apx/import/qrv_track_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apx/import/qrv_text.h"

namespace {

using apx::import::ParseQrvOperLine;
using apx::import::ParseQrvSegment;
using apx::import::ParseQrvTrackLine;
using apx::import::QrvOperLine;
using apx::import::QrvWords;

// For a departure the heading is the second word after the helipad ("Y 90" gives 90); a taxi takes
// the fourth word after it.
TEST(QrvTrackLines, TheTrackLineGivesIdRunwayAndTheHeadingByKind) {
    const auto takeoff = ParseQrvTrackLine('D', QrvWords("TRACK T1 X H2 Y 90 Z"));
    EXPECT_EQ(takeoff.trackId, "T1");
    EXPECT_EQ(takeoff.runway, "H2");
    EXPECT_DOUBLE_EQ(takeoff.heading, 90.0);
    // A taxi's heading is the fourth word after the helipad.
    EXPECT_DOUBLE_EQ(ParseQrvTrackLine('T', QrvWords("TRACK TX x H2 a b c 45")).heading, 45.0);
    // An approach line with nothing after the helipad leaves the heading at 0.
    EXPECT_DOUBLE_EQ(ParseQrvTrackLine('A', QrvWords("TRACK T2 x H2")).heading, 0.0);
}

// The heading is passed by reference: each segment turns it, and the next line starts from the new
// value.
TEST(QrvTrackLines, SegmentLinesTurnTheRunningHeading) {
    struct Case {
        const char* line;
        double heading;  // before the line
        char type;
        double param1, param2;
        double headingAfter;
    } cases[] = {
        // "H": turn to the heading given, the angle swept in the turn's direction.
        {"RIGHT 90 H 0.5", 0.0, 'R', 90.0, 0.5, 90.0},
        {"LEFT 90 H 0.5", 0.0, 'L', 270.0, 0.5, 90.0},
        {"RIGHT 10 H 1", 350.0, 'R', 20.0, 1.0, 10.0},
        {"LEFT 350 H 1", 10.0, 'L', 20.0, 1.0, 350.0},
        {"LEFT 30 H 1", 90.0, 'L', 60.0, 1.0, 30.0},
        // Another word: the number is the angle, reduced below a full circle.
        {"LEFT 450 x 0.25", 30.0, 'L', 90.0, 0.25, 300.0},
        {"RIGHT 45 x 1", 350.0, 'R', 45.0, 1.0, 35.0},
        {"RIGHT -45 x 1", 0.0, 'R', 45.0, 1.0, 45.0},
        {"STRAIGHT 2.5", 120.0, 'S', 2.5, 0.0, 120.0},
        {"STRAIGHT", 120.0, 'S', 0.0, 0.0, 120.0},
    };
    // Every case starts from its own heading, so one row's turn does not carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        double heading = c.heading;
        // "H" means turn to that heading, and param1 is the angle swept in the turn's direction:
        // LEFT from 0 to 90 sweeps 270.
        const auto segment = ParseQrvSegment(QrvWords(c.line), heading, "NMI");
        ASSERT_TRUE(segment.has_value());
        EXPECT_EQ(segment->type, c.type);
        EXPECT_DOUBLE_EQ(segment->param1, c.param1);
        EXPECT_DOUBLE_EQ(segment->param2, c.param2);
        // Any other keyword means the number is the angle itself, reduced below 360: LEFT 450
        // becomes 90, and from 30 that ends at 300.
        EXPECT_DOUBLE_EQ(heading, c.headingAfter);
    }
    double heading = 45.0;
    // A keyword that is not a turn or a straight gives no segment and leaves the heading as it
    // was.
    EXPECT_FALSE(ParseQrvSegment(QrvWords("HOLD 5"), heading, "").has_value());
    EXPECT_DOUBLE_EQ(heading, 45.0);
    // Lengths and radii from the file's unit into nautical miles.
    const auto feet = ParseQrvSegment(QrvWords("RIGHT 90 x 3038.0577"), heading, "FEET");
    ASSERT_TRUE(feet.has_value());
    EXPECT_NEAR(feet->param2, 0.5, 1e-6);
    const auto metres = ParseQrvSegment(QrvWords("STRAIGHT 926"), heading, "METERS");
    ASSERT_TRUE(metres.has_value());
    // 926 m is half of 1852 m, so the straight length is 0.5 NM.
    EXPECT_NEAR(metres->param1, 0.5, 1e-12);
}

// headings holds four slots: a GHDT line fills the first two and a GHDA line the last two, while a
// taxi's GHDT line fills all four. cursorAfter is the index of the last line read, and
// headingsMissing is set when no heading line could be taken.
struct OperCase {
    const char* name;
    char kind;
    std::vector<CString> lines;
    std::string stageWord, profileId;
    double day, night;
    std::array<double, 4> headings;
    int cursorAfter;
    bool headingsMissing = false;
};

TEST(QrvTrackLines, OperLinesGiveCountsAndHeadings) {
    // Each case gives the operation kind and the lines from the OPER line onward. The next line is
    // taken as the heading line whatever it holds, except another OPER, a TRACK, a section word or
    // the end of the lines; in those cases the cursor stays at 0 and the headings are flagged
    // missing.
    const OperCase cases[] = {
        {"counts and takeoff headings on the line",
         'D',
         {"OPER HELO01 X 1_DEP D 2 N 1 GHDT 45 x 45\n"},
         "1_DEP",
         "",
         2,
         1,
         {45, 45, 0, 0},
         0},
        {"a night count in the first place stands",
         'D',
         {"OPER HELO01 X 1_DEP N 3 GHDT 10 x 20\n"},
         "1_DEP",
         "",
         0,
         3,
         {10, 20, 0, 0},
         0},
        {"no heading words: the next line holds them",
         'D',
         {"OPER HELO01 X 2_DEP D 4\n", "GHDA 180 x 190\n", "OPER HELO02 X 1_DEP D 1\n"},
         "2_DEP",
         "",
         4,
         0,
         {0, 0, 180, 190},
         1},
        {"the next line is taken whatever else it holds",
         'D',
         {"OPER HELO01 X 2_DEP D 4\n", "NOTE 5 x 5\n"},
         "2_DEP",
         "",
         4,
         0,
         {0, 0, 0, 0},
         1},
        {"but never an operation: the headings are missing",
         'D',
         {"OPER HELO01 X 2_DEP D 4 GH#T 5 x 5\n", "OPER HELO02 X 1_DEP D 1 GHDT 5 x 5\n"},
         "2_DEP",
         "",
         4,
         0,
         {0, 0, 0, 0},
         0,
         true},
        {"nor a track",
         'A',
         {"OPER HELO02 APPR_APP1 D 1\n", "TRACK T2 X H2 Y 90\n"},
         "",
         "APP1",
         1,
         0,
         {0, 0, 0, 0},
         0,
         true},
        {"nor a section line",
         'D',
         {"OPER HELO01 X 2_DEP D 4\n", "LANDINGS\n"},
         "2_DEP",
         "",
         4,
         0,
         {0, 0, 0, 0},
         0,
         true},
        {"nor a line that is not there",
         'T',
         {"OPER HELO01 X 1_TX Y D 1\n"},
         "1_TX",
         "",
         1,
         0,
         {0, 0, 0, 0},
         0,
         true},
        {"a landing names its profile after five characters",
         'A',
         {"OPER HELO02 APPR_APP1 D 1.5 N 0.5 GHDA 270 x 265\n"},
         "",
         "APP1",
         1.5,
         0.5,
         {0, 0, 270, 265},
         0},
        {"a word in the first place is passed over",
         'A',
         {"OPER HELO02 APPR_APP1 X N 2 GHDA 1 x 2\n"},
         "",
         "APP1",
         0,
         2,
         {0, 0, 1, 2},
         0},
        {"a taxi takes its four headings from the next line",
         'T',
         {"OPER HELO01 X 1_TX Y D 1\n", "GHDT 10 a 20 b 30 c 40\n"},
         "1_TX",
         "",
         1,
         0,
         {10, 20, 30, 40},
         1},
        {"a taxi's heading line without GHDT gives none",
         'T',
         {"OPER HELO01 X 1_TX Y D 1 GHDT 5 x 5\n", "GHDA 10 a 20\n"},
         "1_TX",
         "",
         1,
         0,
         {0, 0, 0, 0},
         1},
    };
    // The cursor starts on the OPER line and ends on the next line only when that line was taken
    // as the heading line.
    for (const OperCase& c : cases) {
        SCOPED_TRACE(c.name);
        int cursor = 0;
        const QrvOperLine oper = ParseQrvOperLine(c.kind, &cursor, c.lines);
        // Only the helicopter's four-letter prefix is checked, because the cases all name HELO01
        // or HELO02.
        EXPECT_EQ(oper.helicopter.substr(0, 4), "HELO");
        EXPECT_EQ(oper.stageWord, c.stageWord);
        EXPECT_EQ(oper.profileId, c.profileId);
        EXPECT_DOUBLE_EQ(oper.day, c.day);
        EXPECT_DOUBLE_EQ(oper.night, c.night);
        EXPECT_EQ(oper.headings, c.headings);
        EXPECT_EQ(cursor, c.cursorAfter);
        EXPECT_EQ(oper.headingsMissing, c.headingsMissing);
    }
}

}  // namespace
