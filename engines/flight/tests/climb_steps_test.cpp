// The airborne steps: climb, accelerate, accelerate-percent, cruise-climb and descend.
// Expected numbers were worked out by hand (python3) from the equations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engines/flight/tests/performance_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// Hands each test the fixture jet's clean and landing flap coefficients and its climb and idle
// thrust, to pass to the steps it builds.
class ClimbSteps : public PerformanceTest {
protected:
    void SetUp() override {
        PerformanceTest::SetUp();
        clean = &jetCleanFlaps();
        landing = &jetLandingFlaps();
        climb = &jetClimbThrust();
        idle = &jetIdleThrust();
    }
    // A departure whose last point is at `altitude` feet, 5000 ft out, at `speed` knots
    // true with 9000 lb of thrust.
    ComputedProfile& after(double altitude, double speed, char op = 'D') {
        // Each call adds a new computed profile of the fixture jet, so the loops clear
        // jet->profiles between rows to start fresh.
        ComputedProfile& cp = computed(*jet, op);
        ProfilePoint& p = cp.points.emplace("P0");
        p.distance = 5000.0;
        p.altitude = altitude;
        p.speed = speed;
        p.thrust = 9000.0;
        return cp;
    }
    bool run(ComputedProfile& cp, size_t index = 0) {
        // Computes the step at `index` of the profile's procedure steps. On success the step
        // appends its points; in the failing tests below the points stay as they were, and errors
        // go through global.
        return cp.owner->procedureSteps[index].compute(cp, *global);
    }
    const ProfilePoint& point(const ComputedProfile& cp, size_t i) { return cp.points[i]; }

    FlapCoefficients* clean = nullptr;
    FlapCoefficients* landing = nullptr;
    ThrustCoefficients* climb = nullptr;
    ThrustCoefficients* idle = nullptr;
};

TEST_F(ClimbSteps, ClimbAtConstantCalibratedAirspeed) {
    struct {
        char setting;
        double speed, climbTo, userThrust;
        double distance, altitude, endSpeed, startThrust, endThrust;
    } rows[] = {
        // User cutback thrust of 9000 lb; at up to 200 kt K is 1.01, above it 0.95.
        {'K', 200.0, 1000.0, 9000.0, 5392.900097357355, 1000.0, 202.95788261792973, 9000, 9000},
        {'K', 200.1, 1000.0, 9000.0, 5744.8565193720215, 1000.0, 203.05936155923868, 9000, 9000},
        // A user value starts from the thrust before it.
        {'U', 200.0, 1000.0, 9000.0, 5392.900097357355, 1000.0, 202.95788261792973, 9000, 9000},
    };
    // Each row climbs from the 0 ft start to 1000 ft, adding a start point and an end point for
    // three in all. The 200 and 200.1 kt rows straddle the speed where the cutback factor changes,
    // moving the end by about 352 ft of distance.
    for (const auto& r : rows) {
        ComputedProfile& cp = after(0.0, r.speed);
        step<StepClimb>(cp, 'C', r.setting, clean, nullptr, r.climbTo, r.userThrust);
        ASSERT_TRUE(run(cp)) << r.speed;
        ASSERT_EQ(cp.points.size(), 3u);
        EXPECT_NEAR(point(cp, 2).distance, 5000.0 + r.distance, 1e-6) << r.speed;
        EXPECT_EQ(point(cp, 2).altitude, r.altitude);
        EXPECT_NEAR(point(cp, 2).speed, r.endSpeed, 1e-9);
        EXPECT_EQ(point(cp, 1).thrust, r.startThrust);
        EXPECT_EQ(point(cp, 2).thrust, r.endThrust);
        jet->profiles.clear();
    }
    // A climb-to altitude of 0 is raised to 50 ft with one message. The user thrust of 9500 lb is
    // reached only at the end point, while the start keeps the 9000 lb before it.
    ComputedProfile& user = after(0.0, 200.0);
    step<StepClimb>(user, 'C', 'U', clean, nullptr, 0.0, 9500.0);
    ASSERT_TRUE(run(user));
    EXPECT_EQ(point(user, 1).thrust, 9000.0);  // the thrust before it
    EXPECT_EQ(point(user, 2).thrust, 9500.0);
    EXPECT_EQ(point(user, 2).altitude, 50.0);  // climbs at least 50 ft
    EXPECT_EQ(countOf("step 1: Climb-to altitude 0 ft reset to 50 ft for climb step\n"), 1);
}

