// The previous study's header read with its lists, and the converted study's header and
// settings files written.
#include "apx/conversion/study_conversion_maps.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "apx/app/study/study_header.h"
#include "apx/app/study/study_settings.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Turned into bytes by HeaderBytes; the cases below edit this text with find and replace, so each
// span they replace must appear here as written.
const std::string kTestHeader =
    "version = 600\nunits = 1\ncreated = 1704067200\ndescription = Test study\nairport = XAPT\n"
    "latitude = 42.616601\nlongitude = -71.5\nelevation = 120.5\n"
    "civil_aircraft = 727Q, DC9\nsubstitutions = S1\n";

std::vector<std::string> Keys(const core::SortedKeyArray& list) {
    std::vector<std::string> keys;
    for (int i = 0; i < list.GetCount(); ++i) {
        const char* key = list.GetAt(i)->TextKey();
        keys.emplace_back(key != nullptr ? key : "<none>");
    }
    return keys;
}

// Every read goes through a real file under root_, so ReadVersion600 gets a FILE* opened for
// binary reading at its start.
class PreviousHeaderTest : public ConversionTest {
protected:
    // Reads the bytes as the previous header; `position` gets where the reader stopped.
    bool Read(const std::vector<std::uint8_t>& bytes, StudyConversionMaps& record,
              long* position = nullptr) {
        const fs::path path = root_ / "study.apx";
        WriteBytes(path, bytes);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const bool read = record.ReadVersion600(f);
        // Taken before fclose, so the position is where ReadVersion600 left the stream; the
        // version test uses it to show the reader stopped early.
        if (position != nullptr) *position = std::ftell(f);
        std::fclose(f);
        return read;
    }
};

TEST_F(PreviousHeaderTest, ReadsTheHeaderWithItsLists) {
    StudyConversionMaps old;
    ASSERT_TRUE(Read(HeaderBytes(kTestHeader), old));
    EXPECT_EQ(old.version, 600);
    EXPECT_EQ(old.units, 1);
    EXPECT_EQ(old.description, "Test study");
    EXPECT_EQ(Keys(old.DescriptionLines), std::vector<std::string>{"Test study"});
    EXPECT_EQ(old.airport, "XAPT");
    EXPECT_NEAR(old.originLatDeg, 42.616601, 1e-9);
    // originLat is the degree value divided by degrees per radian: 42.616601 / 57.29577951308232 ≈
    // 0.7438, the value the worked example below writes back.
    EXPECT_NEAR(old.originLat, 42.616601 / 57.29577951308232, 1e-12);
    EXPECT_FLOAT_EQ(old.elevation, 120.5f);
    EXPECT_EQ(Keys(old.CivilAircraftIds), (std::vector<std::string>{"727Q", "DC9"}));
    EXPECT_EQ(Keys(old.SubstitutionIds), std::vector<std::string>{"S1"});
    // The text header has no helicopter or military lines, so both lists stay empty.
    EXPECT_EQ(old.HelicopterIds.GetCount(), 0);
    EXPECT_EQ(old.MilitaryAircraftIds.GetCount(), 0);
}

TEST_F(PreviousHeaderTest, TextsEndAtTheirFirstBlankAndListsKeepDuplicates) {
    std::string text = kTestHeader;
    // 14 is the length of "airport = XAPT"; the blank inside "XAP X" ends the airport text after
    // three characters.
    text.replace(text.find("airport = XAPT"), 14, "airport = XAP X");
    // The read list holds both DC9 entries, and "72 7Q" gives only "72", so it comes back sorted
    // as {"72", "DC9", "DC9"}.
    text.replace(text.find("727Q, DC9"), 9, "DC9, 72 7Q, DC9");
    StudyConversionMaps old;
    ASSERT_TRUE(Read(HeaderBytes(text), old));
    EXPECT_EQ(old.airport, "XAP");
    EXPECT_EQ(Keys(old.CivilAircraftIds), (std::vector<std::string>{"72", "DC9", "DC9"}));
}

TEST_F(PreviousHeaderTest, VersionOtherThan600IsRefusedAfterTwoBytes) {
    std::string text = kTestHeader;
    text.replace(text.find("version = 600"), 13, "version = 700");
    // Nothing after the version is read, so the cut tail cannot matter; the description staying
    // empty shows no later field was parsed.
    text.erase(text.find("civil_aircraft"));
    StudyConversionMaps old;
    long position = -1;
    EXPECT_FALSE(Read(HeaderBytes(text), old, &position));
    // The version fills the first two bytes, so a refused version leaves the stream at 2.
    EXPECT_EQ(position, 2);
    EXPECT_EQ(old.version, 700);
    EXPECT_TRUE(old.description.empty());
}

