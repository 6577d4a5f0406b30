/*
 * Tests makeRunSettings, which turns a flight-path header into RunSettings, together with
 * isContourOnlyRun and applyResearchOptions, which rewrites settings that are already made.
 * header() gives one baseline header, and each test edits a copy of it before building settings.
 * The expected values come from that baseline. For example, operationCount is its airplane and
 * helicopter operation counts added together.
 */
#include <gtest/gtest.h>

#include "engines/compute/run_settings.h"

using namespace apx::compute;
using apx::engines::PthHeader;

namespace {

// The baseline holds 7 airplane and 2 helicopter operations and 12 noise records. The first test
// checks these numbers as a count of 9 and a cutoff of 12.
PthHeader header() {
    PthHeader h;
    h.aprt_lat = 38.5;
    h.aprt_long = -77.25;
    h.aprt_elev = 310;
    h.aprt_temp = 59;
    h.aprt_press = 29.92f;
    h.aprt_humidity = 70;
    h.modify_npd = 1;
    h.ground_type = 'S';
    h.ground_file = "ground.bin";
    h.spectra_file = "userspectra.txt";
    h.metric_id = "DNL";
    h.metric_time = 49.37f;
    h.do_contours = 'N';
    h.run_type = 'S';
    h.numb_noise = 12;
    h.numb_apln_ops = 7;
    h.numb_helo_ops = 2;
    return h;
}

}  // namespace

// metric_time is changed to 61.5 before the settings are built. So 61.5 in slot 13 is the header's
// value, and the 49.37 values in slots 0, 1, 4 and 8's 39.37 do not come from this header.
TEST(RunSettings, TakenFromTheHeader) {
    PthHeader h = header();
    h.metric_time = 61.5f;
    const RunSettings s = makeRunSettings(h);
    EXPECT_EQ(s.operationCount, 9);
    EXPECT_EQ(s.airportElevation, 310.0f);
    EXPECT_TRUE(s.modifyNpd);
    EXPECT_EQ(s.groundType, 'S');
    EXPECT_FALSE(s.noGround);
    EXPECT_EQ(s.groundFile, "ground.bin");
    EXPECT_EQ(s.userSpectraPath, "userspectra.txt");
    EXPECT_EQ(s.firstHelicopterCutoff, 12);
    EXPECT_EQ(s.noTerrainValue, -40300);
    EXPECT_EQ(s.contourTopCells, 8);
    EXPECT_EQ(s.metricId, "DNL");
    EXPECT_FALSE(s.contour.active);

    // Metric time constants by metric code.
    const std::array<float, kMetricSlots> expected = {
        49.37f, 49.37f, 47.32f, 45.11f, 49.37f, 0, 0, 88.0f, 39.37f, 0, 0, 0, 0, 61.5f, 0, 0, 0, 0};
    EXPECT_EQ(s.metricTimeConstants, expected);

    // One header edit flips both flags. Ground type 'N' sets noGround, and modify_npd 0 clears
    // modifyNpd.
    h.ground_type = 'N';
    h.modify_npd = 0;
    EXPECT_TRUE(makeRunSettings(h).noGround);
    EXPECT_FALSE(makeRunSettings(h).modifyNpd);
}

// contourOnly needs contours 'Y' and a run type other than 'S'. With 'Y' and 'S', the contour part
// is active but the run is not contour-only. In contour-only runs, fq_type picks weightingCode:
// 'A' gives 0, 'C' gives 4 and 'P' gives 1.
TEST(RunSettings, RunVariantByContoursAndRunType) {
    struct Case { char contours, runType, fq; bool contourOnly; int weighting; };
    const Case cases[] = {
        {'N', 'S', 'A', false, 0}, {'N', 'T', 'A', false, 0}, {'Y', 'S', 'C', false, 0},
        {'Y', 'T', 'A', true, 0},  {'Y', 'D', 'C', true, 4},  {'Y', 'T', 'P', true, 1},
    };
    // isContourOnlyRun must agree with the contourOnly flag that makeRunSettings sets, for every
    // row.
    for (const Case& c : cases) {
        PthHeader h = header();
        h.do_contours = c.contours;
        h.run_type = c.runType;
        h.fq_type = c.fq;
        const RunSettings s = makeRunSettings(h);
        EXPECT_EQ(s.contourOnly, c.contourOnly) << c.contours << c.runType;
        EXPECT_EQ(isContourOnlyRun(h), c.contourOnly);
        EXPECT_EQ(s.contour.active, c.contours == 'Y');
        if (c.contourOnly) {
            EXPECT_EQ(s.contour.weightingCode, c.weighting) << c.fq;
        }
    }
}