TEST_F(ClimbSteps, ClimbWithTooLittleThrustFails) {
    ComputedProfile& cp = after(0.0, 200.0);
    // With 2000 lb of user cutback thrust the jet cannot climb, so the step fails and adds no
    // point.
    step<StepClimb>(cp, 'C', 'K', clean, nullptr, 1000.0, 2000.0);
    EXPECT_FALSE(run(cp));
    EXPECT_EQ(cp.points.size(), 1u);
    EXPECT_EQ(countOf("E> Profile JETSM1-DEP-STANDARD-1 step 1: Not enough thrust to climb for "
                      "climb step\n"),
              1);
}

TEST_F(ClimbSteps, AccelerateResetsAClimbRateThatLeavesTooLittleForAcceleration) {
    ComputedProfile& cp = after(1000.0, 180.0);
    // A 6000 fpm climb would leave too little thrust for the acceleration, so the rate is cut to
    // 2558 fpm. The first added point is keyed A1.
    step<StepAccelerate>(cp, 'A', 'C', clean, climb, 6000.0, 250.0);
    ASSERT_TRUE(run(cp));
    ASSERT_EQ(cp.points.size(), 3u);
    EXPECT_EQ(point(cp, 1).key, "A1");
    EXPECT_NEAR(point(cp, 1).thrust, 8569.629603944539, 1e-6);
    EXPECT_NEAR(point(cp, 2).altitude, 17745.7306184327, 1e-6);
    EXPECT_NEAR(point(cp, 2).distance, 5000.0 + 160546.51780817026, 1e-6);
    EXPECT_NEAR(point(cp, 2).speed, 329.7545931956411, 1e-9);
    EXPECT_NEAR(point(cp, 2).thrust, 10241.373815007486, 1e-6);
    EXPECT_EQ(countOf("step 1: Climb rate 6000 fpm reset to 2558 fpm for acceleration step\n"), 1)
        << messages();
}

TEST_F(ClimbSteps, AccelPercentOfAllTheExcessStillClimbsHalfADegree) {
    ComputedProfile& cp = after(1000.0, 180.0);
    // Giving all the excess energy (100 %) to speed still leaves a climb: the end is about 85.6 ft
    // higher after 9317 ft of distance.
    step<StepAccelPercent>(cp, 'P', 'C', clean, climb, 100.0, 250.0);
    ASSERT_TRUE(run(cp));
    EXPECT_NEAR(point(cp, 2).altitude, 1085.591336882453, 1e-6);
    EXPECT_NEAR(point(cp, 2).distance, 5000.0 + 9317.1464863389, 1e-6);
    // With 2000 lb a side there is not enough for both.
    Aircraft& weak = airplane("JETSM2", 'J');
    ComputedProfile& fails = computed(weak, 'D');
    fails.points.emplace("P0").altitude = 1000.0;
    fails.points.last()->speed = 180.0;
    fails.points.last()->thrust = 2000.0;
    step<StepAccelPercent>(fails, 'P', 'U', clean, climb, 100.0, 250.0, 2000.0);
    EXPECT_FALSE(run(fails));
    EXPECT_EQ(fails.points.size(), 1u);
    EXPECT_EQ(countOf("step 1: Energy split 100.0 % reset to 94.3 % for accelerate-percent step\n"),
              1)
        << messages();
    EXPECT_EQ(countOf("E> Profile JETSM2-DEP-STANDARD-1 step 1: Not enough thrust to accelerate "
                      "& climb for accelerate-percent step\n"),
              1);
}

TEST_F(ClimbSteps, CruiseClimbAtAnAngle) {
    ComputedProfile& cp = after(1000.0, 200.0);
    // Climbs from 1000 to 3000 ft at 3 deg while speeding from 200 to 250 kt. The start point
    // keeps 200 kt, and the end lies at about 43162 ft.
    step<StepCruiseClimb>(cp, 'M', ' ', clean, nullptr, 3000.0, 250.0, 3.0);
    ASSERT_TRUE(run(cp));
    EXPECT_NEAR(point(cp, 2).distance, 43162.27337545642, 1e-6);
    EXPECT_NEAR(point(cp, 2).speed, 261.33723500382376, 1e-9);
    EXPECT_NEAR(point(cp, 1).thrust, 4482.90096362937, 1e-6);
    EXPECT_NEAR(point(cp, 2).thrust, 4823.752355807043, 1e-6);
    EXPECT_EQ(point(cp, 1).speed, 200.0);

    // A second profile, an overflight starting at 4000 ft, checks two refusals: an angle of 0.4
    // deg, and a cruise climb to 3000 ft from above it.
    ComputedProfile& errors = after(4000.0, 200.0, 'V');
    step<StepCruiseClimb>(errors, 'M', ' ', clean, nullptr, 3000.0, 250.0, 0.4);
    step<StepCruiseClimb>(errors, 'M', ' ', clean, nullptr, 3000.0, 250.0, 3.0);
    EXPECT_FALSE(run(errors, 0));
    EXPECT_FALSE(run(errors, 1));
    const std::string text = messages();
    EXPECT_EQ(countOf("step 1: Climb angle must be greater than 0.5 deg\n"), 1) << text;
    EXPECT_EQ(countOf("step 2: Altitude must be higher for cruise climb step\n"), 1) << text;
}

