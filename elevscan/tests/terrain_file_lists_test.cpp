// The list builders: areas of 3CD tiles by name, of DEM files by their header record, of
// GridFloat files by their header, and every refusal with its text.
#include "elevscan/terrain_file_lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "elevscan_fixtures.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"

using namespace apx::elevscan;
using apx::core::ApxMap;
using namespace apx::elevscan::testing;

namespace {

// Tests Create3CDList, CreateDEMList and CreateGFList. Each fills one TerrainFileRecord per listed
// file with its geographic outline, that outline projected through the map, and an inner
// rectangle, or refuses with a message. Tiles take their outline from their names, DEM files from
// the corner fields of their header record, and GridFloat layers from their .hdr values. A builder
// is called either for a scenario, with its item and name, where refusals end with a did-not-run
// line, or for the terrain processor, with no item and NOCASE. mapAt gives the map, placed at the
// given origin, that each list is projected through.
ApxMap mapAt(double lat, double lon) {
    ApxMap map;
    map.SetOrigin(lat, lon, false);
    return map;
}

// South, north, west and east edges of a geographic outline, checked corner by corner.
void expectGeographic(const TerrainFileRecord& record, double south, double north, double west,
                      double east) {
    // Corners run south-west, south-east, north-east, north-west and back to south-west, with x as
    // longitude.
    const Outline expected{
        {{west, south}, {east, south}, {east, north}, {west, north}, {west, south}}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(record.geographicOutline[i].x, expected[i].x, 1e-9)
            << record.fileName << " corner " << i;
        EXPECT_NEAR(record.geographicOutline[i].y, expected[i].y, 1e-9)
            << record.fileName << " corner " << i;
    }
}

// The planar outline is the geographic one through the map; the inner rectangle lies
// 0.05 nmi inside it.
void expectPlanar(const TerrainFileRecord& record, const ApxMap& map) {
    for (std::size_t i = 0; i < 5; ++i) {
        double x = 0, y = 0;
        ASSERT_TRUE(map.LatLongToXY(record.geographicOutline[i].y, record.geographicOutline[i].x,
                                    &x, &y, false));
        // Each planar corner must equal LatLongToXY of its geographic corner exactly.
        EXPECT_DOUBLE_EQ(record.planarOutline[i].x, x);
        EXPECT_DOUBLE_EQ(record.planarOutline[i].y, y);
    }
    const Outline& p = record.planarOutline;
    // The inner rectangle takes the inner corner of each pair on a side and moves 0.05 nmi further
    // in, so it fits inside a slightly skewed planar outline.
    EXPECT_DOUBLE_EQ(record.innerRectangle[0].x, std::max(p[0].x, p[3].x) + 0.05);
    EXPECT_DOUBLE_EQ(record.innerRectangle[2].x, std::min(p[1].x, p[2].x) - 0.05);
    EXPECT_DOUBLE_EQ(record.innerRectangle[0].y, std::max(p[0].y, p[1].y) + 0.05);
    EXPECT_DOUBLE_EQ(record.innerRectangle[2].y, std::min(p[2].y, p[3].y) - 0.05);
}

// A DEM header record of 1024 characters with the given unit and side digits and corner
// fields (south-west, north-west, north-east, south-east; x then y).
std::string demHeader(char unit, char sides, const std::vector<std::string>& corners) {
    std::string header(1024, ' ');
    // Offset 533 holds the ground-unit code and 545 the side count, followed from 546 by eight
    // 24-character corner fields. '3' and '4' are the values the DEM list accepts.
    header[533] = unit;
    header[545] = sides;
    for (std::size_t i = 0; i < corners.size(); ++i) header.replace(546 + 24 * i, 24, corners[i]);
    return header;
}

// A number right-aligned in its 24-character field.
std::string field(const std::string& number) {
    // Pads on the left to 24 characters, so "72" becomes 22 blanks followed by 72.
    return std::string(24 - number.size(), ' ') + number;
}

}  // namespace

