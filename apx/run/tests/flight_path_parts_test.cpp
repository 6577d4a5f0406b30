// A case's flight-path file dealt out to the parts of a split computation, and the parts'
// grid rows numbered again as rows of the whole grid.
#include "apx/run/flight_path_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/run/tests/run_test_support.h"
#include "engines/common/dbf_table.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::SplitFlightPathFile;

namespace {

fs::path Scratch(const std::string& name) {
    return apx::testing::freshTestDir("flight_path_parts", name);
}

// pthinfo's verdict on a file: its last line.
std::string PthInfo(const fs::path& file) {
    const std::string command = std::string(APX_BIN_DIR) + "/pthinfo '" + file.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out = buffer;
    if (pipe != nullptr) pclose(pipe);
    return out;
}

pthtest::PthFile ReadBack(const std::string& path) {
    apx::engines::FlightPthReader reader;
    pthtest::PthFile f;
    EXPECT_TRUE(reader.open(path)) << reader.error();
    EXPECT_TRUE(pthtest::readPthFile(reader, f)) << reader.error();
    return f;
}

// The sample file with a standard grid GRID1 of 10 rows at 30 degrees, a contour grid,
// 10 population points and one location point.
pthtest::PthFile TenRowFile() {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.grids = {{"GRID1", 'S', 1000, 2000, 30, 100, 50, 10, 3, 65, 0, 0, 0, 24, 30},
               {"CONTOUR", 'C', -5000, -5000, 0, 500, 500, 21, 21, 65, 0, 0, 0, 24, 441}};
    f.popPoints.clear();
    for (int i = 0; i < 10; ++i) f.popPoints.push_back({"P" + std::to_string(i), float(i), 0});
    f.scrPoints.clear();
    f.setCounts();
    return f;
}

TEST(FlightPathParts, SharesGiveTheFirstPartTheRemainder) {
    const struct {
        int n, parts, part, first, count;
    } cases[] = {{10, 4, 0, 0, 4}, {10, 4, 1, 4, 2}, {10, 4, 3, 8, 2}, {3, 4, 0, 0, 3}, {3, 4, 2, 3, 0},
                 {8, 4, 2, 4, 2}};
    for (const auto& c : cases) {
        const apx::run::PartShare s = apx::run::SharePart(c.n, c.parts, c.part);
        EXPECT_EQ(s.first, c.first) << c.n << " " << c.part;
        EXPECT_EQ(s.count, c.count) << c.n << " " << c.part;
    }
}

TEST(FlightPathParts, FourPartsShareTheRowsAndPointsOfATenRowGrid) {
    const fs::path dir = Scratch("ten_rows");
    const pthtest::PthFile whole = TenRowFile();
    const std::string casePath = (dir / "flight.pth").string();
    ASSERT_TRUE(pthtest::writePthFile(whole, casePath));

    std::vector<std::string> offsets;
    const int rows[] = {4, 2, 2, 2};
    const int firstRow[] = {0, 4, 6, 8};
    const int pop[] = {4, 2, 2, 2};
    for (int k = 0; k < 4; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "flight_%02d.pth", k);
        EXPECT_EQ(SplitFlightPathFile(casePath, 4, k, offsets), (dir / name).string());
        EXPECT_EQ(PthInfo(dir / name), "size ok\n") << name;
        const pthtest::PthFile part = ReadBack((dir / name).string());
        EXPECT_EQ(part.operations, whole.operations) << "operations are never divided";
        EXPECT_EQ(part.helicopters, whole.helicopters);
        ASSERT_EQ(part.grids.size(), 2u);
        const auto& g = part.grids[0];
        EXPECT_EQ(g.numb_i, rows[k]);
        EXPECT_EQ(g.origin_x, 1000) << "a band keeps the grid's origin";
        EXPECT_EQ(g.origin_y, 2000);
        EXPECT_EQ(g.first_row, firstRow[k]);
        EXPECT_EQ(part.grids[1], whole.grids[1]) << "the contour grid goes to every part";
        ASSERT_EQ(part.header.numb_pop_pts, pop[k]);
        EXPECT_EQ(part.popPoints.front().pop_id, "P" + std::to_string(firstRow[k]));
        EXPECT_EQ(part.header.numb_loc_pts, k == 0 ? 1 : 0) << "a single point stays with part 0";
        EXPECT_EQ(part.header.terrain_dir.empty(), k == 0);
    }
    EXPECT_EQ(offsets, (std::vector<std::string>{"01 GRID1    0004", "02 GRID1    0006", "03 GRID1    0008"}));

