// The civil and military noise group and NPD curve tables split out of the previous
// version's single tables, on small older studies made from text.
#include "apx/conversion/noise_tables.h"

#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Each group row carries its noise identifier, a thrust letter in T and a kind letter in M. An
// uppercase "I" sends the row to the civil table and an uppercase "N" to the military one. The
// rows "LOWER" (lowercase "n") and "OTHER" ("H") in the first test reach neither table.
const std::string kGroupLayout = "NOISE:C:12\tT:C:1\tM:C:1\tAPP:N:3\tDEP:N:3\tAFB:N:3\n";
// THRUST is declared with two decimals, so an old value of "1000" reads back as "1000.00" in the
// converted curve tables.
const std::string kCurveLayout = "NOISE:C:12\tT:C:1\tM:C:1\tTHRUST:N:9:2\tL200:N:5:1\n";

// Each test starts with a program folder that holds empty templates of the four new tables in
// sys_dbf and the standard curve tables in sys_data. The old study then comes from text written by
// the test.
class NoiseTableTest : public testing::StudyFoldersTest {
protected:
    void SetUp() override {
        StudyFoldersTest::SetUp();
        MakeStudyFolders(root_ / "program");
        const fs::path templates = folders_.program / "sys_dbf";
        // Removing one of these templates makes the matching split fail when it creates the new
        // table, as GroupTableThatCannotBeMadeIsReported shows.
        for (const char* table : {"nois_grp.dbf", "milnois_grp.dbf"})
            WriteTemplate(templates / table, kGroupLayout);
        for (const char* table : {"npd_curv.dbf", "milnpd_curv.dbf"})
            WriteTemplate(templates / table, kCurveLayout);
        // The standard curves: SYSC is civil only, SYSM military only.
        WriteTable(SystemTable("npd_curv.dbf"),
                   kCurveLayout + "STD1\tS\tA\t1000\t90.0\nSYSC\tS\tA\t2000\t91.0\n");
        WriteTable(SystemTable("milnpd_curv.dbf"), kCurveLayout + "SYSM\tS\tA\t70\t92.0\n");
    }

    fs::path SystemTable(const std::string& table) const {
        return folders_.program / "sys_data" / table;
    }

    // Each call adds one change to the NPD change list. Only the first letter of kind is read, and
    // a chain of changes is followed to its end before the kind is taken.
    void Rename(const char* from, const char* to, const char* kind) {
        auto* change = new ChangeItem(from, changes_[kNpdChanges]);
        change->SetSlot(kChangeNewId, to);
        change->SetSlot(kChangeKind, kind);
    }
    // Marks an identifier as the study's own noise group of the given kind. This is how a curve
    // finds its table when it is neither renamed nor standard.
    void Group(const char* id, int kind) { (new ConvPairItem(id, noiseIds_))->SetFlag(kind, 1); }
    // The noise identifier and its kind flags, in list order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> listed;
        // Each entry prints as name, civil flag, military flag. For example, "NMIL1:01" means
        // military only.
        for (int i = 0; i < noiseIds_.GetCount(); ++i) {
            const auto* item = static_cast<const ConvPairItem*>(noiseIds_.GetAt(i));
            listed.push_back(std::string(item->TextKey()) + ":" +
                             std::to_string(item->GetFlag(kNoiseCivil)) +
                             std::to_string(item->GetFlag(kNoiseMilitary)));
        }
        return listed;
    }
    // The table name alone decides which kind is written. Both calls read the same old
    // nois_grp.dbf and add their rows to noiseIds_.
    int SplitGroups(const char* table) {
        return SplitNoiseGroupTable(process_, folders_, noiseIds_, table);
    }
    // Curves are sorted by noiseIds_, then by changes_, then by the system tables in sys_data.
    int SplitCurves(const char* table) {
        return ConvertNpdTable(process_, folders_, noiseIds_, changes_, table);
    }

    core::SortedKeyArray noiseIds_;
    ChangeLists changes_;
};

