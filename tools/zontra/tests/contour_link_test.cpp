// The contouring link as the program uses it, loaded from the program folder: exact
// contours of refined grids and of scattered terrain points, the value probe, combining and
// storing grids, and the sticky error.
#include <gtest/gtest.h>

#include <numbers>

#include "apx/output/zrbgf/contour_link.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "tools/zontra/tests/contour_fixtures.h"

namespace fs = std::filesystem;
using namespace apx::contour::testing;

namespace {

// Holds the link's calls as the program makes them; the library is loaded once per process and its
// state lives across tests.
class ContourLinkCalls : public ::testing::Test {
protected:
    void SetUp() override {
        if (!apx::zrbgf::ContourLinkLoaded()) {
            ASSERT_EQ(apx::zrbgf::LoadContourLinkFrom(std::string(APX_BIN_DIR) + "/libzontralk.so"), 0);
        }
        // Grid, levels and error persist between tests, so each test starts from an empty link.
        APX_Zontra_Link_DeleteZRBGFGrid();
        APX_Zontra_Link_ClearContourLevels();
        APX_Zontra_Link_ResetHasErrorOccured();
        dir = apx::testing::freshTestDir("zontra", "link");
    }
    std::string Error() {
        char text[256];
        APX_Zontra_Link_GetErrorMessage(text, 255);
        return text;
    }
    // Runs the whole call sequence the program uses and reads back what was written; levels add to
    // any already set.
    std::vector<ContourLevel> Contour(const fs::path& grid, const std::vector<float>& levels) {
        APX_Zontra_Link_LoadZRBGFGrid(grid.c_str());
        for (float level : levels) APX_Zontra_Link_AddContourLevel(level);
        APX_Zontra_Link_SetOutputFileName((dir / "contours.dat").c_str());
        APX_Zontra_Link_SetContourFileFormat(1);
        APX_Zontra_Link_SetSmoothingParameters(2.0f, 5.0f, 50.0f);
        APX_Zontra_Link_ComputeContours();
        EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0) << Error();
        return ReadContourFile(dir / "contours.dat");
    }
    float Probe(float x, float y) {
        float value = 0.0f;
        APX_Zontra_Link_ComputeGridValue(x, y, &value);
        return value;
    }
    fs::path dir;
};

// The height falls 1 per 250 ft from 100 at the origin, so level L is the circle of radius (100 −
// L)·250; for example, 70 gives 7500 ft.
float Cone(double x, double y) { return static_cast<float>(100.0 - std::hypot(x, y) / 250.0); }

// 17 x 17 points 1000 ft apart around the origin, refined to 500 ft within 6000 ft of it,
// to 250 ft within 4000 ft and to 125 ft within 2000 ft.
fs::path WriteCone(const fs::path& dir) {
    std::vector<Refinement> refinements;
    // GRID points 3..13, taken two apart, give 36 first refinements centred from −5000 to 5000 ft;
    // each covers the parent points i−1..i+1.
    for (int i = 3; i <= 13; i += 2)
        for (int j = 3; j <= 13; j += 2) {
            const int first = static_cast<int>(refinements.size());
            refinements.push_back({-1, i, j});
            // Only the 16 refinements centred within ±3000 ft are refined again.
            if (i < 5 || i > 11 || j < 5 || j > 11) continue;
            // Children at points 1 and 3 of the 5×5 parent each cover half of it, so together the
            // four cover the whole parent.
            for (int a : {1, 3})
                for (int b : {1, 3}) {
                    const int second = static_cast<int>(refinements.size());
                    refinements.push_back({first, a, b});
                    // Only the four first refinements centred within ±1000 ft get a third level,
                    // 164 refinements in all.
                    if (i < 7 || i > 9 || j < 7 || j > 9) continue;
                    for (int c : {1, 3})
                        for (int d : {1, 3}) refinements.push_back({second, c, d});
                }
        }
    const fs::path path = dir / "cone.grd";
    // The 17 points run from −8000 to 8000 ft, so every circle up to 7500 ft lies inside the grid.
    WriteGridFile(path, {17, 1000.0f, -8000.0f}, Cone, refinements);
    return path;
}

