// Helicopter profiles computed from their steps: the points of each step kind, the step
// errors, the closing pass, the headings, and the profile and step readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/flight/aircraft.h"
#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/helicopter_input.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"
#include "engines/flight/tests/flight_input_fixture.h"
#include "engines/flight/tests/helicopter_steps.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

using Step = HeloStep;

// One expected profile point: its key, distance, altitude, speed, duration and mode letter, in the
// order expectPoints checks them. The mode can differ from the letter of the step that made it; a
// 'V' step yields 'W' points above the ground-effect height.
struct Point {
    const char* label;
    double distance, altitude, speed, duration;
    char mode;
};

// Each test gets helicopter "TH1" with a 40 ft rotor. Every call to profile() builds, numbers and
// computes one profile, and the messages of all calls gather in the fixture, so the tests count
// them afterwards with countOf and messages().
class HelicopterProfiles : public FlightInputTest {
protected:
    void SetUp() override {
        FlightInputTest::SetUp();
        helo = &study.aircraft.emplace("TH1", 'H');
        helo->rotorDiameter = 40.0;  // ground effect up to 60 ft
    }
    // The order matters: the steps are on the profile and the ComputedProfile exists before
    // compute runs, and the returned ComputedProfile is the one whose points the tests read.
    // Failing steps show up only as messages and as fewer points.
    ComputedProfile& profile(char op, const std::vector<Step>& steps) {
        // The running counter gives each key in a test its own suffix, and that suffix ends the
        // profile's name in messages; the second call in a test is named like TH1-TAX-STANDARD-2.
        const std::string key = heloOperationTypes.name_of(op) + "-STANDARD-" + std::to_string(++made);
        HelicopterProfile& p = HelicopterProfile::create(*helo, key, op, "STANDARD", "1");
        // Marks the profile as found, as readHelicopterProfiles does for a matching record that
        // has steps.
        p.found = true;
        addHelicopterSteps(p, steps);
        ComputedProfile& c = ComputedProfile::create(p, "0 59.0 29.92 8.0", firstCase(), 8.0, 0.0);
        p.compute(*global);
        return c;
    }
    static void expectPoints(const ComputedProfile& c, const std::vector<Point>& expected) {
        // Asserted first so the loop never indexes past expected. Each failure is tagged with the
        // 1-based point number, because i is incremented before the message is streamed.
        ASSERT_EQ(c.points.size(), expected.size());
        int i = 0;
        for (const ProfilePoint& p : c.points) {
            const Point& e = expected[static_cast<size_t>(i++)];
            EXPECT_EQ(p.key, e.label) << i;
            EXPECT_DOUBLE_EQ(p.distance, e.distance) << i;
            EXPECT_DOUBLE_EQ(p.altitude, e.altitude) << i;
            EXPECT_DOUBLE_EQ(p.speed, e.speed) << i;
            EXPECT_DOUBLE_EQ(p.duration, e.duration) << i;
            EXPECT_EQ(p.mode, e.mode) << i;
        }
    }
    Aircraft* helo = nullptr;
    // Counts the profile() calls within one test; the next key's suffix is this value plus one.
    int made = 0;
};

// Ground effect reaches 60 ft, so the 20 s rise to 100 ft splits by height. 60/100 of it, 12 s,
// stays in mode 'V' and the remaining 8 s become 'W', and each part's time is shared evenly
// between its two points (6 + 6, 4 + 4). The acceleration covers 500 ft and the level flight 2000
// ft more, ending at 2500.
TEST_F(HelicopterProfiles, DepartureWithGroundIdleAndVerticalAscentThroughGroundEffect) {
    const ComputedProfile& c = profile('D', {{'G', 30, 0, 0, 0},
                                             {'V', 20, 0, 100, 0},
                                             {'E', 0, 500, 0, 60},
                                             {'L', 0, 2000, 0, 0}});
    // The acceleration point keeps speed 0, and the 60 kt it reaches is carried by the
    // level-flight point 500 ft on. Static and vertical points carry durations; moving points
    // carry none.
    expectPoints(c, {{"StepStatic", 0, 0, 0, 30, 'G'},
                     {"StepVertical1", 0, 0, 0, 6, 'V'},
                     {"StepVertical2", 0, 60, 0, 6, 'V'},
                     {"StepVertical3", 0, 60, 0, 4, 'W'},
                     {"StepVertical4", 0, 100, 0, 4, 'W'},
                     {"StepHorizAccel", 0, 100, 0, 0, 'E'},
                     {"StepFlyLevel", 500, 100, 60, 0, 'L'},
                     {"StepFlyLevel", 2500, 100, 60, 0, 'L'}});
    // The bare prefix matches every error line, so zero means no step error and no closing-pass
    // error.
    EXPECT_EQ(countOf("E> "), 0) << messages();
}

