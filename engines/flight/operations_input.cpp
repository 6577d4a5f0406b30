// What the operations refer to (groups, study aircraft, substitutions, profile ids,
// sub-track percents) and each active case's operation tables, every reference checked.
#include "engines/flight/operations_input.h"

#include <array>
#include <cmath>
#include <string>

#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/folders.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

namespace {
// Used only by readSubTrackPercents to decide whether a track's percent sum counts as 100 or as 0.
// For example, a sum of 99.9999995 lies within 1e-6 of 100 and is left unscaled.
constexpr double kTolerance = 1e-6;

// Any letter other than 'C' or 'M' falls through to the helicopter table, so 'H' and an unknown
// letter both read helicopter.dbf. The two functions below pick their tables the same way.
const char* aircraftTable(char kind) {
    return kind == 'C' ? "aircraft.dbf" : kind == 'M' ? "milacft.dbf" : "helicopter.dbf";
}
const char* profileTable(char kind) {
    return kind == 'C' ? "profile.dbf" : kind == 'M' ? "milprofile.dbf" : "prof_helo.dbf";
}
const char* flightOperationTable(char kind) {
    return kind == 'C' ? "ops_flt.dbf" : kind == 'M' ? "milops_flt.dbf" : "ops_helo.dbf";
}

// Reads three consecutive real fields, one per time period, in the same order that
// checkGroupPercentSums names them through timePeriods. For example, a firstField of 4 reads
// fields 4, 5 and 6.
std::array<double, 3> periodValues(const InputTable& table, int firstField) {
    return {table.real(firstField), table.real(firstField + 1), table.real(firstField + 2)};
}

// Only used to test a row's three period counts for zero before a zero-operations warning.
double sum(const std::array<double, 3>& values) { return values[0] + values[1] + values[2]; }

// Sets the row's aircraft or substitution; an error line when it names neither.
void findSubject(Global& global, const Study& study, OperationRow& row, const std::string& id,
                 const std::string& path) {
    row.aircraft = study.acftIdList.find(id);
    // The aircraft list is searched first. An id found there leaves the substitution untouched, so
    // an id present in both lists counts as an aircraft.
    if (!row.aircraft) row.substitution = study.substitutions.find(id);
    if (!row.aircraft && !row.substitution)
        global.errorLine(formatted("Invalid aircraft or substitution %s in %s", id.c_str(),
                                   path.c_str()),
                         row.key);
}

// The track split of runway, operation and track; circuits fly touch-and-go tracks.
std::string trackKey(const std::string& runway, const std::string& operation,
                     const std::string& track) {
    // Builds keys in the same runway-operation-track form that readSubTrackPercents builds from
    // track.dbf. For example, runway "09", operation "F" and track "T1" give "09-T-T1".
    return runway + "-" + (operation == "F" ? std::string("T") : operation) + "-" + track;
}

void warnZeroOperations(Global& global, const Case& c, const char* table, int number,
                        const std::string& subject) {
    // The case key and the table name are joined with no separator, and the row number follows
    // them.
    global.warningLine(formatted("Zero operations %s%s %d", c.key.c_str(), table, number),
                       subject);
}
}  // namespace

// ---- Study-wide references

void readAircraftGroups(Global& global, Study& study) {
    // Each group.dbf row pairs an aircraft (field 1) with a group (field 2). The group is created
    // on its first row and takes its kind from that row's field 3 only; later rows for the same
    // group do not change the kind.
    readTable(global, global.word(Global::kStudyWord), "group.dbf", [&](InputTable& table) {
        const std::string aircraftId = table.text(1);
        const std::string groupId = table.text(2);
        AircraftGroup* group = study.groups.find(groupId);
        if (!group) {
            group = &study.groups.emplace(groupId);
            group->kind = table.code(3);
        }
        AircraftId* aircraft = study.acftIdList.find(aircraftId);
        if (!aircraft) {
            // A row whose aircraft is not in the study is skipped. Its group may still have been
            // created just above.
            global.errorLine("Cannot find in the study.apx aircraft list the group.dbf aircraft",
                             aircraftId);
            return;
        }
        group->members.insert(*aircraft);
        // The link goes both ways. An aircraft listed under two groups becomes a member of both,
        // but its `group` pointer ends on the later one.
        aircraft->group = group;
    });
}

