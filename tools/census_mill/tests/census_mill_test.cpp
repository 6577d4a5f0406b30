// popmill and linemill run as the processors run them: the blocks and the line features
// inside the rectangle around the study origin, in the layouts the output view reads, and
// failures that keep the older layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"
#include "tools/census_mill/tests/census_fixture.h"

namespace fs = std::filesystem;

namespace {

using censustest::kRad;

class CensusMills : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("census_mill", "work");
        fs::create_directories(dir / "census");
    }
    int Run(const char* program, const std::string& config) {
        std::ofstream(dir / "mill.cfg") << config;
        apx::platform::ProcessOptions options;
        options.workingDirectory = dir;
        options.stderrFile = dir / "mill.err";
        return apx::platform::runProgram(fs::path(APX_BIN_DIR) / program, {"mill.cfg"}, options);
    }
    // What the last run said on its error stream.
    std::string Said() const { return apx::testing::readFile(dir / "mill.err"); }
    std::string Input(const std::string& name) const { return (dir / "census" / name).string(); }
    // Origin 40, -75; 5 nmi west, 10 east, 8 north and 2 south of it.
    std::string Tail() const {
        return "RECTANGLE, 40.000000, -75.000000, -5.0000, -2.0000, 15.0000, 10.0000, 0.\n"
               "APX-DIRECTORY, \"" APX_BIN_DIR "/\"\nOUTPUT-DIRECTORY, \"" +
               dir.string() + "\"\n";
    }
    fs::path dir;
};

TEST_F(CensusMills, PopmillKeepsTheBlocksInsideTheRectangle) {
    // One degree of latitude is about 60 nmi, one of longitude about 46 nmi at 40 N.
    ASSERT_TRUE(censustest::WriteBlocks(dir / "census" / "tabblock2010_34_pophu.shp",
                                        {{40.0, -74.9, 3456},   // 4.6 nmi east: inside
                                         {39.9, -74.9, 10},     // 6 nmi south: outside
                                         {40.1, -74.7, 20}}));  // 13.8 nmi east: outside
    ASSERT_TRUE(censustest::WriteBlocks(dir / "census" / "tabblock2010_42_pophu.shp",
                                        {{40.05, -75.05, 120},  // 3 north, 2.3 west: inside
                                         {40.2, -75.0, 30}}));  // 12 nmi north: outside
    ASSERT_EQ(
        Run("popmill",
            "#Popmill.cfg configuration file for Popmill.exe\n"
            "CENSUS-FILE, \"" +
                Input("NJGEO.UPL") + "\"\nCENSUS-FILE, \"" + Input("PAGEO.UPL") + "\"\n" + Tail()),
        0);
    std::size_t size = 0;
    const auto points = censustest::ReadCensusPoints(dir / "_cp.bin", &size);
    EXPECT_EQ(size, 819u + 2 * 40);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].population, 3456);
    EXPECT_DOUBLE_EQ(points[0].lat, 40.0 * kRad);
    EXPECT_DOUBLE_EQ(points[0].lon, -74.9 * kRad);
    EXPECT_EQ(points[1].population, 120);
    EXPECT_DOUBLE_EQ(points[1].lat, 40.05 * kRad);
}

TEST_F(CensusMills, PopmillWithoutAStatesBlocksKeepsTheOlderLayer) {
    std::ofstream(dir / "_cp.bin") << "older layer";
    EXPECT_EQ(Run("popmill", "CENSUS-FILE, \"" + Input("PAGEO.UPL") + "\"\n" + Tail()), 2);
    EXPECT_EQ(Run("popmill", "CENSUS-FILE, \"" + Input("PAGEO.UPL") + "\"\n"), 1);
    EXPECT_EQ(apx::testing::readFile(dir / "_cp.bin"), "older layer");
}