TEST_F(PreviousHeaderTest, DamagedHeadersAreRefused) {
    const std::vector<std::uint8_t> whole = HeaderBytes(kTestHeader);
    // 30 + 10 + 4 header bytes, the civil count at 44, "727Q" from 46, "DC9" from 51, the
    // substitution count at 55 and "S1" from 57.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each cut ends inside a field: 1 in the version, 7 in the fixed part, 20 just after the
    // airport's length byte, 43 one byte short of the civil count, 45 inside that count, 49 inside
    // "727Q", 54 inside "DC9", 56 inside the substitution count and 58 inside "S1".
    for (size_t cut : {1u, 7u, 20u, 43u, 45u, 49u, 54u, 56u, 58u})
        cases.push_back({"cut", std::vector<std::uint8_t>(whole.begin(),
                                                          whole.begin() + static_cast<long>(cut))});
    std::vector<std::uint8_t> longCount = whole;
    longCount[44] = 3;  // three civil identifiers promised, two there
    cases.push_back({"count past the end", longCount});
    std::vector<std::uint8_t> longName = whole;
    longName[46] = 200;  // an identifier length past the end
    cases.push_back({"length past the end", longName});
    std::string longAirport = kTestHeader;
    longAirport.replace(longAirport.find("XAPT"), 4, "XAPTX");
    cases.push_back({"airport beyond 4", HeaderBytes(longAirport)});
    std::string longDescription = kTestHeader;
    longDescription.replace(longDescription.find("Test study"), 10, std::string(255, 'd'));
    cases.push_back({"description beyond 254", HeaderBytes(longDescription)});
    std::string longId = kTestHeader;
    longId.replace(longId.find("DC9"), 3, std::string(16, 'A'));
    cases.push_back({"identifier beyond 15", HeaderBytes(longId)});
    for (const Case& c : cases) {
        // The byte count in the trace tells which cut or edit failed.
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        StudyConversionMaps old;
        EXPECT_FALSE(Read(c.bytes, old));
    }
    // The limits themselves still read.
    std::string atLimits = kTestHeader;
    // 254 and 15 are the longest lengths accepted, one below the refused 255 and 16.
    atLimits.replace(atLimits.find("Test study"), 10, std::string(254, 'd'));
    atLimits.replace(atLimits.find("DC9"), 3, std::string(15, 'A'));
    StudyConversionMaps old;
    EXPECT_TRUE(Read(HeaderBytes(atLimits), old));
}

TEST_F(PreviousHeaderTest, DescriptionLinesLoseTrailingBlanksAndEmptyLines) {
    StudyConversionMaps old;
    std::vector<std::uint8_t> bytes = HeaderBytes(kTestHeader);
    const std::string description = "First line  \r\n\r\nSecond";
    // Byte 8 is the description's length byte; the 22-byte description replaces the 10 bytes of
    // "Test study" at offsets 9 to 18.
    bytes[8] = static_cast<std::uint8_t>(description.size());
    bytes.erase(bytes.begin() + 9, bytes.begin() + 19);
    bytes.insert(bytes.begin() + 9, description.begin(), description.end());
    ASSERT_TRUE(Read(bytes, old));
    // The description keeps its blanks and CR LF as read; only DescriptionLines splits it,
    // trimming trailing blanks and dropping the empty middle line.
    EXPECT_EQ(old.description, description);
    EXPECT_EQ(Keys(old.DescriptionLines), (std::vector<std::string>{"First line", "Second"}));
}

TEST_F(PreviousHeaderTest, StudyFilesOfTheFolderAreFoundInAnyCase) {
    StudyConversionMaps old;
    EXPECT_FALSE(ReadPreviousStudyFiles(root_, old));  // no header: the settings file is not read
    // An upper-case name is still found, so the header is looked up without regard to letter case.
    WriteBytes(root_ / "STUDY.APX", HeaderBytes(kTestHeader));
    EXPECT_TRUE(ReadPreviousStudyFiles(root_, old));
    EXPECT_EQ(old.airport, "XAPT");
}