TEST_F(HelicopterProfiles, ApproachesDescendToTouchdownAtDistanceZero) {
    // Descent ending within ground effect.
    const ComputedProfile& low = profile('A', {{'S', 0, 0, 500, 80},
                                               {'L', 0, 1000, 0, 0},
                                               {'C', 0, 2000, 60, 0},
                                               {'Y', 10, 0, 0, 0},
                                               {'G', 30, 0, 0, 0}});
    // Approach distances count up to touchdown at 0: the 1000 ft level and the 2000 ft descent put
    // the first point at -3000. The 'C' step ends at 60 ft with speed 0, where the 'Y' descent
    // starts, and its 10 s splits 5 + 5 because all of it lies in ground effect.
    expectPoints(low, {{"StepFlyLevel", -3000, 500, 80, 0, 'L'},
                       {"StepClimbAccel", -2000, 500, 80, 0, 'C'},
                       {"StepStatic", 0, 60, 0, 0, 'Y'},
                       {"StepVertical1", 0, 60, 0, 5, 'Y'},
                       {"StepVertical2", 0, 0, 0, 5, 'Y'},
                       {"StepStatic", 0, 0, 0, 30, 'G'}});
    // From 200 ft: out of ground effect down to 60 ft, f = 60 / 200.
    const ComputedProfile& high = profile('A', {{'S', 0, 0, 300, 60},
                                                {'L', 0, 500, 0, 0},
                                                {'C', 0, 1000, 200, 0},
                                                {'Y', 20, 0, 0, 0}});
    // With f = 0.3, 6 s of the 20 s descent lie in ground effect (3 + 3 in mode 'Y') and 14 s
    // above it (7 + 7 in mode 'Z'). 'Z' comes first because the descent starts high.
    expectPoints(high, {{"StepFlyLevel", -1500, 300, 60, 0, 'L'},
                        {"StepClimbAccel", -1000, 300, 60, 0, 'C'},
                        {"StepStatic", 0, 200, 0, 0, 'Y'},
                        {"StepVertical1", 0, 200, 0, 7, 'Z'},
                        {"StepVertical2", 0, 60, 0, 7, 'Z'},
                        {"StepVertical3", 0, 60, 0, 3, 'Y'},
                        {"StepVertical4", 0, 0, 0, 3, 'Y'}});
    EXPECT_EQ(countOf("E> "), 0) << messages();
}

// A hover at exactly the 60 ft ground-effect height becomes mode 'J'. Compute also rewrites the
// step's own letter to 'J', not only the point's mode.
TEST_F(HelicopterProfiles, HoverAtTheGroundEffectHeightIsOutOfGroundEffect) {
    ComputedProfile& c = profile('D', {{'G', 10, 0, 0, 0},
                                       {'V', 10, 0, 60, 0},
                                       {'I', 20, 0, 0, 0},
                                       {'L', 0, 1000, 0, 0}});
    // item is zero-based. The rise stays wholly in ground effect and makes only two points, so
    // points 0 to 2 are the idle and those two, and 3 is the hover.
    const ProfilePoint& hover = *c.points.item(3);
    EXPECT_EQ(hover.mode, 'J');
    EXPECT_DOUBLE_EQ(hover.altitude, 60.0);
    EXPECT_DOUBLE_EQ(hover.duration, 20.0);
    // Index 2 of heloSteps is the third step, the 'I' hover.
    const auto* p = static_cast<HelicopterProfile*>(c.owner);
    EXPECT_EQ(p->heloSteps.item(2)->letter, 'J');
    // One foot lower is still in ground effect.
    ComputedProfile& lower = profile('D', {{'G', 10, 0, 0, 0},
                                           {'V', 10, 0, 59, 0},
                                           {'I', 20, 0, 0, 0},
                                           {'L', 0, 1000, 0, 0}});
    EXPECT_EQ(lower.points.item(3)->mode, 'I');
    EXPECT_EQ(countOf("E> "), 0) << messages();
}

