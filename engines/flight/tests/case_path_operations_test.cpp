// A case's calculated operations and run-ups read back into aircraft, profiles, computed
// profiles, tracks, flight paths and operations.
#include <gtest/gtest.h>

#include "engines/flight/case_path_operations.h"
#include "engines/flight/operations.h"
#include "engines/flight/phases.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

class CaseOperations : public FlightInputTest {
protected:
    void SetUp() override {
        FlightInputTest::SetUp();
        // The elevation is the first field of every computed-profile key, which is 100 in the
        // tests below.
        study.airportElevation = 100.0;
        Case& c = firstCase();
        c.temperature = 59.0;
        c.pressure = 29.92;
        c.headwind = 8.0;
        // Only end 09 gets the headwind change and gradient. The expected keys show 8.8 there
        // against the case's 8.0 at the helipad and on overflights, and the gradient 0.005 appears
        // as +0.50 on the departure key alone.
        RunwayEnd& e09 = study.runwayEnds.findOrCreate("09");
        e09.headwindChange = 10.0;
        e09.gradient = 0.005;
        // Marking H1 as not a runway makes it a helipad, where helicopters are accepted and
        // airplanes are refused.
        study.runwayEnds.findOrCreate("H1").isRunway = false;
        study.acftIdList.emplace("JET1", 'C');
        study.acftIdList.emplace("HEL1", 'H');
    }
    // An ops_calc.dbf row: aircraft, operation, profile, stage, runway end, track, sub-track,
    // and one count by day.
    static std::vector<std::string> row(const char* aircraft, const char* op, const char* end,
                                        const char* track, const char* sub, const char* day) {
        // The fields follow the order the expansion writes. The empty field is the group, and the
        // second and third counts are 0.
        return {aircraft, op, "std", "1", end, track, sub, "", day, "0", "0"};
    }
    Profile& profile(const char* aircraft, const char* key) {
        // Assumes the read has made both the aircraft and the profile. Profile keys are
        // operation-profile-stage, so D, std and 1 give DEP-STD-1.
        return *study.aircraft.find(aircraft)->profiles.find(key);
    }
};

TEST_F(CaseOperations, ComputedProfilesAreKeyedByTheRunConditions) {
    caseTable("ops_calc.dbf", {row("JET1", "D", "09", "T1", "0", "1"),
                               row("JET1", "A", "09", "T1", "0", "1"),
                               row("HEL1", "D", "H1", "H", "0", "1"),
                               row("JET1", "V", "", "V1", "0", "1")});
    readCaseRunupsAndCalculatedOperations(*global, study, firstCase());
    const ComputedProfile& dep = profile("JET1", "DEP-STD-1").computedProfiles.front();
    EXPECT_EQ(dep.key, "100 59.0 29.92 8.8 +0.50");
    EXPECT_DOUBLE_EQ(dep.headwind, 8.8);
    EXPECT_EQ(dep.gradient, 0.005);
    EXPECT_EQ(dep.temperature, 59.0);
    // The approach key carries no gradient field.
    EXPECT_EQ(profile("JET1", "APP-STD-1").computedProfiles.front().key, "100 59.0 29.92 8.8");
    EXPECT_EQ(profile("HEL1", "DEP-STD-1").computedProfiles.front().key, "100 59.0 29.92 8.0");
    EXPECT_EQ(profile("JET1", "OVF-STD-1").computedProfiles.front().key, "100 59.0 29.92 8.0");
    EXPECT_TRUE(study.aircraft.find("HEL1")->isHelicopter());
    EXPECT_NE(dynamic_cast<HelicopterProfile*>(&profile("HEL1", "DEP-STD-1")), nullptr);

    // Helicopter tracks are keyed end-DEP-track-sub on their pad and marked kind H. The overflight
    // row, which has no runway end, goes into vectorTracks as OVF-V1-0.
    const Track& helo = *study.runwayEnds.find("H1")->tracks.find("H1-DEP-H-0");
    EXPECT_EQ(helo.kind, 'H');
    const Track& over = *study.vectorTracks.find("OVF-V1-0");
    EXPECT_EQ(over.kind, 'A');
    EXPECT_EQ(over.operation, 'V');
    ASSERT_EQ(firstCase().operations.size(), 4u);
    // Operations keep the row order: the third row, the helicopter, becomes a HeloOperation, and
    // the overflight a plain FlightOperation.
    EXPECT_NE(dynamic_cast<HeloOperation*>(firstCase().operations.item(2)), nullptr);
    EXPECT_NE(dynamic_cast<FlightOperation*>(firstCase().operations.item(3)), nullptr);
    EXPECT_FALSE(global->fatal());
}

