// QRV point tables turned into helicopter procedure steps: approaches, departures with the
// steps put in after ground idle, vertical climbs and descents, and taxis walked as a
// departure and approach pair or as one variant table.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apx/import/qrv_steps.h"

namespace {

using apx::import::QrvProfileItem;
using apx::import::QrvStep;

struct Point {
    double d, h, v;
    const char* m;
};

std::unique_ptr<QrvProfileItem> Profile(char operation, const std::vector<Point>& points) {
    auto item = std::make_unique<QrvProfileItem>("P", nullptr);
    item->operation = operation;
    item->pointCount = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", points[i].d);
        item->distances[i] = text;
        std::snprintf(text, sizeof text, "%.1f", points[i].h);
        item->altitudes[i] = text;
        std::snprintf(text, sizeof text, "%.1f", points[i].v);
        item->speeds[i] = text;
        item->modes[i] = points[i].m;
    }
    return item;
}

// Type, duration, distance, altitude, speed of each step.
void ExpectSteps(const std::vector<QrvStep>& steps, const std::vector<QrvStep>& expected) {
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(steps[i].type, expected[i].type);
        EXPECT_NEAR(steps[i].duration, expected[i].duration, 1e-9);
        EXPECT_NEAR(steps[i].distance, expected[i].distance, 1e-9);
        EXPECT_NEAR(steps[i].altitude, expected[i].altitude, 1e-9);
        EXPECT_NEAR(steps[i].speed, expected[i].speed, 1e-9);
    }
}

TEST(QrvSteps, AnApproachStartsAloftAndDescendsAlongItsPoints) {
    const auto approach = Profile(
        'A', {{4000, 1000, 60, "APPR"}, {2000, 500, 60, "APPR"}, {0, 0, 60, "APPR"}});
    ExpectSteps(apx::import::QrvProfileSteps(*approach, false),
                {{'S', 1.0, 0, 1000, 60}, {'A', 1.0, 2000, 500, 60}, {'A', 1.0, 2000, 0, 60}});
}

TEST(QrvSteps, AnApproachDescendingVerticallyIntoGroundIdleGetsAFlightIdleStep) {
    const auto approach =
        Profile('A', {{0, 50, 80, "APPR"}, {0, 0, 20, "GIDLE"}, {0, 0, 30, "GIDLE"}});
    // The ground idle after the put-in step is 0.1 s shorter.
    ExpectSteps(apx::import::QrvProfileSteps(*approach, false),
                {{'S', 1.0, 0, 50, 80}, {'Y', 80, 0, 0, 0}, {'H', 0.1, 0, 0, 0}, {'G', 19.9, 0, 0, 0}});
}

TEST(QrvSteps, GroundIdleAtTheStartOfADepartureHandsOverToFlightIdle) {
    ExpectSteps(apx::import::QrvProfileSteps(*Profile('D', {{0, 0, 30, "GIDLE"}, {0, 0, 10, "HIGE"}}), true),
                {{'G', 29.9, 0, 0, 0}, {'H', 0.1, 0, 0, 0}});
    ExpectSteps(apx::import::QrvProfileSteps(*Profile('D', {{0, 0, 30, "GIDLE"}, {0, 0, 10, "FIDLE"}}), true),
                {{'G', 30, 0, 0, 0}});
}

TEST(QrvSteps, ADepartureClimbsVerticallyThenAcceleratesAlongItsPoints) {
    const auto departure = Profile('D', {{0, 0, 30, "GIDLE"},
                                         {0, 0, 10, "HIGE"},
                                         {0, 100, 20, "VASC"},
                                         {1000, 100, 60, "ACLH"},
                                         {3000, 500, 80, "ACLC"},
                                         {10000, 500, 80, "LFLO"}});
    // The vertical climb is followed by a 1-unit acceleration step; the next step measures
    // from there, later ones along their own segments.
    ExpectSteps(apx::import::QrvProfileSteps(*departure, true), {{'G', 29.9, 0, 0, 0},
                                                                 {'H', 0.1, 0, 0, 0},
                                                                 {'V', 10, 0, 100, 0},
                                                                 {'E', 1, 1, 100, 20},
                                                                 {'E', 1, 999, 100, 60},
                                                                 {'F', 1, 2000, 500, 80},
                                                                 {'L', 1, 7000, 500, 80}});
}

