// Procedure steps run on computed profiles: the driver, the ground and level steps, and
// the adjustment of the points. Expected numbers were worked out by hand (python3) from
// the equations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engines/flight/profile_compute.h"
#include "engines/flight/tests/performance_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

class ProfileCompute : public PerformanceTest {
protected:
    void SetUp() override {
        PerformanceTest::SetUp();
        // Takeoff flaps carry a non-zero ground-roll coefficient of 0.011, the B that kRoll is
        // built from. The clean and approach sets have zero speed and roll coefficients, so they
        // fit only airborne steps.
        takeoffFlaps = &flaps(*jet, "T-08", 0.105, 0.52, 0.011);
        cleanFlaps = &jetCleanFlaps();
        approachFlaps = &flaps(*jet, "ZERO-A", 0.075, 0.0, 0.0);
        landingFlaps = &jetLandingFlaps();
        takeoffThrust = &jetTakeoffThrust();
        climbThrust = &jetClimbThrust();
        idleThrust = &jetIdleThrust();
    }
    // Takeoff, climb to 1000 ft, accelerate at 1500 fpm to 200 kt, climb to 3000 ft.
    ComputedProfile& departure(double headwind = 8.0, double gradient = 0.0) {
        // Step parameters go in the step reader's order a, b, c. Each climb step's a is its target
        // altitude, and the accelerate step's a and b are 1500 fpm and 200 kt.
        ComputedProfile& cp = computed(*jet, 'D', 72000.0, headwind, gradient);
        step<StepTakeoff>(cp, 'T', 'T', takeoffFlaps, takeoffThrust);
        step<StepClimb>(cp, 'C', 'T', takeoffFlaps, takeoffThrust, 1000.0);
        step<StepAccelerate>(cp, 'A', 'C', cleanFlaps, climbThrust, 1500.0, 200.0);
        step<StepClimb>(cp, 'C', 'C', cleanFlaps, climbThrust, 3000.0);
        return cp;
    }
    // 3° descents from 6000 ft at 250 kt and from 3000 ft at 160 kt, landing with a 500 ft
    // roll, and two decelerate steps with 35 % and 10 % of static thrust.
    ComputedProfile& approach(Aircraft& a) {
        ComputedProfile& cp = computed(a, 'A', 66000.0);
        // Both descents pass a null thrust set. The test at the approach still expects a thrust on
        // their points, 996 lb at the top.
        step<StepDescend>(cp, 'D', ' ', approachFlaps, nullptr, 6000.0, 250.0, 3.0);
        step<StepDescend>(cp, 'D', ' ', landingFlaps, nullptr, 3000.0, 160.0, 3.0);
        step<StepLand>(cp, 'L', ' ', landingFlaps, nullptr, 500.0);
        // Decelerate steps take no flap or thrust coefficients. Their a, b and c are distance, end
        // speed and thrust in pounds, as the expected points show: 500 + 2000 + 2000 = 4500 ft,
        // 123 kt and 4900 lb.
        step<StepDecelerate>(cp, 'B', 'V', nullptr, nullptr, 2000.0, 123.0, 4900.0);
        step<StepDecelerate>(cp, 'B', 'L', nullptr, nullptr, 2000.0, 50.0, 1400.0);
        return cp;
    }
    // Steps name their start and end points with their letter and 1 or 2. Repeated or missing keys
    // in this list therefore show where points were merged, dropped or kept.
    static std::vector<std::string> names(const ComputedProfile& cp) {
        std::vector<std::string> keys;
        for (const ProfilePoint& p : cp.points) keys.push_back(p.key);
        return keys;
    }
    // Used after failing steps to show that an error leaves no infinite or NaN distance, altitude,
    // speed or thrust behind.
    static bool allFinite(const ComputedProfile& cp) {
        for (const ProfilePoint& p : cp.points)
            if (!std::isfinite(p.distance) || !std::isfinite(p.altitude) ||
                !std::isfinite(p.speed) || !std::isfinite(p.thrust))
                return false;
        return true;
    }

