/*
 * Tests for SortedKeyArray and the items it holds: where Add places an item, how Find and FindText
 * look items up, how capacity grows, and who frees an item. Items are created with new and handed
 * to arrays. Each array that adds an item takes a reference to it, and Remove, RemoveAll, Free or
 * the array's own destruction gives that reference back. The tests show an item being destroyed
 * once the last array holding it lets go. The array's key kind is chosen by a letter: these tests
 * use 'S' for text, 'D' for doubles and 'L' for 32-bit integers.
 */
#include "apx/core/tables/sorted_key_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apx::core {
namespace {

// An item that reports its destruction, to show who frees it and when.
class TrackedItem : public SortedKeyItem {
public:
    // The counter must outlive the item, since the destructor writes to it.
    TrackedItem(const char* key, int* destroyed) : SortedKeyItem(key), m_destroyed(destroyed) {}
    // Counting destructions lets each test check exactly how many items were freed and at which
    // step.
    ~TrackedItem() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

std::vector<std::string> Keys(const SortedKeyArray& a) {
    std::vector<std::string> keys;
    for (int i = 0; i < a.GetCount(); ++i) {
        const char* k = a.GetAt(i)->TextKey();
        keys.push_back(k ? k : "<none>");
    }
    return keys;
}

// An item whose key equals an existing key goes after it. Add's result here is 4, the count after
// adding, and not b2's index, which is 2.
TEST(SortedKeyArrayTest, EqualKeysKeepTheirOrderOfArrival) {
    SortedKeyArray a;
    auto* b1 = new SortedKeyItem("B");
    auto* b2 = new SortedKeyItem("B");
    a.Add(b1);
    a.Add(new SortedKeyItem("A"));
    a.Add(new SortedKeyItem("C"));
    EXPECT_EQ(a.Add(b2), 4);
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_EQ(a.IndexOf(b1), 1);
    EXPECT_EQ(a.IndexOf(b2), 2);
}

// Arrival is scrambled and holds repeats ("D" twice, "M" three times), yet the contents always
// read back sorted.
TEST(SortedKeyArrayTest, InsertsInKeyOrderWhateverTheArrivalOrder) {
    SortedKeyArray a;
    for (const char* k : {"M", "D", "X", "D", "A", "Q", "M", "Z", "B", "M", "C"})
        a.Add(new SortedKeyItem(k));
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"A", "B", "C", "D", "D", "M", "M", "M", "Q",
                                                 "X", "Z"}));
}

// Keys compare as unsigned bytes without case folding: 'B' (0x42) sorts before 'a' (0x61). For the
// same reason FindText("b") does not find "B".
TEST(SortedKeyArrayTest, TextKeysCompareCaseSensitivelyByByte) {
    SortedKeyArray a;
    a.Add(new SortedKeyItem("a"));
    a.Add(new SortedKeyItem("B"));
    a.Add(new SortedKeyItem("\xE9"));  // above every ASCII letter as an unsigned byte
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"B", "a", "\xE9"}));
    EXPECT_EQ(a.FindText("b"), nullptr);
}

// Capacity 10, sorted, text keys. The 11th Add grows the capacity by 10, to 20. The keys "20" down
// to "10" arrive in reverse and read back ascending. GetAt returns nullptr for index -1 and for
// index 11, which equals the count.
TEST(SortedKeyArrayTest, EleventhItemGrowsTheCapacityByTheGrowBy) {
    SortedKeyArray a(10, true, 'S');
    EXPECT_EQ(a.GetCapacity(), 10);
    for (int i = 10; i >= 0; --i) a.Add(new SortedKeyItem(std::to_string(10 + i).c_str()));
    EXPECT_EQ(a.GetCount(), 11);
    EXPECT_EQ(a.GetCapacity(), 20);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(a.GetAt(i)->TextKey(), std::to_string(10 + i));
    EXPECT_EQ(a.GetAt(11), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
}

// The one-item array checks misses on either side of its key. The seven-item array checks hits at
// both ends and misses before, between and after its keys. An unsorted array keeps arrival order
// and FindText returns the first match. An empty array, or a null key, finds nothing.
TEST(SortedKeyArrayTest, FindsInSortedAndUnsortedArrays) {
    SortedKeyArray one;
    one.Add(new SortedKeyItem("K"));
    EXPECT_NE(one.FindText("K"), nullptr);
    EXPECT_EQ(one.FindText("J"), nullptr);
    EXPECT_EQ(one.FindText("L"), nullptr);
    EXPECT_EQ(one.Find(nullptr), nullptr);

    SortedKeyArray sorted;
    for (const char* k : {"A", "C", "E", "G", "I", "K", "M"}) sorted.Add(new SortedKeyItem(k));
    for (const char* k : {"A", "C", "E", "G", "I", "K", "M"})
        ASSERT_NE(sorted.FindText(k), nullptr) << k;
    for (const char* k : {"0", "B", "H", "L", "N"}) EXPECT_EQ(sorted.FindText(k), nullptr) << k;

    SortedKeyArray unsorted(10, false, 'S');
    unsorted.Add(new SortedKeyItem("Z"));
    auto* first = new SortedKeyItem("Q");
    unsorted.Add(first);
    unsorted.Add(new SortedKeyItem("Q"));
    EXPECT_EQ(Keys(unsorted), (std::vector<std::string>{"Z", "Q", "Q"}));
    EXPECT_EQ(unsorted.FindText("Q"), first);
    EXPECT_EQ(SortedKeyArray().FindText("Q"), nullptr);
}

// After an item without a key arrives, IsSorted stays false and later items are appended in
// arrival order. FindText still finds "A" in the unsorted contents.
TEST(SortedKeyArrayTest, AnItemWithoutKeyMakesTheArrayUnsortedForGood) {
    SortedKeyArray a;
    a.Add(new SortedKeyItem("M"));
    a.Add(new SortedKeyItem(""));
    a.Add(new SortedKeyItem("A"));
    EXPECT_FALSE(a.IsSorted());
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"M", "<none>", "A"}));
    EXPECT_NE(a.FindText("A"), nullptr);
}

