// Rounding, the study x/y format, and the records run control hands to the terrain checks.
#include "elevscan/terrain_utils.h"

#include <gtest/gtest.h>

#include "elevscan/terrain_records.h"
#include "elevscan/terrain_study.h"

using namespace apx::elevscan;

// Halves round away from zero in both directions: 2.5 gives 3 and -2.5 gives -3, while -0.49 gives
// 0.
TEST(RoundToInt, HalvesGoAwayFromZero) {
    const struct {
        double value;
        int rounded;
    } cases[] = {{2.5, 3},   {-2.5, -3}, {2.4999, 2}, {-0.5, -1},        {0.49, 0},
                 {-0.49, 0}, {0.0, 0},   {-3.0, -3},  {1799.9999, 1800}, {-1799.5, -1800}};
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
}

TEST(XYCoordinateFormat, SpansAThousandNauticalMilesEachWay) {
    EXPECT_EQ(XYCoordinateFormat.GetMin(), -1000.0);
    EXPECT_EQ(XYCoordinateFormat.GetMax(), 1000.0);
    EXPECT_EQ(XYCoordinateFormat.GetDecimals(), 4);
    CString text;
    XYCoordinateFormat.Format(text, -12.34567, false);
    // -12.34567 is rounded to four decimals as -12.3457 and padded on the left to nine characters.
    EXPECT_STREQ(text.GetString(), " -12.3457");
}

TEST(TerrainScenario, SwitchesNameAndListPlace) {
    apx::core::SortedKeyArray list(10, true, 'S');
    // Each scenario adds itself to the list it is given, and the list is sorted by name, so "A"
    // lands before "B". The list holds the single reference, and the name loses its trailing
    // blanks.
    auto* b = new TerrainScenario("B  ", kRunAudibility, 'A', 'Y', 'y', 'N', '1', 'H', 120, &list);
    auto* a =
        new TerrainScenario("A", kRunAmbientScreening, 'N', 'N', 'n', 'Y', 'Y', 'C', 0, &list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0), a);
    EXPECT_EQ(b->name, "B");
    EXPECT_STREQ(b->TextKey(), "B");
    EXPECT_EQ(b->GetRefCount(), 1u);
    EXPECT_EQ(b->standardGrids, 1);
    EXPECT_EQ(b->detailedGrids, 1);
    EXPECT_EQ(b->populationPoints, 0);
    EXPECT_EQ(b->locationPoints, 0);  // only 'Y' or 'y' is on
    // The run type is 2 for kRunAudibility.
    EXPECT_EQ(b->runType, 2);
    EXPECT_EQ(b->contourGrid, 'A');
    EXPECT_EQ(b->fillInElevation, 120);
    EXPECT_TRUE(b->fillsInWater());
    EXPECT_FALSE(a->fillsInWater());

    // An all-blank name becomes empty and has no text key; this scenario joins no list.
    const TerrainScenario unnamed("   ", 0, 'N', 'N', 'N', 'N', 'N', 'Y', 0);
    EXPECT_EQ(unnamed.TextKey(), nullptr);
    EXPECT_EQ(unnamed.name, "");

    TerrainStudyHeader study;
    // Units 0, the default, is not metric; units 1 is.
    EXPECT_FALSE(study.metric());
    study.units = 1;
    EXPECT_TRUE(study.metric());
}

TEST(TerrainFileRecord, InnerRectangleLiesInsideTheOutlineCorners) {
    // InnerRectangle takes the inner edges of the four corners: x from max(0, -1) = 0 to min(10,
    // 11) = 10, and y from max(0, 1) = 1 to min(12, 11) = 11. It then moves each edge 0.05 inward,
    // giving 0.05 to 9.95 and 1.05 to 10.95.
    const Outline planar{{{0.0, 0.0}, {10.0, 1.0}, {11.0, 12.0}, {-1.0, 11.0}, {0.0, 0.0}}};
    const Outline inner = InnerRectangle(planar);
    const Outline expected{
        {{0.05, 1.05}, {9.95, 1.05}, {9.95, 10.95}, {0.05, 10.95}, {0.05, 1.05}}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(inner[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(inner[i].y, expected[i].y) << i;
    }
}