// With wheels the 'X' step makes four points at 0, 10, 11 and 21 ft, moving at 15 between the
// second and third. Without wheels, a taxi after a ground idle is rejected and only the idle point
// is kept.
TEST_F(HelicopterProfiles, TaxiSpansTwentyOneFeetAndNeedsWheelsOnTheGround) {
    helo->hasWheels = true;
    const ComputedProfile& c = profile('X', {{'G', 10, 0, 0, 0}, {'X', 0, 0, 0, 15}, {'G', 10, 0, 0, 0}});
    expectPoints(c, {{"StepStatic", 0, 0, 0, 10, 'G'},
                     {"StepTaxi1", 0, 0, 0, 0, 'X'},
                     {"StepTaxi2", 10, 0, 15, 0, 'X'},
                     {"StepTaxi3", 11, 0, 15, 0, 'X'},
                     {"StepTaxi4", 21, 0, 0, 0, 'X'},
                     {"StepStatic", 21, 0, 0, 10, 'G'}});
    helo->hasWheels = false;
    const ComputedProfile& skids = profile('X', {{'G', 10, 0, 0, 0}, {'X', 0, 0, 0, 15}});
    EXPECT_EQ(skids.points.size(), 1u);
    // The name ends in 2 because this is the second profile() call in the test.
    EXPECT_EQ(countOf("E> Previous altitude must be greater than zero for TAXI step 2 on profile TH1-TAX-STANDARD-2"), 1)
        << messages();
}

TEST_F(HelicopterProfiles, TaxiPathCoversItsTrackAndEndsOnIt) {
    // A 500 ft track: the taxi runs at speed until 11 ft before the end, stops 1 ft before
    // it and idles there; nothing lies beyond the track.
    helo->hasWheels = true;
    ComputedProfile& c = profile('X', {{'G', 10, 0, 0, 0}, {'X', 0, 0, 0, 15}, {'G', 10, 0, 0, 0}});
    RunwayEnd& pad = study.runwayEnds.findOrCreate("H1");
    Track& track = Track::create(pad, "X-TX", 'A', 'X', "TX", "0");
    track.startPoint = {0, 0, 0};
    // Track coordinates are in nautical miles. The 500 ft track is built with kNmiPerFoot, and
    // positions are turned back into feet with kFeetPerNmi for comparison.
    for (const double x : {0.0, 500.0 * kNmiPerFoot}) track.addPoint(x, 0, {1.0, 0.0, 0.0});
    FlightPath& path = FlightPath::create(c, track, 'X');
    ASSERT_TRUE(path.compute_path_points(*global)) << messages();
    std::vector<double> feet;
    for (const PathPoint& p : path.points) feet.push_back(p.position.x * kFeetPerNmi);
    ASSERT_GE(feet.size(), 4u);
    EXPECT_NEAR(feet[feet.size() - 3], 489.0, 1e-6);  // StepTaxi3: the end of the run
    EXPECT_NEAR(feet[feet.size() - 2], 499.0, 1e-6);  // StepTaxi4: stopped
    EXPECT_NEAR(feet.back(), 499.0, 1e-6);            // the closing idle
    // The last path point is the closing ground idle, and it keeps its 10 s.
    EXPECT_EQ(path.points.item(static_cast<int>(feet.size()) - 1)->duration, 10.0);
    // Every path point must stay within the track's 500 ft.
    for (const double x : feet) EXPECT_LE(x, 500.0);
}