TEST_F(ContourLinkCalls, AConeGivesOneClosedCircleALevel) {
    const auto levels = Contour(WriteCone(dir), {70.0f, 80.0f, 90.0f});
    ASSERT_EQ(levels.size(), 3u);
    const float expected[] = {70.0f, 80.0f, 90.0f};
    const double radius[] = {7500.0, 5000.0, 2500.0};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(levels[k].level, expected[k]);
        ASSERT_EQ(levels[k].rings.size(), 1u);
        const ContourRing& ring = levels[k].rings[0];
        EXPECT_TRUE(ring.Closed());
        EXPECT_FALSE(ring.hole);
        // For level 90 this is π·2500², about 19.6 million square feet; the ring must be within 2%
        // of it.
        const double circle = std::numbers::pi * radius[k] * radius[k];
        EXPECT_NEAR(std::abs(ring.Area()), circle, 0.02 * circle);
        for (const auto& p : ring.points) EXPECT_TRUE(p.ok) << "a circle inside the grid touches no edge";
    }
}

TEST_F(ContourLinkCalls, TheProbeReadsTheFinestGridAndNothingOutside) {
    APX_Zontra_Link_LoadZRBGFGrid(WriteCone(dir).c_str());
    EXPECT_NEAR(Probe(0.0f, 0.0f), 100.0f, 0.01f);
    // A point of the finest sub-grid only: the cone there (98.882), not what the coarse
    // cell's triangle gives (98.793).
    EXPECT_NEAR(Probe(125.0f, 250.0f), 100.0 - std::hypot(125.0, 250.0) / 250.0, 0.01);
    // The point (−4500, 6000) is 7500 ft from the centre, so the value there is 70.
    EXPECT_NEAR(Probe(-4500.0f, 6000.0f), 100.0 - 7500.0 / 250.0, 0.01);
    // Far off the grid the probe answers kOutside, below −50.
    EXPECT_LT(Probe(1e6f, 0.0f), -50.0f);
    // Probing off the grid sets no error.
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0);
}

TEST_F(ContourLinkCalls, CombiningAGridWithItselfByEachModeAndStoringIt) {
    const fs::path cone = WriteCone(dir);
    std::string error;
    const auto original = apx::zrbgf::ReadZrbgf(cone.string(), error)->grids;
    struct Case {
        int mode;
        float atCentre;
        std::function<float(float)> value;
    } const cases[] = {
        {kCombineLogAdd, 103.0103f, {}},
        {kCombineDifference, 0.0f, [](float) { return 0.0f; }},
        {kCombineSum, 200.0f, [](float a) { return a + a; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The original cone is reloaded for each mode, so the combinations do not build on one
        // another.
        APX_Zontra_Link_LoadZRBGFGrid(cone.c_str());
        APX_Zontra_Link_CombineWithSecondZRBGFGrid(cone.c_str(), 1, c.mode);
        EXPECT_NEAR(Probe(0.0f, 0.0f), c.atCentre, 0.001f);
        // The cone is 99.5 at 125 ft. A sum doubles the step to −1, a difference leaves 0, and a
        // log-add raises both points by the same 3.0103, keeping −0.5.
        EXPECT_NEAR(Probe(125.0f, 0.0f) - Probe(0.0f, 0.0f), c.value ? c.value(99.5f) - c.value(100.f) : -0.5f, 0.001f);
        const fs::path stored = dir / "zontra.grd";
        APX_Zontra_Link_StoreZRBGFGrid(stored.c_str());
        EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0) << Error();
        const auto back = apx::zrbgf::ReadZrbgf(stored.string(), error);
        ASSERT_TRUE(back) << error;
        // Storing keeps every sub-grid record, not only the GRID.
        ASSERT_EQ(back->grids.subgrids.size(), original.subgrids.size());
        const auto& before = original.grid->values;
        const auto& after = back->grids.grid->values;
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < before.size(); ++k) {
            // Log-adding a value v to itself gives 10·log10(2·10^(v/10)).
            const float expected = c.value ? c.value(before[k]) : 10.0f * std::log10(2.0f * std::pow(10.0f, before[k] / 10.0f));
            ASSERT_NEAR(after[k], expected, 1e-3) << k;
        }
        // Reloading checks that the stored file holds the combined values, not just the link's
        // memory.
        APX_Zontra_Link_LoadZRBGFGrid(stored.c_str());
        EXPECT_NEAR(Probe(0.0f, 0.0f), c.atCentre, 0.001f) << "reloaded";
    }
}