void checkStudyAircraft(Global& global, Study& study, char kind) {
    const bool opened =
        readRequiredStudyThenSystem(global, aircraftTable(kind), [&](InputTable& table) {
            // Only flags study aircraft named in field 1; records for any other aircraft are
            // ignored.
            if (AircraftId* aircraft = study.acftIdList.find(table.text(1)))
                aircraft->found = true;
        });
    // When the table did not open, no per-aircraft errors are reported.
    if (!opened) return;
    for (const AircraftId& aircraft : study.acftIdList) {
        if (aircraft.kind != kind) continue;
        // The group-kind comparison needs readAircraftGroups to have run first. It is only made
        // for aircraft that have a record.
        if (!aircraft.found)
            global.errorLine("Cannot find aircraft.dbf record for study.apx aircraft",
                             aircraft.key);
        else if (aircraft.group && aircraft.group->kind != aircraft.kind)
            global.errorLine("Study.apx aircraft type does not match group.dbf aircraft type for group",
                             aircraft.group->key);
    }
}

namespace {
// One acft_sub.dbf record of a study substitution not yet read.
void readSubstitutionRecord(Global& global, Study& study, const InputTable& table) {
    Substitution* substitution = study.substitutions.find(table.text(1));
    // Skips records of substitutions the study lacks and substitutions already read. The first
    // record that reads successfully wins.
    if (!substitution || substitution->read) return;
    substitution->description = table.text(2).substr(0, 40);
    // Up to five members. Each member id sits at an odd field from 3 to 11, and its percent is in
    // the next field.
    for (int field = 3; field <= 11; field += 2) {
        const std::string memberId = table.text(field);
        if (memberId == "-NONE-" || memberId == " ") continue;
        AircraftId* member = study.acftIdList.find(memberId);
        if (!member) {
            global.errorLine(formatted("Substitution %s uses aircraft %s and it is not in the study.apx file",
                                       substitution->key.c_str(), memberId.c_str()),
                             "");
            // An unknown member stops the record with `read` false. checkSubstitution then reports
            // the substitution as having no record.
            substitution->read = false;
            return;
        }
        const double percent = table.real(field + 1);
        substitution->members.emplace<SubstitutionMember>(*member, percent);
        substitution->percentSum += percent;
        // `read` becomes true only once a member has been added. A record whose member fields are
        // all "-NONE-" or blank therefore stays unread.
        substitution->read = true;
    }
}

// The checks run in order: unread, then a zero sum, then a sum not exactly 100. The comparison
// with 100 is exact, so 99.99999 is rescaled. For example, members of 30 and 20 sum to 50 and are
// doubled to 60 and 40.
void checkSubstitution(Global& global, Substitution& substitution) {
    if (!substitution.read) {
        global.errorLine("Cannot find an acft_sub.dbf record for study.apx substitution",
                         substitution.key);
    } else if (isNearlyZero(substitution.percentSum)) {
        global.errorLine("Sum of aircraft percents cannot be 0 for substitution",
                         substitution.key);
    } else if (substitution.percentSum != 100.0) {
        global.warningLine("Aircraft percents do not add to 100% for substitution",
                           substitution.key);
        global.warningLine("These aircraft percents were renormalized to add to 100%", "");
        for (SubstitutionMember& member : substitution.members)
            member.percent *= 100.0 / substitution.percentSum;
    }
}
}  // namespace

void readSubstitutions(Global& global, Study& study) {
    const bool opened = readRequiredStudyThenSystem(global, "acft_sub.dbf", [&](InputTable& table) {
        readSubstitutionRecord(global, study, table);
    });
    if (!opened) return;
    // Every study substitution is checked, including those no record named. This only happens when
    // the table opened.
    for (Substitution& substitution : study.substitutions) checkSubstitution(global, substitution);
}

// The profile key is field 2, a dash, then upper-cased field 3, the same form
// checkFlightOperationProfile builds. For example, "A" and "std" give "A-STD". Each stage (field
// 4) is added to a profile once.
void readProfileIds(Global& global, Study& study, char kind) {
    readRequiredStudyThenSystem(global, profileTable(kind), [&](InputTable& table) {
        AircraftId* aircraft = study.acftIdList.find(table.text(1));
        if (!aircraft) return;
        ProfileId& profile =
            aircraft->profileIds.findOrCreate(table.text(2) + "-" + table.upperText(3));
        const std::string stage = table.text(4);
        if (!profile.stages.find(stage)) profile.stages.emplace(stage);
    });
}

