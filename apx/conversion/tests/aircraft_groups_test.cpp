// The group lists of an older study: default groups of the system data and the study's own
// assignments with each aircraft's kind, and the groups its substitutions stand for.
#include "apx/conversion/aircraft_groups.h"

#include <memory>

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/group_percent_tables.h"
#include "apx/conversion/standard_data_merge.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Drives the group-list builders against tables written into the fixture's old and new study
// folders, with header identifier lists and aircraft conversions set directly.
class AircraftGroupsTest : public testing::ConversionStepTest {
protected:
    // Key, aircraft, group and kind letter of every entry.
    static Rows Entries(const core::SortedKeyArray& list) {
        // Rows follow the list's own order, so the comparisons below also check its sorting.
        Rows rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            const auto& item = static_cast<const GroupListItem&>(*list.GetAt(i));
            rows.push_back({item.TextKey(), item.aircraft, item.group, item.kind});
        }
        return rows;
    }

    // Filled by the builders under test and inspected afterwards.
    GroupLists groups_;
};

// The kind of an aircraft of the default-group table follows its default group and where the
// conversion put it; the study's own assignments take the kind of the aircraft lists, and
// their group wins over the default one.
TEST_F(AircraftGroupsTest, KindsComeFromDefaultGroupsAndTheAircraftLists) {
    // The default-group table comes from the program archive; NOLIST, in no aircraft list, yields
    // no entry below, and UNUSED's default group gives way to the study's G2.
    testing::SetArchiveTables(folders_.program,
                              {{"DefaultGroupId.dbf",
                                "ACFT_ID:C:12\tGROUP_ID:C:12\n"
                                "COM1\tCOM\nCOM2\tCOM\nGA1\tGA\nMIL1\tMIL\nMIL2\tMIL\nOTH1\tOTHER\n"
                                "UNUSED\tNOTUSED\nNOLIST\tCOM\n"}});
    // Old aircraft rows carry the group in their third field; COM1 and UNUSED are also in the
    // default table.
    WriteTable(folders_.oldStudy / "aircraft.dbf",
               testing::kOldAircraftLayout +
                   std::string("COM1\tOwn\tG1\tL\tC\tJ\t3\tNJLG1\t2\tN\t1\t1\t1\tJ\t1.00\n"
                               "PREV1\tOwn\tG1\tL\tC\tJ\t3\tNMIL1\t2\tN\t1\t1\t1\tJ\t1.00\n"
                               "PREV2\tOwn\tG2\tL\tC\tJ\t3\tNJLG1\t2\tN\t1\t1\t1\tJ\t1.00\n"
                               "UNUSED\tOwn\tG2\tL\tC\tJ\t3\tNJLG1\t2\tN\t1\t1\t1\tJ\t1.00\n"));
    // Read from the new study folder: SUB1 has one member, SUB2 two, the remaining slots -NONE-.
    WriteTable(folders_.newStudy / "acft_sub.dbf",
               "SUB:C:12\tDESCRIP:C:40\tACFT1:C:12\tPCT1:N:5:1\tACFT2:C:12\tPCT2:N:5:1\tACFT3:C:"
               "12\tPCT3:N:5:1\t"
               "ACFT4:C:12\tPCT4:N:5:1\tACFT5:C:12\tPCT5:N:5:1\n"
               "SUB1\tOwn\tCOM1\t50.0\t-NONE-\t0.0\t-NONE-\t0.0\t-NONE-\t0.0\t-NONE-\t0.0\n"
               "SUB2\tOwn\tPREV2\t50.0\tMIL1\t50.0\t-NONE-\t0.0\t-NONE-\t0.0\t-NONE-\t0.0\n");
    // Only these groups have percentages, which decides each substitution's used flag below.
    SetIds(groups_.GroupPercentKeys, {"COM", "GA", "MIL", "OTHER"});
    // PREV1 is civil in the old header and military in the new one; its kind follows the new
    // lists.
    SetIds(oldHeader_.CivilAircraftIds, {"COM2", "PREV1"});
    SetIds(newHeader_.CivilAircraftIds, {"COM1", "GA1", "MIL2", "OTH1", "UNUSED"});
    SetIds(newHeader_.MilitaryAircraftIds, {"MIL1", "PREV1"});
    SetIds(newHeader_.SubstitutionIds, {"SUB1", "SUB2", "SUBJT1"});
    // COM2 becomes COM2_U and goes military, so its default-group entry is keyed by the new
    // identifier with kind M.
    Conversion("COM2", "COM2_U", kConvToMilitary);
    Conversion("MIL2", "MIL2", kConvToCivil);

    ASSERT_EQ(BuildAircraftGroupLists(Context(), groups_), 0);

    EXPECT_EQ(Entries(groups_.GroupsByAircraft),
              (Rows{{"COM1", "COM1", "G1", "C"},       // listed in both: step 4's group
                    {"COM2_U", "COM2_U", "COM", "M"},  // COM, went military
                    {"GA1", "GA1", "GA", "C"},
                    {"MIL1", "MIL1", "MIL", "M"},
                    {"MIL2", "MIL2", "MIL", "C"},   // MIL, went civil
                    {"OTH1", "OTH1", "OTHER", ""},  // another group: no kind
                    {"PREV1", "PREV1", "G1", "M"},  // was civil, now military
                    {"PREV2", "PREV2", "G2", ""},   // in no list
                    {"UNUSED", "UNUSED", "G2", "C"}}));
    // The same entries keyed by group; within a group the aircraft stay in ascending order, e.g.
    // COM1 before PREV1 in G1.
    EXPECT_EQ(Entries(groups_.GroupsByGroup), (Rows{{"COM", "COM2_U", "COM", "M"},
                                                    {"G1", "COM1", "G1", "C"},
                                                    {"G1", "PREV1", "G1", "M"},
                                                    {"G2", "PREV2", "G2", ""},
                                                    {"G2", "UNUSED", "G2", "C"},
                                                    {"GA", "GA1", "GA", "C"},
                                                    {"MIL", "MIL1", "MIL", "M"},
                                                    {"MIL", "MIL2", "MIL", "C"},
                                                    {"OTHER", "OTH1", "OTHER", ""}}));
    // GroupsByAircraft holds nine entries, one per aircraft, but GroupIdsSeen counts ten.
    EXPECT_EQ(groups_.GroupIdsSeen.GetCount(), 10) << "every assignment met, duplicates kept";

    struct Substitution {
        std::string key;
        std::array<std::string, 5> groups;
        bool used;
    };
    std::vector<Substitution> substitutions;
    for (int i = 0; i < groups_.SubstitutionGroups.GetCount(); ++i) {
        const auto& item =
            static_cast<const SubstitutionGroupItem&>(*groups_.SubstitutionGroups.GetAt(i));
        substitutions.push_back({item.TextKey(), item.groups, item.usedGroup});
    }
    // Two substitutions from the table plus SUBJT1, which is in the new header's substitution list
    // but not in the table.
    ASSERT_EQ(substitutions.size(), 3u);
    EXPECT_EQ(substitutions[0].key, "SUB1");
    // COM1's group G1 fills the first slot; -NONE- members leave their slots empty.
    EXPECT_EQ(substitutions[0].groups, (std::array<std::string, 5>{"G1", "", "", "", ""}));
    EXPECT_FALSE(substitutions[0].used) << "G1 has no percentages";
    // PREV2 gives G2 and MIL1 gives MIL; MIL has percentages, so the substitution is marked used
    // although G2 has none.
    EXPECT_EQ(substitutions[1].groups, (std::array<std::string, 5>{"G2", "MIL", "", "", ""}));
    EXPECT_TRUE(substitutions[1].used);
    EXPECT_EQ(substitutions[2].key,
              "SUBJT1");  // the standard one the study uses, first member only
    EXPECT_EQ(substitutions[2].groups, (std::array<std::string, 5>{"", "", "", "", ""}));
    EXPECT_FALSE(fs::exists(root_ / "DefaultGroupId.dbf")) << "the extracted table is deleted";
    EXPECT_TRUE(BoxTexts().empty());
}