TEST_F(ContourLinkCalls, MergeKeepsTheLargerValueAndTheFirstsWhereTheSecondHasNone) {
    const fs::path first = dir / "first.grd", second = dir / "second.grd";
    // The first grid is z = x/10 on 0..400 ft; the second covers only 0..200 ft.
    WriteGridFile(first, {5, 100.0f, 0.0f}, [](double x, double) { return static_cast<float>(x / 10); });
    // A smaller grid over the lower left: 30 everywhere.
    WriteGridFile(second, {3, 100.0f, 0.0f}, [](double, double) { return 30.0f; });
    APX_Zontra_Link_LoadZRBGFGrid(first.c_str());
    APX_Zontra_Link_MergeWithSecondZRBGFGrid(second.c_str());
    // At the origin, max(0, 30) is 30.
    EXPECT_FLOAT_EQ(Probe(0.0f, 0.0f), 30.0f);
    EXPECT_FLOAT_EQ(Probe(200.0f, 100.0f), 30.0f) << "30 beats 20";
    EXPECT_FLOAT_EQ(Probe(400.0f, 400.0f), 40.0f) << "the second has none there";
    // Merge changed the held values, so the original is reloaded before combining.
    APX_Zontra_Link_LoadZRBGFGrid(first.c_str());
    APX_Zontra_Link_CombineWithSecondZRBGFGrid(second.c_str(), 1, kCombineDifference);
    // 10 − 30 at (100, 0), where both grids have values.
    EXPECT_FLOAT_EQ(Probe(100.0f, 0.0f), 10.0f - 30.0f);
    EXPECT_NEAR(Probe(400.0f, 0.0f), 40.0f + 99.9f, 1e-3) << "-99.9 where the second has none";
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0) << Error();
}

TEST_F(ContourLinkCalls, AContourCutByTheGridEdgeClosesAlongIt) {
    // z = x / 10 on 5 x 5 points 100 ft apart: the region z >= 25 is x >= 250.
    const fs::path ramp = dir / "ramp.grd";
    WriteGridFile(ramp, {5, 100.0f, 0.0f}, [](double x, double) { return static_cast<float>(x / 10); });
    // The levels are given out of order: 25 lies at x = 250 and 12.3 at x = 123.
    const auto levels = Contour(ramp, {25.0f, 12.3f});
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, 25.0f);
    EXPECT_EQ(levels[1].level, 12.3f) << "the level as given, in the order given";
    ASSERT_EQ(levels[0].rings.size(), 1u);
    const ContourRing& ring = levels[0].rings[0];
    EXPECT_TRUE(ring.Closed());
    // The region x ≥ 250 within 0..400 ft is 150 by 400 ft, 60000 square feet.
    EXPECT_DOUBLE_EQ(std::abs(ring.Area()), 150.0 * 400.0);
    int inside = 0;
    for (const auto& p : ring.points) {
        // Points on the line x = 250 strictly between the top and bottom edges are interior;
        // points along the grid edge must be marked not ok.
        const bool interior = std::abs(p.x - 250.0f) < 1e-3f && p.y > 0.0f && p.y < 400.0f;
        EXPECT_EQ(p.ok, interior) << p.x << "," << p.y;
        inside += interior;
    }
    // The rows at y = 100, 200 and 300 each give an interior crossing.
    EXPECT_GE(inside, 3);
}

TEST_F(ContourLinkCalls, APitIsAHoleInsideTheOuterRing) {
    const fs::path pit = dir / "pit.grd";
    // Every point is 10 except the centre (200, 200), which is 0.
    WriteGridFile(pit, {5, 100.0f, 0.0f}, [](double x, double y) { return x == 200 && y == 200 ? 0.0f : 10.0f; });
    const auto levels = Contour(pit, {5.0f});
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].rings.size(), 2u);
    const ContourRing& outer = levels[0].rings[0];
    const ContourRing& hole = levels[0].rings[1];
    EXPECT_NE(outer.piece, hole.piece);
    EXPECT_FALSE(outer.hole);
    // The outer ring follows the whole 400 by 400 ft grid edge.
    EXPECT_DOUBLE_EQ(std::abs(outer.Area()), 400.0 * 400.0);
    EXPECT_TRUE(hole.hole);
    EXPECT_TRUE(hole.Closed());
    EXPECT_LT(hole.Area() * outer.Area(), 0.0) << "a hole runs the other way round";
    // Between the diamond and the square through the midpoints of the pit's neighbours.
    EXPECT_GE(std::abs(hole.Area()), 5000.0);
    EXPECT_LE(std::abs(hole.Area()), 10000.0);
    for (const auto& p : hole.points) EXPECT_TRUE(p.ok);
}

