// The steps that rewrite a converted study's operation, track segment and thrust tables and
// its terrain file, run alone on small tables: what they keep, what they log, and that a
// table they cannot write anew stays as it was.
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/duplicate_operations.h"
#include "apx/conversion/group_percent_checks.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/terrain_file.h"
#include "apx/conversion/tests/conversion_test_support.h"
#include "apx/conversion/thrust_precision.h"
#include "apx/conversion/track_segment_order.h"

namespace apx::conversion {
namespace {

namespace fs = std::filesystem;
using testing::ConversionTest;
using testing::Rows;
using testing::TableRows;
using testing::WriteTable;

// Each field of a layout line is name:type:width and, for numbers, decimals. The step writes
// numbers back with those decimals, so X:N:9:4 turns 1.0 into 1.0000.
const std::string kRunupLayout =
    "ACFT:C:12\tRUNUP:C:8\tX:N:9:4\tY:N:9:4\tHEADING:N:5:1\tTHRUST:N:9:2\tDURATION:N:7:1\tDAY:N:11:6\tEVENING:N:11:6\t"
    "NIGHT:N:11:6\n";
const std::string kFlightLayout =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tRWY:C:8\tTRACK:C:8\tDAY:N:11:6\tEVENING:N:11:6\tNIGHT:N:11:6\n";
const std::string kGeneralThrustLayout =
    "ACFT:C:12\tT:C:1\tCOEFF_E:N:9:1\tCOEFF_F:N:10:5\tCOEFF_GA:C:20\tCOEFF_GB:C:20\tCOEFF_H:C:13\tCOEFF_K1:C:13\t"
    "COEFF_K2:C:13\n";

// Runs one step at a time against an old study folder, a new study with one case folder C1, and a
// program folder. Each step works on the fixture's own lists, and the test then checks the tables,
// message boxes and log blocks the step left behind.
class RewriteStepTest : public ConversionTest {
protected:
    void SetUp() override {
        ConversionTest::SetUp();
        // The order is old study, new study, program folder. The program folder holds the sys_dbf
        // templates that DropTemplate removes.
        folders_ = {root_ / "old", root_ / "new", testing::MakeProgramFolder(root_)};
        // Only the new study gets a case folder; the old study has none.
        for (const fs::path& folder : {folders_.oldStudy, folders_.newStudy / "C1"}) fs::create_directories(folder);
        // Builds the item into caseNames_, which makes C1 the study's one case until a test adds
        // another.
        new core::SortedKeyItem("C1", &caseNames_);
    }

    // Built anew on each call from the fixture's members, with the last member null.
    ConversionStepContext Context() {
        return {process_, folders_, root_, caseNames_, oldHeader_, newHeader_, changes_, standard_, lists_, nullptr};
    }
    // Joins every block in order, so a test can search across block boundaries.
    std::string Log() const {
        std::string text;
        for (const std::string& block : log_.blocks) text += block;
        return text;
    }
    // Without its template a step cannot make the table anew, and it reports "Cannot copy"
    // instead.
    void DropTemplate(const std::string& table) { fs::remove(folders_.program / "sys_dbf" / table); }