// The synthetic archive's default groups hold no rows: only the study's own assignments.
TEST_F(AircraftGroupsTest, WithoutDefaultGroupsOnlyTheStudysAssignmentsCount) {
    WriteTable(folders_.oldStudy / "aircraft.dbf",
               testing::kOldAircraftLayout +
                   std::string("OWN1\tOwn\tJETS\tL\tC\tJ\t3\tNJLG1\t2\tN\t1\t1\t1\tJ\t1.00\n"));
    // A table with only key and description fields yields no substitution groups.
    WriteTable(folders_.newStudy / "acft_sub.dbf", "SUB:C:12\tDESCRIP:C:40\n");
    SetIds(newHeader_.CivilAircraftIds, {"OWN1"});
    ASSERT_EQ(BuildAircraftGroupLists(Context(), groups_), 0);
    EXPECT_EQ(Entries(groups_.GroupsByAircraft), (Rows{{"OWN1", "OWN1", "JETS", "C"}}));
    EXPECT_EQ(groups_.SubstitutionGroups.GetCount(), 0);
}

// Every case's group percentages are read; a case whose table cannot be read is skipped
// after its box (a missing one silently) and the later cases still count.
TEST_F(AircraftGroupsTest, GroupPercentKeysTellWhichGroupHasPercentagesInWhichCase) {
    const std::string layout = "GROUP:C:12\tRWY:C:8\tOP:C:1\tTRACK:C:8\tPROFILE:C:8\tPCT:N:5:1\n";
    // BROKEN gets a two-byte file and MISSING no table at all, set between two readable cases.
    SetIds(caseNames_, {"A_B", "BROKEN", "C2", "MISSING"});
    WriteTable(folders_.oldStudy / "A_B" / "grp_pct.dbf",
               layout + "G\t27\tD\tT1\tSTANDARD\t100.0\n");
    testing::WriteBytes(folders_.oldStudy / "BROKEN" / "grp_pct.dbf", {'n', 'o'});
    WriteTable(folders_.oldStudy / "C2" / "grp_pct.dbf",
               layout + "G_A\t27\tD\tT1\tSTANDARD\t60.0\nG_A\t09\tD\tT2\tSTANDARD\t40.0\n");
    core::SortedKeyArray& keys = groups_.GroupPercentKeys;

    // -99 reports the failure, yet the keys of C2, read after BROKEN, are still collected.
    EXPECT_EQ(CollectGroupPercentKeys(Context(), keys), -99);

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Cannot open \"" +
                              (folders_.oldStudy / "BROKEN" / "grp_pct.dbf").string() + "\""});
    EXPECT_TRUE(HasGroupPercentsInCase(keys, "G", "A_B"));
    EXPECT_TRUE(HasGroupPercentsInCase(keys, "G_A", "C2"));
    // If group and case were joined by an underscore, G with case A_B and G_A with case B would
    // both give G_A_B; the keys keep them apart.
    EXPECT_FALSE(HasGroupPercentsInCase(keys, "G_A", "B")) << "the group and the case stay apart";
    EXPECT_FALSE(HasGroupPercentsInCase(keys, "G", "C2"));
    EXPECT_TRUE(HasGroupPercents(keys, "G_A"));
    // HasGroupPercents looks up the group alone, not a group and case joined into one name.
    EXPECT_FALSE(HasGroupPercents(keys, "G_A_C2"));
    const auto& first = static_cast<const GroupListItem&>(*keys.FindText("G_A"));
    EXPECT_EQ(first.group, "G_A");
    EXPECT_EQ(first.previousProfile, "C2") << "the case travels with the entry";
}