TEST(QrvSteps, ADepartureFillsAMissingEndWordFromItsSegment) {
    // Level at equal speeds: level flight along the segment from the first point.
    ExpectSteps(apx::import::QrvProfileSteps(*Profile('D', {{0, 0, 60, "TO"}, {1000, 0, 60, ""}}), true),
                {{'L', 1, 1000, 0, 60}});
    // Climbing: a climbing acceleration, timed as the step before it.
    ExpectSteps(apx::import::QrvProfileSteps(
                    *Profile('D', {{0, 0, 10, "HIGE"}, {0, 0, 10, "???"}, {500, 200, 70, ""}}), true),
                {{'I', 10, 0, 0, 0}, {'F', 10, 0, 200, 70}});
    // A word not in the table keeps the type of the step before.
    ExpectSteps(apx::import::QrvProfileSteps(
                    *Profile('D', {{0, 0, 10, "HIGE"}, {0, 0, 8, "???"}, {0, 0, 5, "x"}}), true),
                {{'I', 10, 0, 0, 0}, {'I', 8, 0, 0, 0}});
}

TEST(QrvSteps, ATaxiWalksTheDepartureThenTheApproach) {
    const auto departure = Profile(
        'D', {{0, 0, 30, "GIDLE"}, {0, 0, 20, "HIGE"}, {0, 5, 15, "x"}, {500, 5, 15, "TAXI"}});
    const auto approach = Profile('A', {{500, 5, 15, "TAXI"},
                                        {0, 5, 20, "HIGE"},
                                        {0, 0, 10, "x"},
                                        {0, 0, 10, "HIGE"},
                                        {0, 0, 0, "y"}});
    // The departure's ground idle (handing over to flight idle at its altitude), climb and
    // taxi at their speeds; the approach taxies on the departure's steps, descends
    // (timed by the point it reaches), hovers, and leaves out its closing hover.
    ExpectSteps(apx::import::QrvTaxiPairSteps(*departure, *approach), {{'G', 29.9, 0, 0, 0},
                                                                       {'H', 0.1, 0, 0, 0},
                                                                       {'V', 20, 0, 5, 20},
                                                                       {'X', 15, 0, 5, 15},
                                                                       {'Y', 10, 0, 0, 0},
                                                                       {'I', 10, 0, 0, 0}});
}

TEST(QrvSteps, ATaxiVariantTaxiesOnceAndEndsInFlightIdleBeforeGroundIdle) {
    const auto taxi = Profile('T', {{0, 0, 30, "GIDLE"},
                                    {0, 0, 12, "FIDLE"},
                                    {200, 0, 10, "TAXI"},
                                    {200, 0, 20, "HOLD"},
                                    {200, 0, 20, "HIGE"},
                                    {200, 0, 30, "GIDLE"},
                                    {200, 0, 5, ""}});
    // No flight idle after a ground idle that hands over to one; the second taxi is not
    // written; the hover before the closing ground idle becomes flight idle and the ground
    // idle is 0.1 s shorter.
    ExpectSteps(apx::import::QrvTaxiVariantSteps(*taxi), {{'G', 30, 0, 0, 0},
                                                          {'X', 12, 0, 0, 12},
                                                          {'I', 20, 200, 0, 0},
                                                          {'H', 0.1, 200, 0, 0},
                                                          {'G', 29.9, 200, 0, 0}});
}

TEST(QrvSteps, StepTypesOfTheOperatingModeWords) {
    const std::pair<const char*, char> words[] = {
        {"APPR", 'A'}, {"TO", 'D'},   {"LFLO", 'L'}, {"DCLH", 'B'},  {"DCLD", 'C'},
        {"ACLH", 'E'}, {"ACLC", 'F'}, {"HIGE", 'I'}, {"HOGE", 'I'},  {"VASC", 'V'},
        {"VDSC", 'Y'}, {"GIDLE", 'G'}, {"FIDLE", 'H'}, {"TAXI", 'X'}, {"appr", 0}};
    for (const auto& [word, type] : words) EXPECT_EQ(apx::import::QrvStepType(word), type) << word;
}

}  // namespace
