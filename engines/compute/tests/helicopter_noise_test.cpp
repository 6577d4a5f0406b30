// The helicopter data file and its records, and the tip-Mach adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engines/compute/helicopter_data.h"
#include "engines/compute/npd_blocks.h"
#include "engines/compute/tip_mach.h"
#include "heli_data_text.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using namespace apx::compute::testing;

namespace {

// 60 + 10 mode + row + angle column: a level names where it was read.
float indexLevel(int mode, int row, int angle) {
    // Worked example: mode 2, row 7, angle 4 gives 60 + 20 + 7 + 4 = 91.
    return static_cast<float>(60 + 10 * mode + row + angle);
}

// Reads from in-memory text, so the reader is exercised without a file on disk.
HeliDataTable tableOf(const std::string& text) {
    std::istringstream in(text);
    return readHeliData(in);
}

}  // namespace

TEST(HeliData, RecordsFieldsAndRotorTypes) {
    // The lines end in \r\n, and the identifier and levels still read without the carriage return.
    const std::string text =
        heliDataText({{"S-76C MkII fictitious long name", {61, 72, 103}, indexLevel},
                      {"HELO01", {70, 80, 100}, indexLevel}},
                     "\r\n");
    const HeliDataTable table = tableOf(text);

    const HeliDataRecord& s76 = table[0];
    EXPECT_EQ(s76.identifier, "S-76C MkII fi");  // 13 characters of the first line
    EXPECT_EQ(s76.referenceSpeeds, (std::array<float, 3>{61, 72, 103}));
    // levels[mode][row][angle] follows indexLevel: [1][3][2] is 60 + 10 + 3 + 2 = 75.
    EXPECT_FLOAT_EQ(s76.levels[0][0][0], 60);
    EXPECT_FLOAT_EQ(s76.levels[2][7][4], 91);
    EXPECT_FLOAT_EQ(s76.levels[1][3][2], 75);
    // The table has rows 8 to 10, but the text supplies only eight rows, so those stay 0.
    for (int row : {8, 9, 10})
        EXPECT_FLOAT_EQ(s76.levels[1][static_cast<std::size_t>(row)][2], 0) << row;
    // Matched by the type name that begins the identifier.
    EXPECT_FLOAT_EQ(s76.rotorDiameter, 44);
    EXPECT_FLOAT_EQ(s76.rotorSpeed, 293);
    EXPECT_FLOAT_EQ(s76.tipMach[1][2], 1346.11f);

    // A short first line, of no built-in type: the default type's rotor data.
    const HeliDataRecord& helo = table[1];
    EXPECT_EQ(helo.identifier, "HELO01");
    EXPECT_FLOAT_EQ(helo.rotorDiameter, 39.8f);
    EXPECT_FLOAT_EQ(helo.rotorSpeed, 348);
    EXPECT_FLOAT_EQ(helo.tipMach[2][1], 75);

    // The records the file does not reach are empty, with the default rotor data.
    EXPECT_EQ(table[21].identifier, "");
    EXPECT_FLOAT_EQ(table[21].referenceSpeeds[0], 0);
    EXPECT_FLOAT_EQ(table[21].rotorSpeed, 348);

    const struct {
        const char* aircraftId;
        const HeliDataRecord* record;
    } lookups[] = {{"HELO01", &helo},    {"HELO01      ", &helo}, {"HELO0", nullptr},
                   {"HELO012", nullptr}, {"", nullptr},           {"S-76C MkII fi", &s76}};
    // A match may carry trailing blanks. A prefix, a longer id or an empty id finds nothing and
    // returns null.
    for (const auto& l : lookups)
        EXPECT_EQ(findHeliDataRecord(table, l.aircraftId), l.record) << "'" << l.aircraftId << "'";
}

