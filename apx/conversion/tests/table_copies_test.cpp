// The table frame and the table copies, on small older studies made from text.
#include "apx/conversion/table_copies.h"

#include <sys/stat.h>

#include "apx/conversion/tests/conversion_test_support.h"
#include "apx/core/tests/dbf_test_support.h"

namespace apx::conversion::testing {
namespace {

// The templates of the current layout, as the program folder holds them.
const char* const kOutputLayout =
    "OUTPUT:C:40\tMETRIC:C:6\tTYPE:C:1\tSCEN1:C:40\tSCEN2:C:40\tSCEN3:C:40\tSCEN4:C:40\tSCEN5:C:"
    "40\t"
    "LOW:N:6:1\tHIGH:N:6:1\tSTEP:N:6:1\tEXTRA:C:4\n";
const char* const kGridLayout =
    "GRID:C:8\tTYPE:C:1\tX:N:9:4\tY:N:9:4\tANGLE:N:5:1\tDIST_I:N:8:4\tDIST_J:N:8:4\tNUM_I:N:3\tNUM_"
    "J:N:3\t"
    "THRESH:N:5:1\tRELATIVE:C:1\tDELTA:N:5:1\tPERCENT:C:1\tREF_TIME:N:5:2\tXY_ENTRY:C:1\n";
const char* const kRunwayLayout = "RWY1:C:8\tRWY2:C:8\tAIRPORT:C:4\tWIDTH:N:3\tRUNWAY:C:1\n";
const char* const kTrackLayout =
    "RWY:C:8\tOP:C:1\tTRACK:C:8\tSUB:C:1\tPERCENT:N:6:2\tTYPE:C:1\tDELTA:N:6:1\n";
const char* const kLocationLayout =
    "POINT:C:6\tCATEGORY:C:1\tLATITUDE:N:10:6\tLONGITUDE:N:11:6\tHEIGHT:N:5\tLATLONG:C:1\n";

class TableCopyTest : public testing::StudyFoldersTest {
protected:
    void SetUp() override {
        StudyFoldersTest::SetUp();
        MakeStudyFolders(root_ / "program");
        const fs::path templates = folders_.program / "sys_dbf";
        WriteTemplate(templates / "output.dbf", kOutputLayout);
        WriteTemplate(templates / "grid.dbf", kGridLayout);
        WriteTemplate(templates / "runway.dbf", kRunwayLayout);
        WriteTemplate(templates / "track.dbf", kTrackLayout);
        WriteTemplate(templates / "loc_pts.dbf", kLocationLayout);
    }
};

TEST_F(TableCopyTest, OutputSetupsNameTheScenariosMadeFromTheirCases) {
    // The previous layout: case names where scenario names now stand.
    WriteTable(Old("output.dbf"),
               "OUTPUT:C:40\tMETRIC:C:6\tTYPE:C:1\tCASE1:C:40\tCASE2:C:40\tCASE3:C:40\tCASE4:C:"
               "40\tCASE5:C:40\t"
               "LOW:N:6:1\tHIGH:N:6:1\tSTEP:N:6:1\n"
               "OUT1\tDNL\tS\tc1\t-none-\t-NONE-\tCase 2\t\t65.0\t75.0\t5.0\n"
               "OUT2\tSEL\tD\t" +
                   std::string(35, 'L') + "\t-None-\tX\tY\tZ\t60.0\t80.0\t10.0\n");
    EXPECT_TRUE(ConvertLayoutTable(false, "output.dbf", folders_, "NOCASE"));
    EXPECT_TRUE(BoxTexts().empty());
    const Rows rows = TableRows(New("output.dbf"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"OUT1", "DNL", "S", "SCENARIO_C1", "-none-", "-NONE-",
                                        "SCENARIO_CASE 2", "", "65.0", "75.0", "5.0", ""}));
    // A scenario name is cut to the field's width; fields past 11 stay blank.
    EXPECT_EQ(rows[1][3], "SCENARIO_" + std::string(31, 'L'));
    EXPECT_EQ(rows[1][4], "-None-");
    EXPECT_EQ(rows[1][7], "SCENARIO_Z");
    EXPECT_EQ(rows[1][11], "");
}

TEST_F(TableCopyTest, ACaseGridMovesIntoItsScenarioFolderMarked) {
    // The old case folder is spelled in lower case; its grid fields are found by name.
    WriteTable(Old("c1/grid.dbf"),
               "GRID:C:8\tTYPE:C:1\tX:N:9:4\tY:N:9:4\tOLDONLY:C:3\tNUM_I:N:3\tXY_ENTRY:C:1\n"
               "G1\tS\t1.5\t-2.25\tabc\t10\tN\n"
               "G2\tD\t0\t0\tdef\t3\t\n");
    fs::create_directories(New("SCENARIO_C1/C1"));
    EXPECT_TRUE(ConvertLayoutTable(true, "grid.dbf", folders_, "C1"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(fs::exists(New("C1/grid.dbf")));
    const Rows rows = TableRows(New("SCENARIO_C1/grid.dbf"));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 15u);
        EXPECT_EQ(row[14], "Y");
    }
    EXPECT_EQ(rows[0][0], "G1");
    EXPECT_EQ(rows[0][2], "1.5000");
    EXPECT_EQ(rows[0][3], "-2.2500");
    EXPECT_EQ(rows[0][7], "10");
    EXPECT_EQ(rows[0][4], "");  // no old namesake
}

TEST_F(TableCopyTest, LayoutTableWithoutAnOldOneIsMadeEmpty) {
    EXPECT_TRUE(ConvertLayoutTable(false, "loc_pts.dbf", folders_, "NOCASE"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(TableRows(New("loc_pts.dbf")).empty());
}

TEST_F(TableCopyTest, LayoutTableRefusals) {
    testing::WriteBytes(Old("loc_pts.dbf"), {'n', 'o', 't'});
    EXPECT_FALSE(ConvertLayoutTable(false, "loc_pts.dbf", folders_, "NOCASE"));
    WriteTable(Old("pop_pts.dbf"), "POINT:C:15\nP1\n");  // no template for it
    EXPECT_FALSE(ConvertLayoutTable(false, "pop_pts.dbf", folders_, "NOCASE"));
    EXPECT_FALSE(ConvertLayoutTable(true, "grid.dbf", folders_, "../C1"));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Cannot open \"" + Old("loc_pts.dbf").string() + "\".",
                  "Cannot copy \"" + New("pop_pts.dbf").string() + "\" to new directory.",
              }));
    EXPECT_FALSE(fs::exists(New("pop_pts.dbf")));
}

