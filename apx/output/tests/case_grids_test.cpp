// One case's engine results turned into a contouring grid file: the recursive grid with its
// refinements, the fixed grid, and the inputs that are refused.
#include "apx/output/case_grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "apx/output/zrbgf/zrbgf_reader.h"
#include "platform/base/testing/temp_dir.h"

namespace casegridtest {
namespace {

namespace fs = std::filesystem;
using namespace apx::output;

// Little-endian bytes of a fixture file.
struct Bytes {
    // Each Put appends the value's raw object bytes, so the layout follows the host's byte order;
    // Put returns the builder for chaining.
    std::string data;
    template <class T>
    Bytes& Put(T value) {
        data.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Truncates, so each fixture replaces whatever an earlier case left.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    // A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine's value at point (i, j) of the fixture cell.
float PointValue(int i, int j) { return 10.0f * static_cast<float>(i) + static_cast<float>(j) + 0.5f; }

struct CellFixture {
    // Written as two separate counts, so a case can make them unequal and check that the converter
    // refuses them.
    int16_t n = 5;  // points along i and j
    int16_t nj = 5;
    // The tests accept 4 to 18 and rotations from -90 to 90.
    int16_t refinement = 8;
    float rotation = 12.5f;
    // Puts a NaN at point (1, 1), which the converter is expected to write as -99.9.
    bool nanAtCentre = false;

    // "grid": one cell, its blocks from the top row of blocks down, each column by column
    // from the bottom; a point read a second time carries another value, which must not win.
    std::string Grid(int cells = 1) const {
        Bytes b;
        // Only one cell's data follows whatever count is given, so a zero-cell file is made by
        // keeping only these four bytes.
        b.Put<int32_t>(cells);
        // The test reads back x0 as 1000 and spacings of 200 and 300, half of 400 and 600.
        b.Put(1000.0f).Put(2000.0f).Put(400.0f).Put(600.0f).Put<int16_t>(1).Put<int16_t>(1);
        // The latitude and longitude the test reads back as the grid's cartesian origin.
        b.Put(n).Put(nj).Put<int16_t>(0).Put<int16_t>(0).Put(39.5f).Put<int16_t>(0).Put<int16_t>(0).Put(-98.25f);
        b.Put(refinement).Put(rotation);
        // Marks the points already written, since neighbouring blocks share their edge points.
        std::vector<bool> seen(static_cast<std::size_t>(n) * nj, false);
        // nj/2 rows of blocks by n/2 columns, each 3 x 3 points; with 5 x 5 points that is 2 x 2
        // blocks, 36 values for 25 points.
        for (int t = 0; t < nj / 2; ++t)
            for (int u = 0; u < n / 2; ++u)
                for (int a = 0; a < 3; ++a)
                    for (int c = 0; c < 3; ++c) {
                        // t counts block rows from the top: t = 0 gives j from 2 to 4, t = 1 gives
                        // j from 0 to 2.
                        const int i = 2 * u + a, j = 2 * (nj / 2 - 1 - t) + c;
                        const std::size_t k = static_cast<std::size_t>(i) * nj + j;
                        // A repeated point gets 999, so a converter whose later read overwrote the
                        // first would fail the PointValue checks.
                        float v = seen[k] ? 999.0f : PointValue(i, j);
                        if (nanAtCentre && i == 1 && j == 1) v = std::numeric_limits<float>::quiet_NaN();
                        seen[k] = true;
                        b.Put(v);
                    }
        return b.data;
    }
};

struct Record {
    // Written as four shorts then five consecutive floats from first, 28 bytes a record, so each
    // record's values (101 to 105, say) are recognisable in the output.
    int16_t r0, r1, r2, group;
    float first;  // values first .. first + 4
};

std::string Contour(const std::vector<Record>& records) {
    Bytes b;
    // The file starts with a count of 1 before its records.
    b.Put<int32_t>(1);
    for (const Record& r : records) {
        b.Put(r.r0).Put(r.r1).Put(r.r2).Put(r.group);
        for (int k = 0; k < 5; ++k) b.Put(r.first + static_cast<float>(k));
    }
    return b.data;
}

// The top cell's block at column 0, row 1 split (parent point 1, 1), its first quadrant
// split again, then a record of another group.
std::vector<Record> SplitRecords() {
    // The parent's values 101 to 105 and the level-1 quadrants' 111, 121 and 131 series fill the
    // first sub-grid; the level-5 series 201 to 231 fill the deeper one.
    return {{0, 0, 1, 1, 101}, {5, 0, 0, 1, 201}, {5, 1, 0, 1, 211}, {5, 2, 0, 1, 221}, {5, 3, 0, 1, 231},
            {1, 0, 1, 1, 111}, {2, 0, 1, 1, 121}, {3, 0, 1, 1, 131}, {0, 0, 1, 2, 141}};
}

GridHeader TestHeader() {
    GridHeader h;
    h.source = "Case /study/SCEN/";
    h.scenarioHeading = h.source;
    // Ten scenario lines and five output lines, which the header test finds as the children of the
    // two DESS nodes.
    h.scenarioLines = ScenarioLines({"01-Jan-24 00:00", "S", "DNL", "A", "S", "N", "8", "0.25", "55.0", "85.0"});
    h.outputHeading = "Output /study/OUT/";
    h.outputLines = OutputLines({"DNL   ", "55.0", "85.0", "5.0", "S"});
    h.metric = "DNL   ";
    h.unitText = FamilyUnitText('E');
    return h;
}

class CaseGrids : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder per test, removed again in TearDown.
        dir_ = apx::testing::freshTestDir("case_grids", "");
        target_ = dir_ / "BASE_CASE_zontra.grd";
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Recursive(const CellFixture& cell, const std::vector<Record>& records) {
        // Writes both engine files and converts them; the return is the converter's code.
        WriteFile(dir_ / "grid", cell.Grid());
        WriteFile(dir_ / "contour", Contour(records));
        return ConvertRecursiveCaseGrid(dir_, target_, TestHeader());
    }
    apx::zrbgf::Document Read() {
        std::string error;
        // A file that cannot be parsed fails the test and yields an empty document, so later
        // checks fail rather than crash.
        auto doc = apx::zrbgf::ReadZrbgf(target_.string(), error);
        EXPECT_TRUE(doc.has_value()) << error;
        return doc ? *doc : apx::zrbgf::Document{};
    }

    fs::path dir_;
    fs::path target_;
};

TEST_F(CaseGrids, RecursiveCellBecomesGridZeroWithItsSubGridsLowestLevelFirst) {
    CellFixture cell;
    cell.nanAtCentre = true;
    ASSERT_EQ(Recursive(cell, SplitRecords()), kConvertDone);
    const apx::zrbgf::Document doc = Read();
    const auto& g = doc.grids;
    ASSERT_TRUE(g.cart.has_value());
    EXPECT_FLOAT_EQ(g.cart->lon, -98.25f);
    EXPECT_FLOAT_EQ(g.cart->lat, 39.5f);
    ASSERT_TRUE(g.grid.has_value());
    EXPECT_EQ(g.grid->name, "0");
    EXPECT_EQ(g.grid->nx, 5);
    EXPECT_EQ(g.grid->ny, 5);
    EXPECT_FLOAT_EQ(g.grid->dx, 200.0f);  // half a block
    EXPECT_FLOAT_EQ(g.grid->dy, 300.0f);
    EXPECT_FLOAT_EQ(g.grid->x0, 1000.0f);
    EXPECT_FLOAT_EQ(g.grid->rotation, 12.5f);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // The NaN point comes out as -99.9, the others as written.
            const float expected = (i == 1 && j == 1) ? -99.9f : PointValue(i, j);
            EXPECT_FLOAT_EQ(g.grid->values[static_cast<std::size_t>(i * 5 + j)], expected) << i << "," << j;
        }
    // Group 1 ends with the next group's record: its level-4 grid, then its level-5 grid;
    // the last group ends with the file.
    ASSERT_EQ(g.subgrids.size(), 3u);
    const auto& first = g.subgrids[0];
    EXPECT_EQ(first.name, "01");
    EXPECT_EQ(first.parent, "0");
    EXPECT_EQ(first.i, 1);
    EXPECT_EQ(first.j, 1);
    // The 16 values mix the parent record's five with the quadrant records' values, in slot order
    // rather than record order.
    const std::vector<float> slotList = {131, 101, 132, 133, 102, 103, 104, 121, 105, 122, 123, 112, 113, 114, 125, 115};
    EXPECT_EQ(first.values, slotList);
    EXPECT_EQ(g.subgrids[1].name, "02");
    EXPECT_EQ(g.subgrids[1].parent, "01");
    EXPECT_EQ(g.subgrids[1].i, 1);  // the first quadrant's centre
    EXPECT_EQ(g.subgrids[1].j, 3);
    EXPECT_FLOAT_EQ(g.subgrids[1].values[0], 231.0f);
    EXPECT_EQ(g.subgrids[2].name, "03");
}

TEST_F(CaseGrids, HeaderNamesTheSourceSettingsAndMetric) {
    // With no contour records only grid 0 is written, which is enough to check the header.
    ASSERT_EQ(Recursive(CellFixture{}, {}), kConvertDone);
    const apx::zrbgf::Document doc = Read();
    const apx::zrbgf::Node* sorc = nullptr;
    const apx::zrbgf::Node* mtrc = nullptr;
    for (const auto& node : doc.chunks) {
        if (node.tag == "SORC") sorc = &node;
        if (node.tag == "MTRC") mtrc = &node;
    }
    ASSERT_NE(sorc, nullptr);
    EXPECT_EQ(sorc->lines, std::vector<std::string>{"\"Case /study/SCEN/\""});
    std::vector<std::string> tags;
    for (const auto& child : sorc->children) tags.push_back(child.tag);
    // Program, date and time, then one DESS for the scenario heading and one for the output
    // heading.
    EXPECT_EQ(tags, (std::vector<std::string>{"PROG", "DATE", "TIME", "DESS", "DESS"}));
    EXPECT_EQ(sorc->children[3].lines, std::vector<std::string>{"\"Case /study/SCEN/\""});
    ASSERT_EQ(sorc->children[3].children.size(), 10u);
    // The tenth scenario line is written quoted, with its label and a leading space.
    EXPECT_EQ(sorc->children[3].children[9].lines, std::vector<std::string>{"\" High Cutoff: 85.0\""});
    ASSERT_EQ(sorc->children[4].children.size(), 5u);
    EXPECT_EQ(sorc->children[4].children[4].lines, std::vector<std::string>{"\" Output Type: S\""});
    ASSERT_NE(mtrc, nullptr);
    // The metric as given, with its padding, and the unit text of family 'E'.
    EXPECT_EQ(mtrc->lines, std::vector<std::string>{"\"DNL   \" \"dB\""});
}

TEST_F(CaseGrids, EdgeValuesOfTheAcceptedRangesConvert) {
    // Both ends of each accepted range.
    for (int16_t refinement : {4, 18})
        for (float rotation : {90.0f, -90.0f}) {
            CellFixture cell;
            cell.refinement = refinement;
            cell.rotation = rotation;
            EXPECT_EQ(Recursive(cell, {}), kConvertDone) << refinement << " " << rotation;
        }
}

TEST_F(CaseGrids, RefusedInputsWriteNothing) {
    struct Case {
        const char* what;
        CellFixture cell;
        std::vector<Record> records;
        int expected;
    };
    CellFixture refinement19, rotation, unequal, fine;
    // One past the accepted 18; 90.5 is just past the rotation limit.
    refinement19.refinement = 19;
    rotation.rotation = 90.5f;
    unequal.nj = 7;
    const std::vector<Case> cases = {
        {"refinement 19", refinement19, {}, kConvertBadGrid},
        {"rotation past 90", rotation, {}, kConvertBadGrid},
        {"ni unequal to nj", unequal, {}, kConvertBadGrid},
        {"negative quadrant", fine, {{-1, 0, 1, 1, 1}}, kConvertBadGrid},
        {"block outside the cell", fine, {{0, 2, 1, 1, 1}}, kConvertBadGrid},
        {"block below the cell", fine, {{0, 0, 0, 1, 1}}, kConvertBadGrid},
        {"level 18", fine, {{0, 0, 1, 1, 1}, {18, 0, 0, 1, 1}}, kConvertBadGrid},
        {"quadrant 4 of a level", fine, {{0, 0, 1, 1, 1}, {5, 4, 0, 1, 1}}, kConvertBadGrid},
    };
    for (const Case& c : cases) {
        // A target written beforehand must come through a refused conversion unchanged.
        WriteFile(target_, "earlier grid");
        EXPECT_EQ(Recursive(c.cell, c.records), c.expected) << c.what;
        EXPECT_EQ(ReadFile(target_), "earlier grid") << c.what;
        // Still only grid, contour and the target: no work file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 3) << c.what;
    }
}

TEST_F(CaseGrids, MissingEmptyOrCutInputs) {
    const std::string grid = CellFixture{}.Grid();
    const std::string contour = Contour({});
    struct Case {
        const char* what;
        std::optional<std::string> grid, contour;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no grid", std::nullopt, contour, kConvertBadGrid},
        {"empty grid", std::string(), contour, kConvertBadGrid},
        {"no contour", grid, std::nullopt, kConvertNoContour},
        {"empty contour", grid, std::string(), kConvertNoContour},
        {"grid cut in its header", grid.substr(0, 30), contour, kConvertBadGrid},
        {"grid cut in its values", grid.substr(0, grid.size() - 4), contour, kConvertBadGrid},
    };
    for (const Case& c : cases) {
        // Both inputs are removed first, so a case that leaves one out really has none.
        fs::remove(dir_ / "grid");
        fs::remove(dir_ / "contour");
        if (c.grid) WriteFile(dir_ / "grid", *c.grid);
        if (c.contour) WriteFile(dir_ / "contour", *c.contour);
        EXPECT_EQ(ConvertRecursiveCaseGrid(dir_, target_, TestHeader()), c.expected) << c.what;
        // Refused or missing inputs create no target at all.
        EXPECT_FALSE(fs::exists(target_)) << c.what;
    }
}

TEST_F(CaseGrids, AContourFileCutInItsLastRecordIsDamageAndWholeRecordsAreRead) {
    const std::string whole = Contour(SplitRecords());
    WriteFile(dir_ / "grid", CellFixture{}.Grid());
    // With 28-byte records, cutting 1 byte leaves 27 of the last record and cutting 27 leaves 1;
    // either way the file is refused.
    for (std::size_t cut : {std::size_t{1}, std::size_t{27}}) {
        SCOPED_TRACE(cut);
        WriteFile(target_, "earlier grid");
        WriteFile(dir_ / "contour", whole.substr(0, whole.size() - cut));
        EXPECT_EQ(ConvertRecursiveCaseGrid(dir_, target_, TestHeader()), kConvertNoContour);
        EXPECT_EQ(ReadFile(target_), "earlier grid");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 3);
    }
    // The last record whole: every record is read, the last group's sub-grid written too.
    WriteFile(dir_ / "contour", whole);
    ASSERT_EQ(ConvertRecursiveCaseGrid(dir_, target_, TestHeader()), kConvertDone);
    EXPECT_EQ(Read().grids.subgrids.size(), 3u);
}

TEST_F(CaseGrids, NoCellsLeaveOnlyTitleAndEnd) {
    // Only the cell count of 0 is kept, so the result holds just its title and end.
    WriteFile(dir_ / "grid", CellFixture{}.Grid(0).substr(0, 4));
    WriteFile(dir_ / "contour", Contour({}));
    ASSERT_EQ(ConvertRecursiveCaseGrid(dir_, target_, TestHeader()), kConvertDone);
    std::vector<std::string> tags;
    for (const auto& node : Read().chunks) tags.push_back(node.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"TITL", "ENDF"}));
}

