// Mode P: the records set up for the command-line aircraft, operation and runway end, the
// profile-point table written from the computed points, and runs of the built program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/flight/phases.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// Name of the profile-point table, written in the study folder; the tests below also remove it
// from the program folder's sys_dbf directory to show that without that template no table is
// written at all.
const char* const kTable = "calc_prof_pts.dbf";

// A mode P run of the input steps for `aircraft`, `operation` and `runway` on a study with
// one case, set up in memory: a jet and a helicopter with their profile ids, runway end
// RW09 and the case's weather.
struct PointRun {
    // The members are initialised in declaration order, so folder's directory exists before run is
    // built from folder.dir, and study binds to run's study only after run exists. The argument
    // list is the mode P command line: mode, case, aircraft, operation, runway.
    PointRun(const std::string& aircraft, const std::string& operation,
             const std::string& runway, const std::string& program = kProgramFolder)
        : run(folder.dir, {"P", "CASE1", aircraft, operation, runway}, program),
          study(run.study()) {}

    // Builds the study the set-up reads, after the run is ready. The expected condition keys show
    // how these values come out: elevation 100, temperature 59.0, pressure 29.92, then the
    // headwind. The case's 8.0 knots becomes 8.8 on RW09 with its headwindChange of 10, and the
    // gradient 0.005 is written as +0.50.
    void addStudyAircraft() {
        study.airportElevation = 100.0;
        Case& c = run.firstCase();
        c.temperature = 59.0;
        c.pressure = 29.92;
        c.headwind = 8.0;
        // Each key is an operation letter and a profile id, with the stages it has. For a
        // departure the tests expect profiles DEP-ICAO-1, DEP-STANDARD-1 and DEP-STANDARD-2, with
        // ICAO first although it is listed last here.
        profileIds(study.acftIdList.emplace("JET1", 'C'),
                   {{"A-STANDARD", {"1"}}, {"D-STANDARD", {"1", "2"}}, {"D-ICAO", {"1"}}});
        // Class 'H' makes this a helicopter; X-TAXI is expected to come out as profile TAX-TAXI-1.
        profileIds(study.acftIdList.emplace("HELI1", 'H'),
                   {{"D-STD", {"1"}}, {"X-TAXI", {"1"}}});
        // Only RW09 is given a runway-end record, so a command line naming RW99 exercises the
        // missing-end case.
        RunwayEnd& end = study.runwayEnds.emplace("RW09");
        end.headwindChange = 10.0;
        end.gradient = 0.005;
    }
    // Adds each profile id to the aircraft, and under each id its stage keys, in the order given.
    static void profileIds(AircraftId& aircraft,
                           const std::vector<std::pair<std::string, std::vector<std::string>>>& ids) {
        for (const auto& [key, stages] : ids) {
            ProfileId& id = aircraft.profileIds.emplace(key);
            for (const auto& stage : stages) id.stages.emplace(stage);
        }
    }

    StudyFolder folder;
    InputRun run;
    // A reference into run's study, valid only as long as run lives.
    Study& study;
};

// One command line and what the set-up should leave for it. headwind and gradient are only checked
// when profiles is non-empty.
struct SetUpCase {
    std::string aircraft, operation, runway;
    std::vector<std::string> profiles;  // the aircraft's profile keys, in list order
    // The expected key of each profile's single computed profile; the elevation, weather and
    // headwind are separated by spaces, and the gradient is added only for a non-approach on a
    // known end.
    std::string conditions;
    double headwind;
    double gradient;
    bool helicopter;
};

