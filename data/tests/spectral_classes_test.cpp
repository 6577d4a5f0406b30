// The synthetic spectral classes: what the build lays into sys_data and the classes the
// noise identifiers name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "tools/mkdata/spectra_file.h"
#include "tools/mkdata/text_table.h"

namespace fs = std::filesystem;
using namespace apx::mkdata;

namespace {
const fs::path kData = fs::path(APX_SOURCE_DIR) / "data";

// The text is read and parsed again on each call.
std::vector<SpectrumClass> textClasses() {
    const fs::path text = kData / "sys_data" / "spectra.txt";
    return parseSpectra(readFile(text.string()), text.string());
}
}  // namespace

TEST(SpectralClasses, BuiltFileIsTheTextPacked) {
    std::ifstream in(fs::path(APX_BIN_DIR) / "sys_data" / "spectra.bin", std::ios::binary);
    // Reads the whole file; a missing file reads as empty and fails the comparison.
    const std::string built{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(built, spectraBytes(textClasses()));
}

TEST(SpectralClasses, EveryClassOfTheNoiseIdentifiersExistsOnce) {
    std::set<int32_t> numbers;
    for (const SpectrumClass& c : textClasses()) {
        // insert reports false for a number already seen, which flags a duplicate class.
        EXPECT_TRUE(numbers.insert(c.number).second) << c.number;
        // Each class installation must be one of the letters W, T or P.
        EXPECT_NE(std::string("WTP").find(c.installation), std::string::npos) << c.number;
    }
    const TextTable ids = readTextTable((kData / "sys_data" / "nois_grp.tsv").string());
    for (const auto& row : ids.rows) {
        // Columns 3 to 5 of each identifier row hold class numbers; 0, which atoi also returns for
        // empty text, means no class.
        for (size_t col = 3; col < 6; ++col) {
            const int32_t number = std::atoi(row[col].c_str());
            if (number != 0) {
                EXPECT_TRUE(numbers.count(number)) << row[0] << " class " << number;
            }
        }
    }
}
