// The built program on copies of the demo study with values no study should hold, tables
// cut short and saves that fail part way: every run ends with its clear error (or a
// whole result) in bounded time, without a sanitizer report or a signal, and a failed
// save keeps the earlier table byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engines/common/dbf_table.h"
#include "engines/common/exit_codes.h"
#include "engines/common/flight_pth_reader.h"
#include "engines/common/start_token.h"
#include "engines/flight/tests/input_fixture.h"
#include "platform/base/testing/child_limits.h"

using namespace apx::flight::test;
using apx::engines::exitByte;
namespace code = apx::engines::flight_exit;

namespace {

// Far more than any of these runs needs: a run that never ends is killed and fails.
constexpr rlim_t kCpuSeconds = 120;

struct LimitedFlightRun {
    apx::testing::LimitedRun run;
    std::string console;
};

LimitedFlightRun flightWithFileSizeLimit(std::vector<std::string> args, rlim_t fileSize) {
    args.push_back(apx::engines::buildStartToken(""));
    const fs::path out = freshFolder("console") / "out.txt";
    apx::platform::ProcessOptions options;
    options.stdoutFile = out;
    LimitedFlightRun r;
    r.run = apx::testing::runProgramWithLimits(fs::path(APX_BIN_DIR) / "flight", args, options,
                                               {fileSize, kCpuSeconds});
    r.console = readText(out);
    return r;
}

LimitedFlightRun flight(std::vector<std::string> args) {
    return flightWithFileSizeLimit(std::move(args), RLIM_INFINITY);
}

// Writes `value` over field `field` (from 1) of record `row` (from 0), in place: numbers
// right-aligned, text left-aligned, as the table holds them.
void setField(const fs::path& table, int row, int field, const std::string& value) {
    apx::engines::DbfTable t;
    ASSERT_TRUE(t.open(apx::engines::DbfTable::kRead, table.string())) << table;
    const auto& f = t.field(field);
    ASSERT_LE(value.size(), f.length) << value;
    const bool number = f.type == 'N' || f.type == 'F';
    const std::string padded = number ? std::string(f.length - value.size(), ' ') + value
                                      : value + std::string(f.length - value.size(), ' ');
    const size_t at = 32 + 32 * static_cast<size_t>(t.field_count()) + 1 +
                      static_cast<size_t>(row) * t.header().record_length + f.offset;
    t.close();
    std::string bytes = readText(table);
    ASSERT_LE(at + padded.size(), bytes.size());
    bytes.replace(at, padded.size(), padded);
    writeText(table, bytes);
}

// Cuts the table after `kept` whole records and a part of the next; the header keeps its
// count.
void cutTable(const fs::path& table, int kept) {
    apx::engines::DbfTable t;
    ASSERT_TRUE(t.open(apx::engines::DbfTable::kRead, table.string())) << table;
    ASSERT_GT(t.record_count(), kept);
    const size_t length = 32 + 32 * static_cast<size_t>(t.field_count()) + 1 +
                          static_cast<size_t>(kept) * t.header().record_length + 3;
    t.close();
    std::string bytes = readText(table);
    bytes.resize(length);
    writeText(table, bytes);
}

using Damage = std::function<void(const fs::path& study, const fs::path& program)>;

// The case table cut as cutTable does.
Damage cutCaseTable(const std::string& name, int kept) {
    return [=](const fs::path& study, const fs::path&) { cutTable(study / "CASE1" / name, kept); };
}

// The scenario's fill-in elevation `value` in the demo study, made a study in metres when
// `metres` (its airport elevation, the header's last four bytes, the same 1500 ft in metres);
// with a fill-in terrain option the study's terrain folder is the study folder.
Damage fillIn(bool metres, const char* value, char terrain = 'N') {
    return [=](const fs::path& study, const fs::path&) {
        if (metres) {
            std::string bytes = readText(study / "study.apx");
            bytes[2] = 1;
            bytes[3] = 0;
            const float elevation = 1500.0f * 0.3048f;
            std::memcpy(bytes.data() + bytes.size() - 4, &elevation, 4);
            writeText(study / "study.apx", bytes);
        }
        setField(study / "scenario.dbf", 0, 37, value);
        setField(study / "scenario.dbf", 0, 19, std::string(1, terrain));
        if (terrain == 'N') return;
        std::string settings = readText(study / "study.csv");
        const std::string key = "TERRAIN_DIR, ";
        settings.insert(settings.find(key) + key.size(), folderArg(study));
        writeText(study / "study.csv", settings);
    };
}

struct HostileCase {
    const char* what;
    std::vector<std::string> words;  // mode and the words after the study folder
    Damage damage;
    int code;
    const char* line;  // in the error & warning file, '@' for the study folder; null for none
    const char* unchanged = nullptr;  // a study file the run leaves byte for byte
};

}  // namespace

