// Profile identifiers of an older study: renamed where they are standard ones, carried into
// the step, point, flight operation and group percentage tables, and the standard profiles a
// changed group needs added.
#include "apx/conversion/case_profiles.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/profile_identifiers.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// The profile table's layout line is shared with the other conversion tests.
const std::string kProfileText = testing::kProfileLayout;
const std::string kProcedureText = testing::kProcedureLayout;
// A substitution table with no rows, so the study has no substitutions.
const std::string kNoSubstitutionText =
    "SUB:C:12\tDESCRIP:C:40\tACFT1:C:12\tPCT1:N:5:1\tACFT2:C:12\tPCT2:N:5:1\tACFT3:C:12\tPCT3:N:5:"
    "1\t"
    "ACFT4:C:12\tPCT4:N:5:1\tACFT5:C:12\tPCT5:N:5:1\n";
// The DAY, EVENING and NIGHT percentages are held with two decimals.
const std::string kGroupPercentText =
    "GROUP:C:12\tRWY:C:8\tOP:C:1\tTRACK:C:8\tPROFILE:C:8\tDAY:N:6:2\tEVENING:N:6:2\t"
    "NIGHT:N:6:2\n";
// The layout of an airport operation table, used here with no rows or with one row per aircraft.
const std::string kAirportOpText =
    "ACFT:C:12\tOP:C:1\tSTAGE:C:1\tDAY:N:11:6\tEVENING:N:11:6\tNIGHT:N:11:6\n";

// A step row whose third field is the profile and whose fifth field is `number`. `flap` lands in
// the seventh field, which the tests read to tell a user's step from a standard one.
std::string ProcedureStep(const std::string& aircraft, const std::string& op,
                          const std::string& profile, int number,
                          const std::string& flap = "T-05") {
    return aircraft + "\t" + op + "\t" + profile + "\t1\t" + std::to_string(number) + "\tC\t" +
           flap + "\tT\t1000.0\t0.0\t0.0\n";
}

// A flight row of stage 1 on runway 27 and track DW with one day operation. The third field is the
// profile the step renames.
std::string ProfileFlight(const std::string& aircraft, const std::string& op,
                          const std::string& profile) {
    return aircraft + "\t" + op + "\t" + profile + "\t1\t27\tDW\t1.000000\t0.000000\t0.000000\n";
}

// `word` carries its own trailing space, as in "Approach ", and is spliced straight into the
// question text.
std::string ProfileQuestion(const std::string& word, const std::string& profile,
                            const std::string& aircraft) {
    return "The \"" + word + "\" profile \"" + profile + "\" for the \"" + aircraft +
           "\" matches a standard APX profile identifier.\n"
           "Would you like APX to rename this and all other matching profile identifiers in "
           "\"profile.dbf\" ?\n"
           "By selecting YES, APX will automatically rename all matching identifiers.\n"
           "By selecting NO, you will be prompted to enter a new identifier each time it is "
           "necessary.\n"
           "Renaming and inserting standard profile steps may cause some profiles to be unusable.  "
           "Please check "
           "the profiles to assure that they are correct.";
}

// Whole conversions of a study whose own aircraft A1 flies profiles named like standard ones.
class ProfileRenamingConversionTest : public testing::OlderStudyConversionTest {
protected:
    void SetUp() override {
        OlderStudyConversionTest::SetUp();
        UseStudy("A1", "", testing::OldAircraftRow("A1", "NJLG1"));
        // Substitution and airport operation tables with layout lines only, so the conversion
        // finds them present and empty.
        WriteTable(old_ / "acft_sub.dbf", kNoSubstitutionText);
        WriteTable(old_ / "CASE1" / "ops_aprt.dbf", kAirportOpText);
    }
    // The profile tables are copied first and written back last.
    std::string LastBlock(const fs::path& table) const {
        std::string last;
        for (const std::string& block : log_.blocks)
            if (block.rfind(table.string() + ":\n", 0) == 0) last = block;
        return last;
    }
};

