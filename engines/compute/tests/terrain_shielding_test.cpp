// Terrain shielding: the barrier formula, the sampling of the ground between receiver and
// source, the sign from the sight line, the band cap and the weighing by the spectrum.
#include "engines/compute/terrain_shielding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engines/common/exit_codes.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::writeFile;

namespace {

// Ground given by a function of (x, y); counts the lookups.
class FunctionTerrain : public ElevationSource {
public:
    explicit FunctionTerrain(std::function<double(double, double)> f) : f_(std::move(f)) {}
    double elevationAt(double x, double y) override {
        ++lookups;
        return f_(x, y);
    }
    int lookups = 0;

private:
    std::function<double(double, double)> f_;
};

void putI32(std::string& out, uint32_t u) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// One class for each test of the bands: 120 dB in the bands it passes, 0 dB in the others.
SpectralClassTable classesOf(const std::vector<std::function<bool(int band)>>& loud) {
    std::string bytes;
    putI32(bytes, static_cast<uint32_t>(loud.size()));
    for (std::size_t cls = 0; cls < loud.size(); ++cls) {
        putI32(bytes, static_cast<uint32_t>(cls + 1));
        for (int b = 0; b < kBandCount; ++b)
            putI32(bytes, std::bit_cast<uint32_t>(loud[cls](b) ? 120.0f : 0.0f));
        bytes += 'W';
    }
    const fs::path dir = freshFolder();
    fs::create_directories(dir / "sys_data");
    writeFile(dir / "sys_data" / "spectra.bin", bytes);
    SpectralClassTable table;
    EXPECT_EQ(table.readSpectra(dir, "", 30), 0);
    return table;
}

// Class 0: all energy in the lowest bands; class 1: all in the highest bands.
SpectralClassTable lowAndHighClasses() {
    return classesOf({[](int b) { return b < 4; }, [](int b) { return b >= kBandCount - 4; }});
}

SegmentState segmentWithClosestPoint(float x, float y, float z, char mode = 'A') {
    SegmentState s;
    s.closestPoint = {x, y, z};
    s.npdMode = mode;
    return s;
}

constexpr float kStep = 100.0f;

}  // namespace

TEST(BarrierAttenuation, KurzeAndersonCurveWithItsLimits) {
    // For a wavelength of 1 m, delta = N / 0.6096 ft gives the Fresnel number N.
    struct Case {
        double fresnel, expected, fresnelOut;
    };
    const double atOne = 5 + 20 * std::log10(std::sqrt(2 * M_PI) / std::tanh(std::sqrt(2 * M_PI)));
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {1.0, atOne, 1.0},  // about 13 dB
        {10.0, 5 + 20 * std::log10(std::sqrt(20 * M_PI) / std::tanh(std::sqrt(20 * M_PI))), 10.0},
        {10.001, 23.1, 10.001},
        {1e6, 23.1, 1e6},
        {-1e-9, 5.0, -1e-9},  // just below zero: the negative branch starts near 5 dB
        {-5.0,
         5 + 20 * std::log10(std::sqrt(2 * M_PI * 0.1916) / std::tan(std::sqrt(2 * M_PI * 0.1916))),
         -0.1916},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresnel);
        double fresnel = 99;
        EXPECT_NEAR(barrierAttenuation(c.fresnel / 0.6096, 1.0, fresnel), c.expected, 1e-6);
        EXPECT_NEAR(fresnel, c.fresnelOut, 1e-9);
    }
    double fresnel = 0;
    EXPECT_NEAR(barrierAttenuation(1 / 0.6096, 1.0, fresnel), 13.1, 0.05);
    EXPECT_NEAR(barrierAttenuation(-5.0, 1.0, fresnel), 0.0, 0.1);
}

TEST(TerrainShielding, SourceStraightAboveGivesNoShielding) {
    FunctionTerrain ground([](double, double) { return 100.0; });
    const SpectralClassTable classes = lowAndHighClasses();
    TerrainShielding shielding(ground, kStep, classes, {});
    EXPECT_EQ(shielding.terrainShielding(segmentWithClosestPoint(50, 60, 1100), {50, 60, 0}, {}),
              0.0);
    for (float band : shielding.bandShielding()) EXPECT_EQ(band, 0.0f);
    EXPECT_EQ(ground.lookups, 3);  // the grounds under receiver and source, the one sample
}

