// The standard lists built from the system data, the rename chain and the joined key.
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Fixture that puts six small system tables under program/sys_data, so BuildStandardLists reads
// only these rows.
class StandardListsTest : public ConversionTest {
protected:
    void SetUp() override {
        ConversionTest::SetUp();
        // The folder is kept because one test deletes a table from it before building.
        sysData_ = root_ / "program" / "sys_data";
        WriteTable(sysData_ / "aircraft.dbf", "ACFT_ID:C:12\tNOISE_ID:C:12\nX1\tN1\nB7\tN2\n");
        // X1 also keys a row of aircraft.dbf, so the aircraft list gets two items with the same
        // key.
        WriteTable(sysData_ / "acft_sub.dbf", "ACFT_ID:C:12\nX1\n");
        WriteTable(sysData_ / "milacft.dbf", "ACFT_ID:C:12\nF16\n");
        WriteTable(sysData_ / "helicopter.dbf", "HELO_ID:C:12\nH500\n");
        WriteTable(sysData_ / "nois_grp.dbf", "NOISE_ID:C:12\nN1\nN2\n");
        WriteTable(sysData_ / "milnois_grp.dbf", "NOISE_ID:C:12\nM1\n");
    }
    fs::path sysData_;
};

TEST_F(StandardListsTest, EveryRecordGivesAnItemWithItsFamilyFlag) {
    StandardLists lists;
    ASSERT_TRUE(BuildStandardLists(root_ / "program", lists));
    EXPECT_TRUE(BoxTexts().empty());
    const core::SortedKeyArray& acft = lists.StdAircraftList;
    // Five items: two civil rows, one substitution, one military and one helicopter; the noise
    // tables fill lists of their own.
    ASSERT_EQ(acft.GetCount(), 5);
    // Sorted by key, equal keys in the order the tables were read.
    const std::pair<const char*, int> expected[] = {
        {"B7", kStdCivil}, {"F16", kStdMilitary}, {"H500", kStdHelicopter}, {"X1", kStdCivil}, {"X1", kStdSubstitution}};
    for (int i = 0; i < acft.GetCount(); ++i) {
        const auto& item = static_cast<const ConvListItem&>(*acft.GetAt(i));
        SCOPED_TRACE(i);
        EXPECT_STREQ(item.TextKey(), expected[i].first);
        // Only the flag of the item's own family is set; every other flag from 1 to 8 reads 0.
        for (int flag = 1; flag <= 8; ++flag) EXPECT_EQ(item.GetFlag(flag), flag == expected[i].second ? 1 : 0);
        for (int slot = 1; slot <= 5; ++slot) EXPECT_STREQ(item.GetSlot(slot), "");
    }
    ASSERT_EQ(lists.StdCivilNoiseIds.GetCount(), 2);
    // Index 1 is N2 because N1 sorts before it.
    EXPECT_STREQ(lists.StdCivilNoiseIds.GetAt(1)->TextKey(), "N2");
    ASSERT_EQ(lists.StdMilNoiseIds.GetCount(), 1);
    EXPECT_STREQ(lists.StdMilNoiseIds.GetAt(0)->TextKey(), "M1");
}

// With the last noise table gone, the build fails with a single exclamation box naming the full
// path, and the civil noise list is expected to stay empty.
TEST_F(StandardListsTest, AMissingSystemTableFailsWithItsPath) {
    fs::remove(sysData_ / "milnois_grp.dbf");
    StandardLists lists;
    EXPECT_FALSE(BuildStandardLists(root_ / "program", lists));
    ASSERT_EQ(boxes_.messages().size(), 1u);
    EXPECT_EQ(boxes_.messages()[0].text, "Cannot open \"" + (sysData_ / "milnois_grp.dbf").string() + "\"");
    EXPECT_EQ(boxes_.messages()[0].caption, "ERROR");
    EXPECT_EQ(boxes_.messages()[0].type, MB_ICONEXCLAMATION | MB_TASKMODAL);
    EXPECT_EQ(lists.StdCivilNoiseIds.GetCount(), 0);
}