    std::vector<std::string> none;
    EXPECT_EQ(SplitFlightPathFile(casePath, 1, 0, none), casePath) << "one part computes the case's own file";
    EXPECT_TRUE(none.empty());
}

// The ten-row file with a detailed grid DTL of 3 rows.
pthtest::PthFile WithThreeRowDetailedGrid() {
    pthtest::PthFile whole = TenRowFile();
    whole.header.do_detailed_grids = 1;
    whole.grids.push_back({"DTL", 'D', 0, 0, 0, 10, 10, 3, 3, 65, 0, 0, 0, 24, 9});
    whole.setCounts();
    return whole;
}

TEST(FlightPathParts, ADetailedGridOfThreeRowsStaysWithTheFirstPart) {
    const fs::path dir = Scratch("three_rows");
    const pthtest::PthFile whole = WithThreeRowDetailedGrid();
    const std::string casePath = (dir / "flight.pth").string();
    ASSERT_TRUE(pthtest::writePthFile(whole, casePath));

    std::vector<std::string> offsets;
    EXPECT_EQ(SplitFlightPathFile(casePath, 4, 0, offsets), (dir / "flight_00.pth").string());
    EXPECT_EQ(ReadBack((dir / "flight_00.pth").string()).grids.back().numb_i, 3);
    for (int k = 1; k < 4; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "newflight_%02d.pth", k);
        EXPECT_EQ(SplitFlightPathFile(casePath, 4, k, offsets), (dir / name).string());
        EXPECT_EQ(PthInfo(dir / name), "size ok\n") << name;
        const pthtest::PthFile part = ReadBack((dir / name).string());
        EXPECT_EQ(part.header.numb_grid, whole.header.numb_grid - 1);
        EXPECT_EQ(part.header.do_detailed_grids, 0);
        EXPECT_EQ(part.header.do_standard_grids, 1);
        EXPECT_TRUE(fs::exists(dir / ("flight_0" + std::to_string(k) + ".pth"))) << "the first writing stays";
    }
    EXPECT_EQ(offsets.size(), 3u) << "no lines for the detailed grid";
}

// A part whose file cannot be written has no file to compute: its name comes back empty.
// The parts' files made side by side are those made one after another: same names, same
// bytes, and the row-offset lines in part order.
TEST(FlightPathParts, PartsMadeSideBySideAreThoseMadeInTurn) {
    const fs::path dir = Scratch("side_by_side");
    const std::string casePath = (dir / "flight.pth").string();
    ASSERT_TRUE(pthtest::writePthFile(WithThreeRowDetailedGrid(), casePath));
    std::vector<std::string> inTurn, inTurnOffsets;
    std::vector<std::string> bytes;
    for (int k = 0; k < 4; ++k) {
        inTurn.push_back(SplitFlightPathFile(casePath, 4, k, inTurnOffsets));
        bytes.push_back(apx::run::testing::ReadFile(inTurn.back()));
        fs::remove(inTurn.back());
    }
    std::vector<std::string> offsets = {"earlier line"};
    const std::vector<std::string> files = apx::run::SplitFlightPathParts(casePath, 4, offsets);
    EXPECT_EQ(files, inTurn);
    for (size_t k = 0; k < files.size(); ++k) EXPECT_EQ(apx::run::testing::ReadFile(files[k]), bytes[k]) << k;
    EXPECT_EQ(offsets, (std::vector<std::string>{"earlier line", "01 GRID1    0004", "02 GRID1    0006",
                                                 "03 GRID1    0008"}));
    std::vector<std::string> none;
    EXPECT_EQ(apx::run::SplitFlightPathParts(casePath, 1, none), std::vector<std::string>{casePath});
    EXPECT_TRUE(none.empty());
}