std::string FixedPoints(int count, double first) {
    Bytes b;
    // Each point is two floats (x, y) and a double value, 16 bytes, with x running 100, 101, ...
    for (int k = 0; k < count; ++k) b.Put(100.0f + static_cast<float>(k)).Put(-50.0f).Put(first + k);
    return b.data;
}

TEST_F(CaseGrids, FixedGridTakesItsPointsInFileOrder) {
    // Three by two points, six in all, at the 1519 spacing the geometry test derives from 0.25
    // nmi, rotated 30.
    const FixedGridGeometry geometry{3, 2, 1519.0f, 1519.0f, 30.0f};
    WriteFile(dir_ / "fixedgrid", FixedPoints(6, 60.0));
    ASSERT_EQ(ConvertFixedCaseGrid(dir_, target_, TestHeader(), geometry, -98.0f, 39.0f), kConvertDone);
    const auto g = Read().grids;
    ASSERT_TRUE(g.grid.has_value());
    EXPECT_EQ(g.grid->nx, 3);
    EXPECT_EQ(g.grid->ny, 2);
    // The origin is the first point's x and y.
    EXPECT_FLOAT_EQ(g.grid->x0, 100.0f);
    EXPECT_FLOAT_EQ(g.grid->y0, -50.0f);
    EXPECT_FLOAT_EQ(g.grid->rotation, 30.0f);
    EXPECT_EQ(g.grid->values, (std::vector<float>{60, 61, 62, 63, 64, 65}));
    EXPECT_FLOAT_EQ(g.cart->lon, -98.0f);

    // "grid" comes before "fixedgrid"; a point count other than nx x ny is refused.
    WriteFile(dir_ / "grid", FixedPoints(6, 70.0));
    ASSERT_EQ(ConvertFixedCaseGrid(dir_, target_, TestHeader(), geometry, -98.0f, 39.0f), kConvertDone);
    EXPECT_FLOAT_EQ(Read().grids.grid->values[0], 70.0f);
    WriteFile(dir_ / "grid", FixedPoints(5, 70.0));
    EXPECT_EQ(ConvertFixedCaseGrid(dir_, target_, TestHeader(), geometry, -98.0f, 39.0f), kConvertBadGrid);
    // One byte past six whole points is refused as well.
    WriteFile(dir_ / "grid", FixedPoints(6, 70.0) + "x");
    EXPECT_EQ(ConvertFixedCaseGrid(dir_, target_, TestHeader(), geometry, -98.0f, 39.0f), kConvertBadGrid);
}

