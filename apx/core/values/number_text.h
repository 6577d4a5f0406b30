#pragma once
// The leading number of a field text, read the way the tables' readers always have: blanks
// and a sign allowed in front, anything after the number ignored, 0 when there is none.
// Independent of the locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace apx::core {

std::int32_t LeadingLong(std::string_view text);
double LeadingDouble(std::string_view text);

// "%.*f" in the C locale, whatever locale the program runs in.
std::string FixedText(double value, int decimals);

// The number a whole text is: blanks around it and a sign in front allowed, nothing else.
// None for an empty text, "nan", "inf", "12abc", or a number beyond a double.
std::optional<double> WholeTextNumber(std::string_view text);

// Whether the text is a whole number as a field without decimals holds it: digits after one
// sign at most, blanks around them. "1.4", "1e1", ".5" are not.
bool IsIntegerText(std::string_view text);

}  // namespace apx::core
