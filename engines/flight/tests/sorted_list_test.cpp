/*
 * Checks SortedList<Rec> case by case: stable order of equal keys, unsigned byte order of text
 * keys, capacity growing in steps of the first size, lookup in sorted and unsorted lists, the
 * keyless record that turns sorting off, inserts and removals by position, records shared between
 * lists, and comparison by key type. listOf gives records tags counting from 1, so an expected
 * "B/4" names the fourth record inserted. ReferenceList repeats the insert rule on one vector, and
 * a seeded generator drives both lists through the same mixed operations, comparing them record
 * for record every 50 steps.
 */
#include "engines/flight/sorted_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace apx::flight;

namespace {

// Adds a tag so that records with equal keys can be told apart; the default tag 0 is what the
// tests expect on records made by findOrCreate.
struct Rec : NamedRecord {
    Rec(std::string_view key, int tag = 0) : NamedRecord(key), tag(tag) {}
    int tag;
};

// "key/tag" of every record in list order.
std::vector<std::string> contents(const SortedList<Rec>& list) {
    std::vector<std::string> out;
    for (const Rec& r : list) out.push_back(r.key + "/" + std::to_string(r.tag));
    return out;
}

// Every list starts with room for 3 records. Tags are 1, 2, 3… in the order of `keys`, and type
// 'S' compares keys as text unless a test passes 'L', 'D' or another type.
SortedList<Rec> listOf(const std::vector<std::string>& keys, bool sorted = true, char type = 'S') {
    SortedList<Rec> list(3, sorted, type);
    int tag = 0;
    for (const auto& k : keys) list.emplace(k, ++tag);
    return list;
}

TEST(SortedList, EqualKeysKeepTheirInsertionOrder) {
    SortedList<Rec> list = listOf({"B", "A", "C", "B"});
    // Trace: B/1 comes first, A/2 goes in front of it, C/3 goes at the end, and B/4 goes after B/1
    // because an equal key lands behind those already there.
    EXPECT_EQ(contents(list), (std::vector<std::string>{"A/2", "B/1", "B/4", "C/3"}));
    EXPECT_TRUE(list.sorted());
}

TEST(SortedList, OrderOfInsertsIntoTheMiddleAndEnds) {
    struct {
        std::vector<std::string> keys;
        std::vector<std::string> order;
    } rows[] = {
        {{"M", "A", "Z", "K", "N", "B", "Y"}, {"A", "B", "K", "M", "N", "Y", "Z"}},
        {{"E", "D", "C", "B", "A"}, {"A", "B", "C", "D", "E"}},
        {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {{"C", "A", "B", "B", "A", "C"}, {"A", "A", "B", "B", "C", "C"}},
        // Bytes compare unsigned and case matters.
        {{"a320", "B727", "A320", "\xC0"}, {"A320", "B727", "a320", "\xC0"}},
        {{"AB", "A", "ABC"}, {"A", "AB", "ABC"}},
    };
    // Each row is built fresh; the failure message prints the row's first key to show which row it
    // was.
    for (const auto& r : rows) {
        SortedList<Rec> list = listOf(r.keys);
        std::vector<std::string> keys;
        for (const Rec& rec : list) keys.push_back(rec.key);
        EXPECT_EQ(keys, r.order) << r.keys.front();
    }
}

// Keys run J, I, H … A, so each one is smaller than all before it and goes to the front. Room
// grows by 3 only when the list is full: 3 up to the 3rd record, 6 at the 4th, 9 at the 7th and 12
// at the 10th.
TEST(SortedList, CapacityGrowsByItsFirstSize) {
    SortedList<Rec> list(3, true);
    const int expected[] = {3, 3, 3, 6, 6, 6, 9, 9, 9, 12};
    for (int i = 0; i < 10; ++i) {
        list.emplace(std::string(1, static_cast<char>('J' - i)));
        EXPECT_EQ(list.capacity(), expected[i]) << "after " << i + 1 << " records";
    }
    EXPECT_EQ(list.size(), 10u);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.capacity(), 12);  // the room stays until the list is taken down
}

// Both lists must agree on what is present. Prefixes such as "A" or "A31", a lowercase "a320" and
// the empty key must all miss, even though longer or differently cased keys exist.
TEST(SortedList, FindByKey) {
    const std::vector<std::string> keys = {"B727", "A320", "DC9", "B727", "F16", "C130", "A300"};
    SortedList<Rec> sorted = listOf(keys);
    SortedList<Rec> unsorted = listOf(keys, false);
    struct {
        const char* key;
        bool found;
    } rows[] = {
        {"A300", true}, {"A320", true}, {"C130", true},  {"F16", true},
        {"B727", true}, {"0", false},   {"A", false},    {"A31", false},
        {"B", false},   {"ZZZ", false}, {"a320", false}, {"", false},
    };
    for (const auto& r : rows) {
        for (SortedList<Rec>* list : {&sorted, &unsorted}) {
            Rec* found = list->find(r.key);
            EXPECT_EQ(found != nullptr, r.found) << r.key << (list == &sorted ? " sorted" : "");
            if (found) {
                EXPECT_EQ(found->key, r.key);
            }
        }
    }
    // An unsorted list finds the first of equal keys from the front.
    EXPECT_EQ(unsorted.find("B727")->tag, 1);
    // A list that never held a record returns nullptr rather than reading an empty array.
    EXPECT_EQ(SortedList<Rec>(3, true).find("A"), nullptr);
}

// After a record with an empty key, sorted() stays false: "B/4" and "A/5" are appended behind "/3"
// instead of going into key order.
TEST(SortedList, KeylessRecordEndsSortingForGood) {
    SortedList<Rec> list = listOf({"C", "A"});
    list.emplace("", 3);
    EXPECT_FALSE(list.sorted());
    list.emplace("B", 4);
    list.emplace("A", 5);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"A/2", "C/1", "/3", "B/4", "A/5"}));
    // Found by scanning from the front.
    EXPECT_EQ(list.find("A")->tag, 2);
    EXPECT_EQ(list.find("B")->tag, 4);
    // The keyless record is in the list, yet searching for the empty key still finds nothing.
    EXPECT_EQ(list.find(""), nullptr);
}