TEST_F(TerrainTest, TileListTakesEachCellFromItsName) {
    const ApxMap map = mapAt(37.5, -121.5);
    const std::vector<std::string> names{"N37W122.3CD", "37122.3CD",  "S10E020.3CD", "10020SE.3CD",
                                         "n37w122.3cd", "N39W98.3CD", "s05e7.3cd"};
    std::vector<TerrainFileRecord> records(names.size());
    // Each name is read on its own. A lettered name gives its south and west edges: N37W122 spans
    // 37 to 38 N and 122 to 121 W, and S10E020 spans 10 to 9 S and 20 to 21 E. The bare digits of
    // 37122 give 37 to 38 N with 122 W as the east edge, and the trailing letters of 10020SE put
    // 10 S as the north edge. Case does not matter.
    ASSERT_EQ(Create3CDList(map, scenario('Y').get(), names, 1, records, dirText, "S1"), 1);
    EXPECT_TRUE(messages().empty());

    expectGeographic(records[0], 37, 38, -122, -121);
    expectGeographic(records[1], 37, 38, -123, -122);
    expectGeographic(records[2], -10, -9, 20, 21);
    expectGeographic(records[3], -11, -10, 20, 21);
    expectGeographic(records[4], 37, 38, -122, -121);
    expectGeographic(records[5], 39, 40, -98, -97);  // the longitude runs to the first non-digit
    expectGeographic(records[6], -5, -4, 7, 8);
    expectPlanar(records[0], map);
    expectPlanar(records[1], map);

    EXPECT_EQ(records[0].fileName, "N37W122.3CD");
    EXPECT_EQ(records[0].latitudeLetter, 'N');
    EXPECT_EQ(records[0].longitudeLetter, 'W');
    EXPECT_EQ(records[0].nameLatitude, 37);
    EXPECT_EQ(records[0].nameLongitude, -122);
    // The unlettered name keeps its longitude unsigned, 122, even though the outline lies west.
    EXPECT_EQ(records[1].nameLongitude, 122);
    EXPECT_EQ(records[5].fileName, "N39W98.3CD");
    EXPECT_EQ(records[5].nameLongitude, -98);
    EXPECT_EQ(records[3].latitudeLetter, 'S');
    EXPECT_EQ(records[3].longitudeLetter, 'E');
    EXPECT_DOUBLE_EQ(records[1].northEastLatitude, 38);
    EXPECT_DOUBLE_EQ(records[1].northEastLongitude, -122);
    EXPECT_DOUBLE_EQ(records[1].southWestLongitude, -123);
}