// A case copied from a system whose file names ignore case: the engines' grid files are read
// whatever their letter case, "GRID" still before "FIXEDGRID".
TEST_F(CaseGrids, TheEnginesGridFilesAreReadInAnyLetterCase) {
    CellFixture cell;
    WriteFile(dir_ / "GRID", cell.Grid());
    WriteFile(dir_ / "Contour", Contour(SplitRecords()));
    ASSERT_EQ(ConvertRecursiveCaseGrid(dir_, target_, TestHeader()), kConvertDone);
    EXPECT_EQ(Read().grids.subgrids.size(), 3u);

    for (const char* name : {"GRID", "Contour"}) fs::remove(dir_ / name);
    const FixedGridGeometry geometry{3, 2, 1519.0f, 1519.0f, 30.0f};
    WriteFile(dir_ / "FIXEDGRID", FixedPoints(6, 60.0));
    ASSERT_EQ(ConvertFixedCaseGrid(dir_, target_, TestHeader(), geometry, -98.0f, 39.0f), kConvertDone);
    EXPECT_FLOAT_EQ(Read().grids.grid->values[0], 60.0f);
    // "Grid" beside "FIXEDGRID" still wins, whatever the letter case.
    WriteFile(dir_ / "Grid", FixedPoints(6, 70.0));
    ASSERT_EQ(ConvertFixedCaseGrid(dir_, target_, TestHeader(), geometry, -98.0f, 39.0f), kConvertDone);
    EXPECT_FLOAT_EQ(Read().grids.grid->values[0], 70.0f);
}