// The civil split runs before the military one. Each split logs one block with its count, and no
// message box is raised.
TEST_F(NoiseTableTest, GroupsGoToTheTableOfTheirKindAndAreListed) {
    WriteTable(Old("nois_grp.dbf"), kGroupLayout +
                                        "CIV1\tL\tI\t1\t2\t3\n"
                                        "NMIL1\tL\tN\t223\t121\t121\n"
                                        "CIV2\tP\tI\t4\t5\t6\n"
                                        "LOWER\tL\tn\t7\t8\t9\n"
                                        "NMIL2\tO\tN\t223\t121\t0\n"
                                        "CIV3\tX\tI\t1\t1\t1\n"
                                        "OTHER\tL\tH\t1\t1\t1\n");
    EXPECT_EQ(SplitGroups("nois_grp.dbf"), 0);
    EXPECT_EQ(SplitGroups("milnois_grp.dbf"), 0);
    EXPECT_TRUE(BoxTexts().empty());

    EXPECT_EQ(TableRows(New("nois_grp.dbf")), (Rows{{"CIV1", "L", "I", "1", "2", "3"},
                                                    {"CIV2", "P", "I", "4", "5", "6"},
                                                    {"CIV3", "X", "I", "1", "1", "1"}}));
    // A military thrust in pounds or percent becomes "other"; any other letter stays.
    EXPECT_EQ(TableRows(New("milnois_grp.dbf")), (Rows{{"NMIL1", "X", "N", "223", "121", "121"},
                                                       {"NMIL2", "O", "N", "223", "121", "0"}}));
    ASSERT_EQ(log_.blocks.size(), 2u);
    EXPECT_EQ(log_.blocks[0], New("nois_grp.dbf").string() + ":\n\tConverted 3 record(s).\n");
    EXPECT_EQ(log_.blocks[1], New("milnois_grp.dbf").string() + ":\n\tConverted 2 record(s).\n");
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"CIV1:10", "CIV2:10", "CIV3:10", "NMIL1:01", "NMIL2:01"}));
}

// A repeated group keeps both of its rows and both of its list entries. Nothing is merged, even
// though the list is a sorted key array.
TEST_F(NoiseTableTest, MilitaryPercentThrustBecomesOtherAndARepeatedGroupIsListedTwice) {
    WriteTable(Old("nois_grp.dbf"), kGroupLayout + "NMIL1\tP\tN\t1\t1\t1\nNMIL1\tL\tN\t2\t2\t2\n");
    EXPECT_EQ(SplitGroups("milnois_grp.dbf"), 0);
    EXPECT_EQ(TableRows(New("milnois_grp.dbf")),
              (Rows{{"NMIL1", "X", "N", "1", "1", "1"}, {"NMIL1", "X", "N", "2", "2", "2"}}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"NMIL1:01", "NMIL1:01"}));
}

// The military table is still created. With no rows, its block says "No Records converted." in
// place of a count.
TEST_F(NoiseTableTest, NoGroupOfTheKindGivesAnEmptyTable) {
    WriteTable(Old("nois_grp.dbf"), kGroupLayout + "CIV1\tL\tI\t1\t2\t3\n");
    EXPECT_EQ(SplitGroups("milnois_grp.dbf"), 0);
    EXPECT_TRUE(TableRows(New("milnois_grp.dbf")).empty());
    ASSERT_EQ(log_.blocks.size(), 1u);
    EXPECT_EQ(log_.blocks[0], New("milnois_grp.dbf").string() + ":\n\tNo Records converted.\n");
}

// The failure returns -99 and raises a box naming the new table. No log block is written.
TEST_F(NoiseTableTest, GroupTableThatCannotBeMadeIsReported) {
    WriteTable(Old("nois_grp.dbf"), kGroupLayout + "CIV1\tL\tI\t1\t2\t3\n");
    fs::remove(folders_.program / "sys_dbf" / "milnois_grp.dbf");
    EXPECT_EQ(SplitGroups("milnois_grp.dbf"), -99);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot open \"" +
                                                    New("milnois_grp.dbf").string() + "\""}));
    EXPECT_TRUE(log_.blocks.empty());
}

