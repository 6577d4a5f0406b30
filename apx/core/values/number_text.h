#pragma once
// The leading number of a field text, read the way the tables' readers always have: blanks
// and a sign allowed in front, anything after the number ignored, 0 when there is none.
// Independent of the locale.
#include <cstdint>
#include <string_view>

namespace apx::core {

std::int32_t LeadingLong(std::string_view text);
double LeadingDouble(std::string_view text);

}  // namespace apx::core