TEST(HostileInput, EveryRunEndsWithItsErrorOrAWholeResult) {
    const std::vector<std::string> modeF = {"F", "SCEN1", "CASE1"};
    const std::vector<std::string> modeO = {"O", "CASE1"};
    const HostileCase cases[] = {
        {"a fixed-point profile speeding up from 142 to 330 knots in one step", modeF,
         [](const fs::path&, const fs::path& program) {
             setField(program / "sys_data" / "prof_pts.dbf", 3, 8, "330.0");
         },
         code::kOk, nullptr},
        // The widest its form (-500.0 to 500.0) takes.
        {"a runway-end headwind change of 500.0 percent", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "rwy_end.dbf", 0, 9, "500.0");
         },
         code::kOk, nullptr},
        // A number the field's form cannot hold (999999.0 is eight characters) is no input.
        {"a runway-end headwind change of 999999 percent", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "rwy_end.dbf", 0, 9, "999999");
         },
         code::kInput, "E> Bad number '999999' in record 1 field 9 (HEADWIND) in file "},
        // Numbers the field holds that its form takes from no user: the error line names the
        // table, the record and the field, and the run ends before it computes anything.
        {"a runway-end headwind change of 9999.9 percent", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "rwy_end.dbf", 0, 9, "9999.9");
         },
         code::kInput,
         "E> Value no form accepts in record 1 field 9 (HEADWIND) in file @rwy_end.dbf: HEADWIND "
         "9999.9 is not within -500.0 to 500.0\n"},
        {"a DAY count of -999.999999", modeO,
         [](const fs::path& study, const fs::path&) {
             setField(study / "CASE1" / "ops_flt.dbf", 0, 7, "-999.999999");
         },
         code::kReadOperations,
         "E> Value no form accepts in record 1 field 7 (DAY) in file @CASE1/ops_flt.dbf: DAY "
         "-999.999999 is not within 0.000000 to 9999.999999\n"},
        {"a location point at latitude 95", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "loc_pts.dbf", 0, 3, "95.000000");
         },
         code::kInput,
         "E> Value no form accepts in record 1 field 3 (LATITUDE) in file @loc_pts.dbf: LATITUDE "
         "95 is not within -89.999999 to 89.999999\n"},
        {"a runway end at -999.9 ft", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "rwy_end.dbf", 2, 4, "-999.9");
         },
         code::kInput,
         "E> Value no form accepts in record 3 field 4 (ELEV) in file @rwy_end.dbf: ELEV -999.9 "
         "is not within -500.0 to 9999.9\n"},
        {"a profile weight of 9999999 pounds", modeF,
         [](const fs::path&, const fs::path& program) {
             setField(program / "sys_data" / "profile.dbf", 0, 5, "9999999");
         },
         code::kComputeProfiles, "Not enough thrust to climb"},
        // Within what the segment form takes for a point, but no turn.
        {"a track segment turning 400 degrees", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "trk_segs.dbf", 8, 7, "400.0000");
         },
         code::kComputeTracks, "E> Turn angle (deg) must be from 0 to 360 on track"},
        {"a track segment turning 9999.9999 degrees", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "trk_segs.dbf", 8, 7, "9999.9999");
         },
         code::kInput,
         "E> Value no form accepts in record 9 field 7 (PARAM1) in file @trk_segs.dbf: PARAM1 "
         "9999.9999 is not within 0.0000 to 999.0000 or 0.0 to 360.0 or -999.0000 to "
         "999.0000\n"},
        {"ops_flt.dbf cut after 5 of its 13 records", modeO, cutCaseTable("ops_flt.dbf", 5),
         code::kReadOperations,
         "ops_flt.dbf' is damaged: its header counts 13 records, the file holds 5"},
        {"ops_aprt.dbf cut", modeO, cutCaseTable("ops_aprt.dbf", 2), code::kReadOperations,
         "ops_aprt.dbf' is damaged"},
        {"ops_helo.dbf cut", modeO, cutCaseTable("ops_helo.dbf", 2), code::kReadOperations,
         "ops_helo.dbf' is damaged"},
        {"ops_rnup.dbf cut", modeF, cutCaseTable("ops_rnup.dbf", 0), code::kInput,
         "ops_rnup.dbf' is damaged"},
        {"ops_rnup.dbf with a header size of 33", modeF,
         [](const fs::path& study, const fs::path&) {
             std::string bytes = readText(study / "CASE1" / "ops_rnup.dbf");
             bytes[8] = 33;
             bytes[9] = 0;
             writeText(study / "CASE1" / "ops_rnup.dbf", bytes);
         },
         code::kInput, "ops_rnup.dbf' is damaged: its header size 33 is wrong"},
        {"study.apx whose units word is 0xFFFF", modeF,
         [](const fs::path& study, const fs::path&) {
             std::string bytes = readText(study / "study.apx");
             bytes[2] = bytes[3] = '\xFF';
             writeText(study / "study.apx", bytes);
         },
         code::kStudyFiles, "study.apx: 65535 (0 for feet, 1 for metres)"},
        // A whole number is written as one: the number a text starts with is not the number it
        // reads as, so it is refused before anything is written.
        {"a grid of 0.6 points along I", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "SCEN1" / "grid.dbf", 1, 8, "0.6");
         },
         code::kInput,
         "E> Not a whole number '0.6' in record 2 field 8 (NUM_I) in file @SCEN1/grid.dbf\n"},
        {"a grid of 1e1 points along I", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "SCEN1" / "grid.dbf", 1, 8, "1e1");
         },
         code::kInput,
         "E> Not a whole number '1e1' in record 2 field 8 (NUM_I) in file @SCEN1/grid.dbf\n"},
        // Read as 0 it would be out of order and the table rewritten.
        {"a track segment numbered 0.6", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "trk_segs.dbf", 0, 5, "0.6");
         },
         code::kInput,
         "E> Not a whole number '0.6' in record 1 field 5 (SEG) in file @trk_segs.dbf\n",
         "trk_segs.dbf"},
        // A blank whole number holds no digits and reads as 0, as a refinement the table
        // leaves blank.
        {"a blank refinement", modeF,
         [](const fs::path& study, const fs::path&) {
             setField(study / "scenario.dbf", 0, 13, "");
         },
         code::kOk, nullptr},
        // The fill-in elevation as the run options form takes it, in the study's units: at each
        // end of its range it runs, with fill-in terrain or without, and one past it is refused.
        {"a fill-in of 13000 ft without fill-in terrain", modeF, fillIn(false, "13000"), code::kOk,
         nullptr},
        {"a fill-in of 30000 ft", modeF, fillIn(false, "30000", 'I'), code::kOk, nullptr},
        {"a fill-in of -600 ft", modeF, fillIn(false, "-600", 'J'), code::kOk, nullptr},
        {"a fill-in of 30001 ft", modeF, fillIn(false, "30001"), code::kReadOperations,
         "E> Value no form accepts in record 1 field 37 (FILL_ELEV) in file @scenario.dbf: "
         "FILL_ELEV 30001 is not within -600 to 30000\n"},
        {"a fill-in of -601 ft", modeF, fillIn(false, "-601", 'I'), code::kReadOperations,
         "E> Value no form accepts in record 1 field 37 (FILL_ELEV) in file @scenario.dbf: "
         "FILL_ELEV -601 is not within -600 to 30000\n"},
        {"a fill-in of 9144 m", modeF, fillIn(true, "9144", 'I'), code::kOk, nullptr},
        {"a fill-in of -183 m", modeF, fillIn(true, "-183", 'E'), code::kOk, nullptr},
        {"a fill-in of 9145 m", modeF, fillIn(true, "9145", 'I'), code::kReadOperations,
         "E> Value no form accepts in record 1 field 37 (FILL_ELEV) in file @scenario.dbf: "
         "FILL_ELEV 9145 is not within -183 to 9144\n"},
        {"a fill-in of -184 m", modeF, fillIn(true, "-184"), code::kReadOperations,
         "E> Value no form accepts in record 1 field 37 (FILL_ELEV) in file @scenario.dbf: "
         "FILL_ELEV -184 is not within -183 to 9144\n"},
        // The spacing is held as typed to the same bounds in either units.
        {"a spacing of 10000 m", modeF,
         [](const fs::path& study, const fs::path& program) {
             fillIn(true, "0")(study, program);
             setField(study / "scenario.dbf", 0, 41, "10000.0");
         },
         code::kOk, nullptr},
        {"a spacing of 10000.1 m", modeF,
         [](const fs::path& study, const fs::path& program) {
             fillIn(true, "0")(study, program);
             setField(study / "scenario.dbf", 0, 41, "10000.1");
         },
         code::kReadOperations,
         "E> Value no form accepts in record 1 field 41 (SPACING) in file @scenario.dbf: "
         "SPACING 10000.1 is not within 1.0 to 10000.0\n"},
        {"ops_helo.dbf empty", modeO,
         [](const fs::path& study, const fs::path&) {
             writeText(study / "CASE1" / "ops_helo.dbf", "");
         },
         code::kReadOperations, "ops_helo.dbf' is damaged: it is empty"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path study = demoCopy();
        const fs::path program = programCopy();
        c.damage(study, program);
        const std::string before = c.unchanged ? readText(study / c.unchanged) : "";
        std::vector<std::string> args = {c.words[0], folderArg(program), folderArg(study)};
        args.insert(args.end(), c.words.begin() + 1, c.words.end());
        const LimitedFlightRun r = flight(args);
        EXPECT_EQ(r.run.status, exitByte(c.code)) << r.console;
        EXPECT_FALSE(r.run.sanitizerReported()) << r.run.errors;
        const fs::path messages =
            study / (c.words[0] == "F" ? "SCEN1" : "CASE1") / "Error&Warning.txt";
        const std::string text = readText(messages);
        if (c.line) {
            std::string line = c.line;
            if (const auto at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, folderArg(study));
            EXPECT_TRUE(contains(text, line)) << text;
        } else {
            EXPECT_FALSE(contains(text, "E> ")) << text;
        }
        if (c.unchanged) {
            EXPECT_EQ(readText(study / c.unchanged), before) << c.unchanged;
            EXPECT_FALSE(fs::exists(study / (std::string(c.unchanged) + ".bak")));
        }
        if (c.code == code::kOk) {
            // The path of the profile with the large step is written and reads whole.
            apx::engines::FlightPthReader reader;
            EXPECT_TRUE(reader.open((study / "SCEN1" / "CASE1" / "flight.pth").string()))
                << reader.error();
        }
    }
}