TEST_F(ProfileRenamingConversionTest, YesRenamesReservedIdentifiersInProfilesStepsAndFlights) {
    WriteTable(
        old_ / "profile.dbf",
        kProfileText +
            "A1\tD\tNOISEMAP\t1\t90000\nA1\tD\tSTANDARD\t1\t90000\nA1\tA\tICAO_B\t1\t80000\n");
    // Each profile gets one step, so the step table needs all three renamed.
    WriteTable(old_ / "procedur.dbf", kProcedureText + ProcedureStep("A1", "D", "NOISEMAP", 1) +
                                          ProcedureStep("A1", "D", "STANDARD", 1) +
                                          ProcedureStep("A1", "A", "ICAO_B", 1));
    WriteTable(old_ / "CASE1" / "ops_flt.dbf",
               testing::kFlights + ProfileFlight("A1", "D", "NOISEMAP") +
                   ProfileFlight("A1", "D", "STANDARD") + ProfileFlight("A1", "A", "ICAO_B"));
    // The answers are taken in the order the boxes appear.
    boxes_.answer(IDNO);   // copy only what the study needs
    boxes_.answer(IDYES);  // rename the profiles automatically
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());

    // The first clash in key order is the approach.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{BoxTexts().at(0),
                                                    ProfileQuestion("Approach ", "ICAO_B", "A1")}));
    // A renamed identifier is cut to six characters before "_U" is added: NOISEMAP becomes
    // NOISEM_U and ICAO_B becomes ICAO_B_U.
    EXPECT_EQ(Column(TableRows(converted_ / "profile.dbf"), 2),
              (std::vector<std::string>{"ICAO_B_U", "NOISEM_U", "STANDA_U"}));
    EXPECT_EQ(Column(TableRows(converted_ / "procedur.dbf"), 2),
              (std::vector<std::string>{"ICAO_B_U", "NOISEM_U", "STANDA_U"}));
    std::vector<std::string> flown = Column(TableRows(converted_ / "CASE1" / "ops_flt.dbf"), 2);
    // The test sorts the flight rows first and so does not depend on the order in which they are
    // written.
    std::sort(flown.begin(), flown.end());
    EXPECT_EQ(flown, (std::vector<std::string>{"ICAO_B_U", "NOISEM_U", "STANDA_U"}));
    const fs::path procedures = converted_ / "procedur.dbf";
    // All three steps are counted as converted records.
    EXPECT_EQ(Block(procedures), procedures.string() + ":\n\tConverted 3 record(s).\n");
}

TEST_F(ProfileRenamingConversionTest, AProfileOfTwoStagesIsLoggedOnce) {
    // One profile identifier with two stages, 1 and 2.
    WriteTable(old_ / "profile.dbf",
               kProfileText + "A1\tD\tSTANDARD\t1\t90000\nA1\tD\tSTANDARD\t2\t95000\n");
    boxes_.answer(IDNO);
    boxes_.answer(IDYES);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    const fs::path profiles = converted_ / "profile.dbf";
    // The rename is logged once per identifier and aircraft, and the profile is counted as 1
    // record even though it has two rows.
    EXPECT_EQ(LastBlock(profiles),
              profiles.string() +
                  ":\n\tThe profile identifier 'STANDARD' associated with the 'A1' was changed to "
                  "'STANDA_U'.\n\tConverted 1 record(s).\n");
    EXPECT_EQ(Column(TableRows(profiles), 2), (std::vector<std::string>{"STANDA_U", "STANDA_U"}));
}