// The three sources of a kind are all shown here. CIV1 and MIL1 come from the group list, OLDM and
// OLDC from the changes, and SYSC and SYSM from the standard curves. STD1 is only in the system
// table, so it is not written, and GONE has no kind, so it is dropped.
TEST_F(NoiseTableTest, CurvesGoToTheTableOfTheirNoiseKind) {
    Group("CIV1", kNoiseCivil);
    Group("MIL1", kNoiseMilitary);
    Rename("OLDM", "NEWM", "M");
    // The kind is that of the change the chain ends at.
    Rename("OLDC", "MID", "M");
    Rename("MID", "NEWC", "C");
    WriteTable(Old("npd_curv.dbf"), kCurveLayout +
                                        "CIV1\tS\tA\t1000\t80.0\n"
                                        "OLDM\tS\tA\t60\t81.0\n"
                                        "MIL1\tS\tA\t70\t82.0\n"
                                        "OLDM\tS\tD\t90\t83.0\n"
                                        "OLDC\tS\tA\t3000\t84.0\n"
                                        "SYSC\tS\tA\t2000\t85.0\n"
                                        "SYSM\tS\tA\t70\t86.0\n"
                                        "GONE\tS\tA\t10\t87.0\n");
    EXPECT_EQ(SplitCurves("npd_curv.dbf"), 0);
    EXPECT_EQ(SplitCurves("milnpd_curv.dbf"), 0);
    EXPECT_TRUE(BoxTexts().empty());

    EXPECT_EQ(TableRows(New("npd_curv.dbf")), (Rows{{"CIV1", "S", "A", "1000.00", "80.0"},
                                                    {"NEWC", "S", "A", "3000.00", "84.0"},
                                                    {"SYSC", "S", "A", "2000.00", "85.0"}}));
    EXPECT_EQ(TableRows(New("milnpd_curv.dbf")), (Rows{{"NEWM", "S", "A", "60.00", "81.0"},
                                                       {"MIL1", "S", "A", "70.00", "82.0"},
                                                       {"NEWM", "S", "D", "90.00", "83.0"},
                                                       {"SYSM", "S", "A", "70.00", "86.0"}}));
    ASSERT_EQ(log_.blocks.size(), 2u);
    EXPECT_EQ(log_.blocks[0],
              New("npd_curv.dbf").string() +
                  ":\n\tThe noise id 'OLDC' was changed to 'NEWC'.\n\tConverted 3 record(s).\n");
    // One line per renamed record.
    EXPECT_EQ(log_.blocks[1],
              New("milnpd_curv.dbf").string() +
                  ":\n\tThe noise id 'OLDM' was changed to 'NEWM'.\n"
                  "\tThe noise id 'OLDM' was changed to 'NEWM'.\n\tConverted 4 record(s).\n");
}

// Only the first letter of the kind field counts: "Military" is military, "Civil" civil and
// "HELO" neither.
TEST_F(NoiseTableTest, TheKindOfACurveIsTheFirstLetterOfItsChangeRow) {
    // "HELO" starts with neither C nor M, so OLDH appears in neither table.
    Rename("OLDM", "NEWM", "Military");
    Rename("OLDC", "NEWC", "Civil");
    Rename("OLDH", "NEWH", "HELO");
    WriteTable(Old("npd_curv.dbf"), kCurveLayout +
                                        "OLDM\tS\tA\t60\t81.0\n"
                                        "OLDC\tS\tA\t3000\t84.0\n"
                                        "OLDH\tS\tA\t10\t87.0\n");
    EXPECT_EQ(SplitCurves("npd_curv.dbf"), 0);
    EXPECT_EQ(SplitCurves("milnpd_curv.dbf"), 0);
    EXPECT_EQ(TableRows(New("npd_curv.dbf")), (Rows{{"NEWC", "S", "A", "3000.00", "84.0"}}));
    EXPECT_EQ(TableRows(New("milnpd_curv.dbf")), (Rows{{"NEWM", "S", "A", "60.00", "81.0"}}));
}

// SYSC is standard, but its system table is gone. The row before it is kept and the row after it
// is never written. The call returns -99, and the box names the system table, not the new one. No
// log block is written.
TEST_F(NoiseTableTest, MissingSystemCurvesStopTheTableKeepingWhatWasWritten) {
    Group("CIV1", kNoiseCivil);
    WriteTable(Old("npd_curv.dbf"), kCurveLayout +
                                        "CIV1\tS\tA\t1000\t80.0\n"
                                        "SYSC\tS\tA\t2000\t85.0\n"
                                        "CIV1\tS\tD\t1000\t81.0\n");
    fs::remove(SystemTable("npd_curv.dbf"));
    EXPECT_EQ(SplitCurves("npd_curv.dbf"), -99);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot open \"" +
                                                    SystemTable("npd_curv.dbf").string() + "\""}));
    EXPECT_EQ(TableRows(New("npd_curv.dbf")), (Rows{{"CIV1", "S", "A", "1000.00", "80.0"}}));
    EXPECT_TRUE(log_.blocks.empty());
}

}  // namespace
}  // namespace apx::conversion::testing
