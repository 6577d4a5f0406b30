#pragma once
// The aircraft records' code lists and number formats by field ordinal, as small tables.
#include <initializer_list>
#include <utility>

namespace apx::aircraft {

// What a family's table of ordinals gives `field` (its list or format, say), else `otherwise`.
template <class V>
V ForField(std::initializer_list<std::pair<int, V>> table, int field, V otherwise) {
    for (const auto& [ordinal, value] : table)
        if (ordinal == field) return value;
    return otherwise;
}

}  // namespace apx::aircraft
