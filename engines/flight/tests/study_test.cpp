/*
 * Tests Study::read_study on study folders built by the support helpers. Each test writes a binary
 * study.apx header and a study.csv list file, sets up Global from a fixed command line, and reads
 * the study while capturing stdout. Then it checks the values and lists read, or, for refused
 * files, the console text, g.fatal() and the error lines that g.finish writes to
 * CASE1/Error&Warning.txt.
 */
#include "engines/flight/study.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engines/flight/global.h"
#include "engines/flight/tests/flight_test_support.h"

using namespace apx::flight;
using namespace apx::flight::test;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
// Sets the run up on `study` and reads the study; the console text lands in `console`.
bool readStudy(const StudyFolder& folder, Global& g, Study& s, std::string& console) {
    // Six arguments: program name, mode "O", program folder, study folder path, case "CASE1" and a
    // token. set_name_and_mode must see the same argc and argv before construct runs.
    std::vector<std::string> args = {"flight",      "O",     kProgramFolder,
                                     folder.path(), "CASE1", "token"};
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    g.set_name_and_mode(6, argv.data());
    CaptureStdout();
    // read_study runs only when construct succeeds. The capture covers both, so messages from
    // either are returned in `console`.
    bool ok = g.construct(6, argv.data(), s) && s.read_study(g);
    console = GetCapturedStdout();
    return ok;
}
}  // namespace

// Units 1 means metres, and elevation is turned into feet (100 / 0.3048 = 328.08…), while units 0
// keeps the value. Airport ids longer than four characters are cut to four. Latitude and longitude
// come in as radians and are stored as degrees, and the map is centred on that origin.
TEST(ReadStudy, HeaderValuesInFeetAndDegrees) {
    struct {
        int16_t units;
        std::string id;
        float elevation;
        std::string expectedId;
        double expectedFeet;
    } rows[] = {
        {1, "KTST", 100.0f, "KTST", 328.0839895013123},
        {0, "KTST", 100.0f, "KTST", 100.0},
        {1, "LONGID", -12.5f, "LONG", -12.5 / 0.3048},
        {0, "", 0.0f, "", 0.0},
    };
    for (auto& r : rows) {
        StudyFolder folder;
        StudyHeader h;
        h.units = r.units;
        h.airportId = r.id;
        h.elevation = r.elevation;
        h.latRad = 0.5;
        h.lonRad = -1.25;
        writeText(folder.dir / "study.apx", studyApxBytes(h));
        Global g;
        Study s;
        std::string console;
        ASSERT_TRUE(readStudy(folder, g, s, console)) << console;
        EXPECT_EQ(s.units, r.units);
        EXPECT_EQ(s.airportId, r.expectedId);
        EXPECT_NEAR(s.airportElevation, r.expectedFeet, 1e-9);
        EXPECT_DOUBLE_EQ(s.origin.lat, 0.5 * 180.0 / M_PI);
        EXPECT_DOUBLE_EQ(s.origin.lon, -1.25 * 180.0 / M_PI);
        EXPECT_EQ(s.origin.x, 0.0);
        EXPECT_DOUBLE_EQ(s.map.OriginLatDegrees(), s.origin.lat);
        // Starting from 1 means the check for 0 fails if LatLongToXY leaves x or y unwritten.
        double x = 1, y = 1;
        EXPECT_TRUE(s.map.LatLongToXY(s.origin.lat, s.origin.lon, &x, &y, false));
        EXPECT_NEAR(x, 0.0, 1e-9);
        EXPECT_NEAR(y, 0.0, 1e-9);
    }
}

// The lists as the program reads them: of two lines of a key the later, and on it every
// identifier, whatever its count says (the program corrects the count when it saves).
TEST(ReadStudy, AircraftListsAndSubstitutions) {
    // Traced: "B737 300" is read as B737 and the blank quoted id is dropped. The lowercase
    // "helicopters" key still gives kind 'H'. The second MILITARY_AIRCRAFT line replaces the first
    // despite its count of -3. SUBSTITUTIONS gives three entries against a count of 2, and OTHER
    // adds nothing. Both lists come out in key order.
    StudyFolder folder(
        {"CASE1"},
        "CIVIL_AIRCRAFT,3,\"B737 300\",A320,\"  "
        "\"\nhelicopters,1,H500\nMILITARY_AIRCRAFT,5,F16\n"  // fewer ids than counted
        "SUBSTITUTIONS,2,SUB2,SUB1,EXTRA\nMILITARY_AIRCRAFT,-3,F15,F16\nOTHER,1,Z\n");
    Global g;
    Study s;
    std::string console;
    ASSERT_TRUE(readStudy(folder, g, s, console)) << console;
    std::vector<std::pair<std::string, char>> ids;
    for (auto& a : s.acftIdList) ids.emplace_back(a.key, a.kind);
    const std::vector<std::pair<std::string, char>> expected = {
        {"A320", 'C'}, {"B737", 'C'}, {"F15", 'M'}, {"F16", 'M'}, {"H500", 'H'}};
    EXPECT_EQ(ids, expected);
    ASSERT_EQ(s.substitutions.size(), 3u);
    EXPECT_EQ(s.substitutions[0].key, "EXTRA");
    EXPECT_EQ(s.substitutions[1].key, "SUB1");
    EXPECT_EQ(s.substitutions[2].key, "SUB2");
}