// Builds GroupLists by hand instead of from tables, to test ResolveGroupClashes alone.
class GroupClashTest : public AircraftGroupsTest {
protected:
    void Member(const char* group, const char* aircraft, const char* kind) {
        // Each member is entered twice, keyed by group and by aircraft, with identical fields.
        for (auto* item : {new GroupListItem(group, G().GroupsByGroup),
                           new GroupListItem(aircraft, G().GroupsByAircraft)}) {
            item->aircraft = aircraft;
            item->group = group;
            item->kind = kind;
        }
        // One GroupIdsSeen entry per call, so a group with three members is seen three times.
        new GroupListItem(group, G().GroupIdsSeen);
    }
    std::string GroupOf(const char* aircraft) {
        return static_cast<const GroupListItem*>(G().GroupsByAircraft.FindText(aircraft))->group;
    }
    void SetUp() override {
        AircraftGroupsTest::SetUp();
        // Routes identifier prompts to the scripted ids_, whose answers and asked record the
        // dialogs.
        identifiers_ = &ids_;
    }
    int Resolve() { return ResolveGroupClashes(Context(), G()); }
    GroupLists& G() { return *clash_; }
    // Held by pointer so a loop can swap in fresh lists per case.
    std::unique_ptr<GroupLists> clash_ = std::make_unique<GroupLists>();
    testing::ScriptedIdentifiers ids_;
};

