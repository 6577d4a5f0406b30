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
        if (next == nullptr || std::strcmp(next, item->TextKey()) == 0 || !met.insert(next).second) return item;
        const core::SortedKeyItem* nextItem = list.FindText(next);
        if (nextItem == nullptr) return item;
        item = nextItem;
    }
}

std::string JoinKey(std::initializer_list<std::string_view> fields) {
    std::string key;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) key += kKeySeparator;
        key += field;
        first = false;
    }
    return key;
}

}  // namespace apx::conversion
