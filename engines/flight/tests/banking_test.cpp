// Bank angles from the ground track and speed, the banking adjustment of thrust or climb,
// and banking as the flight-path file carries it.
#include "engines/flight/banking.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engines/common/flight_pth_reader.h"
#include "engines/flight/flight_path_file.h"
#include "engines/flight/tests/input_fixture.h"
#include "engines/flight/tests/path_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;
using apx::engines::FlightPthReader;
using apx::engines::PthSegment;

namespace {

PathPoint pointAt(double x, double y, double speed) {
    PathPoint p;
    p.position = {x, y, 0.5};
    p.speed = speed;
    return p;
}

// A straight lead-in east, an arc of `degrees` of radius `radius` (nautical miles) turning
// left or right, and a straight lead-out of `leadOut` nautical miles, flown at `speed` knots.
std::vector<PathPoint> turnPoints(double speed, double radius, double degrees, bool left,
                                  double leadOut = 5.0) {
    const double side = left ? 1.0 : -1.0;
    std::vector<PathPoint> points{pointAt(-5.0, 0.0, speed)};
    for (double turned = 0.0; turned <= degrees + 1e-9; turned += 2.0) {
        const double t = turned * kRadPerDeg;
        points.push_back(pointAt(radius * std::sin(t), side * radius * (1.0 - std::cos(t)), speed));
    }
    const double heading = side * degrees * kRadPerDeg;  // from east, counter-clockwise
    const PathPoint& end = points.back();
    if (leadOut > 0.0)
        points.push_back(pointAt(end.position.x + leadOut * std::cos(heading),
                                 end.position.y + leadOut * std::sin(heading), speed));
    return points;
}

// A Global as a run sets it up, whose warnings land in a message file read back.
class LoggedGlobal {
public:
    LoggedGlobal() {
        std::vector<const char*> argv;
        for (const std::string& a : args_) argv.push_back(a.c_str());
        global.set_name_and_mode(static_cast<int>(argv.size()), argv.data());
        ::testing::internal::CaptureStdout();
        ready_ = global.construct(static_cast<int>(argv.size()), argv.data(), study_);
        ::testing::internal::GetCapturedStdout();
    }
    bool ready() const { return ready_; }
    // Closes the message files and gives their error and warning lines.
    std::vector<std::string> finish() {
        ::testing::internal::CaptureStdout();
        global.finish(0, study_);
        ::testing::internal::GetCapturedStdout();
        return messageLines(readText(folder_.dir / "CASE1" / "Error&Warning.txt"));
    }
    Global global;

private:
    StudyFolder folder_{{"CASE1"}};
    std::vector<std::string> args_{"flight", "O", kProgramFolder, folder_.path(), "CASE1", "t"};
    Study study_;
    bool ready_ = false;
};

TEST(BankAngles, StraightTracksGiveZeroEverywhere) {
    // The ends take the bank of a 50 nautical mile turn, below one degree up to 245 knots
    // (at 240: V = 240 / 0.5924838 = 405.07 ft/s, atan(405.07² / (303805.7745 × 32.17))
    // = 0.96 degrees). Where every grid point has the same bank there is no roughness to
    // smooth by and the path keeps no bank.
    struct {
        const char* what;
        std::vector<PathPoint> points;
    } rows[] = {
        {"long gaps filled", {pointAt(0, 0, 160), pointAt(12.3, 0, 240)}},
        {"diagonal with many points",
         {pointAt(0, 0, 0), pointAt(0.1, 0.1, 60), pointAt(0.7, 0.7, 150), pointAt(3, 3, 180),
          pointAt(8, 8, 240)}},
        {"shorter than one grid step", {pointAt(0, 0, 400), pointAt(0, 0.3, 400)}},
        {"one point", {pointAt(1, 1, 400)}},
    };
    for (auto& r : rows) {
        for (PathPoint& p : r.points) p.bank = 7.0;
        Global global;
        BankAngles(r.points, "STRAIGHT", global);
        for (const PathPoint& p : r.points) EXPECT_EQ(p.bank, 0.0) << r.what;
        EXPECT_FALSE(global.warned()) << r.what;
    }
}

TEST(BankAngles, EndPointsTakeTheBankOfAFiftyMileTurnAtTheirSpeed) {
    // Six nautical miles straight east, 300 knots at the start and 400 at the end. The grid
    // of 13 points has the end banks at its ends and 0 between them, so the median step is
    // 0 and nothing is smoothed. atan(V² / (R g)), R = 303805.7745 ft, g = 32.17:
    //   300 kt: V = 506.343 ft/s, V² / (R g) = 256383.19 / 9773431.77 = 0.0262327, 1.50268°;
    //   400 kt: V = 675.124 ft/s, 455792.34 / 9773431.77 = 0.0466359, 2.67010°.
    // Both are left turns: an end point has no turn of its own to take the side of.
    std::vector<PathPoint> points = {pointAt(0, 0, 300), pointAt(3, 0, 350), pointAt(6, 0, 400)};
    Global global;
    BankAngles(points, "STRAIGHT", global);
    EXPECT_NEAR(points[0].bank, 1.50268, 1e-5);
    EXPECT_EQ(points[1].bank, 0.0);
    EXPECT_NEAR(points[2].bank, 2.67010, 1e-5);
    EXPECT_FALSE(global.warned());
}

TEST(BankAngles, TurnWithinTheLimitGivesTheCircleBankLeftPositiveRightNegative) {
    // atan(V² / (R g)), V = knots / 0.5924838 feet per second, R in feet, g = 32.17.
    struct {
        double speed, radius;
        bool left;
        double degrees;
    } rows[] = {
        {160.0, 2.0, true, 10.5667},
        {200.0, 3.0, false, -10.9965},
    };
    for (auto& r : rows) {
        std::vector<PathPoint> points = turnPoints(r.speed, r.radius, 180.0, r.left);
        Global global;
        BankAngles(points, "TURN", global);
        // Points of the arc at least 1.5 nautical miles from its ends (2 degrees apart).
        const size_t first = 2 + static_cast<size_t>(1.5 / (r.radius * 2.0 * kRadPerDeg));
        for (size_t k = first; k + first < points.size(); ++k)
            EXPECT_NEAR(points[k].bank, r.degrees, 0.05) << r.speed << " point " << k;
        // The straight ends' banks of a 50 nautical mile turn stay below one degree.
        EXPECT_EQ(points.front().bank, 0.0);
        EXPECT_EQ(points.back().bank, 0.0);
        EXPECT_FALSE(global.warned());
    }
}

TEST(BankAngles, APathEndingInATurnKeepsTheTurnsSideToItsEnd) {
    // 75 degrees of radius 1.5 nautical miles at 200 knots: about 21 degrees of bank. The
    // end point's own bank, that of a 50 nautical mile turn, is a left one of 0.67 degrees
    // (V = 337.56 ft/s, atan(113948.09 / 9773431.77)); whatever the smoothing mixes into it
    // from the turn, the last point is never banked against the turn.
    for (bool left : {true, false}) {
        std::vector<PathPoint> points = turnPoints(200.0, 1.5, 75.0, left, 0.0);
        Global global;
        BankAngles(points, "TURN", global);
        const double side = left ? 1.0 : -1.0;
        for (size_t k = 1; k + 1 < points.size(); ++k) {
            EXPECT_GT(side * points[k].bank, 1.0) << left << " point " << k;
            EXPECT_LT(side * points[k].bank, 24.0) << left << " point " << k;
        }
        EXPECT_GE(side * points.back().bank, 0.0) << left;
        EXPECT_LT(side * points.back().bank, 24.0) << left;
    }
}

TEST(BankAngles, TurnBeyondTheLimitIsHeldThereWithOneWarningForThePath) {
    for (bool left : {true, false}) {
        LoggedGlobal logged;
        ASSERT_TRUE(logged.ready());
        std::vector<PathPoint> points = turnPoints(250.0, 0.5, 270.0, left);
        BankAngles(points, "JET1-A-P-1 (K1) RW-A-T1", logged.global);
        double largest = 0.0;
        for (const PathPoint& p : points) {
            EXPECT_LE(std::fabs(p.bank), kBankLimit);
            if (std::fabs(p.bank) > std::fabs(largest)) largest = p.bank;
        }
        EXPECT_EQ(largest, left ? kBankLimit : -kBankLimit);
        const auto lines = logged.finish();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "w  Bank angle limits exceeded for JET1-A-P-1 (K1) RW-A-T1");
    }
}