TEST(FixedGridGeometry, SpacingFromRefinementOrGiven) {
    // 2 nmi by 1 nmi at refinement 4: (1 x 2^-1) / (1 + 1) = 0.25 nmi.
    const FixedGridGeometry byRefinement = FixedGridOf(2.0, 1.0, 15.0f, true, 4, 0.0);
    // 2 nmi and 1 nmi at 0.25 nmi are 8 and 4 spacings, which give 9 and 5 points.
    EXPECT_EQ(byRefinement.nx, 9);
    EXPECT_EQ(byRefinement.ny, 5);
    // 0.25 nmi is about 1519 ft, the spacing used in the fixed-grid tests above.
    EXPECT_NEAR(byRefinement.dx, 0.25 * 1852.0 / 0.3048, 0.01);
    EXPECT_FLOAT_EQ(byRefinement.rotation, 15.0f);
    // With the flag false the given 7.5 nmi is the spacing, and 16 nmi each way is expected to
    // give 3 points.
    const FixedGridGeometry given = FixedGridOf(16.0, 16.0, 0.0f, false, 8, 7.5);
    EXPECT_EQ(given.nx, 3);
    EXPECT_EQ(given.ny, 3);
    EXPECT_NEAR(given.dy, 7.5 * 1852.0 / 0.3048, 0.01);
}

}  // namespace
}  // namespace casegridtest