TEST_F(CensusMills, LinemillIndexesEachFeatureUnderItsCell) {
    // Cells of 1.5 nmi east and 1 nmi north from the corner 5 west, 2 south of the origin.
    ASSERT_TRUE(censustest::WriteEdges(
        dir / "census" / "tl_2010_42001_edges.shp",
        {{"S1400", {{-75.0, 40.0}, {-75.0, 40.005}}},     // x 0, y 0..0.3: cell 3 + 20
         {"R1011", {{-75.05, 40.06}, {-75.045, 40.06}}},  // x -2.3..-2.1, y 3.6: 1 + 50
         {"H3010", {{-75.0, 41.0}, {-75.0, 41.1}}},       // 60 nmi north: none
         {"G4000", {{-74.96, 40.0}, {-74.95, 40.0}}}}));  // x 1.8..2.3, y 0: 4 + 20
    ASSERT_TRUE(censustest::WriteEdges(
        dir / "census" / "tl_2010_42003_edges.shp",
        {{"S1100", {{-74.85, 40.1}, {-74.85, 40.11}}}}));  // x 6.9, y 6..6.6: 7 + 80
    ASSERT_EQ(Run("linemill",
                  "#Linemill.cfg configuration file for Linemill.exe\n"
                  "TIGER-FILE, \"" +
                      Input("TGR42001.RT1") + "\"\nTIGER-FILE, \"" + Input("TGR42003.RT1") +
                      "\"\n" + Tail()),
              0);
    const auto cells = censustest::ReadTigerCells(dir);
    const struct {
        int cell;
        char letter;
        int number;
        float firstLat;
    } expected[] = {
        {23, 'A', 41, 40.0f}, {24, 'X', 0, 40.0f}, {51, 'B', 11, 40.06f}, {87, 'A', 11, 40.1f}};
    ASSERT_EQ(cells.size(), std::size(expected));
    for (const auto& e : expected) {
        ASSERT_EQ(cells.count(e.cell), 1u) << e.cell;
        const auto& features = cells.at(e.cell);
        ASSERT_EQ(features.size(), 1u) << e.cell;
        EXPECT_EQ(features[0].letter, e.letter) << e.cell;
        EXPECT_EQ(features[0].number, e.number) << e.cell;
        ASSERT_EQ(features[0].points.size(), 2u);
        EXPECT_NEAR(features[0].points[0].second, e.firstLat * kRad, 1e-6) << e.cell;
    }
}

TEST_F(CensusMills, LinemillWithoutACountysEdgesKeepsTheOlderLayers) {
    std::ofstream(dir / "_tiger.bin") << "older lines";
    std::ofstream(dir / "_tiger.idx") << "older index";
    EXPECT_EQ(Run("linemill", "TIGER-FILE, \"" + Input("TGR42001.RT1") + "\"\n" + Tail()), 2);
    EXPECT_EQ(apx::testing::readFile(dir / "_tiger.bin"), "older lines");
    EXPECT_EQ(apx::testing::readFile(dir / "_tiger.idx"), "older index");
}

// The bytes of a file, changed by `edit`.
void EditFile(const fs::path& path, const std::function<void(std::string&)>& edit) {
    std::string bytes = apx::testing::readFile(path);
    edit(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The text of a number field holding `value`, replaced by `by` (right-aligned, same width).
void ReplaceFieldText(std::string& bytes, const std::string& value, const std::string& by) {
    const std::size_t at = bytes.rfind(value);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(by.size(), value.size());
    bytes.replace(at, value.size(), by);
}

void PutUint32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// The table with its last row once more, counted: a row more than the shapes.
void AddRowAgain(std::string& dbf) {
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(dbf[at]) |
                                        (static_cast<unsigned char>(dbf[at + 1]) << 8));
    };
    const std::size_t rows = word(4), header = word(8), record = word(10);
    const std::string last = dbf.substr(header + (rows - 1) * record, record);
    dbf.insert(header + rows * record, last);
    PutUint32(dbf, 4, static_cast<std::uint32_t>(rows + 1));
}

// The big-endian 32-bit word at `at`.
std::size_t BigWordAt(const std::string& bytes, std::size_t at) {
    std::size_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
    return word;
}