// A lettered name's longitude is every digit after its letter, up to the first other
// character; any letter but W is east.
TEST_F(TerrainTest, TileListReadsEveryLetteredLongitudeToItsLastDigit) {
    const struct {
        const char* name;
        int south, west;
    } cases[] = {
        {"N39W099.3CD", 39, -99}, {"N39W99.3CD", 39, -99},  {"N39W0099.3CD", 39, -99},
        {"N39W99X.3CD", 39, -99}, {"N39W09.3CD", 39, -9},   {"N39W9.3CD", 39, -9},
        {"n39w009.3cd", 39, -9},  {"N37X122.3CD", 37, 122}, {"S10Q020.3CD", -10, 20},
    };
    const ApxMap map = mapAt(38.5, -98.5);
    // N39W0099 drops its leading zero, and N39W99X stops at the X. The letters X and Q, not being
    // W, read east.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TerrainFileRecord> records(1);
        ASSERT_EQ(Create3CDList(map, scenario('Y').get(), {c.name}, 1, records, dirText, "S1"), 1);
        expectGeographic(records[0], c.south, c.south + 1, c.west, c.west + 1);
        EXPECT_EQ(records[0].nameLongitude, c.west);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(TerrainTest, TileListRefusesNamesInNoListedForm) {
    const ApxMap map = mapAt(37.5, -121.5);
    // Each bad name sits between two good ones. The first is filled and the third left empty, so
    // the list stops at the first name it cannot read.
    for (const char* bad : {"37122NW.3CD", "3712.3CD", "N39W.3CD", "N39WX99.3CD", "N3XW099.3CD",
                            "N39W1234.3CD", "N39E180.3CD"}) {
        SCOPED_TRACE(bad);
        sink = apx::platform::ScriptedMessageSink();
        const std::vector<std::string> names{"N37W122.3CD", bad, "37122.3CD"};
        std::vector<TerrainFileRecord> records(names.size());
        EXPECT_EQ(Create3CDList(map, scenario('Y').get(), names, 1, records, dirText, "S1"), 0);
        EXPECT_EQ(onlyMessage(),
                  "The Terrain File '" + std::string(bad) +
                      "' is not named in a recognized format.  scenario 'S1' did not run.");
        expectGeographic(records[0], 37, 38, -122, -121);  // filled before the refusal
        EXPECT_EQ(records[2].fileName, "");
    }
}

// A tile holding a sample no ground on Earth has, or nothing but missing data, is refused by
// name, from a scenario check and from the terrain processor, as the noise engine refuses it;
// missing data (-32767) beside elevations is no damage.
TEST_F(TerrainTest, TileListRefusesATileWithSamplesNoGroundHas) {
    const ApxMap map = mapAt(37.5, -121.5);
    using apx::terrain::testing::write3cdTile;
    // N37W122 is whole, and N38W122 has a 50 by 50 corner of missing samples; both pass.
    write3cdTile(dir, {37, -122}, [](int, int) { return int16_t{100}; });
    write3cdTile(dir, {38, -122}, [](int c, int r) {
        return c < 50 && r < 50 ? apx::terrain::kMissingSample : int16_t{100};
    });
    std::vector<TerrainFileRecord> records(3);
    ASSERT_EQ(Create3CDList(map, scenario('Y').get(), {"N37W122.3CD", "N38W122.3CD"}, 1, records,
                            dirText, "S1"),
              1);
    EXPECT_TRUE(messages().empty());

    const struct {
        const char* name;
        apx::terrain::testing::TileValues samples;
        std::string why;
    } damaged[] = {
        {"a sample no ground has",
         [](int c, int r) {
             // Zero-based columns 900 to 909 and rows 20 to 29 hold 32767. The message names the
             // first of them, column 900 and row 20, counted from one as profile 901 and sample
             // 21.
             return int16_t(c >= 900 && c < 910 && r >= 20 && r < 30 ? 32767 : 100);
         },
         "Its sample 21 from the south of profile 901 from the west holds 32767 m: no ground on "
         "Earth lies below -1500 ft or above 30000 ft."},
        {"nothing but missing data", [](int, int) { return apx::terrain::kMissingSample; },
         "Every one of its samples is the missing-data value -32767."},
    };
    for (const auto& tile : damaged) {
        write3cdTile(dir, {36, -122}, tile.samples);
        const std::string refusal =
            "The 3CD terrain file 'N36W122.3CD' could not be used.\n" + tile.why + "\n";
        for (const bool forScenario : {true, false}) {
            SCOPED_TRACE(std::string(tile.name) +
                         (forScenario ? ", scenario" : ", terrain processor"));
            sink = apx::platform::ScriptedMessageSink();
            // A scenario call passes the item, flag 1 and S1. A processor call passes no item,
            // flag 0 and NOCASE, and its message lacks the did-not-run line.
            EXPECT_EQ(
                Create3CDList(map, forScenario ? scenario('Y').get() : nullptr,
                              {"N37W122.3CD", "N36W122.3CD", "N38W122.3CD"}, forScenario ? 1 : 0,
                              records, dirText, forScenario ? "S1" : "NOCASE"),
                0);
            EXPECT_EQ(onlyMessage(), refusal + (forScenario ? "\nScenario 'S1' did not run." : ""));
            expectGeographic(records[0], 37, 38, -122, -121);  // filled before the refusal
        }
    }
}

TEST_F(TerrainTest, AnEmptyFolderIsAcceptedOnlyWhereTerrainIsFilledIn) {
    const ApxMap map = mapAt(37.5, -121.5);
    const std::vector<std::string> none;
    std::vector<TerrainFileRecord> records;
    const std::string scenarioText =
        "The Terrain Files directory does not contain any of the 3CD terrain files required to "
        "run scenario 'S1'.\nScenario 'S1' did not run.";
    const std::string processorText =
        "The Terrain Files directory does not contain any of the 3CD terrain files required to "
        "run the Terrain Processor.";
    const struct {
        char option;  // 0: no scenario item
        std::uint8_t flag;
        int result;
        std::string message;
    } cases[] = {{'B', 1, 1, ""},           {'E', 1, 1, ""},
                 {'H', 0, 1, ""},           {'A', 1, 0, scenarioText},
                 {'Y', 0, 0, scenarioText}, {0, 0, 0, processorText},
                 {0, 2, 0, processorText},  {0, 1, 1, ""}};
    // An empty list is accepted for options B and E with flag 1, for H with flag 0, and with no
    // item and flag 1. It is refused for option A with flag 1, for option Y with flag 0, and with
    // no item and flag 0 or 2; the processor text names no scenario.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.option ? c.option : '-') + std::to_string(c.flag));
        sink = apx::platform::ScriptedMessageSink();
        const auto item = scenario(c.option ? c.option : 'N');
        EXPECT_EQ(Create3CDList(map, c.option ? item.get() : nullptr, none, c.flag, records,
                                dirText, c.option ? "S1" : "NOCASE"),
                  c.result);
        if (c.message.empty())
            EXPECT_TRUE(messages().empty());
        else
            EXPECT_EQ(onlyMessage(), c.message);
    }
    sink = apx::platform::ScriptedMessageSink();
    // The DEM list refuses an empty folder for the terrain processor in the same way, naming DEM
    // files.
    EXPECT_EQ(CreateDEMList(map, nullptr, none, 0, records, dirText, "NOCASE"), 0);
    EXPECT_EQ(onlyMessage(),
              "The Terrain Files directory does not contain any of the DEM terrain files "
              "required to run the Terrain Processor.");
}

