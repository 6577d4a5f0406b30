#pragma once
// The two lookups every converter of a study conversion shares: the end of a rename chain in
// a change list, and the key text joined from several fields of a row.
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

// The new identifier an item of a change list gives its key.
using NewIdentifierOf = std::function<const char*(const core::SortedKeyItem&)>;

// The last item of the rename chain of `id`: the item keyed `id`, then, while the item's new
// identifier differs from its key and is the key of an item of the list, that item (A to B
// and B to C gives the item of B, whose new identifier is C). The chain stops before an
// identifier it met already, so a cycle ends: A to B and B to A leaves each as it was. Null
// when no item is keyed `id`.
const core::SortedKeyItem* FollowRenameChain(const core::SortedKeyArray& list, const char* id,
                                             const NewIdentifierOf& newIdOf);

// Whether an item of the list has the key.
inline bool HasKey(const core::SortedKeyArray& list, const std::string& key) {
    return list.FindText(key.c_str()) != nullptr;
}

// A plain item of the key added to the list.
void AddKey(core::SortedKeyArray& list, const std::string& key);
// The same, unless the list has an item of the key.
void AddKeyOnce(core::SortedKeyArray& list, const std::string& key);
// Every item of the key taken off the list.
void RemoveKey(core::SortedKeyArray& list, const std::string& key);

// What separates the fields of a joined key: a control character no identifier holds, so
// "X" and "A_D" never meet "X_A" and "D".
inline constexpr char kKeySeparator = '\x1f';

// The fields, as given, joined by the separator.
std::string JoinKey(std::initializer_list<std::string_view> fields);
std::string JoinKey(std::span<const std::string> fields);

}  // namespace apx::conversion