// Positions 0 through size() are accepted, and 3 appends after "C". Positions 4 and -1 return
// false and leave the list and its sorted mark unchanged. Any accepted insert clears the mark,
// even when the result happens to be in key order, as in the row for position 3.
TEST(SortedList, InsertAtAPosition) {
    struct {
        int position;
        bool ok;
        std::vector<std::string> order;
    } rows[] = {
        {3, true, {"A/1", "B/2", "C/3", "X/9"}}, {0, true, {"X/9", "A/1", "B/2", "C/3"}},
        {1, true, {"A/1", "X/9", "B/2", "C/3"}}, {4, false, {"A/1", "B/2", "C/3"}},
        {-1, false, {"A/1", "B/2", "C/3"}},
    };
    for (const auto& r : rows) {
        SortedList<Rec> list = listOf({"A", "B", "C"});
        EXPECT_EQ(list.insert_at(std::make_shared<Rec>("X", 9), r.position), r.ok) << r.position;
        EXPECT_EQ(contents(list), r.order) << r.position;
        EXPECT_EQ(list.sorted(), !r.ok) << r.position;
    }
}

// On an empty list, first, last and item return nullptr and remove_at returns false, so the bounds
// check comes before any array access.
TEST(SortedList, ItemFirstLastAndRemove) {
    SortedList<Rec> empty(3, true);
    EXPECT_EQ(empty.first(), nullptr);
    EXPECT_EQ(empty.last(), nullptr);
    EXPECT_EQ(empty.item(0), nullptr);
    EXPECT_FALSE(empty.remove_at(0));

    SortedList<Rec> list = listOf({"B", "A", "C"});
    EXPECT_EQ(list.first()->key, "A");
    EXPECT_EQ(list.last()->key, "C");
    EXPECT_EQ(list.item(1)->key, "B");
    EXPECT_EQ(list.item(3), nullptr);
    EXPECT_EQ(list.item(-1), nullptr);
    EXPECT_FALSE(list.remove_at(3));
    EXPECT_FALSE(list.remove_at(-1));
    // Removing the middle record must close the gap so that the binary search still finds "C" at
    // its new position.
    EXPECT_TRUE(list.remove_at(1));
    EXPECT_EQ(contents(list), (std::vector<std::string>{"A/2", "C/3"}));
    EXPECT_EQ(list.find("C")->key, "C");
}

// Records are held by shared_ptr. shared_from_this on a record that a list holds gives an owner
// count, so the record lives until the last list holding it lets go.
TEST(SortedList, RecordLivesWhileAListHoldsIt) {
    std::weak_ptr<Rec> watch;
    SortedList<Rec> first(3, true);
    {
        SortedList<Rec> second(3, false);
        Rec& shared = first.emplace("SHARED");
        first.emplace("OTHER");
        // The second list takes a further owner of the same record; no copy is made, as the count
        // of 2 shows.
        second.insert(shared);
        watch = std::static_pointer_cast<Rec>(shared.shared_from_this());
        // The temporary from static_pointer_cast has already been destroyed, and a weak_ptr adds
        // no owner, so the two owners are the two lists.
        EXPECT_EQ(watch.use_count(), 2);  // held by both lists
        // The first list is sorted as "OTHER", "SHARED", so index 1 is the shared record.
        EXPECT_TRUE(first.remove_at(1));
        EXPECT_FALSE(watch.expired());  // the second list still holds it
    }
    // Leaving the block destroyed the second list, which was its last owner.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(first.size(), 1u);
}

