#pragma once
// Names the conversion makes for identifiers that clash: the identifier cut so that with its
// suffix it fits 12 characters, kept free of the identifiers already taken by putting digits in
// place of its last characters before the suffix.
#include <functional>
#include <string>

namespace apx::conversion {

// The identifier, cut to the characters that leave room for the suffix in 12, followed by the
// suffix; upper case unless `keepLetters`.
std::string AutomaticName(const std::string& id, const std::string& suffix, bool keepLetters = false);

// Whether an identifier is taken.
using IsTaken = std::function<bool(const std::string&)>;

// `name` when it is not taken; else the first free name with the number 2, 3, ... written in
// place of the characters just before its suffix (ABCDEFGHIJ_U, then ABCDEFGHI2_U). `name`
// itself when every number up to 99 is taken.
std::string FreeName(const std::string& name, size_t suffixLength, const IsTaken& taken);

}  // namespace apx::conversion