TEST(HeliData, EveryBuiltInTypeAndTextThatIsNoNumber) {
    const struct {
        const char* identifier;
        float diameter, speed, c1OfDirection0;
    } types[] = {{"CH47D", 60, 225, 36.97f},      {"H500D-2", 26.41f, 492, 24.06f},
                 {"A109", 36.09f, 385, 46.03f},   {"S70A", 53.67f, 285, 17.47f},
                 {"S-76", 44, 293, 84.33f},       {"SA365N1", 39.1f, 365, 28.23f},
                 {"SA355F", 35.07f, 394, 33.68f}, {"SA350D", 35.11f, 386, 28.23f},
                 {"B222UT", 39.8f, 348, 39.29f},  {"A10", 39.8f, 348, 39.29f},
                 {"XS-76", 39.8f, 348, 39.29f}};
    // Rotor data is matched by the leading type name: "S-76" matches, but "A10" and "XS-76" fall
    // back to the default values, which are B222UT's.
    for (const auto& t : types) {
        HeliDataRecord r;
        r.identifier = t.identifier;
        setRotorData(r);
        EXPECT_FLOAT_EQ(r.rotorDiameter, t.diameter) << t.identifier;
        EXPECT_FLOAT_EQ(r.rotorSpeed, t.speed) << t.identifier;
        EXPECT_FLOAT_EQ(r.tipMach[0][1], t.c1OfDirection0) << t.identifier;
    }

    std::string text = heliDataText({{"HELO01", {70, 80, 100}, indexLevel}});
    // A speed field that is not a number reads as 0 instead of failing the record.
    text.replace(text.find("   70.00"), 8, "  abc   ");
    EXPECT_FLOAT_EQ(tableOf(text)[0].referenceSpeeds[0], 0);
    // A folder without the data file yields no table.
    EXPECT_FALSE(readHeliData(freshFolder()).has_value());
}

TEST(TipMach, CorrectionWorkedCases) {
    // By hand: K = (T - 32) 5/9 + 273.15, a = 38.96 sqrt K, dM = (v - reference) / a,
    // C = c2 dM^2 + c1 dM + c0.
    const struct {
        const char* identifier;
        std::array<float, 3> speeds;
        int mode, direction;
        double speed, temperatureF, expected;
        const char* what;
    } cases[] = {
        {"S-76", {0, 90, 0}, 1, 2, 110, 59, 3.336057, "a = 661.345 kt, dM = 0.030241"},
        {"HELO01", {70, 0, 0}, 0, 0, 50, 86, -1.114926, "a = 678.340 kt, dM = -0.029484"},
        {"HELO01", {0, 0, 80}, 2, 1, 80, 59, 0.09, "at the reference speed: c0"},
    };
    // Traced for S-76 at 59 F: K = 288.15, a = 38.96 sqrt(288.15) ≈ 661.345 kt. Mode 1 takes
    // reference 90, so dM = 20 / 661.345 = 0.030241.
    for (const auto& c : cases) {
        HeliDataRecord r;
        r.identifier = c.identifier;
        r.referenceSpeeds = c.speeds;
        setRotorData(r);
        EXPECT_NEAR(tipMachCorrection(r, c.mode, c.direction, c.speed, c.temperatureF), c.expected,
                    1e-5)
            << c.what;
    }
}

TEST(TipMach, DirectionAndAngleOfTheReceiver) {
    SegmentState s;
    s.start = {1000, 0, 500};
    s.direction = {1, 0, 0};
    const struct {
        Point3 receiver;
        double elevation;
        int index;
        double angle;
        const char* what;
    } cases[] = {
        {{0, -1000, 0}, 90, 2, 90, "bearing 45 degrees"},
        {{0, 1000, 0}, 30, 0, 150, "negative bearing: 180 - elevation"},
        {{2000, 0, 0}, 20, 1, 20, "bearing 180"},
    };
    // Flying east from (1000, 0), a receiver behind on the right gives index 2 with the elevation
    // as the angle. One behind on the left gives index 0 with 180 minus the elevation. One
    // straight ahead gives index 1.
    for (const auto& c : cases) {
        const TipMachDirection d = tipMachDirection(c.receiver, s, c.elevation);
        EXPECT_EQ(d.index, c.index) << c.what;
        EXPECT_DOUBLE_EQ(d.angle, c.angle) << c.what;
    }
    EXPECT_DOUBLE_EQ(interpolateByAngle(70, 71, 157.5, 135, 157.5), 70);
    // Linear through (157.5, 70) and (135, 71): at 180 the slope of −1/22.5 per degree gives 70 −
    // 1 = 69.
    EXPECT_DOUBLE_EQ(interpolateByAngle(70, 71, 157.5, 135, 180), 69);  // extended line
}

