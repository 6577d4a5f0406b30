// The military airplanes of an older study set apart: the converted aircraft table split into
// the civil and the military table, on small studies and the build's standard data.
#include "apx/conversion/military_separation.h"

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/noise_tables.h"
#include "apx/conversion/standard_aircraft_matches.h"
#include "apx/conversion/standard_data_merge.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// The current aircraft layout: owner letter at field 4, noise identifier at field 7.
const std::string kAircraftLayout =
    "ACFT:C:12\tDESCRIP:C:40\tW:C:1\tO:C:1\tE:C:1\tS:C:1\tNOISE:C:12\n";

std::string AircraftRow(const std::string& id, const std::string& owner,
                        const std::string& noiseId) {
    return id + "\tOwn aircraft\tL\t" + owner + "\tJ\t3\t" + noiseId + "\n";
}
// Identifier, owner letter and noise identifier of every row of a table.
Rows Owners(const fs::path& table) {
    Rows rows;
    for (const auto& row : TableRows(table)) rows.push_back({row.at(0), row.at(3), row.at(6)});
    return rows;
}

class MilitarySeparationTest : public testing::ConversionStepTest {
protected:
    void SetUp() override {
        ConversionStepTest::SetUp();
        ASSERT_TRUE(BuildStandardLists(folders_.program, standard_));
    }

    void StudyNoiseId(const char* id, int flag) {
        (new ConvPairItem(id, lists_.RenamedNoiseIds))->SetFlag(flag, 1);
    }
    void SubstitutionChange(const char* id, int flag) {
        auto* change = new ConvListItem(id, lists_.SubstitutionChanges);
        if (flag != 0) change->SetFlag(flag, 1);
    }
    static std::vector<std::string> Ids(const fs::path& table) {
        std::vector<std::string> ids;
        for (const auto& row : TableRows(table)) ids.push_back(row.at(0));
        return ids;
    }
    fs::path Civil() const { return folders_.newStudy / "aircraft.dbf"; }
    fs::path Military() const { return folders_.newStudy / "milacft.dbf"; }
};

// A standard military noise identifier moves the aircraft, whatever its owner letter said; a
// civil row of another letter becomes "C". Both changes are logged with the table's path.
TEST_F(MilitarySeparationTest, MilitaryRowsMoveAndOwnerLettersFollowTheirTable) {
    WriteTable(Civil(), kAircraftLayout + AircraftRow("OWN1", "C", "NJLG1") +
                            AircraftRow("GEN1", "G", "NJLG1") + AircraftRow("MIL1", "C", "NMIL1") +
                            AircraftRow("OWN2", "S", "NJLG1"));
    SetIds(newHeader_.CivilAircraftIds, {"GEN1", "MIL1", "OWN1", "OWN2"});

    ASSERT_EQ(SplitMilitaryAircraft(Context()), 0);

    EXPECT_EQ(Owners(Civil()),
              (Rows{{"OWN1", "C", "NJLG1"}, {"GEN1", "C", "NJLG1"}, {"OWN2", "C", "NJLG1"}}));
    EXPECT_EQ(Owners(Military()), (Rows{{"MIL1", "M", "NMIL1"}}));
    EXPECT_EQ(TableRows(Civil())[1][1], "Own aircraft") << "the other fields copied by name";
    EXPECT_EQ(Keys(newHeader_.CivilAircraftIds),
              (std::vector<std::string>{"GEN1", "OWN1", "OWN2"}));
    EXPECT_EQ(Keys(newHeader_.MilitaryAircraftIds), (std::vector<std::string>{"MIL1"}));
    EXPECT_EQ(log_.blocks,
              (std::vector<std::string>{
                  Military().string() + ":\n" + "\tThe aircraft 'GEN1' was written into '" +
                      Civil().string() + "'.\n" + "\tThe aircraft 'MIL1' was written into '" +
                      Military().string() + "'.\n" + "\tThe aircraft 'OWN2' was written into '" +
                      Civil().string() + "'.\n" + "\t3 record(s) remained in 'aircraft.dbf'.\n",
                  "\t1 record(s) moved to 'milacft.dbf'.\n"}));
    EXPECT_TRUE(BoxTexts().empty());
}

