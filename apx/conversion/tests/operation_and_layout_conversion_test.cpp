// The converted study's operation tables with one row per operation, airport operations and
// the group table following the group percentages, track segments in order, the terrain
// contour file in the current layout and thrust coefficients in fixed notation: older studies
// converted whole with scripted answers, then the steps alone on small tables.
#include <algorithm>

#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/duplicate_operations.h"
#include "apx/conversion/group_percent_checks.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/study_conversion.h"
#include "apx/conversion/terrain_file.h"
#include "apx/conversion/tests/conversion_test_support.h"
#include "apx/conversion/thrust_precision.h"
#include "apx/conversion/track_segment_order.h"

namespace apx::conversion::testing {
namespace {

const std::string kFlightOpsLayout =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tRWY:C:8\tTRACK:C:8\tDAY:N:11:6\tEVENING:N:11:"
    "6\tNIGHT:N:11:6\n";
const std::string kAirportOpsLayout =
    "ACFT:C:12\tOP:C:1\tSTAGE:C:1\tDAY:N:11:6\tEVENING:N:11:6\tNIGHT:N:11:6\n";
const std::string kSegments =
    "RWY:C:8\tOP:C:1\tTRACK:C:8\tSUB:C:1\tSEG:N:4\tTYPE:C:1\tPARAM1:N:9:4\tPARAM2:N:9:4\n";
const std::string kOldJetThrust =
    "ACFT:C:12\tT:C:1\tCOEFF_E:N:8:1\tCOEFF_F:N:10:5\tCOEFF_GA:C:20\tCOEFF_GB:C:20\tCOEFF_H:C:14\n";

// The text of field n of every record, blanks and all.
std::vector<std::string> RawColumn(const fs::path& path, int n) {
    // Unlike TableRows, whose expected values carry no padding, this keeps each field's blanks, so
    // the tests can check how a value is right-aligned in its field.
    core::DbfFile table;
    EXPECT_TRUE(table.Open(core::DbfFile::kRead, path.c_str())) << path;
    std::vector<std::string> texts;
    // Field numbers count from 1: the thrust test reads 5, 6 and 7 for COEFF_GA, COEFF_GB and
    // COEFF_H, and AddOwnAircraft sets the identifier as field 1.
    const core::DbfFieldDescriptor* field = table.GetFieldDescriptor(n);
    while (table.ReadNext())
        texts.emplace_back(table.GetHeaderRecord() + field->offset, field->GetWidth());
    return texts;
}

// Fixture for whole conversions of an older study, with helpers that add rows to the older study's
// tables before Convert runs.
class OperationConversionTest : public testing::OlderStudyConversionTest {
protected:
    // Copies only what the study needs; every later question takes its default answer.
    int ConvertNeeded() {
        boxes_.answer(IDNO);
        return Convert();
    }

    // A civil aircraft of the study, in the previous layout, with the demo's jet noise.
    void AddOwnAircraft(const std::string& id, const std::string& group = "JETS") {
        core::DbfFile table;
        const fs::path path = old_ / "aircraft.dbf";
        ASSERT_TRUE(table.Open(core::DbfFile::kUpdate, path.c_str()));
        // BlankRecord clears every field, so the fields not set in the loop below stay blank in
        // the appended row.
        table.BlankRecord();
        for (auto [field, text] :
             {std::pair{1, id.c_str()}, {2, "Own jet"}, {3, group.c_str()}, {5, "C"}, {8, "NJLG1"}})
            table.SetField(field, text);
        ASSERT_TRUE(table.AppendRecord());
        ASSERT_TRUE(table.Close());
    }

    // A second case, CASE2, with the first case's settings.
    void AddSecondCase() {
        core::DbfFile cases;
        const fs::path path = old_ / "case.dbf";
        ASSERT_TRUE(cases.Open(core::DbfFile::kUpdate, path.c_str()));
        // Loading the first case record fills the buffer with its settings; only field 1 is
        // renamed before appending, so CASE2 copies everything else.
        ASSERT_TRUE(cases.ReadRecord(0));
        cases.SetField(1, "CASE2");
        ASSERT_TRUE(cases.AppendRecord());
        ASSERT_TRUE(cases.Close());
    }