TEST_F(TerrainTest, DemListReadsTheCornersOfADemWrittenByGdal) {
    // 30 x 20 cells of 1 arc-minute south of 33 S.
    apx::elevscan::testing::writeDem(dir / "south.dem", 151.0, -33.5, 30, 20, 1.0 / 60.0);
    // The pattern matches regardless of case, finding south.dem.
    const std::vector<std::string> names = listed("*.DEM");
    ASSERT_EQ(names, std::vector<std::string>{"south.dem"});
    const ApxMap map = mapAt(-33.3, 151.2);
    std::vector<TerrainFileRecord> records(1);
    ASSERT_EQ(CreateDEMList(map, scenario('F').get(), names, 1, records, dirText, "S1"), 1)
        << onlyMessage();
    // The header's corners are its outer elevation posts, half a cell inside the raster's edge.
    const double half = 0.5 / 60.0;
    // With half a cell of 1/120 degree, the corners run from 33.4917 to 33.175 S and from 151.0083
    // to 151.4917 E.
    expectGeographic(records[0], -33.5 + half, -33.5 + 20.0 / 60.0 - half, 151.0 + half,
                     151.5 - half);
    expectPlanar(records[0], map);
}

TEST_F(TerrainTest, DemListReadsDFormatFieldsWhole) {
    // South of the equator, west of Greenwich, and a negative exponent.
    const std::vector<std::string> corners{"  -0.439200000000000D+06", "  -0.122400000000000D+06",
                                           "  -0.439200000000000D+06", "  -0.118800000000000D+06",
                                           "  -0.435600000000000D+06", "  -0.118800000000000D+06",
                                           "  -0.435600000000000D+06", "  -0.122400000000000D+06"};
    // The corner fields are arc-seconds in D notation: 439200 is 122 degrees, 435600 is 121,
    // 122400 is 34 and 118800 is 33. All are negative, so the file spans 34 to 33 S and 122 to 121
    // W.
    touch("w.dem", demHeader('3', '4', corners));
    std::vector<TerrainFileRecord> records(1);
    const ApxMap map = mapAt(-33.5, -121.5);
    ASSERT_EQ(CreateDEMList(map, nullptr, {"w.dem"}, 0, records, dirText, "NOCASE"), 1);
    expectGeographic(records[0], -34, -33, -122, -121);

    // Corners of 36 to 72 arc-seconds east and 18 to 54 north, one with a negative exponent.
    touch("small.dem",
          demHeader('3', '4',
                    {field("0.36D+02"), field("0.18D+02"), field("0.36D+02"), field("540000.0D-04"),
                     field("0.72d+02"), field("0.54E+02"), field("72"), field("0.18D+02")}));
    ASSERT_EQ(CreateDEMList(map, nullptr, {"small.dem"}, 0, records, dirText, "NOCASE"), 1);
    expectGeographic(records[0], 0.005, 0.015, 0.01, 0.02);
}

