// The aircraft identifier steps one by one, on small older studies and the build's standard
// data: clashes with standard identifiers, the aircraft tables, the case operations and the
// civil copies of military noise data.
#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/aircraft_tables.h"
#include "apx/conversion/case_operations.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/free_identifiers.h"
#include "apx/conversion/military_noise_copies.h"
#include "apx/conversion/noise_tables.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// AutomaticName cuts the name so that name and suffix fill at most 12 characters, and it
// upper-cases the result unless the third argument is true. "abcdefghijkl" keeps 10 letters with
// "_U" and 9 with "_M7", while "AB12" is short enough to keep whole.
TEST(FreeIdentifiers, AutomaticNamesAreCutAndKeptFreeOfTakenOnes) {
    EXPECT_EQ(AutomaticName("abcdefghijkl", "_U"), "ABCDEFGHIJ_U");
    EXPECT_EQ(AutomaticName("abcdefghijkl", "_U", true), "abcdefghij_U");
    EXPECT_EQ(AutomaticName("AB12", "_U"), "AB12_U");
    EXPECT_EQ(AutomaticName("NMIL1", "_N"), "NMIL1_N");
    EXPECT_EQ(AutomaticName("abcdefghijkl", "_M7"), "ABCDEFGHI_M7");

    // One FreeName case: the proposed name, the identifiers already taken and the name expected
    // back.
    struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* expected;
    };
    // When the proposal is taken, a digit from 2 upward replaces the character just before the
    // suffix. "ABCDEFGHIJ_U" becomes "ABCDEFGHI2_U", then "ABCDEFGHI3_U", and "NMIL1_N" becomes
    // "NMIL2_N". When 2 to 9 are all taken, the proposal comes back unchanged even though it is
    // taken itself.
    const Case cases[] = {
        {"ABCDEFGHIJ_U", {}, "ABCDEFGHIJ_U"},
        {"ABCDEFGHIJ_U", {"ABCDEFGHIJ_U"}, "ABCDEFGHI2_U"},
        {"ABCDEFGHIJ_U", {"ABCDEFGHIJ_U", "ABCDEFGHI2_U"}, "ABCDEFGHI3_U"},
        {"AB_U", {"AB_U", "A2_U"}, "A3_U"},
        {"NMIL1_N", {"NMIL1_N"}, "NMIL2_N"},
        {"A_U",
         {"A_U", "2_U", "3_U", "4_U", "5_U", "6_U", "7_U", "8_U", "9_U"},
         "A_U"},  // nothing free
    };
    // SCOPED_TRACE tags any failure with the case's name, and the lambda answers "taken" by a
    // lookup in that case's set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FreeName(c.name, 2, [&](const std::string& id) { return c.taken.contains(id); }),
                  c.expected);
    }
}

// The older substitution layout: a name, a description and two member aircraft, each with a
// percentage.
const std::string kOldSubstitutions =
    "SUB:C:12\tDESCRIP:C:40\tACFT1:C:12\tPCT1:N:5:1\tACFT2:C:12\tPCT2:N:5:1\n";
// The scratch table of the study's own aircraft has the current layout.
const std::string kScratchAircraft =
    "ACFT:C:12\tDESCRIP:C:40\tW:C:1\tO:C:1\tE:C:1\tS:C:1\tNOISE:C:12\n";
// Operations tables reduced to what the steps read: the aircraft identifier first, then the
// operation and the profile.
const std::string kOperations = "ACFT:C:12\tOP:C:1\tPROFILE:C:8\n";
// Headings of the log blocks that the clash step writes for each table; the tests compare whole
// blocks that start with them.
const char* const kAircraftBlock = "The following identifiers were changed in 'aircraft.dbf':\n";
const char* const kSubstitutionBlock =
    "The following identifiers were changed in 'acft_sub.dbf':\n";