// No to the question: the box before each identifier dialog says what the dialog is for. It
// is no error: every table is converted and the profile renamed as the user typed, so the
// conversion ends in its success, with no closing box of errors.
TEST_F(ProfileRenamingConversionTest, NoAndTheTypedIdentifierIsASuccess) {
    // "No" raises a notice before every identifier dialog, with no question first.
    WriteTable(old_ / "profile.dbf", kProfileText + "A1\tD\tSTANDARD\t1\t90000\n");
    WriteTable(old_ / "procedur.dbf", kProcedureText + ProcedureStep("A1", "D", "STANDARD", 1));
    boxes_.answer(IDNO);  // copy only what the study needs
    boxes_.answer(IDNO);  // ask for each identifier
    // One answer is used by the profile pass and one by the step pass; each pass asks on its own.
    identifiers_.answers = {std::string("own1"), std::string("own1")};
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());

    const std::string notice =
        "The profile identifier \"STANDARD\" for the aircraft \"A1\" matches a standard "
        "profile identifer. Select \"OK\" to rename the identifer.";
    // The notice comes twice, once before each dialog.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{BoxTexts().at(0),
                                                    ProfileQuestion("Departure ", "STANDARD", "A1"),
                                                    notice, notice}));
    EXPECT_EQ(identifiers_.asked, (std::vector<std::string>{"profile", "profile"}));
    // The typed "own1" is stored in upper case, in both tables.
    EXPECT_EQ(Column(TableRows(converted_ / "profile.dbf"), 2), (std::vector<std::string>{"OWN1"}));
    EXPECT_EQ(Column(TableRows(converted_ / "procedur.dbf"), 2),
              (std::vector<std::string>{"OWN1"}));
    // The final block is the plain success text.
    EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
    EXPECT_EQ(Log().find("The following errors"), std::string::npos) << Log();
}

// A second case whose flight operations cannot be read: its boxes are counted, the first case
// is converted in full.
TEST_F(ProfileRenamingConversionTest, AnUnreadableFlightTableOfOneCaseLeavesTheOtherWhole) {
    WriteTable(old_ / "profile.dbf", kProfileText + "A1\tD\tSTANDARD\t1\t90000\n");
    WriteTable(old_ / "CASE1" / "ops_flt.dbf",
               testing::kFlights + ProfileFlight("A1", "D", "STANDARD"));
    {
        // Adds a second case to case.dbf. It reads record 0, sets field 1 to C2, moves to the end
        // and appends, which writes a copy of the first case under the new name.
        core::DbfFile cases;
        ASSERT_TRUE(cases.Open(core::DbfFile::kUpdate, (old_ / "case.dbf").c_str()));
        ASSERT_TRUE(cases.ReadRecord(0));
        cases.SetField(1, "C2");
        cases.SeekEnd();
        ASSERT_TRUE(cases.AppendRecord());
        ASSERT_TRUE(cases.Close());
    }
    // Copies CASE1's tables into C2, then makes only C2's flight table unreadable.
    fs::copy(old_ / "CASE1", old_ / "C2", fs::copy_options::recursive);
    testing::WriteBytes(old_ / "C2" / "ops_flt.dbf", {'b', 'a', 'd'});
    boxes_.answer(IDNO);
    boxes_.answer(IDYES);
    // The conversion carries on past C2 and ends with errors rather than stopping.
    ASSERT_EQ(Convert(), kConvertedWithErrors) << ::testing::PrintToString(BoxTexts());

    int errors = 0;
    // Every ERROR box must be an open failure that names a path in C2.
    for (const auto& m : boxes_.messages()) {
        if (m.caption != "ERROR") continue;
        ++errors;
        EXPECT_EQ(m.text.rfind("Cannot open \"", 0), 0u) << m.text;
        EXPECT_NE(m.text.find("/C2/"), std::string::npos) << m.text;
    }
    EXPECT_GE(errors, 1);
    // CASE1's flight table still gets its renamed profile.
    EXPECT_EQ(Column(TableRows(converted_ / "CASE1" / "ops_flt.dbf"), 2),
              std::vector<std::string>{"STANDA_U"});
    ASSERT_GE(log_.blocks.size(), 2u);
    // The count in the final message matches the number of ERROR boxes shown.
    EXPECT_EQ(log_.blocks.back(),
              "Your study was converted to APX 7.0 with " + std::to_string(errors) + " error(s).");
}

// The profile steps alone on lists and tables of the test's own.
class ProfileStepTest : public testing::ConversionStepTest {
protected:
    void SetUp() override {
        ConversionStepTest::SetUp();
        // With this flag set, a standard-identifier clash raises a question box before anything is
        // renamed.
        lists_.AskBeforeProfileRename = 1;
    }