// Key() points at the stored value, so the 'D' array is read back through a double pointer. Both
// arrays come out sorted by value, with -1.0 and -7 first. The test expects Compare with the type
// letter 'X' to return -999.
TEST(SortedKeyArrayTest, NumericKeysSortByValue) {
    SortedKeyArray d(10, true, 'D');
    for (double v : {2.5, -1.0, 10.0, 0.0}) {
        auto* item = new SortedKeyItem();
        item->SetDoubleKey(v);
        d.Add(item);
    }
    std::vector<double> dv;
    for (int i = 0; i < d.GetCount(); ++i) dv.push_back(*static_cast<const double*>(d.GetAt(i)->Key()));
    EXPECT_EQ(dv, (std::vector<double>{-1.0, 0.0, 2.5, 10.0}));
    const double key = 2.5;
    EXPECT_NE(d.Find(&key), nullptr);

    SortedKeyArray l(10, true, 'L');
    for (std::int32_t v : {300, -7, 42}) {
        auto* item = new SortedKeyItem();
        item->SetLongKey(v);
        l.Add(item);
    }
    const std::int32_t minus7 = -7, absent = 41;
    EXPECT_EQ(l.Find(&minus7), l.GetAt(0));
    EXPECT_EQ(l.Find(&absent), nullptr);
    EXPECT_EQ(l.GetAt(0)->Compare(&minus7, 'X'), -999);
}

// After two arrays add the shared item, its count is 2. RemoveAll on the first array frees only T,
// keeps the default capacity of 10, and leaves S alive in the second array until that array
// releases it too.
TEST(SortedKeyArrayTest, AnItemLivesWhileAnyArrayHoldsIt) {
    int destroyed = 0;
    SortedKeyArray first, second;
    auto* shared = new TrackedItem("S", &destroyed);
    first.Add(shared);
    second.Add(shared);
    first.Add(new TrackedItem("T", &destroyed));
    EXPECT_EQ(shared->GetRefCount(), 2u);

    first.RemoveAll();
    EXPECT_EQ(destroyed, 1);  // only T
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(first.GetCapacity(), 10);
    EXPECT_EQ(second.FindText("S"), shared);

    second.RemoveAll();
    EXPECT_EQ(destroyed, 2);
}

// 300 arrays hold one item, which is more than a byte can count. Freeing 299 of them must leave it
// alive, held only by the last array.
TEST(SortedKeyArrayTest, ReferenceCountIsNotLimitedToOneByte) {
    int destroyed = 0;
    auto* shared = new TrackedItem("S", &destroyed);
    std::vector<SortedKeyArray> arrays(300);
    for (auto& a : arrays) a.Add(shared);
    for (int i = 0; i < 299; ++i) arrays[i].Free();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(arrays[299].FindText("S"), shared);
}

// Remove releases the item it takes out (B is destroyed) and moves later items down. RemoveAt
// refuses index 2 when the count is 2, and refuses a negative index.
TEST(SortedKeyArrayTest, RemoveClosesTheGapAndReleases) {
    int destroyed = 0;
    SortedKeyArray a;
    auto* b = new TrackedItem("B", &destroyed);
    a.Add(new TrackedItem("A", &destroyed));
    a.Add(b);
    a.Add(new TrackedItem("C", &destroyed));
    EXPECT_TRUE(a.Remove(b));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(a.RemoveAt(2));
    EXPECT_FALSE(a.RemoveAt(-1));
    EXPECT_TRUE(a.RemoveAt(0));
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"C"}));
    EXPECT_EQ(a.IndexOf(b), -1);
}

// The inner array was built unsorted, so it keeps CASE2 before CASE1. When the outer array is
// destroyed at the end of the block, the nested item goes with it and releases both inner items.
TEST(SortedKeyArrayTest, NestedItemReleasesItsInnerItems) {
    int destroyed = 0;
    {
        SortedKeyArray scenarios;
        auto* scenario = new NestedKeyItem("S1", 10, false, 'S');
        scenarios.Add(scenario);
        scenario->Inner().Add(new TrackedItem("CASE2", &destroyed));
        scenario->Inner().Add(new TrackedItem("CASE1", &destroyed));
        EXPECT_EQ(Keys(scenario->Inner()), (std::vector<std::string>{"CASE2", "CASE1"}));
    }
    EXPECT_EQ(destroyed, 2);
}

// An item constructed with an array adds itself to that array, taking one reference and landing in
// key order.
TEST(SortedKeyArrayTest, ItemConstructorWithArrayAddsItself) {
    SortedKeyArray a;
    new SortedKeyItem("B", &a);
    auto* item = new SortedKeyItem("A", &a);
    EXPECT_EQ(item->GetRefCount(), 1u);
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"A", "B"}));
}

// Free drops both the capacity and the grow-by to 0. A later Add still has to find room and keep
// the key order.
TEST(SortedKeyArrayTest, FreedArrayStillMakesRoomWhenReused) {
    SortedKeyArray a;
    a.Add(new SortedKeyItem("A"));
    a.Free();
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetGrowBy(), 0);
    a.Add(new SortedKeyItem("B"));
    a.Add(new SortedKeyItem("A"));
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace apx::core