// The banking adjustment on a segment built by hand, for an airplane of two engines,
// 100 000 pounds and 20 000 pounds of static thrust.
class BankAdjustment : public HandPath {
protected:
    void SetUp() override {
        conditions.temperature = 59.0;
        conditions.pressure = 29.92;
        path_ =
            &makePath('D', {{0, 0}, {10, 0}}, {{0, 0, 160, 5000, 'D'}, {9000, 0, 160, 5000, 'D'}});
        group_ = &study.noiseGroups.findOrCreate("N1");
        Aircraft& jet = *path_->owner->owner->owner;
        jet.noiseGroup = group_;
        jet.engineCount = 2;
        jet.staticThrust = 20000.0;
        path_->owner->owner->weight = 100000.0;
        op_ = &FlightOperation::create(theCase_, jet, *path_, {1, 0, 0});
    }
    // P at 1000 feet with the given climb gradient, bank and thrust, then Q and a third point
    // one segment length further on the same line.
    std::vector<PathPoint> segment(double gradient, double bank, double thrust, char mode) {
        std::vector<PathPoint> points;
        const double length = 1.0;  // nautical miles, along the path
        const double cosGamma = 1.0 / std::sqrt(1.0 + gradient * gradient);
        for (int k = 0; k < 3; ++k) {
            PathPoint p;
            p.position = {k * length * cosGamma, 0.0,
                          1000.0 * kNmiPerFoot + k * length * gradient * cosGamma};
            p.unit = {cosGamma, 0.0, gradient * cosGamma};
            p.length = length;
            p.speed = 160.0;
            p.thrust = thrust;
            p.mode = mode;
            points.push_back(p);
        }
        points[0].bank = bank;
        return points;
    }