// The study's own noise identifiers and the renamed clashing aircraft decide as the standard
// ones do; a row that belongs to neither kind is written nowhere. An aircraft listed twice is
// added to the military list once; one already marked "M" is moved without a line.
TEST_F(MilitarySeparationTest, StudyNoiseIdsAndRenamedAircraftDecideTheKind) {
    StudyNoiseId("OWNMIL", kNoiseMilitary);
    StudyNoiseId("OWNCIV", kNoiseCivil);
    StudyNoiseId("GONE", 0);
    SubstitutionChange("TOCIVIL", kConvToCivil);
    SubstitutionChange("NOWHERE", 0);
    SubstitutionChange("TOMIL", kConvToMilitary);
    WriteTable(Civil(), kAircraftLayout + AircraftRow("A1", "M", "OWNMIL") +
                            AircraftRow("A1", "M", "OWNMIL") + AircraftRow("A2", "C", "OWNCIV") +
                            AircraftRow("A3", "C", "GONE") + AircraftRow("TOCIVIL", "C", "NMIL1") +
                            AircraftRow("NOWHERE", "C", "NMIL1") +
                            AircraftRow("TOMIL", "M", "NMIL1"));
    SetIds(newHeader_.CivilAircraftIds, {"A1", "A2", "TOCIVIL"});
    SetIds(newHeader_.MilitaryAircraftIds, {"TOMIL"});

    ASSERT_EQ(SplitMilitaryAircraft(Context()), 0);

    EXPECT_EQ(Owners(Civil()), (Rows{{"A2", "C", "OWNCIV"}, {"TOCIVIL", "C", "NMIL1"}}));
    EXPECT_EQ(Owners(Military()),
              (Rows{{"A1", "M", "OWNMIL"}, {"A1", "M", "OWNMIL"}, {"TOMIL", "M", "NMIL1"}}));
    EXPECT_EQ(Keys(newHeader_.CivilAircraftIds), (std::vector<std::string>{"A2", "TOCIVIL"}));
    EXPECT_EQ(Keys(newHeader_.MilitaryAircraftIds), (std::vector<std::string>{"A1", "TOMIL"}));
    EXPECT_EQ(log_.blocks,
              (std::vector<std::string>{
                  Military().string() + ":\n\t2 record(s) remained in 'aircraft.dbf'.\n",
                  "\t3 record(s) moved to 'milacft.dbf'.\n"}));
}

// Without military rows the military table is still made, empty.
TEST_F(MilitarySeparationTest, AStudyWithoutMilitaryRowsGetsAnEmptyMilitaryTable) {
    WriteTable(Civil(), kAircraftLayout + AircraftRow("OWN1", "C", "NJLG1"));
    ASSERT_EQ(SplitMilitaryAircraft(Context()), 0);
    EXPECT_EQ(TableRows(Military()), Rows{});
    EXPECT_EQ(Owners(Civil()), (Rows{{"OWN1", "C", "NJLG1"}}));
    EXPECT_EQ(log_.blocks,
              (std::vector<std::string>{
                  Military().string() + ":\n\t1 record(s) remained in 'aircraft.dbf'.\n",
                  "\tNo records moved to 'milacft.dbf'.\n"}));
}