// Each item adds itself to the list it is given.
TEST(ConvItem, SlotsHoldTwelveCharactersAndAnEmptyKeyUnsortsTheList) {
    core::SortedKeyArray list;
    auto* item = new ConvListItem("B", list);
    // Slots keep 12 characters, so a 16-character text is cut to ABCDEFGHIJKL.
    item->SetSlot(3, "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(item->GetSlot(3), "ABCDEFGHIJKL");
    // Slot 6 is outside 1 to 5, so the text is not kept, and flag 9 likewise reads 0.
    item->SetSlot(6, "X");
    EXPECT_STREQ(item->GetSlot(6), "");
    EXPECT_EQ(item->GetFlag(9), 0);
    // An empty key marks the list unsorted; A is then appended at index 2, after B and the empty
    // key, and FindText still finds it.
    new ConvPairItem("", list);
    EXPECT_FALSE(list.IsSorted());
    new ConvPairItem("A", list);  // appended, no longer placed by key
    EXPECT_STREQ(list.GetAt(2)->TextKey(), "A");
    EXPECT_EQ(list.FindText("A"), list.GetAt(2));
}

// A change list whose items rename their key to slot 2.
struct ChangeList {
    core::SortedKeyArray items;
    // The item is keyed by the old identifier and holds the new one in slot 2.
    void Add(const char* from, const char* to) { (new ConvListItem(from, items))->SetSlot(2, to); }
    std::string Result(const char* id) const {
        const auto* end = FollowRenameChain(items, id, [](const core::SortedKeyItem& item) {
            return static_cast<const ConvListItem&>(item).GetSlot(2);
        });
        // A null end means the identifier keys no item.
        return end == nullptr ? "<none>" : static_cast<const ConvListItem*>(end)->GetSlot(2);
    }
};

// The chain stops at the first item whose new identifier was already visited. For A it is A, then
// B, then C, whose new identifier C repeats, so the result is C. For the cycle, the walk from A
// ends at B, giving A, and the walk from X ends at Z, giving Y.
TEST(RenameChain, FollowsEveryLinkAndEndsACycle) {
    ChangeList chain;
    chain.Add("A", "B");
    chain.Add("B", "C");
    chain.Add("C", "C");
    EXPECT_EQ(chain.Result("A"), "C");
    EXPECT_EQ(chain.Result("B"), "C");
    EXPECT_EQ(chain.Result("C"), "C");
    EXPECT_EQ(chain.Result("D"), "<none>");

    ChangeList open;  // the last new identifier keys no item
    open.Add("P", "Q");
    open.Add("Q", "R");
    // Q's new identifier R keys no item, so Q ends the walk and R is the result.
    EXPECT_EQ(open.Result("P"), "R");

    ChangeList cycle;
    cycle.Add("A", "B");
    cycle.Add("B", "A");
    cycle.Add("X", "Y");
    cycle.Add("Y", "Z");
    cycle.Add("Z", "Y");
    EXPECT_EQ(cycle.Result("A"), "A");
    EXPECT_EQ(cycle.Result("B"), "B");
    EXPECT_EQ(cycle.Result("X"), "Y");
}

// Fields are joined with a 0x1f separator, so an underscore inside a field cannot make two field
// lists give one key. An empty first field still leaves its separator, and a single field gets
// none.
TEST(JoinedKey, FieldsNeverRunIntoEachOther) {
    EXPECT_NE(JoinKey({"X", "A_D", "P"}), JoinKey({"X_A", "D", "P"}));
    EXPECT_NE(JoinKey({"X", "A", "D_P"}), JoinKey({"X", "A_D", "P"}));
    EXPECT_EQ(JoinKey({"G", "CASE1"}), std::string("G\x1f" "CASE1"));
    EXPECT_EQ(JoinKey({"", "B"}), std::string("\x1f" "B"));
    EXPECT_EQ(JoinKey({"ONLY"}), "ONLY");
}

}  // namespace
}  // namespace apx::conversion::testing