    FlapCoefficients* takeoffFlaps = nullptr;
    FlapCoefficients* cleanFlaps = nullptr;
    FlapCoefficients* approachFlaps = nullptr;
    FlapCoefficients* landingFlaps = nullptr;
    ThrustCoefficients* takeoffThrust = nullptr;
    ThrustCoefficients* climbThrust = nullptr;
    ThrustCoefficients* idleThrust = nullptr;
};

constexpr double kRoll = 2411.862176708065;  // 0.011 θ (W/δ)² / (N F) on a standard day

TEST_F(ProfileCompute, ProceduralDepartureRunsItsStepsInOrder) {
    ComputedProfile& cp = departure();
    // Runs every computed profile of the study through its steps and then adjusts the points, as
    // the merged and moved keys below show.
    computeAllProfiles(*global, study);
    // Takeoff-roll end and climb start coincide and merge; the accelerate step's start
    // (a thrust change) moves 1000 ft along its segment.
    EXPECT_EQ(names(cp), (std::vector<std::string>{"T1", "T2", "C2", "A1", "A2", "C2"}));
    // Four steps of two points each give eight. Each climb start drops onto the end of the step
    // before it, leaving six.
    ASSERT_EQ(cp.points.size(), 6u);
    EXPECT_EQ(cp.points[0].distance, 0.0);
    for (size_t i = 1; i < cp.points.size(); ++i)
        EXPECT_GE(cp.points[i].distance, cp.points[i - 1].distance) << i;
    EXPECT_NEAR(cp.points[0].thrust, 13775.0, 1e-6);  // E + H × 15 °C at rest
    EXPECT_NEAR(cp.points[1].distance, kRoll, 1e-6);
    // 0.52 √72000 = 0.52 × 268.33 = 139.53 kt: the takeoff flaps' speed coefficient times the root
    // of the weight.
    EXPECT_NEAR(cp.points[1].speed, 139.53064179598687, 1e-9);
    // At zero altitude thrust is E + F·V + H·T. That gives 13775 − 14 × 139.53 = 11821.57 lb,
    // falling with speed from its value at rest.
    EXPECT_NEAR(cp.points[1].thrust, 11821.571014856185, 1e-6);
    EXPECT_NEAR(cp.points[2].distance, 6801.45841025189, 1e-6);
    EXPECT_NEAR(cp.points[2].speed, 141.5942180961715, 1e-9);
    EXPECT_NEAR(cp.points[2].thrust, 11998.787681522852, 1e-6);
    EXPECT_NEAR(cp.points[3].distance, cp.points[2].distance + 1000.0, 1e-6);
    EXPECT_EQ(cp.points[5].altitude, 3000.0);
    // Every point of this departure is expected with mode D, airborne or not, unlike the approach
    // below.
    for (const ProfilePoint& p : cp.points) EXPECT_EQ(p.mode, 'D') << p.key;
    // Neither warnings nor errors are expected.
    EXPECT_EQ(messageLines(messages()), std::vector<std::string>{});
}

TEST_F(ProfileCompute, TakeoffRollInHeadwindAndOnAGradient) {
    struct {
        // 10 kt more headwind than the coefficients' 8 kt shortens the roll from 2411.9 to 2059.1
        // ft. A gradient of 0.01 lengthens it to 2620.8 ft.
        double headwind, gradient, roll;
    } rows[] = {
        {8.0, 0.0, kRoll},  // the coefficients' own headwind leaves the roll unchanged
        {18.0, 0.0, 2059.0656385156394},
        {8.0, 0.01, 2620.7535695782453},
    };
    for (const auto& r : rows) {
        ComputedProfile& cp = computed(*jet, 'D', 72000.0, r.headwind, r.gradient);
        step<StepTakeoff>(cp, 'T', 'T', takeoffFlaps, takeoffThrust);
        // Only the takeoff step is computed, with no adjustment, so its last point is the end of
        // the roll.
        ASSERT_TRUE(cp.owner->procedureSteps.front().compute(cp, *global));
        EXPECT_NEAR(cp.points.last()->distance, r.roll, 1e-6) << r.headwind << " " << r.gradient;
        // Dropping the airplane's profiles lets the next row create its profile under the same key
        // from scratch.
        jet->profiles.clear();
    }
}

