// Profile weights, fixed points with their checks and afterburner transitions, procedure
// steps, and the flap and thrust coefficients the steps ask for.
#include <gtest/gtest.h>

#include "engines/flight/aircraft.h"
#include "engines/flight/enums.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/phases.h"
#include "engines/flight/procedure_steps.h"
#include "engines/flight/profile_input.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// A noise group whose thrust is in percent, with a jet and a propeller airplane. The helpers write
// study table rows in the readers' column order.
class ProfileInput : public FlightInputTest {
protected:
    void SetUp() override {
        FlightInputTest::SetUp();
        // Only the first weighting is on, and the expected lines name Aweighted curves.
        study.weightings = {true, false, false};
        group = &study.noiseGroups.emplace("NG1");
        group->thrustType = 'P';
        // The curves at 40 and 80 set the fixed-point thrust range from 0.5 × 40 = 20 to 2 × 80 =
        // 160. The lone curve at 150, made with 2, is the one afterburner thrust must match.
        for (double thrust : {40.0, 80.0}) NpdCurve::create(*group, 0, 1, thrust);
        NpdCurve::create(*group, 0, 2, 150.0);
        jet = &airplane("JET1", 'J');
        prop = &airplane("PROP1", 'P');
    }
    Aircraft& airplane(const char* id, char coefficients) {
        Aircraft& a = study.aircraft.emplace(id);
        a.noiseGroup = group;
        a.thrustCoefficientType = coefficients;
        // Base for user thrust given in percent: 90 % is 18000 lb.
        a.staticThrust = 20000.0;
        return a;
    }
    // A used profile with one computed profile; `op` is the operation code.
    Profile& profile(Aircraft& a, char op, const char* name) {
        // A key such as DEP-GOOD-1; messages prefix it with the airplane id.
        const std::string key = operationTypes.name_of(op) + "-" + name + "-1";
        Profile& p = Profile::create(a, key, op, name, "1");
        // The computed profile exists before reading, so fixed points have somewhere to be copied.
        ComputedProfile::create(p, "100 59.0 29.92 8.0", firstCase(), 8.0, 0.0);
        return p;
    }
    static std::vector<std::string> point(const char* id, const char* name, const char* number,
                                          const char* distance, const char* thrust,
                                          const char* mode = "D") {
        // A departure row: id, operation, profile name, the profile's "1", point number, distance,
        // then "0", "160", thrust and mode.
        return {id, "D", name, "1", number, distance, "0", "160", thrust, mode};
    }
    static std::vector<std::string> step(const char* id, const char* name, const char* number,
                                         const char* type, const char* flap, const char* thrust,
                                         const char* p1 = "0", const char* p2 = "0",
                                         const char* p3 = "0") {
        // A step row: id, operation, name, "1", step number, step type, flap id, thrust setting
        // and the three parameters.
        return {id, "D", name, "1", number, type, flap, thrust, p1, p2, p3};
    }

    NoiseGroup* group = nullptr;
    Aircraft* jet = nullptr;
    Aircraft* prop = nullptr;
};