TEST_F(TerrainTest, DemListRefusesOtherUnitsAndShapesAndFilesItCannotRead) {
    apx::elevscan::testing::writeDem(dir / "a.dem", -75.0, 40.0, 6, 6, 1.0 / 60.0);
    std::string bytes = apx::testing::readFile(dir / "a.dem");
    ASSERT_GT(bytes.size(), 740u);
    // The written file already holds unit code 3 and 4 sides at the offsets the list reads, so
    // each change below alters one thing only.
    ASSERT_EQ(bytes[533], '3');
    ASSERT_EQ(bytes[545], '4');
    const ApxMap map = mapAt(40.05, -74.95);
    std::vector<TerrainFileRecord> records(1);
    const std::string end = "\nScenario 'S1' did not run.";

    // Unit code 2 is refused with the arc-second rule.
    bytes[533] = '2';
    touch("a.dem", bytes);
    EXPECT_EQ(CreateDEMList(map, scenario('F').get(), {"a.dem"}, 1, records, dirText, "S1"), 0);
    EXPECT_EQ(
        onlyMessage(),
        "The DEM terrain file 'a.dem' could not be used.\nThe ground coordinates contained in this "
        "file are not expressed in arc-seconds.\nDEM terrain file ground coordinates must be "
        "expressed in "
        "arc-seconds in order to be used by the APX.\n" +
            end);

    sink = apx::platform::ScriptedMessageSink();
    bytes[533] = '3';
    // Five sides are refused; this processor call ends without the did-not-run line.
    bytes[545] = '5';
    touch("a.dem", bytes);
    EXPECT_EQ(CreateDEMList(map, nullptr, {"a.dem"}, 0, records, dirText, "NOCASE"), 0);
    EXPECT_EQ(onlyMessage(),
              "The DEM terrain file 'a.dem'' could not be used. This file covers a '5-sided "
              "polygon area.\nDEM terrain files must cover a 4-sided polygon area in order to be "
              "used by the APX.\n");

    sink = apx::platform::ScriptedMessageSink();
    // Blank corner fields cannot be read as numbers.
    touch("blank.dem", demHeader('3', '4', {}));
    EXPECT_EQ(CreateDEMList(map, scenario('F').get(), {"blank.dem"}, 1, records, dirText, "S1"), 0);
    EXPECT_EQ(onlyMessage(),
              "The DEM terrain file 'blank.dem' could not be used.\nThe corner coordinates of this "
              "file cannot be read.\n" +
                  end);

    sink = apx::platform::ScriptedMessageSink();
    // A missing file is refused with the open message alone, without the did-not-run line.
    EXPECT_EQ(CreateDEMList(map, scenario('F').get(), {"gone.dem"}, 1, records, dirText, "S1"), 0);
    EXPECT_EQ(onlyMessage(), "Unable to open the file 'gone.dem'.");
}

namespace {

using apx::terrain::testing::GridFloatSpec;
using apx::terrain::testing::writeGridFloat;

// Every cell is 1.0, an elevation the GridFloat list accepts.
float flat(int, int) { return 1.0f; }

}  // namespace