void readSubTrackPercents(Global& global, Study& study) {
    const std::string& studyWord = global.word(Global::kStudyWord);
    const bool opened = readTable(global, studyWord, "track.dbf", [&](InputTable& table) {
        const std::string runway = table.text(1);
        const std::string track = table.text(3);
        // A track split collects every track.dbf row with the same runway, operation and track.
        // Each row adds one sub-track (field 4) and its percent (field 5) to the split's sum.
        const std::string key = runway + "-" + table.text(2) + "-" + track;
        TrackSplit* split = study.trackSplits.find(key);
        if (!split) split = &study.trackSplits.emplace(key, runway, track);
        const double percent = table.real(5);
        split->subTracks.emplace(table.text(4), percent);
        split->percentSum += percent;
    });
    if (!opened) {
        // Unlike the required-table readers, this function reports the failed open itself.
        global.errorLine("Cannot open file", tablePath(studyWord, "track.dbf"));
        return;
    }
    for (TrackSplit& split : study.trackSplits) {
        if (std::abs(split.percentSum - 100.0) < kTolerance) continue;
        // A zero sum is left unscaled. The error line marks the problem for the run.
        if (std::abs(split.percentSum) < kTolerance) {
            // Nothing to scale: the track's operations would get infinite counts.
            global.errorLine("Sum of subtrack percents cannot be 0 for track", split.key);
            continue;
        }
        global.warningLine("Sum of subtrack percents is not 100 for track", split.key);
        // For example, two sub-tracks of 40 sum to 80 and are each scaled by 1.25 to 50.
        for (SubTrack& sub : split.subTracks) sub.percent *= 100.0 / split.percentSum;
    }
}

// ---- A case's operation tables

void readAirportOperations(Global& global, Study& study, Case& c) {
    int number = 0;
    readTable(global, c.folder, "ops_aprt.dbf", [&](InputTable& table) {
        // Rows are numbered from 1 in file order. The same number appears in the zero-operations
        // warning.
        AirportOperation& row = AirportOperation::create(c, ++number);
        findSubject(global, study, row, table.text(1), table.path());
        row.operation = table.code(2);
        row.stage = table.text(3);
        row.counts = periodValues(table, 4);
        // The zero-count warning is given even when the subject was invalid.
        if (isNearlyZero(sum(row.counts)))
            warnZeroOperations(global, c, "ops_aprt.dbf", number, row.identity());
    });
}

namespace {
void readGroupPercentTable(Global& global, Study& study, Case& c, const char* name) {
    int number = 0;
    // `number` restarts for each of the three tables. One group operation may collect rows from
    // all three tables.
    readTable(global, c.folder, name, [&](InputTable& table) {
        ++number;
        const std::string groupId = table.text(1);
        // Rows of one group and operation share a GroupOperation. Its operation and group are set
        // from the first such row.
        const std::string key = groupId + "-" + table.text(3);
        GroupOperation* groupOperation = c.groupOperations.find(key);
        if (!groupOperation) {
            groupOperation = &GroupOperation::create(c, key);
            groupOperation->operation = table.code(3);
            groupOperation->group = study.groups.find(groupId);
            if (!groupOperation->group)
                global.errorLine(formatted("Invalid aircraft group %s in %s", groupId.c_str(),
                                           table.path().c_str()),
                                 key);
        }
        // Rows are keyed by the running number padded to five digits; for example, 7 gives
        // "00007".
        GroupPercent& row = groupOperation->rows.emplace(formatted("%05d", number));
        row.profileId = table.upperText(5);
        row.percents = periodValues(table, 6);
        // The sums build up across every table that readGroupPercents reads, and they are checked
        // only after all three tables.
        for (size_t p = 0; p < 3; ++p) groupOperation->periodSums[p] += row.percents[p];
        const std::string track =
            trackKey(table.text(2), std::string(1, groupOperation->operation), table.text(4));
        row.trackSplit = study.trackSplits.find(track);
        if (!row.trackSplit)
            global.errorLine(formatted("Invalid track %s in %s", track.c_str(), table.path().c_str()),
                             row.key);
    });
}

// Each of the three periods is checked separately. A zero sum is an error. Any other sum not
// exactly 100 is scaled; for example, day percents of 25 and 25 sum to 50 and are doubled.
void checkGroupPercentSums(Global& global, GroupOperation& groupOperation) {
    for (size_t p = 0; p < 3; ++p) {
        const double total = groupOperation.periodSums[p];
        const std::string& period = timePeriods.name(static_cast<int>(p));
        if (isNearlyZero(total)) {
            global.errorLine(period + "-time percents must be non-zero for aircraft group operation",
                             groupOperation.key);
        } else if (total != 100.0) {
            global.warningLine(formatted("%s-time percents add to %.2f for aircraft group operation",
                                         period.c_str(), total),
                               groupOperation.key);
            global.warningLine("  these group percents were renormalized to add to 100%", "");
            for (GroupPercent& row : groupOperation.rows) row.percents[p] *= 100.0 / total;
        }
    }
}
}  // namespace