    // Keeps only the messages captioned "ERROR"; boxes with other captions, such as the questions
    // the conversion asks, are ignored.
    std::vector<std::string> ErrorBoxes() const {
        std::vector<std::string> texts;
        for (const auto& m : boxes_.messages())
            if (m.caption == "ERROR") texts.push_back(m.text);
        return texts;
    }
};

// Rows of one operation merge with summed counts; rows whose fields only join to the same
// text stay apart.
TEST_F(OperationConversionTest, EachOperationTableHoldsOneRowPerOperation) {
    // X and X_A are listed in the study and given aircraft rows. Joined with underscores, their
    // rows X A D_P and X_A D P both read X_A_D_P, so a merge on joined text would wrongly combine
    // them.
    testing::WriteBytes(old_ / "study.apx",
                        testing::HeaderBytes(testing::OlderStudyHeader(
                            "JETLG1, JETSM1, TPROP1, PISTN1, X, X_A", "SUBJT1")));
    AddOwnAircraft("X");
    AddOwnAircraft("X_A");
    // The two JETLG1 departures sum column by column: 1+4=5, 2+5=7, 3+6=9.
    WriteTable(old_ / "CASE1" / "ops_flt.dbf",
               kFlightOpsLayout +
                   "JETLG1\tD\tSTANDARD\t1\t27\tDW\t1.000000\t2.000000\t3.000000\n"
                   "X\tA\tD_P\t1\t27\tDW\t1.000000\t0.000000\t0.000000\n"
                   "JETLG1\tD\tSTANDARD\t1\t27\tDW\t4.000000\t5.000000\t6.000000\n"
                   "X_A\tD\tP\t1\t27\tDW\t2.000000\t0.000000\t0.000000\n");
    // The two identical JETLG1 departures become one row of 20, 6 and 4. The arrival comes out
    // first although it was written last, so this table comes out in key order rather than in
    // input order.
    WriteTable(old_ / "CASE1" / "ops_aprt.dbf", kAirportOpsLayout +
                                                    "JETLG1\tD\t1\t10.000000\t3.000000\t2.000000\n"
                                                    "JETLG1\tD\t1\t10.000000\t3.000000\t2.000000\n"
                                                    "JETLG1\tA\t1\t1.000000\t0.000000\t0.000000\n");

    ASSERT_EQ(ConvertNeeded(), kConverted) << ::testing::PrintToString(BoxTexts());

    EXPECT_EQ(
        TableRows(converted_ / "CASE1" / "ops_flt.dbf"),
        (Rows{{"JETLG1", "D", "STANDARD", "1", "27", "DW", "5.000000", "7.000000", "9.000000"},
              {"X", "A", "D_P", "1", "27", "DW", "1.000000", "0.000000", "0.000000"},
              {"X_A", "D", "P", "1", "27", "DW", "2.000000", "0.000000", "0.000000"}}));
    EXPECT_EQ(TableRows(converted_ / "CASE1" / "ops_aprt.dbf"),
              (Rows{{"JETLG1", "A", "1", "1.000000", "0.000000", "0.000000"},
                    {"JETLG1", "D", "1", "20.000000", "6.000000", "4.000000"}}));
    const std::string log = Log();
    // For flights the count is the number of rows in the merged group (2 here). The airport line
    // below reads 1 for the same two rows.
    EXPECT_NE(log.find("\tCombined 2 duplicate flight operations record(s) in 'ops_flt.dbf'.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tCombined 1 duplicate airport operations record(s).\n"), std::string::npos)
        << log;
    // The text with the "mil" prefix cannot match the plain flight table's line, so this checks
    // only that the military table has no line of its own.
    EXPECT_EQ(log.find("milops_flt.dbf'."), std::string::npos)
        << "nothing merged there, nothing logged";
    EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
}

// A group's airport operations stay only in the cases where it has percentages; an aircraft
// without a group loses them everywhere. The group table holds the aircraft of the study
// whose group has percentages.
TEST_F(OperationConversionTest, AirportOperationsAndGroupsFollowTheGroupPercentages) {
    // UNUSED is in the study's aircraft list but its group NOPCT has no percentages. GHOST has
    // group JETS but is not listed, so neither should reach the group table.
    testing::WriteBytes(old_ / "study.apx",
                        testing::HeaderBytes(testing::OlderStudyHeader(
                            "JETLG1, JETSM1, TPROP1, PISTN1, UNUSED", "SUBJT1")));
    AddOwnAircraft("UNUSED", "NOPCT");
    AddOwnAircraft("GHOST");  // in no aircraft list of the study
    AddSecondCase();
    const std::string operations = kAirportOpsLayout +
                                   "JETLG1\tD\t1\t10.000000\t3.000000\t2.000000\n"
                                   "TPROP1\tA\t1\t4.000000\t1.000000\t0.000000\n"
                                   "NOGRP\tD\t1\t1.000000\t0.000000\t0.000000\n";
    WriteTable(old_ / "CASE1" / "ops_aprt.dbf", operations);
    WriteTable(old_ / "CASE2" / "ops_aprt.dbf", operations);
    // CASE2's percentages name only PROPS, so JETLG1 (JETS) loses its operations there, while
    // CASE1 keeps them as the expected table shows.
    WriteTable(old_ / "CASE2" / "grp_pct.dbf",
               "GROUP:C:12\tRWY:C:8\tOP:C:1\tTRACK:C:8\tPROFILE:C:8\tPERCENT:N:6:2\n"
               "PROPS\t04\tA\tA04\tSTANDARD\t100.00\n");
    WriteTable(old_ / "CASE2" / "ops_flt.dbf", kFlightOpsLayout);

    ASSERT_EQ(ConvertNeeded(), kConverted) << ::testing::PrintToString(BoxTexts());

    EXPECT_EQ(TableRows(converted_ / "CASE1" / "ops_aprt.dbf"),
              (Rows{{"JETLG1", "D", "1", "10.000000", "3.000000", "2.000000"},
                    {"TPROP1", "A", "1", "4.000000", "1.000000", "0.000000"}}));
    EXPECT_EQ(TableRows(converted_ / "CASE2" / "ops_aprt.dbf"),
              (Rows{{"TPROP1", "A", "1", "4.000000", "1.000000", "0.000000"}}));
    const std::string head = "\nThe following 'ops_aprt.dbf' records were deleted from case '";
    const std::string because =
        "'\nbecause group percents were not assigned to these aircraft groups.\n";
    // NOGRP has no group, so the log shows --- where a group name would go. It is dropped from
    // both cases.
    const std::string noGroup = "\tNOGRP        D 1    1.000000    0.000000    0.000000    ---\n";
    const std::vector<std::string> expected = {
        head + "CASE1" + because + noGroup,
        head + "CASE2" + because +
            "\tJETLG1       D 1   10.000000    3.000000    2.000000    JETS\n" + noGroup};
    std::vector<std::string> blocks;
    // rfind with position 0 tests only whether the block starts with head, keeping the deletion
    // blocks of both cases in log order.
    for (const std::string& block : log_.blocks)
        if (block.rfind(head, 0) == 0) blocks.push_back(block);
    EXPECT_EQ(blocks, expected) << Log();

    // The rows are sorted by aircraft identifier. They hold the four listed aircraft whose groups
    // have percentages somewhere. UNUSED (NOPCT) and GHOST (unlisted) are left out.
    EXPECT_EQ(TableRows(converted_ / "group.dbf"), (Rows{{"JETLG1", "JETS", "C"},
                                                         {"JETSM1", "JETS", "C"},
                                                         {"PISTN1", "PROPS", "C"},
                                                         {"TPROP1", "PROPS", "C"}}));
    EXPECT_NE(Log().find((converted_ / "group.dbf").string() +
                         ":\n\tAdded 4 record(s) to 'group.dbf'.\n"),
              std::string::npos);
}

// Segments by number within each track, tracks together; the numbers past 999 need a wider
// field than the standard template's, which the program folder gets here.
TEST_F(OperationConversionTest, TrackSegmentsComeInTheOrderOfTheirNumbers) {
    // The template in the program's sys_dbf folder gets SEG:N:4, so a segment number of 1000 fits
    // when the table is written anew from it.
    WriteTable(host_.program / "sys_dbf" / "trk_segs.dbf", kSegments);
    // Out of order on purpose: segment 2 comes before 1, the 09 track sits among the 27 rows, and
    // 1000 comes before 200.
    WriteTable(old_ / "trk_segs.dbf", kSegments +
                                          "27\tD\tDW\t0\t2\tS\t2.0000\t0.0000\n"
                                          "27\tD\tDW\t0\t10\tS\t10.0000\t0.0000\n"
                                          "09\tA\tAW\t0\t1\tS\t15.0000\t0.0000\n"
                                          "27\tD\tDW\t0\t1\tS\t1.0000\t0.0000\n"
                                          "27\tD\tDW\t0\t1000\tL\t90.0000\t1.5000\n"
                                          "27\tD\tDW\t0\t200\tS\t200.0000\t0.0000\n");

    ASSERT_EQ(ConvertNeeded(), kConverted) << ::testing::PrintToString(BoxTexts());

    // Track 09 comes first, and the segments go 1, 2, 10, 200, 1000 in numeric order; comparing
    // the numbers as plain unpadded text would put 10 and 1000 before 2.
    EXPECT_EQ(TableRows(converted_ / "trk_segs.dbf"),
              (Rows{{"09", "A", "AW", "0", "1", "S", "15.0000", "0.0000"},
                    {"27", "D", "DW", "0", "1", "S", "1.0000", "0.0000"},
                    {"27", "D", "DW", "0", "2", "S", "2.0000", "0.0000"},
                    {"27", "D", "DW", "0", "10", "S", "10.0000", "0.0000"},
                    {"27", "D", "DW", "0", "200", "S", "200.0000", "0.0000"},
                    {"27", "D", "DW", "0", "1000", "L", "90.0000", "1.5000"}}));
    const std::string block =
        (converted_ / "trk_segs.dbf").string() + ":\n\tChecked Track Segment record order. ";
    const std::string log = Log();
    const size_t at = log.find(block);
    ASSERT_NE(at, std::string::npos) << log;
    // The four characters right after the block's text must begin the next sentence, so no line
    // break follows "order. ".
    EXPECT_EQ(log.substr(at + block.size(), 4), "Your") << "the next text goes on on the same line";
}

// The header, the level records and the points of an older terrain file.
struct OlderTerrain {
    // Header, level records and pieces laid out with 2-byte point counts.
    std::vector<std::uint8_t> bytes;
    // The header and level records are byte for byte the same; only each piece's point count grows
    // from 2 bytes to 4.
    std::vector<std::uint8_t> expected;  // the same in the current layout
};

// Old size: 185 header bytes + 2 levels × (10 + 3 pieces × (6 + 2 + 32 + 32)) = 637. Current size:
// 185 + 2 × (10 + 3 × (6 + 4 + 32 + 32)) = 649.
OlderTerrain TwoLevelsOfThreePiecesOfFourPoints() {
    OlderTerrain terrain;
    // Appends the same bytes to both layouts, for every part the conversion leaves as it is.
    auto both = [&](std::initializer_list<std::uint8_t> b) {
        terrain.bytes.insert(terrain.bytes.end(), b);
        terrain.expected.insert(terrain.expected.end(), b);
    };
    std::vector<std::uint8_t> header(185);
    // Each header byte holds its own position, so any shifted or dropped byte in the copy shows up
    // as a mismatch.
    for (size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i);
    // Bytes 177 and 178 hold the level count as a little-endian 16-bit number, here 2.
    header[177] = 2;
    header[178] = 0;
    terrain.bytes = terrain.expected = header;
    for (std::uint8_t level = 0; level < 2; ++level) {
        // The last two bytes of the 10-byte level record are its piece count, 3, little-endian.
        both({level, 1, 2, 3, 4, 5, 6, 7, 3, 0});
        for (std::uint8_t piece = 0; piece < 3; ++piece) {
            both({level, piece, 0xA1, 0xA2, 0xA3, 0xA4});
            // The point count of 4 is the only field that changes width: 2 bytes in the older
            // file, zero-extended to 4 in the current one.
            terrain.bytes.insert(terrain.bytes.end(), {4, 0});
            terrain.expected.insert(terrain.expected.end(), {4, 0, 0, 0});
            for (std::uint8_t i = 0; i < 32; ++i) both({static_cast<std::uint8_t>(0x40 + i)});
            for (std::uint8_t point = 0; point < 4 * 8; ++point)
                both({static_cast<std::uint8_t>(level * 100 + point)});
        }
    }
    return terrain;
}

TEST_F(OperationConversionTest, AnOlderTerrainFileGetsTheWiderPieceRecords) {
    const OlderTerrain terrain = TwoLevelsOfThreePiecesOfFourPoints();
    ASSERT_EQ(terrain.bytes.size(), 637u);
    ASSERT_EQ(terrain.expected.size(), 649u);
    testing::WriteBytes(old_ / "_terrain.bin", terrain.bytes);

    ASSERT_EQ(ConvertNeeded(), kConverted);

    const std::string converted = apx::testing::readFile(converted_ / "_terrain70.bin");
    EXPECT_EQ(converted, std::string(terrain.expected.begin(), terrain.expected.end()));
    EXPECT_NE(Log().find("Converted _terrain.bin to _terrain70.bin.\n"), std::string::npos);
    // The older file is read, not moved; the converted folder gets only the renamed file.
    EXPECT_EQ(apx::testing::readFile(old_ / "_terrain.bin").size(), 637u) << "the older file stays";
    EXPECT_FALSE(fs::exists(converted_ / "_terrain.bin"));
}

TEST_F(OperationConversionTest, ATerrainFileInTheCurrentLayoutIsCopiedAsItIs) {
    const OlderTerrain terrain = TwoLevelsOfThreePiecesOfFourPoints();
    testing::WriteBytes(old_ / "_terrain62.bin", terrain.expected);
    // Three bytes are far too short to be an older terrain file. No error box below shows that the
    // current-layout file was used and this one never read.
    testing::WriteBytes(old_ / "_terrain.bin", {1, 2, 3});  // not looked at

    ASSERT_EQ(ConvertNeeded(), kConverted);

    // A file already in the current layout is copied byte for byte under the new name.
    EXPECT_EQ(apx::testing::readFile(converted_ / "_terrain70.bin"),
              apx::testing::readFile(old_ / "_terrain62.bin"));
    EXPECT_NE(Log().find("Converted _terrain62.bin to _terrain70.bin.\n"), std::string::npos);
    EXPECT_TRUE(ErrorBoxes().empty());
}

// Counts that run past the end of the file stop it: no new file, the could-not-create text.
TEST_F(OperationConversionTest, AnOlderTerrainFileCutShortGivesNoTerrain) {
    OlderTerrain terrain = TwoLevelsOfThreePiecesOfFourPoints();
    // Dropping the last point byte leaves the final piece one byte short of what its counts
    // promise.
    terrain.bytes.resize(terrain.bytes.size() - 1);
    testing::WriteBytes(old_ / "_terrain.bin", terrain.bytes);

    ASSERT_EQ(ConvertNeeded(), kConvertedWithErrors);

    EXPECT_FALSE(fs::exists(converted_ / "_terrain70.bin"));
    const std::string text = "Could not create " + (converted_ / "_terrain70.bin").string() +
                             ".\nTerrain cannot be viewed in \"Output // Output Graphics\".\n";
    EXPECT_NE(Log().find(text), std::string::npos);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{text});
    // No file whose name holds "_terrain" may stay behind, not even a partly written one under
    // another name.
    for (const auto& entry : fs::directory_iterator(converted_))
        EXPECT_EQ(entry.path().filename().string().find("_terrain"), std::string::npos)
            << entry.path();
}

// The coefficients keep the decimals their exponents call for; a text longer than its field
// is cut, one whose integer part does not fit is set to the end of the field's range. The
// previous layout's coefficient fields hold texts the current ones cannot.
TEST_F(OperationConversionTest, ThrustCoefficientsTakeFixedNotationAndCutsAreLogged) {
    // A1 has exponents on every coefficient. A2 has a GA value without one and an H value far
    // beyond its field's range.
    WriteTable(old_ / "thr_jet.dbf",
               kOldJetThrust +
                   "A1\tT\t55000.0\t-50.00000\t+1.234567e-05\t-1.000000e-01\t+1.200000e-07\n"
                   "A2\tT\t55000.0\t-50.00000\t0.6\t-6.000000e+01\t+1.500000e+12\n");

    // Coefficients cut are data not converted whole.
    ASSERT_EQ(ConvertNeeded(), kConvertedWithErrors);

    const fs::path thrust = converted_ / "thr_jet.dbf";
    EXPECT_EQ(TableRows(thrust).at(1).at(0), "A2");
    // The decimals written come from the field's decimals minus the exponent: GA (5 decimals) with
    // e-05 gives 10 decimals, 0.0000123457, right-aligned in a 20-wide field.
    EXPECT_EQ(RawColumn(thrust, 5).at(0), std::string(8, ' ') + "0.0000123457");
    // GB with e-01 gives 5 + 1 = 6 decimals, -0.100000.
    EXPECT_EQ(RawColumn(thrust, 6).at(0), std::string(11, ' ') + "-0.100000");
    // H has 3 decimals, so e-07 asks for 10: 0.0000001200 is 12 characters, and the 10-wide field
    // cuts it to 0.00000012, which is logged.
    EXPECT_EQ(RawColumn(thrust, 7).at(0), "0.00000012");
    EXPECT_EQ(RawColumn(thrust, 5).at(1), std::string(13, ' ') + "0.60000")
        << "without an exponent: the field's decimals";
    // GB with e+01 gives 5 - 1 = 4 decimals, -60.0000.
    EXPECT_EQ(RawColumn(thrust, 6).at(1), std::string(12, ' ') + "-60.0000");
    // 1.5e+12 cannot fit, so the field's upper end, 100000.0, is written with H's 3 decimals,
    // filling exactly 10 characters.
    EXPECT_EQ(RawColumn(thrust, 7).at(1), "100000.000")
        << "far too large: the end of the field's range";
    // One block per table lists every cut coefficient, in row order, showing the value as it was
    // stored and as it was written.
    const std::string block = thrust.string() + ":\n" +
                              "The H user-defined thrust coefficient +1.200000e-07 for the "
                              "aircraft \"A1\" been truncated to "
                              "0.00000012.\n"
                              "The H user-defined thrust coefficient +1.500000e+12 for the "
                              "aircraft \"A2\" been truncated to "
                              "100000.000.\n";
    EXPECT_NE(std::find(log_.blocks.begin(), log_.blocks.end(), block), log_.blocks.end()) << Log();
    // The box comes once for the table, although two coefficients were cut.
    EXPECT_EQ(ErrorBoxes(),
              std::vector<std::string>{
                  "The APX 7.0 database structure cannot support the full precision of one or more "
                  "user-defined coefficients in \"thr_jet.dbf\", therefore, the values have been "
                  "truncated. "
                  "Error information is in the version.txt file."});
}

// The steps alone, on small tables: what they keep, what they log, and that a table they
// cannot write anew stays as it was.

const std::string kRunupLayout =
    "ACFT:C:12\tRUNUP:C:8\tX:N:9:4\tY:N:9:4\tHEADING:N:5:1\tTHRUST:N:9:2\tDURATION:N:7:1\tDAY:N:11:"
    "6\tEVENING:N:11:6\t"
    "NIGHT:N:11:6\n";
// The general thrust table's layout, with the two K coefficients that the older jet layout lacks.
const std::string kGeneralThrustLayout =
    "ACFT:C:12\tT:C:1\tCOEFF_E:N:9:1\tCOEFF_F:N:10:5\tCOEFF_GA:C:20\tCOEFF_GB:C:20\tCOEFF_H:C:"
    "13\tCOEFF_K1:C:13\t"
    "COEFF_K2:C:13\n";

// Fixture that runs single conversion steps on tables written straight into the new study folder.
class RewriteStepTest : public testing::ConversionStepTest {
protected:
    void SetUp() override {
        ConversionStepTest::SetUp();
        // The case folder C1 must exist before a test writes its tables there.
        fs::create_directories(folders_.newStudy / "C1");
        new core::SortedKeyItem("C1", &caseNames_);
    }
    // Without the template in the program's sys_dbf folder, a step cannot create its table anew,
    // which lets tests check that the old table is left untouched.
    void DropTemplate(const std::string& table) {
        fs::remove(folders_.program / "sys_dbf" / table);
    }
};

// The first row of an operation gives its position, heading, thrust and duration; run-up
// merges are not logged.
TEST_F(RewriteStepTest, RunupsKeepTheValuesOfTheirFirstRow) {
    // JET2 appears twice with different positions and thrusts, and JET1 sits between its rows.
    const fs::path table = folders_.newStudy / "C1" / "ops_rnup.dbf";
    WriteTable(table, kRunupLayout +
                          "JET2\tPAD1\t0.3\t0.15\t270.0\t20000\t60\t1\t0\t0\n"
                          "JET1\tPAD1\t1.0\t2.0\t90.0\t1000\t30\t0.5\t0\t0\n"
                          "JET2\tPAD1\t0.9\t0.9\t90.0\t15000\t10\t2\t1\t0.25\n");

    EXPECT_EQ(MergeDuplicateRunupOps(Context(), "C1", "ops_rnup.dbf"), 0);

    // JET2 keeps its first row's 0.3, 0.15, 270, 20000 and 60, while its counts sum: 1+2=3, 0+1=1,
    // 0+0.25=0.25. JET1 comes first although written second.
    EXPECT_EQ(TableRows(table), (Rows{{"JET1", "PAD1", "1.0000", "2.0000", "90.0", "1000.00",
                                       "30.0", "0.500000", "0.000000", "0.000000"},
                                      {"JET2", "PAD1", "0.3000", "0.1500", "270.0", "20000.00",
                                       "60.0", "3.000000", "1.000000", "0.250000"}}));
    EXPECT_TRUE(log_.blocks.empty());
}

// Three rows of one operation read 3; identifiers that differ in case are two operations.
TEST_F(RewriteStepTest, FlightMergesAreCountedFromOneAndCaseMatters) {
    const fs::path table = folders_.newStudy / "C1" / "milops_flt.dbf";
    const std::string row = "\tD\tMIL\t1\t27\tDW\t1\t0\t0\n";
    // Three rows of F16 and one of f16, all otherwise identical.
    WriteTable(table, kFlightOpsLayout + "F16" + row + "f16" + row + "F16" + row + "F16" + row);

    EXPECT_EQ(MergeDuplicateFlightOps(Context(), "C1", "milops_flt.dbf"), 0);

    // The comparison is case-sensitive, so f16 stays a row of its own; F16 sorts before it.
    EXPECT_EQ(TableRows(table),
              (Rows{{"F16", "D", "MIL", "1", "27", "DW", "3.000000", "0.000000", "0.000000"},
                    {"f16", "D", "MIL", "1", "27", "DW", "1.000000", "0.000000", "0.000000"}}));
    EXPECT_EQ(log_.blocks,
              std::vector<std::string>{
                  "\tCombined 3 duplicate flight operations record(s) in 'milops_flt.dbf'.\n"});
}

// A table that cannot be made anew keeps every row; a missing one is passed over silently.
TEST_F(RewriteStepTest, AnOperationTableThatCannotBeWrittenAnewKeepsItsRows) {
    // Two identical rows that would merge if the table could be rewritten.
    const fs::path table = folders_.newStudy / "C1" / "ops_aprt.dbf";
    WriteTable(table, kAirportOpsLayout + "JET1\tD\t1\t1\t0\t0\nJET1\tD\t1\t1\t0\t0\n");
    const std::string before = apx::testing::readFile(table);
    DropTemplate("ops_aprt.dbf");

    // Both calls return -99. The missing flight table adds no box, so only the airport table's
    // copy failure shows below.
    EXPECT_EQ(MergeDuplicateAirportOps(Context(), "C1", "ops_aprt.dbf"), -99);
    EXPECT_EQ(MergeDuplicateFlightOps(Context(), "C1", "ops_flt.dbf"), -99);

    // Byte-for-byte equality shows the failed rewrite left the duplicate rows and everything else
    // unchanged.
    EXPECT_EQ(apx::testing::readFile(table), before);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cannot copy \"" + table.string() + "\" to new directory."});
    EXPECT_TRUE(log_.blocks.empty());
}