TEST_F(ProfileCompute, ProceduralApproachTouchesDownAtZero) {
    ComputedProfile& cp = approach(*jet);
    computeAllProfiles(*global, study);
    // Ten step points become six. Where one step's end and the next step's start coincide, only
    // one of them stays.
    EXPECT_EQ(names(cp), (std::vector<std::string>{"D1", "D1", "D2", "L2", "B2", "B2"}));
    ASSERT_EQ(cp.points.size(), 6u);
    // 6000 / tan 3° = 114486.8 ft before touchdown. Approach distances count up to zero at the
    // touchdown point.
    EXPECT_NEAR(cp.points[0].distance, -114486.82012636925, 1e-6);
    // 3000 / tan 3° = 57243.4 ft.
    EXPECT_NEAR(cp.points[1].distance, -57243.41006318462, 1e-6);
    EXPECT_EQ(cp.points[2].distance, 0.0);
    EXPECT_EQ(cp.points[2].altitude, 0.0);
    // With the landing flaps' 0.495 and 66000 lb: 0.495 × 256.9 = 127.17 kt.
    EXPECT_NEAR(cp.points[2].speed, 127.16780252878479, 1e-9);  // D √W at touchdown
    EXPECT_NEAR(cp.points[0].speed, 273.44662623764515, 1e-9);
    EXPECT_NEAR(cp.points[0].thrust, 996.0506791210695, 1e-6);
    EXPECT_NEAR(cp.points[3].distance, 500.0, 1e-9);
    EXPECT_NEAR(cp.points[3].speed, 123.0, 1e-9);
    EXPECT_EQ(cp.points[3].thrust, 4900.0);
    // L2, the end of the roll, carries the first decelerate step's 123 kt, 4900 lb and setting V.
    EXPECT_EQ(cp.points[3].thrustSetting, 'V');
    EXPECT_NEAR(cp.points[5].distance, 4500.0, 1e-9);
    // Airborne approach points get mode A.
    EXPECT_EQ(cp.points[0].mode, 'A');
    EXPECT_EQ(cp.points[1].mode, 'A');
    EXPECT_EQ(messageLines(messages()), std::vector<std::string>{});
}

TEST_F(ProfileCompute, LevelStepNeedsAStepAfterItInAnApproach) {
    // This approach ends on a level step, which the check needs to be followed by another step.
    ComputedProfile& app = computed(*jet, 'A', 66000.0);
    step<StepDescend>(app, 'D', ' ', approachFlaps, nullptr, 3000.0, 160.0, 3.0);
    step<StepLevel>(app, 'V', ' ', approachFlaps, nullptr, 1500.0, 160.0, 5000.0);
    // The departure's lone level step sits on a second airplane, and no message names it, so the
    // successor rule holds for approaches only.
    Aircraft& other = airplane("JETSM2", 'J');
    ComputedProfile& dep = computed(other, 'D');
    step<StepLevel>(dep, 'V', ' ', cleanFlaps, nullptr, 1500.0, 160.0, 5000.0);
    computeAllProfiles(*global, study);
    // The failed profile keeps the points its first step made and stays unadjusted, so distance
    // still counts from the top of the descent: (3000 − 1500) / tan 3° = 28621.7 ft.
    EXPECT_EQ(names(app), (std::vector<std::string>{"D1", "D2"}));  // kept, not adjusted
    EXPECT_NEAR(app.points[1].distance, 1500.0 / std::tan(3.0 * M_PI / 180.0), 1e-6);
    ASSERT_EQ(dep.points.size(), 2u);
    // A level step flown alone ends at its c of 5000 ft, with its speed unchanged.
    EXPECT_EQ(dep.points[1].distance, 5000.0);
    EXPECT_EQ(dep.points[0].speed, dep.points[1].speed);
    EXPECT_EQ(messageLines(messages()),
              std::vector<std::string>{"E> Profile JETSM1-APP-STANDARD-1 step 2: Must have "
                                       "another procedure step after level step"});
}

