// The spectral cutoff table: its file's columns, the cutoff log, and the table's levels in
// the NPD block of a whole run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engines/common/exit_codes.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/run_order.h"
#include "engines/compute/run_phases.h"
#include "engines/compute/run_setup.h"
#include "engines/compute/spectral_cutoff.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeFile;
namespace code = apx::engines::compute_exit;

namespace {

const char* const kHeading = "NUM ID L VALUE L NUM CUTOFF\n";

// An empty line, then the text, a blank, the date, a blank, the time and a blank.
const std::regex kLogLine(
    "\nDate/Time Spectral Cutoff Used:  [0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \n");

}  // namespace

TEST(SpectralCutoff, ColumnsOfTheFile) {
    const fs::path file = freshFolder() / "cutoff.txt";
    writeFile(file, std::string(kHeading) +
                        "1 CFM563 A 12.5 D 4 71.5\n"
                        "2 CFM563 D 0 A 5 0\n"
                        "3 HELICOPTER_ONE_LONG L 1 X 6 -3\r\n"
                        "4 SHORT\n"
                        "\n");
    const auto rows = readSpectralCutoffFile(file);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 5u);
    const SpectralCutoffRow& first = (*rows)[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.identifier, "CFM563");
    EXPECT_EQ(first.firstLetter, 'A');
    EXPECT_FLOAT_EQ(first.value, 12.5f);
    EXPECT_EQ(first.secondLetter, 'D');
    EXPECT_EQ(first.secondNumber, 4);
    EXPECT_FLOAT_EQ(first.level, 71.5f);
    // A cutoff of 0 or below limits nothing.
    EXPECT_EQ((*rows)[1].level, 10000000.0f);
    EXPECT_EQ((*rows)[2].level, 10000000.0f);
    // Identifiers are kept to 12 characters.
    EXPECT_EQ((*rows)[2].identifier, "HELICOPTER_O");
    // Short and empty lines are entries too, so that the later ones keep their positions.
    EXPECT_EQ((*rows)[3].identifier, "SHORT");
    EXPECT_EQ((*rows)[3].firstLetter, '\0');
    EXPECT_EQ((*rows)[3].level, 10000000.0f);
    EXPECT_EQ((*rows)[4].identifier, "");

    writeFile(file, kHeading);
    const auto headingOnly = readSpectralCutoffFile(file);
    ASSERT_TRUE(headingOnly);
    EXPECT_TRUE(headingOnly->empty());
    EXPECT_FALSE(readSpectralCutoffFile(freshFolder() / "missing.txt"));
}

TEST(SpectralCutoff, PhaseFillsTheTableAndLogsEachUse) {
    RunState run;
    run.caseFolder = freshFolder();
    runSetup().spectralCutoff = {{"OLD", 1}};
    readSpectralCutoff(run);
    EXPECT_TRUE(runSetup().spectralCutoff.empty());
    EXPECT_FALSE(fs::exists(run.caseFolder / "spectral_cutoff_info.txt"));

    writeFile(run.caseFolder / "flight_pth_taud_cutoff.txt",
              std::string(kHeading) + "1 CFM563 A 0 A 1 71.5\n2 H1 A 0 A 1 -1\n");
    readSpectralCutoff(run);
    const auto& table = runSetup().spectralCutoff;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].identifier, "CFM563");
    EXPECT_FLOAT_EQ(table[0].level, 71.5f);
    EXPECT_EQ(table[1].identifier, "H1");
    EXPECT_EQ(table[1].level, 10000000.0f);
    readSpectralCutoff(run);

    const std::string log = readFile(run.caseFolder / "spectral_cutoff_info.txt");
    std::smatch m;
    std::string rest = log;
    int lines = 0;
    while (std::regex_search(rest, m, kLogLine)) {
        EXPECT_EQ(m.position(), 0);
        rest = m.suffix();
        ++lines;
    }
    EXPECT_EQ(lines, 2) << log;
    EXPECT_TRUE(rest.empty()) << log;
    runSetup().spectralCutoff.clear();
}

// The sample file's noise group has an approach and a departure curve; with one table
// entry only the first curve gets a level, the second lies beyond the table.
TEST(SpectralCutoff, LevelsInTheBlockOfAWholeRun) {
    const struct {
        const char* name;
        const char* file;  // null: none
        float first;
        float second;
    } cases[] = {
        {"one entry", "1 CFM563 A 0 A 1 71.5\n", 71.5f, kNoCutoff},
        {"two entries", "1 CFM563 A 0 A 1 71.5\n2 CFM563 D 0 D 1 80\n", 71.5f, 80},
        {"no file", nullptr, kNoCutoff, kNoCutoff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pthtest::PthFile f = pthtest::samplePthFile();
        const fs::path dir = freshFolder();
        f.header.case_id = dir.string();
        f.grids.clear();
        f.popPoints.clear();
        f.locPoints.clear();
        f.scrPoints.clear();
        f.setCounts();
        if (c.file) writeFile(dir / "flight_pth_taud_cutoff.txt", std::string(kHeading) + c.file);
        const fs::path file = dir / "flight.pth";
        ASSERT_TRUE(pthtest::writePthFile(f, file.string()));
        RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [](const std::string&) {};
        ASSERT_EQ(runComputationReturningCode(run, file.string()), code::kSuccess);
        const auto& blocks = runSetup().operations.npdBlocks();
        ASSERT_EQ(blocks.size(), 1u);
        const NpdCurveTable& sel = blocks[0]->families[kFamilySel];
        EXPECT_EQ(sel.cutoff[0], c.first);
        EXPECT_EQ(sel.cutoff[1], c.second);
        EXPECT_EQ(fs::exists(dir / "spectral_cutoff_info.txt"), c.file != nullptr);
    }
}