TEST(ProfilePointSetUp, RecordsForTheCommandLineAircraftOperationAndRunway) {
    const SetUpCase cases[] = {
        // Only the command-line operation, every stage of every profile id.
        {"JET1", "D", "RW09", {"DEP-ICAO-1", "DEP-STANDARD-1", "DEP-STANDARD-2"},
         "100 59.0 29.92 8.8 +0.50", 8.8, 0.005, false},
        // Approaches are keyed without the gradient but still fly on the end's gradient.
        {"JET1", "A", "RW09", {"APP-STANDARD-1"}, "100 59.0 29.92 8.8", 8.8, 0.005, false},
        // A runway end the study lacks: 8 knots, level, always the short key.
        {"JET1", "D", "RW99", {"DEP-ICAO-1", "DEP-STANDARD-1", "DEP-STANDARD-2"},
         "100 59.0 29.92 8.0", 8.0, 0.0, false},
        // Helicopters take the end's headwind and gradient too, and their own names.
        {"HELI1", "X", "RW09", {"TAX-TAXI-1"}, "100 59.0 29.92 8.8 +0.50", 8.8, 0.005, true},
        {"HELI1", "D", "RW99", {"DEP-STD-1"}, "100 59.0 29.92 8.0", 8.0, 0.0, true},
        // No profile of that operation: the aircraft record alone.
        {"JET1", "T", "RW09", {}, "", 0.0, 0.0, false},
        // The operation letter is taken as given.
        {"JET1", "d", "RW09", {}, "", 0.0, 0.0, false},
    };
    // Each case gets a fresh run and study, so no records carry over between cases.
    for (const SetUpCase& t : cases) {
        SCOPED_TRACE(t.aircraft + " " + t.operation + " " + t.runway);
        PointRun p(t.aircraft, t.operation, t.runway);
        // The console text is printed only when the command line is not accepted.
        ASSERT_TRUE(p.run.ready()) << p.run.console();
        p.addStudyAircraft();
        // True is expected even for the operations with no matching profile ('T', and the
        // lower-case 'd' that is not upper-cased); only an aircraft missing from the study list
        // gives false.
        EXPECT_TRUE(setupProfilePointRun(p.run.global, p.study, p.run.firstCase()));

        // Exactly one aircraft record is made, the one named on the command line, although the
        // study list holds two.
        ASSERT_EQ(p.study.aircraft.size(), 1u);
        const Aircraft& aircraft = *p.study.aircraft.first();
        EXPECT_EQ(aircraft.key, t.aircraft);
        EXPECT_EQ(aircraft.isHelicopter(), t.helicopter);
        std::vector<std::string> keys;
        for (const Profile& profile : aircraft.profiles) {
            keys.push_back(profile.key);
            // The 'd' case never reaches this comparison, since it produces no profiles.
            EXPECT_EQ(profile.operation, t.operation[0]);
            // Helicopter aircraft must get the HelicopterProfile subtype, airplanes the plain
            // Profile.
            EXPECT_EQ(dynamic_cast<const HelicopterProfile*>(&profile) != nullptr, t.helicopter);
            // The study has one case, so each profile has exactly one computed profile.
            ASSERT_EQ(profile.computedProfiles.size(), 1u);
            const ComputedProfile& computed = *profile.computedProfiles.first();
            EXPECT_EQ(computed.key, t.conditions);
            EXPECT_DOUBLE_EQ(computed.headwind, t.headwind);
            EXPECT_DOUBLE_EQ(computed.gradient, t.gradient);
            // Temperature and pressure come from the case unchanged; only headwind and gradient
            // depend on the runway end.
            EXPECT_DOUBLE_EQ(computed.temperature, 59.0);
            EXPECT_DOUBLE_EQ(computed.pressure, 29.92);
        }
        EXPECT_EQ(keys, t.profiles);
    }
}

TEST(ProfilePointSetUp, ProfileIdAndStageComeApartFromTheKey) {
    PointRun p("JET1", "D", "RW09");
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    p.addStudyAircraft();
    ASSERT_TRUE(setupProfilePointRun(p.run.global, p.study, p.run.firstCase()));
    // Profiles are looked up by their full key: operation prefix, profile id and stage.
    const Profile* profile = p.study.aircraft.first()->profiles.find("DEP-STANDARD-2");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->profileId, "STANDARD");
    EXPECT_EQ(profile->stage, "2");
}

