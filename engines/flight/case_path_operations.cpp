// A case's run-ups and calculated operations read back for the flight paths: each row
// becomes an operation under its aircraft, profile, computed profile and flight path, and
// names the runway end and track it uses.
#include <array>
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/airport_layout.h"
#include "engines/flight/case.h"
#include "engines/flight/enums.h"
#include "engines/flight/folders.h"
#include "engines/flight/global.h"
#include "engines/flight/operations.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/case_path_operations.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

// A found record is returned as it is, even when its kind disagrees with `helicopter`; only a new
// one takes 'H' or '?'.
Aircraft& findOrCreateAircraft(Study& study, const std::string& id, bool helicopter) {
    if (Aircraft* found = study.aircraft.find(id)) return *found;
    return study.aircraft.emplace(id, helicopter ? 'H' : '?');
}

// The operation, profile id and stage only shape a new profile; a found one is returned unchanged.
Profile& findOrCreateProfile(Aircraft& aircraft, const std::string& key, char operation,
                             const std::string& profileId, const std::string& stage) {
    if (Profile* found = aircraft.profiles.find(key)) return *found;
    if (aircraft.isHelicopter())
        return HelicopterProfile::create(aircraft, key, operation, profileId, stage);
    return Profile::create(aircraft, key, operation, profileId, stage);
}

std::string conditionsKey(double elevation, const Case& c, double headwind, double gradient,
                          bool withGradient) {
    // Values are rounded as printed, so cases that agree to these digits share one key: elevation
    // 645.3, 59 °F, 29.92 inHg and 8 kt give "645 59.0 29.92 8.0", and a gradient of 0.015 adds "
    // +1.50".
    std::string key =
        formatted("%.0f %.1f %.2f %.1f", elevation, c.temperature, c.pressure, headwind);
    if (withGradient) key += formatted(" %+.2f", gradient * 100.0);
    return key;
}

