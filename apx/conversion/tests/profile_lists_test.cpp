// The profile lists of a conversion: standard and study rows loaded under upper-cased keys,
// the standard military points checked group by group, and the profile tables written back
// from the lists with one log line per renamed profile.
#include "apx/conversion/profile_lists.h"

#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Field layout for the profile tables these tests write, in dBase style: each tab-separated field
// is name, type (C for text, N for numbers) and width, with aircraft, operation, profile and stage
// leading the weight.
constexpr const char* kProfileLayout = "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tWEIGHT:N:7\n";
// Military point rows extend the profile key with a point number and add distance, altitude, speed
// and thrust with their decimal counts and a one-letter mode; the string is split only across
// source lines.
constexpr const char* kPointLayout =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tPOINT:N:3\tDISTANCE:N:10:1\tALT:N:7:1\tSPEED:N:5:"
    "1\tTHRUST:N:9:2\t"
    "MODE:C:1\n";

class ProfileListsTest : public ConversionTest {
protected:
    // Each test gets a program folder from MakeProgramFolder and an empty study folder "new";
    // lists_ starts empty, so every list a test reads comes from its own loads.
    void SetUp() override {
        ConversionTest::SetUp();
        program_ = testing::MakeProgramFolder(root_);
        study_ = root_ / "new";
        fs::create_directories(study_);
    }

    // Looks the key up in the sorted array and views the item as a profile entry; the tests expect
    // null when the key is absent.
    static const ProfileListEntry* Entry(const core::SortedKeyArray& list, const std::string& key) {
        return static_cast<const ProfileListEntry*>(list.FindText(key.c_str()));
    }

    fs::path program_;
    fs::path study_;
    ProfileLists lists_;
};

TEST_F(ProfileListsTest, StandardAndStudyRowsMeetUnderUpperCasedKeys) {
    // Forty-five characters is wider than the 12 of ACFT in the standard layouts, so this study
    // table widens ACFT to 50 to hold the whole identifier.
    const std::string longId(45, 'L');
    WriteTable(study_ / "profile.dbf",
               "ACFT:C:50\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tWEIGHT:N:7\n"
               "jetlg1\td\tstandard\t1\t300000\n" +
                   longId + "\tD\tOWN\t1\t1000\n");
    // The true argument selects the civil tables: the study's profile.dbf and the standard one
    // under the program's sys_data.
    ASSERT_TRUE(LoadProfileTable(study_, true, program_, lists_));
    EXPECT_EQ(lists_.StdCivilProfiles.GetCount(),
              static_cast<int>(TableRows(program_ / "sys_data" / "profile.dbf").size()));
    ASSERT_EQ(lists_.StudyCivilProfiles.GetCount(), 2);

    // The key is built from upper-cased parts, yet the lower-case study row "jetlg1 d standard" is
    // found under it, while the slots below keep the row's own case.
    const std::string key = ProfileKey("JETLG1", "D", "STANDARD", "1");
    ASSERT_NE(Entry(lists_.StdCivilProfiles, key), nullptr);
    const ProfileListEntry* own = Entry(lists_.StudyCivilProfiles, key);
    ASSERT_NE(own, nullptr) << "the mixed-case study row is found by the standard key";
    EXPECT_EQ(own->Slot(ProfileListEntry::kAircraft), "jetlg1");
    EXPECT_EQ(own->Slot(ProfileListEntry::kProfile), "standard");
    EXPECT_EQ(own->Slot(ProfileListEntry::kNumber), "300000");
    // A profile that was never renamed reports "NONE" as its previous identifier.
    EXPECT_EQ(own->PreviousProfileId(), "NONE");
    const ProfileListEntry* longRow =
        Entry(lists_.StudyCivilProfiles, ProfileKey(longId, "D", "OWN", "1"));
    ASSERT_NE(longRow, nullptr);
    EXPECT_EQ(longRow->Slot(ProfileListEntry::kAircraft), longId) << "kept whole";

    ASSERT_TRUE(LoadStandardStepsAndPoints(true, program_, lists_));
    const Rows steps = TableRows(program_ / "sys_data" / "procedur.dbf");
    ASSERT_EQ(lists_.StdProcedureSteps.GetCount(), static_cast<int>(steps.size()));
    // The third standard row serves as a sample: its first five fields make the step key, and
    // slots 0 to 10 hold its fields in table order.
    const std::vector<std::string>& third = steps.at(2);
    const ProfileListEntry* step =
        Entry(lists_.StdProcedureSteps, StepKey(third[0], third[1], third[2], third[3], third[4]));
    ASSERT_NE(step, nullptr);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(step->Slot(k), third[static_cast<size_t>(k)]) << "slot " << k;
    EXPECT_EQ(lists_.StdCivilProfilePoints.GetCount(),
              static_cast<int>(TableRows(program_ / "sys_data" / "prof_pts.dbf").size()));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ProfileListsTest, StudyWithoutMilitaryProfilesGetsAnEmptyTable) {
    // False selects the military tables; the study has no milprofile.dbf, so the load reports
    // failure with one message box, yet the standard military profiles are still read in full.
    EXPECT_FALSE(LoadProfileTable(study_, false, program_, lists_));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open \"" +
                                                   (study_ / "milprofile.dbf").string() + "\""});
    EXPECT_EQ(lists_.StdMilProfiles.GetCount(),
              static_cast<int>(TableRows(program_ / "sys_data" / "milprofile.dbf").size()));
    EXPECT_EQ(lists_.StudyMilProfiles.GetCount(), 0);

    // Writing back still succeeds with an empty list: the table is made with no rows and the log
    // says nothing was converted.
    EXPECT_TRUE(WriteProfileTable(program_, process_, study_, false, lists_));
    EXPECT_TRUE(TableRows(study_ / "milprofile.dbf").empty());
    EXPECT_EQ(Log(), (study_ / "milprofile.dbf").string() + ":\n\tNo records converted.\n");
}

