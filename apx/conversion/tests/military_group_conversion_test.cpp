// Older studies with military airplanes and aircraft groups, converted whole with scripted
// answers: the military rows in their own tables and list, each group's kind, mixed groups
// split, and every case's group percentages in the table of their group's kind.
#include <algorithm>

#include "apx/conversion/study_conversion.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

const std::string kNoSubstitutions =
    "SUB:C:12\tDESCRIP:C:40\tACFT1:C:12\tPCT1:N:5:1\tACFT2:C:12\tPCT2:N:5:1\tACFT3:C:12\tPCT3:N:5:"
    "1\t"
    "ACFT4:C:12\tPCT4:N:5:1\tACFT5:C:12\tPCT5:N:5:1\n";
const std::string kProfiles = testing::kProfileLayout;
const std::string kProfilePoints = testing::kProfilePointLayout;
const std::string kOldGroupPercents =
    "GROUP:C:12\tRWY:C:8\tOP:C:1\tTRACK:C:8\tPROFILE:C:8\tPERCENT:N:6:2\n";
std::string GroupPercent(const std::string& group, const std::string& percent = "100.00") {
    return group + "\t27\tD\tDW\tSTANDARD\t" + percent + "\n";
}

const std::string kGroupQuestion =
    "The group identifier 'G1' was assigned to both military and civil aircraft, and therefore, it "
    "must be "
    "renamed.\nWould you like APX to rename this group?By selecting YES, APX will automatically "
    "rename all "
    "matching identifiers.\nBy selecting NO, you will be prompted to enter a new identifier each "
    "time it is "
    "necessary.";
const std::string kGroupHeading =
    "The following changes were made to aircraft group identifiers:\n ";

class MilitaryGroupConversionTest : public testing::OlderStudyConversionTest {
protected:
    void SetUp() override {
        OlderStudyConversionTest::SetUp();
        WriteTable(old_ / "acft_sub.dbf", kNoSubstitutions);
        WriteTable(old_ / "CASE1" / "grp_pct.dbf", kOldGroupPercents);
    }

    std::string Setting(const std::string& key) const {
        return testing::SettingsLine(converted_ / "study.csv", key);
    }
};