TEST(TerrainShielding, AHighRidgeCapsEveryBandAt18) {
    // Receiver on flat ground, source 10000 ft east at 100 ft, a 2000 ft ridge between.
    FunctionTerrain ground([](double x, double) { return std::fabs(x - 5000) < 200 ? 2000 : 0; });
    const SpectralClassTable classes = lowAndHighClasses();
    TerrainShielding shielding(ground, kStep, classes, {});
    for (int cls = 0; cls < 2; ++cls) {
        const double overall = shielding.terrainShielding(segmentWithClosestPoint(10000, 0, 100),
                                                          {0, 0, 0}, {cls, 0, 0});
        EXPECT_NEAR(overall, -18.0, 1e-9);
        EXPECT_EQ(shielding.overallShielding(), overall);
        for (float band : shielding.bandShielding()) EXPECT_EQ(band, 18.0f);
    }
}

TEST(TerrainShielding, FlatGroundBelowTheSightLineGivesOnlyNegativeDifferences) {
    // A source low and far away: the line grazes the ground, so the path differences are
    // small and negative, and every band still loses about 5 dB.
    FunctionTerrain ground([](double, double) { return 0.0; });
    const SpectralClassTable classes = lowAndHighClasses();
    TerrainShielding shielding(ground, kStep, classes, {});
    double slant = 0;
    const double delta = shielding.pathDifference({6000, 8000, 10}, {0, 0, 0}, slant);
    EXPECT_LT(delta, 0);
    EXPECT_GT(delta, -1e-3);
    EXPECT_NEAR(slant, std::sqrt(10000.0 * 10000 + 10 * 10), 1e-3);
    const double overall =
        shielding.terrainShielding(segmentWithClosestPoint(6000, 8000, 10), {0, 0, 0}, {});
    EXPECT_NEAR(overall, -5.0, 0.1);
    for (float band : shielding.bandShielding()) {
        EXPECT_GT(band, 4.9f);
        EXPECT_LE(band, 5.0f);
    }
}

TEST(TerrainShielding, AGroundSourceOverFlatTerrainAtItsHeightIsNotShielded) {
    // Flat 3CD ground of 457 m (1499 whole feet, interpolated between samples) and a flat
    // GridFloat layer of 457.2 m (1500.00004 ft) with the source stored as 1500 ft: the path
    // is flat, its differences are rounding, and nothing is shielded wherever source and
    // receiver stand, a receiver 0.0005 ft off the source's track included (the layer 4e-5 ft
    // above the source over a few ten-thousandths of a foot: differences of 1.6e-6 ft).
    namespace tt = apx::terrain::testing;
    struct Case {
        const char* name;
        TerrainKind kind;
        float groundFeet;
    };
    const SpectralClassTable classes = lowAndHighClasses();
    for (const Case c : {Case{"3CD", TerrainKind::Tiles3cd, 1499.0f},
                         Case{"GridFloat", TerrainKind::GridFloat, 1500.0f}}) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshFolder();
        if (c.kind == TerrainKind::Tiles3cd) {
            tt::write3cd(dir / "N38W077.3CD", [](int, int) { return int16_t{457}; });
        } else {
            tt::GridFloatSpec spec;  // 3 arc-second cells, 0.1 degree about the airport
            spec.cellSize = 1.0 / 1200;
            spec.columns = spec.rows = 120;
            spec.west = -76.55;
            spec.south = 38.45;
            tt::writeGridFloat(dir / "a", spec, [](int, int) { return 457.2f; });
            writeFile(dir / "terrainfiles.txt", "a.flt\n");
        }
        TerrainSource terrain;
        ASSERT_EQ(terrain.open(dir.string() + "/", 38.5, -76.5, c.kind), 0);
        TerrainShielding shielding(terrain, shieldingStep(terrain), classes, {});
        std::vector<std::string> shielded;
        for (const Point3 receiver : {Point3{0, 0, 0}, Point3{-1234, 567, 0}}) {
            for (int degrees = 0; degrees < 360; degrees += 15) {
                for (const float distance : {0.0005f, 700.0f, 2500.0f, 6000.0f}) {
                    const double a = degrees * M_PI / 180;
                    const auto source = segmentWithClosestPoint(
                        receiver.x + static_cast<float>(distance * std::cos(a)),
                        receiver.y + static_cast<float>(distance * std::sin(a)), c.groundFeet);
                    const double overall = shielding.terrainShielding(source, receiver, {});
                    const auto& bands = shielding.bandShielding();
                    if (overall != 0.0 ||
                        std::any_of(bands.begin(), bands.end(), [](float b) { return b != 0; }))
                        shielded.push_back(::testing::PrintToString(receiver.x) + " ft, " +
                                           std::to_string(degrees) + " deg, " +
                                           std::to_string(distance) +
                                           " ft: " + std::to_string(overall) + " dB");
                }
            }
        }
        EXPECT_EQ(shielded, std::vector<std::string>{});
    }
}

