// The two files of a study: study.apx byte by byte, and study.csv in its written order, read
// back in any order and case, with its list lines and its one-character texts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "apx/app/study/contour_smoothing.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_settings.h"
#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"
#include "study_csv_lines.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Writes the text in binary mode, so line ends reach the file exactly as given (CR LF, LF, CR
// alone or none) and NUL bytes carried by a std::string survive. The stream truncates any file
// already there, so each case replaces the one before it.
void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Radians in one degree. The header holds latitudes and longitudes in radians, so 39.75 * kDegree
// is what a RADAR_LAT/LONG value of 39.750000 must read as.
constexpr double kDegree = 3.141592653589793 / 180.0;

// study.csv for a header with its defaults, civil airplanes JETLG1 and JETSM1 and military
// airplane F16A.
const std::vector<std::string> kDefaultLines =
    apptest::StudyCsvLines({"CIVIL_AIRCRAFT, 2, JETLG1, JETSM1", "SUBSTITUTIONS, 0",
                            "HELICOPTERS, 0", "MILITARY_AIRCRAFT, 1, F16A"});

class StudyFiles : public ::testing::Test {
protected:
    // Each test builds its own study files under the directory this call returns, so one test's
    // study.csv is never another's input.
    fs::path dir_ = apx::testing::freshTestDir("study_files", "");
};

// Writing from a header with its defaults must give exactly the 29 lines of kDefaultLines, each
// ended by CR LF. Index k of AircraftLists is list number k + 1: civil, substitutions,
// helicopters, military.
TEST_F(StudyFiles, SettingsAreWrittenInTheirOrderWithCrLf) {
    StudyHeader header;
    header.SetDefaults(false, "");
    apx::app::AircraftLists lists;
    lists[0] = {"JETLG1      ", "jetsm1"};  // blank padded in the set; written trimmed, upper case
    lists[1] = {"", "            "};        // a blank identifier is never listed
    lists[3] = {"F16A        "};
    ASSERT_TRUE(apx::app::WriteStudySettings((dir_ / "study.csv").string(), header, lists));
    EXPECT_EQ(apx::testing::readFile(dir_ / "study.csv"), apptest::CrLfText(kDefaultLines));
    EXPECT_EQ(kDefaultLines.size(), 29u);
}

// Keys are matched without regard to case or order. A line with an unknown key, or with no key at
// all, changes nothing, and lines may end in LF alone.
TEST_F(StudyFiles, KeysReadInAnyOrderAndCaseOtherKeysIgnored) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> civil;  // as written; the document puts them in upper case
    } const cases[] = {
        {"written order",
         "CIVIL_AIRCRAFT, 2, JETLG1, JETSM1\r\nTERRAIN_INTERVAL, 250.0\r\nTERRAIN_DIR, "
         "\"/data/t,1/\"\r\n"
         "AMBIENT_DIR, \r\nRADAR_UNITS, m\r\nRADAR_STUDY_CENTER, Y\r\nRADAR_LAT/LONG, 39.750000, "
         "-98.500000\r\n"
         "ACFT_MENU_TYPE, MILITARY\r\n",
         {"JETLG1", "JETSM1"}},
        {"shuffled, lower case, other keys, LF",
         "acft_menu_type, MILITARY\nSOMETHING_ELSE, 1, 2\nradar_lat/long, 39.750000, -98.500000\n"
         "Radar_Study_Center, y\nradar_units, m\nambient_dir, \nterrain_dir, \"/data/t,1/\"\n# no "
         "key\n"
         "terrain_interval, 250.0\ncivil_aircraft, 2, jetlg1 , JETSM1\n",
         {"JETLG1", "JETSM1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir_ / "study.csv", c.text);
        StudyHeader h;
        // Set beforehand so that the empty value of "AMBIENT_DIR, " shows it is read as an empty
        // text and not skipped.
        h.ambientDir = "before";
        apx::app::AircraftLists lists;
        ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists));
        // The second case's " jetlg1 " is expected back trimmed and in upper case, the same as the
        // first case's JETLG1.
        EXPECT_EQ(lists[0], c.civil);
        EXPECT_EQ(h.terrainInterval, 250.0f);
        // The quotes are removed and the comma inside them stays part of the value; it does not
        // split the field.
        EXPECT_EQ(h.terrainDir, "/data/t,1/");
        EXPECT_EQ(h.ambientDir, "") << "\"KEY, \" reads empty";
        EXPECT_EQ(h.radarMetric, 1) << "\"m\" is metric";
        EXPECT_EQ(h.radarStudyCenter, 1);
        // Degrees in the file become radians in the header, compared to within 1e-12.
        EXPECT_NEAR(h.radarCenter.lat, 39.75 * kDegree, 1e-12);
        EXPECT_NEAR(h.radarCenter.lon, -98.5 * kDegree, 1e-12);
        EXPECT_EQ(h.acftMenuType, "MILITARY");
        EXPECT_EQ(h.terrainCornerX, -8.0f) << "a missing key keeps its default";
    }
}

