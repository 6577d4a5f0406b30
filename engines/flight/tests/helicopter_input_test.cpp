// Helicopter records, noise identifiers, NPD curves with their completion by operating
// mode, and directivity, read from tables in a study folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engines/flight/aircraft.h"
#include "engines/flight/constants.h"
#include "engines/flight/helicopter_input.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {
const char* kHeloNoiseLayout =
    "NOISE:C:12 APP:N:3 DEP:N:3 LEV:N:3 APP_SPD:N:6:1 DEP_SPD:N:6:1 LEV_SPD:N:6:1";
const char* kHelicopterLayout =
    "HELO:C:12 DESCRIP:C:40 C:C:1 E:C:1 R:N:1 DIAM:N:6:1 RPM:N:6:1 MAXTOW:N:7 NOISE_ID:C:12 "
    "DIRECT_ID:C:12 W:C:1 B_LEFT_0:N:10:2 B_LEFT_1:N:10:2 B_LEFT_2:N:10:2 B_CEN_0:N:10:2 "
    "B_CEN_1:N:10:2 B_CEN_2:N:10:2 B_RIG_0:N:10:2 B_RIG_1:N:10:2 B_RIG_2:N:10:2 DB_VASC:N:5:1 "
    "DB_VDES:N:5:1 DB_HACC:N:5:1 DB_CACC:N:5:1 DB_HDEC:N:5:1 DB_DDEC:N:5:1";
const char* kHeloNpdLayout =
    "HELICOPTER:C:12 T:C:1 M:C:1 S:C:1 L200:N:5:1 L400:N:5:1 L630:N:5:1 L1000:N:5:1 "
    "L2000:N:5:1 L4000:N:5:1 L6300:N:5:1 L10000:N:5:1 L16000:N:5:1 L25000:N:5:1";
const char* kDirectivityLayout =
    "DIRECTIV:C:12 T:C:1 M:C:1 L180:N:5:1 L165:N:5:1 L150:N:5:1 L135:N:5:1 L120:N:5:1 "
    "L105:N:5:1 L090:N:5:1 L075:N:5:1 L060:N:5:1 L045:N:5:1 L030:N:5:1 L015:N:5:1 C000:N:5:1 "
    "R015:N:5:1 R030:N:5:1 R045:N:5:1 R060:N:5:1 R075:N:5:1 R090:N:5:1 R105:N:5:1 R120:N:5:1 "
    "R135:N:5:1 R150:N:5:1 R165:N:5:1 R180:N:5:1";
const char* kLevels = "90|87|85|82|78|73|70|66|61|55";
const char* kZeroB = "0|0|0|0|0|0|0|0|0";

std::string npdRow(const char* id, char type, char mode, char side) {
    return std::string(id) + "|" + type + "|" + mode + "|" + side + "|" + kLevels;
}

// The levels of kLevels as read: 200 ft to 25000 ft, and the near level 10 (exposure) or
// 20 (maximum) above the 200 ft one.
NpdLevels readLevels(double nearStep) {
    NpdLevels l = {0, 90, 87, 85, 82, 78, 73, 70, 66, 61, 55};
    l[0] = l[1] + nearStep;
    return l;
}

int modeIndex(char mode) {
    return static_cast<int>(std::string("ADLGHIJVWYZBCEFX").find(mode));
}

class HelicopterInput : public FlightInputTest {
protected:
    void write(const char* name, const char* layout, const std::vector<std::string>& rows) {
        writeTable(folder.dir / name, layout, rows);
    }
    // A noise group, one helicopter of it (its fields up to the wheels flag, then zero B
    // coefficients and the adjustments) and the group's NPD records.
    void writeHelicopter(const std::string& noiseId, const std::string& fields,
                         const std::string& adjustments, const std::vector<std::string>& npd) {
        write("helo_nois_grp.dbf", kHeloNoiseLayout, {noiseId + "|1|2|3|80|90|100"});
        write("helicopter.dbf", kHelicopterLayout, {fields + kZeroB + "|" + adjustments});
        write("npd_helo.dbf", kHeloNpdLayout, npd);
    }
    const HeloNoiseGroup& group(const char* id) { return *study.heloNoiseGroups.find(id); }
    const SortedList<HeloNpdCurve>* curves(const char* id, int family, char mode) {
        return group(id).npdCurvesIfAny(family, modeIndex(mode));
    }
    const HeloNpdCurve& only(const char* id, int family, char mode) {
        const SortedList<HeloNpdCurve>* list = curves(id, family, mode);
        static HeloNoiseGroup none("none");
        static const HeloNpdCurve missing("?", none, '?', '?');
        EXPECT_TRUE(list && list->size() == 1) << mode;
        return list && !list->empty() ? *list->first() : missing;
    }
    void readNoiseAndHelicopters() {
        readHeloNoiseGroups(*global, study);
        readHelicopters(*global, study);
        readHeloNpdCurves(*global, study);
    }
};

