/*
 * Exercises DrawGrid, which reads grid definitions from grid.dbf in a folder and draws the chosen
 * grid names as lines, point symbols and labels. WriteGrids builds that table from Row values as
 * fixed-width records. GridOptions enables the grid item in red with a given style and name
 * switch, and each test checks canvas pixels at world points.
 */
#include "graph/output/grid_layer.h"

#include <cstdio>

#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/layer_items.h"
#include "graph/output/layer_tests/layer_test_support.h"

namespace graph::output {
namespace {

using apx::core::testing::MakeTable;
using apx::core::testing::TableSpec;
using testing::LayerDrawingTest;

using namespace testing;  // the canvas and its colours

// mark goes into the record's first byte, where '*' marks a deleted row.
struct Row {
    char mark;
    std::string id;
    double x, y, angle, di, dj;
    int ni, nj;
};

void WriteGrids(const std::filesystem::path& dir, std::initializer_list<Row> rows) {
    TableSpec table;
    table.fields = {{"NAME", 'C', 8}, {"TYPE", 'C', 1}, {"X", 'N', 10, 4}, {"Y", 'N', 10, 4}, {"ANG", 'N', 8, 2},
                    {"DI", 'N', 8, 3}, {"DJ", 'N', 8, 3}, {"NI", 'N', 6, 0}, {"NJ", 'N', 6, 0}};
    for (const Row& r : rows) {
        char record[96];
        // The widths match the table's fields, 66 characters in all, which fits the 96-byte
        // buffer; the literal S fills the one-character TYPE field.
        std::snprintf(record, sizeof record, "%c%-8sS%10.4f%10.4f%8.2f%8.3f%8.3f%6d%6d", r.mark, r.id.c_str(), r.x, r.y,
                      r.angle, r.di, r.dj, r.ni, r.nj);
        table.records.push_back(record);
    }
    apx::core::testing::WriteFile(dir / "grid.dbf", MakeTable(table));
}

// The name switch is stored in the grid item's width slot; tests pass 1 where they expect the name
// drawn.
OutputOptions GridOptions(int style, int names) {
    OutputOptions options;
    options.itemEnable[LITEM_GRID] = 1;
    options.itemColor[LITEM_GRID] = 1;
    options.itemStyle[LITEM_GRID] = static_cast<std::uint8_t>(style);
    options.itemWidth[LITEM_GRID] = static_cast<std::uint8_t>(names);
    return options;
}

using GridLayerTest = LayerDrawingTest;

TEST_F(GridLayerTest, AGridTurned90DegreesRunsItsIAxisNorth) {
    // Turned 90 degrees, four points 2 nmi apart along i run from the origin to (0, 6).
    WriteGrids(dir, {{' ', "STD1", 0, 0, 90, 2, 2, 4, 1}});
    DrawGrid(canvas, GridOptions(7, 0), dir, {"STD1"});
    EXPECT_EQ(At(0, 3), kRed);
    EXPECT_EQ(At(0, 5.5), kRed);
    EXPECT_EQ(NonWhite(Box(0.3, -1, 8, 1)), 0);   // nothing east
    EXPECT_EQ(NonWhite(Box(-1, 6.3, 1, 9)), 0);   // the line ends at i = 3
}

TEST_F(GridLayerTest, LinesSymbolsAndTheName) {
    WriteGrids(dir, {{' ', "STD1", -6, -6, 0, 4, 4, 3, 2}, {' ', "OTHER", 5, 5, 0, 1, 1, 3, 3},
                     {'*', "STD1", 5, -8, 0, 1, 1, 3, 3}});
    DrawGrid(canvas, GridOptions(0, 1), dir, {"STD1", "NONE"});
    EXPECT_EQ(At(-4, -6), kRed);  // a j line between i = 0 and 1
    EXPECT_EQ(At(-6, -4), kRed);  // the i line between j = 0 and 1
    EXPECT_EQ(At(2, -2), kRed);   // the far corner
    EXPECT_EQ(At(-4, -4), Qt::white);
    // Name below the origin point.
    EXPECT_GT(Count(QRect(80, 321, 40, 20), kRed), 0);
    // The grid not chosen and the deleted row draw nothing.
    EXPECT_EQ(NonWhite(Box(4.5, 4.5, 9, 9)), 0);
    EXPECT_EQ(NonWhite(Box(4.5, -9, 9, -6.5)), 0);
}

TEST_F(GridLayerTest, ASinglePointGridIsItsSymbolAndNothingWithoutATable) {
    WriteGrids(dir, {{' ', "ONE", 0, 0, 0, 1, 1, 1, 1}});
    // At 800 pixels the same window is 40 pixels a mile, and the single point lands on pixel (400,
    // 400).
    Resize(800);  // symbols of half size 1.5 x 2 = 3
    DrawGrid(canvas, GridOptions(0, 0), dir, {"ONE"});
    EXPECT_EQ(Count(QRect(397, 397, 7, 7), kRed), 49);
    // The larger box holds the same 49 red pixels, so the symbol is exactly the 7 by 7 square
    // 397..403.
    EXPECT_EQ(Count(QRect(390, 390, 20, 20), kRed), 49);
    // A folder without grid.dbf and an empty name list are run only to show they return; there are
    // no pixel checks.
    DrawGrid(canvas, GridOptions(0, 0), dir / "none", {"ONE"});
    DrawGrid(canvas, GridOptions(0, 0), dir, {});
}

}  // namespace
}  // namespace graph::output