// The operations of a case saved while its writes fail part way (as on a full disk): the
// run ends with the calculation's error, and the earlier table is kept byte for byte.
TEST(HostileInput, FailedSaveOfTheCalculatedOperationsKeepsTheEarlierTable) {
    const fs::path study = demoCopy();
    const std::vector<std::string> args = {"O", kProgramFolder, folderArg(study), "CASE1"};
    ASSERT_EQ(flight(args).run.status, 0);
    const fs::path table = study / "CASE1" / "ops_calc.dbf";
    const std::string earlier = readText(table);
    ASSERT_GT(earlier.size(), 1024u);
    setField(study / "CASE1" / "ops_flt.dbf", 0, 7, "9.000000");  // a new table would differ

    const LimitedFlightRun r = flightWithFileSizeLimit(args, 1024);
    EXPECT_EQ(r.run.status, exitByte(code::kCalculateOperations)) << r.console;
    EXPECT_FALSE(r.run.sanitizerReported()) << r.run.errors;
    EXPECT_TRUE(contains(r.console, "FATAL ERRORS WHILE CALCULATING FLIGHT OPERATIONS"));
    const std::string text = readText(study / "CASE1" / "Error&Warning.txt");
    EXPECT_TRUE(contains(text, "E> Cannot write file ") && contains(text, "ops_calc.dbf")) << text;
    EXPECT_EQ(readText(table), earlier);
    for (const auto& e : fs::directory_iterator(study / "CASE1"))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();

    // Without the limit the new table replaces it.
    ASSERT_EQ(flight(args).run.status, 0);
    EXPECT_NE(readText(table), earlier);
}

