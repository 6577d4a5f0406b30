// The research data converters: ground-effect coefficients and the research options file.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/mkdata/research_files.h"
#include "tools/mkdata/text_table.h"

using namespace apx::mkdata;

namespace {

// Builds a full text of the given kind: class groups of 31, 34 and 7 classes, a rows line only for
// soft, and one record for each of the 3 x 3 x 2 key triples; skipRecord drops the record with
// that running index.
std::string groundText(const std::string& kind, int skipRecord = -1) {
    std::string t = "kind " + kind + "\nclasses 0 101-131\nclasses 1 201-234\nclasses 2 201-205 210 215\n";
    if (kind == "soft") t += "rows 12\n";
    int n = 0;
    for (int h = 0; h < 3; ++h)
        for (int g = 0; g < 3; ++g)
            for (int w = 0; w < 2; ++w, ++n) {
                if (n == skipRecord) continue;
                t += "record " + std::to_string(h) + " " + std::to_string(g) + " " + std::to_string(w) +
                     (kind == "soft" ? " 3000 -1 -0.08 0.0004 0 0 0 0.1 0.012 -6e-05 1\n"
                                     : " 0 3 -2 3 0.9 0.0001\n");
            }
    return t;
}

// Reads four bytes at any offset in host byte order; memcpy avoids an unaligned access.
int32_t int32At(const std::string& bytes, std::size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

TEST(GroundCoefficients, EveryClassOfEveryRecordIsWritten) {
    const std::string soft = groundCoefficientBytes(parseGroundCoefficients(groundText("soft"), "s"));
    // Head, then 3 heights x 2 weightings x 72 classes of 4 integers and 10 rows of 10.
    EXPECT_EQ(soft.size(), 8u + 432u * (16 + 400));
    EXPECT_EQ(int32At(soft, 4), 12);
    EXPECT_EQ(int32At(soft, 8), 101);
    EXPECT_EQ(int32At(soft, 8 + 12), 3000);
    // Group 0 for A then C (62 records), then group 1: its first class.
    EXPECT_EQ(int32At(soft, 8 + 62 * 416), 201);
    const std::string hard = groundCoefficientBytes(parseGroundCoefficients(groundText("hard"), "h"));
    EXPECT_EQ(hard.size(), 4u + 432u * 28);
}

TEST(GroundCoefficients, IncompleteTextsAreRefused) {
    // Record 5 is missing, leaving 17 of 18.
    EXPECT_THROW(parseGroundCoefficients(groundText("soft", 5), "s"), DataError);
    // Only class group 0 is given, and no records.
    EXPECT_THROW(parseGroundCoefficients("kind hard\nclasses 0 101-130\n", "h"), DataError);
    // Repeats record 0 0 0, which the full text already holds.
    EXPECT_THROW(parseGroundCoefficients(groundText("hard") + "record 0 0 0 1 2 3 4 5 6\n", "h"),
                 DataError);
}

TEST(ResearchKey, FieldsInOrderAndAPathOnlyForModel2) {
    const std::string key = researchKeyBytes("ground_model 2\nground_file /g.bin\nfresnel_frequency 500\n", "k");
    // With model 2 the bytes are 8 leading bytes, the model, a 255-byte path field and the
    // frequency; the path is padded with NUL bytes.
    EXPECT_EQ(key.size(), 8u + 4 + 255 + 4);
    EXPECT_EQ(int32At(key, 8), 2);
    EXPECT_EQ(key.substr(12, 7), std::string("/g.bin\0", 7));
    EXPECT_EQ(researchKeyBytes("ground_model 1\nfresnel_frequency 500\n", "k").size(), 16u);
    // A ground_file given with model 1 is refused.
    EXPECT_THROW(researchKeyBytes("ground_model 1\nground_file /g.bin\n", "k"), DataError);
}

}  // namespace