// A substitution keeps its airport operations when one of its aircraft has a group with
// percentages; a case whose table is missing does not keep the later cases unfiltered.
TEST_F(RewriteStepTest, AirportOpsOfSubstitutionsFollowTheirUsedGroup) {
    // C1 (from SetUp) has a folder but no airport table. Adding C2 checks that the missing C1
    // table does not stop C2 from being filtered.
    new core::SortedKeyItem("C2", &caseNames_);
    GroupLists& groups = lists_.groups;
    (new SubstitutionGroupItem("SUBUSED", groups.SubstitutionGroups))->usedGroup = true;
    new SubstitutionGroupItem("SUBNONE", groups.SubstitutionGroups);
    (new GroupListItem("G1AC", groups.GroupsByAircraft))->group = "G1";
    // G1 gets percentages only in C2, the case whose table is filtered here.
    AddGroupPercentKeys(groups.GroupPercentKeys, "G1", "C2");
    const fs::path table = folders_.newStudy / "C2" / "ops_aprt.dbf";
    WriteTable(table,
               kAirportOpsLayout +
                   "SUBNONE\tA\t2\t0.5\t0\t0\nSUBUSED\tA\t1\t1\t0\t0\nG1AC\tD\t1\t2\t0\t0\n");

    // The -99 comes from C1's missing table; the expected rows below show C2 was still processed.
    EXPECT_EQ(DropAirportOpsWithoutGroupPercents(Context(), groups), -99);

    EXPECT_EQ(TableRows(table), (Rows{{"SUBUSED", "A", "1", "1.000000", "0.000000", "0.000000"},
                                      {"G1AC", "D", "1", "2.000000", "0.000000", "0.000000"}}));
    EXPECT_EQ(log_.blocks,
              std::vector<std::string>{
                  "\nThe following 'ops_aprt.dbf' records were deleted from case 'C2'\n"
                  "because group percents were not assigned to these aircraft groups.\n"
                  "\tSUBNONE      A 2    0.500000    0.000000    0.000000    ---\n"});
    EXPECT_TRUE(BoxTexts().empty());
}