// A noise identifier that is neither standard nor the study's stops the step: both tables
// and the aircraft lists stay as they were before it, the rows before the bad one included.
TEST_F(MilitarySeparationTest, AnUnknownNoiseIdLeavesBothTablesAndTheListsAsTheyWere) {
    WriteTable(Civil(), kAircraftLayout + AircraftRow("MIL1", "C", "NMIL1") +
                            AircraftRow("GEN1", "G", "NJLG1") + AircraftRow("X", "C", "NOSUCH") +
                            AircraftRow("OWN1", "C", "NJLG1"));
    WriteTable(Military(), "ACFT:C:12\tDESCRIP:C:40\nOLD1\tBefore the step\n");
    SetIds(newHeader_.CivilAircraftIds, {"GEN1", "MIL1", "OWN1", "X"});
    const auto civilBefore = apx::testing::readFile(Civil());
    const auto militaryBefore = apx::testing::readFile(Military());

    EXPECT_EQ(SplitMilitaryAircraft(Context()), -99);

    EXPECT_EQ(apx::testing::readFile(Civil()), civilBefore);
    EXPECT_EQ(apx::testing::readFile(Military()), militaryBefore);
    EXPECT_EQ(Keys(newHeader_.CivilAircraftIds),
              (std::vector<std::string>{"GEN1", "MIL1", "OWN1", "X"}));
    EXPECT_EQ(Keys(newHeader_.MilitaryAircraftIds), std::vector<std::string>{});
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folders_.newStudy))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"aircraft.dbf", "milacft.dbf"}))
        << "no temporary table left";
    EXPECT_EQ(log_.blocks,
              (std::vector<std::string>{
                  Military().string() + ":\n" + "\tThe aircraft 'MIL1' was written into '" +
                  Military().string() + "'.\n" + "\tThe aircraft 'GEN1' was written into '" +
                  Civil().string() + "'.\n" +
                  "\tThe noise identifier for the aircraft 'X' is not valid.\n"}));
}

// A study without an aircraft table: nothing is made and nothing is said.
TEST_F(MilitarySeparationTest, AMissingAircraftTableMakesNothing) {
    EXPECT_EQ(SplitMilitaryAircraft(Context()), -99);
    EXPECT_FALSE(fs::exists(Military()));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(log_.blocks.empty());
}

// Profile rows of military aircraft move, taking the new identifier of a renamed aircraft on
// every row; without any the military table is made empty and only the civil line is logged.
TEST_F(MilitarySeparationTest, ProfileRowsOfMilitaryAircraftMove) {
    const std::string layout = "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tWEIGHT:N:7\n";
    WriteTable(folders_.newStudy / "profile.dbf",
               layout +
                   "OWN1\tD\tSTANDARD\t1\t300000\nMIL1\tD\tNOISEMAP\t1\t42000\n"
                   "MIL1\tA\tNOISEMAP\t1\t40000\nOLDMIL\tD\tNOISEMAP\t1\t41000\n");
    WriteTable(folders_.newStudy / "prof_pts.dbf", layout + "OWN1\tD\tPOINTS\t1\t1\n");
    SetIds(newHeader_.MilitaryAircraftIds, {"MIL1", "OLDMIL"});
    Conversion("MIL1", "MIL2", kConvToMilitary);

    ASSERT_EQ(SplitMilitaryProfileRows(Context(), "profile.dbf", "milprofile.dbf"), 0);
    ASSERT_EQ(SplitMilitaryProfileRows(Context(), "prof_pts.dbf", "milprof_pts.dbf"), 0);

    EXPECT_EQ(Ids(folders_.newStudy / "profile.dbf"), std::vector<std::string>{"OWN1"});
    EXPECT_EQ(TableRows(folders_.newStudy / "milprofile.dbf"),
              (Rows{{"MIL2", "D", "NOISEMAP", "1", "42000"},
                    {"MIL2", "A", "NOISEMAP", "1", "40000"},
                    {"OLDMIL", "D", "NOISEMAP", "1", "41000"}}));
    EXPECT_EQ(Ids(folders_.newStudy / "prof_pts.dbf"), std::vector<std::string>{"OWN1"});
    EXPECT_EQ(TableRows(folders_.newStudy / "milprof_pts.dbf"), Rows{});
    const std::string milprofile = (folders_.newStudy / "milprofile.dbf").string();
    EXPECT_EQ(log_.blocks, (std::vector<std::string>{
                               milprofile + ":\n\tThe identifier 'MIL1' was changed to 'MIL2'.\n"
                                            "\tThe identifier 'MIL1' was changed to 'MIL2'.\n"
                                            "\t1 record(s) remained in 'profile.dbf'.\n",
                               "\t3 moved to 'milprofile.dbf'.\n",
                               (folders_.newStudy / "milprof_pts.dbf").string() +
                                   ":\n\t1 record(s) remained in 'prof_pts.dbf'.\n"}));
}