TEST_F(ProfileListsTest, WritingBackLogsEachRenamedProfileOnce) {
    // Two stages of STANDARD and one OWN profile; only the STANDARD rows are renamed below.
    WriteTable(study_ / "profile.dbf", std::string(kProfileLayout) +
                                           "A1\tD\tSTANDARD\t1\t1000\n"
                                           "A1\tD\tSTANDARD\t2\t2000\n"
                                           "A1\tA\tOWN\t1\t900\n");
    ASSERT_TRUE(LoadProfileTable(study_, true, program_, lists_));
    for (int i = 0; i < lists_.StudyCivilProfiles.GetCount(); ++i) {
        auto& entry = static_cast<ProfileListEntry&>(*lists_.StudyCivilProfiles.GetAt(i));
        if (entry.Slot(ProfileListEntry::kProfile) != "STANDARD") continue;
        entry.SetSlot(ProfileListEntry::kProfile, "STANDA_U");
        entry.SetPreviousProfileId("STANDARD");
    }
    // The rows come back in key order, so the A operation precedes the D rows; the rename is
    // logged once although two rows carry it, and the count reads 1.
    EXPECT_TRUE(WriteProfileTable(program_, process_, study_, true, lists_));
    EXPECT_EQ(TableRows(study_ / "profile.dbf"), (Rows{{"A1", "A", "OWN", "1", "900"},
                                                       {"A1", "D", "STANDA_U", "1", "1000"},
                                                       {"A1", "D", "STANDA_U", "2", "2000"}}));
    EXPECT_EQ(Log(), (study_ / "profile.dbf").string() +
                         ":\n\tThe profile identifier 'STANDARD' associated with the 'A1' was "
                         "changed to 'STANDA_U'.\n"
                         "\tConverted 1 record(s).\n");
}

