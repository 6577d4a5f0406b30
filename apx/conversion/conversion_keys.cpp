/*
 * Key helpers shared by the converters: a rename-chain walk over a change list, with the new
 * identifier read through the caller's callback, thin add and remove wrappers over SortedKeyArray,
 * and the joining of row fields into one key.
 */
#include "apx/conversion/conversion_keys.h"

#include <cstring>
#include <set>

namespace apx::conversion {

const core::SortedKeyItem* FollowRenameChain(const core::SortedKeyArray& list, const char* id,
                                             const NewIdentifierOf& newIdOf) {
    const core::SortedKeyItem* item = list.FindText(id);
    if (item == nullptr) return nullptr;
    std::set<std::string> met{id};
    for (;;) {
        const char* next = newIdOf(*item);
        // Stops at a missing next identifier, one equal to the item's own key, or one already met.
        // With A to B and B to A, the walk from A reaches B, finds A already met and returns the
        // item of B.
        if (next == nullptr || std::strcmp(next, item->TextKey()) == 0 || !met.insert(next).second) return item;
        const core::SortedKeyItem* nextItem = list.FindText(next);
        if (nextItem == nullptr) return item;
        item = nextItem;
    }
}

void AddKey(core::SortedKeyArray& list, const std::string& key) { new core::SortedKeyItem(key.c_str(), &list); }

void AddKeyOnce(core::SortedKeyArray& list, const std::string& key) {
    if (!HasKey(list, key)) AddKey(list, key);
}

void RemoveKey(core::SortedKeyArray& list, const std::string& key) {
    // Walks backward so that removing an index leaves the indexes still to visit unchanged; items
    // without a text key are skipped.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        const char* itemKey = list.GetAt(i)->TextKey();
        if (itemKey != nullptr && key == itemKey) list.RemoveAt(i);
    }
}

namespace {

template <class Fields>
std::string JoinFields(const Fields& fields) {
    std::string key;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) key += kKeySeparator;
        key += field;
        first = false;
    }
    return key;
}

}  // namespace

std::string JoinKey(std::initializer_list<std::string_view> fields) { return JoinFields(fields); }

std::string JoinKey(std::span<const std::string> fields) { return JoinFields(fields); }

}  // namespace apx::conversion