TEST_F(HelicopterProfiles, DeparturePathKeepsStaticTimesFacesItsHeadingsAndCutsTheAcceleration) {
    // Ground idle 30 s, a vertical rise to 100 ft in 20 s (ground effect up to 60 ft), 60 kt
    // reached over 1000 ft, then 5000 ft of level flight on a track due north.
    ComputedProfile& c = profile(
        'D',
        {{'G', 30, 0, 0, 0}, {'V', 20, 0, 100, 0}, {'E', 0, 1000, 0, 60}, {'L', 0, 5000, 0, 0}});
    // useTrack and the two takeoff headings are set after compute and before the path is built;
    // the expected headings 90 and 180 come from here.
    auto& helicopter = dynamic_cast<HelicopterProfile&>(*c.owner);
    helicopter.useTrack = true;
    helicopter.takeoffGroundHeading = 90.0;
    helicopter.takeoffHoverHeading = 180.0;
    RunwayEnd& pad = study.runwayEnds.findOrCreate("H1");
    Track& track = Track::create(pad, "D-HD", 'A', 'D', "HD", "0");
    track.startPoint = {0, 0, 0};
    // A two-point track due north from the pad, 2 nmi long, so every moving point lies on the y
    // axis with heading 0.
    for (const double y : {0.0, 2.0}) track.addPoint(0, y, {0.0, 1.0, 0.0});
    FlightPath& path = FlightPath::create(c, track, 'D');
    ASSERT_TRUE(path.compute_path_points(*global)) << messages();
    path.adjust_path_points(*global);

    // The acceleration is cut into pieces of 20 kt and equal time; the static points keep
    // their times and face the profile's headings, exactly along the axes.
    const double quarter = 2.0 * 1000.0 / (60.0 * 1.6878) / 4.0;
    // In these expected values, unit is the direction to the next point, or the facing heading
    // where the next point is at the same place. The idle faces 90 (+x), the rise points up (+z),
    // the points at the top face 180 (-y), and the flying points face north (+y). The exact
    // comparisons below need exact axis vectors.
    const struct {
        char mode;
        double y, z, speed, duration, heading;
        Vector3 unit;
    } expected[] = {
        {'G', 0, 0, 0, 30, 90, {1, 0, 0}},
        {'V', 0, 0, 0, 6, 180, {0, 0, 1}},
        {'V', 0, 60, 0, 6, 180, {0, -1, 0}},
        {'W', 0, 60, 0, 4, 180, {0, 0, 1}},
        {'W', 0, 100, 0, 4, 180, {0, -1, 0}},
        {'E', 0, 100, 0, quarter, 0, {0, 1, 0}},
        {'E', 62.5, 100, 15, quarter, 0, {0, 1, 0}},
        {'E', 250, 100, 30, quarter, 0, {0, 1, 0}},
        {'E', 562.5, 100, 45, quarter, 0, {0, 1, 0}},
        {'L', 1000, 100, 60, 5000 / (60 * 1.6878), 0, {0, 1, 0}},
        {'L', 6000, 100, 60, 0, 0, {0, 1, 0}},
    };
    // The single acceleration point of the profile becomes four 'E' points, so the path has eleven
    // points against the profile's eight. The first 'L' point carries the time of 5000 ft at 60
    // kt, and the last carries none.
    ASSERT_EQ(path.points.size(), std::size(expected));
    int k = 0;
    for (const PathPoint& p : path.points) {
        const auto& e = expected[k++];
        SCOPED_TRACE(k);
        EXPECT_EQ(p.mode, e.mode);
        EXPECT_EQ(p.position.x, 0.0);
        EXPECT_NEAR(p.position.y * kFeetPerNmi, e.y, 1e-6);
        EXPECT_NEAR(p.position.z * kFeetPerNmi, e.z, 1e-6);
        EXPECT_NEAR(p.speed, e.speed, 1e-9);
        EXPECT_NEAR(p.duration, e.duration, 1e-9);
        EXPECT_NEAR(p.heading, e.heading, 1e-9);
        EXPECT_EQ(p.unit.x, e.unit.x);
        EXPECT_EQ(p.unit.y, e.unit.y);
        EXPECT_EQ(p.unit.z, e.unit.z);
    }
    EXPECT_EQ(countOf("E> "), 0) << messages();
}

// One failing profile: its operation and steps, the message text without the profile name, and the
// number of points compute keeps before the failing step.
struct StepErrorCase {
    char operation;
    std::vector<Step> steps;
    const char* line;
    size_t points;  // kept when the step fails
};