TEST_F(ContourLinkCalls, ContoursRunOnWhereARefinementMeetsCoarserCells) {
    // A bump the coarse grid does not see: only the sub-grid's own points are high, also on
    // its outline, where they sit midway along the neighbouring coarse cells' sides.
    const fs::path bump = dir / "bump.grd";
    // One refinement centred on point (3, 3) starts at (200, 200) with a 50 ft step, covering
    // 200..400 ft.
    std::vector<Refinement> one{{-1, 3, 3}};
    WriteGridFile(bump, {7, 100.0f, 0.0f}, [](double x, double y) {
        // Coarse points are those on the 100 ft lattice; only the centre among them is high.
        const bool coarse = std::fmod(x, 100.0) == 0.0 && std::fmod(y, 100.0) == 0.0;
        return x >= 200 && x <= 400 && y >= 200 && y <= 400 && (!coarse || (x == 300 && y == 300)) ? 10.0f : 0.0f;
    }, one);
    const auto levels = Contour(bump, {5.0f});
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].rings.size(), 1u);
    const ContourRing& ring = levels[0].rings[0];
    EXPECT_TRUE(ring.Closed());
    EXPECT_FALSE(ring.hole);
    // Starts at 0 because every ring point lies at a non-negative x.
    float maxX = 0.0f;
    for (const auto& p : ring.points) {
        EXPECT_TRUE(p.ok);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GT(maxX, 400.0f) << "the contour reaches into the coarse cell beside the refinement";
}

// A terrain grid: the outline of a 1000 ft square, and scattered points of z = x / 10 on a
// 100 ft lattice shifted by 50 ft, some outside the square.
fs::path WriteTerrain(const fs::path& dir) {
    const fs::path path = dir / "terrain.grd";
    ZrbgfFile* w = ZrbgfCreate(path.string());
    EXPECT_NE(w, nullptr);
    ZrbgfWriteCART(w, -98.5f, 39.75f, 0.f, 0.f, kZrbgfFeet, 0.f);
    ZrbgfWriteMTRC(w, "ELEV", "feet MSL");
    ZrbgfBeginDAPY(w);
    ZrbgfPushLevel(w);
    // The outline is the 1000 ft square with its corner at the origin.
    for (const auto& [x, y] : {std::pair{0.f, 0.f}, {1000.f, 0.f}, {1000.f, 1000.f}, {0.f, 1000.f}}) ZrbgfWritePair(w, x, y);
    ZrbgfEndDAPY(w);
    ZrbgfEndItemList(w);
    // Each lattice column goes in its own point list: 12 lists of 12 points, from −50 to 1050 ft.
    for (int i = 0; i < 12; ++i) {
        ZrbgfBeginDPAL(w);
        for (int j = 0; j < 12; ++j) {
            const float x = -50.0f + 100.0f * static_cast<float>(i), y = -50.0f + 100.0f * static_cast<float>(j);
            ZrbgfWriteTriple(w, x, y, x / 10.0f);
        }
        ZrbgfEndDPAL(w);
    }
    EXPECT_TRUE(ZrbgfClose(w));
    return path;
}

TEST_F(ContourLinkCalls, TerrainPointsGiveStraightLevelLinesInsideTheirOutline) {
    const auto levels = Contour(WriteTerrain(dir), {25.0f, 45.0f, 75.0f});
    ASSERT_EQ(levels.size(), 3u);
    for (const auto& level : levels) {
        SCOPED_TRACE(level.level);
        ASSERT_EQ(level.rings.size(), 1u);
        const ContourRing& ring = level.rings[0];
        EXPECT_TRUE(ring.Closed());
        // Level L lies at x = 10L, so level 25 leaves a ring of 750 by 1000 ft.
        const double x = level.level * 10.0;
        EXPECT_NEAR(std::abs(ring.Area()), (1000.0 - x) * 1000.0, 1.0) << "cut off at the outline";
        for (const auto& p : ring.points) {
            EXPECT_GE(p.x, x - 1e-3);
            EXPECT_LE(p.x, 1000.0f + 1e-3f);
            EXPECT_GE(p.y, -1e-3f);
            EXPECT_LE(p.y, 1000.0f + 1e-3f);
            if (p.ok) {
                EXPECT_NEAR(p.x, x, 1e-3) << "a level line inside is straight";
            }
        }
    }
    APX_Zontra_Link_LoadZRBGFGrid((dir / "terrain.grd").c_str());
    // At x = 333 the height is 33.3.
    EXPECT_NEAR(Probe(333.0f, 777.0f), 33.3f, 1e-3f);
    // The points reach x = 1050, but the outline ends at 1000.
    EXPECT_LT(Probe(1040.0f, 500.0f), -50.0f) << "outside the outline";
}