// A runway is switched on; a helipad, stored as a runway whose second end is its name padded
// to eight with '$' last, is switched off. An end that only looks like one stays a runway.
TEST_F(TableCopyTest, RunwaysAreSwitchedOnHelipadsOffAndTracksCopiedByPosition) {
    WriteTable(Old("runway.dbf"),
               "END1:C:8\tEND2:C:8\tAPT:C:4\tWIDTH:N:3\tOLD5:C:1\n"
               "09\t27\tXAPT\t150\tN\n"
               "04\t22\tXAPT\t100\t\n"
               "H1\tH1     $\tXAPT\t100\tY\n"
               "HELIPAD1\tHELIPAD$\tXAPT\t50\t\n"
               "H2\tH1     $\tXAPT\t50\t\n");
    WriteTable(Old("track.dbf"), std::string(kTrackLayout));
    EXPECT_EQ(ConvertRunwayTrackTable(process_, "track.dbf", folders_), 0);
    EXPECT_EQ(ConvertRunwayTrackTable(process_, "runway.dbf", folders_), 0);
    EXPECT_TRUE(BoxTexts().empty());
    ASSERT_EQ(log_.blocks.size(), 2u);
    EXPECT_EQ(log_.blocks[0], New("track.dbf").string() + ":\n\tNo records converted.\n");
    EXPECT_EQ(log_.blocks[1], New("runway.dbf").string() + ":\n\tConverted 5 record(s).\n");
    EXPECT_EQ(log_.senders[0], "Study Conversion");
    const Rows rows = TableRows(New("runway.dbf"));
    EXPECT_EQ(rows, (Rows{{"09", "27", "XAPT", "150", "Y"},
                          {"04", "22", "XAPT", "100", "Y"},
                          {"H1", "H1     $", "XAPT", "100", "N"},
                          {"HELIPAD1", "HELIPAD$", "XAPT", "50", "N"},
                          {"H2", "H1     $", "XAPT", "50", "Y"}}));
}

TEST_F(TableCopyTest, RunwayTrackTableThatCannotBeReadGivesMinus99) {
    testing::WriteBytes(Old("track.dbf"), {'b', 'a', 'd'});
    EXPECT_EQ(ConvertRunwayTrackTable(process_, "track.dbf", folders_), -99);
    // No old table at all: no box, and the new table stays, empty.
    EXPECT_EQ(ConvertRunwayTrackTable(process_, "runway.dbf", folders_), -99);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cannot open \"" + Old("track.dbf").string() + "\""});
    EXPECT_TRUE(log_.blocks.empty());
    EXPECT_TRUE(TableRows(New("runway.dbf")).empty());
    EXPECT_TRUE(TableRows(New("track.dbf")).empty());
}