// Steps run against a context built by ConversionStepTest. SetUp fills standard_ from the program
// folder's standard data, so each test starts with the real standard identifiers, and it routes
// identifier prompts to the scripted ids_.
class AircraftStepTest : public testing::ConversionStepTest {
protected:
    void SetUp() override {
        ConversionStepTest::SetUp();
        ASSERT_TRUE(BuildStandardLists(folders_.program, standard_));
        identifiers_ = &ids_;
    }
    // Adds a ChangeItem keyed on the old identifier to changes_[list], with the new identifier and
    // a kind slot that defaults to "C". The item is built against the list, and no pointer to it
    // is kept here.
    void Change(int list, const char* from, const char* to, const char* third = "C") {
        auto* change = new ChangeItem(from, changes_[list]);
        change->SetSlot(kChangeNewId, to);
        change->SetSlot(kChangeKind, third);
    }
    // Finds the conversion record the steps keep under a study identifier. It is null when the
    // identifier was never handled, so tests assert non-null before reading its slots.
    const ConvListItem* Conversion(const std::string& id) const {
        return static_cast<const ConvListItem*>(
            lists_.aircraft.AircraftConversionList.FindText(id.c_str()));
    }
    // Runs the clash step on one old table of the study. Tests expect 0 on success and -99 when
    // the table is missing or cannot be opened.
    int Resolve(const std::string& table) {
        return ResolveStandardAircraftClashes(Context(), table);
    }
    // The newest log block, or an empty string before any block was written.
    std::string LastBlock() const {
        return log_.blocks.empty() ? std::string() : log_.blocks.back();
    }

    // Scripted identifier dialog. Answers are used in order, a nullopt answer acts as a cancel
    // that keeps the proposal, and asked collects the prompts shown.
    testing::ScriptedIdentifiers ids_;
};

// No to the first question: every clash asks for its identifier; a cancelled dialog keeps the
// proposal, made free of the names already given.
TEST_F(AircraftStepTest, AnsweringNoAsksForEachIdentifier) {
    // Three study aircraft that clash with standard identifiers; "jetsm1" differs only in case,
    // and a listed change maps it to "JETSM1".
    WriteTable(folders_.oldStudy / "aircraft.dbf", testing::kOldAircraftLayout +
                                                       testing::OldAircraftRow("JETLG1", "NJLG1") +
                                                       testing::OldAircraftRow("jetsm1", "NJSM1") +
                                                       testing::OldAircraftRow("TPROP1", "NTP1"));
    Change(kAircraftChanges, "jetsm1", "JETSM1");
    SetIds(oldHeader_.CivilAircraftIds, {"JETLG1", "jetsm1", "TPROP1"});
    // TPROP1_U is already taken in the new header, so TPROP1's automatic name moves on to
    // TPROP2_U.
    SetIds(newHeader_.CivilAircraftIds, {"JETLG1", "JETSM1", "TPROP1", "TPROP1_U"});
    // The typed "mine1" is stored upper-cased as MINE1, and the two cancelled prompts keep their
    // proposals.
    ids_.answers = {"mine1", std::nullopt, std::nullopt};
    boxes_.answer(IDNO);
    ASSERT_EQ(Resolve("aircraft.dbf"), 0);

    // Only the opening Yes/No question is a message box; the per-identifier prompts go through
    // ids_.
    ASSERT_EQ(BoxTexts().size(), 1u) << "one question for the whole table";
    EXPECT_EQ(lists_.AutoRenameProfiles, 0);
    EXPECT_EQ(lists_.aircraftQuestionAsked, 1);
    // Each prompt carries the upper-cased automatic proposal, even for the lower-case "jetsm1".
    EXPECT_EQ(ids_.asked, (std::vector<std::string>{"aircraft JETLG1_U", "aircraft JETSM1_U",
                                                    "aircraft TPROP1_U"}));
    EXPECT_EQ(LastBlock(), std::string(kAircraftBlock) +
                               "\tThe identifier 'JETLG1' was changed to 'MINE1'.\n"
                               "\tThe identifier 'jetsm1' was changed to 'JETSM1_U'.\n"
                               "\tThe identifier 'TPROP1' was changed to 'TPROP2_U'.\n");
    ASSERT_NE(Conversion("jetsm1"), nullptr);
    // The standard-id slot keeps the study's own spelling, while the log and the header use the
    // new name.
    EXPECT_STREQ(Conversion("jetsm1")->GetSlot(kConvStandardId), "jetsm1");
    EXPECT_EQ(Conversion("jetsm1")->GetFlag(kConvRenamedAircraft), 1);
    EXPECT_EQ(Conversion("jetsm1")->GetFlag(kConvToCivil), 1);
    // The clashing standard names give way to the new names in the civil header. TPROP1_U was
    // already there and stays.
    EXPECT_EQ(Keys(newHeader_.CivilAircraftIds),
              (std::vector<std::string>{"JETSM1_U", "MINE1", "TPROP1_U", "TPROP2_U"}));
    // Each of the three new names is also listed among the substitution changes.
    EXPECT_EQ(Keys(lists_.SubstitutionChanges),
              (std::vector<std::string>{"JETSM1_U", "MINE1", "TPROP2_U"}));
}

