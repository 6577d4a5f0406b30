#pragma once
// The text of a QRV input file: its lines as the reader keeps them, the words of a line,
// and the lengths it gives in feet, metres or nautical miles.
#include <string>
#include <vector>

#include "platform/base/cstring.h"

namespace apx::core {
class RealFieldFormat;
}

namespace apx::import {

// A kept line holds at most this many characters, its line end included; a longer line
// goes on in the next entry.
inline constexpr int kQrvLineLength = 254;

// The lines of the file's bytes; CR LF and LF both end a line.
std::vector<CString> SplitQrvLines(const std::string& bytes);
// The blank-separated words of a line (tabs and line ends separate too).
std::vector<std::string> QrvWords(const CString& line);
// Word `index` of the words, empty when the line has fewer.
std::string QrvWord(const std::vector<std::string>& words, std::size_t index);
// The first word of a line, empty for a blank line.
std::string QrvFirstWord(const CString& line);
// A word cut to the width of the field it goes into.
CString QrvField(const std::string& word, int width);
// A word as a decimal number; one that does not parse counts as 0.
double QrvNumber(const std::string& word);

// A value in its field's format, without the blanks that fill the field.
CString QrvFormatted(const core::RealFieldFormat& format, double value, bool metric);

// A coordinate in the file's length unit ("FEET", "METERS", else nautical miles) in
// nautical miles.
double QrvCoordinateNmi(double value, const CString& lengthUnit);
// A profile distance or altitude in the study's length unit (feet, metres when metric);
// without a unit the value is taken as the study's.
double QrvProfileLength(double value, const CString& lengthUnit, bool metric);

}  // namespace apx::import