// The byte offset in the main file of shape `shape` (from 1), and its length with its
// record header, as the index gives them.
std::pair<std::size_t, std::size_t> ShapeRecordAt(const fs::path& shp, int shape) {
    const std::string index = apx::testing::readFile(fs::path(shp).replace_extension(".shx"));
    const std::size_t entry = 100 + 8 * static_cast<std::size_t>(shape - 1);
    return {2 * BigWordAt(index, entry), 8 + 2 * BigWordAt(index, entry + 4)};
}

// The 32-bit little-endian word at `offset` of the record of shape `shape` (from 1).
void PutShapeWord(const fs::path& shp, int shape, std::size_t offset, std::int32_t value) {
    const std::size_t at = ShapeRecordAt(shp, shape).first;
    EditFile(shp,
             [&](std::string& b) { PutUint32(b, at + offset, static_cast<std::uint32_t>(value)); });
}

// Shape `shape` written once more after itself, the main file's header giving its new
// length; the index and the table as they were.
void WriteShapeTwice(const fs::path& shp, int shape) {
    const auto [at, length] = ShapeRecordAt(shp, shape);
    EditFile(shp, [&](std::string& b) {
        b.insert(at + length, b.substr(at, length));
        const std::size_t words = b.size() / 2;
        for (std::size_t i = 0; i < 4; ++i) b[24 + i] = static_cast<char>(words >> (8 * (3 - i)));
    });
}

// A file that GDAL would read in part, or a value that is no count of people or no position:
// popmill ends 2 naming the file, and the older layer stays byte for byte.
TEST_F(CensusMills, PopmillRefusesBlocksItCannotReadWholeAndKeepsTheOlderLayer) {
    const fs::path shp = dir / "census" / "tabblock2010_42_pophu.shp";
    const fs::path dbf = fs::path(shp).replace_extension(".dbf");
    const auto writeBlocks = [&] {
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            fs::remove(fs::path(shp).replace_extension(extension));
        return censustest::WriteBlocks(
            shp, {{40.0, -74.9, 3456}, {40.05, -75.05, 120}, {40.01, -74.95, 7}});
    };
    ASSERT_TRUE(writeBlocks());
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string said;
    };
    const Case cases[] = {
        {"a cut table", [&] { fs::resize_file(dbf, fs::file_size(dbf) - 20); },
         dbf.string() + "' is damaged: its header counts 3 records, the file holds 2"},
        {"a record count of 2^31",
         [&] { EditFile(dbf, [](std::string& b) { PutUint32(b, 4, 0x80000000u); }); },
         dbf.string() + "' is damaged: its header counts 2147483648 records, the file holds 3"},
        {"a table counting none of its rows",
         [&] { EditFile(dbf, [](std::string& b) { PutUint32(b, 4, 0); }); },
         dbf.string() + "' is damaged: its header counts 0 records, the file holds 3"},
        {"a cut shape file", [&] { fs::resize_file(shp, fs::file_size(shp) - 30); },
         shp.string() + "' is damaged: its header gives " + std::to_string(fs::file_size(shp)) +
             " bytes"},
        // Each row has its interior point: the row past the shapes would be a block.
        {"a table of a row more than its shapes", [&] { EditFile(dbf, AddRowAgain); },
         dbf.string() + "' is damaged: it holds 4 rows for the 3 shapes of '" +
             fs::path(shp).replace_extension(".shx").string() + "'"},
        // A byte lost in the header: the rows, read one byte on, still fill the file.
        {"a table whose header is one byte short",
         [&] { EditFile(dbf, [](std::string& b) { b.erase(40, 1); }); },
         dbf.string() + "' is damaged: its fields do not end where its header of 129 bytes says"},
        // Read in order, the third block would take the second's shape.
        {"a block written twice", [&] { WriteShapeTwice(shp, 2); },
         shp.string() + "' is damaged: it holds 4 shapes, its index '" +
             fs::path(shp).replace_extension(".shx").string() + "' lists 3"},
        {"a population -inf",
         [&] { EditFile(dbf, [](std::string& b) { ReplaceFieldText(b, "3456", "-inf"); }); },
         shp.string() + " is damaged: the population '-inf' of block record 1 is not a number"},
        // The population read up to the NUL would be 34.
        {"a NUL inside the population",
         [&] {
             EditFile(dbf, [](std::string& b) {
                 ReplaceFieldText(b, "3456",
                                  {"34\0"
                                   "6",
                                   4});
             });
         },
         shp.string() + " is damaged: field POP10 of block record 1 holds a NUL byte inside its "
                        "value '34?6'"},
        // A population is set to the field's right: its last digit lost to a NUL, it would be
        // read as 345.
        {"a NUL ending the population",
         [&] { EditFile(dbf, [](std::string& b) {
                   ReplaceFieldText(b, "3456", {"345\0", 4});
               }); },
         shp.string() + " is damaged: field POP10 of block record 1 holds a NUL byte inside its "
                        "value '345?'"},
        {"a negative population",
         [&] { EditFile(dbf, [](std::string& b) { ReplaceFieldText(b, "3456", "-345"); }); },
         shp.string() + " is damaged: the population -345 of block record 1 is no count of people"},
        {"an interior point nan",
         [&] {
             EditFile(dbf,
                      [](std::string& b) { ReplaceFieldText(b, "+40.0500000", "nan        "); });
         },
         shp.string() + " is damaged: the interior point nan, -75.0500000 of block record 2 is not "
                        "a position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBlocks());
        std::ofstream(dir / "_cp.bin") << "older layer";
        c.damage();
        EXPECT_EQ(Run("popmill", "CENSUS-FILE, \"" + Input("PAGEO.UPL") + "\"\n" + Tail()), 2);
        EXPECT_NE(Said().find("popmill: "), std::string::npos) << Said();
        EXPECT_NE(Said().find(c.said), std::string::npos) << Said();
        EXPECT_EQ(apx::testing::readFile(dir / "_cp.bin"), "older layer");
    }
}

