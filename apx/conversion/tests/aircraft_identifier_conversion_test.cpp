// Older studies whose own aircraft and substitutions use identifiers the standard data now
// use, converted whole with scripted answers: the new identifiers in the aircraft tables, the
// case operations, the settings file and the noise tables.
#include <algorithm>

#include "apx/conversion/study_conversion.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

const std::string kAirportOps =
    "ACFT:C:12\tOP:C:1\tSTAGE:C:1\tDAY:N:11:6\tEVENING:N:11:6\tNIGHT:N:11:6\n";
const std::string kOldGroups = "NOISE:C:12\tT:C:1\tM:C:1\tAPP:N:3\tDEP:N:3\tAFB:N:3\n";
const std::string kOldCurves = "NOISE:C:12\tT:C:1\tM:C:1\tTHRUST:N:9:2\tL200:N:5:1\n";

const std::string kFirstQuestion =
    "The identifier ABCDEFGHIJKL matches a standard identifier in the APX database.\n"
    "Would you like APX to rename this and any other identifiers that match standard identifiers "
    "in aircraft.dbf?\n"
    "By selecting YES, APX will automatically rename all matching identifiers.\n"
    "By selecting NO, you will be prompted to enter a new identifier each time it is necessary.";
const std::string kNoisemapNotice =
    "The noise identifier for this aircraft is of type \"NOISEMAP\".\n"
    "Please select OK to rename the identifier. The associated\n"
    "records will be written to npd_curv.dbf and nois_grp.dbf.";

class AircraftIdentifierConversionTest : public testing::OlderStudyConversionTest {
protected:
    void SetUp() override {
        OlderStudyConversionTest::SetUp();
        // Two standard civil airplanes whose names older studies used for their own.
        for (const char* id : {"ABCDEFGHIJKL", "ABCDEFGHIJMN"}) AddStandardAirplane(id);
    }