void readGroupPercents(Global& global, Study& study, Case& c) {
    for (const char* name : {"grp_pct.dbf", "mil_grp_pct.dbf", "helo_grp_pct.dbf"})
        readGroupPercentTable(global, study, c, name);
    // Runs only after all three tables have been read, so the sums include every row.
    for (GroupOperation& groupOperation : c.groupOperations)
        checkGroupPercentSums(global, groupOperation);
}

namespace {
// Whether `aircraft` flies the operation-profile key and stage; error lines when not.
// `where` ends the message: the table, or the substitution and the table.
void checkProfile(Global& global, const AircraftId& aircraft, const std::string& profileKey,
                  const std::string& stage, const std::string& where,
                  const std::string& subject) {
    // A missing operation-profile key and a missing stage under an existing key give separate
    // error lines.
    const ProfileId* profile = aircraft.profileIds.find(profileKey);
    if (!profile) {
        global.errorLine(formatted("Invalid profile %s-%s %s", aircraft.key.c_str(),
                                   profileKey.c_str(), where.c_str()),
                         subject);
    } else if (!profile->stages.find(stage)) {
        global.errorLine(formatted("Invalid profile %s-%s-%s %s", aircraft.key.c_str(),
                                   profileKey.c_str(), stage.c_str(), where.c_str()),
                         subject);
    }
}

void checkFlightOperationProfile(Global& global, const FlightOperationInput& row, char kind,
                                 const std::string& path) {
    // The key has the same form as the keys from readProfileIds; for example, operation 'D' and
    // profile "STD" give "D-STD".
    const std::string profileKey = std::string(1, row.operation) + "-" + row.profileId;
    // An aircraft of another kind gets no profile check from this table. Every substitution member
    // is checked, whatever its kind.
    if (row.aircraft && row.aircraft->kind == kind) {
        checkProfile(global, *row.aircraft, profileKey, row.stage, "in " + path, row.key);
    } else if (row.substitution) {
        const std::string where = "in substitution " + row.substitution->key + " in " + path;
        for (const SubstitutionMember& member : row.substitution->members)
            checkProfile(global, *member.aircraft, profileKey, row.stage, where, row.key);
    }
}
}  // namespace

void readFlightOperations(Global& global, Study& study, Case& c, char kind) {
    const char* name = flightOperationTable(kind);
    int number = 0;
    readTable(global, c.folder, name, [&](InputTable& table) {
        FlightOperationInput& row = FlightOperationInput::create(c, ++number);
        findSubject(global, study, row, table.text(1), table.path());
        // The operation text goes into the track key, where trackKey maps "F" to "T", while the
        // row keeps the letter code.
        const std::string operation = table.text(2);
        row.operation = table.code(2);
        row.profileId = table.upperText(3);
        row.stage = table.text(4);
        row.counts = periodValues(table, 7);
        checkFlightOperationProfile(global, row, kind, table.path());
        const std::string track = trackKey(table.text(5), operation, table.text(6));
        row.trackSplit = study.trackSplits.find(track);
        // The zero-operations warning is only given when the track is valid.
        if (!row.trackSplit)
            global.errorLine(formatted("Invalid track %s in %s", track.c_str(), table.path().c_str()),
                             row.key);
        else if (isNearlyZero(sum(row.counts)))
            warnZeroOperations(global, c, name, number, row.identity());
    });
}

void readFlightOperations(Global& global, Study& study) {
    // Groups come before the aircraft check, which compares group kinds. Profile ids and track
    // percents come before the case tables that look them up.
    readAircraftGroups(global, study);
    checkStudyAircraft(global, study, 'C');
    readSubstitutions(global, study);
    readProfileIds(global, study, 'C');
    readSubTrackPercents(global, study);
    for (char kind : {'M', 'H'}) {
        checkStudyAircraft(global, study, kind);
        readProfileIds(global, study, kind);
    }
    for (Case& c : study.cases) {
        // Inactive cases read no operation tables.
        if (!c.active) continue;
        readAirportOperations(global, study, c);
        readGroupPercents(global, study, c);
        for (char kind : {'C', 'M', 'H'}) readFlightOperations(global, study, c, kind);
    }
}

}  // namespace apx::flight
