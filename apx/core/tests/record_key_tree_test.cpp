/*
 * Checks RecordKeyTree, a binary tree of records ordered by CompareKeys, which ignores letter
 * case. The tree counts its changes. At change 32 it checks its shape against a threshold shared
 * by all trees, and only if the shape fails does it rebuild balanced and reset the count to 0.
 * Insert refuses a duplicate key in any case by returning null, and Remove hands the detached
 * record back to the caller to delete. FindMatches and HasMatch search by wildcard pattern and
 * return records in key order. A long random run compares the tree against a sorted list and a
 * plain scan with MatchKeyPattern.
 */
#include "apx/core/tables/record_key_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace apx::core {
namespace {

// Only the key matters to the tree, so each record gets flags 0.
class KeyRec : public CDbfObj {
public:
    explicit KeyRec(const std::string& key) : CDbfObj(std::uint8_t{0}) { SetKeyText(key); }
};

// Pads a key with blanks to 12 characters, the length of the patterns built below from two
// characters and ten wildcards.
std::string Pad(const std::string& key) { return key + std::string(12 - key.size(), ' '); }

std::vector<std::string> Keys(const std::vector<CDbfObj*>& records) {
    std::vector<std::string> keys;
    for (const CDbfObj* r : records) keys.push_back(r->GetKey().str());
    return keys;
}

// GetAll gives records in key order, as the comparisons with the sorted model rely on.
std::vector<std::string> Listed(const RecordKeyTree& tree) {
    std::vector<CDbfObj*> all;
    tree.GetAll(all);
    return Keys(all);
}

// Three zero-padded digits make text order equal number order, so K009 sorts before K010.
std::string Numbered(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%03d", i);
    return key;
}

TEST(RecordKeyTree, AscendingInsertsRebuildAtTheThirtySecond) {
    RecordKeyTree tree;
    // Ascending keys each go to the right of the last one and build a chain; 31 changes are not
    // enough to trigger the check.
    for (int i = 0; i < 31; ++i) tree.Insert(new KeyRec(Numbered(i)));
    EXPECT_EQ(tree.GetRootRecord()->GetKey(), "K000");  // still a chain
    EXPECT_EQ(tree.GetChangeCount(), 31);
    tree.Insert(new KeyRec(Numbered(31)));
    // The 32nd insert triggers the check, and the rebuild roots the tree at the middle of keys
    // 0..31, which is K015.
    EXPECT_EQ(tree.GetRootRecord()->GetKey(), "K015");
    EXPECT_EQ(tree.GetChangeCount(), 0);
    EXPECT_EQ(tree.GetNodeCount(), 32);
}

TEST(RecordKeyTree, BalancedTreeIsKept) {
    // Level order of a complete tree of 63 keys: every insert lands on the bottom level.
    RecordKeyTree tree;
    // step 32 inserts K031, step 16 inserts K015 and K047, step 8 inserts K007, K023, K039 and
    // K055, and so on down to the even keys at step 1; each key fills the next level of a complete
    // tree.
    for (int step = 32; step >= 1; step /= 2)
        for (int i = step - 1; i < 63; i += 2 * step) tree.Insert(new KeyRec(Numbered(i)));
    EXPECT_EQ(tree.GetNodeCount(), 63);
    const int changes = tree.GetChangeCount();
    EXPECT_EQ(changes, 63);  // the test at change 32 kept the tree too
    // An explicit rebalance at the default threshold finds the tree in shape, so nothing is
    // rebuilt and the count stays.
    tree.Rebalance(RecordKeyTree::GetThreshold());
    EXPECT_EQ(tree.GetChangeCount(), changes);
    EXPECT_EQ(tree.GetRootRecord()->GetKey(), "K031");
}

TEST(RecordKeyTree, RaisedThresholdSuspendsTheRebuild) {
    RecordKeyTree tree;
    RecordKeyTree::SetThreshold(2.0f);
    for (int i = 0; i < 64; ++i) tree.Insert(new KeyRec(Numbered(i)));
    EXPECT_EQ(tree.GetRootRecord()->GetKey(), "K000");
    // The threshold is shared by all trees, so the default is restored before any other test
    // inserts.
    RecordKeyTree::SetThreshold(RecordKeyTree::kDefaultThreshold);
    tree.Rebalance(RecordKeyTree::GetThreshold());
    EXPECT_EQ(tree.GetRootRecord()->GetKey(), "K031");
}

TEST(RecordKeyTree, LookupIgnoresCaseAndDuplicatesAreRefused) {
    RecordKeyTree tree;
    auto* abc = new KeyRec("ABC");
    tree.Insert(abc);
    tree.Insert(new KeyRec("abd"));
    CDbfObj* found = nullptr;
    EXPECT_TRUE(tree.Lookup("abc", found));
    EXPECT_EQ(found, abc);
    EXPECT_FALSE(tree.Lookup("abe", found));
    // A failed lookup also sets found to null.
    EXPECT_EQ(found, nullptr);
    for (const char* dup : {"ABC", "abc", "aBc"}) {
        KeyRec refused(dup);
        // Each refused record lives on the stack and is not kept by the tree, so a refusal must
        // come back as null.
        EXPECT_EQ(tree.Insert(&refused), nullptr) << dup;
    }
    EXPECT_EQ(tree.GetNodeCount(), 2);
}

TEST(RecordKeyTree, FindMatchesWithTheWildcard) {
    RecordKeyTree tree;
    for (const char* k : {"B7A", "A100", "b7c", "B8", "B6ZZ", "B7", "C1", "B71"}) tree.Insert(new KeyRec(Pad(k)));
    const std::string wild(10, kKeyWildcard);
    std::vector<CDbfObj*> found;
    // Matches B7, B71, B7A and b7c, with case ignored; B6ZZ and B8 differ in the second character.
    EXPECT_EQ(tree.FindMatches(("B7" + wild).c_str(), found), 4);
    EXPECT_EQ(Keys(found), (std::vector<std::string>{Pad("B7"), Pad("B71"), Pad("B7A"), Pad("b7c")}));
    EXPECT_EQ(tree.FindMatches(std::string(12, kKeyWildcard).c_str(), found), 8);
    EXPECT_EQ(Keys(found), Listed(tree));
    EXPECT_EQ(tree.FindMatches(("B9" + wild).c_str(), found), 0);
    // A pattern that starts with the wildcard searches the whole tree.
    const std::string secondIsSeven = std::string(1, kKeyWildcard) + "7" + wild;
    // Only the second character is fixed, so B7, B71, B7A and b7c match again, which gives 4.
    EXPECT_EQ(tree.FindMatches(secondIsSeven.c_str(), found), 4);
    EXPECT_TRUE(tree.HasMatch(("b7" + wild).c_str()));
    EXPECT_FALSE(tree.HasMatch(("D" + wild + "x").c_str()));
}

TEST(RecordKeyTree, RemoveOfANodeWithTwoChildren) {
    RecordKeyTree tree;
    // Makes M the root, with D under it holding A and F, and F holding E and G, so D has two
    // children when it is removed.
    for (const char* k : {"M", "D", "T", "A", "F", "E", "G"}) tree.Insert(new KeyRec(k));
    KeyRec probe("d");
    CDbfObj* removed = tree.Remove(&probe);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetKey(), "D");
    delete removed;
    EXPECT_EQ(Listed(tree), (std::vector<std::string>{"A", "E", "F", "G", "M", "T"}));
    KeyRec absent("Q");
    EXPECT_EQ(tree.Remove(&absent), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 6);
}

