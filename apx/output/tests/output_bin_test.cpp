// output.bin: the settings each prepared output was built with, replaced in place, and the
// comparison that tells whether an output must be built again.
#include "apx/output/output_bin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/testing/temp_dir.h"

namespace outputbintest {
namespace {

namespace fs = std::filesystem;
using namespace apx::output;

// Pads with blanks to the fixed width a field of output.bin has: "OUT1" at 40 becomes 4 letters
// and 36 blanks, so records built here compare as the file stores them.
std::string Padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// A record for output `name` with `low` as its lowest level. The metric is DNL, the type is S, the
// levels run up to 85 in steps of 5, and of the five scenario slots only the first names one
// (SCEN1); the tests below vary single fields of it.
OutputBinRecord Output(const std::string& name, float low) {
    OutputBinRecord r;
    r.identifier = Padded(name, 40);
    r.metric = Padded("DNL", 6);
    r.type = 'S';
    r.scenarios = {Padded("SCEN1", 40), Padded("-NONE-", 40), Padded("-NONE-", 40), Padded("-NONE-", 40),
                   Padded("-NONE-", 40)};
    r.low = low;
    r.high = 85.0f;
    r.step = 5.0f;
    return r;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputBin : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("output_bin", "");
        path_ = dir_ / "output.bin";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Asks MatchesOutputBin whether `current` still matches the file, and expects it to answer.
    // The value it returns is the flag the call set: 0 when the stored settings agree and 1 when
    // the output must be built again. It stays -1 only if the call leaves the flag unset.
    int Changed(const OutputBinRecord& current) {
        int changed = -1;
        EXPECT_TRUE(MatchesOutputBin(path_, current, &changed));
        return changed;
    }

    fs::path dir_;
    fs::path path_;
};

// A low level of 55.001 against 55.0 differs by 0.001 and matches. 55.0011 differs by 0.0011 and
// counts as changed.
TEST_F(OutputBin, LevelsWithinAThousandthMatch) {
    ASSERT_TRUE(UpdateOutputBinFile(path_, Output("OUT1", 55.001f), "tempoutput.bin"));
    EXPECT_EQ(Changed(Output("OUT1", 55.0f)), 0);
    EXPECT_EQ(Changed(Output("out1", 55.0f)), 0) << "names in any letter case";
    ASSERT_TRUE(UpdateOutputBinFile(path_, Output("OUT1", 55.0011f), "tempoutput.bin"));
    EXPECT_EQ(Changed(Output("OUT1", 55.0f)), 1);

    // The type and each scenario slot take part in the comparison. The metric, like the name, is
    // compared without regard to letter case.
    OutputBinRecord other = Output("OUT1", 55.0011f);
    other.type = 'D';
    EXPECT_EQ(Changed(other), 1);
    other = Output("OUT1", 55.0011f);
    other.scenarios[1] = Padded("SCEN2", 40);
    EXPECT_EQ(Changed(other), 1);
    other = Output("OUT1", 55.0011f);
    other.metric = Padded("dnl", 6);
    EXPECT_EQ(Changed(other), 0);
    EXPECT_EQ(Changed(Output("OUT2", 55.0011f)), 1) << "no record of the output";
}

// With no file, the call itself fails and still marks the output changed. An empty file is read
// without failing but holds no record of OUT1, so it is out of date too.
TEST_F(OutputBin, MissingOrEmptyFileIsOutOfDate) {
    int changed = 0;
    EXPECT_FALSE(MatchesOutputBin(path_, Output("OUT1", 55.0f), &changed));
    EXPECT_EQ(changed, 1);
    std::ofstream(path_).close();
    EXPECT_EQ(Changed(Output("OUT1", 55.0f)), 1);
}

// Two records for OUT1 with lows of 55 and 60: whichever settings are asked about, one record
// disagrees, so the output counts as changed.
TEST_F(OutputBin, TwoRecordsOfOneOutputMustBothAgree) {
    std::ofstream(path_, std::ios::binary) << Output("OUT1", 55.0f).Bytes() << Output("OUT1", 60.0f).Bytes();
    EXPECT_EQ(Changed(Output("OUT1", 55.0f)), 1);
    EXPECT_EQ(Changed(Output("OUT1", 60.0f)), 1);
}

// A name of 41 characters or a metric of 7 overruns its field. Reading stops at that record and
// marks the contents damaged, keeping only OUT1 before it and losing OUT3 after it.
TEST_F(OutputBin, TextOverItsLimitEndsTheReadableFile) {
    OutputBinRecord longName = Output("OUT2", 55.0f);
    longName.identifier += "X";  // 41 characters
    OutputBinRecord longMetric = Output("OUT2", 55.0f);
    longMetric.metric += "X";
    for (const OutputBinRecord& bad : {longName, longMetric}) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            << Output("OUT1", 55.0f).Bytes() << bad.Bytes() << Output("OUT3", 55.0f).Bytes();
        const auto contents = ReadOutputBin(path_);
        ASSERT_TRUE(contents.has_value());
        EXPECT_TRUE(contents->damaged);
        ASSERT_EQ(contents->records.size(), 1u);
        // Even OUT1, whose record was read intact, counts as changed while the file is damaged.
        EXPECT_EQ(Changed(Output("OUT1", 55.0f)), 1);

        // The rewrite keeps the records before the damage.
        ASSERT_TRUE(UpdateOutputBinFile(path_, Output("OUT3", 70.0f), "tempoutput.bin"));
        EXPECT_EQ(ReadFile(path_), Output("OUT1", 55.0f).Bytes() + Output("OUT3", 70.0f).Bytes());
        EXPECT_EQ(Changed(Output("OUT1", 55.0f)), 0);
    }
}

// A whole record followed by only its first 100 bytes: the cut record is dropped, and the file is
// marked damaged with one record.
TEST_F(OutputBin, CutRecordEndsTheReadableFile) {
    const std::string whole = Output("OUT1", 55.0f).Bytes();
    std::ofstream(path_, std::ios::binary) << whole << whole.substr(0, 100);
    const auto contents = ReadOutputBin(path_);
    ASSERT_TRUE(contents.has_value());
    EXPECT_TRUE(contents->damaged);
    EXPECT_EQ(contents->records.size(), 1u);
}

TEST_F(OutputBin, FailedRewriteLeavesTheFile) {
    ASSERT_TRUE(UpdateOutputBinFile(path_, Output("OUT1", 55.0f), "tempoutput.bin"));
    const std::string before = ReadFile(path_);
    // A folder at the temporary name makes the new file impossible to create. The update then
    // reports failure, and output.bin keeps the bytes it had before.
    fs::create_directory(dir_ / "tempoutput.bin");  // the temporary file cannot be made
    EXPECT_FALSE(UpdateOutputBinFile(path_, Output("OUT1", 60.0f), "tempoutput.bin"));
    EXPECT_EQ(ReadFile(path_), before);
}

// A link planted at the temporary name is replaced by the new file, never written through: the
// file it leads to stays byte for byte and output.bin gets the new settings.
TEST_F(OutputBin, ALinkAtTheTemporaryNameLeadsNothingOut) {
    const fs::path outside = dir_ / "outside.txt";
    std::ofstream(outside, std::ios::binary) << "an analyst's notes";
    fs::create_symlink(outside, dir_ / "tempoutput.bin");
    ASSERT_TRUE(UpdateOutputBinFile(path_, Output("OUT1", 55.0f), "tempoutput.bin"));
    EXPECT_EQ(ReadFile(outside), "an analyst's notes");
    EXPECT_EQ(ReadFile(path_), Output("OUT1", 55.0f).Bytes());
    // After the update nothing is left at the temporary name, neither the link nor a file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "tempoutput.bin")));
}

}  // namespace
}  // namespace outputbintest
