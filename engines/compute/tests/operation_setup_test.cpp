/*
 * Tests how OperationTables turns a flight-path file into ComputeOperations and their segments,
 * plus the free helpers for kind codes, flap values, spectral classes, full-evaluation flags and
 * helicopter segments. The OperationSetUp fixture writes a file with FlightPthWriter: four
 * airplane operations (a departure, an arrival, a runup and a second arrival) and four noise
 * curves. build() reads the file back in the order the tables need: noise curves first, then
 * readOperation, addAirplane and linkNpdBlock for each operation, then runPostPasses. The tests
 * check copied fields, derived weights, shared NPD blocks and the reverse-thrust values the post
 * passes fill in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engines/common/flight_pth_reader.h"
#include "engines/common/flight_pth_writer.h"
#include "engines/compute/operation_setup.h"
#include "setup_test_data.h"

using namespace apx::compute;
using namespace apx::compute::testing;
using namespace apx::engines;

namespace {

// Every segment starts 100 ft up at y 50, points due north, runs 1000 ft and has mode 'A' and
// flaps 3_D. The emissions mode becomes the segment's kind code: the departure's mode 2 segment
// gets kindCode 2.
PthSegment pathSegment(float x, int emissions, float speed, float thrust) {
    PthSegment s;
    s.x = x;
    s.y = 50;
    s.z = 100;
    s.unit = {0, 1, 0};
    s.length = 1000;
    s.speed = speed;
    s.d_spd = -10;
    s.thrust = thrust;
    s.d_thr = 500;
    s.op = 'A';
    s.flaps = "3_D";
    s.emissionsMode = emissions;
    return s;
}

// The runup record is written only when op_type is 'R'; otherwise path and segments are written.
struct Airplane {
    PthOperation op;
    PthRunup runup;
    PthPath path;
    std::vector<PthSegment> segments;
};

// counts are day, evening and night operations, as the weights test shows. Thrust type 'L' gives
// thrustInPounds. frst_a_nois 0 leads to the JET1 noise group and 2 to JET2.
Airplane flight(const char* acft, char type, std::array<float, 3> counts, int16_t firstA) {
    Airplane a;
    a.op.acft_id = acft;
    a.op.eng_type = 'J';
    a.op.owner_cat = 'C';
    a.op.op_type = type;
    a.op.numb_ops = counts;
    a.op.frst_a_nois = firstA;
    a.op.numb_a_nois = 2;
    a.op.model_type = 'N';
    a.op.spect_nums = {210, 101, 305};
    a.op.stat_thrust = 20000;
    a.op.thrust_type = 'L';
    a.path.op_type = type;
    a.path.profile_id = "STANDARD";
    a.path.stage = "1";
    a.path.rwy_id = "09L";
    a.path.trk_id = "D09L";
    a.path.sub_trk = "0";
    return a;
}

// A flight-path file with the given airplane operations and two noise groups.
void writeFile(const std::string& file, std::vector<Airplane> airplanes, char detailed) {
    PthHeader h;
    h.do_detailed_grids = detailed;
    h.numb_ngroup = 2;
    h.numb_apln_ops = static_cast<int32_t>(airplanes.size());
    // Written in this order, so JET1's curves sit at indexes 0-1 and JET2's at 2-3.
    const std::vector<PthNoiseCurve> curves = {
        curve("JET1", 'A', 'A', 5000, 90), curve("JET1", 'A', 'D', 9000, 95),
        curve("JET2", 'A', 'A', 50, 80), curve("JET2", 'A', 'D', 90, 85)};
    h.numb_noise = static_cast<int16_t>(curves.size());
    FlightPthWriter w;
    ASSERT_TRUE(w.open(file));
    ASSERT_TRUE(w.write(h));
    for (const PthNoiseCurve& c : curves) ASSERT_TRUE(w.write(c));
    for (Airplane& a : airplanes) {
        ASSERT_TRUE(w.write(a.op));
        if (a.op.op_type == 'R') {
            ASSERT_TRUE(w.write(a.runup));
            continue;
        }
        // The count comes from the vector, so it matches the segment records written after it.
        a.path.numb_segs = static_cast<int16_t>(a.segments.size());
        ASSERT_TRUE(w.write(a.path));
        for (const PthSegment& s : a.segments) ASSERT_TRUE(w.write(s));
    }
    ASSERT_TRUE(w.commit()) << w.error();
}

class OperationSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        // 101 is at index 0, 210 at index 1 and 305 at index 2, which is why the departure's
        // classes {210, 101, 305} map to indexes {1, 0, 2}.
        readClasses(classes, {{101, 60, 'W'}, {210, 40, 'T'}, {305, 65, 'W'}});
        context.npd.classes = &classes;
        context.heightOffset = 25;
        // Day, evening and night factors for the run metric: the departure's 2, 1 and 0.5 give 2 +
        // 3 + 5 = 10.
        context.runMetricWeights = {1, 3, 10};
        file = (freshFolder() / "flight.pth").string();

        // Segments at x 0, 100 and 200 with emissions modes 1-3. Segment 1's bare "3" flap id and
        // segment 2's mode 'X' are checked by the first test.
        Airplane departure = flight("B737", 'D', {2, 1, 0.5f}, 0);
        for (int j = 0; j < 3; ++j)
            departure.segments.push_back(pathSegment(100.0f * j, 1 + j, 150, 18000));
        departure.segments[1].flaps = "3";
        departure.segments[2].op = 'X';
        // Modes 8, 8, 9, 9 with speeds 120, 100, 80, 60, because the size grows by one with each
        // push. The 8-to-9 step between segments 1 and 2 is the landing roll the post passes look
        // for.
        Airplane arrival = flight("MD80", 'A', {4, 0, 1}, 2);
        arrival.path.trk_id = "A27R";
        arrival.op.owner_cat = 'S';
        for (int mode : {8, 8, 9, 9})
            arrival.segments.push_back(pathSegment(0, mode, 120 - 20.0f * arrival.segments.size(), 3000));
        Airplane runup = flight("B737", 'R', {1, 1, 1}, 0);
        runup.runup = {"RU01", 10, 20, 90, 7000, 300, 11};
        // Same aircraft and noise curves as the departure but other classes, so the shared block
        // shows whose classes it keeps.
        Airplane second = flight("B737", 'A', {1, 0, 0}, 0);
        second.op.spect_nums = {305, 305, 305};
        second.segments.push_back(pathSegment(0, 7, 160, 4000));
        airplanes = {departure, arrival, runup, second};
    }

    // Each call rewrites the file, reopens the reader and calls create again, so a test may change
    // airplanes and build a second time.
    OperationTables& build(bool contourOnly, char detailed = 1) {
        writeFile(file, airplanes, detailed);
        EXPECT_TRUE(reader.open(file)) << reader.error();
        EXPECT_TRUE(reader.readNoiseCurves());
        context.contourOnly = contourOnly;
        context.detailedGrids = detailed == 1;
        tables.create(4, context);
        built.clear();
        for (std::size_t i = 0; i < airplanes.size(); ++i) {
            EXPECT_TRUE(reader.readOperation()) << reader.error();
            tables.addAirplane(reader);
            built.push_back(tables.linkNpdBlock(reader) != nullptr);
        }
        tables.runPostPasses();
        return tables;
    }

    SpectralClassTable classes;
    OperationSetupContext context;
    std::string file;
    std::vector<Airplane> airplanes;
    FlightPthReader reader;
    OperationTables tables;
    std::vector<bool> built;  // per operation: its noise group's block was built with it
};

}  // namespace

TEST_F(OperationSetUp, AirplaneOperationsFromTheFile) {
    build(false);
    ASSERT_EQ(tables.operations().size(), 4u);
    EXPECT_EQ(tables.segmentTotal(), 3 + 4 + 1 + 1);

    const ComputeOperation& dep = tables.operations()[0];
    EXPECT_EQ(dep.typeCode, kTypeDeparture);
    EXPECT_EQ(dep.operationLetter, 'D');
    EXPECT_EQ(dep.aircraftId, "B737");
    EXPECT_EQ(dep.pathId, "D09L");
    EXPECT_EQ(dep.engineType, 'J');
    EXPECT_EQ(dep.lateralModel, 1);
    EXPECT_EQ(dep.ownerCategory, 'C');
    EXPECT_EQ(dep.maxStaticThrust, 20000);
    EXPECT_EQ(dep.installation, 'W');  // the departure class 101 is looked up first
    // Not contour-only, so the full path is kept and no compact one.
    ASSERT_TRUE(dep.fullPath && !dep.compactPath);
    ASSERT_EQ(dep.segments().size(), 3u);
    const SegmentState& s1 = dep.segments()[1];
    EXPECT_EQ(s1.index, 1);
    EXPECT_EQ(s1.start.x, 100);
    EXPECT_EQ(s1.start.z, 125);  // height plus the terrain offset
    EXPECT_EQ(s1.direction, (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(s1.heading, 0);  // due north
    EXPECT_EQ(s1.kindCode, 2);
    EXPECT_EQ(s1.npdMode, 'A');
    EXPECT_EQ(s1.thrustChange, 500);
    EXPECT_EQ(s1.configValue, -30);  // "3" names 3_U and then 3_D
    EXPECT_EQ(dep.segments()[0].configValue, -30);
    EXPECT_EQ(dep.segments()[2].thrustChange, 0);  // mode X

    // Weights: DNL counts the night ten times, CNEL the evening three times.
    const OperationPath& path = *dep.fullPath;
    // weights[0] is 2 + 1 + 10 x 0.5. weights[3] keeps the night count alone, weights[11] the
    // plain sum 3.5, and weights[7] multiplies night by 16.67.
    EXPECT_EQ(path.counts, (std::array<float, 3>{2, 1, 0.5f}));
    EXPECT_FLOAT_EQ(path.weights[0], 2 + 1 + 5);
    EXPECT_FLOAT_EQ(path.weights[3], 0.5f);
    EXPECT_FLOAT_EQ(path.weights[4], 2 + 3 + 5);
    EXPECT_FLOAT_EQ(path.weights[7], 2 + 1 + 0.5f * 16.67f);
    EXPECT_FLOAT_EQ(path.weights[11], 3.5f);
    EXPECT_FLOAT_EQ(path.runMetricWeight, 2 + 3 + 5);
    ASSERT_TRUE(path.detailed);
    EXPECT_EQ(path.detailed->aircraftId, "B737");
    EXPECT_EQ(path.detailed->operationLetter, 'D');
    // Profile, stage, runway, track and sub-track from flight(), in that order.
    EXPECT_EQ(path.detailed->identifiers,
              (std::array<std::string, 5>{"STANDARD", "1", "09L", "D09L", "0"}));
}

TEST_F(OperationSetUp, RunupOperation) {
    build(false);
    const ComputeOperation& runup = tables.operations()[2];
    EXPECT_EQ(runup.typeCode, kTypeRunup);
    EXPECT_EQ(runup.operationLetter, 'R');
    EXPECT_EQ(runup.fullPath->runupDuration, 300);
    // A runup has only its own id; the other four identifiers are filled with dashes.
    EXPECT_EQ(runup.fullPath->detailed->identifiers,
              (std::array<std::string, 5>{"RU01", "---------", "---------", "---------", "---------"}));
    ASSERT_EQ(runup.segments().size(), 1u);
    const SegmentState& s = runup.segments()[0];
    EXPECT_EQ(s.start.x, 10);
    EXPECT_EQ(s.start.z, 25);  // the terrain offset alone
    EXPECT_NEAR(s.direction[0], 1, 1e-6);  // heading 90: east
    EXPECT_NEAR(s.direction[1], 0, 1e-6);
    EXPECT_EQ(s.length, 20);
    EXPECT_EQ(s.speedStart, 160);
    EXPECT_EQ(s.thrustStart, 7000);
    EXPECT_EQ(s.npdMode, 'D');
    EXPECT_EQ(s.kindCode, 11);
}

TEST_F(OperationSetUp, NoiseGroupsSharedByKey) {
    build(false);
    const auto ops = tables.operations();
    ASSERT_EQ(tables.npdBlocks().size(), 2u);
    // Operation 0 builds the JET1 block and operation 1 the JET2 block. The runup and the second
    // arrival find JET1 already built.
    EXPECT_EQ(built, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(ops[0].npdBlock, ops[2].npdBlock);
    EXPECT_EQ(ops[0].npdBlock, ops[3].npdBlock);
    EXPECT_NE(ops[0].npdBlock, ops[1].npdBlock);
    // The shared block keeps the classes of the first operation that built it.
    EXPECT_EQ(ops[0].npdBlock->classIndexes, (std::array<int32_t, 3>{1, 0, 2}));
    EXPECT_EQ(ops[1].npdBlock->noiseId, "JET2");
    // The last path's owner category decides the multi-configuration switch.
    EXPECT_FALSE(tables.multiConfig());
    // Dropping the second arrival leaves the runup last, and it has no path. The arrival's owner
    // category 'S' is then the last path's and turns the switch on, where the second arrival's 'C'
    // left it off.
    airplanes.pop_back();
    build(false);
    EXPECT_TRUE(tables.multiConfig());
}

TEST_F(OperationSetUp, PostPassesOnTheLandingRoll) {
    build(false);
    const ComputeOperation& arr = tables.operations()[1];
    std::vector<int> next, nextKind, previous, previousKind;
    for (const SegmentState& s : arr.segments()) {
        next.push_back(s.transition);
        nextKind.push_back(s.nextKind);
        previous.push_back(s.previousTransition);
        previousKind.push_back(s.previousKind);
    }
    // Only segment 1 (mode 8) leads into a different kind, 9, and only segment 2 follows one. Code
    // 12 fills both kind lists wherever there is no transition.
    EXPECT_EQ(next, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(nextKind, (std::vector<int>{12, 9, 12, 12}));
    EXPECT_EQ(previous, (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(previousKind, (std::vector<int>{12, 12, 8, 12}));

    // Segment 2 is the first mode 9 segment after the roll.
    EXPECT_EQ(arr.firstReverseSegment, 2);
    EXPECT_TRUE(arr.thrustInPounds);
    EXPECT_EQ(arr.thresholdThrust, 3000);
    EXPECT_FLOAT_EQ(arr.thrustPerFoot, (0.6f * 20000 - 3000) / 1000);  // to 60 % of static
    EXPECT_EQ(arr.reverseStartPoint.z, 125);
    EXPECT_EQ(arr.reverseStartSpeed, 80);  // speeds 120, 100, 80, 60
    EXPECT_EQ(arr.lastSpeed, 60);
    EXPECT_EQ(arr.reverseSteps, 2);  // |80 - 60| x 0.05 + 1
    EXPECT_EQ(arr.reverseStep, 0);

    // Without a landing roll before reverse thrust: nothing found, speeds from segment 0.
    const ComputeOperation& dep = tables.operations()[0];
    // The departure has no 8-to-9 step, so the start stays at segment 0 with speed 150. Equal
    // start and last speeds give 0 x 0.05 + 1 = 1 step.
    EXPECT_EQ(dep.firstReverseSegment, 0);
    EXPECT_EQ(dep.reverseStartSpeed, 150);
    EXPECT_EQ(dep.reverseSteps, 1);
}

TEST_F(OperationSetUp, ReverseThrustTargetInPercent) {
    airplanes[1].op.thrust_type = 'P';
    build(false);
    const ComputeOperation& arr = tables.operations()[1];
    EXPECT_FALSE(arr.thrustInPounds);
    // With thrust type 'P' the target is 60 % itself while the threshold stays at the segment's
    // 3000, so the rate per foot comes out negative.
    EXPECT_FLOAT_EQ(arr.thrustPerFoot, (60.000004f - 3000) / 1000);
}

TEST_F(OperationSetUp, ContourOnlyVariant) {
    // The path letter differs from the operation's: the contour-only kind follows the latter.
    airplanes[0].path.op_type = 'A';
    build(true, 0);
    const ComputeOperation& dep = tables.operations()[0];
    // Contour-only keeps a compact path and no full one.
    ASSERT_TRUE(dep.compactPath && !dep.fullPath);
    EXPECT_EQ(dep.typeCode, kTypeDeparture);
    EXPECT_EQ(dep.operationLetter, 'A');
    EXPECT_EQ(dep.ownerCategory, 0);
    EXPECT_EQ(dep.compactPath->counts, (std::array<float, 3>{2, 1, 0.5f}));
    EXPECT_EQ(tables.operations()[2].compactPath->runupDuration, 300);
    EXPECT_EQ(tables.operations()[1].firstReverseSegment, 2);
    EXPECT_FALSE(tables.multiConfig());
    // Not contour-only, with detailed 0: the kind now follows the path letter 'A', and no detailed
    // record is made.
    build(false, 0);
    EXPECT_EQ(tables.operations()[0].typeCode, kTypeApproach);
    EXPECT_FALSE(tables.operations()[0].fullPath->detailed);
}

TEST(OperationKinds, EveryLetter) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    for (char c : letters) {
        int standard = kTypeRunup;
        if (c == 'A' || c == 'V') standard = kTypeApproach;
        if (c == 'D') standard = kTypeDeparture;
        if (c == 'X') standard = kTypeHelicopterTaxi;
        EXPECT_EQ(helicopterKindCode(false, c), standard) << c;
    }
    // Contour-only helicopter codes: D and letters with no entry of their own, such as Z and
    // blank, share code 1.
    const std::pair<char, int> contourOnly[] = {
        {'A', 0}, {'X', 2}, {'G', 3}, {'H', 4}, {'I', 5}, {'J', 6},  {'V', 7}, {'W', 8},
        {'B', 9}, {'C', 10}, {'E', 11}, {'F', 12}, {'T', 13}, {'D', 1}, {'Z', 1}, {' ', 1}};
    for (auto [c, code] : contourOnly) EXPECT_EQ(helicopterKindCode(true, c), code) << c;
    // For airplanes outside contour-only the path letter (third argument) decides: 'A' gives an
    // approach and anything else a departure. In contour-only mode the operation letter decides,
    // and 'R' gives a runup.
    for (char c : letters) {
        const int path = c == 'A' ? kTypeApproach : kTypeDeparture;
        EXPECT_EQ(airplaneKindCode(false, 'D', c), path) << c;
        EXPECT_EQ(airplaneKindCode(true, c, 'D'), c == 'R' ? kTypeRunup : path) << c;
    }
    // Outside contour-only an 'R' operation is still a runup, whatever its path letter.
    EXPECT_EQ(airplaneKindCode(false, 'R', 'A'), kTypeRunup);
}

TEST(OperationFields, FlapValuesOverTheIdentifiersOwnLength) {
    // Each name is held as seven characters padded with blanks and compared over the
    // identifier's length; the last match wins: "3" names 3_U (30) and then 3_D (-30). The
    // last four name none: a character no name has there, longer than seven, or empty.
    const std::pair<const char*, float> cases[] = {
        {"ZERO_U", 0},    {"1_U", 10}, {"2_U", 20},     {"3_U", 30}, {"3_D", -30}, {"FULL_D", -40},
        {"3", -30},       {"3_", -30}, {"FULL", -40},   {"Z", 0},    {"1", 10},    {"3_D   ", -30},
        {"FULL_D ", -40}, {"3_DX", 7}, {"FULL_D  ", 7}, {"4", 7},    {"", 7}};
    // An id that matches no name returns the fallback argument, 7 here.
    for (auto [id, value] : cases) EXPECT_EQ(flapConfigValue(id, 7), value) << '"' << id << '"';
}

TEST(OperationFields, DefaultSpectralClasses) {
    struct Case { const char* id; std::array<int32_t, 3> in, out; };
    const Case cases[] = {
        {"C182", {300, 301, 302}, {215, 109, 210}},
        {"C182  ", {0, 0, 0}, {215, 109, 210}},
        {"AS350", {0, 0, 0}, {219, 115, 301}},
        {"B206L", {1, 2, 3}, {222, 120, 307}},
        {"C1", {0, 0, 0}, {215, 109, 210}},  // C1 begins C182
        {"C", {1, 2, 3}, {215, 109, 210}},   // C182, then C207
        {"B206", {0, 0, 0}, {222, 120, 307}},
        {"D", {0, 0, 0}, {210, 109, 210}},
        {"C1821", {0, 5, 0}, {201, 5, 201}},  // C182 is followed by blanks
        {"", {0, 5, 0}, {201, 5, 201}},
        {"B737", {0, 0, 0}, {201, 101, 201}},
        {"B737", {210, 0, 305}, {210, 101, 305}},
    };
    // Ids in the built-in list overwrite all three classes even when set, also with trailing
    // blanks or as a prefix of a listed name. Any other id keeps set classes and fills zeros with
    // 201, 101 and 201.
    for (const Case& c : cases) {
        ComputeOperation op;
        op.aircraftId = c.id;
        op.spectralClasses = c.in;
        applyDefaultSpectralClasses(op);
        EXPECT_EQ(op.spectralClasses, c.out) << c.id;
    }
}

TEST(OperationFields, SpectralKindOfTheFirstClassFound) {
    SpectralClassTable classes;
    readClasses(classes, {{101, 60, 'W'}, {210, 40, 'T'}, {305, 65, 'X'}});
    struct Case { std::array<int32_t, 3> classes; char kind; };
    const Case cases[] = {{{210, 101, 305}, 'W'}, {{210, 999, 305}, 'T'}, {{998, 999, 305}, 'X'},
                          {{1, 2, 3}, 0}};
    // Classes are tried at index 1, then 0, then 2, and the first one found sets installation:
    // {210, 999, 305} gives 210's 'T'. With none found, installation is 0.
    for (const Case& c : cases) {
        ComputeOperation op;
        op.spectralClasses = c.classes;
        findSpectralKind(op, classes);
        EXPECT_EQ(op.installation, c.kind);
    }
}

TEST(PostPasses, FullEvaluationBySharedPath) {
    auto operations = [](int aircraft, int kind) {
        std::vector<ComputeOperation> ops(8);
        for (std::size_t i = 0; i < ops.size(); ++i) {
            ops[i].typeCode = kind;
            ops[i].pathId = "D09L";
            ops[i].aircraftId = "ACFT" + std::to_string(i % static_cast<std::size_t>(aircraft));
        }
        ops.back().pathId = "OTHER";
        return ops;
    };
    // Seven operations share D09L and the eighth is alone on OTHER. Aircraft ids cycle, so six
    // aircraft give six distinct ids on D09L and five give five.
    std::vector<ComputeOperation> six = operations(6, kTypeDeparture);
    markFullEvaluation(six);
    // Six distinct aircraft on the shared path clear the flag on all seven of its operations,
    // while the lone path keeps 1.
    for (std::size_t i = 0; i + 1 < six.size(); ++i) EXPECT_EQ(six[i].fullEvaluation, 0) << i;
    EXPECT_EQ(six.back().fullEvaluation, 1);

    std::vector<ComputeOperation> five = operations(5, kTypeDeparture);
    markFullEvaluation(five);
    // With five distinct aircraft, every operation keeps the full evaluation.
    for (const ComputeOperation& op : five) EXPECT_EQ(op.fullEvaluation, 1);

    std::vector<ComputeOperation> runups = operations(7, kTypeRunup);
    markFullEvaluation(runups);
    // Runups keep 1 even with seven aircraft.
    for (const ComputeOperation& op : runups) EXPECT_EQ(op.fullEvaluation, 1);
}

TEST(Segments, HelicopterSegment) {
    PthHeloSegment h;
    h.x = 5;
    h.z = 10;
    h.unit = {1, 0, 0};
    h.length = 300;
    h.speed = 40;
    h.d_spd = 5;
    h.time = 30;
    h.heading = 123;
    h.npd_index = 4;
    // The height offset of 2 raises z from 10 to 12. Mode 4 with a speed change of 5 counts both
    // as static and as static with movement.
    SegmentState s = makeHelicopterSegment(h, 3, 2);
    EXPECT_EQ(s.start.z, 12);
    EXPECT_EQ(s.heading, 123);
    EXPECT_EQ(s.heloModeIndex, 4);
    EXPECT_EQ(s.sorMarker, 4);
    EXPECT_EQ(s.duration, 30);
    EXPECT_EQ(s.index, 3);
    EXPECT_EQ(s.npdMode, ' ');
    EXPECT_TRUE(s.heloStatic);
    EXPECT_TRUE(s.heloStaticMoving);
    EXPECT_EQ(s.thrustStart, 0);
    // Modes 2 and 11 are not static.
    for (int16_t mode : {2, 11}) {
        h.npd_index = mode;
        EXPECT_FALSE(makeHelicopterSegment(h, 0, 0).heloStatic) << mode;
    }
    // Mode 10 is static, but with no speed change it is not static with movement.
    h.npd_index = 10;
    h.d_spd = 0;
    s = makeHelicopterSegment(h, 0, 0);
    EXPECT_TRUE(s.heloStatic);
    EXPECT_FALSE(s.heloStaticMoving);
}