TEST(TipMach, AdjustmentRewritesTheCurvesOfItsOperation) {
    const HeliDataTable table = tableOf(heliDataText({{"HELO01", {70, 80, 100}, indexLevel}}));
    SegmentState s;
    s.start = {1000, 0, 500};
    s.direction = {1, 0, 0};
    s.speedStart = 80;  // the approach reference speed: C = c0
    // B222 rotor data; c0 by direction 0, 1, 2: -0.06, 0.09, -0.27.
    const struct {
        char letter;
        Point3 receiver;
        double elevation;
        int npdMode;  // the curves written, -1 none
        double firstRow;
        const char* what;
    } cases[] = {
        {'A', {0, -1000, 0}, 90, 0, 72 - 0.27, "at the 90 degree column"},
        {'A', {0, 1000, 0}, 30, 0, 70 + 1.0 / 3 - 0.06, "150 degrees, between 157.5 and 135"},
        {'A', {0, 1000, 0}, 170, 0, 73 + 35 / 22.5 - 0.06, "10 degrees, beyond 22.5"},
        {'V', {0, -1000, 0}, 90, 2, 82 - 2.374792, "level flight, 20 kt below its reference"},
        {'D', {0, -1000, 0}, 90, -1, 0, "a departure keeps its curves"},
    };
    for (const auto& c : cases) {
        ComputeOperation op;
        op.aircraftId = "HELO01";
        op.operationLetter = c.letter;
        op.heloNoise = std::make_unique<HelicopterNoise>();
        op.heloNoise->block = std::make_unique<HelicopterNoiseBlock>();
        // 59 F is passed as the temperature, matching the first tip-Mach case.
        const auto reference = applyTipMachAdjustment(table, c.receiver, c.elevation, op, s, 59);
        ASSERT_TRUE(reference.has_value()) << c.what;
        const std::array<double, 3> speeds = {70, 80, 100};
        // The returned reference is the data record's speed for the mode heliDataMode picks from
        // the operation letter.
        EXPECT_DOUBLE_EQ(*reference, speeds[static_cast<std::size_t>(heliDataMode(c.letter, ' '))])
            << c.what;
        const auto& levels = op.heloNoise->block->levels[HelicopterNoiseBlock::kAExposure];
        for (std::size_t m = 0; m < levels.size(); ++m)
            for (std::size_t r = 0; r < 10; ++r)
                for (std::size_t slot = 0; slot < 5; ++slot) {
                    double expected = 0;
                    // Only rows 0 to 7 and slots 1 to 3 of the one NPD mode are written, each row
                    // r adding r to the first row's value; everything else stays 0.
                    if (static_cast<int>(m) == c.npdMode && r < 8 && slot >= 1 && slot <= 3)
                        expected = c.firstRow + static_cast<double>(r);
                    EXPECT_NEAR(levels[m][r][slot], expected, 1e-4)
                        << c.what << ": mode " << m << " row " << r << " slot " << slot;
                }
    }

    ComputeOperation other;
    other.aircraftId = "HELO02";
    other.operationLetter = 'A';
    other.heloNoise = std::make_unique<HelicopterNoise>();
    other.heloNoise->block = std::make_unique<HelicopterNoiseBlock>();
    // An aircraft id with no record returns no reference speed.
    EXPECT_FALSE(applyTipMachAdjustment(table, {0, -1000, 0}, 90, other, s, 59).has_value());
    ComputeOperation airplane;
    airplane.aircraftId = "HELO01";
    // An operation without heloNoise also returns no reference speed.
    EXPECT_FALSE(applyTipMachAdjustment(table, {0, -1000, 0}, 90, airplane, s, 59).has_value());
}