TEST_F(ClimbSteps, DescendDecelerateEndsAtTheNextAltitudeOrAfter1000FeetOfPath) {
    // A 1000 ft stretch of path at 3 deg drops 1000 × sin 3° ≈ 52.3 ft over 1000 × cos 3° ≈ 998.6
    // ft of ground, which is the second row's end.
    const double sin3 = std::sin(3.0 * M_PI / 180.0);
    // In the first row, going from 2000 ft down to 1500 ft at 3 deg covers 500 / tan 3° ≈ 9540.6
    // ft.
    struct {
        double nextAltitude;
        double distance, altitude;
    } rows[] = {
        {1500.0, 9540.568343864104, 1500.0},               // below the start: reached
        {2500.0, 998.6295347545737, 2000.0 - 1000 * sin3},  // above it: 1000 ft of path
    };
    for (const auto& r : rows) {
        ComputedProfile& cp = after(2000.0, 200.0, 'A');
        // The start is moved to distance 0, so the expected distances belong to the step alone.
        cp.points.last()->distance = 0.0;
        // The descent's end comes from the next step's altitude, 1500 or 2500. Its own 3000 is
        // reset to the 2000 ft start in each row, hence two messages.
        step<StepDescend>(cp, 'E', ' ', clean, nullptr, 3000.0, 200.0, 3.0);
        step<StepLevel>(cp, 'V', ' ', clean, nullptr, r.nextAltitude, 180.0, 5000.0);
        ASSERT_TRUE(run(cp)) << r.nextAltitude;
        EXPECT_NEAR(point(cp, 2).distance, r.distance, 1e-6) << r.nextAltitude;
        EXPECT_NEAR(point(cp, 2).altitude, r.altitude, 1e-6) << r.nextAltitude;
        jet->profiles.clear();
    }
    EXPECT_EQ(countOf("step 1: Descend start altitude 3000 reset to 2000 feet\n"), 2) << messages();
}

TEST_F(ClimbSteps, DescendErrors) {
    // Each descend step is checked against the one after it. Step 1 would go down to the 3000 of
    // step 2, and step 3 to the 2000 of step 4, neither of which is below its own start.
    ComputedProfile& cp = computed(*jet, 'A', 66000.0);
    step<StepDescend>(cp, 'F', ' ', clean, idle, 3000.0, 200.0, 3.0);
    step<StepDescend>(cp, 'D', ' ', clean, nullptr, 3000.0, 160.0, 0.4);
    step<StepDescend>(cp, 'D', ' ', clean, nullptr, 2000.0, 160.0, 3.0);
    step<StepDescend>(cp, 'F', ' ', clean, idle, 2000.0, 160.0, 3.0);
    step<StepLand>(cp, 'L', ' ', landing, nullptr, 500.0);
    step<StepDecelerate>(cp, 'B', 'L', nullptr, nullptr, 1000.0, 120.0, 1400.0);
    step<StepDescend>(cp, 'D', ' ', clean, nullptr, 2000.0, 160.0, 3.0);
    // Indexes 4 and 5, the land and decelerate steps, are not run. Messages number steps from 1,
    // so index 6 reports as step 7, the last one.
    for (size_t i : {0, 1, 2, 3, 6}) EXPECT_FALSE(run(cp, i)) << i;
    // No failing step adds a point.
    EXPECT_TRUE(cp.points.empty());
    const std::string text = messages();
    for (const char* line :
         {"step 1: Next altitude 3000 must be lower than descend start altitude 3000 feet\n",
          "step 2: Descent angle must be larger than 0.5 deg\n",
          "step 3: Next altitude 2000 must be lower than descend start altitude 2000 feet\n",
          "step 4: Cannot use descend-idle before land step\n",
          "step 7: Descent cannot be last step\n"})
        EXPECT_EQ(countOf(line), 1) << line << text;
}

}  // namespace