// Four aircraft, one of a standard military noise identifier: it moves with its owner letter
// set, its profiles, its profile points and its flights; a general-aviation letter of a civil
// airplane becomes the civil one.
TEST_F(MilitaryGroupConversionTest, AMilitaryAirplaneMovesWithItsProfilesAndFlights) {
    UseStudy("OWN1, GEN1, OWN2, MIL1", "",
             OldAircraftRow("OWN1", "NJLG1") + OldAircraftRow("GEN1", "NPS1", "PROPS", "G") +
                 OldAircraftRow("OWN2", "NTP1", "PROPS") + OldAircraftRow("MIL1", "NMIL1", "MILS"));
    WriteTable(old_ / "profile.dbf",
               kProfiles + "OWN1\tD\tOWNPTS\t1\t90000\nMIL1\tD\tMILPRO\t1\t42000\n");
    WriteTable(old_ / "prof_pts.dbf",
               kProfilePoints +
                   "MIL1\tD\tMILPRO\t1\t1\t0.0\t0.0\t10.0\t100.00\tX\n"
                   "OWN1\tD\tOWNPTS\t1\t1\t0.0\t0.0\t20.0\t84.40\tD\n"
                   "MIL1\tD\tMILPRO\t1\t2\t5000.0\t1000.0\t250.0\t90.00\tX\n");
    WriteTable(old_ / "CASE1" / "ops_flt.dbf",
               kFlights + Flight("OWN1", "D") + Flight("MIL1", "A") + Flight("GEN1", "D"));
    boxes_.answer(IDNO);  // copy only what the study needs
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(BoxTexts().size(), 1u) << ::testing::PrintToString(BoxTexts());

    const fs::path civil = converted_ / "aircraft.dbf";
    const fs::path military = converted_ / "milacft.dbf";
    EXPECT_EQ(Block(military),
              military.string() + ":\n" + "\tThe aircraft 'GEN1' was written into '" +
                  civil.string() + "'.\n" + "\tThe aircraft 'MIL1' was written into '" +
                  military.string() + "'.\n" + "\t3 record(s) remained in 'aircraft.dbf'.\n");
    EXPECT_EQ(BlockAfter(military.string() + ":\n"), "\t1 record(s) moved to 'milacft.dbf'.\n");
    const Rows moved = TableRows(military);
    ASSERT_EQ(Column(moved), std::vector<std::string>{"MIL1"});
    EXPECT_EQ(moved[0].at(3), "M");
    EXPECT_EQ(Column(TableRows(civil)), (std::vector<std::string>{"OWN1", "GEN1", "OWN2"}));
    EXPECT_EQ(Column(TableRows(civil), 3), (std::vector<std::string>{"C", "C", "C"}));
    EXPECT_EQ(Setting("CIVIL_AIRCRAFT"), "CIVIL_AIRCRAFT, 3, GEN1, OWN1, OWN2");
    EXPECT_EQ(Setting("MILITARY_AIRCRAFT"), "MILITARY_AIRCRAFT, 1, MIL1");

    EXPECT_EQ(Column(TableRows(converted_ / "profile.dbf")), std::vector<std::string>{"OWN1"});
    EXPECT_EQ(Column(TableRows(converted_ / "milprofile.dbf"), 2),
              std::vector<std::string>{"MILPRO"});
    EXPECT_EQ(Column(TableRows(converted_ / "milprofile.dbf")), std::vector<std::string>{"MIL1"});
    EXPECT_EQ(Column(TableRows(converted_ / "prof_pts.dbf")), std::vector<std::string>{"OWN1"});
    EXPECT_EQ(Column(TableRows(converted_ / "milprof_pts.dbf")),
              (std::vector<std::string>{"MIL1", "MIL1"}));
    EXPECT_EQ(Column(TableRows(converted_ / "CASE1" / "ops_flt.dbf")),
              (std::vector<std::string>{"GEN1", "OWN1"}))
        << "sorted by operation";
    EXPECT_EQ(Column(TableRows(converted_ / "CASE1" / "milops_flt.dbf")),
              std::vector<std::string>{"MIL1"});
    EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
}

// Without a military airplane every military table is still there, empty.
TEST_F(MilitaryGroupConversionTest, AStudyWithoutMilitaryRowsGetsEmptyMilitaryTables) {
    UseStudy("OWN1", "", OldAircraftRow("OWN1", "NJLG1"));
    WriteTable(old_ / "profile.dbf", kProfiles + "OWN1\tD\tSTANDARD\t1\t90000\n");
    WriteTable(old_ / "CASE1" / "ops_flt.dbf", kFlights + Flight("OWN1", "D"));
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    for (const fs::path& table :
         {fs::path("milacft.dbf"), fs::path("milprofile.dbf"), fs::path("milprof_pts.dbf"),
          fs::path("CASE1") / "milops_flt.dbf", fs::path("CASE1") / "milops_rnup.dbf",
          fs::path("CASE1") / "mil_grp_pct.dbf", fs::path("CASE1") / "helo_grp_pct.dbf"}) {
        ASSERT_TRUE(fs::exists(converted_ / table)) << table;
        EXPECT_EQ(TableRows(converted_ / table), Rows{}) << table;
    }
    EXPECT_EQ(BlockAfter((converted_ / "milacft.dbf").string() + ":\n"),
              "\tNo records moved to 'milacft.dbf'.\n");
    EXPECT_EQ(Setting("MILITARY_AIRCRAFT"), "MILITARY_AIRCRAFT, 0");
}