// What honest editors leave is read as the program reads it; a line with a NUL byte is no
// line, and the next one is read.
TEST(ReadStudy, ListsOfAFileAsEditorsLeaveItOrWithANulByte) {
    using namespace std::string_literals;
    // Each row names a way a file can end or begin; only the helicopter ids read are compared.
    const struct {
        const char* what;
        std::string csv;
        std::vector<std::string> helicopters;
    } rows[] = {
        {"a last line without its end",
         "CIVIL_AIRCRAFT, 0\r\nHELICOPTERS, 2, HELO01, HELO02",
         {"HELO01", "HELO02"}},
        {"a byte-order mark before the first key",
         "\xEF\xBB\xBFHELICOPTERS, 2, HELO01, HELO02\r\n",
         {"HELO01", "HELO02"}},
        {"a NUL byte inside a later line",
         "HELICOPTERS, 2, HELO01, HELO02\r\nHELICOPTERS, 1, HEL\0O03\r\nTERRAIN_DIR, \r\n"s,
         {"HELO01", "HELO02"}},
        {"a NUL byte inside an earlier line",
         "HELICOPTERS, 1, HEL\0O03\r\nHELICOPTERS, 2, HELO01, HELO02\r\n"s,
         {"HELO01", "HELO02"}},
        {"blank lines only", "\r\n  \r\n", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        StudyFolder folder({"CASE1"}, r.csv);
        Global g;
        Study s;
        std::string console;
        ASSERT_TRUE(readStudy(folder, g, s, console)) << console;
        std::vector<std::string> helicopters;
        for (auto& a : s.acftIdList)
            if (a.kind == 'H') helicopters.push_back(a.key);
        EXPECT_EQ(helicopters, r.helicopters);
    }
    // Lines ended by carriage returns alone would run together: the program refuses the file.
    StudyFolder folder({"CASE1"}, "HELICOPTERS, 1, HELO01\rCIVIL_AIRCRAFT, 0\r");
    Global g;
    Study s;
    std::string console;
    EXPECT_FALSE(readStudy(folder, g, s, console));
    CaptureStdout();
    // finish writes the collected messages to CASE1/Error&Warning.txt, which is read right after;
    // its console output is captured only to keep it out of the test log.
    g.finish(-3, s);
    GetCapturedStdout();
    const std::string text = readText(folder.dir / "CASE1" / "Error&Warning.txt");
    EXPECT_NE(
        text.find("E> Lines ended by a carriage return alone in " + folder.path() + "study.csv\n"),
        std::string::npos)
        << text;
}

// Each presence flag follows whether its path exists: the terrain folder and ground file are made
// here, AMBIENT_DIR points to a folder never created, and no boundary line is written.
TEST(ReadStudy, AvailabilityOfTheSettingsPaths) {
    StudyFolder folder;
    fs::create_directories(folder.dir / "terrain");
    writeText(folder.dir / "ground.txt", "g");
    writeText(folder.dir / "study.csv", "TERRAIN_DIR," + folder.path() + "terrain/\n" +
                                            "GROUND_FILE," + folder.path() + "ground.txt\n" +
                                            "AMBIENT_DIR," + folder.path() + "nothing/\n");
    Global g;
    Study s;
    std::string console;
    ASSERT_TRUE(readStudy(folder, g, s, console));
    EXPECT_TRUE(s.terrainPresent);
    EXPECT_TRUE(s.groundPresent);
    EXPECT_FALSE(s.ambientPresent);
    EXPECT_FALSE(s.boundaryPresent);
}

// In each row one file is missing or cut short. The console names the file after "Cannot open
// file:", g.fatal() turns true, and the error file gets one "E> Cannot open file" line with the
// same path.
TEST(ReadStudy, MissingOrShortFilesAreRefusedWithOneErrorLine) {
    struct {
        const char* what;
        std::string apx;  // empty: no study.apx
        bool csv;
        std::string file;
    } rows[] = {
        {"no study.apx", "", true, "study.apx"},
        {"header cut short", studyApxBytes(StudyHeader{}).substr(0, 20), true, "study.apx"},
        {"no study.csv", studyApxBytes(StudyHeader{}), false, "study.csv"},
    };
    for (auto& r : rows) {
        StudyFolder folder;
        // StudyFolder starts with both files, so the header is removed first and only written back
        // when the row gives bytes for it.
        fs::remove(folder.dir / "study.apx");
        if (!r.apx.empty()) writeText(folder.dir / "study.apx", r.apx);
        if (!r.csv) fs::remove(folder.dir / "study.csv");
        Global g;
        Study s;
        std::string console;
        EXPECT_FALSE(readStudy(folder, g, s, console)) << r.what;
        const std::string path = folder.path() + r.file;
        EXPECT_NE(console.find("Cannot open file:\n  " + path + "\n"), std::string::npos)
            << r.what << ": " << console;
        EXPECT_TRUE(g.fatal());
        CaptureStdout();
        g.finish(-3, s);
        GetCapturedStdout();
        std::string text = readText(folder.dir / "CASE1" / "Error&Warning.txt");
        EXPECT_NE(text.find("E> Cannot open file " + path + "\n"), std::string::npos) << r.what;
    }
}

// A header the program refuses to open is no study to run: its version, units other than feet
// and metres or a centre no study holds is refused with one error line naming the file and the
// value; the edges of the study setup's ranges are read.
TEST(ReadStudy, AHeaderTheProgramRefusesIsRefusedWithOneErrorLine) {
    // '@' in an expected message stands for the path of study.apx. The 16-bit units -1 shows as
    // 65535. 3100 metres is 10170.6 feet, beyond 9999.9, while the last row's values lie on the
    // range edges and must be read with no error line.
    const double degree = M_PI / 180.0;
    const struct {
        const char* what;
        std::uint16_t version;
        StudyHeader header;
        std::string error;  // after the path and ": "; empty: read
    } rows[] = {
        {"version 0xFFFF",
         0xFFFF,
         {},
         "Invalid study version in @: 65535 (this program reads 700)"},
        {"version 600", 600, {}, "Invalid study version in @: 600 (this program reads 700)"},
        {"units 0xFFFF",
         700,
         {.units = -1},
         "Invalid study units in @: 65535 (0 for feet, 1 for metres)"},
        {"units 0x0200",
         700,
         {.units = 0x0200},
         "Invalid study units in @: 512 (0 for feet, 1 for metres)"},
        {"latitude -inf",
         700,
         {.latRad = -HUGE_VAL},
         "Value no study can hold in @: latitude -inf is not within -73.000000 to 73.000000"},
        {"latitude 74",
         700,
         {.latRad = 74 * degree},
         "Value no study can hold in @: latitude 74 is not within -73.000000 to 73.000000"},
        {"longitude nan",
         700,
         {.lonRad = std::nan("")},
         "Value no study can hold in @: longitude nan is not within -180.000000 to 180.000000"},
        {"elevation in feet",
         700,
         {.elevation = 57001},
         "Value no study can hold in @: elevation 57001 is not within -500.0 to 9999.9"},
        {"elevation in metres",
         700,
         {.units = 1, .elevation = 3100},
         "Value no study can hold in @: elevation 10170.603674540682 is not within -500.0 to "
         "9999.9"},
        {"the study's edges",
         700,
         {.units = 1, .latRad = -73 * degree, .lonRad = 180 * degree, .elevation = 3047.97f},
         ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        StudyFolder folder;
        std::string bytes = studyApxBytes(r.header);
        // Overwrites the header's first two bytes with the row's version, in host byte order.
        std::memcpy(bytes.data(), &r.version, 2);
        writeText(folder.dir / "study.apx", bytes);
        Global g;
        Study s;
        std::string console;
        EXPECT_EQ(readStudy(folder, g, s, console), r.error.empty()) << console;
        EXPECT_EQ(g.fatal(), !r.error.empty());
        CaptureStdout();
        g.finish(r.error.empty() ? 0 : -3, s);
        GetCapturedStdout();
        const std::string text = readText(folder.dir / "CASE1" / "Error&Warning.txt");
        if (r.error.empty()) {
            EXPECT_EQ(text.find("E> "), std::string::npos) << text;
            continue;
        }
        std::string line = "E> " + r.error + "\n";
        line.replace(line.find('@'), 1, folder.path() + "study.apx");
        EXPECT_NE(text.find(line), std::string::npos) << text;
        // The first and last "E> " being at the same place means the file holds exactly one error
        // line.
        EXPECT_EQ(text.find("E> "), text.rfind("E> ")) << "one error line";
    }
}

// Both names differ from study.apx and study.csv only in case, yet they are found, and the default
// list file yields one aircraft id.
TEST(ReadStudy, FindsStudyFilesWhateverTheirCase) {
    StudyFolder folder;
    fs::rename(folder.dir / "study.apx", folder.dir / "STUDY.APX");
    fs::rename(folder.dir / "study.csv", folder.dir / "Study.Csv");
    Global g;
    Study s;
    std::string console;
    EXPECT_TRUE(readStudy(folder, g, s, console)) << console;
    EXPECT_EQ(s.acftIdList.size(), 1u);
}