// NULs that pad a field's end, as some writers fill their fields, are no part of its value:
// the blocks read as their clean twin's.
TEST_F(CensusMills, PopmillTakesNulsThatPadAFieldsEnd) {
    const fs::path shp = dir / "census" / "tabblock2010_42_pophu.shp";
    ASSERT_TRUE(censustest::WriteBlocks(shp, {{40.05, -75.05, 120}, {40.01, -74.95, 7}}));
    const std::string config = "CENSUS-FILE, \"" + Input("PAGEO.UPL") + "\"\n" + Tail();
    ASSERT_EQ(Run("popmill", config), 0) << Said();
    const std::string clean = apx::testing::readFile(dir / "_cp.bin");
    ASSERT_EQ(censustest::ReadCensusPoints(dir / "_cp.bin").size(), 2u);
    EditFile(fs::path(shp).replace_extension(".dbf"), [](std::string& b) {
        const std::size_t end = b.find("+40.0500000") + 11;
        std::fill(b.begin() + static_cast<long>(end),
                  b.begin() + static_cast<long>(b.find_first_not_of(' ', end)), '\0');
    });
    ASSERT_EQ(Run("popmill", config), 0) << Said();
    EXPECT_EQ(apx::testing::readFile(dir / "_cp.bin"), clean);
}

// Two states whose people together are more than a 32-bit total holds: refused, not wrapped
// round into a negative total.
TEST_F(CensusMills, PopmillRefusesATotalPopulationNoLayerHolds) {
    ASSERT_TRUE(censustest::WriteBlocks(dir / "census" / "tabblock2010_34_pophu.shp",
                                        {{40.0, -74.9, 1200000000}}));
    ASSERT_TRUE(censustest::WriteBlocks(dir / "census" / "tabblock2010_42_pophu.shp",
                                        {{40.05, -75.05, 1200000000}}));
    std::ofstream(dir / "_cp.bin") << "older layer";
    EXPECT_EQ(Run("popmill", "CENSUS-FILE, \"" + Input("NJGEO.UPL") + "\"\nCENSUS-FILE, \"" +
                                 Input("PAGEO.UPL") + "\"\n" + Tail()),
              2);
    EXPECT_NE(Said().find(
                  "tabblock2010_42_pophu.shp and the states before it is more than a layer holds"),
              std::string::npos)
        << Said();
    EXPECT_EQ(apx::testing::readFile(dir / "_cp.bin"), "older layer");
}