// JETLG1 is registered as equal to the standard airplane, so it is no clash, and OWN1 is not in
// the new header. The result is no question, no rename, and a block that reads "None.".
TEST_F(AircraftStepTest, AircraftEqualToTheStandardOnesAreNotAsked) {
    WriteTable(folders_.oldStudy / "aircraft.dbf", testing::kOldAircraftLayout +
                                                       testing::OldAircraftRow("JETLG1", "NJLG1") +
                                                       testing::OldAircraftRow("OWN1", "NJLG1"));
    new core::SortedKeyItem("JETLG1", &lists_.matches.StdEqualAircraft);
    ASSERT_EQ(Resolve("aircraft.dbf"), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(LastBlock(), std::string(kAircraftBlock) + "\tNone.\n");
    EXPECT_EQ(lists_.aircraftQuestionAsked, 0);
}

// A helicopter's name takes "_H"; a clash with a military airplane of civil noise stays civil
// and brings the standard military profiles.
TEST_F(AircraftStepTest, RenamedAircraftGoWhereTheirNoiseSaysAutomatically) {
    WriteTable(folders_.oldStudy / "aircraft.dbf", testing::kOldAircraftLayout +
                                                       testing::OldAircraftRow("HELO01", "NJLG1") +
                                                       testing::OldAircraftRow("MILJET1", "NJSM1") +
                                                       testing::OldAircraftRow("JETSM1", "OWNN"));
    SetIds(newHeader_.CivilAircraftIds, {"HELO01", "JETSM1"});
    SetIds(newHeader_.MilitaryAircraftIds, {"MILJET1"});
    // Yes makes every renaming automatic, so the identifier dialog is never asked.
    boxes_.answer(IDYES);
    ASSERT_EQ(Resolve("aircraft.dbf"), 0);
    EXPECT_TRUE(ids_.asked.empty());
    // MILJET1 has civil noise, so its new name joins the civil header and leaves the military one,
    // and its old name is listed among the substituted aircraft.
    EXPECT_EQ(Keys(newHeader_.CivilAircraftIds),
              (std::vector<std::string>{"HELO01_H", "MILJET1_U"}));
    EXPECT_TRUE(Keys(newHeader_.MilitaryAircraftIds).empty());
    EXPECT_EQ(Keys(lists_.aircraft.SubstitutedAircraft), std::vector<std::string>{"MILJET1"});
    // A noise identifier of no known kind: renamed, listed nowhere.
    ASSERT_NE(Conversion("JETSM1"), nullptr);
    // JETSM1's noise "OWNN" is of no known kind, so it gets a new name but is flagged for neither
    // header.
    EXPECT_STREQ(Conversion("JETSM1")->GetSlot(kConvNewId), "JETSM1_U");
    EXPECT_EQ(Conversion("JETSM1")->GetFlag(kConvToCivil), 0);
}

// Answering Yes to the first substitution renames SUBJT1 automatically. Answering No to the second
// box asks for MILJET1's name and also turns AutoRenameProfiles off, although it was on before the
// step. Log lines follow table order.
TEST_F(AircraftStepTest, ClashingSubstitutionsAskEachTime) {
    WriteTable(folders_.oldStudy / "acft_sub.dbf",
               kOldSubstitutions +
                   "SUBJT1\tmine\tJETLG1\t100.0\t\t0.0\nMILJET1\tmine\tJETLG1\t100.0\t\t0.0\n");
    SetIds(oldHeader_.SubstitutionIds, {"MILJET1", "SUBJT1"});
    SetIds(newHeader_.SubstitutionIds, {"MILJET1", "SUBJT1"});
    lists_.AutoRenameProfiles = 1;
    boxes_.answer(IDYES);
    boxes_.answer(IDNO);
    ids_.answers = {"OWNMIL"};
    ASSERT_EQ(Resolve("acft_sub.dbf"), 0);
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1],
              "The identifier MILJET1 matches a standard identifier in the APX database.\n"
              "Would you like APX to rename this substitution?\n"
              "By selecting YES, APX will automatically rename all matching identifiers.\n"
              "By selecting NO, you will be prompted to enter a new identifier each time it is "
              "necessary.");
    EXPECT_EQ(lists_.AutoRenameProfiles, 0) << "No switches automatic renaming off";
    EXPECT_EQ(Keys(newHeader_.SubstitutionIds), (std::vector<std::string>{"OWNMIL", "SUBJT1_U"}));
    ASSERT_NE(Conversion("SUBJT1"), nullptr);
    EXPECT_EQ(Conversion("SUBJT1")->GetFlag(kConvRenamedSubstitution), 1);
    EXPECT_EQ(Conversion("SUBJT1")->GetFlag(kConvIsSubstitution), 1);
    EXPECT_EQ(LastBlock(), std::string(kSubstitutionBlock) +
                               "\tThe identifier 'SUBJT1' was changed to 'SUBJT1_U'.\n"
                               "\tThe identifier 'MILJET1' was changed to 'OWNMIL'.\n");
}