TEST_F(ProfileListsTest, ProfileTableThatCannotBeMadeIsNotLogged) {
    WriteTable(study_ / "profile.dbf", std::string(kProfileLayout) + "A1\tD\tOWN\t1\t1000\n");
    const std::string before = apx::testing::readFile(study_ / "profile.dbf");
    // Without the program's sys_dbf/profile.dbf the study table cannot be made: the message box
    // names the study's file, no log block is opened, and the study's bytes stay as they were.
    fs::remove(program_ / "sys_dbf" / "profile.dbf");
    EXPECT_FALSE(WriteProfileTable(program_, process_, study_, true, lists_));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open \"" +
                                                   (study_ / "profile.dbf").string() + "\""});
    EXPECT_TRUE(log_.blocks.empty());
    EXPECT_EQ(apx::testing::readFile(study_ / "profile.dbf"), before);
}

// Standard military points whose group has no standard military profile: reading stops after
// the first row of the next group; the last group is not tested.
TEST_F(ProfileListsTest, MilitaryPointsStopAfterAGroupWithoutAProfile) {
    // One standard military profile, for group M1/D/P1/1; group M0 has none.
    WriteTable(program_ / "sys_data" / "milprofile.dbf",
               std::string(kProfileLayout) + "M1\tD\tP1\t1\t40000\n");
    // M0 comes first with no profile, so reading takes its two rows and the first row of M1, then
    // stops: 3 rows, and M1's point 2 is never reached.
    const std::string points = std::string(kPointLayout) +
                               "M0\tD\tP0\t1\t1\t0.0\t0.0\t10.0\t100.00\tX\n"
                               "M0\tD\tP0\t1\t2\t900.0\t0.0\t150.0\t100.00\tX\n"
                               "M1\tD\tP1\t1\t1\t0.0\t0.0\t10.0\t100.00\tX\n"
                               "M1\tD\tP1\t1\t2\t900.0\t0.0\t150.0\t100.00\tX\n";
    WriteTable(program_ / "sys_data" / "milprof_pts.dbf", points);
    // The result is ignored; it is false because the study has no milprofile.dbf, but the standard
    // military profiles are loaded all the same.
    LoadProfileTable(study_, false, program_, lists_);  // the standard profiles; the study has none
    EXPECT_FALSE(LoadStandardStepsAndPoints(false, program_, lists_));
    EXPECT_EQ(lists_.StdMilProfilePoints.GetCount(), 3);
    EXPECT_NE(Entry(lists_.StdMilProfilePoints, StepKey("M1", "D", "P1", "1", "1")), nullptr);
    EXPECT_EQ(Entry(lists_.StdMilProfilePoints, StepKey("M1", "D", "P1", "1", "2")), nullptr);

    // Known groups first, an orphan last: all rows, true.
    WriteTable(program_ / "sys_data" / "milprof_pts.dbf",
               std::string(kPointLayout) +
                   "M1\tD\tP1\t1\t1\t0.0\t0.0\t10.0\t100.00\tX\n"
                   "M1\tD\tP1\t1\t2\t900.0\t0.0\t150.0\t100.00\tX\n"
                   "M0\tD\tP0\t1\t1\t0.0\t0.0\t10.0\t100.00\tX\n");
    // A fresh set of lists keeps the points of the first reading from being counted again.
    ProfileLists fresh;
    LoadProfileTable(study_, false, program_, fresh);
    EXPECT_TRUE(LoadStandardStepsAndPoints(false, program_, fresh));
    // The orphan group M0 is last here, and no group follows it, so all three rows are kept and
    // the load succeeds.
    EXPECT_EQ(fresh.StdMilProfilePoints.GetCount(), 3);

    // Without any standard military profile the first group change stops the reading.
    ProfileLists none;
    // With no profiles at all, M1 already lacks one: its two rows and M0's first row are read
    // before the stop, again 3.
    EXPECT_FALSE(LoadStandardStepsAndPoints(false, program_, none));
    EXPECT_EQ(none.StdMilProfilePoints.GetCount(), 3);
}

}  // namespace
}  // namespace apx::conversion::testing