// A case's military flight operations are written to its military table, renamed on every
// row; civil ones are not. A standard aircraft of military noise is decided by the change list
// and the military list alone, even with a conversion entry.
TEST_F(MilitarySeparationTest, MilitaryOperationsOfACaseMove) {
    const std::string layout =
        "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tRWY:C:8\tTRACK:C:8\tDAY:N:11:6\n";
    WriteTable(
        folders_.oldStudy / "C1" / "ops_flt.dbf",
        layout +
            "OWN1\tD\tSTANDARD\t1\t09\tT1\t2.000000\nMIL1\tD\tNOISEMAP\t1\t09\tT1\t3.000000\n"
            "MIL1\tA\tNOISEMAP\t1\t27\tT2\t3.000000\nCIV1\tD\tSTANDARD\t1\t09\tT1\t1.000000\n"
            "OLDJET\tD\tNOISEMAP\t1\t09\tT1\t4.000000\nSTDMIL\tD\tNOISEMAP\t1\t09\tT1\t5.000000\n");
    WriteTable(folders_.oldStudy / "C1" / "ops_rnup.dbf", "ACFT:C:12\tRUNUP:C:8\nOWN1\tR1\n");
    fs::create_directories(folders_.newStudy / "C1");
    SetIds(newHeader_.MilitaryAircraftIds, {"MIL2", "NEWJET", "STDMIL"});
    Conversion("MIL1", "MIL2", kConvToMilitary);
    Conversion("CIV1", "CIV2", kConvToCivil);
    Conversion("STDMIL", "OTHER", kConvToCivil);
    (new StdMatchItem("STDMIL", lists_.matches.StdEqualAircraft))->SetFlag(kMatchMilitaryNoise, 1);
    auto* change = new ChangeItem("OLDJET", changes_[kAircraftChanges]);
    change->SetSlot(kChangeNewId, "NEWJET");

    ASSERT_EQ(MoveMilitaryOperations(Context(), "ops_flt.dbf", "C1", "milops_flt.dbf"), 0);
    ASSERT_EQ(MoveMilitaryOperations(Context(), "ops_rnup.dbf", "C1", "milops_rnup.dbf"), 0);

    const fs::path flights = folders_.newStudy / "C1" / "milops_flt.dbf";
    EXPECT_EQ(Ids(flights), (std::vector<std::string>{"MIL2", "MIL2", "NEWJET", "STDMIL"}));
    const std::vector<std::string> second = TableRows(flights).at(1);
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 7),
              (std::vector<std::string>{"MIL2", "A", "NOISEMAP", "1", "27", "T2", "3.000000"}));
    EXPECT_EQ(TableRows(folders_.newStudy / "C1" / "milops_rnup.dbf"), Rows{});
    EXPECT_EQ(log_.blocks,
              (std::vector<std::string>{flights.string() +
                                            ":\n\tThe identifier 'MIL1' was changed to 'MIL2'.\n"
                                            "\tThe identifier 'MIL1' was changed to 'MIL2'.\n"
                                            "\tThe identifier 'OLDJET' was changed to 'NEWJET'.\n"
                                            "\tConverted 4 record(s).\n",
                                        (folders_.newStudy / "C1" / "milops_rnup.dbf").string() +
                                            ":\n\tNo Records converted.\n"}));
}

}  // namespace
}  // namespace apx::conversion::testing