// Adjustments by field: vertical ascent 1, vertical descent 2, horizontal acceleration 3,
// climbing acceleration 4, horizontal deceleration 5, descending deceleration 6.
const char* kAdjustments = "1|2|3|4|5|6";

TEST_F(HelicopterInput, MissingModesBorrowFromRelatedModesWithTheHelicoptersAdjustments) {
    writeHelicopter(
        "HN1", "TH1||C|T|2|40|300|9000|HN1|DIR1|N|", kAdjustments,
        {npdRow("HN1", 'S', 'A', 'C'), npdRow("HN1", 'S', 'D', 'C'), npdRow("HN1", 'S', 'L', 'C'),
         npdRow("HN1", 'S', 'G', 'S'), npdRow("HN1", 'S', 'I', 'S')});
    study.aircraft.emplace("TH1", 'H');
    firstCase().weightings = {true, false, false};
    readNoiseAndHelicopters();

    const Aircraft& h = *study.aircraft.find("TH1");
    EXPECT_TRUE(h.read);
    EXPECT_EQ(h.rotorCount, 2);
    EXPECT_DOUBLE_EQ(h.rotorDiameter, 40.0);
    EXPECT_EQ(h.directivityId, "DIR1");
    EXPECT_FALSE(h.hasWheels);
    EXPECT_DOUBLE_EQ(h.referenceSpeeds[2], 100.0);
    EXPECT_EQ(h.heloNoise, &group("HN1"));

    // Every mode has its list now; each copy carries its source's exposure plus the
    // adjustment of its own mode, and its maximum from the converted exposure.
    struct Borrowed {
        char mode;
        double adjustment;
        double referenceSpeed;  // 0: static
    };
    const std::vector<Borrowed> borrowed = {
        {'H', 0, 0},   {'J', 0, 0},   {'V', 1, 0},  {'W', 1, 0},  {'Y', 2, 0},
        {'Z', 2, 0},   {'B', 5, 80},  {'C', 6, 80}, {'E', 3, 90}, {'F', 4, 90}};
    const NpdLevels exposure = readLevels(10.0);
    for (const Borrowed& b : borrowed) {
        const HeloNpdCurve& c = only("HN1", 0, b.mode);
        EXPECT_EQ(c.mode, b.mode);
        const double speedTerm = b.referenceSpeed > 0 ? 10 * std::log10(b.referenceSpeed / 160) : 0;
        for (size_t k = 0; k < 11; ++k) {
            EXPECT_NEAR(c.exposure[k], exposure[k] + b.adjustment, 1e-9) << b.mode << k;
            EXPECT_NEAR(c.maximum[k],
                        exposure[k] + b.adjustment + speedTerm - 7.19 - 7.73 * kNpdLogDistances[k],
                        1e-9)
                << b.mode << k;
        }
    }
    // Without wheels the taxi curves come from hover in ground effect, one per side.
    const SortedList<HeloNpdCurve>* taxi = curves("HN1", 0, 'X');
    ASSERT_NE(taxi, nullptr);
    std::string sides;
    for (const HeloNpdCurve& c : *taxi) {
        sides += c.side;
        EXPECT_DOUBLE_EQ(c.exposure[4], 82.0);
        EXPECT_NEAR(c.maximum[4], 82.0 + 10 * std::log10(100.0 / 160) - 7.19 - 7.73 * kNpdLogDistances[4], 1e-9);
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, "CLR");
    // The perceived family is not needed: nothing is lent to it.
    EXPECT_EQ(curves("HN1", 1, 'B'), nullptr);
    EXPECT_EQ(countOf("E> "), 0) << messages();
}

