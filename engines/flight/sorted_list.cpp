/*
 * Compares two list keys for the sorted lists: text keys byte by byte, whole-number and real keys
 * by the value their leading characters parse to, so a key that does not begin with a number
 * compares as 0.
 */
#include "engines/flight/sorted_list.h"

#include <cstdlib>
#include <string>

namespace apx::flight {

namespace {
template <class V>
int byValue(V a, V b) {
    // Only operator< is used, so values neither of which is less than the other compare equal; a
    // real NaN thus equals every number.
    return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

int compareKeys(char keyType, std::string_view a, std::string_view b) {
    switch (keyType) {
    case 'S': {
        // Characters compare as unsigned bytes, so case matters: "B727" sorts before "a320".
        const int order = a.compare(b);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case 'L':
        return byValue(std::strtol(std::string(a).c_str(), nullptr, 10),
                       std::strtol(std::string(b).c_str(), nullptr, 10));
    case 'D':
        return byValue(std::strtod(std::string(a).c_str(), nullptr),
                       std::strtod(std::string(b).c_str(), nullptr));
    default:
        return -999;
    }
}

}  // namespace apx::flight