TEST_F(ContourLinkCalls, UpTo100LevelsAndOnlyFormatOne) {
    const fs::path terrain = WriteTerrain(dir);
    std::vector<float> many;
    // Levels 0 to 99, exactly the limit.
    for (int k = 0; k < 100; ++k) many.push_back(static_cast<float>(k));
    EXPECT_EQ(Contour(terrain, many).size(), 100u) << "level 0 takes in the whole outline";
    // Contour left 100 levels set, so this one is the 101st.
    APX_Zontra_Link_AddContourLevel(100.0f);
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
    EXPECT_EQ(Error(), "More than 100 contour levels");
    APX_Zontra_Link_ResetHasErrorOccured();
    APX_Zontra_Link_SetContourFileFormat(2);
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
    APX_Zontra_Link_ResetHasErrorOccured();
    // A tension of 0 is below the lower bound of 0.1.
    APX_Zontra_Link_SetSmoothingParameters(0.0f, 5.0f, 50.0f);
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
}

// A contour file that cannot replace what holds its name is an error, and nothing is left.
TEST_F(ContourLinkCalls, AnOutputThatCannotBeReplacedIsAnError) {
    const fs::path terrain = WriteTerrain(dir);
    // A non-empty directory under the output name makes the final rename fail.
    fs::create_directories(dir / "contours.dat" / "held");
    APX_Zontra_Link_LoadZRBGFGrid(terrain.c_str());
    APX_Zontra_Link_AddContourLevel(1.0f);
    APX_Zontra_Link_SetOutputFileName((dir / "contours.dat").c_str());
    APX_Zontra_Link_ComputeContours();
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
    EXPECT_EQ(Error(), "Cannot write contour file '" + (dir / "contours.dat").string() + "'");
    EXPECT_TRUE(fs::is_directory(dir / "contours.dat" / "held"));
    // The temporary file was removed after the failed rename.
    EXPECT_FALSE(fs::exists(dir / "contours.dat.tmp"));
}

TEST_F(ContourLinkCalls, BadInputSetsTheErrorNamingTheFileUntilReset) {
    const fs::path bad = dir / "bad.grd";
    {
        ZrbgfFile* w = ZrbgfCreate(bad.string());
        // The header promises 41×41 = 1681 values.
        ZrbgfWriteGRID(w, "0", 41, 41, 1.f, 1.f, kZrbgfFeet, 0.f, 0.f, 0.f);
        for (int k = 0; k < 10; ++k) ZrbgfWriteValue(w, 1.f);  // 1681 promised
        ASSERT_TRUE(ZrbgfClose(w));
    }
    const fs::path missing = dir / "missing.grd";
    // A malformed file and a missing file must both fail the load with the path named.
    for (const fs::path& path : {bad, missing}) {
        SCOPED_TRACE(path);
        APX_Zontra_Link_LoadZRBGFGrid(path.c_str());
        EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
        EXPECT_NE(Error().find("'" + path.string() + "'"), std::string::npos) << Error();
        APX_Zontra_Link_AddContourLevel(1.0f);
        APX_Zontra_Link_SetOutputFileName((dir / "out.dat").c_str());
        // With no grid loaded, nothing is written and the load's error stays first.
        APX_Zontra_Link_ComputeContours();
        EXPECT_FALSE(fs::exists(dir / "out.dat")) << "no grid, no contours";
        EXPECT_NE(Error().find("'" + path.string() + "'"), std::string::npos) << "the first error stays";
        // Reset clears the sticky error so the next path's error can be recorded.
        APX_Zontra_Link_ResetHasErrorOccured();
        EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0);
    }
}

}  // namespace