// Identifiers of standard aircraft since removed, and substitutions since removed.
TEST_F(AircraftStepTest, RemovedStandardIdentifiersAndSubstitutionsAreReplaced) {
    // B727 is now called JETLG1, which the study's own B727 must give up.
    WriteTable(folders_.oldStudy / "aircraft.dbf",
               testing::kOldAircraftLayout + testing::OldAircraftRow("B727", "NJLG1"));
    // An older substitution table with no rows.
    WriteTable(folders_.oldStudy / "acft_sub.dbf", kOldSubstitutions);
    Change(kAircraftChanges, "B727", "JETLG1");
    SetIds(oldHeader_.CivilAircraftIds, {"B727", "oldac"});
    SetIds(newHeader_.CivilAircraftIds, {"JETLG1", "oldac"});
    SetIds(oldHeader_.SubstitutionIds, {"GONE1", "GONE2"});
    // oldac is listed as a deleted standard identifier; it is renamed oldac_U and flagged as
    // replaced-removed.
    new core::SortedKeyItem("oldac", &lists_.deleted[0]);
    // GONE1's replacement JETLG1 is the name the study's B727 just gave up, so GONE1 follows on to
    // B727_U and is not flagged. GONE2's replacement TPROP1 stays as it is, is flagged, and joins
    // the civil header.
    Change(kRemovedSubstitutions, "GONE1", "JETLG1");
    Change(kRemovedSubstitutions, "GONE2", "TPROP1");
    boxes_.answer(IDYES);
    ASSERT_EQ(Resolve("aircraft.dbf"), 0);
    EXPECT_EQ(LastBlock(), std::string(kAircraftBlock) +
                               "\tThe identifier 'B727' was changed to 'B727_U'.\n"
                               "\tThe identifier 'oldac' was changed to 'oldac_U'.\n"
                               "\tThe identifier 'GONE1' is a deleted substitution.\n"
                               "\tIt was replaced with 'JETLG1' which was renamed 'B727_U'.\n"
                               "\tThe identifier 'GONE2' was replaced with 'TPROP1'.\n");
    EXPECT_EQ(Conversion("oldac")->GetFlag(kConvReplacedRemoved), 1);
    EXPECT_EQ(Conversion("oldac")->GetFlag(kConvToCivil), 1);
    EXPECT_EQ(Conversion("GONE2")->GetFlag(kConvReplacedRemoved), 1);
    EXPECT_EQ(Conversion("GONE1")->GetFlag(kConvReplacedRemoved), 0);
    EXPECT_STREQ(Conversion("GONE1")->GetSlot(kConvNewId), "B727_U");
    EXPECT_EQ(Keys(newHeader_.CivilAircraftIds),
              (std::vector<std::string>{"B727_U", "TPROP1", "oldac_U"}));
    // The second call finds them handled.
    ASSERT_EQ(Resolve("acft_sub.dbf"), 0);
    EXPECT_EQ(LastBlock(), std::string(kSubstitutionBlock) + "\tNone.\n");
}