TEST(FlightPathParts, APartFileThatCannotBeWrittenGivesNoName) {
    const fs::path dir = Scratch("unwritable");
    const std::string casePath = (dir / "flight.pth").string();
    ASSERT_TRUE(pthtest::writePthFile(WithThreeRowDetailedGrid(), casePath));
    // A folder in the way of part 2's rewritten file, and of part 3's first file.
    fs::create_directory(dir / "newflight_02.pth");
    fs::create_directory(dir / "flight_03.pth");
    std::vector<std::string> offsets;
    EXPECT_EQ(SplitFlightPathFile(casePath, 4, 1, offsets), (dir / "newflight_01.pth").string());
    EXPECT_EQ(SplitFlightPathFile(casePath, 4, 2, offsets), "");
    EXPECT_EQ(SplitFlightPathFile(casePath, 4, 3, offsets), "");
    EXPECT_EQ(SplitFlightPathFile((dir / "missing.pth").string(), 4, 1, offsets), "");
}

using PointList = std::vector<std::pair<float, float>>;

// The points of a fixed grid as the noise engine visits them: from the origin one row step
// at a time, along a row one column step at a time, all in single precision.
PointList SteppedPoints(const apx::engines::PthGrid& g) {
    const float angle = g.angle / 57.29578f;
    const float c = g.angle == 0 ? 1.0f : std::cos(angle), s = g.angle == 0 ? 0.0f : std::sin(angle);
    PointList points;
    float rowX = g.origin_x, rowY = g.origin_y;
    for (int i = 0; i < g.numb_i; ++i) {
        float x = rowX, y = rowY;
        for (int j = 0; j < g.numb_j; ++j) {
            points.emplace_back(x, y);
            x += -g.delta_j * s;
            y += g.delta_j * c;
        }
        rowX += g.delta_i * c;
        rowY += g.delta_i * s;
    }
    return points;
}

// The points of a standard or detailed grid as the noise engine places them.
PointList PlacedPoints(const apx::engines::PthGrid& g) {
    PointList points;
    for (int i = 0; i < g.numb_i; ++i)
        for (int j = 0; j < g.numb_j; ++j) {
            const apx::engines::PthGridPoint p = apx::engines::gridPoint(g, i, j);
            points.emplace_back(p.x, p.y);
        }
    return points;
}

// Splits a one-grid file into 2, 3, 4 and 8 parts and checks that the parts' points, joined
// in part order, are the whole grid's, bit for bit.
void ExpectBandsHoldTheWholeGridsPoints(const fs::path& dir, const apx::engines::PthGrid& grid,
                                        PointList (*pointsOf)(const apx::engines::PthGrid&)) {
    pthtest::PthFile whole = pthtest::samplePthFile();
    whole.grids = {grid};
    whole.popPoints.clear();
    whole.locPoints.clear();
    whole.scrPoints.clear();
    whole.setCounts();
    const std::string casePath = (dir / "flight.pth").string();
    ASSERT_TRUE(pthtest::writePthFile(whole, casePath));
    const PointList expected = pointsOf(ReadBack(casePath).grids[0]);
    for (const int parts : {2, 3, 4, 8}) {
        PointList joined;
        std::vector<std::string> offsets;
        for (int k = 0; k < parts; ++k) {
            const pthtest::PthFile part = ReadBack(SplitFlightPathFile(casePath, parts, k, offsets));
            ASSERT_EQ(part.grids.size(), 1u);
            const PointList points = pointsOf(part.grids[0]);
            joined.insert(joined.end(), points.begin(), points.end());
        }
        ASSERT_EQ(joined.size(), expected.size()) << parts << " parts";
        for (size_t p = 0; p < joined.size(); ++p) {
            // Compared as bits: equal values, not near ones.
            ASSERT_EQ(std::memcmp(&joined[p], &expected[p], sizeof joined[p]), 0)
                << parts << " parts, point " << p << ": " << joined[p].first << " " << joined[p].second << " for "
                << expected[p].first << " " << expected[p].second;
        }
        EXPECT_EQ(offsets.empty(), grid.grid_type == 'F') << "only standard and detailed grids have row offsets";
    }
}

// Grids cut into bands of rows hold the very points of the whole grid, whatever the angle and
// spacing: a fixed grid's band starts where the engine's stepping reaches its first row, a
// standard or detailed grid's band keeps the origin and names its first row.
TEST(FlightPathParts, GridBandsHoldTheVeryPointsOfTheWholeGrid) {
    const fs::path dir = Scratch("grid_bands");
    for (const float angle : {0.0f, 30.0f, 117.5f}) {
        SCOPED_TRACE(angle);
        ExpectBandsHoldTheWholeGridsPoints(
            dir, {"CONTOUR", 'F', -24305.125f, 1807.7f, angle, 333.3f, 271.9f, 37, 29, 65, 0, 0, 0, 24, 37 * 29},
            SteppedPoints);
        for (const char type : {'S', 'D'}) {
            SCOPED_TRACE(type);
            ExpectBandsHoldTheWholeGridsPoints(
                dir, {"GRID1", type, -24305.125f, 1807.7f, angle, 333.3f, 271.9f, 37, 29, 65, 0, 0, 0, 24, 37 * 29},
                PlacedPoints);
        }
    }
}