// Case i's profile is the test's (i + 1)-th, so its name ends in i + 1. Each failing profile must
// yield exactly one error line, so no closing-pass error is added for a profile whose step failed,
// even a departure without a final Level.Fly step.
TEST_F(HelicopterProfiles, StepErrorsNameTheStepAndKeepThePointsMadeSoFar) {
    const std::vector<StepErrorCase> cases = {
        {'A', {{'L', 0, 100, 0, 0}}, "First step of APP operation must be StartAltitude on step 1 on profile", 0},
        {'V', {{'G', 5, 0, 0, 0}}, "First step of OVF operation must be StartAltitude on step 1 on profile", 0},
        {'V', {{'S', 0, 0, 500, 80}, {'L', 0, 100, 0, 0}, {'S', 0, 0, 500, 80}}, "Must be step 1 for step 3 on profile", 1},
        {'D', {{'S', 0, 0, 500, 80}}, "DEP or TAX operation cannot use StartAltitude on step 1 on profile", 0},
        {'A', {{'S', 0, 0, 0, 80}}, "Altitude must greater than zero for step 1 on profile", 0},
        {'A', {{'S', 0, 0, 500, 80}, {'A', 0, 1000, 400, 0}}, "ConstSpdDescent cannot be step 2 on profile", 0},
        {'A', {{'S', 0, 0, 500, 80}, {'L', 0, 10, 0, 0}, {'A', 0, 1000, 600, 0}}, "Altitude must be less than previous altitude on step 3 on profile", 1},
        {'D', {{'G', 5, 0, 0, 0}, {'V', 10, 0, 100, 0}, {'E', 0, 100, 0, 0}}, "Speed must be greater than previous speed on step 3 on profile", 5},
        {'D', {{'G', 5, 0, 0, 0}, {'V', 10, 0, 100, 0}, {'E', 0, 100, 0, 60}, {'F', 0, 100, 90, 70}}, "Altitude must be greater than previous altitude on step 4 on profile", 6},
        {'X', {{'G', 5, 0, 0, 0}, {'I', 5, 0, 0, 0}}, "TAX operation cannot use hover mode on step 2 on profile", 1},
        {'D', {{'G', 0, 0, 0, 0}}, "Duration must be greater than zero on step 1 on profile", 0},
        {'A', {{'S', 0, 0, 500, 80}, {'Y', 10, 0, 5, 0}}, "Descend-to altitude must be zero on step 2 on profile", 0},
        {'A', {{'S', 0, 0, 500, 80}, {'L', 0, 100, 0, 0}, {'Y', 10, 0, 0, 0}}, "Previous speed must be zero on step 3 on profile", 2},
        {'D', {{'G', 5, 0, 0, 0}, {'V', 0, 0, 100, 0}}, "Ascent duration must be greater than zero on step 2 on profile", 1},
        {'D', {{'G', 5, 0, 0, 0}, {'X', 0, 0, 0, 15}}, "DEP APP OVF operation cannot use TaxiStep on step 2 on profile", 1},
    };
    // Points kept depend on where the step fails; for example, the departure failing at its 'E'
    // step keeps the idle and the four ascent points (5), and one failing at 'F' also keeps the
    // acceleration point (6).
    for (const StepErrorCase& t : cases) {
        const ComputedProfile& c = profile(t.operation, t.steps);
        EXPECT_EQ(c.points.size(), t.points) << t.line;
    }
    const std::vector<std::string> lines = messageLines(messages());
    // One line per case and in case order; an extra or missing message would shift every later
    // comparison.
    ASSERT_EQ(lines.size(), cases.size()) << messages();
    for (size_t i = 0; i < cases.size(); ++i) {
        // name_of turns the operation letter into the name used in keys and messages, such as DEP
        // for 'D'.
        const std::string label = formatted("TH1-%s-STANDARD-%zu",
                                            heloOperationTypes.name_of(cases[i].operation).c_str(), i + 1);
        EXPECT_EQ(lines[i], std::string("E> ") + cases[i].line + " " + label);
    }
}