// Random inserts, removes and searches, checked against a sorted list and a plain scan.
TEST(RecordKeyTree, AgreesWithASortedListUnderRandomChanges) {
    // A fixed seed makes every failure repeat. Six characters give 1296 four-letter keys, and the
    // upper and lower a and b make case-only duplicates common.
    std::mt19937 random(1234);
    const char letters[] = "abAB12";
    auto randomKey = [&] {
        std::string k;
        for (int i = 0; i < 4; ++i) k += letters[random() % 6];
        return k;
    };
    auto less = [](const std::string& a, const std::string& b) { return CompareKeys(a.c_str(), b.c_str()) < 0; };
    RecordKeyTree tree;
    std::vector<std::string> model;
    for (int step = 0; step < 4000; ++step) {
        const std::string key = randomKey();
        const auto at = std::lower_bound(model.begin(), model.end(), key, less);
        // lower_bound with the case-ignoring order lands on a key that equals this one in any
        // case, so this finds duplicates the tree will refuse.
        const bool present = at != model.end() && CompareKeys(at->c_str(), key.c_str()) == 0;
        // Two steps in three insert and one removes, so the tree grows while removals still hit
        // existing keys.
        if (random() % 3 != 0) {
            auto* rec = new KeyRec(key);
            const bool inserted = tree.Insert(rec) != nullptr;
            ASSERT_EQ(inserted, !present);
            if (inserted) model.insert(at, key);
            else delete rec;
        } else {
            KeyRec probe(key);
            CDbfObj* removed = tree.Remove(&probe);
            ASSERT_EQ(removed != nullptr, present);
            delete removed;
            if (present) model.erase(at);
        }
        // Every 50 steps, the full listing and a random pattern search are checked against the
        // model.
        if (step % 50 != 0) continue;
        ASSERT_EQ(Listed(tree), model);
        std::string pattern = randomKey();
        for (char& c : pattern)
            if (random() % 2) c = kKeyWildcard;
        std::vector<std::string> expected;
        for (const auto& k : model)
            if (MatchKeyPattern(pattern.c_str(), k.c_str())) expected.push_back(k);
        std::vector<CDbfObj*> found;
        tree.FindMatches(pattern.c_str(), found);
        ASSERT_EQ(Keys(found), expected) << "pattern " << step;
        ASSERT_EQ(tree.HasMatch(pattern.c_str()), !expected.empty());
    }
}