TEST_F(ProfileCompute, OneLevelStretchMarkerStaysAfterALevelStepOnly) {
    ComputedProfile& cp = computed(*jet, 'D');
    step<StepTakeoff>(cp, 'T', 'T', takeoffFlaps, takeoffThrust);
    step<StepClimb>(cp, 'C', 'T', takeoffFlaps, takeoffThrust, 1000.0);
    step<StepLevel>(cp, 'V', ' ', cleanFlaps, nullptr, 1000.0, 140.0, 5000.0);
    // One level-stretch marker follows the level step and another follows the climb. Only the
    // first survives, as S1.
    step<StepLevelStretch>(cp, 'S', ' ', nullptr, nullptr);
    step<StepClimb>(cp, 'C', 'C', cleanFlaps, climbThrust, 3000.0);
    step<StepLevelStretch>(cp, 'S', ' ', nullptr, nullptr);
    computeAllProfiles(*global, study);
    // The climb after the marker keeps its own start C1 rather than merging.
    EXPECT_EQ(names(cp),
              (std::vector<std::string>{"T1", "T2", "C2", "V1", "V2", "S1", "C1", "C2"}));
    ASSERT_EQ(cp.points.size(), 8u);
    EXPECT_EQ(cp.points[5].distance, cp.points[4].distance);  // the marker repeats V2
    EXPECT_EQ(cp.points[7].altitude, 3000.0);
}

TEST_F(ProfileCompute, LevelStepsDecelerateOrIdle) {
    // A level-decelerate step whose speed stays the same has no deceleration: distance C.
    ComputedProfile& same = computed(*jet, 'D');
    step<StepLevel>(same, 'U', ' ', cleanFlaps, nullptr, 3000.0, 200.0, 4000.0);
    step<StepClimb>(same, 'C', 'C', cleanFlaps, climbThrust, 5000.0);
    // Only the level step is computed. The climb after it is not run.
    ASSERT_TRUE(same.owner->procedureSteps.front().compute(same, *global));
    EXPECT_EQ(same.points[1].distance, 4000.0);
    // Level-idle with other coefficients than the idle ones is refused.
    Aircraft& other = airplane("JETSM2", 'J');
    ComputedProfile& idle = computed(other, 'A');
    // A 'W' level-idle step given climb coefficients instead of the idle set.
    step<StepLevel>(idle, 'W', ' ', nullptr, climbThrust, 3000.0, 200.0, 4000.0);
    step<StepDescend>(idle, 'D', ' ', approachFlaps, nullptr, 3000.0, 180.0, 3.0);
    // The refused step returns false and adds no point.
    EXPECT_FALSE(idle.owner->procedureSteps.front().compute(idle, *global));
    EXPECT_TRUE(idle.points.empty());
    EXPECT_EQ(countOf("E> Profile JETSM2-APP-STANDARD-1 step 1: Must use IdleApproach thrust "
                      "type\n"),
              1);
}

TEST_F(ProfileCompute, DecelerateSteps) {
    ComputedProfile& cp = computed(*jet, 'A', 66000.0);
    // An L2 point at 500 ft gives the decelerate steps a ground point to start from.
    cp.points.emplace("L2").distance = 500.0;
    step<StepDecelerate>(cp, 'B', 'V', nullptr, nullptr, 0.0, 123.0, 4900.0);
    step<StepDecelerate>(cp, 'B', 'V', nullptr, nullptr, 1500.0, 123.0, 4900.0);
    step<StepDecelerate>(cp, 'B', 'L', nullptr, nullptr, 1500.0, 130.0, 1400.0);
    step<StepDecelerate>(cp, 'B', 'L', nullptr, nullptr, 1500.0, 130.0, 1400.0);
    auto& steps = cp.owner->procedureSteps;
    ASSERT_TRUE(steps[0].compute(cp, *global));  // no distance: no points
    EXPECT_EQ(cp.points.size(), 1u);
    // Step 2 slows to 123 kt, but step 3 after it ends at 130 kt. So step 2 fails before adding
    // any point.
    EXPECT_FALSE(steps[1].compute(cp, *global));  // the next one is faster
    EXPECT_EQ(cp.points.size(), 1u);
    // Step 4 has no successor to compare its 130 kt with. It adds its start at L2's 500 ft and its
    // end 1500 ft further, at 2000 ft.
    ASSERT_TRUE(steps[3].compute(cp, *global));  // the last keeps its speed and thrust
    ASSERT_EQ(cp.points.size(), 3u);
    EXPECT_EQ(cp.points[1].distance, 500.0);
    EXPECT_EQ(cp.points[2].distance, 2000.0);
    EXPECT_EQ(cp.points[2].thrust, 1400.0);
    EXPECT_EQ(cp.points[2].thrustSetting, 'L');
    // Messages number steps from one, so steps[1] is reported as step 2.
    EXPECT_EQ(countOf("step 2: Speed must be smaller for decelerate step\n"), 1) << messages();
}