// The second call with "DNL" must return the record made by the first, because the tag set in
// between is still 7. "CNEL" is created with tag 0 and sorts in front.
TEST(SortedList, FindOrCreateMakesOneRecordPerKey) {
    SortedList<Rec> list(3, true);
    Rec& made = list.findOrCreate("DNL");
    made.tag = 7;
    EXPECT_EQ(list.findOrCreate("DNL").tag, 7);
    list.findOrCreate("CNEL");
    EXPECT_EQ(contents(list), (std::vector<std::string>{"CNEL/0", "DNL/7"}));
}

// compareKeys returns -1, 0 or 1. 'S' compares bytes as unsigned, so "\xC0" comes after "z" and a
// prefix comes before its longer key. 'L' compares integer values ("42" equals "042"), and 'D'
// compares floating values ("1e3" is more than "999.9"). Any other type returns -999, even for
// equal strings.
TEST(SortedList, KeyComparisonByKeyType) {
    struct {
        char type;
        const char* a;
        const char* b;
        int order;
    } rows[] = {
        {'S', "A320", "B727", -1}, {'S', "a320", "B727", 1}, {'S', "B727", "B727", 0},
        {'S', "B72", "B727", -1},  {'S', "\xC0", "z", 1},    {'S', "", "A", -1},
        {'L', "9", "10", -1},      {'L', "-5", "3", -1},     {'L', "42", "042", 0},
        {'D', "2.5", "10", -1},    {'D', "1e3", "999.9", 1}, {'D', "0.50", "0.5", 0},
        {'X', "A", "A", -999},     {'X', "B", "A", -999},
    };
    for (const auto& r : rows)
        EXPECT_EQ(compareKeys(r.type, r.a, r.b), r.order) << r.type << " " << r.a << " " << r.b;
}

TEST(SortedList, NumericKeysSortByValue) {
    // As integers, 9 < 10 < 100, and the two 9s keep their insertion order: 9/2, 9/4, 10/1, 100/3.
    // As text, "10" would come before "9".
    EXPECT_EQ(contents(listOf({"10", "9", "100", "9"}, true, 'L')),
              (std::vector<std::string>{"9/2", "9/4", "10/1", "100/3"}));
    EXPECT_EQ(contents(listOf({"2.5", "10", "-1"}, true, 'D')),
              (std::vector<std::string>{"-1/3", "2.5/1", "10/2"}));
    // A key type that never compares equal appends and finds nothing.
    SortedList<Rec> other = listOf({"B", "A"}, true, 'X');
    EXPECT_EQ(contents(other), (std::vector<std::string>{"B/1", "A/2"}));
    EXPECT_EQ(other.find("A"), nullptr);
}

// The list as the record model describes it, kept in one array: each insert searches (the
// list's own binary search) and moves the records behind it. Text keys only.
struct ReferenceList {
    // Pairs of key and tag, in list order.
    std::vector<std::pair<std::string, int>> items;  // key, tag
    // Cleared by a keyless insert or by an insert at a position, and set again only by the test
    // when it calls set_sorted(true) on the list.
    bool sorted = true;

    // Uses the list's own searchKeys over the vector through an accessor, so the two lists agree
    // on which of several equal keys a search reports.
    std::pair<bool, size_t> search(const std::string& key) const {
        const KeySearch at =
            searchKeys('S', items.size(), key,
                       [this](size_t i) -> std::string_view { return items[i].first; });
        return {at.found, at.position};
    }
    // Appends unless the list is sorted and the last key is greater than the new one. In that case
    // the new key goes to the front when it is smaller than the first key; otherwise it goes after
    // the run of equal keys that the search found, or at the search position when none match.
    void insert(const std::string& key, int tag) {
        if (key.empty()) sorted = false;
        size_t at = items.size();
        // A key equal to the last one also appends, and this keeps the order of insertion among
        // equal keys.
        if (sorted && !items.empty() && items.back().first > key) {
            if (items.front().first > key) {
                at = 0;
            } else {
                auto [found, position] = search(key);
                // Steps forward from the reported match to the end of the run of equal keys, so
                // the new record lands behind all of them.
                if (found)
                    while (position < items.size() && items[position].first == key) ++position;
                at = position;
            }
        }
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), {key, tag});
    }
    // A sorted list takes whichever equal key the binary search reports. An unsorted list takes
    // the first match from the front.
    int find(const std::string& key) const {  // the tag, 0 for none
        if (items.empty() || key.empty()) return 0;
        if (sorted) {
            auto [found, position] = search(key);
            return found ? items[position].second : 0;
        }
        for (const auto& item : items)
            if (item.first == key) return item.second;
        return 0;
    }
};