TEST_F(TerrainTest, GridFloatListTakesTheOutlineFromTheHeader) {
    GridFloatSpec spec;
    spec.columns = 3;
    spec.rows = 2;
    spec.west = -100;
    spec.south = 40;
    spec.cellSize = 0.5;
    // Layer a spans 3 cells of 0.5 degree from 100 W and 2 from 40 N, so 100 to 98.5 W and 40 to
    // 41 N.
    writeGridFloat(dir / "a", spec, flat);
    // Keys in another order and case, with CR LF line ends.
    GridFloatSpec b = spec;
    b.columns = 4;
    writeGridFloat(dir / "B", b, flat);
    // B's header is replaced: 4 cells of 0.25 from 101.5 W and 2 from 41 N give 101.5 to 100.5 W
    // and 41 to 41.5 N.
    touch("B.hdr",
          "CELLSIZE 0.25\r\nyllcorner 41\r\nNCOLS 4\r\nxllcorner -101.5\r\nnrows 2\r\nbyteorder "
          "LSBFIRST\r\n");

    const ApxMap map = mapAt(40.5, -99.5);
    const auto flt = listed("*.FLT"), prj = listed("*.PRJ"), hdr = listed("*.HDR");
    // Upper-case B.hdr sorts before a.hdr, and the records follow the header list, so layer a
    // lands in records[1].
    ASSERT_EQ(hdr, (std::vector<std::string>{"B.hdr", "a.hdr"}));
    std::vector<TerrainFileRecord> records(hdr.size());
    ASSERT_EQ(CreateGFList(map, scenario('C').get(), flt, prj, hdr, 1, records, dirText, "S1"), 1)
        << onlyMessage();

    EXPECT_EQ(records[1].fileName, "a.flt");
    EXPECT_EQ(records[1].headerFileName, "a.hdr");
    EXPECT_EQ(records[1].columnCount, 3);
    EXPECT_EQ(records[1].rowCount, 2);
    EXPECT_DOUBLE_EQ(records[1].cellSize, 0.5);
    EXPECT_DOUBLE_EQ(records[1].southWestLongitude, -100);
    EXPECT_DOUBLE_EQ(records[1].southWestLatitude, 40);
    expectGeographic(records[1], 40, 41, -100, -98.5);
    expectPlanar(records[1], map);

    EXPECT_EQ(records[0].fileName, "B.flt");
    expectGeographic(records[0], 41, 41.5, -101.5, -100.5);
}

TEST_F(TerrainTest, GridFloatRecordsTakeTheDataFileOfTheirOwnHeader) {
    // Sorted by bytes the data files and headers do not line up.
    const GridFloatSpec spec;
    writeGridFloat(dir / "a", spec, flat);
    writeGridFloat(dir / "b", spec, flat);
    // Renaming b.flt to B.flt puts it first among the data files, while b.hdr stays second among
    // the headers.
    std::filesystem::rename(dir / "b.flt", dir / "B.flt");
    const auto flt = listed("*.FLT"), prj = listed("*.PRJ"), hdr = listed("*.HDR");
    ASSERT_EQ(flt, (std::vector<std::string>{"B.flt", "a.flt"}));
    std::vector<TerrainFileRecord> records(hdr.size());
    ASSERT_EQ(
        CreateGFList(mapAt(38.3, -76.5), nullptr, flt, prj, hdr, 0, records, dirText, "NOCASE"), 1);
    // Each record's data file is found from its header's name, not from its position in the
    // data-file list.
    EXPECT_EQ(records[0].headerFileName, "a.hdr");
    EXPECT_EQ(records[0].fileName, "a.flt");
    EXPECT_EQ(records[1].fileName, "B.flt");
}