// A noise identifier that is neither standard nor the study's stops the split: the aircraft
// tables as they were before it, the aircraft lists unchanged; the conversion goes on, and
// ends with the stop among its errors, not with a success.
TEST_F(MilitaryGroupConversionTest,
       AnUnknownNoiseIdLeavesTheAircraftTablesAndListsAndTheConversionGoesOn) {
    UseStudy("OWN1, MIL1, X", "",
             OldAircraftRow("OWN1", "NJLG1") + OldAircraftRow("MIL1", "NMIL1") +
                 OldAircraftRow("X", "NOSUCH"));
    const fs::path civil = converted_ / "aircraft.dbf";
    const fs::path military = converted_ / "milacft.dbf";
    std::string civilBefore;
    std::string militaryBefore;
    std::string civilAfter;
    std::string militaryAfter;
    // The tables are put in place only when the step ends: during its block they are as
    // before it, after it the next table's block follows.
    log_.onBlock = [&](const std::string& block) {
        if (block.find("is not valid") != std::string::npos) {
            civilBefore = apx::testing::readFile(civil);
            militaryBefore = apx::testing::readFile(military);
        } else if (block.rfind((converted_ / "acft_sub.dbf").string() + ":\n", 0) == 0) {
            civilAfter = apx::testing::readFile(civil);
            militaryAfter = apx::testing::readFile(military);
        }
    };
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConvertedWithErrors) << ::testing::PrintToString(BoxTexts());

    EXPECT_EQ(Block(military), military.string() + ":\n" +
                                   "\tThe aircraft 'MIL1' was written into '" + military.string() +
                                   "'.\n" +
                                   "\tThe noise identifier for the aircraft 'X' is not valid.\n");
    ASSERT_FALSE(civilBefore.empty());
    EXPECT_EQ(civilAfter, civilBefore);
    EXPECT_EQ(militaryAfter, militaryBefore);
    EXPECT_EQ(Column(TableRows(civil)), (std::vector<std::string>{"OWN1", "MIL1", "X"}));
    EXPECT_EQ(TableRows(military), Rows{});
    EXPECT_EQ(Setting("CIVIL_AIRCRAFT"), "CIVIL_AIRCRAFT, 3, MIL1, OWN1, X");
    EXPECT_EQ(Setting("MILITARY_AIRCRAFT"), "MILITARY_AIRCRAFT, 0");
    EXPECT_NE(BlockStarting(kGroupHeading), "") << "the later steps ran";
    EXPECT_EQ(log_.blocks.back(), "Your study was converted to APX 7.0 with 1 error(s).");
    EXPECT_NE(log_.blocks.at(log_.blocks.size() - 2)
                  .find("\tThe noise identifier for the aircraft 'X' is not valid: the military "
                        "aircraft of \"" +
                        civil.string() + "\" were not moved to \"" + military.string() + "\".\n"),
              std::string::npos)
        << Log();
    EXPECT_FALSE(fs::exists(converted_ / "tempaircraft.dbf"));
}

// A group of a civil and a military airplane, Yes to renaming it: the military one moves to
// the automatic group, and the group's percentages stay with the civil part and are copied to
// the military one.
TEST_F(MilitaryGroupConversionTest, AMixedGroupIsSplitAndBothPartsKeepTheirPercentages) {
    UseStudy("CIV1, MIL1", "",
             OldAircraftRow("CIV1", "NJLG1", "G1") + OldAircraftRow("MIL1", "NMIL1", "G1"));
    WriteTable(old_ / "CASE1" / "grp_pct.dbf", kOldGroupPercents + GroupPercent("G1", "25.00"));
    boxes_.answer(IDNO);
    boxes_.answer(IDYES);  // rename the group automatically
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());

    ASSERT_EQ(BoxTexts().size(), 2u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(BoxTexts()[1], kGroupQuestion);
    EXPECT_TRUE(identifiers_.asked.empty());
    EXPECT_EQ(
        BlockStarting(kGroupHeading),
        kGroupHeading + "\tThe identifier 'MIL1' has moved from group 'G1' to group 'G1_M7.\n");
    const fs::path folder = converted_ / "CASE1";
    EXPECT_EQ(TableRows(folder / "grp_pct.dbf"),
              (Rows{{"G1", "27", "D", "DW", "STANDARD", "25.00", "25.00", "25.00"}}));
    EXPECT_EQ(TableRows(folder / "mil_grp_pct.dbf"),
              (Rows{{"G1_M7", "27", "D", "DW", "STANDARD", "25.00", "25.00", "25.00"}}));
    EXPECT_EQ(TableRows(folder / "helo_grp_pct.dbf"), Rows{});
    EXPECT_EQ(Block(folder / "grp_pct.dbf"),
              (folder / "grp_pct.dbf").string() + ":\n\tConverted 2 record(s).\n");
}