TEST(TerrainShielding, TheSameGeometryIsShieldedAlikeAtEveryElevation) {
    // Each geometry over ground at sea level and lifted with it to the heights of flat
    // GridFloat layers of 457.2 m (1500.00004 ft), 1500 m and 3000 m; the source's height is
    // kept in single precision as the path file keeps it. The receiver stands at the origin.
    // One class holds all its energy in the 630 Hz band (lambda = 0.540149 m), so the overall
    // value is minus that band's attenuation.
    // Ridges: a source on the ground 5000 ft away along (3, 4) and a ridge of height r 280 ft
    // from the receiver, under the sample at 280 ft (step 40 ft):
    // delta = sqrt(280^2 + r^2) + sqrt(4720^2 + r^2) - 5000, N = 2 delta 0.3048 / lambda.
    //   r = 0.05 ft: delta = 4.7291e-6, N = 5.337e-6, x = sqrt(2 pi N) = 0.005791,
    //                20 log10(x / tanh x) = 0.0001: -5.0001 dB
    //   r = 1 ft:    delta = 1.891641e-3, N = 2.1349e-3, x = 0.115818: -5.0387 dB
    //   r = 3 ft:    delta = 1.702436e-2, N = 1.9213e-2, x = 0.347449: -5.3400 dB
    //   r = 10 ft:   delta = 0.1891077,   N = 0.213422,  x = 1.158004: -7.9938 dB
    // Flat ground with the source 10 ft up at (6000, 8000), samples every 100 ft: the largest
    // difference is the first counted sample's, -(100 + sqrt(9900^2 + 10^2) - sqrt(10000^2 +
    // 10^2)) = -5.0505e-5 ft, N = -5.700e-5, x = 0.018924, 20 log10(x / tan x) = -0.0010:
    // -4.9990 dB.
    // A ground source 0.0005 ft to the side of the receiver: a flat path, delta 0, 0 dB.
    // A source h ft above flat ground (below it for h < 0) with the receiver H ft beside its
    // vertical, H in single precision: the step of 100 ft is halved until H holds 5 of them,
    // and the samples are those of E = a + sqrt((H - a)^2 + h^2) - sqrt(H^2 + h^2) at
    // a = step, ..., 4 steps; the last one lies within 1 m of the source's height for h = 2.
    // Over the ground the largest difference is -E at the first counted sample, below it
    // +E at the last:
    //   h = 2,   H = 0.00024: step 4.76837e-5, delta -4.767856e-5, N -5.3809e-5: -4.9990 dB
    //   h = 2,   H = 0.0005:  step 9.53674e-5, delta -9.534586e-5, N -1.0761e-4: -4.9980 dB
    //   h = 5,   H = 0.00195: step 3.8147e-4,  delta -3.813355e-4, N -4.3037e-4: -4.9922 dB
    //   h = 5,   H = 0.004:   step 7.62939e-4, delta -7.623873e-4, N -8.6041e-4: -4.9843 dB
    //   h = 102, H = 0.002:   step 3.8147e-4,  delta -3.81463e-4,  N -4.3051e-4: -4.9922 dB
    //   h = -5,  H = 0.0005:  step 9.53674e-5, delta +3.814461e-4, N +4.3049e-4: -5.0078 dB
    // Lifted, a source's height is off by up to a float step of its height, 1.2e-3 ft at
    // 3000 m: that moves both long legs alike and leaves these differences whole.
    constexpr int k630Hz = 11;
    ASSERT_EQ(kBandFrequencies[k630Hz], 630.0);
    const SpectralClassTable classes = classesOf({[](int b) { return b == k630Hz; }});
    struct Row {
        const char* name;
        Point3 source;  // x, y and the height above the ground
        float step;
        double ridge;  // ft, 280 ft from the receiver towards (3, 4)
        double delta, overall;
    };
    const Row rows[] = {
        {"ground source beside the receiver", {0, 0.0005f, 0}, kStep, 0, 0, 0},
        {"flat ground, source 10 ft up", {6000, 8000, 10}, kStep, 0, -5.0505e-5, -4.9990},
        {"0.05 ft ridge", {3000, 4000, 0}, 40, 0.05, 4.7291e-6, -5.0001},
        {"1 ft ridge", {3000, 4000, 0}, 40, 1, 1.891641e-3, -5.0387},
        {"3 ft ridge", {3000, 4000, 0}, 40, 3, 1.702436e-2, -5.3400},
        {"10 ft ridge", {3000, 4000, 0}, 40, 10, 0.1891077, -7.9938},
        {"hover 2 ft up, 0.00024 ft beside", {0, 0.00024f, 2}, kStep, 0, -4.767856e-5, -4.9990},
        {"hover 2 ft up, 0.0005 ft beside", {0, 0.0005f, 2}, kStep, 0, -9.534586e-5, -4.9980},
        {"roll 5 ft up, 0.00195 ft beside", {0, 0.00195f, 5}, kStep, 0, -3.813355e-4, -4.9922},
        {"roll 5 ft up, 0.004 ft beside", {0, 0.004f, 5}, kStep, 0, -7.623873e-4, -4.9843},
        {"level flight 102 ft up, 0.002 ft beside",
         {0, 0.002f, 102},
         kStep,
         0,
         -3.81463e-4,
         -4.9922},
        {"5 ft below the layer, 0.0005 ft beside",
         {0, 0.0005f, -5},
         kStep,
         0,
         3.814461e-4,
         -5.0078},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<double> levels;
        for (const float metres : {0.0f, 457.2f, 1500.0f, 3000.0f}) {
            const double elevation = metres / 0.3048;  // as a layer gives it
            SCOPED_TRACE(elevation);
            FunctionTerrain ground([&](double x, double y) {
                return std::fabs((3 * x + 4 * y) / 5 - 280) < 1 ? elevation + row.ridge : elevation;
            });
            TerrainShielding shielding(ground, row.step, classes, {});
            const auto source = segmentWithClosestPoint(
                row.source.x, row.source.y, static_cast<float>(elevation + row.source.z));
            double slant = 0;
            const double delta = shielding.pathDifference(source.closestPoint, {0, 0, 0}, slant);
            EXPECT_NEAR(delta, row.delta, 1e-3 * std::fabs(row.delta));
            levels.push_back(shielding.terrainShielding(source, {0, 0, 0}, {}));
            EXPECT_NEAR(levels.back(), row.overall, 0.002);
            EXPECT_NEAR(levels.back(), levels.front(), 0.005);
        }
    }
}