// RADAR_UNITS is metric only for the single letter M or m. "E", "metric" and an empty value all
// give 0. A DXF_FILE value of one character reads as an empty text.
TEST_F(StudyFiles, LettersAndOneCharacterTexts) {
    struct Case {
        const char* line;
        int metric;
        const char* dxf;
    } const cases[] = {
        {"RADAR_UNITS, M\r\nDXF_FILE, x\r\n", 1,
         ""},  // one character is how an empty text comes back
        {"RADAR_UNITS, E\r\nDXF_FILE, ab\r\n", 0, "ab"},
        {"RADAR_UNITS, metric\r\nDXF_FILE, a b\r\n", 0, "a b"},
        {"RADAR_UNITS, \r\n", 0, "keep"},
    };
    for (const Case& c : cases) {
        WriteAll(dir_ / "study.csv", c.line);
        StudyHeader h;
        // 7 is a value no line gives, so the 0 of the empty RADAR_UNITS case shows that the line
        // was read and set the field.
        h.radarMetric = 7;
        // Only the last case has no DXF_FILE line, and its expected "keep" shows that a missing
        // key leaves the field untouched.
        h.dxfFile = "keep";
        apx::app::AircraftLists lists;
        ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists));
        EXPECT_EQ(h.radarMetric, c.metric) << c.line;
        EXPECT_EQ(h.dxfFile, c.dxf) << c.line;
    }
}