namespace {

// The headwind every helicopter row and every row without a runway end is computed with, whatever
// the case's headwind.
constexpr double kHelicopterHeadwindKnots = 8.0;

std::array<double, 3> countsFrom(const InputTable& table, int firstField) {
    return {table.real(firstField), table.real(firstField + 1), table.real(firstField + 2)};
}

// The runway end of a row's field 5, checked against the aircraft's kind; a placeholder
// with an error line when it is unknown.
RunwayEnd& rowRunwayEnd(const InputTable& table, Study& study, bool helicopter,
                        Global& global) {
    const std::string id = table.text(5);
    RunwayEnd* end = study.runwayEnds.find(id);
    // An unknown end is reported and a placeholder is used, so the row still gets its profile,
    // track and operation.
    if (!end) {
        global.errorLine("Cannot find record for runway end", id);
        return study.runwayEnds.findOrCreate(id);
    }
    // A kind mismatch is only reported; the row goes on with this end.
    if (helicopter && end->isRunway) global.errorLine("Helicopter on runway end", id);
    if (!helicopter && !end->isRunway) global.errorLine("Airplane on helipad", id);
    return *end;
}

struct Conditions {
    std::string key;
    double headwind = kHelicopterHeadwindKnots;
    double gradient = 0.0;
};

Conditions conditionsOf(const Study& study, const Case& c, const RunwayEnd* end,
                        bool helicopter, char operation) {
    Conditions conditions;
    if (helicopter || !end) {
        conditions.key = conditionsKey(study.airportElevation, c, conditions.headwind, 0.0, false);
        return conditions;
    }
    // The case headwind scaled by the end's percent change: 10 kt with a change of 20 gives 12 kt.
    conditions.headwind = c.headwind * (1.0 + end->headwindChange * 0.01);
    conditions.gradient = end->gradient;
    // Arrivals leave the gradient out of the key, so arrivals at ends differing only in gradient
    // share one computed profile, made with the gradient of the first such row.
    conditions.key = conditionsKey(study.airportElevation, c, conditions.headwind,
                                   conditions.gradient, operation != 'A');
    return conditions;
}

Track& findOrCreateTrack(Study& study, RunwayEnd* end, const Aircraft& aircraft,
                         char operation, const std::string& operationName,
                         const std::string& trackId, const std::string& subTrackId) {
    const std::string tail = "-" + trackId + "-" + subTrackId;
    // Vector tracks belong to the study, keyed by the name of 'V', and airplanes and helicopters
    // share them; the row that first needs one sets its kind.
    if (!end) {
        const std::string key = operationTypes.name_of('V') + tail;
        if (Track* found = study.vectorTracks.find(key)) return *found;
        return Track::createVector(study, key, aircraft.isHelicopter() ? 'H' : 'A', trackId,
                                   subTrackId);
    }
    // Runway tracks belong to their end: end key K, operation name N, track 3 and sub-track 0 give
    // "K-N-3-0"; an 'F' track is made as a 'T' track.
    const std::string key = end->key + "-" + operationName + tail;
    if (Track* found = end->tracks.find(key)) return *found;
    return Track::create(*end, key, end->isRunway ? 'A' : 'H', operation == 'F' ? 'T' : operation,
                         trackId, subTrackId);
}

// Fields read: 1 aircraft, 2 operation code, 3 profile, 4 stage, 5 runway end, 6 and 7 track and
// sub-track, 9 to 11 counts.
void readCalculatedOperation(const InputTable& table, Study& study, Case& c, Global& global) {
    const std::string aircraftId = table.text(1);
    const char operation = table.code(2);
    const std::string profileId = table.upperText(3);
    const std::string stage = table.upperText(4);

    const AircraftId* listed = study.acftIdList.find(aircraftId);
    // An aircraft missing from the list is reported and then taken as an airplane.
    if (!listed) global.errorLine("Cannot find aircraft on acftIdList", aircraftId);
    const bool helicopter = listed && listed->kind == 'H';
    Aircraft& aircraft = findOrCreateAircraft(study, aircraftId, helicopter);

    // The code is checked against the set for the aircraft's kind, and its name in that set builds
    // the profile and track keys.
    const Enum& operations = helicopter ? heloOperationTypes : operationTypes;
    table.check(operations, 2);
    const std::string& operationName = operations.name_of(operation);
    Profile& profile = findOrCreateProfile(aircraft, operationName + "-" + profileId + "-" + stage,
                                           operation, profileId, stage);

    // Code 'V' reads no runway end and flies a vector track.
    RunwayEnd* end = operation == 'V' ? nullptr : &rowRunwayEnd(table, study, helicopter, global);
    const Conditions conditions = conditionsOf(study, c, end, helicopter, operation);
    ComputedProfile* computed = profile.computedProfiles.find(conditions.key);
    if (!computed)
        computed = &ComputedProfile::create(profile, conditions.key, c, conditions.headwind,
                                            conditions.gradient);

    // Airplane 'F' rows use the name of 'T' and so share 'T' tracks; helicopter 'F' rows keep
    // their own name.
    const std::string& trackOperation =
        operation == 'F' && !helicopter ? operationTypes.name_of('T') : operationName;
    Track& track = findOrCreateTrack(study, end, aircraft, operation, trackOperation,
                                     table.text(6), table.text(7));
    FlightPath* path = computed->flightPaths.find(track.key);
    if (!path) path = &FlightPath::create(*computed, track, operation);

    const std::array<double, 3> counts = countsFrom(table, 9);
    // Rows whose counts sum to zero or less add no operation, but the aircraft, profile, computed
    // profile, track and flight path made above remain.
    if (counts[0] + counts[1] + counts[2] <= 0.0) return;
    if (helicopter)
        HeloOperation::create(c, aircraft, *path, counts);
    else
        FlightOperation::create(c, aircraft, *path, counts);
}

}  // namespace

void readRunupOperations(Global& global, Study& study, Case& c, char kind) {
    // Any kind but 'M' reads ops_rnup.dbf; readTable's result is not looked at here, so unlike
    // ops_calc.dbf this adds no warning for a missing table.
    const char* name = kind == 'M' ? "milops_rnup.dbf" : "ops_rnup.dbf";
    readTable(global, c.folder, name, [&](InputTable& table) {
        // Missing aircraft are made as airplanes. Fields: 2 passed to create, 3 and 4 the point, 5
        // heading, 6 thrust, 7 duration, 8 to 10 counts.
        Aircraft& aircraft = findOrCreateAircraft(study, table.text(1), false);
        RunupOperation& runup = RunupOperation::create(c, aircraft, table.text(2));
        runup.position = studyPoint(study, table.real(3), table.real(4));
        runup.heading = table.real(5);
        runup.thrust = table.real(6);
        runup.duration = table.real(7);
        runup.counts = countsFrom(table, 8);
    });
}

void readCalculatedOperations(Global& global, Study& study, Case& c) {
    const bool opened = readTable(global, c.folder, "ops_calc.dbf", [&](InputTable& table) {
        readCalculatedOperation(table, study, c, global);
    });
    if (!opened) global.warningLine("Cannot open file", tablePath(c.folder, "ops_calc.dbf"));
}

void readCaseRunupsAndCalculatedOperations(Global& global, Study& study, Case& c) {
    // Run-ups are read first, so an aircraft they make keeps the kind it was made with even when a
    // later calculated row lists it as a helicopter.
    readRunupOperations(global, study, c, 'C');
    readRunupOperations(global, study, c, 'M');
    readCalculatedOperations(global, study, c);
}

}  // namespace apx::flight