// NOJET is not in the study's aircraft list, so nothing is built, yet no error or warning is
// written either.
TEST(ProfilePointSetUp, AnAircraftOutsideTheStudyListGetsNoRecord) {
    PointRun p("NOJET", "D", "RW09");
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    p.addStudyAircraft();
    EXPECT_FALSE(setupProfilePointRun(p.run.global, p.study, p.run.firstCase()));
    EXPECT_TRUE(p.study.aircraft.empty());
    EXPECT_TRUE(messageLines(p.run.finish()).empty());
}

// --- the table

// A profile of `aircraft` with one computed profile holding `points` (distance, altitude,
// speed, thrust, mode, duration).
struct PointSpec {
    // Distances and altitudes are in feet and speeds in knots, as the metric test's conversions
    // show.
    double distance, altitude, speed, thrust;
    char mode;
    // Defaults to zero so airplane points can leave it out; only helicopter rows print it.
    double duration = 0.0;
};

// Builds a helicopter or airplane profile according to the aircraft's class, with one computed
// profile at 8 knots on a level runway, and gives it the points in order.
void addProfile(Aircraft& aircraft, const Case& c, char operation, const std::string& key,
                const std::string& id, const std::string& stage,
                const std::vector<PointSpec>& points) {
    Profile& profile = aircraft.isHelicopter()
                           ? HelicopterProfile::create(aircraft, key, operation, id, stage)
                           : Profile::create(aircraft, key, operation, id, stage);
    // This key and the case's weather do not show in the table; only the points and the
    // command-line identity do.
    ComputedProfile& computed = ComputedProfile::create(profile, "0 59.0 29.92 8.0", c, 8.0, 0.0);
    int n = 0;
    for (const PointSpec& s : points) {
        // Point keys count up from "1" per computed profile, matching the point-number column.
        auto point = std::make_shared<ProfilePoint>(std::to_string(++n));
        point->distance = s.distance;
        point->altitude = s.altitude;
        point->speed = s.speed;
        point->thrust = s.thrust;
        point->mode = s.mode;
        point->duration = s.duration;
        computed.points.insert(point);
    }
}

// Row columns are case, aircraft, operation, runway, profile id, stage, point number, distance,
// altitude, speed, thrust, mode and duration. Distance, altitude and speed get one decimal and
// thrust two, so 160.26 becomes 160.3 and 24000.126 becomes 24000.13. An airplane leaves the
// duration empty, and numbering restarts at 1 for stage 2.
TEST(ProfilePointTable, OneRecordPerPointNumberedWithinEachComputedProfile) {
    PointRun p("JET1", "D", "RW09");
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    Aircraft& jet = p.study.aircraft.emplace("JET1");
    const Case& c = p.run.firstCase();
    addProfile(jet, c, 'D', "DEP-STANDARD-1", "STANDARD", "1",
               {{0.0, 0.0, 0.0, 25000.0, 'D'}, {5500.5, 0.0, 160.26, 24000.126, 'D'}});
    addProfile(jet, c, 'D', "DEP-STANDARD-2", "STANDARD", "2",
               {{0.0, 0.0, 0.0, 26000.0, 'D'},
                {6000.0, 0.0, 165.0, 25000.0, 'D'},
                {20000.0, 1500.0, 180.0, 21000.0, 'D'}});
    // The runway column is the command-line RW09, although this study has no runway-end record.
    EXPECT_TRUE(writeProfilePoints(p.run.global, p.study, p.run.firstCase()));
    EXPECT_EQ(tableRows(p.folder.dir / kTable),
              (std::vector<std::string>{
                  "CASE1|JET1|D|RW09|STANDARD|1|1|0.0|0.0|0.0|25000.00|D|",
                  "CASE1|JET1|D|RW09|STANDARD|1|2|5500.5|0.0|160.3|24000.13|D|",
                  "CASE1|JET1|D|RW09|STANDARD|2|1|0.0|0.0|0.0|26000.00|D|",
                  "CASE1|JET1|D|RW09|STANDARD|2|2|6000.0|0.0|165.0|25000.00|D|",
                  "CASE1|JET1|D|RW09|STANDARD|2|3|20000.0|1500.0|180.0|21000.00|D|"}));
    EXPECT_TRUE(messageLines(p.run.finish()).empty());
}