// No aircraft with a group that has percentages: an empty group table.
TEST_F(RewriteStepTest, AStudyWithoutGroupPercentagesGetsAnEmptyGroupTable) {
    (new GroupListItem("G1AC", lists_.groups.GroupsByAircraft))->group = "G1";
    // G1AC is a civil aircraft of the study, but its group G1 has no percentage keys, so it gets
    // no row.
    new core::SortedKeyItem("G1AC", &newHeader_.CivilAircraftIds);
    // A stale entry that the step must clear; the count checked at the end shows the list is
    // emptied.
    new GroupListItem("OLD", lists_.groups.AircraftGroups);

    EXPECT_EQ(WriteGroupTable(Context(), lists_.groups), 0);

    EXPECT_EQ(TableRows(folders_.newStudy / "group.dbf"), Rows{});
    EXPECT_EQ(log_.blocks, std::vector<std::string>{(folders_.newStudy / "group.dbf").string() +
                                                    ":\n\tNo Records added.\n"});
    EXPECT_EQ(lists_.groups.AircraftGroups.GetCount(), 0);
}

struct CoefficientCase {
    // The coefficient's field description passed to FormatThrustCoefficient.
    ThrustCoefficient coefficient;
    // The text as the older table holds it, with or without an exponent.
    std::string stored;
    // Padded to the field's width when shorter; longer texts come back at full length, as in
    // 12345.600000 for a 10-wide field.
    std::string written;  // before the field cuts it
    std::string logged;   // the value the log line names; empty: not logged
};