    // The profile steps need identifiers_ in the context to ask for typed identifiers.
    ConversionStepContext StepContext() {
        ConversionStepContext context = Context();
        context.identifiers = &identifiers_;
        return context;
    }

    // Builds a profile entry keyed by aircraft, op, identifier and stage, and adds it to `list`.
    // Its five slots hold the same values plus the weight. The entry is returned so a test can
    // overwrite a slot, such as the profile, afterwards.
    static ProfileListEntry& AddProfile(core::SortedKeyArray& list, const std::string& aircraft,
                                        const std::string& op, const std::string& id,
                                        const std::string& stage = "1",
                                        const std::string& weight = "90000") {
        auto* entry = new ProfileListEntry(ProfileKey(aircraft, op, id, stage).c_str());
        list.Add(entry);
        const std::string slots[] = {aircraft, op, id, stage, weight};
        for (int k = 0; k < 5; ++k) entry->SetSlot(k, slots[k]);
        return *entry;
    }

    // Standard procedure steps 1 to `count` of a profile of stage 1.
    void AddStandardSteps(const std::string& aircraft, const std::string& op, const std::string& id,
                          int count) {
        for (int n = 1; n <= count; ++n) {
            auto* entry =
                new ProfileListEntry(StepKey(aircraft, op, id, "1", std::to_string(n)).c_str());
            lists_.profiles.StdProcedureSteps.Add(entry);
            const std::string slots[] = {
                aircraft, op, id, "1", std::to_string(n), "C", "STD", "T", "1000.0", "0.0", "0.0"};
            for (int k = 0; k < 11; ++k) entry->SetSlot(k, slots[k]);
        }
    }

    // Keeps only the texts of boxes captioned "ERROR", in the order they were shown.
    std::vector<std::string> ErrorBoxes() const {
        std::vector<std::string> texts;
        for (const auto& m : boxes_.messages())
            if (m.caption == "ERROR") texts.push_back(m.text);
        return texts;
    }

    testing::ScriptedIdentifiers identifiers_;
};

// OWN has steps 1, 2 and 4, so the run stops at the gap and step 4 is dropped. STANDARD is both a
// study profile and a standard one: it is renamed STANDA_U, keeps the user's steps 1 and 2, and
// gets standard steps 3 to 5. The total is 2+2+3=7 records.
TEST_F(ProfileStepTest, StepsStopAtTheFirstGapAndAFormerStandardProfileGetsTheStandardSteps) {
    ProfileLists& profiles = lists_.profiles;
    AddProfile(profiles.StudyCivilProfiles, "A1", "D", "OWN");
    AddProfile(profiles.StudyCivilProfiles, "A1", "D", "STANDARD");
    AddProfile(profiles.StdCivilProfiles, "A1", "D", "STANDARD");
    AddStandardSteps("A1", "D", "STANDARD", 5);
    WriteTable(folders_.newStudy / "procedur.dbf",
               kProcedureText + ProcedureStep("A1", "D", "OWN", 1) +
                   ProcedureStep("A1", "D", "OWN", 2) + ProcedureStep("A1", "D", "OWN", 4) +
                   ProcedureStep("A1", "D", "STANDARD", 1, "MINE") +
                   ProcedureStep("A1", "D", "STANDARD", 2, "MINE"));
    boxes_.answer(IDYES);
    // The returned true only tells that the table was rewritten.
    ASSERT_TRUE(ConvertProfileStepTable(StepContext(), true, "procedur.dbf"));

    const Rows rows = TableRows(folders_.newStudy / "procedur.dbf");
    std::vector<std::string> written;
    for (const auto& row : rows) written.push_back(row.at(2) + " " + row.at(4) + " " + row.at(6));
    EXPECT_EQ(written, (std::vector<std::string>{"OWN 1 T-05", "OWN 2 T-05", "STANDA_U 1 MINE",
                                                 "STANDA_U 2 MINE", "STANDA_U 3 STD",
                                                 "STANDA_U 4 STD", "STANDA_U 5 STD"}));
    const fs::path path = folders_.newStudy / "procedur.dbf";
    // The log counts the rows written (7), not the rows read (5).
    EXPECT_EQ(Log(), path.string() + ":\n\tConverted 7 record(s).\n");
}

