// The QRV input file reader on a copy of the demo study: the file's lines and words, helipads
// placed in the study's unit, the point lists of the profiles with their units, the
// helicopters and stage profiles of the AIRCRAFT block, lines that cannot be placed, and the
// sections and keywords that the walk must recognise (or not).
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/import/qrv_items.h"
#include "apx/import/qrv_text.h"
#include "qrv_test_support.h"

namespace qrvtest {
namespace {

using apx::import::QrvImportContext;
using apx::import::QrvImportOptions;
using apx::import::QrvProfileItem;
using Strings = std::vector<std::string>;

// Converts CString lines to std::string so that gtest can compare them with Strings and print them
// on failure.
Strings Texts(const std::vector<CString>& lines) {
    Strings out;
    for (const CString& line : lines) out.push_back(line.str());
    return out;
}

// Returns null when the key is absent or names an item that is not a QrvProfileItem. The
// refused-profile test checks exactly this null.
const QrvProfileItem* Profile(const QrvImportContext& context, const char* key) {
    return dynamic_cast<const QrvProfileItem*>(context.profiles.FindText(key));
}

// Copies the first count entries of a point list. The caller keeps count within N, because
// indexing is unchecked. Reading one entry past pointCount shows that later slots stay empty.
template <std::size_t N>
Strings First(const std::array<CString, N>& texts, int count) {
    Strings out;
    for (int i = 0; i < count; ++i) out.push_back(texts[static_cast<std::size_t>(i)].str());
    return out;
}

// SplitQrvLines turns CRLF into LF and keeps a last line that has no terminator. One entry holds
// at most 254 characters including its line end. So 253 x's plus the newline fit in one entry. 254
// x's fill an entry alone, and the newline or the following text starts a new one.
TEST(QrvText, LinesEndInCrLfOrLfAndLongLinesGoOnInTheNextEntry) {
    using apx::import::SplitQrvLines;
    const std::string x253(253, 'x'), x254(254, 'x');
    struct Case {
        std::string bytes;
        Strings lines;
    } cases[] = {
        {"FT.\r\nRUNWAYS\n", {"FT.\n", "RUNWAYS\n"}},
        {"A\nB", {"A\n", "B"}},
        {"\n\nEND.", {"\n", "\n", "END."}},
        // 253 characters and the line end fill one entry; one more character does not fit.
        {x253 + "\r\n", {x253 + "\n"}},
        {x254 + "\nB\n", {x254, "\n", "B\n"}},
        {x254 + "RW\n", {x254, "RW\n"}},
    };
    // The message is cut to 20 characters so that a failure on the long cases stays readable.
    for (const Case& c : cases)
        EXPECT_EQ(Texts(SplitQrvLines(c.bytes)), c.lines) << c.bytes.substr(0, 20);
    // QrvWords splits on runs of spaces, tabs and the line end, so a blank line gives no words.
    EXPECT_EQ(apx::import::QrvWords("  RW  H1\t100 200\n"), (Strings{"RW", "H1", "100", "200"}));
    EXPECT_EQ(apx::import::QrvWords(" \n"), Strings{});
}

// 1852/0.3048 feet is one nautical mile, because 1852 m is a nautical mile and 0.3048 m is a foot.
// 3704 m is therefore 2 nmi. NMI and an empty unit pass through unchanged.
TEST(QrvText, LengthsAreConvertedFromTheFilesUnit) {
    using apx::import::QrvCoordinateNmi;
    using apx::import::QrvProfileLength;
    EXPECT_NEAR(QrvCoordinateNmi(1852.0 / 0.3048, "FEET"), 1.0, 1e-12);
    EXPECT_NEAR(QrvCoordinateNmi(3704.0, "METERS"), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(QrvCoordinateNmi(1.5, "NMI"), 1.5);
    EXPECT_DOUBLE_EQ(QrvCoordinateNmi(1.5, ""), 1.5);
    // Profile lengths go into the study's unit; without a unit line they are taken as such.
    EXPECT_NEAR(QrvProfileLength(1000.0, "FEET", true), 304.8, 1e-9);
    EXPECT_NEAR(QrvProfileLength(304.8, "METERS", false), 1000.0, 1e-9);
    EXPECT_NEAR(QrvProfileLength(1.0, "NMI", false), 1852.0 / 0.3048, 1e-9);
    EXPECT_NEAR(QrvProfileLength(1.0, "NMI", true), 1852.0, 1e-9);
    EXPECT_DOUBLE_EQ(QrvProfileLength(250.0, "", false), 250.0);
    EXPECT_DOUBLE_EQ(QrvProfileLength(250.0, "", true), 250.0);
}

// An item built with a list pointer inserts itself by key. Items made as D_B, A_X, D_A therefore
// end up as A_X, D_A, D_B.
TEST(QrvItems, ItemsJoinTheirListInKeyOrder) {
    apx::core::SortedKeyArray profiles;
    new QrvProfileItem("D_B", &profiles);
    new QrvProfileItem("A_X", &profiles);
    new QrvProfileItem("D_A", &profiles);
    ASSERT_EQ(profiles.GetCount(), 3);
    EXPECT_STREQ(profiles.GetAt(0)->TextKey(), "A_X");
    EXPECT_STREQ(profiles.GetAt(2)->TextKey(), "D_B");
    apx::core::SortedKeyArray tracks;
    auto* track = new apx::import::QrvTrackItem("T1", &tracks);
    new apx::import::QrvOperationItem("HELO01_D_P_1_H1_T1", &track->Operations());
    EXPECT_EQ(tracks.FindText("T1"), track);
    EXPECT_EQ(track->Operations().GetCount(), 1);
    // The stage key pads the helicopter id to 12 characters with spaces, then appends an
    // underscore and the stage digit.
    EXPECT_EQ(apx::import::QrvStageKey("HELO01", '2'), CString("HELO01      _2"));
}

// No members of its own; every step comes from QrvStudy.
class QrvRead : public QrvStudy {};

TEST_F(QrvRead, AHelipadInAMetricStudyIsPlacedInKilometresInBothModes) {
    StartStudy(true);
    const fs::path file =
        WriteQrv("metric.inp", "BEGIN.\nM.\nRUNWAYS\nRW H2 1852 3704\nRW H3 -926 0\nEND.\n");
    // Both offset modes must give identical rows here, because the import options set no offsets.
    for (const char mode : {QrvImportOptions::kXYMode, QrvImportOptions::kLatLongMode}) {
        SCOPED_TRACE(mode);
        QrvImportContext context;
        QrvImportOptions options;
        options.offsetMode = mode;
        ASSERT_EQ(Read(file, context, options), 1) << Messages();
        // The tables keep nautical miles and feet: the position is the file's. The crossing
        // height goes in as 15.2 m (50 ft to one decimal), 49.9 ft back.
        EXPECT_EQ(RowsOf("rwy_end.dbf", "H2"), Strings{"H2|1.0000|2.0000|0.0|0|0|3.0|49.9|0.0|Y"});
        EXPECT_EQ(RowsOf("rwy_end.dbf", "H3"), Strings{"H3|-0.5000|0.0000|0.0|0|0|3.0|49.9|0.0|Y"});
        EXPECT_EQ(RowsOf("runway.dbf", "H2"), Strings{"H2|H2     $|XDMO|0|N"});
    }
}

// After END. the walk goes on: the M. unit line and the APPROACH block that follow it are still
// read into the context.
TEST_F(QrvRead, APfBlockReadsItsPointListsInTheStudysUnit) {
    StartStudy();
    const fs::path file = WriteQrv("profiles.inp",
                                   "BEGIN.\n"
                                   "FT.\n"
                                   "PROFILES TAKEOFF\n"
                                   "PF DEP1 SEGMENTS= 10 W 5200\n"
                                   "DISTANCES 0 100 200 300 400 500 600\n"
                                   "700 800 900\n"
                                   "ALTITUDES 0 0 5 10 50 100 200\n"
                                   "300 400 500\n"
                                   "SPEEDS 0 5 20 40 60 80 100\n"
                                   "120 300\n"
                                   "THRUSTS GIDLE HOVER DEPT DEPT DEPT DEPT DEPT\n"
                                   "DEPT DEPT DEPT\n"
                                   "PF DEP2 SEGMENTS= 5 W 4000\n"
                                   "ALTITUDES 0 10 20 30 40\n"
                                   "SPEEDS 0 10 20 30 40\n"
                                   "THRUSTS A B C D E\n"
                                   "XX 1 2 3 4 5\n"
                                   "END.\n"
                                   "M.\n"
                                   "PROFILES APPROACH\n"
                                   "PF APP1 SEGMENTS= 2\n"
                                   "DISTANCES 100 0\n"
                                   "ALTITUDES 30.48 0\n"
                                   "SPEEDS 60 0\n"
                                   "THRUSTS APPR GIDLE\n"
                                   "END.\n");
    QrvImportContext context;
    int skipped = -1;
    // Empty options are passed, so the reader's defaults apply.
    ASSERT_EQ(Read(file, context, {}, &skipped), 1) << Messages();
    EXPECT_EQ(context.profiles.GetCount(), 3);

    const QrvProfileItem* dep1 = Profile(context, "D_DEP1");
    ASSERT_NE(dep1, nullptr);
    EXPECT_EQ(dep1->pointCount, 10);
    EXPECT_EQ(dep1->operation, 'D');
    EXPECT_EQ(dep1->weight, CString("5200"));
    // Seven values on the keyword line, three on the next; ALTITUDES is the line after them.
    EXPECT_EQ(First(dep1->distances, 11),
              (Strings{"0.0", "100.0", "200.0", "300.0", "400.0", "500.0", "600.0", "700.0",
                       "800.0", "900.0", ""}));
    // The speeds list has nine values: seven on its keyword line and two on the next. That is why
    // the tenth slot is empty.
    EXPECT_EQ(First(dep1->altitudes, 10), (Strings{"0.0", "0.0", "5.0", "10.0", "50.0", "100.0",
                                                   "200.0", "300.0", "400.0", "500.0"}));
    // Speeds outside 10..250 knots take the nearer bound; a missing one stays empty.
    EXPECT_EQ(First(dep1->speeds, 10), (Strings{"10.0", "10.0", "20.0", "40.0", "60.0", "80.0",
                                                "100.0", "120.0", "250.0", ""}));
    EXPECT_EQ(First(dep1->modes, 3), (Strings{"GIDLE", "HOVER", "DEPT"}));
    // A PF line with no other settings leaves these defaults: heading 0.0, stage 1, directivity Y
    // and track N.
    EXPECT_EQ(dep1->headings[0], CString("0.0"));
    EXPECT_EQ(dep1->stage, '1');
    EXPECT_EQ(dep1->useDirectivity, 'Y');
    EXPECT_EQ(dep1->useTrack, 'N');

    // DISTANCES missing: the ALTITUDES line stands where DISTANCES belongs, so neither list
    // is read, and each following line is one list later.
    const QrvProfileItem* dep2 = Profile(context, "D_DEP2");
    ASSERT_NE(dep2, nullptr);
    EXPECT_EQ(First(dep2->distances, 2), (Strings{"", ""}));
    EXPECT_EQ(First(dep2->altitudes, 2), (Strings{"", ""}));
    EXPECT_EQ(First(dep2->speeds, 2), (Strings{"", ""}));
    EXPECT_EQ(First(dep2->modes, 2), (Strings{"", ""}));
    // The four skipped lines are ALTITUDES, SPEEDS, THRUSTS and XX. Each stands one list later
    // than its keyword expects.
    EXPECT_EQ(skipped, 4);

    // Metres in an English study: feet.
    const QrvProfileItem* app1 = Profile(context, "A_APP1");
    ASSERT_NE(app1, nullptr);
    // 100 m is 328.1 ft and 30.48 m is 100 ft. Without a W field the weight is "0".
    EXPECT_EQ(First(app1->distances, 2), (Strings{"328.1", "0.0"}));
    EXPECT_EQ(First(app1->altitudes, 2), (Strings{"100.0", "0.0"}));
    EXPECT_EQ(app1->weight, CString("0"));
}

// With no unit line the value is taken in the study's own unit (feet here), so it matches FT. 1000
// m is 3280.8 ft. 1000 nmi is 1000 × 1852 / 0.3048 = 6076115.49 ft, written as 6076115.5.
TEST_F(QrvRead, ProfileLengthsFollowTheUnitLineInForce) {
    StartStudy();
    struct Case {
        const char* unit;
        const char* distance;
    } cases[] = {{"", "1000.0"}, {"FT.\n", "1000.0"}, {"M.\n", "3280.8"}, {"NM.\n", "6076115.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const fs::path file =
            WriteQrv("unit.inp", std::string("BEGIN.\n") + c.unit +
                                     "PROFILES APPROACH\nPF P SEGMENTS= 1\nDISTANCES 1000\n"
                                     "ALTITUDES 0\nSPEEDS 60\nTHRUSTS APPR\nEND.\n");
        QrvImportContext context;
        ASSERT_EQ(Read(file, context), 1);
        const QrvProfileItem* profile = Profile(context, "A_P");
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->distances[0], CString(c.distance));
    }
}

TEST_F(QrvRead, AProfileOfMoreThanThirtyPointsIsRefusedByNameAndTheOthersAreRead) {
    StartStudy();
    std::string values;
    for (int i = 8; i <= 31; ++i) values += std::to_string(i) + " ";
    // Each list gives 7 values on its keyword line and 24 on one continuation line: 31 points in
    // all. The leading space separates the keyword from the first value.
    const std::string block = " 1 2 3 4 5 6 7\n" + values + "\n";
    const fs::path file =
        WriteQrv("big.inp",
                 "BEGIN.\nFT.\nPROFILES TAKEOFF\n"
                 "PF BIG SEGMENTS= 31 W 5000\n"
                 "DISTANCES" +
                     block + "ALTITUDES" + block + "SPEEDS" + block + "THRUSTS" + block +
                     "PF SMALL SEGMENTS= 1 W 5000\n"
                     "DISTANCES 10\nALTITUDES 20\nSPEEDS 30\nTHRUSTS DEPT\nEND.\n");
    QrvImportContext context;
    int skipped = -1;
    // The refused profile's value lines are used up without being counted as skipped, and SMALL
    // after it is still read.
    ASSERT_EQ(Read(file, context, {}, &skipped), 1);
    EXPECT_TRUE(SawMessage("Profile BIG has more than 30 points and is not imported."))
        << Messages();
    EXPECT_EQ(Profile(context, "D_BIG"), nullptr);
    const QrvProfileItem* small = Profile(context, "D_SMALL");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->distances[0], CString("10.0"));
    EXPECT_EQ(skipped, 0);
}

// The helicopters list keeps file order with padded ids. The stage table gets one entry per STAGE
// line: two for HELO03 and one for HELO01.
TEST_F(QrvRead, TheAircraftBlockAddsMissingHelicoptersAndASectionRightAfterItIsRead) {
    UseSystemDataWithThirdHelicopter();
    // A fatal failure inside a helper only returns from that helper, so the test stops here if the
    // system data could not be set up.
    ASSERT_FALSE(HasFailure());
    StartStudy();
    ASSERT_TRUE(RowsOf("helicopter.dbf", "HELO03").empty());
    const fs::path file = WriteQrv("aircraft.inp",
                                   "BEGIN.\n"
                                   "AIRCRAFT:\n"
                                   "  ID        STAGES\n"
                                   "AC HELO03\n"
                                   "STAGE 1_DEP1\n"
                                   "STAGE 2_DEP2\n"
                                   "AC HELO01\n"
                                   "STAGE 1_STANDARD\n"
                                   "PROFILES TAKEOFF\n"
                                   "PF DEP1 SEGMENTS= 1 W 5000\n"
                                   "DISTANCES 0\nALTITUDES 0\nSPEEDS 0\nTHRUSTS GIDLE\n"
                                   "END.\n");
    QrvImportContext context;
    ASSERT_EQ(Read(file, context), 1) << Messages();
    // Ids are padded with spaces to 12 characters, as in the stage keys.
    EXPECT_EQ(context.helicopters, (std::vector<CString>{"HELO03      ", "HELO01      "}));
    ASSERT_EQ(context.stageTable.GetCount(), 3);
    const auto* stage = dynamic_cast<const apx::import::QrvStageItem*>(
        context.stageTable.FindText("HELO03      _2"));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->profile, CString("DEP2"));
    EXPECT_NE(context.stageTable.FindText("HELO01      _1"), nullptr);
    // The PROFILES line that ends the block is read as a section.
    EXPECT_NE(Profile(context, "D_DEP1"), nullptr);
    // HELO03 came from the system data into the study's table and list.
    EXPECT_EQ(RowsOf("helicopter.dbf", "HELO03").size(), 1u);
    // The extra parentheses around the first iterator keep the declaration from being parsed as a
    // function; the whole settings file is read into one string.
    std::ifstream csv(Study("study.csv"));
    const std::string settings((std::istreambuf_iterator<char>(csv)),
                               std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("HELO03"), std::string::npos) << settings;
}

// The five skipped lines are TITLE, "runways", RW H4 (no RUNWAYS section has begun yet), the bare
// RW and the long NOTE line. The blank line is not counted. NOTE plus 250 spaces fills one
// 254-character entry, so the RUNWAYS after it starts an entry of its own. In the messages the two
// count as separate lines, which puts the OPER lines at 16 and 18.
TEST_F(QrvRead, LinesThatCannotBePlacedAreCountedAndKeywordsAreExact) {
    StartStudy();
    const std::string longLine = "NOTE" + std::string(250, ' ');
    const fs::path file = WriteQrv("skipped.inp",
                                   "BEGIN.\n"
                                   "TITLE Demo heliport\n"  // skipped
                                   "\n"
                                   "FT.\n"
                                   "runways\n"    // skipped: keywords are upper case
                                   "RW H4 0 0\n"  // skipped
                                   "RUNWAYS\n"
                                   "RW\n"  // skipped: no name
                                   "RW H5 0 0\n" +
                                       longLine + "RUNWAYS\n" +  // skipped, then a RUNWAYS line
                                       "RW H6 0 0\n"
                                       "TAKEOFFS\n"
                                       "TRACK T1 X H5 Y 90\n"
                                       "STRAIGHT 1000\n"
                                       // left out: no stage entry
                                       "OPER HELO01 X 1_STANDARD D 2 GHDT 0 x 0\n"
                                       "END.\n"
                                       "OPER HELO01 X 1_STANDARD D 1 GHDT 0 x 0\n");
    QrvImportContext context;
    int skipped = -1;
    ASSERT_EQ(Read(file, context, {}, &skipped), 1) << Messages();
    EXPECT_EQ(skipped, 5);
    EXPECT_EQ(LeftOut(),
              (std::vector<std::string>{
                  "line 16, HELO01: the AIRCRAFT section gives no profile for its stage 1",
                  "line 18: it stands outside a track's block"}));
    // H4 comes before any RUNWAYS section and is never written. H5 and H6 each get one row.
    EXPECT_TRUE(RowsOf("runway.dbf", "H4").empty());
    EXPECT_EQ(RowsOf("runway.dbf", "H5").size(), 1u);
    EXPECT_EQ(RowsOf("runway.dbf", "H6").size(), 1u);
}

// A file that holds only BEGIN. and END. with CRLF endings must leave both tables byte for byte
// the same, create or remove no study file, and show no message.
TEST_F(QrvRead, AFileWithoutContentChangesNoTable) {
    StartStudy();
    const fs::path file = WriteQrv("empty.inp", "BEGIN.\r\nEND.\r\n");
    const auto runways = apx::core::testing::ReadFile(Study("runway.dbf"));
    const auto ends = apx::core::testing::ReadFile(Study("rwy_end.dbf"));
    const Strings files = apx::core::testing::FileNames(study_);
    QrvImportContext context;
    int skipped = -1;
    EXPECT_EQ(Read(file, context, {}, &skipped), 1) << Messages();
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(apx::core::testing::ReadFile(Study("runway.dbf")), runways);
    EXPECT_EQ(apx::core::testing::ReadFile(Study("rwy_end.dbf")), ends);
    EXPECT_EQ(apx::core::testing::FileNames(study_), files);
    EXPECT_TRUE(script.Messages().empty()) << Messages();
}

TEST_F(QrvRead, AnExistingHelipadMovesAndKeepsItsTracksAndOperations) {
    StartStudy();
    const Strings tracks = RowsOf("track.dbf", "H1");
    ASSERT_FALSE(tracks.empty());
    // The case's operations are kept as raw bytes, so any rewrite of the file would show up.
    const auto operations = apx::core::testing::ReadFile(Study("CASE1") / "ops_helo.dbf");
    const fs::path file = WriteQrv("h1.inp", "BEGIN.\nNM.\nRUNWAYS\nRW H1 0.25 -0.5\nEND.\n");
    QrvImportContext context;
    QrvImportOptions options;
    options.offsetMode = QrvImportOptions::kXYMode;
    options.xOffset = 0.5;
    options.yOffset = 1.0;
    // NM. needs no conversion, so the offsets add straight on: 0.25 + 0.5 = 0.75 and -0.5 + 1.0 =
    // 0.5. The crossing height stays 50.0, unlike the 49.9 of the metric round trip.
    ASSERT_EQ(Read(file, context, options), 1) << Messages();
    EXPECT_EQ(RowsOf("rwy_end.dbf", "H1"), Strings{"H1|0.7500|0.5000|0.0|0|0|3.0|50.0|0.0|Y"});
    // The existing runway row keeps its fourth field of 100. A helipad new to the study gets 0
    // there.
    EXPECT_EQ(RowsOf("runway.dbf", "H1"), Strings{"H1|H1     $|XDMO|100|N"});
    EXPECT_EQ(RowsOf("track.dbf", "H1"), tracks);
    EXPECT_EQ(apx::core::testing::ReadFile(Study("CASE1") / "ops_helo.dbf"), operations);
}

}  // namespace
}  // namespace qrvtest