TEST(ThrustCoefficientTest, DecimalsFollowTheExponentAndCutsAreLogged) {
    // Field 7 with 10 characters and 3 decimals, between -99999.9 and 100000.0; field 7 is COEFF_H
    // in the thrust layouts.
    const ThrustCoefficient h{7, "H", 10, 3, -99999.9, 100000.0};
    const ThrustCoefficient k1{8, "K1a or K2", 12, 5, -99999.0, 500000.0};
    const CoefficientCase cases[] = {
        {h, "+1.234560e+04", "12345.600000", "12345.6000"},  // six decimals for a negative count
        {h, "-1.500000e+12", "-99999.900", "-99999.900"},  // the integer part does not fit: clamped
        {h, "-6.000000e+01", "    -60.00", ""},
        {k1, "+1.234567e-09", "0.00000000123457", "0.0000000012"},
        {k1, "+5.000000e+00", "     5.00000", ""},
        {k1, "12.5", "    12.50000", ""},  // no exponent: the field's decimals
        {k1, " ", "", ""},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // Made fresh for each case, so count and log reflect only this one call.
        ThrustCuts cuts;
        std::string written = FormatThrustCoefficient(c.coefficient, "AC1", c.stored, cuts);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(cuts.count, c.logged.empty() ? 0 : 1);
        const std::string line = std::string("The ") + c.coefficient.label +
                                 " user-defined thrust coefficient " + c.stored +
                                 " for the aircraft \"AC1\" been truncated to " + c.logged + ".\n";
        EXPECT_EQ(cuts.log, c.logged.empty() ? "" : line);
    }
}