    ConversionFolders folders_;
    core::SortedKeyArray caseNames_;
    StudyConversionMaps oldHeader_;
    StudyConversionMaps newHeader_;
    ChangeLists changes_;
    StandardLists standard_;
    ConverterLists lists_;
};

// The first row of an operation gives its position, heading, thrust and duration; run-up
// merges are not logged.
TEST_F(RewriteStepTest, RunupsKeepTheValuesOfTheirFirstRow) {
    // The two JET2 rows are one operation, and JET1 comes between them in the file.
    const fs::path table = folders_.newStudy / "C1" / "ops_rnup.dbf";
    WriteTable(table, kRunupLayout + "JET2\tPAD1\t0.3\t0.15\t270.0\t20000\t60\t1\t0\t0\n"
                                     "JET1\tPAD1\t1.0\t2.0\t90.0\t1000\t30\t0.5\t0\t0\n"
                                     "JET2\tPAD1\t0.9\t0.9\t90.0\t15000\t10\t2\t1\t0.25\n");

    // A return of 0 means the table was written anew.
    EXPECT_EQ(MergeDuplicateRunupOps(Context(), "C1", "ops_rnup.dbf"), 0);

    // Rows come back in identifier order, JET1 first. The JET2 counts are summed: day 1+2=3,
    // evening 0+1=1, night 0+0.25=0.25. Position 0.3/0.15, heading 270, thrust 20000 and duration
    // 60 come from its first row; the 0.9/0.9, 90, 15000 and 10 of the second are dropped.
    EXPECT_EQ(TableRows(table),
              (Rows{{"JET1", "PAD1", "1.0000", "2.0000", "90.0", "1000.00", "30.0", "0.500000", "0.000000", "0.000000"},
                    {"JET2", "PAD1", "0.3000", "0.1500", "270.0", "20000.00", "60.0", "3.000000", "1.000000", "0.250000"}}));
    EXPECT_TRUE(log_.blocks.empty());
}

// Three rows of one operation read 3; identifiers that differ in case are two operations.
TEST_F(RewriteStepTest, FlightMergesAreCountedFromOneAndCaseMatters) {
    const fs::path table = folders_.newStudy / "C1" / "milops_flt.dbf";
    // Every row shares the same operation fields, so only the aircraft identifier decides which
    // rows merge.
    const std::string row = "\tD\tMIL\t1\t27\tDW\t1\t0\t0\n";
    // Three F16 rows and one f16 row.
    WriteTable(table, kFlightLayout + "F16" + row + "f16" + row + "F16" + row + "F16" + row);

    EXPECT_EQ(MergeDuplicateFlightOps(Context(), "C1", "milops_flt.dbf"), 0);

    // The F16 day counts add to 1+1+1=3, and f16 stays its own row with 1.
    EXPECT_EQ(TableRows(table), (Rows{{"F16", "D", "MIL", "1", "27", "DW", "3.000000", "0.000000", "0.000000"},
                                      {"f16", "D", "MIL", "1", "27", "DW", "1.000000", "0.000000", "0.000000"}}));
    // The count in the log is the number of rows folded into the operation, 3 here, not the number
    // of rows removed.
    EXPECT_EQ(log_.blocks, std::vector<std::string>{"\tCombined 3 duplicate flight operations record(s) in 'milops_flt.dbf'.\n"});
}

// A table that cannot be made anew keeps every row; a missing one is passed over silently.
TEST_F(RewriteStepTest, AnOperationTableThatCannotBeWrittenAnewKeepsItsRows) {
    const fs::path table = folders_.newStudy / "C1" / "ops_aprt.dbf";
    // Two identical rows that the step would merge into one if it could write the table.
    WriteTable(table, "ACFT:C:12\tOP:C:1\tSTAGE:C:1\tDAY:N:11:6\tEVENING:N:11:6\tNIGHT:N:11:6\n"
                      "JET1\tD\t1\t1\t0\t0\nJET1\tD\t1\t1\t0\t0\n");
    const std::string before = apx::testing::readFile(table);
    DropTemplate("ops_aprt.dbf");

    // Both steps return -99. The airport step fails for lack of a template; the flight step fails
    // because its table is not in C1. Only the first of the two raises a box.
    EXPECT_EQ(MergeDuplicateAirportOps(Context(), "C1", "ops_aprt.dbf"), -99);
    EXPECT_EQ(MergeDuplicateFlightOps(Context(), "C1", "ops_flt.dbf"), -99);

    // The file is compared byte for byte, so not even a partial rewrite is allowed.
    EXPECT_EQ(apx::testing::readFile(table), before);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot copy \"" + table.string() + "\" to new directory."});
    EXPECT_TRUE(log_.blocks.empty());
}