// Neither a missing table nor an unreadable one writes a log block; only the unreadable one shows
// a "Cannot open" box.
TEST_F(AircraftStepTest, AnOldTableMissingOrUnreadable) {
    EXPECT_EQ(Resolve("aircraft.dbf"), -99);
    EXPECT_TRUE(BoxTexts().empty());
    testing::WriteBytes(folders_.oldStudy / "aircraft.dbf", {'x'});
    EXPECT_EQ(Resolve("aircraft.dbf"), -99);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cannot open \"" +
                                       (folders_.oldStudy / "aircraft.dbf").string() + "\""});
    EXPECT_TRUE(log_.blocks.empty());
}

// The aircraft tables: renamed identifiers, noise identifiers brought forward.
TEST_F(AircraftStepTest, TheCivilAircraftTableComesFromTheScratchTable) {
    testing::WriteBytes(folders_.oldStudy / "aircraft.dbf",
                        {'x'});  // read by the earlier steps only
    // The scratch table holds the study's own aircraft in the current layout, with the noise
    // identifier in the seventh field.
    WriteTable(OwnAircraftTablePath(root_), kScratchAircraft +
                                                "A\td\tL\tC\tJ\t3\tOLDN\n"
                                                "OWN1\td\tL\tC\tJ\t3\tNMIL1\n");
    // Changes chain: A goes to B and B goes to C, so the row ends as C, and the log names only the
    // first and last identifiers.
    Change(kAircraftChanges, "A", "B");
    Change(kAircraftChanges, "B", "C");
    // The noise identifier passes through two changes, each with its own log line: the NPD change
    // from OLDN to MIDN, then the noise-id change for aircraft A from MIDN to LASTN.
    Change(kNpdChanges, "OLDN", "MIDN");
    Change(kNoiseIdChanges, "A", "", "LASTN");
    changes_[kNoiseIdChanges].FindText("A");
    static_cast<ChangeItem*>(changes_[kNoiseIdChanges].FindText("A"))->SetSlot(1, "MIDN");
    // OWN1 was given the civil copy NMIL1_N and flagged to take it, so its noise field is replaced
    // without a log line.
    auto* added = new ConvPairItem("OWN1", lists_.StdIdsAdded);
    added->SetSlot(kAddedNoiseId, "NMIL1_N");
    added->SetFlag(kAddedTakesNoiseId, 1);
    ASSERT_EQ(ConvertAircraftDataTable(Context(), "aircraft.dbf", kFirstFieldOnly), 0);
    const Rows rows = TableRows(folders_.newStudy / "aircraft.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "C");
    EXPECT_EQ(rows[0][6], "LASTN");
    EXPECT_EQ(rows[1][6], "NMIL1_N");
    EXPECT_EQ(LastBlock(),
              (folders_.newStudy / "aircraft.dbf").string() +
                  ":\n"
                  "\tThe identifier 'A' was changed to 'C'.\n"
                  "\tThe noise id 'OLDN' associated with the 'A' was changed to 'MIDN'.\n"
                  "\tThe noise id 'MIDN' associated with the 'A' was changed to 'LASTN'.\n"
                  "\tConverted 2 record(s).\n");
    EXPECT_FALSE(fs::exists(OwnAircraftTablePath(root_))) << "the scratch table is deleted";
    // The copied-identifier list keeps the study's names, A rather than C.
    EXPECT_EQ(Keys(lists_.aircraft.CopiedAircraftIds), (std::vector<std::string>{"A", "OWN1"}));
    EXPECT_EQ(
        static_cast<const CopiedIdItem*>(lists_.aircraft.CopiedAircraftIds.GetAt(0))->GetFlag(2),
        1);
}

// Without the old table the step returns -99 with no box, as for a study without aircraft. With
// the old table but no scratch table, it shows "Cannot open" for the scratch path and removes the
// aircraft.dbf that had been copied into the new study.
TEST_F(AircraftStepTest, AMissingScratchTableIsReported) {
    ASSERT_EQ(ConvertAircraftDataTable(Context(), "aircraft.dbf", kFirstFieldOnly), -99);
    EXPECT_TRUE(BoxTexts().empty()) << "a study without aircraft";
    testing::WriteTable(folders_.oldStudy / "aircraft.dbf",
                        testing::kOldAircraftLayout + testing::OldAircraftRow("A", "N"));
    testing::WriteBytes(folders_.newStudy / "aircraft.dbf",
                        {'o', 'l', 'd'});  // the copy of the old layout
    ASSERT_EQ(ConvertAircraftDataTable(Context(), "aircraft.dbf", kFirstFieldOnly), -99);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open \"" +
                                                   OwnAircraftTablePath(root_).string() + "\""});
    EXPECT_FALSE(fs::exists(folders_.newStudy / "aircraft.dbf"));
    EXPECT_TRUE(log_.blocks.empty());
}

