// Tile names in their three forms, the tile trailer, listing and opening terrain files of a
// kind, and turning 3TX text tiles into 3CD tiles that the tile reader loads.
#include "engines/common/terrain/terrain_file_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engines/common/terrain/tile_3cd.h"
#include "engines/common/tests/record_bytes.h"
#include "platform/base/testing/temp_dir.h"
#include "terrain_fixtures.h"

namespace fs = std::filesystem;
using namespace apx::terrain;
using apx::terrain::testing::write3cd;
using apx::terrain::testing::write3tx;
using recordbytes::expectAt;
using recordbytes::i16;
using recordbytes::i32;

namespace {

fs::path tileScratchFolder() { return apx::testing::freshTestDir("terrain", ""); }

int16_t tileRamp(int c, int r) { return static_cast<int16_t>((c * 7 + r * 3) % 1000 - 150); }

std::string tileFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists the one 3TX file of the folder and converts it.
int convertOnly3tx(TerrainFileList& list) {
    EXPECT_EQ(list.listTerrainFiles(TerrainFileKind::Text3tx), 1u);
    const int opened = list.openTerrainFile(0);
    if (opened != kTerrainFileOk) return opened;
    return list.convert3TXTo3CD();
}

}  // namespace

TEST(TileName, ReadsTheThreeFormsIgnoringCase) {
    struct Case {
        const char* name;
        int latitude, longitude;
        TileNameForm form;
    };
    const Case cases[] = {
        {"N40W075.3CD", 40, -75, TileNameForm::Lettered},
        {"n40w075.3cd", 40, -75, TileNameForm::Lettered},
        {"S34E151.3CD", -34, 151, TileNameForm::Lettered},
        {"N37W122.3CD", 37, -122, TileNameForm::Lettered},
        {"40075.3CD", 40, -76, TileNameForm::Numbered},
        {"37122.3cd", 37, -123, TileNameForm::Numbered},
        {"10020SE.3CD", -11, 20, TileNameForm::NumberedLettered},
        {"10020se.3cd", -11, 20, TileNameForm::NumberedLettered},
        {"10020SW.3CD", -11, -21, TileNameForm::NumberedLettered},
        {"10020NE.3CD", 10, 20, TileNameForm::NumberedLettered},
        // The longitude is every digit after its letter; any letter but W is east.
        {"N40W75.3CD", 40, -75, TileNameForm::Lettered},
        {"N40W0075.3CD", 40, -75, TileNameForm::Lettered},
        {"N40W75X.3CD", 40, -75, TileNameForm::Lettered},
        {"N40X075.3CD", 40, 75, TileNameForm::Lettered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readTileName(c.name);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->cell, (TileCell{c.latitude, c.longitude}));
        EXPECT_EQ(read->form, c.form);
    }
    for (const char* bad : {"40075NW.3CD", "N4W075.3CD", "N40W.3CD", "N40WX75.3CD", "90075.3CD",
                            "40075XY.3CD", "40075N.3CD", "N40W075.3TX", "N95E000.3CD",
                            "N40E180.3CD", "N40W1234.3CD", ".3CD", "N40W075"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readTileName(bad).has_value());
    }
}

TEST(TileName, WrittenNamesAndCellNumbers) {
    EXPECT_EQ(tileFileName({40, -75}), "N40W075.3CD");
    EXPECT_EQ(tileFileName({-34, 151}), "S34E151.3CD");
    EXPECT_EQ(tileFileName({0, 0}), "N00E000.3CD");
    EXPECT_EQ(tileCellNumber({40, -75}), 40074);
    EXPECT_EQ(tileCellNumber({-34, 151}), 34152);
    EXPECT_EQ(tileCellNumber({5, -1}), 5000);

    const auto trailer = tileTrailer(-12, 345, {40, -75});
    const std::string bytes(reinterpret_cast<const char*>(trailer.data()), trailer.size());
    expectAt<int16_t>(bytes, {{0, -12}, {2, 345}, {4, 114}, {6, 109}, {8, 100}, {10, 1}});
    EXPECT_EQ(i32(bytes, 12), 40074);
    EXPECT_EQ(i16(bytes, 16), 1);
}