TEST(TerrainCopies, FillInTilesOfGridFloatTerrainGoToEveryLaterPart) {
    const fs::path dir = Scratch("terrain");
    const fs::path terrain = dir / "terrain";
    fs::create_directories(terrain);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    for (const char* name : {"tile12.flt", "tile12.hdr", "tile12.prj", "tile12.3cd"})
        std::ofstream(terrain / name) << name;
    std::ofstream(terrain / "terrainfiles.txt") << "tile12.flt FilledInFile\n";
    const int gridFloat = 4, gridFloatFillIn = 10;
    for (int kind : {gridFloat, gridFloatFillIn}) {
        ASSERT_EQ(apx::run::PrepareTerrainCopies(terrain.string(), kind, 4), 1);
        EXPECT_FALSE(fs::exists(dir / "data" / "apx" / "TerrainDir0"));
        for (int i = 1; i < 4; ++i) {
            const fs::path part = dir / "data" / "apx" / ("TerrainDir" + std::to_string(i));
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(part)) names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"terrainfiles.txt", "tile12.flt", "tile12.hdr", "tile12.prj"}));
        }
    }
    // With fill-in terrain only the fill-in tiles are GridFloat tiles with companions.
    std::ofstream(terrain / "plain.flt") << "plain";
    std::ofstream(terrain / "terrainfiles.txt") << "plain.flt\ntile12.flt FilledInFile\n";
    ASSERT_EQ(apx::run::PrepareTerrainCopies(terrain.string(), gridFloatFillIn, 2), 1);
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(dir / "data" / "apx" / "TerrainDir1"))
        copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"plain.flt", "terrainfiles.txt", "tile12.flt", "tile12.hdr", "tile12.prj"}));

    const int threeCd = 1;
    std::ofstream(terrain / "terrainfiles.txt") << "tile12.flt FilledInFile\n";
    ASSERT_EQ(apx::run::PrepareTerrainCopies(terrain.string(), threeCd, 2), 1);
    EXPECT_TRUE(fs::exists(dir / "data" / "apx" / "TerrainDir1" / "tile12.3cd"));
    EXPECT_FALSE(fs::exists(dir / "data" / "apx" / "TerrainDir1" / "tile12.hdr")) << "emptied first";

    fs::remove(terrain / "terrainfiles.txt");
    fwtest::Script script;
    EXPECT_EQ(apx::run::PrepareTerrainCopies(terrain.string(), gridFloat, 2), 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Could not copy to " + (dir / "data" / "apx" / "TerrainDir1" / "terrainfiles.txt").string());
    unsetenv("XDG_DATA_HOME");
}

TEST(TerrainCopies, AThreeCdFillInTileIsFoundByItsOwnSpelling) {
    const fs::path dir = Scratch("terrain3cd");
    const fs::path terrain = dir / "terrain";
    fs::create_directories(terrain);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::ofstream(terrain / "N39W099.3CD") << "user";
    std::ofstream(terrain / "N39W098.3CD") << "filled";
    std::ofstream(terrain / "terrainfiles.txt") << "N39W099.3CD\r\nN39W098.3CD FilledInFile\r\n";
    const int threeCdWithWater = 3;
    ASSERT_EQ(apx::run::PrepareTerrainCopies(terrain.string(), threeCdWithWater, 3), 1);
    for (int i = 1; i < 3; ++i) {
        const fs::path part = dir / "data" / "apx" / ("TerrainDir" + std::to_string(i));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(part)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"N39W098.3CD", "N39W099.3CD", "terrainfiles.txt"}));
    }
    unsetenv("XDG_DATA_HOME");
}