// Neither profile has a step error. The closing pass rejects the departure for lacking a final
// Level.Fly step and the approach for not reaching altitude 0, and each message ends with the
// string given to ComputedProfile::create in profile(), in parentheses.
TEST_F(HelicopterProfiles, ClosingPassChecksDeparturesAndApproaches) {
    profile('D', {{'G', 5, 0, 0, 0}, {'V', 10, 0, 100, 0}});
    profile('A', {{'S', 0, 0, 500, 80}, {'L', 0, 100, 0, 0}});
    const std::string text = messages();
    EXPECT_EQ(countOf("E> Helicopter departure profiles must end with a Level.Fly step "
                      "TH1-DEP-STANDARD-1 (0 59.0 29.92 8.0)"), 1) << text;
    EXPECT_EQ(countOf("E> Must have 0 altitude in profile TH1-APP-STANDARD-2 (0 59.0 29.92 8.0)"), 1)
        << text;
}

// In these cases, operation D takes the takeoff headings and A the landing ones whatever takeoff
// says, while for V and X the takeoff flag chooses. G and H take the ground heading; I, J, V and Y
// take the hover one; L and X follow the track. With useTrack the heading is added to the track's
// 350 degrees, and results wrap into 0 to 360 (350 + 20 → 10, -200 → 160).
TEST_F(HelicopterProfiles, HeadingsFollowModeOperationAndTrack) {
    ComputedProfile& dep = profile('D', {{'G', 5, 0, 0, 0}, {'V', 10, 0, 40, 0}, {'L', 0, 100, 0, 0}});
    auto& p = *static_cast<HelicopterProfile*>(dep.owner);
    p.useTrack = true;
    p.takeoffGroundHeading = 30;
    p.takeoffHoverHeading = 20;
    p.landGroundHeading = -200;
    p.landHoverHeading = 90;
    // One point serves every case: only its mode changes, while the operation and useTrack change
    // on the profile between cases.
    ProfilePoint point;
    struct Case {
        char mode;
        char operation;
        bool takeoff;
        bool useTrack;
        double expected;
    };
    for (const Case& t : std::vector<Case>{{'I', 'D', false, true, 10},   // 350 + 20
                                           {'V', 'D', false, true, 10},
                                           {'G', 'D', false, true, 20},   // 350 + 30
                                           {'G', 'A', true, true, 150},   // 350 - 200
                                           {'Y', 'A', true, false, 90},
                                           {'H', 'V', true, false, 30},
                                           {'H', 'X', false, false, 160},  // -200 + 360
                                           {'J', 'X', true, false, 20},
                                           {'L', 'D', true, true, 350},
                                           {'X', 'X', true, false, 350}}) {
        p.operation = t.operation;
        p.useTrack = t.useTrack;
        point.mode = t.mode;
        EXPECT_DOUBLE_EQ(point.helicopter_heading(dep, 350.0, t.takeoff), t.expected)
            << t.mode << t.operation;
    }
}