TEST_F(HelicopterInput, TaxiOfAWheeledHelicopterBorrowsFlightIdle) {
    writeHelicopter(
        "HN1", "TH1||C|T|2|40|300|9000|HN1|DIR1|Y|", kAdjustments,
        {npdRow("HN1", 'S', 'A', 'C'), npdRow("HN1", 'S', 'D', 'C'), npdRow("HN1", 'S', 'L', 'C'),
         npdRow("HN1", 'S', 'H', 'S'), "HN1|S|I|S|80|77|75|72|68|63|60|56|51|45"});
    study.aircraft.emplace("TH1", 'H');
    firstCase().weightings = {true, false, false};
    readNoiseAndHelicopters();
    const SortedList<HeloNpdCurve>* taxi = curves("HN1", 0, 'X');
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(taxi->size(), 3u);
    for (const HeloNpdCurve& c : *taxi) EXPECT_DOUBLE_EQ(c.exposure[4], 82.0);
}

TEST_F(HelicopterInput, PartnerRecordsShareOneCurveAndLevelsAreConvertedByModeClass) {
    writeHelicopter(
        "HN2", "TH2||C|T|1|30|300|5000|HN2|DIR1|N|", "0|0|0|0|0|0",
        {// maximum first, exposure second; and the other way round
         npdRow("HN2", 'M', 'G', 'S'), "HN2|S|G|S|80|77|75|72|68|63|60|56|51|45",
         "HN2|E|A|L|80|77|75|72|68|63|60|56|51|45", npdRow("HN2", 'P', 'A', 'L'),
         // maximum only: a static and a moving mode
         npdRow("HN2", 'M', 'H', 'S'), npdRow("HN2", 'M', 'D', 'R'),
         // a study record already given keeps its levels
         "HN2|M|D|R|99|99|99|99|99|99|99|99|99|99",
         // level flight and hover, so that nothing stops the completion
         npdRow("HN2", 'S', 'L', 'C'), npdRow("HN2", 'S', 'I', 'S'), npdRow("HN2", 'S', 'A', 'C')});
    study.aircraft.emplace("TH2", 'H');
    firstCase().weightings = {true, false, false};
    readNoiseAndHelicopters();

    const NpdLevels maximum = readLevels(20.0);
    const HeloNpdCurve& g = only("HN2", 0, 'G');
    EXPECT_DOUBLE_EQ(g.exposure[1], 80.0);
    EXPECT_DOUBLE_EQ(g.maximum[1], 90.0);
    const HeloNpdCurve& a = only("HN2", 1, 'A');
    EXPECT_EQ(a.side, 'L');
    EXPECT_DOUBLE_EQ(a.exposure[1], 80.0);
    EXPECT_DOUBLE_EQ(a.maximum[1], 90.0);

    // Static: the maximum heard for as long as a pass at 160 knots lasts, in decibels.
    const HeloNpdCurve& h = only("HN2", 0, 'H');
    for (size_t k = 0; k < 11; ++k) {
        const double seconds = kHalfPi * kNpdDistancesKft[k] * 1000 / (160 * 1.6878098571011957);
        EXPECT_NEAR(h.exposure[k], maximum[k] + 10 * std::log10(seconds), 1e-9) << k;
    }
    // Moving: exposure from the maximum, less the departure speed term.
    const HeloNpdCurve& d = only("HN2", 0, 'D');
    for (size_t k = 0; k < 11; ++k)
        EXPECT_NEAR(d.exposure[k],
                    maximum[k] + 7.19 + 7.73 * kNpdLogDistances[k] - 10 * std::log10(90.0 / 160),
                    1e-9)
            << k;
}

TEST_F(HelicopterInput, WithoutLevelFlightLaterModesStayMissingAndCompletionStopsAtVerticalAscent) {
    writeHelicopter("HN3", "TH3||C|T|1|30|300|5000|HN3|DIR1|N|", "0|0|0|0|0|0",
                    {npdRow("HN3", 'S', 'A', 'C'), npdRow("HN3", 'S', 'D', 'C'),
                     npdRow("HN3", 'S', 'G', 'S'), npdRow("HN3", 'S', 'I', 'S')});
    study.aircraft.emplace("TH3", 'H');
    firstCase().weightings = {true, false, false};
    readNoiseAndHelicopters();
    for (char mode : {'L', 'H', 'J', 'V', 'B', 'X'})
        EXPECT_EQ(curves("HN3", 0, mode), nullptr) << mode;
    // The completion ended before the level conversion.
    EXPECT_DOUBLE_EQ(only("HN3", 0, 'G').maximum[0], -99.0);
}

