/*
 * Checks the rules that map contour levels to output items, colour holes and outlines, thin and
 * label contour pieces, cap the legend, and name terrain items from a terrain contour file. The
 * two terrain tests first write a contour file image into a test folder, and NameTerrainItems then
 * reads it back.
 */
#include "graph/output/contour_layers.h"

#include <gtest/gtest.h>

#include "graph/output/tests/contour_fixture.h"

namespace graph::output {
namespace {

using testing::ContourFileImage;
using testing::FixtureLevel;

// Level index 0 maps to item 25 and index 49 to item 74, so the noise range holds 50 items. Index
// 59 is past that range and clamps to 74. Overlay index 55 clamps to 126 and terrain index 120 to
// 247 in the same way.
TEST(ContourLayerRules, LevelsPastTheLastItemShareIt) {
    EXPECT_EQ(ContourLevelItem(OITEM_FIRST_NOISE_LEVEL, OITEM_LAST_NOISE_LEVEL, 0), 25);
    EXPECT_EQ(ContourLevelItem(OITEM_FIRST_NOISE_LEVEL, OITEM_LAST_NOISE_LEVEL, 49), 74);
    EXPECT_EQ(ContourLevelItem(OITEM_FIRST_NOISE_LEVEL, OITEM_LAST_NOISE_LEVEL, 59), 74);
    EXPECT_EQ(ContourLevelItem(OITEM_FIRST_OVERLAY_LEVEL, OITEM_LAST_OVERLAY_LEVEL, 55), 126);
    EXPECT_EQ(ContourLevelItem(OITEM_FIRST_TERRAIN, OITEM_LAST_TERRAIN, 120), 247);
}

// A hole in item 27 takes the colour of item 26 while 26 is enabled, then item 25, then the
// background colour in item 0, set to 9 here. Item 25 has no lower level, so it goes straight to
// the background.
TEST(ContourLayerRules, HolesTakeTheNextEnabledLowerLevelOrTheBackground) {
    OutputOptions o;
    o.itemColor[0] = 9;
    EXPECT_EQ(HoleFillColor(o, 27, OITEM_FIRST_NOISE_LEVEL), o.itemColor[26]);
    o.itemEnable[26] = 0;
    EXPECT_EQ(HoleFillColor(o, 27, OITEM_FIRST_NOISE_LEVEL), o.itemColor[25]);
    o.itemEnable[25] = 0;
    EXPECT_EQ(HoleFillColor(o, 27, OITEM_FIRST_NOISE_LEVEL), 9);
    EXPECT_EQ(HoleFillColor(o, 25, OITEM_FIRST_NOISE_LEVEL), 9);
}

TEST(ContourLayerRules, OutlinesContrastWithTheBackground) {
    OutputOptions o;
    EXPECT_EQ(ContrastColor(o), 0);  // white background by default
    // A background colour word of 0 switches the outline colour to 15.
    o.itemColor[0] = 0;
    EXPECT_EQ(ContrastColor(o), 15);
}

TEST(ContourLayerRules, ThinningKeepsFirstAndLastAndPointsMoreThanTenPixelsApart) {
    // 1 nmi is 4 pixels: 2.5 nmi is exactly 10 pixels and does not count.
    const std::vector<ContourFilePoint> close = {{0, 0}, {1, 0}, {1, 1}, {0.5F, 1}, {0, 1.5F}};
    // Each middle point of close lies within 10 pixels of the start, so only the two ends are
    // kept.
    EXPECT_EQ(ThinnedPoints(close, 4.0), (std::vector<std::size_t>{0, 4}));
    const std::vector<ContourFilePoint> spread = {{0, 0}, {2.5F, 0}, {3, 0}, {3, 3}, {3.5F, 3}};
    // Distance is measured from the last kept point. (2.5, 0) is 10 pixels away and is dropped,
    // and (3, 0) is 12 away and is kept. (3, 3) is 12 from (3, 0) and is kept. The last point is
    // kept even though it is 2 pixels from (3, 3).
    EXPECT_EQ(ThinnedPoints(spread, 4.0), (std::vector<std::size_t>{0, 2, 3, 4}));
    EXPECT_EQ(ThinnedPoints({{1, 1}}, 4.0), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(ThinnedPoints({}, 4.0).empty());
}

TEST(ContourLayerRules, LabelsEveryThreeHundredVerticesOrFiftyOnHoles) {
    // A vertex is labelled only when a later vertex follows it. With 301 vertices, index 300 is
    // the last one and gets no label, and a single vertex gets none.
    EXPECT_EQ(LabelVertices(302, false), (std::vector<std::size_t>{0, 300}));
    EXPECT_EQ(LabelVertices(301, false), (std::vector<std::size_t>{0}));
    EXPECT_EQ(LabelVertices(1, false), (std::vector<std::size_t>{}));
    EXPECT_EQ(LabelVertices(102, true), (std::vector<std::size_t>{0, 50, 100}));
    EXPECT_EQ(ContourLabelText(65.0F), "65.0");
}

TEST(ContourLayerRules, TheLegendHoldsTheFirstFiftyEntries) {
    ContourLegend legend;
    // Sixty entries go in and the first fifty stay, so the last kept level is 40 + 49 = 89.
    for (int i = 0; i < 60; ++i) legend.Add({float(40 + i), float(i), std::uint16_t(i)});
    ASSERT_EQ(legend.entries.size(), 50U);
    EXPECT_EQ(legend.entries.back().level, 89.0F);
    legend.Clear();
    EXPECT_TRUE(legend.entries.empty());
}

TEST(ContourLayerRules, TerrainItemsAreNamedFromTheTerrainFile) {
    const auto dir = testing::TestFolder("graph_contour_layers");
    const std::vector<FixtureLevel> levels = {
        {100.0F, 0, {{false, testing::RingPoints(5, 1.0F)}}},
        {150.25F, 0, {}},
        {-12.0F, 0, {{true, testing::RingPoints(3, 1.0F)}, {false, testing::RingPoints(4, 2.0F)}}},
    };
    ContourFileImage(levels, kTerrainPieceBytes).Save(dir / "_terrain70.bin");
    OutputOptions o;
    o.itemName[151] = "stale";
    // Terrain levels fill items from 148 with one-decimal names, so 150.25 prints as 150.2. A
    // level with no pieces is still named. Item 151 lies past the three levels and is cleared.
    ASSERT_TRUE(NameTerrainItems(dir / "_terrain70.bin", o));
    EXPECT_EQ(o.itemName[148], "100.0");
    EXPECT_EQ(o.itemName[149], "150.2");
    EXPECT_EQ(o.itemName[150], "-12.0");
    EXPECT_EQ(o.itemName[151], "");

    // A missing file returns false and also clears the names already set.
    EXPECT_FALSE(NameTerrainItems(dir / "missing.bin", o));
    EXPECT_EQ(o.itemName[148], "");
}

TEST(ContourLayerRules, TerrainLevelsPastTheHundredthAreNotNamed) {
    const auto dir = testing::TestFolder("graph_contour_layers");
    std::vector<FixtureLevel> levels(105);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].value = float(i);
    ContourFileImage(levels, kTerrainPieceBytes).Save(dir / "_terrain70.bin");
    OutputOptions o;
    ASSERT_TRUE(NameTerrainItems(dir / "_terrain70.bin", o));
    // Of 105 levels only the first hundred are named, items 148 to 247.
    EXPECT_EQ(o.itemName[247], "99.0");
    EXPECT_EQ(o.itemName[248], "");
}

}  // namespace
}  // namespace graph::output