// A substitution keeps its airport operations when one of its aircraft has a group with
// percentages; a case whose table is missing does not keep the later cases unfiltered.
TEST_F(RewriteStepTest, AirportOpsOfSubstitutionsFollowTheirUsedGroup) {
    // C2 holds the table. C1 has none, and the step must still go on to C2.
    new core::SortedKeyItem("C2", &caseNames_);
    GroupLists& groups = lists_.groups;
    (new SubstitutionGroupItem("SUBUSED", groups.SubstitutionGroups))->usedGroup = true;
    new SubstitutionGroupItem("SUBNONE", groups.SubstitutionGroups);
    (new GroupListItem("G1AC", groups.GroupsByAircraft))->group = "G1";
    // Gives group G1 percentage keys for case C2 only.
    AddGroupPercentKeys(groups.GroupPercentKeys, "G1", "C2");
    const fs::path table = folders_.newStudy / "C2" / "ops_aprt.dbf";
    // SUBNONE is a substitution without a used group, SUBUSED is one with a used group, and G1AC
    // belongs to G1, which has percentages in C2.
    WriteTable(table, "ACFT:C:12\tOP:C:1\tSTAGE:C:1\tDAY:N:11:6\tEVENING:N:11:6\tNIGHT:N:11:6\n"
                      "SUBNONE\tA\t2\t0.5\t0\t0\nSUBUSED\tA\t1\t1\t0\t0\nG1AC\tD\t1\t2\t0\t0\n");

    // The -99 comes from the missing table of C1, yet C2 was still filtered.
    EXPECT_EQ(DropAirportOpsWithoutGroupPercents(Context(), groups), -99);

    // Only SUBNONE's row is removed, and the kept rows keep their file order.
    EXPECT_EQ(TableRows(table), (Rows{{"SUBUSED", "A", "1", "1.000000", "0.000000", "0.000000"},
                                      {"G1AC", "D", "1", "2.000000", "0.000000", "0.000000"}}));
    // The dropped row is logged in fixed columns under a heading that names the table and the
    // case.
    EXPECT_EQ(log_.blocks, std::vector<std::string>{
                               "\nThe following 'ops_aprt.dbf' records were deleted from case 'C2'\n"
                               "because group percents were not assigned to these aircraft groups.\n"
                               "\tSUBNONE      A 2    0.500000    0.000000    0.000000    ---\n"});
    EXPECT_TRUE(BoxTexts().empty());
}

// No aircraft with a group that has percentages: an empty group table.
TEST_F(RewriteStepTest, AStudyWithoutGroupPercentagesGetsAnEmptyGroupTable) {
    (new GroupListItem("G1AC", lists_.groups.GroupsByAircraft))->group = "G1";
    // G1AC is a study civil aircraft, but its group G1 has no percentage keys.
    new core::SortedKeyItem("G1AC", &newHeader_.CivilAircraftIds);
    // An entry left over in AircraftGroups, which the step must clear.
    new GroupListItem("OLD", lists_.groups.AircraftGroups);

    // An empty result is still a success, so the step returns 0.
    EXPECT_EQ(WriteGroupTable(Context(), lists_.groups), 0);

    EXPECT_EQ(TableRows(folders_.newStudy / "group.dbf"), Rows{});
    EXPECT_EQ(log_.blocks, std::vector<std::string>{(folders_.newStudy / "group.dbf").string() + ":\n\tNo Records added.\n"});
    // The step empties AircraftGroups, so a later step cannot see the stale entry.
    EXPECT_EQ(lists_.groups.AircraftGroups.GetCount(), 0);
}

// One call of FormatThrustCoefficient: its input text, the text it returns, and what its cut log
// names.
struct CoefficientCase {
    ThrustCoefficient coefficient;
    std::string stored;
    std::string written;  // before the field cuts it
    std::string logged;   // the value the log line names; empty: not logged
};

