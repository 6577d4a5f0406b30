// The spectral cutoff table: its file's columns, the cutoff log, the table's levels in the
// NPD block of a whole run, and the cutoff of segments flown with multi-configuration data.
#include "engines/compute/spectral_cutoff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engines/common/dbf_table.h"
#include "engines/common/exit_codes.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/run_order.h"
#include "engines/compute/run_phases.h"
#include "engines/compute/run_setup.h"
#include "engines/compute/tests/flyover_case.h"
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
    run.caseFolder = apx::platform::FolderHandle::Open(freshFolder());
    run.setup.spectralCutoff = {{"OLD", 1}};
    readSpectralCutoff(run);
    EXPECT_TRUE(run.setup.spectralCutoff.empty());
    EXPECT_FALSE(fs::exists(run.caseFolder.Path() / "spectral_cutoff_info.txt"));

    writeFile(run.caseFolder.Path() / "flight_pth_taud_cutoff.txt",
              std::string(kHeading) + "1 CFM563 A 0 A 1 71.5\n2 H1 A 0 A 1 -1\n");
    readSpectralCutoff(run);
    const auto& table = run.setup.spectralCutoff;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].identifier, "CFM563");
    EXPECT_FLOAT_EQ(table[0].level, 71.5f);
    EXPECT_EQ(table[1].identifier, "H1");
    EXPECT_EQ(table[1].level, 10000000.0f);
    readSpectralCutoff(run);

    const std::string log = readFile(run.caseFolder.Path() / "spectral_cutoff_info.txt");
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
    run.setup.spectralCutoff.clear();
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
        f.clearPoints();
        f.setCounts();
        if (c.file) writeFile(dir / "flight_pth_taud_cutoff.txt", std::string(kHeading) + c.file);
        const fs::path file = dir / "flight.pth";
        ASSERT_TRUE(pthtest::writePthFile(f, file.string()));
        RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [](const std::string&) {};
        ASSERT_EQ(runComputationReturningCode(run, file.string()), code::kSuccess);
        const auto& blocks = run.setup.operations.npdBlocks();
        ASSERT_EQ(blocks.size(), 1u);
        const NpdCurveTable& sel = blocks[0]->families[kFamilySel];
        EXPECT_EQ(sel.cutoff[0], c.first);
        EXPECT_EQ(sel.cutoff[1], c.second);
        EXPECT_EQ(fs::exists(dir / "spectral_cutoff_info.txt"), c.file != nullptr);
    }
}

namespace {

// Multi-configuration data of NOISE1 with one flap setting, `flap`, at 160 and 200 kt: two
// thrust columns each with the flyover's 22000 lb curves (SEL for families 0 and 1, LAMAX
// for 2 and 3), in a program folder of its own.
fs::path programWithMultiConfig(const fs::path& dir, const std::string& flap) {
    using namespace apx::compute::testing;
    const fs::path program =
        programWith(dir / "program", {{"multiconfig_control.txt",
                                       "flyover_mc.dbf\n1\n A,8,4,4,2,1,2,8,4,4,2,1,2 \n"
                                       " D,0,0,0,0,0,0,0,0,0,0,0,0 \n"}});
    const auto curve = flyoverCurves()[2];
    apx::engines::DbfTable t;
    std::vector<apx::engines::DbfTable::FieldSpec> fields = {
        {"NOISE_ID", 'C', 10}, {"KIND", 'C', 1},    {"OP_MODE", 'C', 1},
        {"THRUST", 'N', 8, 1}, {"FLAP_ID", 'C', 6}, {"SPEED", 'N', 5, 1}};
    for (int r = 1; r <= 10; ++r) fields.push_back({"LEVEL" + std::to_string(r), 'N', 5, 1});
    EXPECT_TRUE(t.create((program / "sys_data" / "flyover_mc.dbf").string(), fields));
    for (const int family : {0, 2, 1, 3})
        for (const double thrust : {5000.0, 10000.0})
            for (const double speed : {160.0, 200.0}) {
                t.blank_record();
                t.set_text(1, "NOISE1");
                t.set_char(3, 'A');
                t.set_real(4, thrust);
                t.set_text(5, flap);
                t.set_real(6, speed);
                const auto& levels = family == 0 || family == 1 ? curve.exposure : curve.maximum;
                for (int r = 0; r < 10; ++r) t.set_real(7 + r, levels[static_cast<std::size_t>(r)]);
                t.append_record();
            }
    EXPECT_TRUE(t.close());
    return program;
}

}  // namespace

// The flyover flown as an approach with multi-configuration data, heard straight below its
// path (1000 ft away) and 50 ft to the side (sqrt(1000² + 50²) = 1001.25 ft away). The
// cutoff entries of the noise curves give 999 ft to column 0, 1000.5 ft to column 1 and
// 1001.5 ft to column 2. Flap ZERO_U is configuration 0, which takes column 1: the side
// receiver lies beyond it and hears nothing (DNL 10 log10 1 - 49.37, SEL and LAMAX 0), the
// one below hears the flyover's hand levels. Flap 1_U is configuration 10, which takes
// column 2: both hear it.
TEST(SpectralCutoff, MultiConfigurationSegmentsAreCutAtTheirConfigurationsColumn) {
    using namespace apx::compute::testing;
    const struct {
        const char* flap;
        bool sideHears;
    } cases[] = {{"ZERO_U", false}, {"1_U", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flap);
        const fs::path dir = freshFolder();
        const fs::path program = programWithMultiConfig(dir, c.flap);
        pthtest::PthFile f = flyoverCase();
        auto& op = f.operations[0];
        op.op.owner_cat = 'S';
        op.op.op_type = 'A';
        op.path.op_type = 'A';
        for (auto& segment : op.segments) {
            segment.op = 'A';
            segment.flaps = c.flap;
            segment.emissionsMode = 7;
        }
        f.grids = {{"G1", 'S', 0, 0, 0, 1000, 50, 1, 2, 65, 0, 0, 0, 24, 2}};
        f.header.do_detailed_grids = 0;
        f.clearPoints();
        const fs::path caseFolder = dir / "case";
        fs::create_directories(caseFolder);
        writeFile(caseFolder / "flight_pth_taud_cutoff.txt",
                  std::string(kHeading) +
                      "1 NOISE1 A 0 A 1 999\n2 NOISE1 D 0 D 1 1000.5\n3 NOISE1 D 0 D 1 1001.5\n");
        RunState run;
        run.programFolder = program;
        run.messages = [](const std::string&) {};
        ASSERT_EQ(runComputationReturningCode(run, writeCase(f, caseFolder).string()),
                  code::kSuccess);
        const auto rows = rowsOf(caseFolder / "grid_std.dbf");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NEAR(number(rows[0], kDnlField), kHandDnl, kStoredLevel);
        EXPECT_NEAR(number(rows[0], kSelField), kHandSel, kStoredLevel);
        EXPECT_NEAR(number(rows[0], kLamaxField), kHandLamax, kStoredLevel);
        if (c.sideHears) {
            EXPECT_GT(number(rows[1], kDnlField), kHandDnl - 1);
        } else {
            EXPECT_DOUBLE_EQ(number(rows[1], kDnlField), -49.4);
            EXPECT_DOUBLE_EQ(number(rows[1], kSelField), 0.0);
            EXPECT_DOUBLE_EQ(number(rows[1], kLamaxField), 0.0);
        }
    }
}