// rs_refine 2 gives 4 refinement levels and 5 index points per edge. rs_refine 5 gives 9 points
// per edge. min_level 65 and max_level 85 are stored 10 further out, as 55 and 95. Six threshold
// pairs are made; pairs 4 and 5 are 50/100 and 52.5/97.5.
TEST(RunSettings, ContourRefinementAndThresholds) {
    PthHeader h = header();
    h.do_contours = 'Y';
    h.rs_refine = 2;
    h.rs_toler = 0.5f;
    RunSettings s = makeRunSettings(h);
    EXPECT_EQ(s.contour.refinementLevels, 4);
    EXPECT_EQ(s.contour.indexPointsPerEdge, 5);
    EXPECT_EQ(s.contour.tolerance, 0.5f);
    EXPECT_TRUE(s.contour.perOperationPacking);

    h.rs_refine = 5;
    h.min_level = 65;
    h.max_level = 85;
    s = makeRunSettings(h);
    EXPECT_EQ(s.contour.indexPointsPerEdge, 9);
    EXPECT_EQ(s.contour.minLevel, 55.0f);
    EXPECT_EQ(s.contour.maxLevel, 95.0f);
    ASSERT_EQ(s.contour.lowerThresholds.size(), 6u);
    EXPECT_EQ(s.contour.lowerThresholds[4], 50.0f);
    EXPECT_EQ(s.contour.upperThresholds[4], 100.0f);
    EXPECT_EQ(s.contour.lowerThresholds[5], 52.5f);
    EXPECT_EQ(s.contour.upperThresholds[5], 97.5f);

    // The contour-only variant keeps the levels and makes no thresholds.
    h.run_type = 'T';
    s = makeRunSettings(h);
    EXPECT_EQ(s.contour.minLevel, 65.0f);
    EXPECT_TRUE(s.contour.lowerThresholds.empty());
}

// The ground type, ground file and metric id always come from the options, whatever the status.
// With research ground on, groundModelStart is 0 unless the ground is 'N'. Every other row gets
// -9999, and audibility 3 unless research ground is on.
TEST(RunSettings, ResearchOptionsApplied) {
    // The options carry the ground type after their ground model; only research ground
    // keeps the detectability set-up's audibility mode.
    struct Case { int status; char ground; int audibilityIn; int audibility; int groundStart; };
    const Case cases[] = {
        {kResearchMissing, 'S', 0, 3, -9999}, {0, 'H', 1, 3, -9999}, {kResearchGroundOn, 'S', 1, 1, 0},
        {kResearchGroundOn, 'F', 2, 2, 0},     {kResearchGroundOn, 'H', 0, 0, 0},
        {kResearchGroundOn, 'N', 0, 0, -9999},
    };
    for (const Case& c : cases) {
        RunSettings s = makeRunSettings(header());
        ResearchOptions options;
        options.status = c.status;
        options.groundType = c.ground;
        options.groundFile = "research.bin";
        options.metricId = "DETECT";
        options.audibilityMode = c.audibilityIn;
        applyResearchOptions(s, options);
        EXPECT_EQ(s.researchGround(), c.status == kResearchGroundOn);
        EXPECT_EQ(s.groundType, c.ground);
        EXPECT_EQ(s.groundFile, "research.bin");
        EXPECT_EQ(s.metricId, "DETECT");
        EXPECT_FALSE(s.noGround);  // always the header's own ground type
        EXPECT_EQ(s.audibilityMode, c.audibility) << c.status << c.ground;
        EXPECT_EQ(s.groundModelStart, c.groundStart) << c.status << c.ground;
    }
}