// A part's grid table: identifier and row number in the given fields; a detailed table
// also has a record identifier R0, R1, ... in its first field.
void WriteGridTable(const fs::path& path, bool detailed, const std::vector<std::pair<std::string, int>>& rows) {
    apx::engines::DbfTable t;
    std::vector<apx::engines::DbfTable::FieldSpec> fields = {{"GRID_ID", 'C', 8, 0}, {"I", 'N', 5, 0}};
    if (detailed) fields.insert(fields.begin(), {"REC_ID", 'C', 4, 0});
    ASSERT_TRUE(t.create(path.string(), fields));
    for (const auto& [id, row] : rows) {
        t.blank_record();
        if (detailed) t.set_text(1, "R" + std::to_string(t.record_count()));
        t.set_text(detailed ? 2 : 1, id);
        t.set_int(detailed ? 3 : 2, row);
        t.append_record();
    }
    ASSERT_TRUE(t.close());
}

std::vector<std::string> FieldTexts(const fs::path& path, int field) {
    apx::engines::DbfTable t;
    std::vector<std::string> out;
    if (!t.open(apx::engines::DbfTable::kRead, path.string())) return out;
    while (t.next_record()) out.push_back(t.get_text(field));
    return out;
}

std::vector<int> RowNumbers(const fs::path& path, int field) {
    std::vector<int> out;
    for (const std::string& text : FieldTexts(path, field)) out.push_back(std::atoi(text.c_str()));
    return out;
}

// The parts renumbered one at a time, or all of them side by side.
using Renumber = int (*)(int parts, const std::vector<std::string>& offsets, const std::string& flight);
int OneAtATime(int parts, const std::vector<std::string>& offsets, const std::string& flight) {
    for (int part = 0; part < parts; ++part)
        if (apx::run::OffsetPartGridRows(part, offsets, flight) == 0) return 0;
    return 1;
}

class PartGridRows : public ::testing::TestWithParam<Renumber> {};

INSTANTIATE_TEST_SUITE_P(Ways, PartGridRows, ::testing::Values(&OneAtATime, &apx::run::OffsetAllPartGridRows));

TEST_P(PartGridRows, BandStartsAreAddedToTheRowsOfTheirGrid) {
    const fs::path dir = Scratch("offsets");
    const std::vector<std::pair<std::string, int>> rows = {{"GRID1", 3}, {"grid1", 3}, {"GRID2", 3}};
    WriteGridTable(dir / "grid_std_00.dbf", false, rows);
    WriteGridTable(dir / "grid_std_02.dbf", false, rows);
    WriteGridTable(dir / "grid_dtl_02.dbf", true, rows);
    WriteGridTable(dir / "grid_std_03.dbf", false, rows);  // no detailed table for part 3
    const auto part0 = apx::core::testing::ReadFile(dir / "grid_std_00.dbf");
    const std::vector<std::string> offsets = {"02 GRID1    0150", "03 GRID1    0010", "02 GRID2    0007"};
    const std::string flight = (dir / "flight.pth").string();
    EXPECT_EQ(GetParam()(4, offsets, flight), 1);

    EXPECT_EQ(apx::core::testing::ReadFile(dir / "grid_std_00.dbf"), part0) << "part 0 starts at row 0";
    EXPECT_EQ(RowNumbers(dir / "grid_std_02.dbf", 2), (std::vector<int>{153, 3, 10})) << "identifiers match exactly";
    EXPECT_EQ(RowNumbers(dir / "grid_dtl_02.dbf", 3), (std::vector<int>{153, 3, 10}));
    EXPECT_EQ(FieldTexts(dir / "grid_dtl_02.dbf", 1), (std::vector<std::string>{"R0", "R1", "R2"}));
    EXPECT_EQ(FieldTexts(dir / "grid_dtl_02.dbf", 2), (std::vector<std::string>{"GRID1", "grid1", "GRID2"}));
    EXPECT_EQ(RowNumbers(dir / "grid_std_03.dbf", 2), (std::vector<int>{13, 3, 3}));
    EXPECT_FALSE(fs::exists(dir / "grid_dtl_03.dbf"));
    EXPECT_EQ(apx::core::testing::FileNames(dir),
              (std::vector<std::string>{"grid_dtl_02.dbf", "grid_std_00.dbf", "grid_std_02.dbf", "grid_std_03.dbf"}));
}