// Nothing cut: rewritten in fixed notation without a box or a log block.
TEST_F(RewriteStepTest, AGeneralThrustTableWithoutCutsIsRewrittenQuietly) {
    const fs::path table = folders_.newStudy / "thr_gnrl.dbf";
    WriteTable(table, kGeneralThrustLayout +
                          "AC1\tE\t-103700.0\t-50.0\t+6.000000e-01\t-1.000000e-05\t-6.000000e+01\t"
                          "+1.064000e+05\t+2.500000e-01\n");

    // Returning true with no box and no log block means every coefficient fit.
    EXPECT_TRUE(TruncateThrustCoefficients(Context(), "thr_gnrl.dbf"));

    // K1 with e+05 has 5 - 5 = 0 decimals and is written as 106400, without a decimal point.
    EXPECT_EQ(TableRows(table), (Rows{{"AC1", "E", "-103700.0", "-50.00000", "0.600000",
                                       "-0.0000100000", "-60.00", "106400", "0.250000"}}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(log_.blocks.empty());
}

TEST_F(RewriteStepTest, AThrustTableThatCannotBeRewrittenStaysAsItWas) {
    const fs::path table = folders_.newStudy / "thr_gnrl.dbf";
    // One coefficient with an exponent, so there is something to rewrite. The other coefficient
    // fields are blank.
    WriteTable(table, kGeneralThrustLayout + "AC1\tE\t1.0\t1.0\t+1.234567e-05\t\t\t\t\n");
    const std::string before = apx::testing::readFile(table);
    DropTemplate("thr_gnrl.dbf");

    EXPECT_FALSE(TruncateThrustCoefficients(Context(), "thr_gnrl.dbf"));
    // Unlike the operation merges, a missing thrust table is reported: it returns false with a
    // "Cannot open" box.
    EXPECT_FALSE(TruncateThrustCoefficients(Context(), "thr_jet.dbf"));

    EXPECT_EQ(apx::testing::readFile(table), before);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Cannot copy \"" + table.string() + "\" to new directory.",
                  "Cannot open \"" + (folders_.newStudy / "thr_jet.dbf").string() + "\"."}));
}