TEST_F(CensusMills, LinemillRefusesEdgesItCannotReadWholeAndKeepsTheOlderLayers) {
    const fs::path shp = dir / "census" / "tl_2010_42001_edges.shp";
    const fs::path shx = fs::path(shp).replace_extension(".shx");
    const fs::path dbf = fs::path(shp).replace_extension(".dbf");
    const auto writeEdges = [&] {
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            fs::remove(fs::path(shp).replace_extension(extension));
        return censustest::WriteEdges(shp, {{"S1400", {{-75.0, 40.0}, {-75.0, 40.005}}},
                                            {"R1011", {{-75.05, 40.06}, {-75.045, 40.06}}},
                                            {"S1100", {{-74.85, 40.1}, {-74.85, 40.11}}}});
    };
    ASSERT_TRUE(writeEdges());
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string said;
    };
    const Case cases[] = {
        {"a cut shape file", [&] { fs::resize_file(shp, fs::file_size(shp) - 40); },
         shp.string() + "' is damaged: its header gives " + std::to_string(fs::file_size(shp)) +
             " bytes"},
        {"a cut index", [&] { fs::resize_file(shx, fs::file_size(shx) - 3); },
         shx.string() + "' is damaged: its header gives " + std::to_string(fs::file_size(shx)) +
             " bytes"},
        {"a cut table", [&] { fs::resize_file(dbf, fs::file_size(dbf) - 7); },
         dbf.string() + "' is damaged: its header counts 3 records, the file holds 2"},
        // Each edge's record: 8 bytes of header and 80 of content (type, box, counts, one
        // part start, two points), the first at byte 100. The second's offset, 94 words, with
        // 0x7f in its second byte: 0x7f005e words.
        {"an index entry past the shapes",
         [&] { EditFile(shx, [](std::string& b) { b[100 + 8 + 1] = 0x7f; }); },
         shp.string() + "' is damaged: its shape 2 lies at byte 188 with 80 bytes, its index '" +
             shx.string() + "' gives byte 16646332 with 80"},
        {"an edge written twice", [&] { WriteShapeTwice(shp, 2); },
         shp.string() + "' is damaged: it holds 4 shapes, its index '" + shx.string() +
             "' lists 3"},
        {"a table of a row more than its shapes", [&] { EditFile(dbf, AddRowAgain); },
         dbf.string() + "' is damaged: it holds 4 rows for the 3 shapes of '" + shx.string() + "'"},
        // A record whose type or counts are damaged reads as no line, or none at all.
        {"an edge record read as a null shape", [&] { PutShapeWord(shp, 2, 8, 0); },
         shp.string() + " is damaged: edge record 2 is no line"},
        {"an edge record read as a point", [&] { PutShapeWord(shp, 2, 8, 1); },
         shp.string() + " is damaged: edge record 2 is no line"},
        {"an edge record of no parts", [&] { PutShapeWord(shp, 2, 8 + 36, 0); },
         shp.string() + " is damaged: edge record 2 is no line"},
        {"an edge record of one point", [&] { PutShapeWord(shp, 2, 8 + 40, 1); },
         shp.string() + " is damaged: edge record 2 is a line of fewer than two points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeEdges());
        std::ofstream(dir / "_tiger.bin") << "older lines";
        std::ofstream(dir / "_tiger.idx") << "older index";
        c.damage();
        EXPECT_EQ(Run("linemill", "TIGER-FILE, \"" + Input("TGR42001.RT1") + "\"\n" + Tail()), 2);
        EXPECT_NE(Said().find("linemill: "), std::string::npos) << Said();
        EXPECT_NE(Said().find(c.said), std::string::npos) << Said();
        EXPECT_EQ(apx::testing::readFile(dir / "_tiger.bin"), "older lines");
        EXPECT_EQ(apx::testing::readFile(dir / "_tiger.idx"), "older index");
    }
}

}  // namespace