    void AddStandardAirplane(const std::string& id) {
        core::DbfFile table;
        const fs::path path = host_.program / "sys_data" / "aircraft.dbf";
        ASSERT_TRUE(table.Open(core::DbfFile::kUpdate, path.c_str()));
        table.SeekEnd();
        table.BlankRecord();
        table.SetField(1, id.c_str());
        table.SetField(7, "NJLG1");
        ASSERT_TRUE(table.AppendRecord());
        ASSERT_TRUE(table.Close());
    }

    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

// Clashes of every kind in one study, the first question answered Yes.
TEST_F(AircraftIdentifierConversionTest, ClashingAircraftAreRenamedInEveryTableThatNamesThem) {
    UseStudy("ABCDEFGHIJKL, ABCDEFGHIJMN, MILJET1, JETSM1, JETLG1", "SUBJT1",
             testing::OldAircraftRow("ABCDEFGHIJKL", "NJLG1") +
                 testing::OldAircraftRow("ABCDEFGHIJMN", "NJLG1") +
                 testing::OldAircraftRow("MILJET1", "NMIL1") +
                 testing::OldAircraftRow("JETSM1", "NMIL1"));
    // The study's own military noise data of NMIL1: one group, 20 curves.
    testing::WriteTable(old_ / "nois_grp.dbf", kOldGroups + "NMIL1\tO\tN\t223\t121\t121\n");
    std::string curves = kOldCurves;
    for (int i = 1; i <= 20; ++i) curves += "NMIL1\tS\tA\t" + std::to_string(1000 * i) + "\t80.0\n";
    testing::WriteTable(old_ / "npd_curv.dbf", curves);
    testing::WriteTable(old_ / "CASE1" / "ops_flt.dbf",
                        kFlights + Flight("ABCDEFGHIJKL", "D") + Flight("ABCDEFGHIJKL", "A") +
                            Flight("ABCDEFGHIJMN", "D") + Flight("MILJET1", "D") +
                            Flight("JETSM1", "A") + Flight("SUBJT1", "D"));
    testing::WriteTable(old_ / "CASE1" / "ops_aprt.dbf",
                        kAirportOps +
                            "MILJET1\tD\t1\t2.000000\t0.000000\t0.000000\n"
                            "MILJET1\tA\t1\t2.000000\t0.000000\t0.000000\n");
    boxes_.answer(IDNO);   // copy only what the study needs
    boxes_.answer(IDYES);  // rename automatically
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());

    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 6u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[1], kFirstQuestion);
    EXPECT_EQ(boxes[2], kNoisemapNotice);
    EXPECT_EQ(boxes[3].rfind("The identifier SUBJT1 matches", 0), 0u);
    // The renamed aircraft fly the standard "STANDARD" profiles, which the study now holds
    // under another identifier; the substitution's aircraft then differ in profile.
    EXPECT_EQ(boxes[4].rfind("The \"Approach \" profile \"STANDARD\" for the \"JETSM1_U\"", 0), 0u);
    EXPECT_EQ(boxes[5].rfind("One or more substitutions in \"ops_flt.dbf\"", 0), 0u);
    EXPECT_EQ(identifiers_.asked,
              std::vector<std::string>{"noise"});  // cancelled: the proposal is kept

    const std::string clashes =
        BlockStarting("The following identifiers were changed in 'aircraft.dbf':\n");
    EXPECT_EQ(
        clashes,
        "The following identifiers were changed in 'aircraft.dbf':\n"
        "\tThe identifier 'ABCDEFGHIJKL' was changed to 'ABCDEFGHIJ_U'.\n"
        "\tThe identifier 'ABCDEFGHIJMN' was changed to 'ABCDEFGHI2_U'.\n"
        "\tThe identifier 'MILJET1' was changed to 'MILJET1_U'.\n"
        "\tThe identifier 'JETSM1' was changed to 'JETSM1_U'.\n"
        "\tThe noise identifier 'NMIL1' was renamed 'NMIL1_N' for the identifier 'JETSM1_U'.\n");

    // The aircraft table: new identifiers, the civil copy of the military noise identifier; the
    // military airplane in its own table.
    const Rows aircraft = TableRows(converted_ / "aircraft.dbf");
    EXPECT_EQ(Column(aircraft),
              (std::vector<std::string>{"ABCDEFGHIJ_U", "ABCDEFGHI2_U", "JETSM1_U"}));
    EXPECT_EQ(aircraft.at(2).at(6), "NMIL1_N");
    EXPECT_EQ(Column(TableRows(converted_ / "milacft.dbf")), std::vector<std::string>{"MILJET1_U"});
    const std::string renamed = "\tThe identifier 'ABCDEFGHIJKL' was changed to 'ABCDEFGHIJ_U'.\n";
    EXPECT_EQ(Count(Block(converted_ / "aircraft.dbf"), renamed), 1u) << Log();
    EXPECT_EQ(Count(clashes, renamed), 1u);

    // Flights of the aircraft moved to the military list go to the military flights, its
    // airport operations stay. The flights come sorted by operation.
    const fs::path flights = converted_ / "CASE1" / "ops_flt.dbf";
    EXPECT_EQ(Column(TableRows(flights)),
              (std::vector<std::string>{"ABCDEFGHI2_U", "ABCDEFGHIJ_U", "ABCDEFGHIJ_U", "JETSM1_U",
                                        "SUBJT1_U"}));
    EXPECT_EQ(Count(Block(flights), renamed), 1u) << Log();
    EXPECT_EQ(Column(TableRows(converted_ / "CASE1" / "milops_flt.dbf")),
              std::vector<std::string>{"MILJET1_U"});
    EXPECT_EQ(Column(TableRows(converted_ / "CASE1" / "ops_aprt.dbf")),
              (std::vector<std::string>{"MILJET1_U", "MILJET1_U"}));

    const fs::path settings = converted_ / "study.csv";
    EXPECT_EQ(testing::SettingsLine(settings, "CIVIL_AIRCRAFT"),
              "CIVIL_AIRCRAFT, 4, ABCDEFGHI2_U, ABCDEFGHIJ_U, JETLG1, JETSM1_U");
    EXPECT_EQ(testing::SettingsLine(settings, "MILITARY_AIRCRAFT"),
              "MILITARY_AIRCRAFT, 1, MILJET1_U");
    EXPECT_EQ(testing::SettingsLine(settings, "SUBSTITUTIONS"), "SUBSTITUTIONS, 1, SUBJT1_U");
    // The substitution's member aircraft follow the rename.
    EXPECT_EQ(TableRows(converted_ / "acft_sub.dbf").at(0).at(4), "JETSM1_U");

    // The study's 20 military curves and its group record copied once under the new identifier;
    // the standard military rows add no second set.
    const Rows civilCurves = TableRows(converted_ / "npd_curv.dbf");
    EXPECT_EQ(std::count(civilCurves.begin(), civilCurves.end(), civilCurves.at(0)), 1);
    EXPECT_EQ(Column(civilCurves), std::vector<std::string>(20, "NMIL1_N"));
    EXPECT_EQ(Column(TableRows(converted_ / "nois_grp.dbf")), std::vector<std::string>{"NMIL1_N"});
    const std::string copied =
        (converted_ / "nois_grp.dbf").string() + ":\n\tConverted 20 record(s) in 'npd_curv.dbf'.\n";
    EXPECT_NE(std::find(log_.blocks.begin(), log_.blocks.end(), copied), log_.blocks.end())
        << Log();
    EXPECT_NE(Log().find("\tConverted 1 record(s) in 'nois_grp.dbf'.\n"), std::string::npos);
    EXPECT_EQ(Log().find("standard data record(s) added to '"), std::string::npos) << Log();
    EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
}

