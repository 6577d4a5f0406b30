// The spectral classes' text form and the packed little-endian file made from it.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/mkdata/spectra_file.h"
#include "tools/mkdata/text_table.h"

using namespace apx::mkdata;

namespace {
// Appends `levels` values 60.5, 61.5 and so on, so the 24th is 83.5.
std::string line(const std::string& head, int levels) {
    std::string s = head;
    for (int i = 0; i < levels; ++i) s += " " + std::to_string(60 + i) + ".5";
    return s + "\n";
}
}  // namespace

TEST(MkdataSpectra, RecordsArePackedFieldByField) {
    // A tab separator, space separators, a comment line and a blank line are all accepted.
    const auto classes = parseSpectra("# comment\n\n" + line("101\tW", 24) + line("-7 T", 24),
                                      "spectra.txt");
    ASSERT_EQ(classes.size(), 2u);
    const std::string bytes = spectraBytes(classes);
    // Each class starts 101 bytes after the one before: the first letter sits at 104, the second
    // number at 105 and its letter at 205.
    ASSERT_EQ(bytes.size(), 4u + 2 * 101);
    const auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const auto f32 = [&](size_t at) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(i32(0), 2);
    EXPECT_EQ(i32(4), 101);
    EXPECT_EQ(f32(8), 60.5f);
    EXPECT_EQ(f32(8 + 23 * 4), 83.5f);
    EXPECT_EQ(bytes[104], 'W');
    EXPECT_EQ(i32(105), -7);
    EXPECT_EQ(bytes[205], 'T');
}

TEST(MkdataSpectra, BadLinesNameFileAndLine) {
    const struct {
        std::string text;
        const char* error;
    } rows[] = {
        {line("101 W", 23), "spectra.txt:1: expected a class number"},
        {"# c\n" + line("101 W", 25), "spectra.txt:2: expected a class number"},
        {line("10.5 W", 24), "spectra.txt:1: class number 10.5"},
        {line("101 WT", 24), "spectra.txt:1: WT is not one letter"},
        {"101 W x" + line("", 23), "spectra.txt:1: level x"},
    };
    for (const auto& r : rows) {
        try {
            parseSpectra(r.text, "spectra.txt");
            ADD_FAILURE() << r.error;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
        }
    }
}