// Without a template the segments the table copy wrote stay; without an old table nothing
// happens.
TEST_F(RewriteStepTest, TrackSegmentsThatCannotBeWrittenAnewStay) {
    // With no older segment table, the step returns 0 without a box.
    EXPECT_EQ(ReorderTrackSegments(Context()), 0);
    EXPECT_TRUE(BoxTexts().empty());

    const std::string layout =
        "RWY:C:8\tOP:C:1\tTRACK:C:8\tSUB:C:1\tSEG:N:3\tTYPE:C:1\tPARAM1:N:9:4\tPARAM2:N:9:4\n";
    // The older and new tables both hold segment 2 before segment 1, so the order would change if
    // the table were rewritten.
    WriteTable(folders_.oldStudy / "trk_segs.dbf",
               layout + "27\tD\tDW\t0\t2\tS\t1\t0\n27\tD\tDW\t0\t1\tS\t1\t0\n");
    const fs::path table = folders_.newStudy / "trk_segs.dbf";
    WriteTable(table, layout + "27\tD\tDW\t0\t2\tS\t1\t0\n27\tD\tDW\t0\t1\tS\t1\t0\n");
    const std::string before = apx::testing::readFile(table);
    DropTemplate("trk_segs.dbf");

    // The step still returns 0 when it cannot create the table, and its failure shows only as the
    // box below.
    EXPECT_EQ(ReorderTrackSegments(Context()), 0);

    // The copy written earlier stays byte for byte, still in its unsorted order.
    EXPECT_EQ(apx::testing::readFile(table), before);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot create \"" + table.string() + "\""});
    EXPECT_TRUE(log_.blocks.empty());
}