    FlightPath* path_ = nullptr;
    NoiseGroup* group_ = nullptr;
    FlightOperation* op_ = nullptr;
    Case theCase_{"CASE1/"};
};

TEST_F(BankAdjustment, LevelApproachTakesTheThrustTheBankNeedsAtTheSegmentEnd) {
    // Level at constant speed with equal thrust at both ends, the thrust at Q becomes
    // T (2 / cos φ − 1), in the thrust's own unit.
    struct {
        char unit;
        double thrust, expected;
    } rows[] = {
        {'L', 5000.0, 5000.0 * (2.0 / std::cos(25.0 * kRadPerDeg) - 1.0)},
        {'P', 25.0, 25.0 * (2.0 / std::cos(25.0 * kRadPerDeg) - 1.0)},
    };
    for (auto& r : rows) {
        group_->thrustType = r.unit;
        std::vector<PathPoint> points = segment(0.0, 25.0, r.thrust, 'A');
        op_->adjust_for_bank(points, global);
        EXPECT_NEAR(points[1].thrust, r.expected, 1e-6 * r.expected) << r.unit;
        EXPECT_EQ(points[0].thrust, r.thrust);
        EXPECT_EQ(points[0].bank, 25.0);
        EXPECT_EQ(points[2].position.z, segment(0.0, 25.0, r.thrust, 'A')[2].position.z);
    }
    EXPECT_FALSE(global.warned());
}