// The count on a list line bounds the identifiers it holds; it does not fix their number. A count
// of 4 or of 1 over two identifiers reads both and records the count as written, to be corrected.
// A count of 299 or more, a negative count or one that is no number is refused, though the
// identifiers are still read.
TEST_F(StudyFiles, AListLinesCountIsABoundAndOnlyAnImpossibleOneIsRefused) {
    struct Case {
        const char* line;
        std::vector<std::string> read;
        bool refused;
        const char* corrected;  // the count as written when the identifiers correct it
    } const cases[] = {
        {"HELICOPTERS, 2, HELO01, HELO02", {"HELO01", "HELO02"}, false, nullptr},
        {"HELICOPTERS, 4, HELO01, HELO02",
         {"HELO01", "HELO02"},
         false,
         "4"},  // two missing: read as there are
        {"HELICOPTERS, 1, HELO01, HELO02",
         {"HELO01", "HELO02"},
         false,
         "1"},  // every one present is kept
        {"HELICOPTERS, 2, HELO01, , HELO02", {"HELO01", "HELO02"}, false, nullptr},
        {"HELICOPTERS, 298, HELO01", {"HELO01"}, false, "298"},
        {"HELICOPTERS, 299, HELO01", {"HELO01"}, true, nullptr},  // beyond what a line may hold
        {"HELICOPTERS, 20000000, HELO01, HELO02", {"HELO01", "HELO02"}, true, nullptr},
        {"HELICOPTERS, -1, HELO01", {"HELO01"}, true, nullptr},
        {"HELICOPTERS, two, HELO01", {"HELO01"}, true, nullptr},
        {"HELICOPTERS, 0", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every file also carries a military identifier of 13 characters, which the reader must
        // keep: refusing it is the document's task, not the reader's.
        WriteAll(dir_ / "study.csv",
                 std::string(c.line) + "\r\nMILITARY_AIRCRAFT, 1, ABCDEFGHIJKLM\r\n");
        StudyHeader h;
        apx::app::AircraftLists lists;
        // Collects what the read found wrong: lines it could not read, list lines whose count was
        // refused, and counts to correct.
        apx::app::SettingsAsRead damage;
        ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists, &damage));
        EXPECT_EQ(lists[2], c.read);
        EXPECT_TRUE(damage.unread.empty());
        const apx::app::RefusedListLines& refused = damage.refused;
        ASSERT_EQ(refused.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            // The list number is one-based, so helicopters, held in lists[2], are list 3.
            EXPECT_EQ(refused[0].list, 3);
            EXPECT_EQ(refused[0].fields.at(0), "HELICOPTERS");
            // For example, "HELICOPTERS, 20000000, HELO01, HELO02" keeps four fields: the key, the
            // count and both identifiers.
            EXPECT_EQ(refused[0].fields.size(), c.read.size() + 2) << "the line's fields as read";
        }
        ASSERT_EQ(damage.corrected.size(), c.corrected != nullptr ? 1u : 0u);
        if (c.corrected != nullptr) {
            EXPECT_EQ(damage.corrected[0].list, 3);
            // The count is kept as the text that was written ("4", "1", "298"), beside the number
            // of identifiers actually found.
            EXPECT_EQ(damage.corrected[0].count, c.corrected);
            EXPECT_EQ(damage.corrected[0].identifiers, c.read.size());
        }
        EXPECT_EQ(lists[3], std::vector<std::string>{"ABCDEFGHIJKLM"})
            << "refused later, by the document";
    }
    // ListKey turns the one-based list number into the key written in the file.
    EXPECT_STREQ(apx::app::ListKey(3), "HELICOPTERS");
    StudyHeader h;
    apx::app::AircraftLists lists;
    // Every line here ends in CR alone. The read fails as a whole, and the terrain interval keeps
    // its default of 100 rather than taking 250.
    WriteAll(dir_ / "study.csv", "CIVIL_AIRCRAFT, 1, JETLG1\rTERRAIN_INTERVAL, 250.0\r");
    EXPECT_FALSE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists))
        << "lines ended by CR alone would run together";
    EXPECT_EQ(h.terrainInterval, 100.0f);
}