TEST_F(ProfileStepTest, StepsOfAStandardProfileTheStudyLacksBringItInUnderTheNewIdentifier) {
    // ICAO_A is a standard profile only, not one of the study's own.
    AddProfile(lists_.profiles.StdCivilProfiles, "A1", "A", "ICAO_A");
    AddStandardSteps("A1", "A", "ICAO_A", 3);
    WriteTable(folders_.newStudy / "procedur.dbf",
               kProcedureText + ProcedureStep("A1", "A", "ICAO_A", 1, "MINE") +
                   ProcedureStep("A1", "D", "LOST", 1));
    boxes_.answer(IDYES);
    ASSERT_TRUE(ConvertProfileStepTable(StepContext(), true, "procedur.dbf"));
    const Rows rows = TableRows(folders_.newStudy / "procedur.dbf");
    // The user's step 1 is kept and standard steps 2 and 3 are added after it, all under the new
    // identifier.
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"ICAO_A_U", "ICAO_A_U", "ICAO_A_U"}));
    EXPECT_EQ(Column(rows, 6), (std::vector<std::string>{"MINE", "STD", "STD"}));
    // The step pass adds the profile to the study list, with the new identifier and a record of
    // the old one.
    const auto* added = static_cast<const ProfileListEntry*>(
        lists_.profiles.StudyCivilProfiles.FindText(ProfileKey("A1", "A", "ICAO_A", "1").c_str()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Slot(ProfileListEntry::kProfile), "ICAO_A_U");
    EXPECT_EQ(added->PreviousProfileId(), "ICAO_A");
}

TEST_F(ProfileStepTest, OnlyTheAircraftsOwnStandardIdentifiersCollide) {
    // The change list says the standard identifier CLIMB belongs to B1.
    auto* id = new ChangeItem("B1", changes_[kStdProfileIds]);
    id->SetSlot(kChangeNewId, "CLIMB");
    // Both aircraft fly "climb", but only B1 has CLIMB among its standard identifiers.
    AddProfile(lists_.profiles.StudyCivilProfiles, "A1", "D", "climb");
    AddProfile(lists_.profiles.StudyCivilProfiles, "B1", "D", "climb");
    boxes_.answer(IDYES);
    ASSERT_TRUE(RenameStandardProfileIds(StepContext(), "profile.dbf"));
    const core::SortedKeyArray& study = lists_.profiles.StudyCivilProfiles;
    // A lookup under "CLIMB" finds the entries added as "climb". The identifier slot shows that
    // A1's is left as it was.
    EXPECT_EQ(static_cast<const ProfileListEntry*>(
                  study.FindText(ProfileKey("A1", "D", "CLIMB", "1").c_str()))
                  ->Slot(ProfileListEntry::kProfile),
              "climb");
    EXPECT_EQ(static_cast<const ProfileListEntry*>(
                  study.FindText(ProfileKey("B1", "D", "CLIMB", "1").c_str()))
                  ->Slot(ProfileListEntry::kProfile),
              "CLIMB_U");
    // Only B1's clash raises a question.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ProfileQuestion("Departure ", "climb", "B1")});
    // No profile table is written, so the only thing logged is the no-records line.
    EXPECT_EQ(Log(), "\tNo records converted.\n");
}

// An automatic identifier the aircraft already flies is made unique.
TEST_F(ProfileStepTest, AnAutomaticIdentifierTheAircraftFliesIsMadeUnique) {
    // A1 already flies STANDA_U, as an approach.
    AddProfile(lists_.profiles.StudyCivilProfiles, "A1", "A", "STANDA_U");
    AddProfile(lists_.profiles.StudyCivilProfiles, "A1", "D", "STANDARD");
    boxes_.answer(IDYES);
    RenameStandardProfileIds(StepContext(), "profile.dbf");
    const auto* renamed =
        static_cast<const ProfileListEntry*>(lists_.profiles.StudyCivilProfiles.FindText(
            ProfileKey("A1", "D", "STANDARD", "1").c_str()));
    // STANDA_U is taken, so the automatic name takes a digit in place of one character: STAND2_U.
    EXPECT_EQ(renamed->Slot(ProfileListEntry::kProfile), "STAND2_U");
}