std::vector<std::string> contents(const ReferenceList& list) {
    std::vector<std::string> out;
    for (const auto& [key, tag] : list.items) out.push_back(key + "/" + std::to_string(tag));
    return out;
}

// Long runs of inserts in and out of key order, with many equal keys, mixed with finds,
// reads by position, removals, inserts at a position and switches of the sorted mark: the
// list holds and finds what the one-array list does, record for record.
TEST(SortedList, BehavesAsTheOneArrayListUnderMixedUse) {
    std::uint32_t state = 12345;  // a fixed sequence, the same on every machine
    // A linear congruential step; the low bits of such a generator repeat over short cycles, so
    // the value is taken from bits 8 and up.
    const auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int round = 0; round < 40; ++round) {
        SortedList<Rec> list(3, true);
        ReferenceList reference;
        const std::uint32_t spread = round % 2 == 0 ? 6 : 400;  // few keys: many equal ones
        int tag = 0;
        for (int step = 0; step < 300; ++step) {
            const std::string key = "K" + std::to_string(next(spread));
            const std::uint32_t what = next(100);
            // Out of 100 draws: 60 emplace, 25 find, 5 item, 4 remove_at, 2 insert_at, 2
            // set_sorted, 1 keyless emplace and 1 size check. The item and removal branches fall
            // through when the list is empty.
            if (what < 60) {
                list.emplace(key, ++tag);
                reference.insert(key, tag);
            } else if (what < 85) {
                Rec* found = list.find(key);
                EXPECT_EQ(found != nullptr ? found->tag : 0, reference.find(key)) << key;
            } else if (what < 90 && !reference.items.empty()) {
                const size_t at = next(static_cast<std::uint32_t>(reference.items.size()));
                EXPECT_EQ(list.item(static_cast<int>(at))->tag, reference.items[at].second);
            } else if (what < 94 && !reference.items.empty()) {
                const size_t at = next(static_cast<std::uint32_t>(reference.items.size()));
                EXPECT_TRUE(list.remove_at(static_cast<int>(at)));
                reference.items.erase(reference.items.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what < 96) {
                // The draw covers size()+1 positions, so appending through insert_at is also
                // exercised, and it must always succeed.
                const size_t at = next(static_cast<std::uint32_t>(reference.items.size() + 1));
                EXPECT_TRUE(
                    list.insert_at(std::make_shared<Rec>(key, ++tag), static_cast<int>(at)));
                reference.items.insert(reference.items.begin() + static_cast<std::ptrdiff_t>(at),
                                       {key, tag});
                reference.sorted = false;
            } else if (what < 98) {
                // Sorted again over records that may stand out of key order.
                list.set_sorted(true);
                reference.sorted = true;
            } else if (what < 99) {
                list.emplace("", ++tag);
                reference.insert("", tag);
            } else {
                EXPECT_EQ(list.size(), reference.items.size());
            }
            // Every 50 steps a full comparison runs; ASSERT ends the test at the first mismatch,
            // so one fault gives one report.
            if (step % 50 == 49) {
                ASSERT_EQ(contents(list), contents(reference))
                    << "round " << round << " step " << step;
            }
        }
        EXPECT_EQ(list.sorted(), reference.sorted);
        EXPECT_EQ(contents(list), contents(reference)) << "round " << round;
    }
}

// Inserts that all come out of key order, read only at the end: equal keys keep the order
// they came in, and the room counted grows by the first size.
TEST(SortedList, ManyInsertsOutOfKeyOrder) {
    // First size 100: 2000 records fill exactly 20 steps of 100, and the 2001st record opens a
    // 21st step, giving 2100.
    SortedList<Rec> list(100, true);
    ReferenceList reference;
    for (int i = 0; i < 2000; ++i) {
        // 7919 shares no factor with 1000, so i*7919 mod 1000 visits each residue once in every
        // 1000 values of i. Keys compare as text, so most inserts land out of order.
        const std::string key = std::to_string((i * 7919) % 1000);  // every key twice
        list.emplace(key, i + 1);
        reference.insert(key, i + 1);
    }
    EXPECT_EQ(list.size(), 2000u);
    EXPECT_EQ(list.capacity(), 2000);
    EXPECT_EQ(list.find("999")->key, "999");
    EXPECT_EQ(contents(list), contents(reference));
    // As text, "9999" is greater than every other key ("999" is its prefix), so it appends and
    // fills one slot past the full capacity.
    list.emplace("9999", 2001);
    EXPECT_EQ(list.capacity(), 2100);
}

}  // namespace
