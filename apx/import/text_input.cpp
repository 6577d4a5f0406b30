/*
 * Passes over an optional UTF-8 byte-order mark at the start of an importer's text input, and
 * finds or masks the bytes of a line that do not print so that a bad line can be named in a log.
 */
#include "apx/import/text_input.h"

#include <cctype>

namespace apx::import {

void SkipByteOrderMark(std::istream& input) {
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    const std::istream::pos_type start = input.tellg();
    for (const unsigned char byte : kMark) {
        // The mark's bytes must match one by one. On the first mismatch or at end of input, the
        // stream's error state is cleared and it is sent back to where it started, so a partial
        // mark such as EF alone is left unread.
        if (input.get() == static_cast<int>(byte)) continue;
        input.clear();
        input.seekg(start);
        return;
    }
}

bool HasUnprintable(const std::string& text) {
    for (const char c : text)
        if (!std::isprint(static_cast<unsigned char>(c))) return true;
    return false;
}

std::string Printable(std::string text) {
    for (char& c : text)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    return text;
}

}  // namespace apx::import