TEST_F(BankAdjustment, ClimbGivesUpHeightButKeepsItsHorizontalDistanceAndUnitDirection) {
    group_->thrustType = 'L';
    // Thrust 10 000 per engine against 100 000 pounds climbing at 0.1: drag over lift ≈ 0.1.
    std::vector<PathPoint> points = segment(0.1, 20.0, 10000.0, 'D');
    const std::vector<PathPoint> before = points;
    op_->adjust_for_bank(points, global);
    EXPECT_FALSE(global.warned());
    const PathPoint& p = points[0];
    EXPECT_LT(p.unit.z, before[0].unit.z);
    EXPECT_NEAR(std::hypot(p.unit.x, p.unit.y, p.unit.z), 1.0, 1e-9);
    // The segment still reaches Q, which lies as far on as before, only lower.
    const Vector3 reached{p.position.x + p.unit.x * p.length, p.position.y + p.unit.y * p.length,
                          p.position.z + p.unit.z * p.length};
    EXPECT_NEAR(reached.x, points[1].position.x, 1e-9);
    EXPECT_NEAR(reached.z, points[1].position.z, 1e-9);
    EXPECT_EQ(points[1].position.x, before[1].position.x);
    const double drop = points[1].position.z - before[1].position.z;
    EXPECT_LT(drop, 0.0);
    EXPECT_NEAR(points[2].position.z - before[2].position.z, drop, 1e-12);
    // Constant speed stays constant; the bank follows the speed flown.
    EXPECT_NEAR(points[1].speed, 160.0, 1e-9);
    EXPECT_GT(p.bank, 0.0);
    EXPECT_LE(p.bank, kBankLimit);
}

TEST_F(BankAdjustment, OtherThrustUnitsAndUnbankedSegmentsAreLeftAlone) {
    struct {
        char unit;
        double bank;
        char mode;
        double thrust;
    } rows[] = {
        {'X', 20.0, 'D', 10000.0},  // thrust neither pounds nor percent
        {'L', 0.0, 'D', 10000.0},   // no bank
        {'L', 20.0, 'X', 10000.0},  // taxi mode
        {'L', 20.0, 'D', 1.05},     // thrust within 0.1 of 1
    };
    for (auto& r : rows) {
        group_->thrustType = r.unit;
        std::vector<PathPoint> points = segment(0.1, r.bank, r.thrust, r.mode);
        const std::vector<PathPoint> before = points;
        op_->adjust_for_bank(points, global);
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(points[k].position.z, before[k].position.z) << r.unit << r.mode;
            EXPECT_EQ(points[k].thrust, before[k].thrust) << r.unit << r.mode;
            EXPECT_EQ(points[k].bank, before[k].bank) << r.unit << r.mode;
        }
    }
    EXPECT_FALSE(global.warned());
}

TEST_F(BankAdjustment, ABalanceThatCannotBeFoundIsReportedAndThePathKept) {
    struct {
        const char* what;
        double gradient, thrust;
        std::string start;
    } rows[] = {
        // 1000 pounds a side cannot lift a climb of 0.1: the drag-over-lift ratio is negative.
        {"too little thrust", 0.1, 1000.0, "w  Banking adjust-path problem (R = -0."},
        // Level flight has no climb to give up, so the lift the bank costs is never found.
        {"level turn", 0.0, 5000.0, "w  Bank adjust-path problem (dT = "},
    };
    for (auto& r : rows) {
        LoggedGlobal logged;
        ASSERT_TRUE(logged.ready());
        group_->thrustType = 'L';
        std::vector<PathPoint> points = segment(r.gradient, 20.0, r.thrust, 'D');
        const std::vector<PathPoint> before = points;
        op_->adjust_for_bank(points, logged.global);
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(points[k].position.z, before[k].position.z) << r.what << k;
            EXPECT_EQ(points[k].speed, before[k].speed) << r.what << k;
            EXPECT_EQ(points[k].length, before[k].length) << r.what << k;
        }
        const auto lines = logged.finish();
        ASSERT_EQ(lines.size(), 1u) << r.what;
        EXPECT_TRUE(lines[0].starts_with(r.start)) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(") on flight path " + path_->identity())) << lines[0];
    }
}

}  // namespace