// Lines the program cannot read change no setting and are written back as they were read, in
// their places: before the line of the key that followed them.
TEST_F(StudyFiles, LinesThatCannotBeReadAreKeptInTheirPlaces) {
    // Copies the default lines, removes `drop` of them at zero-based index `at` and inserts
    // `added` there. For example, with(2, 1, {...}) replaces the third line, HELICOPTERS, whose
    // line number in the file is 3.
    const auto with = [](std::size_t at, std::size_t drop, std::vector<std::string> added) {
        std::vector<std::string> lines = kDefaultLines;
        lines.erase(lines.begin() + static_cast<long>(at),
                    lines.begin() + static_cast<long>(at + drop));
        lines.insert(lines.begin() + static_cast<long>(at), added.begin(), added.end());
        return lines;
    };
    // The default file as text, for the cases that append lines to it or cut its last line end.
    const std::string all = apptest::CrLfText(kDefaultLines);
    struct Case {
        const char* what;
        std::string text;
        // Line numbers are one-based and count every line of the file, blank ones included.
        std::vector<int> numbers;  // of the unread lines
        // An empty text means the rewrite must give back exactly the text that was read.
        std::string written;
        std::vector<std::string> helicopters;
        float interval;
        const char* menu;
    } const cases[] = {
        {"a key misspelled",
         apptest::CrLfText(with(2, 1, {"HELICOPTRS, 2, HELO01, HELO02"})),
         {3},
         // the missing key's line is written as every missing key is, the kept one after it
         apptest::CrLfText(with(3, 0, {"HELICOPTRS, 2, HELO01, HELO02"})),
         {},
         100.0f,
         "CIVIL"},
        {"a line of another key and a blank one",
         apptest::CrLfText(with(5, 0, {"# edited by hand, \"x,y\"", ""})),
         {6, 7},
         "",
         {},
         100.0f,
         "CIVIL"},
        // A setting given on unread lines only is written by them while it keeps its value.
        {"a number that is not one",
         apptest::CrLfText(with(4, 1, {"TERRAIN_INTERVAL, 25O.0"})),
         {5},
         "",
         {},
         100.0f,
         "CIVIL"},
        {"a setting without its value",
         apptest::CrLfText(with(4, 1, {"terrain_interval"})),
         {5},
         "",
         {},
         100.0f,
         "CIVIL"},
        {"a NUL byte inside a line: the next line is read",
         apptest::CrLfText(with(2, 1, {"HELICOPTERS, 2, HEL\0O01, HELO02"s})),
         {3},
         "",
         {},
         100.0f,
         "CIVIL"},
        // Never after the program's own line, which a reader taking the later line must take.
        {"a line of a key after the key's own line",
         all + "HELICOPTERS, 2, HEL\0O01, HELO02\r\nterrain_interval, x\r\n"s,
         {30, 31},
         apptest::CrLfText(with(4, 0, {"terrain_interval, x"}))
             .insert(apptest::CrLfText(kDefaultLines).find("HELICOPTERS"),
                     "HELICOPTERS, 2, HEL\0O01, HELO02\r\n"s),
         {},
         100.0f,
         "CIVIL"},
        // What editors leave is read, and kept.
        {"a last line without its line end",
         all.substr(0, all.size() - 2),
         {},
         "",
         {},
         100.0f,
         "CIVIL"},
        {"a byte-order mark before the first key",
         "\xEF\xBB\xBF" + all,
         {},
         "",
         {},
         100.0f,
         "CIVIL"},
        {"a line broken in two",
         apptest::CrLfText(with(2, 1, {"HELICOPTERS, 2, HEL", "O01, HELO02"})),
         {4},
         apptest::CrLfText(with(2, 1, {"HELICOPTERS, 1, HEL", "O01, HELO02"})),
         {"HEL"},
         100.0f,
         "CIVIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept so that the empty `written` cases can compare the rewrite with this text.
        const std::string text = c.text;
        WriteAll(dir_ / "study.csv", text);
        StudyHeader h;
        // Defaults first, so any value the file does not set is known. The menu type is then set
        // to CIVIL, which every case expects after the read.
        h.SetDefaults(false, "");
        h.acftMenuType = "CIVIL";
        apx::app::AircraftLists lists;
        apx::app::SettingsAsRead damage;
        ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists, &damage));
        std::vector<int> numbers;
        for (const auto& line : damage.unread) numbers.push_back(line.number);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(lists[2], c.helicopters);
        // An unread TERRAIN_INTERVAL line sets nothing, so every case expects the default 100.
        EXPECT_EQ(h.terrainInterval, c.interval);
        EXPECT_EQ(h.acftMenuType, c.menu);
        EXPECT_EQ(lists[0], (std::vector<std::string>{"JETLG1", "JETSM1"}))
            << "the other lines read";
        EXPECT_EQ(lists[3], std::vector<std::string>{"F16A"});

        // The damage is passed back to the writer. That is what puts each unread line back in its
        // place, just before the line of the key that followed it.
        ASSERT_TRUE(apx::app::WriteStudySettings((dir_ / "study.csv").string(), h, lists, damage));
        EXPECT_EQ(apx::testing::readFile(dir_ / "study.csv"), c.written.empty() ? text : c.written);
    }
}