// Every clash log block starts with this text, followed by one tab-led line per change or a None
// line.
const char* const kClashHeader =
    "The following changes were made to aircraft group identifiers:\n ";

// Yes: the military member moves to the automatic group, which has percentages in every case
// the old group has them.
TEST_F(GroupClashTest, YesMovesTheMilitaryMembersToTheAutomaticGroup) {
    SetIds(caseNames_, {"C1", "C2"});
    Member("G1", "CIV1", "C");
    Member("G1", "MIL1", "M");
    Member("G1", "MIL3", "M");
    // G1 has percentages only in C1, so its split-off group gets them in C1 and not in C2.
    AddGroupPercentKeys(G().GroupPercentKeys, "G1", "C1");
    // The queued answer for the one rename question.
    boxes_.answer(IDYES);

    EXPECT_EQ(Resolve(), 0);

    ASSERT_EQ(BoxTexts().size(), 1u) << "asked once per group";
    EXPECT_EQ(BoxTexts()[0],
              "The group identifier 'G1' was assigned to both military and civil aircraft, and "
              "therefore, it must be "
              "renamed.\nWould you like APX to rename this group?By selecting YES, APX will "
              "automatically rename all "
              "matching identifiers.\nBy selecting NO, you will be prompted to enter a new "
              "identifier each time it is "
              "necessary.");
    EXPECT_EQ(log_.blocks,
              std::vector<std::string>{
                  std::string(kClashHeader) +
                  "\tThe identifier 'MIL1' has moved from group 'G1' to group 'G1_M7.\n"
                  "\tThe identifier 'MIL3' has moved from group 'G1' to group 'G1_M7.\n"});
    EXPECT_EQ(GroupOf("CIV1"), "G1");
    EXPECT_EQ(GroupOf("MIL1"), "G1_M7");
    EXPECT_EQ(GroupOf("MIL3"), "G1_M7");
    EXPECT_TRUE(HasGroupPercentsInCase(G().GroupPercentKeys, "G1_M7", "C1"));
    EXPECT_FALSE(HasGroupPercentsInCase(G().GroupPercentKeys, "G1_M7", "C2"));
    ASSERT_NE(G().RenamedGroups.FindText("G1"), nullptr);
    EXPECT_EQ(static_cast<const GroupListItem*>(G().RenamedGroups.FindText("G1"))->newGroup,
              "G1_M7");
    EXPECT_NE(G().GroupIdsSeen.FindText("G1_M7"), nullptr);
    // The automatic rename asks for no identifier.
    EXPECT_TRUE(ids_.asked.empty());
}