// No to the question: one ERROR box and one dialog per aircraft and identifier in each pass;
// the typed identifier is stored in upper case, Cancel takes the automatic one.
TEST_F(ProfileStepTest, NoAsksPerAircraftAndIdentifierInEachPass) {
    ProfileLists& profiles = lists_.profiles;
    AddProfile(profiles.StudyCivilProfiles, "A1", "D", "STANDARD", "1");
    AddProfile(profiles.StudyCivilProfiles, "A1", "D", "STANDARD", "2");
    AddProfile(profiles.StudyCivilProfiles, "A1", "A", "ICAO_B");
    WriteTable(folders_.newStudy / "procedur.dbf", kProcedureText +
                                                       ProcedureStep("A1", "D", "STANDARD", 1) +
                                                       ProcedureStep("A1", "D", "STANDARD", 2));
    // The one "No" answers the question for the whole pass; after it, each clash opens a dialog.
    boxes_.answer(IDNO);
    // nullopt is a Cancel for ICAO_B, and the two "x1" answers are for STANDARD in the rename pass
    // and then in the table pass.
    identifiers_.answers = {std::nullopt, std::string("x1"), std::string("x1")};
    const ConversionStepContext context = StepContext();
    ASSERT_TRUE(RenameStandardProfileIds(context, "profile.dbf"));
    // Only two dialogs: both stages of STANDARD share one answer.
    EXPECT_EQ(identifiers_.asked, (std::vector<std::string>{"profile", "profile"}));
    const core::SortedKeyArray& study = profiles.StudyCivilProfiles;
    auto slot = [&](const std::string& key) {
        return static_cast<const ProfileListEntry*>(study.FindText(key.c_str()))
            ->Slot(ProfileListEntry::kProfile);
    };
    // The Cancel left ICAO_B with the automatic name.
    EXPECT_EQ(slot(ProfileKey("A1", "A", "ICAO_B", "1")), "ICAO_B_U");
    EXPECT_EQ(slot(ProfileKey("A1", "D", "STANDARD", "1")), "X1");
    EXPECT_EQ(slot(ProfileKey("A1", "D", "STANDARD", "2")), "X1");
    const std::string error =
        "The profile identifier \"STANDARD\" for the aircraft \"A1\" matches a standard "
        "profile identifer. Select \"OK\" to rename the identifer.";
    // One ERROR box per dialog.
    EXPECT_EQ(ErrorBoxes().size(), 2u);
    EXPECT_EQ(ErrorBoxes().at(1), error);

    // The table pass asks again, once for the two rows of the same identifier.
    ASSERT_TRUE(ConvertProfileStepTable(context, true, "procedur.dbf"));
    // The table pass asks for STANDARD once more, raising the count to 3 dialogs and 3 ERROR
    // boxes.
    EXPECT_EQ(identifiers_.asked.size(), 3u);
    EXPECT_EQ(ErrorBoxes().size(), 3u);
    EXPECT_EQ(Column(TableRows(folders_.newStudy / "procedur.dbf"), 2),
              (std::vector<std::string>{"X1", "X1"}));
    // The question box is shown once, and only before the first pass.
    EXPECT_EQ(BoxTexts().front().rfind("The \"Approach \" profile \"ICAO_B\"", 0), 0u)
        << "asked once";
}

TEST_F(ProfileStepTest, AMissingPointTableIsLeftAloneSilently) {
    // Returns false with no box and no log, and does not create the table.
    EXPECT_FALSE(ConvertProfileStepTable(StepContext(), true, "prof_pts.dbf"));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(log_.blocks.empty());
    EXPECT_FALSE(fs::exists(folders_.newStudy / "prof_pts.dbf"));
}