TEST(TerrainFileList, ConvertsA3txIntoTheTileOfItsCell) {
    struct Case {
        const char* cellLine;
        const char* tile;
        int32_t cellNumber;
        double latitude, longitude;
    };
    const Case cases[] = {
        {"40 -75", "N40W075.3CD", 40074, 40.5, -74.5},
        {"-34 151", "S34E151.3CD", 34152, -33.5, 151.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        const fs::path dir = tileScratchFolder();
        write3tx(dir / "tile.3tx", c.cellLine, tileRamp);
        TerrainFileList list(dir);
        ASSERT_EQ(convertOnly3tx(list), kTerrainFileOk);

        const std::string bytes = tileFileBytes(dir / c.tile);
        ASSERT_EQ(bytes.size(), 2884820u);
        EXPECT_EQ(i32(bytes, 2884814), c.cellNumber);
        expectAt<int16_t>(bytes, {{2884802, -150},  // lowest of the tileRamp
                                  {2884804, 849},   // highest
                                  {2884806, 114}});

        TilePosition position;
        position.set(c.latitude * 3600.0, c.longitude * 3600.0);
        Tile3cd tile;
        ASSERT_EQ(tile.load(dir, position), TileStatus::Loaded);
        EXPECT_EQ(tile.fileName(), c.tile);
        EXPECT_EQ(tile.sample(0, 0), tileRamp(0, 0));
        EXPECT_EQ(tile.sample(1200, 1200), tileRamp(1200, 1200));
        EXPECT_EQ(tile.sample(17, 900), tileRamp(17, 900));

        // The converted tile opens as a 3CD tile of the same cell.
        ASSERT_EQ(list.listTerrainFiles(TerrainFileKind::Tile3cd), 1u);
        ASSERT_EQ(list.openTerrainFile(0), kTerrainFileOk);
        EXPECT_EQ(list.cell(), readTileName(c.tile)->cell);
    }
}

TEST(TerrainFileList, RefusesElevationsOutsideTheTileRange) {
    struct Case {
        const char* value;
        int result;
    };
    const Case cases[] = {
        {"10000", kInvalid3txElevation}, {"-199", kTerrainFileOk},   {"-200", kInvalid3txElevation},
        {"65536", kInvalid3txElevation}, {"9999\r", kTerrainFileOk}, {"12x", kInvalid3txElevation},
        {"", kInvalid3txElevation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const fs::path dir = tileScratchFolder();
        // An old tile of that cell stays as it was when the conversion fails.
        write3cd(dir / "N40W075.3CD", [](int, int) { return int16_t{7}; });
        write3tx(dir / "tile.3tx", "40 -75", tileRamp, 5000, c.value);
        TerrainFileList list(dir);
        EXPECT_EQ(convertOnly3tx(list), c.result);
        const std::string bytes = tileFileBytes(dir / "N40W075.3CD");
        if (c.result == kTerrainFileOk) {
            EXPECT_EQ(bytes.size(), 2884820u);
        } else {
            EXPECT_EQ(bytes.size(), 2884802u);
            EXPECT_EQ(i16(bytes, 0), 7);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    }
}

// After the tile's values only blank lines may follow, up to a DOS end-of-file byte that ends
// the text, which no value inside the tile may carry; after that byte only blanks, line ends
// and further such bytes. A NUL hides the rest of its value.
TEST(TerrainFileList, RefusesValuesBeyondTheTileAndHiddenByANul) {
    constexpr int kLastValue = 1201 * 1201 - 1;
    const struct {
        const char* name;
        std::string trailer;  // after the last value line
        std::string value;    // value line `at`, when set
        int result;
        int at = 5000;
    } cases[] = {
        {"nothing after", "", "", kTerrainFileOk},
        {"blank lines after", "\n  \r\n\t\n", "", kTerrainFileOk},
        {"a value after", "\n12\n", "", kInvalid3txElevation},
        {"a long blank line after", std::string(100, ' ') + "\n", "", kInvalid3txElevation},
        {"a value before an end-of-file byte", "\n12\n\x1a", "", kInvalid3txElevation},
        {"a NUL inside a value", "",
         std::string("12\0"
                     "3",
                     4),
         kInvalid3txElevation},
        {"a NUL after a value", "", std::string("12\0", 3), kInvalid3txElevation},
        // The text would end there, a tile's worth of values short.
        {"an end-of-file byte after a value inside the tile", "", "12\x1a", kInvalid3txElevation},
        // 750 with the byte inside it would be read as 7.
        {"an end-of-file byte inside the last value", "",
         "7\x1a"
         "50",
         kInvalid3txElevation, kLastValue},
        {"a value after the end-of-file byte", "\x1a\n12\n", "", kInvalid3txElevation},
        {"a letter after the end-of-file byte of the last value", "", "12\x1a\x1a  x",
         kInvalid3txElevation, kLastValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = tileScratchFolder();
        write3tx(dir / "tile.3tx", "40 -75", tileRamp, c.value.empty() ? -1 : c.at, c.value);
        std::ofstream(dir / "tile.3tx", std::ios::binary | std::ios::app) << c.trailer;
        TerrainFileList list(dir);
        EXPECT_EQ(convertOnly3tx(list), c.result);
        EXPECT_EQ(fs::exists(dir / "N40W075.3CD"), c.result == kTerrainFileOk);
    }
}

// A tile saved by a DOS program ends its text with an end-of-file byte (0x1A): directly after
// the last value, before the last line end, on a line after the values, alone, after blank
// lines, or filling the rest of a record, right after the value too. The tile made is that of
// its clean twin.
TEST(TerrainFileList, TakesA3txEndedByADosEndOfFileByte) {
    const fs::path cleanDir = tileScratchFolder();
    write3tx(cleanDir / "tile.3tx", "40 -75", tileRamp);
    TerrainFileList cleanList(cleanDir);
    ASSERT_EQ(convertOnly3tx(cleanList), kTerrainFileOk);
    const std::string clean = tileFileBytes(cleanDir / "N40W075.3CD");
    ASSERT_EQ(clean.size(), 2884820u);
    // What follows the last value in place of its line end.
    for (const std::string& trailer :
         {std::string("\x1a"), std::string("\x1a\n"), std::string("\x1a\r\n"),
          std::string("\n\x1a"), std::string("\n\r\n  \x1a\r\n"), "\n" + std::string(100, '\x1a'),
          std::string("\n\x1a\0\0", 4), std::string(100, '\x1a'),
          std::string("\x1a \r\n\x1a\t\x1a\n")}) {
        SCOPED_TRACE(::testing::PrintToString(trailer));
        const fs::path dir = tileScratchFolder();
        write3tx(dir / "tile.3tx", "40 -75", tileRamp);
        fs::resize_file(dir / "tile.3tx", fs::file_size(dir / "tile.3tx") - 1);
        std::ofstream(dir / "tile.3tx", std::ios::binary | std::ios::app) << trailer;
        TerrainFileList list(dir);
        EXPECT_EQ(convertOnly3tx(list), kTerrainFileOk);
        EXPECT_EQ(tileFileBytes(dir / "N40W075.3CD"), clean);
    }
}

TEST(TerrainFileList, ChecksThe3txCellLineAndLength) {
    struct Case {
        const char* cellLine;
        int result;
    };
    const Case cases[] = {
        {"40 -75", kTerrainFileOk},    {"-89 -180", kTerrainFileOk},  {"88 179", kTerrainFileOk},
        {"89 0", kInvalid3txCell},     {"0 180", kInvalid3txCell},    {"40", kInvalid3txCell},
        {"40 -75 3", kInvalid3txCell}, {"forty 75", kInvalid3txCell}, {"40 -75\r", kTerrainFileOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellLine);
        const fs::path dir = tileScratchFolder();
        // Opening reads the cell line only; the rest just has a tile's length.
        std::ofstream(dir / "t.3TX", std::ios::binary) << c.cellLine << "\n"
                                                       << std::string(kTileDataBytes, '0');
        TerrainFileList list(dir);
        ASSERT_EQ(list.listTerrainFiles(TerrainFileKind::Text3tx), 1u);
        EXPECT_EQ(list.openTerrainFile(0), c.result);
    }

    // Too short to be a tile: passed over, nothing open, nothing converted.
    const fs::path dir = tileScratchFolder();
    std::ofstream(dir / "short.3tx", std::ios::binary) << "40 -75\n"
                                                       << std::string(2000000 - 7, '1');
    TerrainFileList list(dir);
    ASSERT_EQ(list.listTerrainFiles(TerrainFileKind::Text3tx), 1u);
    EXPECT_EQ(list.openTerrainFile(0), kTerrainFileOk);
    EXPECT_EQ(list.file(), nullptr);
    EXPECT_EQ(list.convert3TXTo3CD(), kCannotRead3tx);
    EXPECT_FALSE(fs::exists(dir / "N40W075.3CD"));

    // A tile's worth of bytes with too few values ends early.
    const fs::path dir2 = tileScratchFolder();
    std::string text = "40 -75\n";
    for (int i = 0; i < 500000; ++i) text += "     12\n";
    std::ofstream(dir2 / "few.3tx", std::ios::binary) << text;
    TerrainFileList few(dir2);
    EXPECT_EQ(convertOnly3tx(few), kCannotRead3tx);
}

TEST(TerrainFileList, Opens3cdTilesByLengthAndName) {
    const fs::path dir = tileScratchFolder();
    write3cd(dir / "40075.3CD", [](int, int) { return int16_t{1}; });
    std::ofstream(dir / "40075.3CD", std::ios::binary | std::ios::app)
        .write("123456789012345678", 18);
    fs::copy_file(dir / "40075.3CD", dir / "40075nw.3cd");
    fs::copy_file(dir / "40075.3CD", dir / "N40X075.3CD");
    fs::copy_file(dir / "40075.3CD", dir / "S10E020.3Cd");
    write3cd(dir / "N41W075.3CD", [](int, int) { return int16_t{1}; });
    std::ofstream(dir / "N41W075.3CD", std::ios::binary | std::ios::app)
        .write("12345678901234567", 17);
    std::ofstream(dir / "other.txt") << "x";

    TerrainFileList list(dir);
    ASSERT_EQ(list.listTerrainFiles(TerrainFileKind::Tile3cd), 5u);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"40075.3CD", "40075nw.3cd", "N40X075.3CD",
                                                      "N41W075.3CD", "S10E020.3Cd"}));
    const struct {
        int result;
        TileCell cell;
    } expected[] = {{kTerrainFileOk, {40, -76}},
                    {kInvalid3cdName, {kNo3cdCell, kNo3cdCell}},  // the plain form names it
                    {kTerrainFileOk, {40, 75}},
                    {kWrong3cdSize, {kNo3cdCell, kNo3cdCell}},
                    {kTerrainFileOk, {-10, 20}}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(list.names()[i]);
        EXPECT_EQ(list.openTerrainFile(i), expected[i].result);
        EXPECT_EQ(list.cell(), expected[i].cell);
        EXPECT_EQ(list.file() != nullptr, expected[i].result == kTerrainFileOk);
    }
    EXPECT_EQ(list.openTerrainFile(5), kCannotOpenTerrainFile);
    EXPECT_EQ(list.file(), nullptr);

    // DEM and GridFloat files are only named; a device is no tile.
    ASSERT_EQ(list.listTerrainFiles(TerrainFileKind::Dem), 0u);
    std::ofstream(dir / "a.dem") << "x";
    ASSERT_EQ(list.listTerrainFiles(TerrainFileKind::Dem), 1u);
    EXPECT_EQ(list.openTerrainFile(0), kTerrainFileOk);
    EXPECT_EQ(list.currentPath(), dir / "a.dem");
    EXPECT_EQ(list.file(), nullptr);
}
