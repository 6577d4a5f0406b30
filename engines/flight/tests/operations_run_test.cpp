// Mode O of the built program on copies of the demo study: the calculated operations of a
// case, and how missing tables, bad references and warnings end the run.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight::test;

namespace {
std::string errorFileOf(const fs::path& study, const char* folder = "CASE1") {
    return readText(study / folder / "Error&Warning.txt");
}

// The period counts of a table's rows, summed; `first` is the day count's field (from 0).
std::array<double, 3> countSums(const std::vector<std::string>& rows, size_t first) {
    std::array<double, 3> sums{};
    for (const std::string& row : rows) {
        auto fields = splitText(row, '|');
        for (size_t p = 0; p < 3; ++p) sums[p] += std::atof(fields.at(first + p).c_str());
    }
    return sums;
}

// The day, evening and night counts of the ops_calc row whose key fields begin with `key`.
std::array<double, 3> countsOf(const std::vector<std::string>& rows, const std::string& key) {
    for (const std::string& row : rows)
        if (row.rfind(key + "|", 0) == 0) return countSums({row}, 8);
    ADD_FAILURE() << "no row " << key;
    return {};
}

// A calculation of the demo case that fails once `damage` has broken its input, after one that
// succeeded: the run ends with -5, and the case keeps the calculated operations it had, byte
// for byte, and no temporary file. Returns the error file.
std::string expectFailedCalculationKeepsTheEarlierTable(
    const std::function<void(const fs::path& study)>& damage) {
    fs::path study = demoCopy();
    const fs::path table = study / "CASE1" / "ops_calc.dbf";
    EXPECT_EQ(runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"}).status, 0);
    const std::string earlier = readText(table);
    EXPECT_FALSE(earlier.empty());
    damage(study);
    ProgramRun run = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"});
    EXPECT_EQ(run.status, 251) << run.console;  // -5
    EXPECT_TRUE(contains(run.console, "FATAL ERRORS WHILE CALCULATING FLIGHT OPERATIONS\n"));
    EXPECT_EQ(readText(table), earlier);
    for (const auto& e : fs::directory_iterator(study / "CASE1"))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    return errorFileOf(study);
}
}  // namespace

TEST(OperationsRun, DemoCaseExpandsIntoKeyOrderedRowsThatAddUp) {
    fs::path study = demoCopy();
    ProgramRun run = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"});
    EXPECT_EQ(run.status, 0) << run.console;
    EXPECT_TRUE(contains(run.console, "\nOK\n")) << run.console;
    const std::string messages = errorFileOf(study);
    EXPECT_FALSE(contains(messages, "E> ")) << messages;
    EXPECT_FALSE(contains(messages, "w  ")) << messages;

    // What the developer tool lists is what the table holds.
    const auto rows = tableRows(study / "CASE1" / "ops_calc.dbf");
    ASSERT_FALSE(rows.empty());
    const fs::path dump = freshFolder("dump") / "rows.txt";
    apx::platform::ProcessOptions toFile;
    toFile.stdoutFile = dump;
    ASSERT_EQ(
        apx::platform::runProgram(fs::path(APX_BIN_DIR) / "dbftool",
                                  {"dump", (study / "CASE1" / "ops_calc.dbf").string()}, toFile),
        0);
    EXPECT_EQ(splitText(readText(dump), '\n'), [&] {
        auto lines = rows;
        lines.emplace_back();  // the last line's end
        return lines;
    }());
    std::vector<std::string> keys;
    for (const std::string& row : rows) {
        auto f = splitText(row, '|');
        keys.push_back(f[0] + "-" + f[1] + "-" + f[2] + "-" + f[3] + "-" + f[4] + "-" + f[5] + "-" +
                       f[6]);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << ::testing::PrintToString(keys);
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

    // Every operation of the case lands in some row, by day, evening and night.
    const auto flights = countSums(tableRows(study / "CASE1" / "ops_flt.dbf"), 6);
    const auto helicopters = countSums(tableRows(study / "CASE1" / "ops_helo.dbf"), 6);
    const auto airport = countSums(tableRows(study / "CASE1" / "ops_aprt.dbf"), 3);
    const auto calculated = countSums(rows, 8);
    for (size_t p = 0; p < 3; ++p)
        EXPECT_NEAR(calculated[p], flights[p] + helicopters[p] + airport[p], 1e-5)
            << "period " << p;

    // The airport departures of JETLG1 spread by the JETS group percents and the sub-tracks
    // of 27 DW (60/20/20).
    EXPECT_TRUE(contains(::testing::PrintToString(rows),
                         "JETLG1|D|STANDARD|1|27|DW|0|JETS|4.200000|1.260000|0.600000"));
}

TEST(OperationsRun, UnknownProfileStopsAfterReadingOperations) {
    fs::path study = demoCopy();
    writeTable(study / "CASE1" / "ops_flt.dbf", kOpsFltLayout,
               {"JETLG1|D|STANDARD|1|27|DW|1|0|0", "JETLG1|D|XXX|1|27|DW|1|0|0",
                "JETLG1|D|STANDARD|9|27|DW|1|0|0", "SUBJT1|A|NOPE|1|27|AS|1|0|0"});
    ProgramRun run = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"});
    EXPECT_EQ(run.status, 252) << run.console;  // -4
    EXPECT_TRUE(contains(run.console, "FATAL ERRORS WHILE READING FLIGHT OPERATIONS\n"));
    const std::string messages = errorFileOf(study);
    const std::string table = folderArg(study) + "CASE1/ops_flt.dbf";
    for (const std::string& line :
         {"E> Invalid profile JETLG1-D-XXX in " + table + " 00002\n",
          "E> Invalid profile JETLG1-D-STANDARD-9 in " + table + " 00003\n",
          "E> Invalid profile JETLG1-A-NOPE in substitution SUBJT1 in " + table + " 00004\n",
          "E> Invalid profile JETSM1-A-NOPE in substitution SUBJT1 in " + table + " 00004\n"})
        EXPECT_TRUE(contains(messages, line)) << line << messages;
    EXPECT_FALSE(fs::exists(study / "CASE1" / "ops_calc.dbf"));
}

TEST(OperationsRun, MissingRequiredTableNamesEveryPathTried) {
    fs::path study = demoCopy();
    fs::path program = programCopy();
    // Neither the study nor the program holds one.
    fs::remove(study / "acft_sub.dbf");
    fs::remove(program / "sys_data" / "acft_sub.dbf");
    ProgramRun run = runFlightProgram({"O", folderArg(program), folderArg(study), "CASE1"});
    EXPECT_EQ(run.status, 252) << run.console;
    const std::string messages = errorFileOf(study);
    EXPECT_TRUE(contains(messages, "E> Cannot open file " + folderArg(study) + "acft_sub.dbf\n"))
        << messages;
    EXPECT_TRUE(
        contains(messages, "E> Cannot open file " + folderArg(program) + "sys_data/acft_sub.dbf\n"))
        << messages;

    // The calculated operations need their template.
    fs::path noTemplate = programCopy();
    fs::remove(noTemplate / "sys_dbf" / "ops_calc.dbf");
    run = runFlightProgram({"O", folderArg(noTemplate), folderArg(study), "CASE1"});
    EXPECT_EQ(run.status, 251) << run.console;  // -5
    EXPECT_TRUE(contains(run.console, "FATAL ERRORS WHILE CALCULATING FLIGHT OPERATIONS\n"));
    EXPECT_TRUE(contains(errorFileOf(study),
                         "E> Cannot open file " + folderArg(study) + "CASE1/ops_calc.dbf\n"));
}

// A calculated count too wide for its field: a table short of that row is never put in the
// place of the earlier one.
TEST(OperationsRun, ACountTooWideForItsFieldKeepsTheEarlierTable) {
    const std::string messages =
        expectFailedCalculationKeepsTheEarlierTable([](const fs::path& study) {
            // Two rows of one operation on a track of one sub-track: 12000 arrivals a day.
            writeTable(
                study / "CASE1" / "ops_flt.dbf", kOpsFltLayout,
                {"JETLG1|A|STANDARD|1|27|AS|6000|0|0", "JETLG1|A|STANDARD|1|27|AS|6000|0|0"});
        });
    EXPECT_TRUE(contains(messages, " does not fit field DAY of ")) << messages;
}

// Group percents missing for the arrivals of both groups: an error line names each group, and
// a table short of the airport arrivals is not put in the place of the earlier one.
TEST(OperationsRun, MissingGroupPercentsKeepTheEarlierTable) {
    const std::string messages =
        expectFailedCalculationKeepsTheEarlierTable([](const fs::path& study) {
            writeTable(study / "CASE1" / "grp_pct.dbf", kGrpPctLayout,
                       {"JETS|27|D|DW|STANDARD|70.00|70.00|50.00",
                        "JETS|09|D|DE|STANDARD|30.00|30.00|50.00",
                        "PROPS|22|D|D22|STANDARD|100.00|100.00|100.00"});
        });
    for (const char* group : {"JETS-A", "PROPS-A"})
        EXPECT_TRUE(
            contains(messages, std::string("E> Cannot find group percents for group-operation ") +
                                   group + " in case CASE1\n"))
            << group << "\n"
            << messages;
}

TEST(OperationsRun, WarningsOnlyEndWithOne) {
    // The study's substitution record wins over the system's: members 60 and 30 are
    // renormalized to 66.67 and 33.33.
    fs::path study = demoCopy();
    writeTable(study / "acft_sub.dbf", kAcftSubLayout,
               {"SUBJT1|Study fleet|JETLG1|60.0|JETSM1|30.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0"});
    ProgramRun run = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"});
    EXPECT_EQ(run.status, 1) << run.console;
    EXPECT_TRUE(contains(
        run.console, "See warning file " + folderArg(study) + "CASE1/Error&Warning.txt\nWARNING\n"))
        << run.console;
    const std::string messages = errorFileOf(study);
    EXPECT_EQ(countOf(messages, "w  "), 2) << messages;
    EXPECT_TRUE(contains(messages,
                         "w  Aircraft percents do not add to 100% for substitution SUBJT1\n"
                         "w  These aircraft percents were renormalized to add to 100%\n"));
    EXPECT_FALSE(contains(messages, "Cannot find scenario"));

    // SUBJT1 departs 2 / 1 / 0.5 on 27 DN, where JETLG1 itself flies 3 / 1 / 0.5.
    const auto rows = tableRows(study / "CASE1" / "ops_calc.dbf");
    const auto large = countsOf(rows, "JETLG1|D|STANDARD|1|27|DN|0");
    const auto small = countsOf(rows, "JETSM1|D|STANDARD|1|27|DN|0");
    const std::array<double, 3> subCounts = {2.0, 1.0, 0.5};
    const std::array<double, 3> ownCounts = {3.0, 1.0, 0.5};
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_NEAR(large[p], ownCounts[p] + subCounts[p] * 2.0 / 3.0, 1e-6);
        EXPECT_NEAR(small[p], subCounts[p] / 3.0, 1e-6);
    }
}

TEST(OperationsRun, CaseWithoutCaseRecordIsReportedAndSkipped) {
    fs::path study = demoCopy();
    fs::create_directories(study / "CASE2");
    ProgramRun run = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1", "CASE2"});
    EXPECT_EQ(run.status, 1) << run.console;
    const std::string messages = errorFileOf(study);
    EXPECT_EQ(countOf(messages, "Cannot find scenario"), 1) << messages;
    EXPECT_TRUE(contains(messages, "w  Cannot find scenario " + folderArg(study) + "CASE2/\n"));
    EXPECT_TRUE(fs::exists(study / "CASE1" / "ops_calc.dbf"));
    EXPECT_FALSE(fs::exists(study / "CASE2" / "ops_calc.dbf"));
}

// A table padded after its end mark, as some writers leave it, is whole: a byte of 0 or a
// blank after the end mark of ops_flt.dbf gives the clean table's calculated operations.
TEST(OperationsRun, FlightsPaddedAfterTheirEndMarkGiveTheCleanTablesOperations) {
    // The table's date aside, which is the day it is written.
    const auto withoutDate = [](std::string bytes) { return bytes.replace(1, 3, 3, '\0'); };
    const fs::path clean = demoCopy("clean");
    ASSERT_EQ(runFlightProgram({"O", kProgramFolder, folderArg(clean), "CASE1"}).status, 0);
    const std::string expected = withoutDate(readText(clean / "CASE1" / "ops_calc.dbf"));
    for (const char pad : {'\0', ' '}) {
        SCOPED_TRACE(pad == ' ' ? "a blank" : "a byte of 0");
        const fs::path study = demoCopy(pad == ' ' ? "blank" : "zero");
        const fs::path flights = study / "CASE1" / "ops_flt.dbf";
        const std::string padded = readText(flights) + pad;
        ASSERT_EQ(padded[padded.size() - 2], '\x1A');
        writeText(flights, padded);
        const ProgramRun run = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"});
        EXPECT_EQ(run.status, 0) << run.console << errorFileOf(study);
        EXPECT_EQ(withoutDate(readText(study / "CASE1" / "ops_calc.dbf")), expected);
        EXPECT_EQ(readText(flights), padded) << "only read";
    }
}