// An older terrain file's header with `levels`, then one level of one piece of `points`.
std::vector<std::uint8_t> OlderTerrainBytes(std::int16_t levels, std::uint16_t points) {
    // Same layout as above: a 185-byte header, a 10-byte level record and a 40-byte piece whose
    // point count sits at bytes 6 and 7.
    std::vector<std::uint8_t> bytes(185);
    // The signed count is stored little-endian through its unsigned bit pattern, so -3 becomes the
    // bytes FD FF.
    bytes[177] = static_cast<std::uint8_t>(levels);
    bytes[178] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(levels) >> 8);
    // The level record's last two bytes give it one piece.
    const std::vector<std::uint8_t> level = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    bytes.insert(bytes.end(), level.begin(), level.end());
    std::vector<std::uint8_t> piece(40);
    piece[6] = static_cast<std::uint8_t>(points);
    piece[7] = static_cast<std::uint8_t>(points >> 8);
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    // The 0x5A fill makes the points nonzero, so they can be told apart from zeroed output.
    bytes.resize(bytes.size() + points * 8u, 0x5A);
    return bytes;
}

TEST_F(RewriteStepTest, TerrainCountsAreReadInFull) {
    const fs::path older = root_ / "_terrain.bin";
    const fs::path converted = root_ / "_terrain70.bin";

    // 65535, the largest 2-byte count, gives 185 + 10 + 42 + 524280 bytes once the piece record
    // grows by 2.
    testing::WriteBytes(older, OlderTerrainBytes(1, 65535));
    ASSERT_TRUE(ConvertOlderTerrainFile(older, converted));
    const std::string bytes = apx::testing::readFile(converted);
    ASSERT_EQ(bytes.size(), 185u + 10u + 42u + 65535u * 8u);
    // FF FF 00 00 shows the count was read unsigned and zero-extended; a sign-extending read would
    // give FF FF FF FF.
    EXPECT_EQ(bytes.substr(195 + 6, 4), std::string("\xFF\xFF\0\0", 4)) << "the count in 32 bits";

    // No levels, or a negative count: the header alone.
    for (std::int16_t levels : {0, -3}) {
        testing::WriteBytes(older, OlderTerrainBytes(levels, 2));
        ASSERT_TRUE(ConvertOlderTerrainFile(older, converted));
        EXPECT_EQ(apx::testing::readFile(converted), apx::testing::readFile(older).substr(0, 185));
    }
}

// Without either terrain file the step logs an empty text and makes nothing.
TEST_F(RewriteStepTest, AStudyWithoutTerrainGetsNone) {
    // The step has no return value to check, so its single log block and the missing output file
    // are what the test checks.
    ConvertTerrainFile(Context());
    EXPECT_EQ(log_.blocks, std::vector<std::string>{""});
    EXPECT_FALSE(fs::exists(folders_.newStudy / "_terrain70.bin"));
}

}  // namespace
}  // namespace apx::conversion::testing