// With units 1, distance and altitude are multiplied by 0.3048 and speed by 1.852. So -10000 ft
// becomes -3048.0, 1000 ft becomes 304.8, 100 knots becomes 185.2 and 140 knots becomes 259.28,
// written 259.3.
TEST(ProfilePointTable, AMetricStudyWritesMetresAndKilometresPerHour) {
    PointRun p("JET1", "A", "RW09");
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    p.study.units = 1;
    Aircraft& jet = p.study.aircraft.emplace("JET1");
    addProfile(jet, p.run.firstCase(), 'A', "APP-STANDARD-1", "STANDARD", "1",
               {{-10000.0, 1000.0, 100.0, 5000.0, 'A'}, {0.0, 0.0, 140.0, 3000.0, 'A'}});
    // The result is not checked; only the rows matter here.
    writeProfilePoints(p.run.global, p.study, p.run.firstCase());
    // Thrust keeps the noise data's unit.
    EXPECT_EQ(tableRows(p.folder.dir / kTable),
              (std::vector<std::string>{
                  "CASE1|JET1|A|RW09|STANDARD|1|1|-3048.0|304.8|185.2|5000.00|A|",
                  "CASE1|JET1|A|RW09|STANDARD|1|2|0.0|0.0|259.3|3000.00|A|"}));
}

// For a helicopter the thrust column carries a whole number that follows the point's mode (3 for
// G, 15 for X, 0 for A here) instead of the thrust. The duration is written with one decimal, so
// 12.34 becomes 12.3. Runway H1 has no record and is written as given.
TEST(ProfilePointTable, HelicopterPointsCarryTheirModePositionAndDuration) {
    PointRun p("HELI1", "X", "H1");
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    Aircraft& helicopter = p.study.aircraft.emplace("HELI1", 'H');
    addProfile(helicopter, p.run.firstCase(), 'X', "TAX-TAXI-1", "TAXI", "1",
               {{0.0, 0.0, 0.0, 0.0, 'G', 30.0},
                {10.0, 0.0, 15.0, 0.0, 'X', 12.34},
                {2010.0, 0.0, 0.0, 0.0, 'A', 0.0}});
    writeProfilePoints(p.run.global, p.study, p.run.firstCase());
    EXPECT_EQ(tableRows(p.folder.dir / kTable),
              (std::vector<std::string>{"CASE1|HELI1|X|H1|TAXI|1|1|0.0|0.0|0.0|3|G|30.0",
                                        "CASE1|HELI1|X|H1|TAXI|1|2|10.0|0.0|15.0|15|X|12.3",
                                        "CASE1|HELI1|X|H1|TAXI|1|3|2010.0|0.0|0.0|0|A|0.0"}));
}

// JET1 with a departure of one point, and the table the run writes for it.
bool writeJetDeparturePoints(PointRun& p) {
    Aircraft& jet = p.study.aircraft.emplace("JET1");
    addProfile(jet, p.run.firstCase(), 'D', "DEP-STANDARD-1", "STANDARD", "1",
               {{0.0, 0.0, 0.0, 25000.0, 'D'}});
    // Returns what writeProfilePoints reports, so callers can check the failure cases.
    return writeProfilePoints(p.run.global, p.study, p.run.firstCase());
}

// The helper always adds JET1, but the command line names NOJET. The result is false, and the
// table file still exists with no rows.
TEST(ProfilePointTable, AnUnknownAircraftLeavesAnEmptyTable) {
    PointRun p("NOJET", "D", "RW09");
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    EXPECT_FALSE(writeJetDeparturePoints(p));
    ASSERT_TRUE(fs::exists(p.folder.dir / kTable));
    EXPECT_TRUE(tableRows(p.folder.dir / kTable).empty());
    EXPECT_TRUE(messageLines(p.run.finish()).empty());
}