// No opens the group dialog; its answer is taken in upper case, Cancel takes the automatic
// identifier, kept to 12 characters and free of the groups met.
TEST_F(GroupClashTest, NoAsksForTheGroupAndCancelTakesTheAutomaticOne) {
    struct Case {
        const char* group;
        std::optional<std::string> answer;
        const char* expected;
    };
    // The third group is already 12 characters long. The automatic name cuts the group to leave
    // room for _M7, and since ABCDEFGHI_M7 is taken (the OTHER member's group) it falls to
    // ABCDEFGH2_M7.
    const Case cases[] = {{"G1", "mine", "MINE"},
                          {"G1", std::nullopt, "G1_M7"},
                          {"ABCDEFGHIJKL", std::nullopt, "ABCDEFGH2_M7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Fresh lists for each case, so groups from earlier cases do not count as met.
        clash_ = std::make_unique<GroupLists>();
        boxes_.answer(IDNO);
        // A nullopt answer is Cancel; the lower-case mine comes back as MINE.
        ids_.answers = {c.answer};
        ids_.asked.clear();
        Member(c.group, "CIV1", "C");
        Member(c.group, "MIL1", "M");
        Member("ABCDEFGHI_M7", "OTHER", "C");
        SetIds(G().GroupPercentKeys, {c.group});
        EXPECT_EQ(Resolve(), 0);
        // The dialog opens once, for the group identifier, whatever the answer.
        EXPECT_EQ(ids_.asked, std::vector<std::string>{"group"});
        EXPECT_EQ(GroupOf("MIL1"), c.expected);
    }
}

// Only groups with percentages are examined, once each; a group whose first member is
// military moves all its military members; members without a kind never move; a renamed
// aircraft is logged under its new identifier.
TEST_F(GroupClashTest, OnlyMixedGroupsWithPercentagesAreSplit) {
    // ALLMIL has no civil member and stays whole; NOPCT is mixed but has no percentages, so it is
    // never asked about.
    Member("ALLMIL", "M1", "M");
    Member("ALLMIL", "M2", "M");
    Member("MILFIRST", "A1", "M");
    Member("MILFIRST", "B1", "C");
    Member("MILFIRST", "C1", "M");
    Member("MILFIRST", "D1", "");
    Member("NOKIND", "E1", "");
    Member("NOKIND", "F1", "M");
    Member("NOPCT", "G1", "C");
    Member("NOPCT", "H1", "M");
    SetIds(G().GroupPercentKeys, {"ALLMIL", "MILFIRST", "NOKIND"});
    // The aircraft conversion renamed A1 to A2, so its move is logged under A2, after a line for
    // the rename.
    auto* conversion = new ConvListItem("A1", lists_.aircraft.AircraftConversionList);
    conversion->SetSlot(kConvNewId, "A2");
    // Two Yes answers, one for MILFIRST and one for NOKIND, the two groups asked about.
    boxes_.answer(IDYES);
    boxes_.answer(IDYES);

    EXPECT_EQ(Resolve(), 0);

    EXPECT_EQ(BoxTexts().size(), 2u) << "one question per clashing group";
    EXPECT_EQ(GroupOf("M1"), "ALLMIL");
    EXPECT_EQ(GroupOf("B1"), "MILFIRST");
    EXPECT_EQ(GroupOf("C1"), "MILFIRST_M7");
    EXPECT_EQ(GroupOf("D1"), "MILFIRST");
    EXPECT_EQ(GroupOf("E1"), "NOKIND");
    EXPECT_EQ(GroupOf("F1"), "NOKIND_M7");
    EXPECT_EQ(GroupOf("H1"), "NOPCT");
    EXPECT_EQ(log_.blocks,
              std::vector<std::string>{
                  std::string(kClashHeader) +
                  "\tThe identifier 'A1' was changed to 'A2.\n"
                  "\tThe identifier 'A2' has moved from group 'MILFIRST' to group 'MILFIRST_M7.\n"
                  "\tThe identifier 'C1' has moved from group 'MILFIRST' to group 'MILFIRST_M7.\n"
                  "\tThe identifier 'F1' has moved from group 'NOKIND' to group 'NOKIND_M7.\n"});
}

// A group with only civil members needs no split, and the block still appears, saying None.
TEST_F(GroupClashTest, WithoutAClashTheLogSaysNone) {
    Member("G1", "CIV1", "C");
    SetIds(G().GroupPercentKeys, {"G1"});
    EXPECT_EQ(Resolve(), 0);
    EXPECT_EQ(log_.blocks, std::vector<std::string>{std::string(kClashHeader) + "\tNone.\n"});
    EXPECT_TRUE(BoxTexts().empty());
}

// The old percentage layout with a single PCT field; the new tables spread it into three.
const std::string kOldPercents = "GROUP:C:12\tRWY:C:8\tOP:C:1\tTRACK:C:8\tPROFILE:C:8\tPCT:N:5:1\n";

// Each row goes to the table of its group's kind with its percentage in all three fields; a
// split group keeps its row and gives a copy to its military part, in every case.
TEST_F(GroupClashTest, GroupPercentagesGoToTheTableOfTheirKind) {
    Member("CIV", "CIV1", "C");
    Member("MIL", "MIL9", "M");
    // Kind H sends HELO's rows to the helicopter table.
    Member("HELO", "HEL1", "H");
    Member("G1", "CIV2", "C");
    Member("G1", "MIL1", "M");
    SetIds(G().GroupPercentKeys, {"G1"});
    boxes_.answer(IDYES);
    ASSERT_EQ(Resolve(), 0);
    // NOGROUP belongs to no group and reaches none of the three tables.
    const std::string rows =
        "CIV\t09\tD\tT1\tSTANDARD\t10.0\nMIL\t09\tD\tT1\tNOISEMAP\t20.0\n"
        "HELO\tH1\tD\tT1\tSTANDARD\t30.0\nG1\t27\tA\tT2\tSTANDARD\t25.0\n"
        "NOGROUP\t09\tD\tT1\tSTANDARD\t5.0\n";
    for (const char* caseName : {"C1", "C2"}) {
        WriteTable(folders_.oldStudy / caseName / "grp_pct.dbf", kOldPercents + rows);
        fs::create_directories(folders_.newStudy / caseName);
    }
    // Drops the clash block from Resolve so back() is the percentage block.
    log_.blocks.clear();

    for (const char* caseName : {"C1", "C2"}) {
        SCOPED_TRACE(caseName);
        ASSERT_EQ(ConvertGroupPercentTable(Context(), G(), caseName), 0);
        const fs::path folder = folders_.newStudy / caseName;
        // 10.0 is written as 10.00 into each of the three percentage fields.
        EXPECT_EQ(testing::TableRows(folder / "grp_pct.dbf"),
                  (Rows{{"CIV", "09", "D", "T1", "STANDARD", "10.00", "10.00", "10.00"},
                        {"G1", "27", "A", "T2", "STANDARD", "25.00", "25.00", "25.00"}}));
        EXPECT_EQ(testing::TableRows(folder / "mil_grp_pct.dbf"),
                  (Rows{{"MIL", "09", "D", "T1", "NOISEMAP", "20.00", "20.00", "20.00"},
                        {"G1_M7", "27", "A", "T2", "STANDARD", "25.00", "25.00", "25.00"}}));
        EXPECT_EQ(testing::TableRows(folder / "helo_grp_pct.dbf"),
                  (Rows{{"HELO", "H1", "D", "T1", "STANDARD", "30.00", "30.00", "30.00"}}));
        // Five matches both the rows read and the rows written across the three tables (2 + 2 +
        // 1); only grp_pct.dbf is named.
        EXPECT_EQ(log_.blocks.back(),
                  (folder / "grp_pct.dbf").string() + ":\n\tConverted 5 record(s).\n");
    }
}

// A helicopter table that cannot be made: the box, nothing logged, the case's tables as before.
TEST_F(GroupClashTest, AGroupPercentTableThatCannotBeMadeChangesNothing) {
    Member("CIV", "CIV1", "C");
    WriteTable(folders_.oldStudy / "C1" / "grp_pct.dbf",
               kOldPercents + "CIV\t09\tD\tT1\tSTANDARD\t10.0\n");
    const fs::path before = folders_.newStudy / "C1" / "grp_pct.dbf";
    // An earlier grp_pct.dbf in the new case folder that must survive byte for byte.
    WriteTable(before, kOldPercents + "OLD\t09\tD\tT1\tSTANDARD\t1.0\n");
    const std::string bytes = apx::testing::readFile(before);
    // Without the helicopter template in the program's sys_dbf, the helicopter table cannot be
    // made.
    fs::remove(folders_.program / "sys_dbf" / "helo_grp_pct.dbf");

    // -99, with the box naming the helicopter table in the new case folder.
    EXPECT_EQ(ConvertGroupPercentTable(Context(), G(), "C1"), -99);

    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cannot copy \"" +
                                       (folders_.newStudy / "C1" / "helo_grp_pct.dbf").string() +
                                       "\" to new directory."});
    EXPECT_TRUE(log_.blocks.empty());
    EXPECT_EQ(apx::testing::readFile(before), bytes);
    // No military table is left in the case folder either.
    EXPECT_FALSE(fs::exists(folders_.newStudy / "C1" / "mil_grp_pct.dbf"));
}

}  // namespace
}  // namespace apx::conversion::testing