// Of two lines of a key the later is read, as the flight engine reads it, and is the one
// written; the key is named. A refused count on the earlier line is no longer the list's.
TEST_F(StudyFiles, AKeyGivenTwiceIsNamedAndItsLaterLineReadAndWritten) {
    // The first civil line has a count that would be refused. The four lines appended after it,
    // numbered 30 to 33, repeat three keys, one of them in mixed case.
    const std::vector<std::string> lines =
        apptest::StudyCsvLines({"CIVIL_AIRCRAFT, many, JETLG1", "SUBSTITUTIONS, 0",
                                "HELICOPTERS, 0", "MILITARY_AIRCRAFT, 1, F16A"});
    WriteAll(dir_ / "study.csv",
             apptest::CrLfText(lines) +
                 "HELICOPTERS, 2, HELO01, HELO02\r\ncivil_aircraft, 2, JETLG1, JETSM1\r\n"
                 "TERRAIN_INTERVAL, 250.0\r\nHelicopters, 2, HELO01, HELO02\r\n");
    StudyHeader h;
    h.SetDefaults(false, "");
    apx::app::AircraftLists lists;
    apx::app::SettingsAsRead asRead;
    ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists, &asRead));
    // Each repeated key is listed once, in the order its second line appears (30, 31, 32), with
    // the numbers of all of its lines.
    ASSERT_EQ(asRead.repeated.size(), 3u);
    EXPECT_EQ(asRead.repeated[0].key, "HELICOPTERS");
    EXPECT_EQ(asRead.repeated[0].lines, (std::vector<int>{3, 30, 33}));
    EXPECT_EQ(asRead.repeated[1].key, "CIVIL_AIRCRAFT");
    EXPECT_EQ(asRead.repeated[1].lines, (std::vector<int>{1, 31}));
    EXPECT_EQ(asRead.repeated[2].key, "TERRAIN_INTERVAL");
    EXPECT_EQ(asRead.repeated[2].lines, (std::vector<int>{5, 32}));
    EXPECT_TRUE(asRead.refused.empty()) << "the earlier line is not the list's";
    EXPECT_TRUE(asRead.unread.empty());
    EXPECT_EQ(lists[0], (std::vector<std::string>{"JETLG1", "JETSM1"}));
    EXPECT_EQ(lists[2], (std::vector<std::string>{"HELO01", "HELO02"}));
    EXPECT_EQ(h.terrainInterval, 250.0f);

    ASSERT_TRUE(apx::app::WriteStudySettings((dir_ / "study.csv").string(), h, lists, asRead));
    std::vector<std::string> written = kDefaultLines;
    written[2] = "HELICOPTERS, 2, HELO01, HELO02";
    written[4] = "TERRAIN_INTERVAL, 250.0";
    EXPECT_EQ(apx::testing::readFile(dir_ / "study.csv"), apptest::CrLfText(written));
}

// Nothing but blanks holds no setting: every list is empty, every setting its default.
TEST_F(StudyFiles, AnEmptyOrBlankFileHoldsNothing) {
    // An empty file and one of blank lines alike read successfully, flag that they hold nothing,
    // and leave every default.
    for (const char* text : {"", "\r\n   \r\n"}) {
        WriteAll(dir_ / "study.csv", text);
        StudyHeader h;
        h.SetDefaults(false, "");
        apx::app::AircraftLists lists;
        apx::app::SettingsAsRead asRead;
        ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists, &asRead));
        EXPECT_TRUE(asRead.holdsNothing);
        EXPECT_EQ(h.terrainInterval, 100.0f);
    }
    WriteAll(dir_ / "study.csv", apptest::CrLfText(kDefaultLines));
    StudyHeader h;
    apx::app::AircraftLists lists;
    apx::app::SettingsAsRead asRead;
    ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, lists, &asRead));
    EXPECT_FALSE(asRead.holdsNothing);
}