TEST(ProfilePointTable, NoTemplateNoTableAndNoMessage) {
    // A private copy of the program folder, so removing its template affects no other test.
    const fs::path program = programCopy();
    fs::remove(program / "sys_dbf" / kTable);
    PointRun p("JET1", "D", "RW09", folderArg(program));
    ASSERT_TRUE(p.run.ready()) << p.run.console();
    EXPECT_FALSE(writeJetDeparturePoints(p));
    EXPECT_FALSE(fs::exists(p.folder.dir / kTable));
    EXPECT_TRUE(messageLines(p.run.finish()).empty());
}

// --- runs of the built program on the demo study

std::vector<std::vector<std::string>> splitRows(const std::vector<std::string>& rows) {
    // Splits each row on '|'. Rows ending in '|' still yield a thirteenth, empty field, which the
    // program tests check.
    std::vector<std::vector<std::string>> out;
    for (const std::string& row : rows) out.push_back(splitText(row, '|'));
    return out;
}

// Unlike PointRun's command line, the built program is given the program and study folders after
// the mode letter.
ProgramRun pointRun(const fs::path& study, const std::string& aircraft, const std::string& op,
                    const std::string& runway) {
    return runFlightProgram(
        {"P", kProgramFolder, folderArg(study), "CASE1", aircraft, op, runway});
}

// The command line is given as jetlg1, but the rows expect JETLG1: the aircraft name is
// upper-cased, while the runway 09 stays as given.
TEST(ProfilePointProgram, ADepartureOfTwoStagesIsWrittenInTheStudyFolder) {
    const fs::path study = demoCopy();
    const ProgramRun run = pointRun(study, "jetlg1", "D", "09");
    EXPECT_EQ(run.status, 0) << run.console;
    EXPECT_TRUE(contains(run.console, "OK")) << run.console;
    // Message and thrust-level files go into the case's subfolder; the table goes into the study
    // folder itself.
    for (const char* name : {"Error&Warning.txt", "ThrustLevelInformation.txt"})
        EXPECT_TRUE(fs::exists(study / "CASE1" / name)) << name;
    const auto rows = splitRows(tableRows(study / kTable));
    ASSERT_GE(rows.size(), 4u);
    // Running state across rows: the current stage, the point number expected next, the stages
    // seen and the previous distance. This assumes the rows of each stage are consecutive.
    std::string stage;
    int expected = 0;
    int stages = 0;
    double lastDistance = 0.0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 13u);
        EXPECT_EQ(row[0], "CASE1");
        EXPECT_EQ(row[1], "JETLG1");
        EXPECT_EQ(row[2], "D");
        EXPECT_EQ(row[3], "09");
        EXPECT_EQ(row[4], "STANDARD");
        // A new stage restarts the numbering at 1 and its first point at distance 0.
        if (row[5] != stage) {
            stage = row[5];
            ++stages;
            expected = 0;
            EXPECT_EQ(std::stod(row[7]), 0.0);  // a departure starts at brake release
        } else {
            // Within one stage the distance never decreases.
            EXPECT_GE(std::stod(row[7]), lastDistance);
        }
        EXPECT_EQ(std::stoi(row[6]), ++expected);
        lastDistance = std::stod(row[7]);
        EXPECT_GT(std::stod(row[10]), 0.0);  // thrust in pounds
        EXPECT_EQ(row[11], "D");
        // Airplane rows leave the duration field empty.
        EXPECT_EQ(row[12], "");
    }
    EXPECT_EQ(stages, 2);
    EXPECT_EQ(rows.front()[5], "1");
    EXPECT_EQ(rows.back()[5], "2");
}

