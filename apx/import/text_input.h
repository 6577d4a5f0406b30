#pragma once
// What the readers of the importers' text files share: the byte-order mark some editors put
// before the first line, and the bytes of a line that do not print.
#include <istream>
#include <string>

namespace apx::import {

// Passes over a UTF-8 byte-order mark at the input's position; nothing else is taken.
void SkipByteOrderMark(std::istream& input);

// Whether a byte of the text does not print (a tab, a NUL, a byte above 127).
bool HasUnprintable(const std::string& text);

// The text fit for a log: bytes that do not print shown as '?'.
std::string Printable(std::string text);

}  // namespace apx::import