// A count of 600 matches the identifiers on its line, so it is neither refused nor corrected,
// although 299 over a single identifier is refused.
TEST_F(StudyFiles, AListOfAnyLengthIsWrittenAndReadBackWhole) {
    StudyHeader h;
    // A list longer than the lines were once cut at is written and read back whole.
    apx::app::AircraftLists many;
    for (int i = 0; i < 600; ++i) many[0].push_back("ID" + std::to_string(i));
    ASSERT_TRUE(apx::app::WriteStudySettings((dir_ / "study.csv").string(), h, many));
    apx::app::AircraftLists back;
    apx::app::SettingsAsRead damage;
    ASSERT_TRUE(apx::app::ReadStudySettings((dir_ / "study.csv").string(), h, back, &damage));
    EXPECT_EQ(back[0], many[0]);
    EXPECT_TRUE(damage.refused.empty() && damage.corrected.empty() && damage.unread.empty())
        << "its count is the identifiers it holds";
    // A file that does not exist fails the read.
    EXPECT_FALSE(apx::app::ReadStudySettings((dir_ / "missing.csv").string(), h, back));
}

// The fixed layout is checked byte by byte: a little-endian 16-bit version (700 = 0x02BC) then
// units, a 32-bit creation time, a length byte with its text, then the airport the same way. The
// total is 30 fixed bytes, 255 description characters and 4 airport characters, 289 in all.
TEST_F(StudyFiles, HeaderFileFieldByField) {
    StudyHeader h;
    // 0x10001 has a low half of 1, which is what the units field reads back as.
    h.units = 0x10001;  // only the low half is written
    h.created = 1704067200;
    h.description = std::string(255, 'd').c_str();
    h.airport = "XDMO";
    h.origin = {39.75 * kDegree, -98.5 * kDegree};
    h.elevation = 1500.0f;
    std::FILE* f = std::fopen((dir_ / "study.apx").c_str(), "wb");
    ASSERT_TRUE(WriteStudyHeader(f, h));
    std::fclose(f);
    const std::string bytes = apx::testing::readFile(dir_ / "study.apx");
    ASSERT_EQ(bytes.size(), 30u + 255 + 4);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xBC\x02\x01\x00", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x80\x00\x92\x65", 4));  // 1704067200 = 0x65920080
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 255);
    EXPECT_EQ(bytes.substr(264, 5), "\x04XDMO");

    StudyHeader back;
    // A value the read must replace, showing that the description is overwritten and not appended
    // to.
    back.description = "old";
    f = std::fopen((dir_ / "study.apx").c_str(), "rb");
    ASSERT_TRUE(ReadStudyHeader(f, back));
    std::fclose(f);
    // Only the version that was written, 700, comes back.
    EXPECT_EQ(back.version, 700);
    EXPECT_EQ(back.units, 1);
    EXPECT_EQ(back.created, h.created);
    EXPECT_EQ(back.description, h.description) << "255 characters round-trip";
    EXPECT_EQ(back.airport, "XDMO");
    EXPECT_EQ(back.origin.lat, h.origin.lat);
    EXPECT_EQ(back.origin.lon, h.origin.lon);
    EXPECT_EQ(back.elevation, 1500.0f);
    EXPECT_EQ(ReadStudyVersion((dir_ / "study.apx").string()), 700);

    // A longer text is cut to what its length byte can say.
    h.description = std::string(300, 'e').c_str();
    f = std::fopen((dir_ / "long.apx").c_str(), "wb");
    ASSERT_TRUE(WriteStudyHeader(f, h));
    std::fclose(f);
    f = std::fopen((dir_ / "long.apx").c_str(), "rb");
    ASSERT_TRUE(ReadStudyHeader(f, back));
    std::fclose(f);
    EXPECT_EQ(back.description, std::string(255, 'e').c_str());
    EXPECT_EQ(back.airport, "XDMO") << "the fields after the text stay in place";

    // An empty header file (a new study not saved yet) leaves the header as it was.
    WriteAll(dir_ / "empty.apx", "");
    // A default header already holds version 700. The failed read of an empty file must leave it
    // so, while ReadStudyVersion gives -1 for such a file.
    StudyHeader fresh;
    f = std::fopen((dir_ / "empty.apx").c_str(), "rb");
    EXPECT_FALSE(ReadStudyHeader(f, fresh));
    std::fclose(f);
    EXPECT_EQ(fresh.version, 700);
    EXPECT_EQ(ReadStudyVersion((dir_ / "empty.apx").string()), -1);
}