TEST_F(HelicopterInput, BadCodesUnknownHelicoptersAndStepOnlyModeAreErrors) {
    writeHelicopter("HN1", "TH1||C|T|2|40|300|9000|HN1|DIR1|N|", "0|0|0|0|0|0",
                    {npdRow("HN1", 'S', 'S', 'C'), npdRow("HN1", 'S', 'A', 'Q'),
                     npdRow("HN1", 'K', 'A', 'C'), npdRow("NOSUCH", 'S', 'A', 'C')});
    study.aircraft.emplace("TH1", 'H');
    study.aircraft.emplace("GHOSTH", 'H');
    readNoiseAndHelicopters();
    EXPECT_EQ(curves("HN1", 0, 'A'), nullptr);
    const std::string text = messages();
    EXPECT_EQ(countOf("E> Helo NPD opMode cannot be type 'S' for noiseGroup HN1"), 1) << text;
    EXPECT_EQ(countOf("E> Cannot find helicopter GHOSTH"), 1) << text;
    EXPECT_EQ(countOf("E> Bad character 'Q' in record 2 field 4 in file"), 1) << text;
    EXPECT_EQ(countOf("E> Bad character 'K' in record 3 field 2 in file"), 1) << text;
    EXPECT_EQ(countOf("E> "), 4) << text;
}

TEST_F(HelicopterInput, DirectivityMissingCombinationsAreZeroSystemRecords) {
    write("direct_grp.dbf", "DIRECTIV:C:12", {"DIR1", "DIR2"});
    std::string levels;
    for (int i = 0; i < 25; ++i) levels += "|" + std::to_string(i - 12);
    write("directivity.dbf", kDirectivityLayout,
          {"DIR1|S|G" + levels, "DIR1|S|H" + levels, "DIR1|S|I" + levels, "DIR1|S|J" + levels,
           "DIR1|S|G|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9|9",
           "DIR2|X|G" + levels, "DIRX|S|G" + levels});
    readDirectivityGroups(*global, study);
    readDirectivity(*global, study);
    const DirectivityGroup& d1 = *study.directivityGroups.find("DIR1");
    ASSERT_EQ(d1.records.size(), 8u);
    for (const Directivity& d : d1.records) {
        const bool soft = d.groundType == 'S';
        EXPECT_EQ(d.key, "DIR1" + std::string({d.groundType, d.mode}));
        EXPECT_EQ(d.source, soft ? 'U' : 'S') << d.key;
        // The first soft ground-idle record is kept: -12 at -180 degrees.
        EXPECT_DOUBLE_EQ(d.levels[0], soft ? -12.0 : 0.0) << d.key;
        EXPECT_DOUBLE_EQ(d.levels[24], soft ? 12.0 : 0.0) << d.key;
    }
    // A record with a bad ground type adds nothing; the filled-in set is all zero.
    EXPECT_EQ(study.directivityGroups.find("DIR2")->records.size(), 8u);
    EXPECT_EQ(study.directivityGroups.find("DIRX"), nullptr);
    EXPECT_EQ(countOf("E> Bad character 'X' in record 6 field 2 in file"), 1) << messages();
}

// Tables missing from both folders: the helicopter input reports each in both.
TEST(HelicopterInputFolders, TablesMissingEverywhereAreReportedInBothFolders) {
    StudyFolder folder({"SCEN1", "CASE1"});
    const fs::path program = programCopy();
    const std::vector<std::string> names = {"helo_nois_grp.dbf", "helicopter.dbf", "prof_helo.dbf",
                                            "proc_helo.dbf",     "npd_helo.dbf",   "direct_grp.dbf",
                                            "directivity.dbf"};
    for (const std::string& n : names) fs::remove(program / "sys_data" / n);
    InputRun run(folder.dir, {"F", "SCEN1", "CASE1"}, folderArg(program));
    ASSERT_TRUE(run.ready()) << run.console();
    readHelicopterInput(run.global, run.study());
    const std::string text = run.finish();
    for (const std::string& n : names) {
        EXPECT_EQ(countOf(text, "E> Cannot open file " + (folder.dir / n).string()), 1) << n << text;
        EXPECT_EQ(countOf(text, "E> Cannot open file " + (program / "sys_data" / n).string()), 1)
            << n;
    }
}
}  // namespace