TEST(TerrainShielding, ASmallRealNegativeDifferenceKeepsTheNegativeBranch) {
    // Flat ground at 0, the source 1000 ft east and 30 ft up, samples every 100 ft: the
    // largest difference is that of the sample at 100 ft,
    // -(100 + sqrt(900^2 + 30^2) - sqrt(1000^2 + 30^2)) = -0.04996 ft.
    FunctionTerrain ground([](double, double) { return 0.0; });
    const SpectralClassTable classes = lowAndHighClasses();
    TerrainShielding shielding(ground, kStep, classes, {});
    double slant = 0;
    const double expected = -(100 + std::sqrt(900.0 * 900 + 900) - std::sqrt(1e6 + 900));
    EXPECT_NEAR(shielding.pathDifference({1000, 0, 30}, {0, 0, 0}, slant), expected, 1e-9);
    EXPECT_NEAR(expected, -0.04996, 1e-5);
    // At 50 Hz (6.806 m) N = -0.004475, x = 0.16769 and 5 + 20 log10(x / tan x) = 4.918 dB.
    const double overall =
        shielding.terrainShielding(segmentWithClosestPoint(1000, 0, 30), {0, 0, 0}, {});
    EXPECT_NEAR(shielding.bandShielding().front(), 4.918, 0.002);
    EXPECT_LT(overall, -4.5);
    EXPECT_GT(overall, -5.0);
}

TEST(TerrainShielding, TheSignFollowsTheTrueSightLine) {
    // Source 1000 ft east and 1000 ft up: the line is 500 ft high halfway. A bump there of
    // 400 ft stays below it; one of 600 ft blocks it.
    const SpectralClassTable classes = lowAndHighClasses();
    for (const double bump : {400.0, 600.0}) {
        SCOPED_TRACE(bump);
        FunctionTerrain ground(
            [bump](double x, double) { return std::fabs(x - 500) < 1 ? bump : 0.0; });
        TerrainShielding shielding(ground, kStep, classes, {});
        double slant = 0;
        const double delta = shielding.pathDifference({1000, 0, 1000}, {0, 0, 0}, slant);
        if (bump < 500)
            EXPECT_LT(delta, 0);
        else
            EXPECT_GT(delta, 0);
    }
}