// The number of decimals follows the exponent of the stored text, as with +1.234560e+04 coming out
// as 12345.600000. Values outside the coefficient's range are clamped to its bound, as with
// -1.5e12 coming out as -99999.900. Only a value that had to change adds a log line.
TEST(ThrustCoefficientTest, DecimalsFollowTheExponentAndCutsAreLogged) {
    const ThrustCoefficient h{7, "H", 10, 3, -99999.9, 100000.0};
    const ThrustCoefficient k1{8, "K1a or K2", 12, 5, -99999.0, 500000.0};
    // Inputs without an exponent keep the field's decimals, and a blank input comes back empty and
    // unlogged.
    const CoefficientCase cases[] = {
        {h, "+1.234560e+04", "12345.600000", "12345.6000"},  // six decimals for a negative count
        {h, "-1.500000e+12", "-99999.900", "-99999.900"},   // the integer part does not fit: clamped
        {h, "-6.000000e+01", "    -60.00", ""},
        {k1, "+1.234567e-09", "0.00000000123457", "0.0000000012"},
        {k1, "+5.000000e+00", "     5.00000", ""},
        {k1, "12.5", "    12.50000", ""},  // no exponent: the field's decimals
        {k1, " ", "", ""},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case starts from a fresh ThrustCuts, so a count of 1 belongs to that case alone.
        ThrustCuts cuts;
        std::string written = FormatThrustCoefficient(c.coefficient, "AC1", c.stored, cuts);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(cuts.count, c.logged.empty() ? 0 : 1);
        // The log line quotes the stored text unchanged, next to the value it was cut to.
        const std::string line = std::string("The ") + c.coefficient.label + " user-defined thrust coefficient " +
                                 c.stored + " for the aircraft \"AC1\" been truncated to " + c.logged + ".\n";
        EXPECT_EQ(cuts.log, c.logged.empty() ? "" : line);
    }
}

// Nothing cut: rewritten in fixed notation without a box or a log block.
TEST_F(RewriteStepTest, AGeneralThrustTableWithoutCutsIsRewrittenQuietly) {
    const fs::path table = folders_.newStudy / "thr_gnrl.dbf";
    // Every coefficient sits within its range, so nothing is cut.
    WriteTable(table, kGeneralThrustLayout + "AC1\tE\t-103700.0\t-50.0\t+6.000000e-01\t-1.000000e-05\t-6.000000e+01\t"
                                             "+1.064000e+05\t+2.500000e-01\n");

    EXPECT_TRUE(TruncateThrustCoefficients(Context(), "thr_gnrl.dbf"));

    // Exponent texts come back in fixed notation: +6.000000e-01 becomes 0.600000, -1.000000e-05
    // becomes -0.0000100000, and +1.064000e+05 becomes 106400. The numeric columns keep the
    // decimals of their layout, as with -50.0 becoming -50.00000.
    EXPECT_EQ(TableRows(table), (Rows{{"AC1", "E", "-103700.0", "-50.00000", "0.600000", "-0.0000100000", "-60.00",
                                       "106400", "0.250000"}}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(log_.blocks.empty());
}

// A thrust table that cannot be rewritten returns false and is left byte for byte as it was.
TEST_F(RewriteStepTest, AThrustTableThatCannotBeRewrittenStaysAsItWas) {
    const fs::path table = folders_.newStudy / "thr_gnrl.dbf";
    WriteTable(table, kGeneralThrustLayout + "AC1\tE\t1.0\t1.0\t+1.234567e-05\t\t\t\t\n");
    const std::string before = apx::testing::readFile(table);
    DropTemplate("thr_gnrl.dbf");

    // Without a template the step fails with a "Cannot copy" box.
    EXPECT_FALSE(TruncateThrustCoefficients(Context(), "thr_gnrl.dbf"));
    // A missing thr_jet.dbf also fails, and unlike a missing operation table it does raise a box.
    EXPECT_FALSE(TruncateThrustCoefficients(Context(), "thr_jet.dbf"));

    EXPECT_EQ(apx::testing::readFile(table), before);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot copy \"" + table.string() + "\" to new directory.",
                                                    "Cannot open \"" + (folders_.newStudy / "thr_jet.dbf").string() + "\"."}));
}