class ConvertedStudyFilesTest : public ConversionTest {
protected:
    // The new record as the driver fills it: the old header's values and some lists.
    void Write(const StudyConversionMaps& record) {
        // Settings are written with ',' between fields, '"' as the quote and blanks trimmed on
        // both sides; the header is opened in binary mode so its bytes land as written.
        core::CsvTextFile settings(',', '"', 5000, 300, core::CsvTextFile::kTrimBoth);
        ASSERT_TRUE(settings.Open(core::CsvTextFile::kWrite, (root_ / "study.csv").c_str(), 300));
        std::FILE* header = std::fopen((root_ / "study.apx").c_str(), "wb");
        ASSERT_NE(header, nullptr);
        // One call writes both files; each close is checked as well, so an error that only shows
        // on closing still fails the test.
        EXPECT_TRUE(record.WriteVersion700(settings, header));
        EXPECT_EQ(std::fclose(header), 0);
        EXPECT_TRUE(settings.Close());
    }

    std::vector<std::string> SettingsLines() {
        const std::string text = apx::testing::readFile(root_ / "study.csv");
        std::vector<std::string> lines;
        size_t start = 0;
        // Each line must end in CR LF; a line ending in a bare LF stays in the remainder, so start
        // falls short of text.size() and the check after the loop fails.
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
        return lines;
    }
};

TEST_F(ConvertedStudyFilesTest, HeaderAndSettingsOfTheConvertedStudy) {
    WriteBytes(root_ / "old" / "study.apx", HeaderBytes(kTestHeader));
    StudyConversionMaps old;
    ASSERT_TRUE(ReadPreviousStudyFiles(root_ / "old", old));
    StudyConversionMaps record;
    // The version is set before CopyFrom; the last test shows CopyFrom keeps the record's version
    // and its own lists.
    record.version = 700;
    record.CopyFrom(old);
    // Added as DC9 then 727Q, yet written as "727Q, DC9", because the list keeps its keys sorted.
    for (const char* id : {"DC9", "727Q"}) new core::SortedKeyItem(id, &record.CivilAircraftIds);
    new core::SortedKeyItem("F16", &record.MilitaryAircraftIds);
    new core::SortedKeyItem("", &record.SubstitutionIds);  // an empty one is never listed
    // Taken before the write, so the created time checked below must be no older than now and
    // cannot be the old header's.
    const std::time_t before = std::time(nullptr);
    Write(record);

    const std::string header = apx::testing::readFile(root_ / "study.apx");
    ASSERT_EQ(header.size(), 44u);  // 30 bytes and the two texts: "Test study", "XAPT"
    // 0xBC + 0x02 × 256 = 188 + 512 = 700, the version in the first two bytes, low byte first.
    EXPECT_EQ(header.substr(0, 2), "\xbc\x02");
    std::int32_t created = 0;
    // memcpy avoids an unaligned read; the created time sits at bytes 4 to 7.
    std::memcpy(&created, header.data() + 4, 4);
    EXPECT_GE(created, before);  // made now, not when the old study was

    const std::vector<std::string> lines = SettingsLines();
    // There are 28 lines whatever the lists hold, as the empty-list test below also checks.
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[0], "CIVIL_AIRCRAFT, 2, 727Q, DC9");
    EXPECT_EQ(lines[1], "SUBSTITUTIONS, 0");
    EXPECT_EQ(lines[2], "HELICOPTERS, 0");
    EXPECT_EQ(lines[3], "MILITARY_AIRCRAFT, 1, F16");
    EXPECT_EQ(lines[4], "TERRAIN_INTERVAL, 100.0");
    EXPECT_EQ(lines[5], "TERRAIN_CORNER_X, -8.0");
    EXPECT_EQ(lines[12], "ZONTRA_METERS, 50.0");
    EXPECT_EQ(lines[13], "TERRAIN_DIR");
    EXPECT_EQ(lines[19], "GROUND_FILE");
    EXPECT_EQ(lines[20], "BOUNDARY_FILE");
    EXPECT_EQ(lines[23], "RADAR_OUTPUT");
    EXPECT_EQ(lines[24], "RADAR_UNITS, E");
    EXPECT_EQ(lines[25], "RADAR_STUDY_CENTER, N");
    EXPECT_EQ(lines[26], "RADAR_USE_LAT/LONGS, N");
    // The latitude and longitude in degrees, six decimals each.
    EXPECT_EQ(lines[27], "RADAR_LAT/LONG, 42.616601, -71.500000");

    // The study document reads the pair back with the same values.
    std::FILE* f = std::fopen((root_ / "study.apx").c_str(), "rb");
    StudyHeader opened;
    // Reading the pair back with the study's own readers shows the written files agree with what
    // they expect.
    ASSERT_TRUE(ReadStudyHeader(f, opened));
    std::fclose(f);
    EXPECT_EQ(opened.version, 700);
    EXPECT_EQ(opened.units, 1);
    EXPECT_EQ(opened.description.str(), "Test study");
    EXPECT_EQ(opened.airport.str(), "XAPT");
    EXPECT_DOUBLE_EQ(opened.origin.lat, old.originLat);
    EXPECT_DOUBLE_EQ(opened.origin.lon, old.originLon);
    EXPECT_FLOAT_EQ(opened.elevation, 120.5f);
    app::AircraftLists lists;
    ASSERT_TRUE(app::ReadStudySettings((root_ / "study.csv").string(), opened, lists));
    // lists[0] and lists[3] are the civil and military lists, the settings' first and fourth
    // lines.
    EXPECT_EQ(lists[0], (std::vector<std::string>{"727Q", "DC9"}));
    EXPECT_EQ(lists[3], std::vector<std::string>{"F16"});
    EXPECT_FLOAT_EQ(opened.terrainInterval, 100.0f);
    // 0 matches the "RADAR_UNITS, E" line written above.
    EXPECT_EQ(opened.radarMetric, 0);
}