// TPROP1 became a standard airplane, so its row is dropped. OLD1 appears in both member fields of
// MIX and is renamed in each, but it is logged once.
TEST_F(AircraftStepTest, SubstitutionsDropThoseThatBecameAircraftAndRenameTheirMembersOnce) {
    WriteTable(folders_.oldStudy / "acft_sub.dbf", kOldSubstitutions +
                                                       "TPROP1\tx\tJETLG1\t100.0\t\t0.0\n"
                                                       "MIX\tx\tOLD1\t50.0\tOLD1\t50.0\n");
    auto* became = new ConvListItem("TPROP1", lists_.aircraft.AircraftConversionList);
    became->SetSlot(kConvNewId, "TPROP1");
    became->SetFlag(kConvBecameAircraft, 1);
    auto* renamed = new ConvListItem("OLD1", lists_.aircraft.AircraftConversionList);
    renamed->SetSlot(kConvNewId, "OLD1_U");
    ASSERT_EQ(ConvertAircraftDataTable(Context(), "acft_sub.dbf", kSubstitutionIdFields), 0);
    const Rows rows = TableRows(folders_.newStudy / "acft_sub.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "OLD1_U");
    EXPECT_EQ(rows[0][4], "OLD1_U");
    EXPECT_EQ(LastBlock(),
              (folders_.newStudy / "acft_sub.dbf").string() +
                  ":\n"
                  "\tThe identifier 'OLD1' was changed to 'OLD1_U'.\n\tConverted 1 record(s).\n");
    // Every identifier field of the copied record, empty ones too (without a key).
    EXPECT_EQ(lists_.aircraft.CopiedAircraftIds.GetCount(), 6);
}

TEST_F(AircraftStepTest, CaseOperationsFollowTheAircraftTheyBelongTo) {
    // The case folder of the new study is created here; the step writes its table into it.
    fs::create_directories(folders_.newStudy / "C1");
    const std::string rows =
        "KEPT\tD\tP\nMOVED\tD\tP\nMOVED\tA\tP\nGONE\tD\tP\nOLDNAME\tD\tP\nOLDNAME\tA\tP\n"
        "BECAME\tD\tP\nSUB\tD\tP\n";
    for (const char* table : {"ops_flt.dbf", "ops_aprt.dbf"})
        WriteTable(folders_.oldStudy / "C1" / table, kOperations + rows);
    // Flights drop MOVED, which went to the military list, and GONE, which no header, change or
    // conversion record names. BECAME keeps its name without a log line, and SUB takes its
    // substitution name.
    SetIds(newHeader_.CivilAircraftIds, {"KEPT", "NEWNAME"});
    Change(kAircraftChanges, "OLDNAME", "NEWNAME");
    auto* moved = new ConvListItem("MOVED", lists_.aircraft.AircraftConversionList);
    moved->SetSlot(kConvNewId, "MOVED_U");
    moved->SetFlag(kConvToMilitary, 1);
    auto* became = new ConvListItem("BECAME", lists_.aircraft.AircraftConversionList);
    became->SetSlot(kConvNewId, "BECAME");
    became->SetFlag(kConvToCivil, 1);
    became->SetFlag(kConvBecameAircraft, 1);
    auto* sub = new ConvListItem("SUB", lists_.aircraft.AircraftConversionList);
    sub->SetSlot(kConvNewId, "SUB_U");
    sub->SetFlag(kConvIsSubstitution, 1);

    ASSERT_EQ(ConvertCaseOperationsTable(Context(), "ops_flt.dbf", "C1"), 0);
    std::vector<std::string> ids;
    for (const auto& row : TableRows(folders_.newStudy / "C1" / "ops_flt.dbf"))
        ids.push_back(row[0]);
    // The kept flight rows stay in their table order.
    EXPECT_EQ(ids, (std::vector<std::string>{"KEPT", "NEWNAME", "NEWNAME", "BECAME", "SUB_U"}));
    EXPECT_EQ(LastBlock(),
              (folders_.newStudy / "C1" / "ops_flt.dbf").string() +
                  ":\n"
                  "\tThe identifier 'OLDNAME' was changed to 'NEWNAME'.\n"
                  "\tThe identifier 'SUB' was changed to 'SUB_U'.\n\tConverted 5 record(s).\n");

    // Airport operations keep every row, GONE under its own name and MOVED under its new one.
    ASSERT_EQ(ConvertCaseOperationsTable(Context(), "ops_aprt.dbf", "C1"), 0);
    ids.clear();
    for (const auto& row : TableRows(folders_.newStudy / "C1" / "ops_aprt.dbf"))
        ids.push_back(row[0]);
    EXPECT_EQ(ids, (std::vector<std::string>{"KEPT", "MOVED_U", "MOVED_U", "GONE", "NEWNAME",
                                             "NEWNAME", "BECAME", "SUB_U"}));

    // A run-up table whose only row is GONE converts nothing, so its block reads "No Records
    // converted.".
    WriteTable(folders_.oldStudy / "C1" / "ops_rnup.dbf", kOperations + "GONE\tD\tP\n");
    ASSERT_EQ(ConvertCaseOperationsTable(Context(), "ops_rnup.dbf", "C1"), 0);
    EXPECT_EQ(LastBlock(), (folders_.newStudy / "C1" / "ops_rnup.dbf").string() +
                               ":\n\tNo Records converted.\n");
}

// The civil copies of military noise data: the study's own rows first, the standard ones only
// for identifiers still without rows.
class NoiseCopyTest : public AircraftStepTest {
protected:
    // Each test starts from the program's template noise tables copied into the new study, and the
    // copies and standard rows are added to them.
    void SetUp() override {
        AircraftStepTest::SetUp();
        const fs::path templates = folders_.program / "sys_dbf";
        for (const char* table : {"nois_grp.dbf", "npd_curv.dbf"})
            fs::copy_file(templates / table, folders_.newStudy / table);
    }
    // Registers a civil copy newId of the military noise identifier militaryId, flagged as civil
    // and to be copied, together with the added-standard-id record that names both.
    void Renamed(const char* newId, const char* militaryId) {
        auto* item = new ConvPairItem(newId, lists_.RenamedNoiseIds);
        item->SetSlot(kCopiedNoiseId, militaryId);
        item->SetFlag(kNoiseCivil, 1);
        item->SetFlag(kNoiseToBeCopied, 1);
        auto* added = new ConvPairItem(("A" + std::string(newId)).c_str(), lists_.StdIdsAdded);
        added->SetSlot(kAddedNoiseId, newId);
        added->SetSlot(kAddedMilitaryNoiseId, militaryId);
    }
};

// An entry with no flags set asks for nothing. The files stay byte for byte as they were, the copy
// still logs its two "No Records" lines, and adding standard rows then finds nothing and logs
// nothing.
TEST_F(NoiseCopyTest, WithNothingToCopyTheTablesStayAsTheyWere) {
    new ConvPairItem("STUDY1", lists_.RenamedNoiseIds);  // a noise identifier of the study's groups
    const auto before = apx::testing::readFilesBelow(folders_.newStudy);
    ASSERT_EQ(CopyNoisemapNoiseData(Context()), 0);
    EXPECT_EQ(apx::testing::readFilesBelow(folders_.newStudy), before);
    const std::string groups = (folders_.newStudy / "nois_grp.dbf").string();
    EXPECT_EQ(log_.blocks,
              (std::vector<std::string>{groups + ":\n\tNo Records converted in 'npd_curv.dbf'.\n",
                                        "\tNo Records converted in 'nois_grp.dbf'.\n"}));
    ASSERT_EQ(AddStdMilitaryNoiseRecords(Context(), "milnois_grp.dbf", "nois_grp.dbf"), 0);
    EXPECT_EQ(apx::testing::readFilesBelow(folders_.newStudy), before);
    EXPECT_EQ(log_.blocks.size(), 2u) << "nothing added, nothing logged";
}

TEST_F(NoiseCopyTest, StandardRowsGoOnlyUnderIdentifiersWithoutRows) {
    // The study's own copy of NMIL1 under OWN_N; two more aircraft without rows of their own.
    WriteTable(folders_.newStudy / "milnois_grp.dbf",
               "NOISE:C:12\tT:C:1\tM:C:1\tAPP:N:3\tDEP:N:3\tAFB:N:3\nNMIL1\tO\tN\t223\t121\t121\n");
    fs::copy_file(folders_.program / "sys_dbf" / "milnpd_curv.dbf",
                  folders_.newStudy / "milnpd_curv.dbf");
    // Only OWN_N is registered before the copy, so only it receives the study's group row, keeping
    // its own "O".
    Renamed("OWN_N", "NMIL1");
    ASSERT_EQ(CopyNoisemapNoiseData(Context()), 0);
    // STD1_N and STD2_N are registered after the copy and have no rows, so each gets a standard
    // group row marked "X" in the second field.
    Renamed("STD1_N", "NMIL1");
    Renamed("STD2_N", "NMIL1");
    ASSERT_EQ(AddStdMilitaryNoiseRecords(Context(), "milnois_grp.dbf", "nois_grp.dbf"), 0);
    const Rows groups = TableRows(folders_.newStudy / "nois_grp.dbf");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<std::string>{"OWN_N", "O", "N", "223", "121", "121"}));
    EXPECT_EQ(groups[1], (std::vector<std::string>{"STD1_N", "X", "N", "223", "121", "121"}));
    EXPECT_EQ(groups[2][0], "STD2_N");
    EXPECT_EQ(LastBlock(), "\t2 standard data record(s) added to 'nois_grp.dbf'.\n");
    // The curves: the study had none, so all three take the standard ones, thrust type kept.
    ASSERT_EQ(AddStdMilitaryNoiseRecords(Context(), "milnpd_curv.dbf", "npd_curv.dbf"), 0);
    const Rows curves = TableRows(folders_.newStudy / "npd_curv.dbf");
    // Three identifiers times 18 standard curves each gives 54 rows, matching the logged count.
    ASSERT_EQ(curves.size(), 3u * 18u);
    EXPECT_EQ(curves[0][0], "OWN_N");
    EXPECT_NE(curves[0][1], "X");
    EXPECT_EQ(LastBlock(), "\t54 standard data record(s) added to 'npd_curv.dbf'.\n");
}

// When the source curve table cannot be opened, the copy returns -99 with a box, writes no log
// block and leaves npd_curv.dbf without rows.
TEST_F(NoiseCopyTest, AnUnreadableSourceStopsTheCopy) {
    testing::WriteBytes(folders_.newStudy / "milnpd_curv.dbf", {'x'});
    Renamed("OWN_N", "NMIL1");
    EXPECT_EQ(CopyNoisemapNoiseData(Context()), -99);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cannot open \"" +
                                       (folders_.newStudy / "milnpd_curv.dbf").string() + "\""});
    EXPECT_TRUE(log_.blocks.empty());
    EXPECT_TRUE(TableRows(folders_.newStudy / "npd_curv.dbf").empty());
}

}  // namespace
}  // namespace apx::conversion::testing