// Without a template the segments the table copy wrote stay; without an old table nothing
// happens.
TEST_F(RewriteStepTest, TrackSegmentsThatCannotBeWrittenAnewStay) {
    // With no old trk_segs.dbf the step returns 0 and shows nothing.
    EXPECT_EQ(ReorderTrackSegments(Context()), 0);
    EXPECT_TRUE(BoxTexts().empty());

    const std::string layout = "RWY:C:8\tOP:C:1\tTRACK:C:8\tSUB:C:1\tSEG:N:3\tTYPE:C:1\tPARAM1:N:9:4\tPARAM2:N:9:4\n";
    // The old table lists segment 2 before segment 1.
    WriteTable(folders_.oldStudy / "trk_segs.dbf", layout + "27\tD\tDW\t0\t2\tS\t1\t0\n27\tD\tDW\t0\t1\tS\t1\t0\n");
    const fs::path table = folders_.newStudy / "trk_segs.dbf";
    // The new table holds the same out-of-order segments, copied there by the earlier table step.
    WriteTable(table, layout + "27\tD\tDW\t0\t2\tS\t1\t0\n27\tD\tDW\t0\t1\tS\t1\t0\n");
    const std::string before = apx::testing::readFile(table);
    DropTemplate("trk_segs.dbf");

    // A table that cannot be created still makes the step return 0.
    EXPECT_EQ(ReorderTrackSegments(Context()), 0);

    // The segments stay in their old order, 2 then 1.
    EXPECT_EQ(apx::testing::readFile(table), before);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot create \"" + table.string() + "\""});
    EXPECT_TRUE(log_.blocks.empty());
}

// An older terrain file's header with `levels`, then one level of one piece of `points`.
std::vector<std::uint8_t> OlderTerrainBytes(std::int16_t levels, std::uint16_t points) {
    // A 185-byte header whose bytes 177 and 178 hold `levels`, low byte first. After it come a
    // 10-byte level and a 40-byte piece with `points` in bytes 6 and 7, then 8 bytes of filler per
    // point.
    std::vector<std::uint8_t> bytes(185);
    bytes[177] = static_cast<std::uint8_t>(levels);
    bytes[178] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(levels) >> 8);
    const std::vector<std::uint8_t> level = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    bytes.insert(bytes.end(), level.begin(), level.end());
    std::vector<std::uint8_t> piece(40);
    piece[6] = static_cast<std::uint8_t>(points);
    piece[7] = static_cast<std::uint8_t>(points >> 8);
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    // Filling with 0x5A rather than zero lets a wrongly placed copy of the points show up in the
    // output.
    bytes.resize(bytes.size() + points * 8u, 0x5A);
    return bytes;
}

TEST_F(RewriteStepTest, TerrainCountsAreReadInFull) {
    const fs::path older = root_ / "_terrain.bin";
    const fs::path converted = root_ / "_terrain70.bin";

    // 65535 fills all 16 bits of the count, so a count read as a signed short would turn negative
    // here.
    testing::WriteBytes(older, OlderTerrainBytes(1, 65535));
    ASSERT_TRUE(ConvertOlderTerrainFile(older, converted));
    const std::string bytes = apx::testing::readFile(converted);
    // The converted piece is 42 bytes, two more than the older 40, because its count is widened.
    // The 65535 points of 8 bytes each are all copied.
    ASSERT_EQ(bytes.size(), 185u + 10u + 42u + 65535u * 8u);
    // The widened count sits in the piece right after the 185-byte header and the 10-byte level,
    // at byte 195+6.
    EXPECT_EQ(bytes.substr(195 + 6, 4), std::string("\xFF\xFF\0\0", 4)) << "the count in 32 bits";

    // No levels, or a negative count: the header alone.
    for (std::int16_t levels : {0, -3}) {
        // A level count of zero or below writes the header and none of the level or piece bytes
        // that follow.
        testing::WriteBytes(older, OlderTerrainBytes(levels, 2));
        ASSERT_TRUE(ConvertOlderTerrainFile(older, converted));
        EXPECT_EQ(apx::testing::readFile(converted), apx::testing::readFile(older).substr(0, 185));
    }
}

// Without either terrain file the step logs an empty text and makes nothing.
TEST_F(RewriteStepTest, AStudyWithoutTerrainGetsNone) {
    // ConvertTerrainFile returns nothing; its only traces are the log block and the file.
    ConvertTerrainFile(Context());
    // Exactly one block is added, and it is empty rather than absent.
    EXPECT_EQ(log_.blocks, std::vector<std::string>{""});
    EXPECT_FALSE(fs::exists(folders_.newStudy / "_terrain70.bin"));
}

}  // namespace
}  // namespace apx::conversion
