#pragma once
// The leading number of a field text, read the way the tables' readers always have: blanks
// and a sign allowed in front, anything after the number ignored, 0 when there is none.
// Independent of the locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace apx::core {

std::int32_t LeadingLong(std::string_view text);
double LeadingDouble(std::string_view text);

// "%.*f" in the C locale, whatever locale the program runs in.
std::string FixedText(double value, int decimals);

}  // namespace apx::core