TEST_F(TableCopyTest, CopiesTakeTheOldTableOrElseTheTemplate) {
    WriteTable(Old("track.dbf"), std::string(kTrackLayout) + "09\tD\tT1\t0\t100\tV\t0\n");
    ::chmod(Old("track.dbf").c_str(), 0444);
    WriteTable(Old("C1/ops_flt.dbf"), "ACFT_ID:C:12\nB7\n");
    EXPECT_TRUE(CopyStudyTable("track.dbf", folders_));
    EXPECT_EQ(apx::testing::readFile(New("track.dbf")), apx::testing::readFile(Old("track.dbf")));
    EXPECT_NE(fs::status(New("track.dbf")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(CopyStudyTable("runway.dbf", folders_));  // missing: the template
    EXPECT_EQ(apx::testing::readFile(New("runway.dbf")),
              apx::testing::readFile(folders_.program / "sys_dbf" / "runway.dbf"));
    fs::create_directories(New("C1"));
    EXPECT_TRUE(CopyCaseTable("ops_flt.dbf", "C1", folders_));
    EXPECT_EQ(TableRows(New("C1/ops_flt.dbf")), (Rows{{"B7"}}));
    EXPECT_FALSE(CopyCaseTable("ops_flt.dbf", "..", folders_));
    EXPECT_TRUE(BoxTexts().empty());
}

// A converter of field 1 through a rename list, dropping the rows it is told to.
class RenamingConverter : public TableConverter {
public:
    bool KeepRecord(const core::DbfFile& oldTable, std::string&) override {
        CString id;
        oldTable.GetField(1, id);
        return id.str() != "DROP";
    }
    void RenameFields(const core::DbfFile& oldTable, core::DbfFile& newTable,
                      std::string& log) override {
        CString id;
        oldTable.GetField(1, id);
        if (id.str() == "OLD") {
            newTable.SetField(1, "NEWNAME_LONGER_THAN_12");
            LogRenameOnce(log, logged, "OLD", "NEWNAME");
        }
    }
    core::SortedKeyArray logged;
};

TEST_F(TableCopyTest, FrameCopiesKeptRecordsByPositionAndLogsOnce) {
    WriteTemplate(folders_.program / "sys_dbf" / "acft.dbf",
                  "ACFT_ID:C:12\tLABEL:C:4\tWEIGHT:N:8:1\tNEW:C:2\n");
    // Old names differ at every position; the numbers of field 2 go into a text field.
    WriteTable(Old("acft.dbf"),
               "ID:C:15\tWT:N:6:2\tW:N:8:1\nOLD\t1.25\t100\nDROP\t2\t3\nOLD\t3\t4\nKEEP\t4\t5\n");
    RenamingConverter converter;
    EXPECT_EQ(ConvertTable(process_, StudyTablePaths(folders_, "acft.dbf"), converter), 0);
    ASSERT_EQ(log_.blocks.size(), 1u);
    EXPECT_EQ(
        log_.blocks[0],
        New("acft.dbf").string() +
            ":\n\tThe identifier 'OLD' was changed to 'NEWNAME'.\n\tConverted 3 record(s).\n");
    const Rows rows = TableRows(New("acft.dbf"));
    // A number copied into a text field is written with that field's width and decimals.
    EXPECT_EQ(rows, (Rows{{"NEWNAME_LONG", "1", "100.0", ""},
                          {"NEWNAME_LONG", "3", "4.0", ""},
                          {"KEEP", "4", "5.0", ""}}));
}

TEST_F(TableCopyTest, FrameFailures) {
    TableConverter converter;
    // Missing old table: silent, and an earlier copy in the new study is removed.
    testing::WriteBytes(New("gone.dbf"), {'x'});
    EXPECT_EQ(ConvertTable(process_, StudyTablePaths(folders_, "gone.dbf"), converter), -99);
    EXPECT_FALSE(fs::exists(New("gone.dbf")));
    // No template: the creation message, and the earlier copy stays.
    WriteTable(Old("acft.dbf"), "ID:C:15\nA\n");
    testing::WriteBytes(New("acft.dbf"), {'x'});
    EXPECT_EQ(ConvertTable(process_, StudyTablePaths(folders_, "acft.dbf"), converter), -99);
    EXPECT_EQ(apx::testing::readFile(New("acft.dbf")), "x");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot copy \"" + New("acft.dbf").string() +
                                                   "\" to new directory."});
    EXPECT_TRUE(log_.blocks.empty());
}

TEST_F(TableCopyTest, RecordsThatCannotBeWrittenAreNotCounted) {
    std::string rows = "ID:C:200\n";
    for (int i = 0; i < 40; ++i) rows += "A" + std::to_string(i) + "\n";
    WriteTable(Old("track.dbf"), rows);
    int result = 0;
    {
        // The new table's header (289 bytes) and a few of its 32-byte records.
        core::testing::FileSizeLimit limit(600);
        result = ConvertRunwayTrackTable(process_, "track.dbf", folders_);
    }
    EXPECT_EQ(result, -99);
    ASSERT_EQ(boxes_.messages().size(), 1u);
    EXPECT_NE(boxes_.messages()[0].text.find("An unrecoverable file write error has occurred"),
              std::string::npos);
    EXPECT_NE(boxes_.messages()[0].text.find(New("track.dbf").string()), std::string::npos);
    ASSERT_EQ(log_.blocks.size(), 1u);
    EXPECT_EQ(log_.blocks[0], New("track.dbf").string() + ":\n\tNo records converted.\n");
    EXPECT_FALSE(fs::exists(New("track.dbf")));
}

}  // namespace
}  // namespace apx::conversion::testing