// Of parts renumbered side by side, the first failed one in part order is named; the
// others' tables are whole either way.
TEST(PartGridRowsSideBySide, TheFirstPartThatFailedIsNamed) {
    const fs::path dir = Scratch("offsets_side_by_side");
    std::vector<std::pair<std::string, int>> many;
    for (int i = 0; i < 200; ++i) many.emplace_back("GRID1", i % 4);
    WriteGridTable(dir / "grid_std_01.dbf", false, {{"GRID1", 2}});
    WriteGridTable(dir / "grid_std_02.dbf", false, many);
    WriteGridTable(dir / "grid_std_03.dbf", false, many);
    const auto big = apx::core::testing::ReadFile(dir / "grid_std_02.dbf");
    const std::vector<std::string> offsets = {"01 GRID1    0001", "02 GRID1    0002", "03 GRID1    0003"};
    const std::string flight = (dir / "flight.pth").string();
    fwtest::Script script;
    {
        // Parts 2 and 3 cannot write their renumbered tables; part 1's is small enough.
        apx::core::testing::FileSizeLimit limit(big.size() / 2);
        EXPECT_EQ(apx::run::OffsetAllPartGridRows(4, offsets, flight), 0);
    }
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Unable to number the rows of '" + (dir / "grid_std_02.dbf").string() + "' as rows of the whole grid.");
    EXPECT_EQ(RowNumbers(dir / "grid_std_01.dbf", 2), std::vector<int>{3});
    EXPECT_EQ(apx::core::testing::ReadFile(dir / "grid_std_02.dbf"), big);
    EXPECT_EQ(apx::core::testing::ReadFile(dir / "grid_std_03.dbf"), big);
    EXPECT_EQ(apx::core::testing::FileNames(dir),
              (std::vector<std::string>{"grid_std_01.dbf", "grid_std_02.dbf", "grid_std_03.dbf"}));

    // A damaged table is reported before any part is renumbered.
    auto cut = big;
    cut.resize(cut.size() - 15);
    apx::core::testing::WriteFile(dir / "grid_std_03.dbf", cut);
    EXPECT_EQ(apx::run::OffsetAllPartGridRows(4, offsets, flight), 0);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[1].text, "DBF file '" + (dir / "grid_std_03.dbf").string() +
                                             "' is damaged: its header counts 200 records, the file holds 199");
    EXPECT_EQ(RowNumbers(dir / "grid_std_01.dbf", 2), std::vector<int>{3});
    EXPECT_EQ(apx::core::testing::ReadFile(dir / "grid_std_02.dbf"), big);
}

// A part table that cannot be renumbered fails the case, named, and stays as it was: its
// rows would otherwise merge over the first band's.
TEST(PartGridRows, ATableThatCannotBeRenumberedFailsNamingIt) {
    const fs::path dir = Scratch("offsets_failed");
    std::vector<std::pair<std::string, int>> rows;
    for (int i = 0; i < 200; ++i) rows.emplace_back("GRID1", i % 4);
    WriteGridTable(dir / "grid_std_01.dbf", false, rows);
    const auto before = apx::core::testing::ReadFile(dir / "grid_std_01.dbf");
    const std::vector<std::string> offsets = {"01 GRID1    0004"};
    const std::string flight = (dir / "flight.pth").string();
    fwtest::Script script;
    {
        // The renumbered table is written whole beside the old one: here it cannot be.
        apx::core::testing::FileSizeLimit limit(before.size() / 2);
        EXPECT_EQ(apx::run::OffsetPartGridRows(1, offsets, flight), 0);
    }
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Unable to number the rows of '" + (dir / "grid_std_01.dbf").string() + "' as rows of the whole grid.");
    EXPECT_EQ(apx::core::testing::ReadFile(dir / "grid_std_01.dbf"), before);
    EXPECT_EQ(apx::core::testing::FileNames(dir), std::vector<std::string>{"grid_std_01.dbf"});

    // A table that has lost rows its header counts is refused with the damaged-table message only.
    auto cut = before;
    cut.resize(cut.size() - 15);  // the end mark and the last record but one byte
    apx::core::testing::WriteFile(dir / "grid_std_01.dbf", cut);
    EXPECT_EQ(apx::run::OffsetPartGridRows(1, offsets, flight), 0);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[1].text, "DBF file '" + (dir / "grid_std_01.dbf").string() +
                                             "' is damaged: its header counts 200 records, the file holds 199");
    EXPECT_EQ(apx::core::testing::ReadFile(dir / "grid_std_01.dbf"), cut);
}

}  // namespace