// JETSM1's POINTS profile is given as fixed points; they must come out with the same distance,
// altitude, speed and thrust values, one per row in order. Only rows with that profile id are
// compared.
TEST(ProfilePointProgram, FixedPointsAreWrittenAsRead) {
    const fs::path study = demoCopy();
    const ProgramRun run = pointRun(study, "JETSM1", "D", "27");
    EXPECT_EQ(run.status, 0) << run.console;
    std::vector<std::string> points;
    for (const std::string& row : tableRows(study / kTable))
        if (row.find("|POINTS|") != std::string::npos) points.push_back(row);
    EXPECT_EQ(points, (std::vector<std::string>{
                          "CASE1|JETSM1|D|27|POINTS|1|1|0.0|0.0|20.0|84.40|D|",
                          "CASE1|JETSM1|D|27|POINTS|1|2|2400.0|0.0|140.0|84.40|D|",
                          "CASE1|JETSM1|D|27|POINTS|1|3|6800.0|1000.0|142.0|85.70|D|",
                          "CASE1|JETSM1|D|27|POINTS|1|4|33000.0|3300.0|210.0|62.60|D|",
                          "CASE1|JETSM1|D|27|POINTS|1|5|43700.0|3800.0|265.0|59.30|D|",
                          "CASE1|JETSM1|D|27|POINTS|1|6|57100.0|5500.0|271.0|61.40|D|",
                          "CASE1|JETSM1|D|27|POINTS|1|7|95700.0|10000.0|291.0|66.50|D|"}));
}

// An approach starts before the threshold at a negative distance. At least one point must sit at
// distance 0 and altitude 0.
TEST(ProfilePointProgram, AnApproachEndsAtTouchdown) {
    const fs::path study = demoCopy();
    const ProgramRun run = pointRun(study, "JETLG1", "A", "27");
    EXPECT_EQ(run.status, 0) << run.console;
    const auto rows = splitRows(tableRows(study / kTable));
    ASSERT_FALSE(rows.empty());
    bool touchdown = false;
    for (const auto& row : rows) {
        EXPECT_EQ(row[2], "A");
        EXPECT_EQ(row[4], "STANDARD");
        // Exact equality works here because the table writes these values with one decimal and
        // touchdown is printed as 0.0.
        touchdown = touchdown || (std::stod(row[7]) == 0.0 && std::stod(row[8]) == 0.0);
    }
    EXPECT_LT(std::stod(rows.front()[7]), 0.0);
    EXPECT_TRUE(touchdown);
}

// Neither case is an error. An unknown aircraft leaves the table empty, and an unknown runway end
// falls back to 8 knots on a level runway, as in the set-up cases.
TEST(ProfilePointProgram, UnknownAircraftOrRunwayEndTheRunWithoutAnError) {
    struct {
        std::string aircraft, runway;
        bool rows;
    } cases[] = {
        // Nothing to compute: an empty table.
        {"NOSUCH", "09", false},
        // Computed with 8 knots on a level runway.
        {"JETLG1", "99", true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.aircraft + " " + t.runway);
        const fs::path study = demoCopy();
        const ProgramRun run = pointRun(study, t.aircraft, "D", t.runway);
        EXPECT_EQ(run.status, 0) << run.console;
        ASSERT_TRUE(fs::exists(study / kTable));
        EXPECT_EQ(tableRows(study / kTable).empty(), !t.rows);
        // Both runs must leave the case's message file free of message lines.
        EXPECT_TRUE(messageLines(readText(study / "CASE1" / "Error&Warning.txt")).empty());
    }
}

// A second run in the same study writes over the first table instead of appending, so only
// approach rows remain.
TEST(ProfilePointProgram, AnEarlierTableIsReplaced) {
    const fs::path study = demoCopy();
    ASSERT_EQ(pointRun(study, "JETLG1", "D", "09").status, 0);
    ASSERT_FALSE(tableRows(study / kTable).empty());
    ASSERT_EQ(pointRun(study, "JETLG1", "A", "09").status, 0);
    const auto rows = splitRows(tableRows(study / kTable));
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) EXPECT_EQ(row[2], "A");
}

}  // namespace