// Profile points saved while writes fail: the run ends with the write error instead of
// "OK". An earlier table is deleted when every profile-point run starts, so none is left,
// and no cut one either.
TEST(HostileInput, FailedSaveOfTheProfilePointsEndsTheRunWithTheWriteError) {
    const fs::path study = demoCopy();
    // One operation only, so that the case's calculated operations still fit the limit.
    for (const char* name : {"ops_flt.dbf", "ops_aprt.dbf", "ops_helo.dbf"}) {
        std::string bytes = readText(study / "CASE1" / name);
        const size_t kept = name[4] == 'f' ? 1 : 0;
        const auto word = [&bytes](size_t at) {
            return static_cast<size_t>(static_cast<unsigned char>(bytes[at]) |
                                       static_cast<unsigned char>(bytes[at + 1]) << 8);
        };
        bytes.resize(word(8) + kept * word(10));  // the records kept, then the end mark
        bytes += '\x1A';
        bytes[4] = static_cast<char>(kept);
        bytes[5] = bytes[6] = bytes[7] = 0;
        writeText(study / "CASE1" / name, bytes);
    }
    const std::vector<std::string> args = {
        "P", kProgramFolder, folderArg(study), "CASE1", "JETLG1", "D", "09"};
    const fs::path table = study / "calc_prof_pts.dbf";
    ASSERT_EQ(flight(args).run.status, 0);
    ASSERT_GT(fs::file_size(table), 2048u);

    const LimitedFlightRun r = flightWithFileSizeLimit(args, 2048);
    EXPECT_EQ(r.run.status, exitByte(code::kWriteFlightPaths)) << r.console;
    EXPECT_FALSE(r.run.sanitizerReported()) << r.run.errors;
    EXPECT_TRUE(contains(r.console, "FATAL WRITE FLIGHT PATH ERRORS")) << r.console;
    const std::string text = readText(study / "CASE1" / "Error&Warning.txt");
    EXPECT_TRUE(contains(text, "E> Cannot write file ") && contains(text, "calc_prof_pts.dbf"))
        << text;
    EXPECT_FALSE(fs::exists(table));
    for (const auto& e : fs::directory_iterator(study))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}