TEST_F(ConvertedStudyFilesTest, LatitudeOfTheWorkedExampleAndEmptyLists) {
    StudyConversionMaps record;
    // 0.7438 × 57.29577951308232 = 42.6166008…, printed as 42.616601; the longitude, never set,
    // prints as 0.000000.
    record.originLat = 0.7438;
    record.originLatDeg = 0.7438 * 57.29577951308232;
    record.description = "0123456789";
    record.airport = "XAPT";
    Write(record);
    // 30 bytes plus the 10-character description and the 4-character airport.
    EXPECT_EQ(fs::file_size(root_ / "study.apx"), 44u);
    const std::vector<std::string> lines = SettingsLines();
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[0], "CIVIL_AIRCRAFT, 0");
    EXPECT_EQ(lines[3], "MILITARY_AIRCRAFT, 0");
    EXPECT_EQ(lines[27], "RADAR_LAT/LONG, 42.616601, 0.000000");
}

TEST_F(ConvertedStudyFilesTest, CopiedRecordSharesTheDescriptionLinesAndKeepsItsOwnLists) {
    std::string text = kTestHeader;
    text.replace(text.find("Test study"), 10, "Line one");
    StudyConversionMaps record;
    record.version = 700;
    // Present before CopyFrom, it is still the only civil key afterwards: copying does not take
    // the old header's lists.
    new core::SortedKeyItem("B7", &record.CivilAircraftIds);
    {
        StudyConversionMaps old;
        std::vector<std::uint8_t> bytes = HeaderBytes(text);
        bytes[8] = 18;  // "Line one" becomes "Line one\r\nLine two"
        const std::string two = "\r\nLine two";
        // Offset 17 is 9 plus the 8 bytes of "Line one", so the break and the second line follow
        // it, making 8 + 10 = 18 bytes.
        bytes.insert(bytes.begin() + 17, two.begin(), two.end());
        WriteBytes(root_ / "old" / "study.apx", bytes);
        ASSERT_TRUE(ReadPreviousStudyFiles(root_ / "old", old));
        // old is destroyed at the end of this block; the description lines are checked and written
        // from record only after that.
        record.CopyFrom(old);
    }
    EXPECT_EQ(record.version, 700);
    EXPECT_EQ(Keys(record.CivilAircraftIds), std::vector<std::string>{"B7"});
    EXPECT_EQ(Keys(record.DescriptionLines), (std::vector<std::string>{"Line one", "Line two"}));
    Write(record);
    // The description goes back byte for byte, line break included.
    EXPECT_EQ(apx::testing::readFile(root_ / "study.apx").substr(8, 19),
              "\x12Line one\r\nLine two");
}

}  // namespace
}  // namespace apx::conversion::testing