// The kind of an aircraft of the default groups, seen in where its own group's percentages
// go: "COM" (and "GA") civil unless the aircraft went military, "MIL" military unless it went
// civil, any other group no kind (its percentages go nowhere).
TEST_F(MilitaryGroupConversionTest, DefaultGroupsGiveTheKindOfTheirAircraft) {
    struct KindCase {
        const char* aircraft;
        const char* noiseId;
        const char* defaultGroup;
        const char* group;  // the study's own group of the aircraft
        const char* table;  // where the group's percentages go; empty: nowhere
    };
    const KindCase cases[] = {
        {"COMOWN", "NJLG1", "COM", "KCOM1", "grp_pct.dbf"},
        {"MILJET1", "NMIL1", "COM", "KCOM2",
         "mil_grp_pct.dbf"},  // renamed clear of the standard military airplane
        {"GAOWN", "NPS1", "GA", "KGA", "grp_pct.dbf"},
        {"MILOWN", "NMIL1", "MIL", "KMIL1", "mil_grp_pct.dbf"},
        {"JETLG1", "NJLG1", "MIL", "KMIL2",
         "grp_pct.dbf"},  // renamed clear of the standard civil airplane
        {"OTHOWN", "NJLG1", "OTHER", "KOTH", ""},
    };
    std::string civilList;
    std::string aircraft;
    std::string defaults = "ACFT_ID:C:12\tGROUP_ID:C:12\n";
    std::string percents = kOldGroupPercents;
    for (const char* group : {"COM", "GA", "MIL", "OTHER"}) percents += GroupPercent(group);
    for (const KindCase& c : cases) {
        civilList += (civilList.empty() ? "" : ", ") + std::string(c.aircraft);
        aircraft += OldAircraftRow(c.aircraft, c.noiseId, c.group);
        defaults += std::string(c.aircraft) + "\t" + c.defaultGroup + "\n";
        percents += GroupPercent(c.group);
    }
    testing::SetArchiveTables(host_.program, {{"DefaultGroupId.dbf", defaults}});
    UseStudy(civilList, "", aircraft);
    WriteTable(old_ / "CASE1" / "grp_pct.dbf", percents);
    boxes_.answer(IDNO);
    boxes_.answer(IDYES);  // rename the clashing aircraft automatically
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());

    const auto groups = [&](const char* table) {
        return Column(TableRows(converted_ / "CASE1" / table));
    };
    const std::vector<std::string> civil = groups("grp_pct.dbf");
    const std::vector<std::string> military = groups("mil_grp_pct.dbf");
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.aircraft);
        const bool inCivil = std::find(civil.begin(), civil.end(), c.group) != civil.end();
        const bool inMilitary =
            std::find(military.begin(), military.end(), c.group) != military.end();
        EXPECT_EQ(inCivil      ? "grp_pct.dbf"
                  : inMilitary ? "mil_grp_pct.dbf"
                               : "",
                  std::string(c.table));
        EXPECT_FALSE(inCivil && inMilitary);
    }
    EXPECT_EQ(groups("helo_grp_pct.dbf"), std::vector<std::string>{});
    EXPECT_EQ(Column(TableRows(converted_ / "milacft.dbf")),
              (std::vector<std::string>{"MILJET1_U", "MILOWN"}));
    EXPECT_EQ(BlockStarting(kGroupHeading), kGroupHeading + "\tNone.\n");
    EXPECT_TRUE(fs::is_empty(host_.data)) << "the extracted default groups go with the work folder";
}

}  // namespace
}  // namespace apx::conversion::testing
