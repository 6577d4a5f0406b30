// Reading text lines of a bounded length: line ends, long lines and the last line.
#include "platform/base/input_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The lines of `text` as readTextLine gives them, "+" marking a line that was cut.
std::string linesOf(const std::string& text, std::size_t maxChars) {
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    std::string out, line;
    bool cut = false;
    while (apx::platform::readTextLine(in, line, maxChars, &cut)) out += line + (cut ? "+|" : "|");
    std::fclose(in);
    return out;
}

}  // namespace

TEST(ReadTextLine, DropsLineEndsAndCutsLongLines) {
    EXPECT_EQ(linesOf("ab\ncd\r\n\nlast", 5), "ab|cd||last|");
    EXPECT_EQ(linesOf("12345\r\n123456\n1234567\r\nx", 5), "12345|12345+|12345+|x|");
    EXPECT_EQ(linesOf("a\rb\n", 5), "a\rb|");  // a CR inside a line stays
    EXPECT_EQ(linesOf("", 5), "");
}