// From the setup, trailing blanks are removed from each description line, empty lines are dropped
// and the rest are joined with CR LF. The airport is copied too, but settings such as the terrain
// directory are not.
TEST_F(StudyFiles, SetupTakesTheDescriptionLineByLine) {
    struct Case {
        const char* typed;
        const char* kept;
    } const cases[] = {
        {"One line   ", "One line"},
        {"First  \r\nSecond", "First\r\nSecond"},
        {"First\n\n\r\nSecond\r", "First\r\nSecond"},
        {"", ""},
    };
    for (const Case& c : cases) {
        StudyHeader edited;
        edited.description = c.typed;
        edited.airport = "KXYZ";
        edited.terrainDir = "not copied";
        StudyHeader h;
        h.CopyFromSetup(edited);
        EXPECT_EQ(h.description, c.kept) << c.typed;
        EXPECT_EQ(h.airport, "KXYZ");
        EXPECT_EQ(h.terrainDir, "") << "the settings stay";
    }
    CString text;
    // Version 600 gives "6.0" and 0 gives "7.0", both with a result of 0; 650 gives -50.
    EXPECT_EQ(GetStudyVersionText(text, 600), 0);
    EXPECT_EQ(text, "6.0");
    EXPECT_EQ(GetStudyVersionText(text, 0), 0);
    EXPECT_EQ(text, "7.0");
    EXPECT_EQ(GetStudyVersionText(text, 650), -50);
}

// The contour smoothing of a study.csv: in range it is the study's, otherwise the defaults
// after a message naming the menu where it is set.
TEST(StudyContourSmoothing, ATensionOfZeroInStudyCsvGivesTheDefaultsAndAMessage) {
    struct Case {
        const char* lines;
        float tension, degrees, meters;
        bool message;
    } const cases[] = {
        {"ZONTRA_TENSION, 0.0\r\nZONTRA_DEGREES, 10.0\r\nZONTRA_METERS, 100.0\r\n", 2.f, 5.f, 50.f,
         true},
        {"ZONTRA_TENSION, 4.5\r\nZONTRA_DEGREES, 10.0\r\nZONTRA_METERS, 100.0\r\n", 4.5f, 10.f,
         100.f, false},
    };
    // The current sink is saved so that it can be put back after each case, and the scripted sink
    // catches only what GetContourSmoothing reports.
    apx::platform::MessageSink& before = apx::platform::messageSink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // A fresh directory for each case, so each read sees only that case's lines.
        const auto csv = apx::testing::freshTestDir("contour_smoothing", "study") / "study.csv";
        std::ofstream(csv, std::ios::binary) << c.lines;
        StudyHeader header;
        apx::app::AircraftLists lists;
        ASSERT_TRUE(apx::app::ReadStudySettings(csv.string(), header, lists));
        apx::platform::ScriptedMessageSink sink;
        apx::platform::setMessageSink(&sink);
        const auto smoothing = apx::app::GetContourSmoothing(header);
        apx::platform::setMessageSink(&before);
        // A tension of 0 replaces all three values with the defaults 2, 5 and 50, even though
        // degrees 10 and meters 100 were given. A tension of 4.5 keeps all three as read.
        EXPECT_EQ(std::make_tuple(smoothing.tension, smoothing.maxAngle, smoothing.minLength),
                  std::make_tuple(c.tension, c.degrees, c.meters));
        ASSERT_EQ(sink.messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(sink.messages()[0].text,
                      "Please set parameters for ZONTRA \nfrom Setup//Zontra-Parameters menu");
        }
    }
}

}  // namespace