TEST_F(TerrainTest, GridFloatListRefusesMissingCompanions) {
    const GridFloatSpec spec;
    const ApxMap map = mapAt(38.3, -76.5);
    const std::string end = " required to run scenario 'S1'.\nScenario 'S1' did not run.";
    struct Case {
        std::vector<std::string> remove;
        std::uint8_t flag;
        std::string message;
    };
    const Case cases[] = {
        {{"b.prj"},
         1,
         "The Terrain Files directory does not contain the GRIDFLOAT '.PRJ' terrain file "
         "associated with 'b.hdr' "
         "which is" +
             end},
        {{"b.prj"},
         0,
         "The Terrain Files directory does not contain the GRIDFLOAT '.PRJ' terrain file "
         "associated with 'b.hdr' which is required to run the Terrain Processor."},
        {{"b.flt", "b.prj"},
         1,
         "The Terrain Files directory must contain both GRIDFLOAT '.FLT' and GRIFLOAT '.HDR' "
         "terrain files to run scenario 'S1'.\nScenario 'S1' did not run."},
        {{"b.hdr"},
         0,
         "The Terrain Files directory must contain both GRIDFLOAT '.FLT' and GRIFLOAT '.HDR' "
         "terrain files to run the Terrain Processor."},
        {{"a.prj", "b.prj"},
         1,
         "The Terrain Files directory does not contain any of the GRIDFLOAT '.PRJ' terrain files "
         "required to run scenario 'S1'.\nScenario 'S1' did not run."},
    };
    // The cases: b.prj missing beside its header; b.flt and b.prj missing, so the counts of data
    // files and headers differ; b.hdr missing; and every .prj missing. The flag picks the scenario
    // or the processor text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        writeGridFloat(dir / "a", spec, flat);
        writeGridFloat(dir / "b", spec, flat);
        for (const std::string& name : c.remove) std::filesystem::remove(dir / name);
        const auto flt = listed("*.FLT"), prj = listed("*.PRJ"), hdr = listed("*.HDR");
        std::vector<TerrainFileRecord> records(hdr.size());
        EXPECT_EQ(CreateGFList(map, c.flag ? scenario('D').get() : nullptr, flt, prj, hdr, c.flag,
                               records, dirText, c.flag ? "S1" : "NOCASE"),
                  0);
        EXPECT_EQ(onlyMessage(), c.message);
    }

    // A ".FLT" missing beside its header while the counts agree.
    SetUp();
    writeGridFloat(dir / "a", spec, flat);
    writeGridFloat(dir / "b", spec, flat);
    std::filesystem::remove(dir / "b.flt");
    std::filesystem::remove(dir / "b.prj");
    // c.flt keeps two data files beside two headers, so the counts agree and b.hdr is refused for
    // lacking both its own .flt and its .prj.
    touch("c.flt");
    std::vector<TerrainFileRecord> records(2);
    EXPECT_EQ(CreateGFList(map, scenario('D').get(), listed("*.FLT"), listed("*.PRJ"),
                           listed("*.HDR"), 1, records, dirText, "S1"),
              0);
    EXPECT_EQ(onlyMessage(),
              "The Terrain Files directory does not contain the GRIDFLOAT '.FLT' and '.PRJ' "
              "terrain files "
              "associated with 'b.hdr' which are" +
                  end);
}

TEST_F(TerrainTest, GridFloatListRefusesAHeaderWithoutItsValues) {
    writeGridFloat(dir / "a", GridFloatSpec{}, flat);
    // The header lacks yllcorner, so the five values cannot all be read.
    touch("a.hdr", "ncols 4\nnrows 3\nxllcorner -77\ncellsize 0.25\n");
    std::vector<TerrainFileRecord> records(1);
    EXPECT_EQ(CreateGFList(mapAt(38.3, -76.5), scenario('C').get(), {"a.flt"}, {"a.prj"}, {"a.hdr"},
                           1, records, dirText, "S1"),
              0);
    EXPECT_EQ(
        onlyMessage(),
        "The GRIDFLOAT '.HDR' terrain file 'a.hdr' could not be used.\nIts ncols, nrows, "
        "xllcorner, yllcorner and cellsize values cannot be read.\n\nScenario 'S1' did not run.");
}