TEST_F(CaseOperations, SubTracksAndCircuits) {
    caseTable("ops_calc.dbf", {row("JET1", "D", "09", "T1", "0", "1"),
                               row("JET1", "D", "09", "T1", "1", "0"),
                               row("JET1", "F", "09", "C", "0", "2")});
    readCaseRunupsAndCalculatedOperations(*global, study, firstCase());
    const ComputedProfile& dep = profile("JET1", "DEP-STD-1").computedProfiles.front();
    // The two sub-tracks of T1 share one computed profile and give it one flight path each, keyed
    // end-operation-track-sub.
    ASSERT_EQ(dep.flightPaths.size(), 2u);
    EXPECT_EQ(dep.flightPaths[0].key, "09-DEP-T1-0");
    EXPECT_EQ(dep.flightPaths[1].key, "09-DEP-T1-1");
    // The row without operations still makes its track known.
    EXPECT_NE(study.runwayEnds.find("09")->tracks.find("09-DEP-T1-1"), nullptr);
    const Track& circuit = *study.runwayEnds.find("09")->tracks.find("09-TGO-C-0");
    // A circuit row F makes a TGO track, while its profile is CIR and keeps operation F.
    EXPECT_EQ(circuit.operation, 'T');
    EXPECT_EQ(profile("JET1", "CIR-STD-1").operation, 'F');
    // The zero-count row adds no operation, so the circuit is item 1, with its count of 2.
    ASSERT_EQ(firstCase().operations.size(), 2u);
    EXPECT_EQ(static_cast<PathOperation*>(firstCase().operations.item(1))->counts[0], 2.0);
}

TEST_F(CaseOperations, ReferencesAreChecked) {
    caseTable("ops_calc.dbf", {row("OTHER", "D", "RW99", "T", "0", "1"),
                               row("HEL1", "D", "09", "T", "0", "1"),
                               row("JET1", "D", "H1", "T", "0", "1"),
                               row("JET1", "Z", "09", "T", "0", "1")});
    // Reads only ops_calc.dbf. Each bad reference is reported, yet the unknown runway end and
    // aircraft are still created.
    readCalculatedOperations(*global, study, firstCase());
    EXPECT_NE(study.runwayEnds.find("RW99"), nullptr);
    EXPECT_FALSE(study.aircraft.find("OTHER")->isHelicopter());
    const std::string text = messages();
    // Record 4 field 2 is the operation letter of the fourth row.
    for (const char* line : {"E> Cannot find aircraft on acftIdList OTHER\n",
                             "E> Cannot find record for runway end RW99\n",
                             "E> Helicopter on runway end 09\n", "E> Airplane on helipad H1\n",
                             "E> Bad character 'Z' in record 4 field 2 in file "})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(CaseOperations, RunupsAndAMissingTable) {
    // JET2 is not on acftIdList, yet the run-up still resolves to an aircraft of that key. Its
    // fields give key R1, a y position of -0.25, a duration of 30 and counts 1, 2 and 3.
    caseTable("ops_rnup.dbf", {{"JET2", "R1", "0.5", "-0.25", "90", "55", "30", "1", "2", "3"}});
    readCaseRunupsAndCalculatedOperations(*global, study, firstCase());
    ASSERT_EQ(firstCase().operations.size(), 1u);
    const auto& runup = dynamic_cast<RunupOperation&>(*firstCase().operations.first());
    EXPECT_EQ(runup.key, "R1");
    EXPECT_EQ(runup.aircraft->key, "JET2");
    EXPECT_EQ(runup.position.y, -0.25);
    EXPECT_EQ(runup.duration, 30.0);
    EXPECT_EQ(runup.counts[2], 3.0);
    // A missing ops_calc.dbf is only a warning, given once, and the run-up is still read.
    EXPECT_EQ(countOf("w  Cannot open file " + firstCase().folder + "ops_calc.dbf\n"), 1);
}

// A run-up table named in the case but no readable file (a link that leads nowhere, a folder)
// is no missing table: the run ends naming it, whatever else the case holds.
TEST_F(CaseOperations, ARunupTableThatIsThereButCannotBeReadEndsTheRunNamingIt) {
    caseTable("ops_calc.dbf", {row("JET1", "D", "09", "T1", "0", "1")});
    const fs::path civil = folder.dir / "CASE1" / "ops_rnup.dbf",
                   military = folder.dir / "CASE1" / "milops_rnup.dbf";
    // The link points at a file that was never made, and the military table is a folder. Both
    // names exist, but neither is a regular file.
    fs::create_symlink(folder.dir / "gone.dbf", civil);
    fs::create_directory(military);
    readCaseRunupsAndCalculatedOperations(*global, study, firstCase());
    // Reading goes on past both failures: the flight is read, the run is marked fatal, and there
    // is one error per table.
    EXPECT_EQ(firstCase().operations.size(), 1u) << "the flight is read";
    EXPECT_TRUE(global->fatal());
    for (const fs::path& table : {civil, military})
        EXPECT_EQ(countOf("E> DBF file '" + table.string() + "' is not a regular file\n"), 1)
            << messages();
}

}  // namespace