TEST_F(ProfileCompute, TouchAndGoResetsItsStartSpeedForEachComputedProfile) {
    // 3° from 1000 ft, land, and take off again from a given 150 kt, above the landing
    // speed of 127.2 kt and above the takeoff speed 0.52 √66000 = 133.6 kt.
    const auto build = [&](ComputedProfile& cp) {
        step<StepDescend>(cp, 'D', ' ', landingFlaps, nullptr, 1000.0, 140.0, 3.0);
        step<StepLand>(cp, 'L', ' ', landingFlaps, nullptr, 500.0);
        step<StepTakeoff>(cp, 'T', 'T', takeoffFlaps, takeoffThrust, 150.0);
        step<StepClimb>(cp, 'C', 'T', takeoffFlaps, takeoffThrust, 1000.0);
    };
    ComputedProfile& first = computed(*jet, 'T', 66000.0);
    build(first);
    // A second computed profile of the same profile, case and 8 kt headwind. Equal distances in
    // both show that each run starts from the step's own 150 kt, not from a speed left by the
    // previous run.
    ComputedProfile& second = ComputedProfile::create(*first.owner, "0 59.0 29.92 9.0", firstCase(),
                                                      8.0, 0.0);
    computeAllProfiles(*global, study);
    EXPECT_EQ(first.owner->procedureSteps[2].a, 150.0);  // the step keeps its parameter
    ASSERT_EQ(first.points.size(), second.points.size());
    for (size_t i = 0; i < first.points.size(); ++i)
        EXPECT_EQ(first.points[i].distance, second.points[i].distance) << i;
    const ProfilePoint& l2 = first.points[2];
    EXPECT_EQ(l2.key, "L2");
    // L2 is where the touch-and-go takes off again. 0.52 × 256.9 = 133.6 kt takeoff speed less 10
    // kt gives 123.59 kt.
    EXPECT_NEAR(l2.speed, 0.52 * std::sqrt(66000.0) - 10.0, 1e-9);
    // The profile ends with two points of the same key.
    EXPECT_EQ(first.points.last()->key, first.points[first.points.size() - 2].key);
    // Each reset message is written once per computed profile, hence a count of two for each.
    EXPECT_EQ(countOf("Takeoff start speed 150.0 reset to land speed 127.2 on step 1 +\n"), 2);
    EXPECT_EQ(countOf("Takeoff start speed 150.0 reset to takeoff speed 133.6 - 10 kt on step 1 "
                      "+\n"),
              2);
}