TEST(TerrainShielding, ShortDistancesHalveTheStepToFiveSamplesOrMore) {
    const SpectralClassTable classes = lowAndHighClasses();
    struct Case {
        float east;
        int samples;
    };
    // 100 ft with a 100 ft step: 1 -> 2 -> 4 -> 8 samples; 450 ft: 4 -> 9; 1000 ft: 10.
    for (const Case c : {Case{100, 8}, Case{450, 9}, Case{1000, 10}}) {
        SCOPED_TRACE(c.east);
        FunctionTerrain ground([](double, double) { return 0.0; });
        TerrainShielding shielding(ground, kStep, classes, {});
        shielding.terrainShielding(segmentWithClosestPoint(c.east, 0, 500), {0, 0, 0}, {});
        EXPECT_EQ(ground.lookups, 2 + c.samples);  // and the grounds under both ends
    }
}

TEST(TerrainShielding, TheSegmentModeChoosesTheSpectrumThatWeighsTheBands) {
    // A low ridge: little attenuation in the lowest bands, the cap in the highest.
    FunctionTerrain ground([](double x, double) { return std::fabs(x - 5000) < 200 ? 80 : 0; });
    const SpectralClassTable classes = lowAndHighClasses();
    TerrainShielding shielding(ground, kStep, classes, {});
    const ShieldingSpectra spectra{1, 0, 1};  // approach and third class high, departure low
    const Point3 receiver{0, 0, 0};
    const double high =
        shielding.terrainShielding(segmentWithClosestPoint(10000, 0, 20, 'A'), receiver, spectra);
    EXPECT_EQ(shielding.bandShielding().back(), 18.0f);
    EXPECT_LT(shielding.bandShielding().front(), 12.0f);
    EXPECT_NEAR(high, -18.0, 0.1);
    const double low =
        shielding.terrainShielding(segmentWithClosestPoint(10000, 0, 20, 'D'), receiver, spectra);
    EXPECT_GT(low, -12.0);
    EXPECT_EQ(
        shielding.terrainShielding(segmentWithClosestPoint(10000, 0, 20, 'X'), receiver, spectra),
        high);
    EXPECT_EQ(
        shielding.terrainShielding(segmentWithClosestPoint(10000, 0, 20, 'Q'), receiver, spectra),
        low);  // any other letter: class index 0
}

TEST(ShieldingStep, ThreeArcSecondsAtTheAirportOrTheFirstLayersSquareCells) {
    namespace tt = apx::terrain::testing;
    const fs::path dir = freshFolder();
    const std::string folder = dir.string() + "/";
    tt::write3cd(dir / "N38W077.3CD", [](int, int) { return int16_t{0}; });
    TerrainSource tiles;
    ASSERT_EQ(tiles.open(folder, 38.5, -76.5, TerrainKind::Tiles3cd), 0);
    // 3 arc-seconds of longitude at 38.5 degrees are shorter than those of latitude.
    const float tileStep = shieldingStep(tiles);
    EXPECT_NEAR(tileStep, 3.0 / 3600 * 60 * 6076.12 * std::cos(38.5 * M_PI / 180), 1.0);

    tt::GridFloatSpec spec;  // cells of 1 arc-second about the airport
    spec.cellSize = 1.0 / 3600;
    spec.columns = spec.rows = 10;
    spec.west = -76.5 - 5.0 / 3600;
    spec.south = 38.5 - 5.0 / 3600;
    tt::writeGridFloat(dir / "a", spec, [](int, int) { return 0.0f; });
    writeFile(dir / "terrainfiles.txt", "a.flt\n");
    TerrainSource layers;
    ASSERT_EQ(layers.open(folder, 38.5, -76.5, TerrainKind::GridFloat), 0);
    EXPECT_NEAR(shieldingStep(layers), tileStep / 3, 0.01);
}

TEST(ShieldingStep, LayerCellsThatAreNotSquareEndTheRunWith404) {
    namespace tt = apx::terrain::testing;
    const fs::path dir = freshFolder();
    tt::GridFloatSpec spec;  // 77-76 W, 38-39 N in cells of 0.25 x 0.125 degrees
    spec.rows = 8;
    spec.cellHeight = 0.125;
    tt::writeGridFloat(dir / "a", spec, [](int, int) { return 0.0f; });
    writeFile(dir / "terrainfiles.txt", "a.flt\n");
    TerrainSource layers;
    ASSERT_EQ(layers.open(dir.string() + "/", 38.5, -76.5, TerrainKind::GridFloat), 0);
    EXPECT_EQ(computeShieldingStep(layers), std::nullopt);
    // A parent sees the code's low byte.
    EXPECT_EXIT(shieldingStep(layers), ::testing::ExitedWithCode(apx::engines::exitByte(404)), "");
}