// The profile table has two 'D' records. The first, with lowercase "std", matches DEP-STD-1 and
// gives weight 9000, both flags 'Y' and headings 10 to 40; the later 'D' record is ignored. Both
// readers return false because errors were reported.
TEST_F(HelicopterProfiles, ReadersTakeTheFirstRecordAndReportMissingProfilesAndSteps) {
    const char* profileLayout =
        "ACFT:C:12 OP:C:1 PROFILE:C:8 STAGE:C:1 WEIGHT:N:7 D:C:1 T:C:1 TK_GND:N:6:1 "
        "TK_HOV:N:6:1 LD_GND:N:6:1 LD_HOV:N:6:1";
    const char* stepLayout =
        "HELO:C:12 OP:C:1 PROFILE:C:8 STAGE:C:1 STEP:N:2 STEP_TYPE:C:1 DURAT:N:7:1 "
        "DISTANCE:N:9:1 ALTIT:N:7:1 SPEED:N:5:1";
    writeTable(folder.dir / "prof_helo.dbf", profileLayout,
               {"TH1|D|std|1|9000|Y|Y|10|20|30|40", "TH1|D|STD|1|1|N|N|0|0|0|0",
                "TH1|A|STD|1|8000|N|N|0|0|0|0"});
    // Step records come out of order: step 2 before step 1, a second step 1 (an 'H' of 99 s)
    // dropped in favour of the first, and a step 3 with the invalid type 'Q'. The steps end up in
    // step order, linked through next and previous.
    writeTable(folder.dir / "proc_helo.dbf", stepLayout,
               {"TH1|D|STD|1|2|V|10|0|100|0", "TH1|D|STD|1|1|G|30|0|0|0",
                "TH1|D|STD|1|1|H|99|0|0|0", "TH1|D|STD|1|3|Q|0|0|0|0"});
    auto& dep = HelicopterProfile::create(*helo, "DEP-STD-1", 'D', "STD", "1");
    auto& app = HelicopterProfile::create(*helo, "APP-STD-1", 'A', "STD", "1");
    HelicopterProfile::create(*helo, "OVF-NONE-1", 'V', "NONE", "1");
    EXPECT_FALSE(readHelicopterProfiles(*global, study));
    EXPECT_FALSE(readHelicopterSteps(*global, study));
    EXPECT_TRUE(dep.found);
    EXPECT_DOUBLE_EQ(dep.weight, 9000.0);
    EXPECT_TRUE(dep.useDirectivity);
    EXPECT_TRUE(dep.useTrack);
    EXPECT_DOUBLE_EQ(dep.landHoverHeading, 40.0);
    ASSERT_EQ(dep.heloSteps.size(), 2u);
    const HelicopterStep& first = *dep.heloSteps.first();
    EXPECT_EQ(first.letter, 'G');
    EXPECT_DOUBLE_EQ(first.duration, 30.0);
    EXPECT_EQ(first.next, dep.heloSteps.last());
    EXPECT_EQ(dep.heloSteps.last()->previous, &first);
    EXPECT_DOUBLE_EQ(dep.heloSteps.last()->altitude, 100.0);
    // The approach has a profile record but no steps, so it is reported and left not found.
    EXPECT_FALSE(app.found);
    const std::string text = messages();
    EXPECT_EQ(countOf("E> Cannot find profile TH1-OVF-NONE-1"), 1) << text;
    EXPECT_EQ(countOf("E> There are no procedure steps for profile TH1-APP-STD-1"), 1) << text;
    // The 'Q' record is reported by record and field number, and dep keeps only its two valid
    // steps.
    EXPECT_EQ(countOf("E> Bad character 'Q' in record 4 field 6 in file"), 1) << text;
}

}  // namespace

namespace {
// In the profile-chart mode the taxi stretch is drawn 2010 ft long.
TEST(HelicopterChartProfiles, TaxiSpansTwoThousandTenFeet) {
    // Chart mode ('P') with profile points written. The same taxi that spans 21 ft in the fixture
    // tests spans 2010 ft here, with its run going from 10 to 2000 ft instead of 10 to 11.
    StudyFolder folder({"CASE1"});
    InputRun run(folder.dir, {"P", "CASE1", "TH1", "X", "H1"});
    ASSERT_TRUE(run.ready()) << run.console();
    ASSERT_TRUE(run.global.writeProfilePoints());
    Aircraft& helo = run.study().aircraft.emplace("TH1", 'H');
    helo.hasWheels = true;
    HelicopterProfile& p = HelicopterProfile::create(helo, "TAX-STANDARD-1", 'X', "STANDARD", "1");
    p.found = true;
    // Steps keyed "01", "02", "03" by hand, the same keys addHelicopterSteps would give.
    addHelicopterStep(p, "01", 'G', 10, 0, 0, 0);
    addHelicopterStep(p, "02", 'X', 0, 0, 0, 15);
    addHelicopterStep(p, "03", 'H', 10, 0, 0, 0);
    ComputedProfile& c = ComputedProfile::create(p, "0 59.0 29.92 8.0", run.firstCase(), 8.0, 0.0);
    p.compute(run.global);
    std::vector<double> distances;
    for (const ProfilePoint& point : c.points) distances.push_back(point.distance);
    // The idle at 0, the taxi points at 0, 10, 2000 and 2010, then the closing 'H' idle at 2010.
    EXPECT_EQ(distances, (std::vector<double>{0, 0, 10, 2000, 2010, 2010}));
}
}  // namespace