// The case-level steps on two cases of the test's own.
class CaseProfileStepTest : public ProfileStepTest {
protected:
    void SetUp() override {
        ProfileStepTest::SetUp();
        for (const char* name : {"C1", "C2"}) AddKey(caseNames_, name);
    }
    void AddSubstitution(const std::string& id, const std::vector<std::string>& aircraft) {
        auto* item = new SubstitutionGroupItem(id, lists_.groups.SubstitutionGroups);
        // Unused aircraft slots are set to kNoAircraft, so only the named aircraft count as
        // substituted.
        item->aircraft.fill(kNoAircraft);
        for (size_t i = 0; i < aircraft.size(); ++i) item->aircraft[i] = aircraft[i];
    }
    static void AddGroupMember(core::SortedKeyArray& list, const std::string& key,
                               const std::string& aircraft, const std::string& group) {
        auto* item = new GroupListItem(key, list);
        item->aircraft = aircraft;
        item->group = group;
    }
};

TEST_F(CaseProfileStepTest,
       ASubstitutionWhoseAircraftDifferKeepsTheFirstIdentifierAndWarnsOncePerCase) {
    // X1 and A1 both had their STANDARD departure renamed STANDA_U, and X2 has no profile at all.
    AddProfile(lists_.profiles.StudyCivilProfiles, "X1", "D", "STANDARD")
        .SetSlot(ProfileListEntry::kProfile, "STANDA_U");
    AddProfile(lists_.profiles.StudyCivilProfiles, "A1", "D", "STANDARD")
        .SetSlot(ProfileListEntry::kProfile, "STANDA_U");
    // S1 mixes a renamed aircraft with one that has no matching profile, while both of S2's
    // aircraft are renamed.
    AddSubstitution("S1", {"X1", "X2"});
    AddSubstitution("S2", {"X1", "A1"});
    for (const char* name : {"C1", "C2"})
        WriteTable(folders_.newStudy / name / "ops_flt.dbf",
                   testing::kFlights + ProfileFlight("S1", "D", "STANDARD") +
                       ProfileFlight("S1", "D", "STANDARD") + ProfileFlight("S2", "D", "STANDARD") +
                       ProfileFlight("A1", "D", "STANDARD") + ProfileFlight("A1", "A", "OWN"));
    // Each case is converted on its own call, with the same list state.
    for (const char* name : {"C1", "C2"})
        ASSERT_TRUE(ConvertFlightOpProfiles(Context(), true, name));

    // Every STANDARD row takes STANDA_U. For S1 this is X1's identifier, the first one listed.
    // A1's own OWN approach is not in the list and stays as it was.
    EXPECT_EQ(Column(TableRows(folders_.newStudy / "C1" / "ops_flt.dbf"), 2),
              (std::vector<std::string>{"STANDA_U", "STANDA_U", "STANDA_U", "STANDA_U", "OWN"}));
    const std::string line =
        "\tAll of the APX standard aircraft substituted for the 'S1' do not contain matching "
        "profiles.\n";
    // S1's missing profile is logged once for the table, although two rows name it.
    EXPECT_EQ(log_.blocks.at(0),
              (folders_.newStudy / "C1" / "ops_flt.dbf").string() + ":\n" + line);
    const std::string warning =
        "One or more substitutions in \"ops_flt.dbf\" do not contain matching profiles for all "
        "substituted APX "
        "standard aircraft. All aircraft representing a given substitution must have matching "
        "profiles in order to "
        "run the APX.\nError information can be viewed in the version.txt file.\n";
    // The warning box comes once per case, and it comes for S1 only.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{warning, warning}));
}