TEST_F(ProfileInput, FixedPointsAreChecked) {
    Profile& good = profile(*jet, 'D', "GOOD");
    Profile& back = profile(*jet, 'D', "BACK");
    Profile& one = profile(*jet, 'D', "ONE");
    Profile& burner = profile(*jet, 'D', "AB");
    // Names here are lower case, yet GOOD's 50000 lb is read, so profile names match regardless of
    // case.
    table("profile.dbf", {{"JET1", "D", "good", "1", "50000"}, {"JET1", "D", "back", "1", "1"},
                          {"JET1", "D", "one", "1", "1"}, {"JET1", "D", "ab", "1", "1"}});
    table("prof_pts.dbf", {point("JET1", "GOOD", "1", "0", "20"),  // 0.5 x 40: inside
                           point("JET1", "GOOD", "2", "0", "160"),  // 2 x 80: inside
                           point("JET1", "GOOD", "3", "500", "161"),
                           point("JET1", "BACK", "1", "0", "50"),
                           point("JET1", "BACK", "2", "1000", "50"),
                           point("JET1", "BACK", "3", "900", "50"),
                           point("JET1", "ONE", "1", "0", "50"),
                           point("JET1", "AB", "1", "0", "150", "X"),
                           point("JET1", "AB", "2", "300", "140", "X")});
    readProfiles(*global, study);
    readFixedPointProfiles(*global, study);
    EXPECT_EQ(good.weight, 50000.0);
    EXPECT_TRUE(good.mark);
    EXPECT_EQ(good.usesFixedPoints, '1');
    EXPECT_EQ(good.pointsFolder, '0');
    // All three fixed points are copied into the computed profile.
    EXPECT_EQ(good.computedProfiles.front().points.size(), 3u);
    EXPECT_EQ(good.profilePoints[2].thrustSetting, 'L');
    // A backward distance, a single point and a missing afterburner curve each unmark their
    // profile.
    EXPECT_FALSE(back.mark);
    EXPECT_FALSE(one.mark);
    EXPECT_FALSE(burner.mark);
    const std::string text = messages();
    // Range warnings go to the scenario's ThrustLevelInformation.txt. The message stream never
    // names GOOD.
    const std::string thrust = readText(folder.dir / "SCEN1" / "ThrustLevelInformation.txt");
    EXPECT_NE(thrust.find("w  Profile JET1-DEP-GOOD-1 step 3 thrust 161.00 is not inside "
                          "(20.00, 160.00) for Aweighted Depart noise group NG1\n"),
              std::string::npos);
    // 160 equals the upper bound and counts as inside.
    EXPECT_EQ(thrust.find("step 2 thrust"), std::string::npos);
    for (const char* line :
         {"E> Profile JET1-DEP-BACK-1 point 3 distance 900.0 must be greater than point 2 "
          "distance 1000.0 feet\n",
          "E> Must have two or more points in fixed-point profile DEP-ONE-1\n",
          "E> Profile JET1-DEP-AB-1 step 2 has missing Aweighted Afterburner 140.00 curve in "
          "noise group NG1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_EQ(text.find("JET1-DEP-GOOD-1"), std::string::npos);
    // AB point 1 at 150 finds its curve, so only point 2 is reported.
    EXPECT_EQ(text.find("step 1 has missing"), std::string::npos);
}

TEST_F(ProfileInput, AfterburnerTransitions) {
    struct Point {
        const char* name;
        double distance;
        double thrust;
        char mode;
    };
    struct {
        std::vector<Point> given;
        std::vector<Point> prepared;
    } rows[] = {
        {{{"001", 0, 90, 'D'}, {"002", 150, 150, 'X'}, {"003", 300, 90, 'D'}},
         {{"001", 0, 90, 'D'}, {"AB1", 75, 90, 'D'}, {"002", 150, 150, 'X'},
          {"AB2", 225, 150, 'X'}, {"003", 300, 90, 'D'}}},
        {{{"001", 0, 90, 'D'}, {"002", 300, 150, 'X'}, {"003", 600, 90, 'D'}},
         {{"001", 0, 90, 'D'}, {"AB1", 200, 90, 'D'}, {"002", 300, 150, 'X'},
          {"AB2", 500, 150, 'X'}, {"003", 600, 90, 'D'}}},
        {{{"001", 0, 150, 'X'}, {"002", 100, 150, 'X'}, {"003", 400, 90, 'D'}},
         {{"001", 0, 150, 'X'}, {"002", 100, 150, 'X'}, {"AB2", 300, 150, 'X'},
          {"003", 400, 90, 'D'}}},
        {{{"001", 0, 150, 'X'}, {"002", 60, 90, 'D'}},
         {{"001", 0, 150, 'X'}, {"AB0", 30, 150, 'X'}, {"002", 60, 90, 'D'}}},
    };
    // Where the mode changes between D and X, a point goes in at the later of the segment midpoint
    // and 100 ft before the next point, with the earlier point's thrust and mode. From 0 to 150
    // that is 75, from 0 to 300 it is 200, and from 100 to 400 it is 300.
    for (auto& r : rows) {
        Profile& p = profile(*jet, 'D', "X");
        for (const Point& g : r.given) {
            auto& made = p.profilePoints.emplace(g.name);
            made.distance = g.distance;
            made.thrust = g.thrust;
            made.mode = g.mode;
        }
        p.prepare_fixed_points(*global);
        ASSERT_EQ(p.profilePoints.size(), r.prepared.size());
        for (size_t i = 0; i < r.prepared.size(); ++i) {
            const ProfilePoint& got = p.profilePoints[i];
            EXPECT_EQ(got.key, r.prepared[i].name) << i;
            EXPECT_EQ(got.distance, r.prepared[i].distance) << i;
            EXPECT_EQ(got.thrust, r.prepared[i].thrust) << i;
            EXPECT_EQ(got.mode, r.prepared[i].mode) << i;
        }
        // Clearing lets each row make a new profile X.
        jet->profiles.clear();
    }
    // For a touch-and-go, a DUP point is appended at the last point's 20 ft.
    Profile& tgo = profile(*jet, 'T', "T");
    tgo.profilePoints.emplace("001").distance = 10;
    tgo.profilePoints.emplace("002").distance = 20;
    tgo.prepare_fixed_points(*global);
    EXPECT_EQ(tgo.profilePoints.last()->key, "DUP");
    EXPECT_EQ(tgo.profilePoints.last()->distance, 20);
}

TEST_F(ProfileInput, StepsWithTheirCoefficientRecords) {
    Profile& p = profile(*jet, 'D', "STEPS");
    Profile& props = profile(*prop, 'D', "IDLE");
    table("profile.dbf", {{"JET1", "D", "STEPS", "1", "50000"}, {"PROP1", "D", "IDLE", "1", "1"}});
    // The second row numbered 2 is dropped, so the C step stays second and six steps remain.
    table("procedur.dbf", {step("JET1", "STEPS", "1", "T", "F1", "U", "0", "150", "90"),
                           step("JET1", "STEPS", "2", "C", "F1", "T", "1000", "0", "50"),
                           step("JET1", "STEPS", "3", "A", "F2", "K", "2000", "250", "80"),
                           step("JET1", "STEPS", "4", "W", "-NONE-", "C", "3000", "200", "1"),
                           step("JET1", "STEPS", "5", "B", "F9", "T", "1000", "150", "40"),
                           step("JET1", "STEPS", "6", "C", "F1", "C", "5000"),
                           step("JET1", "STEPS", "2", "S", "F3", "T"),
                           step("PROP1", "IDLE", "1", "F", "F1", "I", "3000", "200", "3")});
    table("flaps.dbf", {{"JET1", "D", "F1", "0.1", "0.3", "0.005"},
                        {"JET1", "D", "F1", "0.9", "0.9", "0.9"}});
    table("thr_jet.dbf", {{"JET1", "T", "1", "2", "3", "4", "5"},
                          {"JET1", "S", "6", "7", "8", "9", "10"},
                          {"JET1", "S", "0", "0", "0", "0", "0"},
                          {"JET1", "I", "1", "0", "0", "0", "0"}});
    table("thr_prop.dbf", {{"JET1", "T", "0.9", "900"}});
    readProfileInput(*global, study);

    ASSERT_EQ(p.procedureSteps.size(), 6u);
    EXPECT_EQ(p.usesFixedPoints, '0');
    EXPECT_EQ(p.stepsFolder, '0');
    const auto& takeoff = p.procedureSteps[0];
    EXPECT_NE(dynamic_cast<const StepTakeoff*>(&takeoff), nullptr);
    EXPECT_EQ(takeoff.a, 0.0);                   // not a touch-and-go
    EXPECT_EQ(takeoff.b, 90.0 * 20000.0 * 0.01);  // user thrust in percent, as pounds
    EXPECT_EQ(takeoff.next, &p.procedureSteps[1]);
    EXPECT_EQ(p.procedureSteps[1].b, 0.0);  // no user thrust for setting T
    // A percentage in the third parameter becomes pounds in c: 80 % of 20000 is 16000 lb, written
    // 80 × 200. Step 5's 40 % likewise gives 8000 lb.
    EXPECT_EQ(p.procedureSteps[2].c, 80.0 * 200.0);
    // The level-idle step with -NONE- has no flap set and flies the J-I idle coefficients, though
    // its row names setting C.
    EXPECT_EQ(p.procedureSteps[3].flap, nullptr);
    EXPECT_EQ(p.procedureSteps[3].thrust->key, "J-I");
    EXPECT_EQ(p.procedureSteps[4].c, 40.0 * 200.0);
    EXPECT_EQ(p.procedureSteps[5].next, nullptr);

    const FlapCoefficients& f1 = *jet->flapCoefficients.find("F1");
    EXPECT_EQ(f1.dragOverLift, 0.1);  // the first record wins
    EXPECT_EQ(f1.operation, 'D');
    EXPECT_EQ(jet->flapCoefficients.find("F9"), nullptr);  // decelerate steps take no flaps
    const ThrustCoefficients& t = *jet->thrustCoefficients.find("J-T");
    EXPECT_EQ(t.e, 1.0);
    // The first S record attaches to J-T as its high-temperature set.
    ASSERT_NE(t.highTemperature, nullptr);
    EXPECT_EQ(t.highTemperature->e, 6.0);
    // Settings K and U have no rows of their own yet are still marked read.
    EXPECT_TRUE(jet->thrustCoefficients.find("J-K")->read);
    EXPECT_TRUE(jet->thrustCoefficients.find("J-U")->read);

    // The propeller step on IdleApproach gets no thrust set, only an error.
    EXPECT_TRUE(props.procedureSteps.front().thrust == nullptr);
    const std::string text = messages();
    for (const char* line : {"E> Cannot use IdleApproach for props PROP1-DEP-IDLE-1\n",
                             "E> There are no flap coefficients for JET1-F2\n",
                             "E> There are no thrust coefficients for JET1-MaxClimb\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    // MaxTakeoff has a record, so no error names it. -NONE- means no flaps and is no error either.
    EXPECT_EQ(text.find("JET1-MaxTakeoff"), std::string::npos);
    EXPECT_EQ(text.find("-NONE-"), std::string::npos);
}

TEST_F(ProfileInput, StudyStepsWinOverSystemPoints) {
    Aircraft& small = airplane("JETSM1", 'J');
    Profile& points = profile(small, 'D', "POINTS");
    Profile& standard = profile(small, 'D', "STANDARD");
    table("procedur.dbf", {step("JETSM1", "POINTS", "1", "T", "T-08", "T"),
                           step("JETSM1", "POINTS", "2", "C", "T-08", "T", "3000")});
    table("prof_pts.dbf", {});
    readProfileInput(*global, study);
    // When the study gives steps, POINTS flies them and has no fixed points, and both warnings
    // below are written in this order.
    EXPECT_EQ(points.usesFixedPoints, '0');
    EXPECT_EQ(points.procedureSteps.size(), 2u);
    EXPECT_TRUE(points.profilePoints.empty());
    EXPECT_TRUE(points.computedProfiles.front().points.empty());
    // STANDARD has no study rows, so its six steps come from the folder flagged '1', and J-C among
    // them is read.
    EXPECT_EQ(standard.stepsFolder, '1');
    EXPECT_EQ(standard.procedureSteps.size(), 6u);
    EXPECT_TRUE(small.thrustCoefficients.find("J-C")->read);
    const std::string text = messages();
    EXPECT_NE(text.find("w  Both procedure-steps and profile-points are defined for profile "
                        "JETSM1-DEP-POINTS-1\nw  User-defined procedure-steps are being used for "
                        "profile JETSM1-DEP-POINTS-1\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("E> "), std::string::npos) << text;
}

TEST_F(ProfileInput, StudyRecordsComeBeforeTheSystems) {
    Aircraft& small = airplane("JETSM1", 'J');
    Profile& points = profile(small, 'D', "POINTS");
    Profile& standard = profile(small, 'D', "STANDARD");
    table("prof_pts.dbf", {point("JETSM1", "POINTS", "1", "0", "50"),
                           point("JETSM1", "POINTS", "2", "100", "50")});
    table("thr_jet.dbf", {{"JETSM1", "T", "1", "2", "3", "4", "5"}});
    readProfileInput(*global, study);
    // The two study points grow to seven on reading, the third at 6800 ft.
    ASSERT_EQ(points.profilePoints.size(), 7u);
    EXPECT_EQ(points.profilePoints[1].distance, 100.0);
    EXPECT_EQ(points.profilePoints[2].distance, 6800.0);
    EXPECT_EQ(points.pointsFolder, '0');
    // The system's record for the same setting is passed over: it is no high-temperature set.
    const ThrustCoefficients& takeoff = *standard.procedureSteps.front().thrust;
    // E of 1.0 is the study record's.
    EXPECT_EQ(takeoff.e, 1.0);
    EXPECT_EQ(takeoff.highTemperature, nullptr);
    EXPECT_EQ(messages().find("E> "), std::string::npos);
}

TEST_F(ProfileInput, ProfilesWithoutRecordsOrData) {
    profile(*jet, 'D', "NOREC");
    profile(*jet, 'D', "EMPTY");
    table("profile.dbf", {{"JET1", "D", "EMPTY", "1", "1"}});
    // Both readers return false for these profiles.
    EXPECT_FALSE(readProfiles(*global, study));
    EXPECT_FALSE(ProcedureStep::ReadDbf(*global, study));
    const std::string text = messages();
    // NOREC has no profile.dbf row. EMPTY has one, but neither steps nor points.
    EXPECT_NE(text.find("E> Cannot find record for profile JET1-DEP-NOREC-1\n"), std::string::npos);
    EXPECT_NE(text.find("E> There are no procedure-steps or profile-points for profile "
                        "JET1-DEP-EMPTY-1\n"),
              std::string::npos);
}

}  // namespace