TEST_F(ProfileCompute, AdjustmentMergesAndSetsModes) {
    struct Point {
        const char* name;
        char stepType;
        double distance, altitude, speed, thrust;
    };
    // Hand-made approach points with a level stretch, a marker pair, a landing and a deceleration.
    // They are adjusted without running any step.
    ComputedProfile& cp = computed(*jet, 'A', 66000.0);
    for (const Point& p : std::vector<Point>{{"D1", 'D', 0, 1500, 150, 2000},
                                             {"D2", 'D', 1000, 1000, 150, 2000},
                                             {"V1", 'V', 1000, 1000, 150, 2500},
                                             {"V2", 'V', 3000, 1000, 150, 2500},
                                             {"S1", 'S', 3000, 1000, 150, 2500},
                                             {"S2", 'S', 3000, 1000, 150, 2500},
                                             {"D1", 'D', 3000, 1000, 150, 2600},
                                             {"D2", 'D', 6000, 0, 140, 3000},
                                             {"L1", 'L', 6000, 0, 140, 3000},
                                             {"L2", 'L', 7000, 0, 120, 3000},
                                             {"B1", 'B', 7000, 0, 120, 5000},
                                             {"B2", 'B', 8000, 0, 120, 5000}}) {
        auto& made = cp.points.emplace(p.name);
        made.stepType = p.stepType;
        made.distance = p.distance;
        made.altitude = p.altitude;
        made.speed = p.speed;
        made.thrust = p.thrust;
    }
    cp.adjust_procedural_profile_points(*global);
    // D2 and V1 coincide in an approach: D2 goes; one level-stretch marker stays after
    // V2; the last D1 coincides with it and, not of kind V or D, is moved 1000 ft down its
    // segment; L1 repeats D2; B1 (more thrust) moves 500 ft along to B2.
    EXPECT_EQ(names(cp), (std::vector<std::string>{"D1", "V1", "V2", "S1", "D1", "D2", "L2",
                                                   "B1", "B2"}));
    // Touchdown D2 at 6000 ft becomes zero, so every distance drops by 6000. D1 goes from 0 to
    // −6000, the moved D1 to 3000 + 1000 − 6000 = −2000, and B1 to 7000 + 500 − 6000 = 1500.
    const std::vector<double> distances = {-6000, -5000, -3000, -3000, -2000, 0, 1000, 1500, 2000};
    // A change of speed on the ground gives mode D.
    const std::string modes = "AAAAADDAA";
    for (size_t i = 0; i < distances.size(); ++i) {
        EXPECT_NEAR(cp.points[i].distance, distances[i], 1e-9) << i;
        EXPECT_EQ(cp.points[i].mode, modes[i]) << i;
    }
    EXPECT_EQ(messageLines(messages()), std::vector<std::string>{});
}

TEST_F(ProfileCompute, ReverseThrustOnTheGroundAndThrustInPercent) {
    // Thrust type P makes the adjustment state thrust in percent of the 14000 lb static thrust.
    group->thrustType = 'P';
    ComputedProfile& cp = computed(*jet, 'A', 66000.0);
    // Rows are distance, altitude and thrust. Only the first point is airborne, and thrust rises
    // from 1400 to 4200 lb on the ground at 3000 ft.
    const double rows[][3] = {{0, 100, 1400}, {1000, 0, 1400}, {2000, 0, 1400},
                              {3000, 0, 4200}, {4000, 0, 4200}};
    for (const auto& r : rows) {
        auto& p = cp.points.emplace(std::to_string(cp.points.size()));
        p.distance = r[0];
        p.altitude = r[1];
        p.speed = 120.0;
        p.thrust = r[2];
    }
    cp.adjust_procedural_profile_points(*global);
    ASSERT_EQ(cp.points.size(), 5u);
    // The ground point where thrust jumps to 4200 lb gets mode D and setting V. Points of steady
    // thrust around it get A.
    EXPECT_EQ(cp.points[3].mode, 'D');
    EXPECT_EQ(cp.points[3].thrustSetting, 'V');
    EXPECT_EQ(cp.points[4].mode, 'A');
    EXPECT_EQ(cp.points[2].mode, 'A');
    EXPECT_NEAR(cp.points[3].thrust, 30.0, 1e-9);  // 4200 of 14000 lb
    // The first ground point, at 1000 ft, becomes zero.
    EXPECT_EQ(cp.points[1].distance, 0.0);
}

TEST_F(ProfileCompute, HeadwindComesOffTheAirborneSpeeds) {
    // A departure in a 10 kt headwind and an approach on a second airplane in the default 8 kt.
    ComputedProfile& dep = departure(10.0);
    ComputedProfile& app = approach(airplane("JETSM2", 'J'));
    computeAllProfiles(*global, study);
    std::vector<double> before;
    for (ComputedProfile* cp : {&dep, &app})
        for (const ProfilePoint& p : cp->points) before.push_back(p.speed);
    dep.subtract_headwind();
    app.subtract_headwind();
    size_t i = 0;
    for (ComputedProfile* cp : {&dep, &app}) {
        for (size_t j = 0; j < cp->points.size(); ++j, ++i) {
            // The departure's first point, at rest, and the approach's last point keep their
            // speed. Every other point loses its profile's headwind.
            const bool kept = (cp == &dep && j == 0) || (cp == &app && j + 1 == cp->points.size());
            EXPECT_EQ(cp->points[j].speed, before[i] - (kept ? 0.0 : cp->headwind)) << i;
        }
    }
}