TEST_F(CaseProfileStepTest, AnUnreadableFlightTableIsNamedAndLeftAsItWas) {
    // C2 is written outside SetUp so that only its flight table exists.
    fs::create_directories(folders_.newStudy / "C2");
    testing::WriteBytes(folders_.newStudy / "C2" / "ops_flt.dbf", {'x', 'y'});
    // Returns false and names the file in a box.
    EXPECT_FALSE(ConvertFlightOpProfiles(Context(), true, "C2"));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cannot open \"" +
                                       (folders_.newStudy / "C2" / "ops_flt.dbf").string() + "\""});
    // The two bytes are still there, so the step did not replace the file.
    EXPECT_EQ(fs::file_size(folders_.newStudy / "C2" / "ops_flt.dbf"), 2u);
    EXPECT_TRUE(log_.blocks.empty());
}

// G1 is flown by X1, whose study profile was renamed, and by X2, which flew the standard one.
TEST_F(CaseProfileStepTest, AGroupOfARenamedProfileGetsItAndTheStandardProfileItNeedsOnce) {
    ProfileLists& profiles = lists_.profiles;
    AddProfile(profiles.StudyCivilProfiles, "X1", "D", "STANDARD")
        .SetSlot(ProfileListEntry::kProfile, "STANDA_U");
    // X2 flew the standard STANDARD with weight 123000 and has no study profile of its own.
    AddProfile(profiles.StdCivilProfiles, "X2", "D", "STANDARD", "1", "123000");
    AddStandardSteps("X2", "D", "STANDARD", 5);
    // G1 lists both X1 and X2 by group, but only X2 is also listed by aircraft.
    AddGroupMember(lists_.groups.GroupsByGroup, "G1", "X1", "G1");
    AddGroupMember(lists_.groups.GroupsByGroup, "G1", "X2", "G1");
    AddGroupMember(lists_.groups.GroupsByAircraft, "X2", "X2", "G1");
    WriteTable(folders_.newStudy / "profile.dbf", kProfileText + "X1\tD\tSTANDA_U\t1\t90000\n");
    WriteTable(folders_.newStudy / "procedur.dbf", kProcedureText);
    for (const char* name : {"C1", "C2"}) {
        // G1 takes the renamed profile, while G2, which no renamed aircraft flies, stays with
        // STANDARD.
        WriteTable(folders_.newStudy / name / "grp_pct.dbf",
                   kGroupPercentText +
                       "G1\t27\tD\tDW\tSTANDARD\t100.00\t100.00\t100."
                       "00\nG2\t27\tD\tDW\tSTANDARD\t100.00\t100.00\t100.00\n");
        WriteTable(folders_.newStudy / name / "ops_aprt.dbf",
                   kAirportOpText + "X1\tD\t1\t1.0\t0.0\t0.0\nX2\tD\t1\t1.0\t0.0\t0.0\n");
    }
    // One change list is carried across both cases, so a standard profile added for C1 is not
    // added again for C2.
    core::SortedKeyArray changes;
    for (const char* name : {"C1", "C2"}) {
        ASSERT_TRUE(ConvertGroupPercentProfiles(Context(), true, name, changes));
        ASSERT_TRUE(AddStandardProfilesForAirportOps(Context(), true, name, changes));
    }
    // The second case gets the same rename in its own group percentage table.
    EXPECT_EQ(Column(TableRows(folders_.newStudy / "C2" / "grp_pct.dbf"), 4),
              (std::vector<std::string>{"STANDA_U", "STANDARD"}));
    EXPECT_EQ(log_.blocks.at(0), (folders_.newStudy / "C1" / "grp_pct.dbf").string() +
                                     ":\n\tConverted 2 record(s).\n");
    EXPECT_EQ(
        TableRows(folders_.newStudy / "profile.dbf"),
        (Rows{{"X1", "D", "STANDA_U", "1", "90000"}, {"X2", "D", "STANDA_U", "1", "123000"}}));
    const Rows steps = TableRows(folders_.newStudy / "procedur.dbf");
    // X2's five standard steps are added once, numbered 1 to 5, into a table that started with no
    // rows.
    ASSERT_EQ(steps.size(), 5u);
    for (const auto& row : steps) EXPECT_EQ(row.at(0) + " " + row.at(2), "X2 STANDA_U");
    EXPECT_EQ(Column(steps, 4), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

}  // namespace
}  // namespace apx::conversion::testing