// A layer whose data and header disagree, or whose header the layers cannot be read by, is
// refused naming the file at fault; the layers before it keep their records.
TEST_F(TerrainTest, GridFloatListRefusesADamagedLayerNamingTheFile) {
    const std::string scenarioEnd = "\nScenario 'S1' did not run.";
    const struct {
        const char* name;
        const char* header;  // b.hdr as it is changed
        std::uintmax_t dataBytes;
        std::string message;
        std::optional<float> cell = std::nullopt;  // at column 3, row 2 of b.flt
    } cases[] = {
        {"ncols 999",
         "ncols 999\nnrows 3\nxllcorner -77\nyllcorner 38\ncellsize 0.25\nbyteorder LSBFIRST\n", 48,
         "The GRIDFLOAT '.FLT' terrain file 'b.flt' could not be used.\nIt holds 48 bytes, but "
         "the 999 columns and 3 rows of its header 'b.hdr' take 11988 bytes.\n"},
        {"data cut", nullptr, 24,
         "The GRIDFLOAT '.FLT' terrain file 'b.flt' could not be used.\nIt holds 24 bytes, but "
         "the 4 columns and 3 rows of its header 'b.hdr' take 48 bytes.\n"},
        {"byte order",
         "ncols 4\nnrows 3\nxllcorner -77\nyllcorner 38\ncellsize 0.25\nbyteorder I\n", 48,
         "The GRIDFLOAT '.HDR' terrain file 'b.hdr' could not be used.\nIts byteorder 'I' is "
         "neither LSBFIRST nor MSBFIRST.\n"},
        {"no-data value",
         "ncols 4\nnrows 3\nxllcorner -77\nyllcorner 38\ncellsize 0.25\nNODATA_value "
         "nan\nbyteorder LSBFIRST\n",
         48,
         "The GRIDFLOAT '.HDR' terrain file 'b.hdr' could not be used.\nIts NODATA_value 'nan' "
         "is not a number.\n"},
        {"cell size twice",
         "ncols 4\nnrows 3\nxllcorner -77\nyllcorner 38\ncellsize 0.25\nbyteorder "
         "LSBFIRST\ncellsize 0.3\n",
         48,
         "The GRIDFLOAT '.HDR' terrain file 'b.hdr' could not be used.\nIt gives its key "
         "'cellsize' twice.\n"},
        {"a cell of 3e38", nullptr, 48,
         "The GRIDFLOAT '.FLT' terrain file 'b.flt' could not be used.\nIts cell in row 2 from "
         "the north, column 3 from the west holds 3e+38 m: no ground on Earth lies below -1500 "
         "ft or above 30000 ft.\n",
         3e38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool forScenario : {true, false}) {
            SetUp();
            writeGridFloat(dir / "a", GridFloatSpec{}, flat);
            // Cells are indexed from zero: column 2, row 1 is the cell the message calls column 3,
            // row 2.
            writeGridFloat(dir / "b", GridFloatSpec{}, [&](int col, int row) {
                return c.cell && col == 2 && row == 1 ? *c.cell : flat(col, row);
            });
            if (c.header) touch("b.hdr", c.header);
            // The default layer is 4 by 3 cells of 4 bytes, or 48 bytes. 48 leaves it whole and 24
            // cuts it, while 999 columns by 3 rows would take 11988.
            std::filesystem::resize_file(dir / "b.flt", c.dataBytes);
            std::vector<TerrainFileRecord> records(2);
            EXPECT_EQ(
                CreateGFList(mapAt(38.3, -76.5), forScenario ? scenario('C').get() : nullptr,
                             {"a.flt", "b.flt"}, {"a.prj", "b.prj"}, {"a.hdr", "b.hdr"},
                             forScenario ? 1 : 0, records, dirText, forScenario ? "S1" : "NOCASE"),
                0);
            EXPECT_EQ(onlyMessage(), c.message + (forScenario ? scenarioEnd : ""));
            EXPECT_EQ(records[0].columnCount, 4) << "filled before the refusal";
        }
    }
}
