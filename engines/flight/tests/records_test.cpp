/*
 * Exercises the study's record classes directly, without running the program. New records are
 * created through their owners, and each test checks that they join the owner's keyed list and
 * report the identity and operation texts the rest of the code prints. Airport builds one small
 * linked study shared by most tests. Every record is held by shared pointers, so weak pointers are
 * used to prove that clearing or finishing the study frees all of them, even records that point at
 * each other. The last tests use the one-case fixture, whose finish() writes the messages and
 * releases the study.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/study.h"
#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// shared_from_this requires the record to be already owned by a shared pointer, which the owning
// lists provide. The weak pointer returned does not keep the record alive; it expires when the
// last owner lets go.
template <class T>
std::weak_ptr<NamedRecord> watch(T& record) {
    return record.shared_from_this();
}

// A small airport: runway RW09/RW27, helipad H1, an airplane on a departure track and an
// overflight track, a helicopter, and one case flying them.
struct Airport {
    // The pointers below point into records the study owns and stay valid only while the study
    // holds them.
    Study study;
    Case* c = nullptr;
    RunwayEnd* rw09 = nullptr;
    RunwayEnd* rw27 = nullptr;
    Aircraft* airplane = nullptr;
    Profile* departure = nullptr;
    ComputedProfile* computed = nullptr;
    Track* depTrack = nullptr;
    Track* ovfTrack = nullptr;
    FlightPath* depPath = nullptr;
    FlightPath* ovfPath = nullptr;

    // The case is moved into the study, so c is taken from the study's list rather than from the
    // moved-from local.
    Airport() {
        Case one("CASE1/");
        one.temperature = 59.0;
        one.pressure = 29.92;
        study.addCase(std::move(one));
        c = study.cases.first();
        rw09 = &study.runwayEnds.findOrCreate("RW09");
        rw27 = &study.runwayEnds.findOrCreate("RW27");
        // Each end of the runway points to the other; collectGraphics relies on this to add both
        // ends of a runway.
        rw09->otherEnd = rw27;
        rw27->otherEnd = rw09;
        airplane = &study.aircraft.emplace("JETLG1", 'C');
        departure = &Profile::create(*airplane, "DEP-STANDARD-1", 'D', "STANDARD", "1");
        // The key and values match what the set-up produces for a departure on RW09: 8.8 knots and
        // a 0.005 gradient.
        computed = &ComputedProfile::create(*departure, "100 59.0 29.92 8.8 +0.50", *c, 8.8, 0.005);
        depTrack = &Track::create(*rw09, "RW09-DEP-D1-0", 'A', 'D', "D1", "0");
        // A vector track belongs to the study rather than to a runway end, and its operation is
        // set to 'V' regardless of the letter passed here.
        ovfTrack = &Track::createVector(study, "OVF-V1-A", 'A', "V1", "A");
        depPath = &FlightPath::create(*computed, *depTrack, 'D');
        ovfPath = &FlightPath::create(*computed, *ovfTrack, 'V');
    }
};

TEST(FlightRecords, NewRecordsEnterTheirOwnersLists) {
    Airport a;
    EXPECT_EQ(a.airplane->profiles.find("DEP-STANDARD-1"), a.departure);
    EXPECT_EQ(a.departure->owner, a.airplane);
    EXPECT_EQ(a.departure->computedProfiles.first(), a.computed);
    EXPECT_EQ(a.computed->temperature, 59.0);
    EXPECT_EQ(a.computed->pressure, 29.92);
    EXPECT_EQ(a.rw09->tracks.find("RW09-DEP-D1-0"), a.depTrack);
    EXPECT_EQ(a.study.vectorTracks.find("OVF-V1-A"), a.ovfTrack);
    EXPECT_EQ(a.ovfTrack->operation, 'V');
    EXPECT_EQ(a.computed->flightPaths.find("RW09-DEP-D1-0"), a.depPath);
    EXPECT_EQ(a.depPath->track, a.depTrack);

    // The case's operation list keeps insertion order: the runup keyed PAD1 would sort before
    // RW09-DEP-D1-0, yet it comes second.
    FlightOperation& op = FlightOperation::create(*a.c, *a.airplane, *a.depPath, {1, 0, 2});
    RunupOperation& runup = RunupOperation::create(*a.c, *a.airplane, "PAD1");
    // Operations keep the case's order of arrival.
    ASSERT_EQ(a.c->operations.size(), 2u);
    EXPECT_EQ(a.c->operations.item(0), &op);
    EXPECT_EQ(a.c->operations.item(1), &runup);
    EXPECT_EQ(op.key, "RW09-DEP-D1-0");

    Grid& grid = Grid::create(*a.c, "G1", 'S');
    EXPECT_EQ(a.c->grids.find("G1"), &grid);
    EXPECT_EQ(grid.owner, a.c);

    // The key is the number zero-padded to five digits: 12 becomes 00012.
    AirportOperation& row = AirportOperation::create(*a.c, 12);
    EXPECT_EQ(row.key, "00012");
    EXPECT_EQ(a.c->airportOperations.find("00012"), &row);
}

TEST(FlightRecords, OperationIdentityFields) {
    Airport a;
    Aircraft& helo = a.study.aircraft.emplace("H500", 'H');
    RunwayEnd& pad = a.study.runwayEnds.findOrCreate("H1");
    // A helipad is not a runway, so it serves as its own other end.
    pad.isRunway = false;
    pad.otherEnd = &pad;
    Profile& heloDep = HelicopterProfile::create(helo, "DEP-STD-1", 'D', "STD", "1");
    ComputedProfile& heloComputed = ComputedProfile::create(heloDep, "100 59.0 29.92 8.0", *a.c, 8, 0);
    Track& padTrack = Track::create(pad, "H1-DEP-HT-0", 'H', 'D', "HT", "0");
    Profile& overflight = Profile::create(*a.airplane, "OVF-STANDARD-1", 'V', "STANDARD", "1");
    ComputedProfile& ovfComputed = ComputedProfile::create(overflight, "100 59.0 29.92 8.0", *a.c, 8, 0);

    Operation& dep = FlightOperation::create(*a.c, *a.airplane, *a.depPath, {1, 0, 0});
    Operation& ovf = FlightOperation::create(*a.c, *a.airplane,
                                             FlightPath::create(ovfComputed, *a.ovfTrack, 'V'),
                                             {1, 0, 0});
    Operation& heli = HeloOperation::create(*a.c, helo,
                                            FlightPath::create(heloComputed, padTrack, 'D'),
                                            {0, 1, 0});
    Operation& runup = RunupOperation::create(*a.c, *a.airplane, "PAD1");
    // A bare Operation with no flight path reports type '?' and empty texts.
    Operation base("X", *a.c, *a.airplane, nullptr);

    struct {
        Operation* op;
        char type;
        std::vector<std::string> texts;  // profile id, stage, runway, track, sub-track
    } rows[] = {
        {&dep, 'D', {"STANDARD", "1", "RW09", "D1", "0"}},
        {&ovf, 'V', {"STANDARD", "1", "OVF", "V1", "A"}},
        {&heli, 'D', {"STD", "1", "H1", "HT", "0"}},
        {&runup, 'R', {"PAD1", "-", "---", "---", "-"}},
        {&base, '?', {"", "", "", "", ""}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.op->operationType(), r.type) << r.op->key;
        std::vector<std::string> texts = {r.op->profileIdText(), r.op->stageText(),
                                          r.op->runwayText(), r.op->trackText(),
                                          r.op->subTrackText()};
        EXPECT_EQ(texts, r.texts) << r.op->key;
    }
}

// Departures add their runway end and its other end; overflights add only their track, and runups
// add nothing. Calling it twice for the same departure adds no duplicates.
TEST(FlightRecords, CollectGraphicsAddsEndsInPairsAndTracksOnce) {
    Airport a;
    SortedList<RunwayEnd> ends(10, false);
    SortedList<Track> tracks(10, true);
    Operation& dep = FlightOperation::create(*a.c, *a.airplane, *a.depPath, {1, 0, 0});
    Operation& ovf = FlightOperation::create(*a.c, *a.airplane, *a.ovfPath, {1, 0, 0});
    Operation& runup = RunupOperation::create(*a.c, *a.airplane, "PAD1");

    runup.collectGraphics(ends, tracks);
    EXPECT_EQ(ends.size() + tracks.size(), 0u);
    ovf.collectGraphics(ends, tracks);
    EXPECT_EQ(ends.size(), 0u);  // an overflight has no runway end
    ASSERT_EQ(tracks.size(), 1u);
    dep.collectGraphics(ends, tracks);
    dep.collectGraphics(ends, tracks);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends.item(0), a.rw09);
    EXPECT_EQ(ends.item(1), a.rw27);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks.item(0), a.ovfTrack);  // "OVF-..." sorts before "RW09-..."
    EXPECT_EQ(tracks.item(1), a.depTrack);
}

// Identity texts put the owner's key before the record's own key, so a track on RW09 reads
// RW09-RW09-DEP-D1-0. Thrust type T reads MaxTakeoff and a blank reads Blank, and an airport
// operation with operation F reads CIR.
TEST(FlightRecords, IdentityTexts) {
    Airport a;
    Substitution& sub = a.study.substitutions.emplace("SUB1");
    AircraftId& id = a.study.acftIdList.emplace("JETLG1", 'C');
    TrackSplit& split = a.study.trackSplits.emplace("RW09-D-D1", "RW09", "D1");
    AirportOperation& byAircraft = AirportOperation::create(*a.c, 1);
    byAircraft.aircraft = &id;
    byAircraft.operation = 'D';
    byAircraft.stage = "1";
    AirportOperation& bySubstitution = AirportOperation::create(*a.c, 2);
    bySubstitution.substitution = &sub;
    bySubstitution.operation = 'F';
    bySubstitution.stage = "3";
    FlightOperationInput& flight = FlightOperationInput::create(*a.c, 1);
    flight.aircraft = &id;
    flight.operation = 'D';
    flight.profileId = "STANDARD";
    flight.stage = "1";
    flight.trackSplit = &split;

    struct {
        std::string text;
        std::string expected;
    } rows[] = {
        {a.departure->identity(), "JETLG1-DEP-STANDARD-1"},
        {a.computed->identity(), "JETLG1-DEP-STANDARD-1 (100 59.0 29.92 8.8 +0.50)"},
        {a.depTrack->identity(), "RW09-RW09-DEP-D1-0"},
        {a.ovfTrack->identity(), "OVF-OVF-V1-A"},
        {a.depPath->identity(),
         "JETLG1-DEP-STANDARD-1 (100 59.0 29.92 8.8 +0.50) RW09-RW09-DEP-D1-0"},
        {FlapCoefficients::create(*a.airplane, "15").identity(), "JETLG1-15"},
        {ThrustCoefficients::create(*a.airplane, "J-T", 'J', 'T').identity(), "JETLG1-MaxTakeoff"},
        {ThrustCoefficients::create(*a.airplane, "J- ", 'J', ' ').identity(), "JETLG1-Blank"},
        {byAircraft.identity(), "JETLG1-DEP-1"},
        {bySubstitution.identity(), "SUB1-CIR-3"},
        {flight.identity(), "JETLG1-DEP-STANDARD-1-RW09-D1"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.text, r.expected);
}

// Curve keys are the thrust as nine characters, zero-padded with two decimals. Comparing them as
// strings therefore gives numeric order for thrusts from 0 to 999999.99, even though they are
// inserted here out of order.
TEST(FlightRecords, NpdCurveKeysSortInThrustOrder) {
    NoiseGroup group("CFM563");
    EXPECT_EQ(group.npdCurvesIfAny(0, 1), nullptr);  // made with its first curve
    for (double thrust : {12000.0, 500.0, 4000.5, 999999.99, 0.0, 22000.0})
        NpdCurve::create(group, 0, 1, thrust);
    const SortedList<NpdCurve>* curves = group.npdCurvesIfAny(0, 1);
    ASSERT_NE(curves, nullptr);
    std::vector<std::string> keys;
    for (const NpdCurve& curve : *curves) {
        keys.push_back(curve.key);
        EXPECT_EQ(curve.mode, 'D');
        // A new curve starts in mode D with -99 in its exposure values, at least at index 10.
        EXPECT_EQ(curve.exposure[10], -99.0);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"000000.00", "000500.00", "004000.50", "012000.00",
                                              "022000.00", "999999.99"}));
    // Curves made only under (0, 1) leave the other index pairs without a list.
    EXPECT_EQ(group.npdCurvesIfAny(1, 1), nullptr);
    EXPECT_EQ(group.npdCurvesIfAny(3, 0), nullptr);
}

// The base step and segment classes compute nothing: both return false and add no points. Only the
// segment type letter differs, S for straight and R for turn.
TEST(FlightRecords, BaseStepsAndSegmentsAddNothing) {
    Airport a;
    ProfilePoint next("next point");
    Global global;
    EXPECT_FALSE(ProcedureStep("01").compute(*a.computed, global));
    EXPECT_FALSE(HelicopterStep("01").compute(*a.computed, next, global));
    EXPECT_EQ(StraightSegment("001").type, 'S');
    EXPECT_EQ(TurnSegment("002").type, 'R');
    EXPECT_EQ(a.computed->points.size(), 0u);
}

// Releasing the study frees every record, also records several lists hold; the
// sanitizers report any that stays.
TEST(FlightRecords, ReleasingTheStudyFreesEverything) {
    // Declared outside the block, so the weak pointers outlive the Airport and can be checked
    // after its study is cleared.
    std::vector<std::weak_ptr<NamedRecord>> watched;
    {
        Airport a;
        Case& c = *a.c;
        FlightOperation& op = FlightOperation::create(c, *a.airplane, *a.depPath, {1, 0, 0});
        NoiseGroup& group = a.study.noiseGroups.findOrCreate("CFM563");
        // The noise group holds the airplane and the case holds the group, so the airplane stays
        // reachable from outside the aircraft list.
        group.aircraft.insert(*a.airplane);
        c.noiseGroups.insert(group);
        NpdCurve& curve = NpdCurve::create(group, 0, 0, 4000);
        AircraftId& id = a.study.acftIdList.emplace("JETLG1", 'C');
        AircraftGroup& ag = a.study.groups.findOrCreate("G1");
        ag.members.insert(id);
        // The aircraft id and its group point at each other, a loop the study's clear must still
        // free.
        id.group = &ag;
        Substitution& sub = a.study.substitutions.emplace("SUB1");
        SubstitutionMember& member = sub.members.emplace(id, 60.0);
        ProfileId& pid = id.profileIds.findOrCreate("D-STANDARD");
        StageKey& stage = pid.stages.findOrCreate("1");
        HeloNoiseGroup& hng = a.study.heloNoiseGroups.findOrCreate("HNG");
        HeloNpdCurve& hcurve = hng.npdCurves(0, 3).emplace("A-G-S", hng, 'A', 'G');
        DirectivityGroup& dg = a.study.directivityGroups.findOrCreate("DG");
        Directivity& dir = dg.records.findOrCreate("DGSG");
        PathPoint& point = a.depPath->points.emplace();
        TrackPoint& tpoint = a.depTrack->points.emplace();
        TrackSegment& segment = a.depTrack->segments.emplace<TurnSegment>("001");
        watched = {watch(c),     watch(op),    watch(group),  watch(curve), watch(id),
                   watch(ag),    watch(sub),   watch(member), watch(pid),   watch(stage),
                   watch(hng),   watch(hcurve), watch(dg),    watch(dir),   watch(point),
                   watch(tpoint), watch(segment), watch(*a.airplane), watch(*a.departure),
                   watch(*a.computed), watch(*a.depTrack), watch(*a.ovfTrack),
                   watch(*a.depPath), watch(*a.rw09)};
        // The airplane is also held by its noise group: it outlives the aircraft list.
        a.study.aircraft.clear();
        // Index 17 is the airplane, still held through its noise group.
        EXPECT_FALSE(watched[17].expired());
        a.study.clear();
        for (size_t i = 0; i < watched.size(); ++i) EXPECT_TRUE(watched[i].expired()) << i;
    }
}

using RecordRun = OneCaseRun;

// The helicopter noise-curve mode S is refused: create returns null and marks the run fatal.
TEST_F(RecordRun, HelicopterCurveOfTheStepOnlyModeIsRefused) {
    HeloNoiseGroup& group = study.heloNoiseGroups.findOrCreate("HNG1");
    EXPECT_EQ(HeloNpdCurve::create(group, "A-S-L", 'A', 'S', global), nullptr);
    EXPECT_TRUE(global.fatal());
    HeloNpdCurve* curve = HeloNpdCurve::create(group, "P-X-C", 'P', 'X', global);
    ASSERT_NE(curve, nullptr);
    // A valid curve goes into the list under (1, 15); the error for S must not also bring up a Bad
    // character message.
    EXPECT_EQ(group.npdCurves(1, 15).first(), curve);  // perceived, taxi
    finish();
    const std::string text = errorText();
    EXPECT_NE(text.find("E> Helo NPD opMode cannot be type 'S' for noiseGroup HNG1\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Bad character"), std::string::npos) << text;
}

// A profile with no computed profiles computes nothing, sets no fatal state, and finish returns 0.
TEST_F(RecordRun, ProfileWithoutComputedProfilesComputesNothing) {
    Aircraft& airplane = study.aircraft.emplace("JETLG1", 'C');
    Profile& profile = Profile::create(airplane, "DEP-STANDARD-1", 'D', "STANDARD", "1");
    profile.compute(global);
    EXPECT_FALSE(global.fatal());
    EXPECT_EQ(finish(), 0);
}

// finish releases the study: the case, the aircraft and the runup all expire, and the study's
// lists are empty.
TEST_F(RecordRun, FinishReleasesTheStudy) {
    ASSERT_EQ(study.cases.size(), 1u);
    Case& c = study.cases.front();
    Aircraft& airplane = study.aircraft.emplace("JETLG1", 'C');
    RunupOperation& runup = RunupOperation::create(c, airplane, "PAD1");
    std::weak_ptr<NamedRecord> watchedCase = watch(c), watchedAircraft = watch(airplane),
                               watchedRunup = watch(runup);
    finish();
    EXPECT_TRUE(watchedCase.expired());
    EXPECT_TRUE(watchedAircraft.expired());
    EXPECT_TRUE(watchedRunup.expired());
    EXPECT_EQ(study.cases.size() + study.aircraft.size(), 0u);
}

}  // namespace