TEST(RecordKeyHelpers, PrefixPatternAndMask) {
    const char w = kKeyWildcard;
    CString prefix;
    // GetKeyPrefix returns the length before the first wildcard, or the whole length when there is
    // none.
    EXPECT_EQ(GetKeyPrefix(CString("AB") + w + "C", prefix), 2);
    EXPECT_EQ(prefix, "AB");
    EXPECT_EQ(GetKeyPrefix("ABC", prefix), 3);

    struct Case {
        std::string pattern;
        const char* key;
        bool matches;
    } cases[] = {
        {std::string("A") + w + "C", "AXC", true}, {"abc", "ABC", true},
        {std::string("A") + w, "AXC", false},      {"ABC", nullptr, false},
        {"ABD", "ABC", false},
    };
    // A wildcard matches any one character and case is ignored. A pattern shorter than the key, a
    // null key and a differing character each fail to match.
    for (const auto& c : cases) EXPECT_EQ(MatchKeyPattern(c.pattern.c_str(), c.key), c.matches) << c.pattern;

    CString key = "OLDKEY  ";
    // Mask characters overwrite the key and wildcards keep the key's characters, so "NEW" plus
    // five wildcards over "OLDKEY  " gives "NEWKEY  ".
    ApplyKeyMask(CString("NEW") + CString(w, 5), key);
    EXPECT_EQ(key, "NEWKEY  ");
    EXPECT_LT(CompareKeys("\x1f", " "), 0);
    // With letters lowered, '_' (0x5F) sorts before 'a' (0x61); as 'A' (0x41) it would sort after.
    EXPECT_LT(CompareKeys("_", "a"), 0);  // letters compare as lower case
}

}  // namespace
}  // namespace apx::core