// The divisions the equations leave open end the step with an error line and leave no
// infinite or undefined value in the profile.
TEST_F(ProfileCompute, UndefinedValuesAreErrorsNotNumbers) {
    // A flap set with all coefficients zero, whose zero C and B the takeoff step refuses.
    FlapCoefficients& none = flaps(*jet, "-NONE-", 0.0, 0.0, 0.0);
    Aircraft& prop = airplane("TPROP1", 'P');
    ThrustCoefficients& power = propThrust(prop, 'T', 0.85, 2500.0);
    struct Row {
        const char* error;
        std::function<ComputedProfile&()> build;
    };
    const std::vector<Row> rows = {
        {"E> Profile JETSM1-DEP-STANDARD-1 step 1: Must have non-zero flaps C and B coefficients "
         "for takeoff step\n",
         [&]() -> ComputedProfile& {
             ComputedProfile& cp = computed(*jet, 'D');
             step<StepTakeoff>(cp, 'T', 'T', &none, takeoffThrust);
             return cp;
         }},
        {"E> Cannot calculate propeller thrust at airspeed 0.0 TPROP1-DEP-STANDARD-1 (0 59.0 "
         "29.92 8.0)\n",
         [&]() -> ComputedProfile& {
             ComputedProfile& cp = computed(prop, 'D', 44000.0);
             // A cruise-climb at speed 0 leaves the next step's propeller thrust to be found at
             // airspeed 0, a division the equations leave open.
             step<StepCruiseClimb>(cp, 'M', ' ', cleanFlaps, nullptr, 0.0, 0.0, 3.0);
             step<StepAccelerate>(cp, 'A', 'T', cleanFlaps, &power, 1000.0, 150.0);
             return cp;
         }},
        {"E> Profile JETSM1-DEP-STANDARD-1 step 3: Thrust setting MaxTakeoffHiTemp cannot be used "
         "for acceleration step\n",
         [&]() -> ComputedProfile& {
             ComputedProfile& cp = computed(*jet, 'D');
             step<StepTakeoff>(cp, 'T', 'T', takeoffFlaps, takeoffThrust);
             step<StepClimb>(cp, 'C', 'T', takeoffFlaps, takeoffThrust, 1000.0);
             // Setting 'S' on an accelerate step. The message calls it MaxTakeoffHiTemp.
             step<StepAccelerate>(cp, 'A', 'S', cleanFlaps, takeoffThrust, 1500.0, 200.0);
             return cp;
         }},
        {"E> Profile JETSM1-APP-STANDARD-1 step 1: Deceleration must not be zero before "
         "another descend step\n",
         [&]() -> ComputedProfile& {
             // Equal ground speeds at both ends (here none, in still air).
             ComputedProfile& cp = computed(*jet, 'A', 66000.0, 0.0);
             step<StepDescend>(cp, 'E', ' ', approachFlaps, nullptr, 6000.0, 0.0, 3.0);
             step<StepDescend>(cp, 'D', ' ', approachFlaps, nullptr, 3000.0, 0.0, 3.0);
             step<StepDescend>(cp, 'D', ' ', landingFlaps, nullptr, 2000.0, 160.0, 3.0);
             return cp;
         }},
    };
    for (const Row& r : rows) {
        ComputedProfile& cp = r.build();
        // Each row computes the whole study. Both airplanes' profiles are then dropped so the next
        // row does not compute them again and log their errors twice.
        computeAllProfiles(*global, study);
        EXPECT_TRUE(allFinite(cp)) << r.error;
        jet->profiles.clear();
        prop.profiles.clear();
    }
    const std::string text = messages();
    // Each row's error line must appear exactly once in all messages.
    for (const Row& r : rows) EXPECT_EQ(countOf(r.error), 1) << r.error << text;
}

}  // namespace