// Without the study's own military curves the standard ones are copied instead.
TEST_F(AircraftIdentifierConversionTest, WithoutItsOwnMilitaryRowsTheStandardOnesAreAdded) {
    UseStudy("JETSM1", "", testing::OldAircraftRow("JETSM1", "NMIL1"));
    testing::WriteTable(old_ / "acft_sub.dbf", "SUB:C:12\tDESCRIP:C:40\n");
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    const Rows groups = TableRows(converted_ / "nois_grp.dbf");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0], "NMIL1_N");
    EXPECT_EQ(groups[0][1], "X");
    EXPECT_EQ(Column(TableRows(converted_ / "npd_curv.dbf")),
              std::vector<std::string>(18, "NMIL1_N"));
    EXPECT_NE(Log().find("\t1 standard data record(s) added to 'nois_grp.dbf'.\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\t18 standard data record(s) added to 'npd_curv.dbf'.\n"),
              std::string::npos);
}

TEST_F(AircraftIdentifierConversionTest,
       ASubstitutionNamedLikeAStandardAirplaneCanBecomeThatAirplane) {
    UseStudy("JETLG1", "TPROP1", "");
    testing::WriteTable(old_ / "acft_sub.dbf",
                        "SUB:C:12\tDESCRIP:C:40\tACFT1:C:12\tPCT1:N:5:1\n"
                        "TPROP1\tOwn mix\tJETLG1\t100.0\n");
    testing::WriteTable(old_ / "CASE1" / "ops_flt.dbf", kFlights + Flight("TPROP1", "D"));
    boxes_.answer(IDNO);   // copy only what the study needs
    boxes_.answer(IDYES);  // the substitution becomes the standard airplane
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(
        BoxTexts()[1],
        "The substitution TPROP1 matches a standard aircraft identifier in the APX database.\n"
        "A new APX aircraft with the same name will be added to this study and the substitution "
        "will be "
        "removed.\n"
        "If you select 'Yes': User defined profiles will no longer be valid for the new aircraft.\n"
        "You must create a new profile using the \"Aircraft\\Civil Airplanes\\Profile "
        "Identifiers\" menu item.");
    EXPECT_TRUE(TableRows(converted_ / "acft_sub.dbf").empty());
    EXPECT_EQ(BlockStarting("The following identifiers were changed in 'acft_sub.dbf':\n"),
              "The following identifiers were changed in 'acft_sub.dbf':\n\tNone.\n");
    EXPECT_EQ(Block(converted_ / "acft_sub.dbf"),
              (converted_ / "acft_sub.dbf").string() + ":\n\tNo records converted.\n");
    // Its operations stay under its name, without a log line.
    EXPECT_EQ(Column(TableRows(converted_ / "CASE1" / "ops_flt.dbf")),
              std::vector<std::string>{"TPROP1"});
    EXPECT_EQ(Log().find("'TPROP1' was changed"), std::string::npos);
    const fs::path settings = converted_ / "study.csv";
    EXPECT_EQ(testing::SettingsLine(settings, "CIVIL_AIRCRAFT"),
              "CIVIL_AIRCRAFT, 2, JETLG1, TPROP1");
    EXPECT_EQ(testing::SettingsLine(settings, "SUBSTITUTIONS"), "SUBSTITUTIONS, 0");
}

TEST_F(AircraftIdentifierConversionTest,
       AnUnreadableAircraftTableIsReportedAndTheConversionGoesOn) {
    testing::WriteBytes(old_ / "aircraft.dbf", {'n', 'o', 't'});
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConvertedWithErrors);
    const std::string cannotOpen = "Cannot open \"" + (old_ / "aircraft.dbf").string() + "\"";
    const std::vector<std::string> boxes = BoxTexts();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), cannotOpen), boxes.end())
        << ::testing::PrintToString(boxes);
    // The standard data merge may leave an empty table of the template, nothing of the old one.
    const fs::path aircraft = converted_ / "aircraft.dbf";
    EXPECT_TRUE(!fs::exists(aircraft) || TableRows(aircraft).empty());
    EXPECT_EQ(Log().find(aircraft.string() + ":\n"), std::string::npos) << Log();
    EXPECT_TRUE(fs::is_empty(host_.data)) << "no scratch table stays";
    EXPECT_NE(log_.blocks.at(log_.blocks.size() - 2).find("\t" + cannotOpen), std::string::npos)
        << Log();
    EXPECT_EQ(log_.blocks.back().rfind("Your study was converted to APX 7.0 with ", 0), 0u)
        << log_.blocks.back();
}

}  // namespace
}  // namespace apx::conversion::testing
