// A case's operations, through substitution members, group percents and sub-track
// percents, become one row per aircraft, operation, profile, stage, runway, track and
// sub-track; the rows are written in key order to the case's ops_calc.dbf.
#include "engines/flight/calculated_operations.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "engines/common/dbf_table.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

namespace {
using apx::engines::DbfTable;

// An aircraft of an operation row with its share: the aircraft alone at 100 percent, or a
// substitution's members.
struct Member {
    AircraftId* aircraft;
    double percent;
};

std::vector<Member> membersOf(const OperationRow& row) {
    if (row.aircraft) return {{row.aircraft, 100.0}};
    std::vector<Member> members;
    if (row.substitution)
        for (SubstitutionMember& member : row.substitution->members)
            members.push_back({member.aircraft, member.percent});
    return members;
}

std::string groupOf(const AircraftId& aircraft) {
    return aircraft.group ? aircraft.group->key : std::string("---");
}

// What identifies a calculated operation.
struct RowIdentity {
    const AircraftId& aircraft;
    char operation;
    const std::string& profileId;
    const std::string& stage;
    const TrackSplit& split;
    const SubTrack& subTrack;
};

// The row of `id`, made when the case has none; `fromFlight` marks a row a flight
// operation made first.
CalculatedOperation& rowFor(Case& c, const RowIdentity& id, bool fromFlight) {
    const std::string key =
        formatted("%s-%c-%s-%s-%s-%s-%s", id.aircraft.key.c_str(), id.operation,
                  id.profileId.c_str(), id.stage.c_str(), id.split.runwayId.c_str(),
                  id.split.trackId.c_str(), id.subTrack.key.c_str());
    if (CalculatedOperation* found = c.calculatedOperations.find(key)) return *found;
    auto& row = c.calculatedOperations.emplace(key);
    row.aircraftId = id.aircraft.key;
    row.operation = id.operation;
    row.profileId = id.profileId;
    row.stage = id.stage;
    row.runwayId = id.split.runwayId;
    row.trackId = id.split.trackId;
    row.subTrackId = id.subTrack.key;
    row.groupId = groupOf(id.aircraft);
    row.fromFlightOperation = fromFlight;
    return row;
}

void expandFlightOperation(Case& c, const FlightOperationInput& input) {
    if (!input.trackSplit) return;
    for (const SubTrack& sub : input.trackSplit->subTracks) {
        for (const Member& member : membersOf(input)) {
            CalculatedOperation& row = rowFor(c,
                                              {*member.aircraft, input.operation, input.profileId,
                                               input.stage, *input.trackSplit, sub},
                                              true);
            for (size_t p = 0; p < 3; ++p)
                row.counts[p] += (member.percent * 0.01) * (sub.percent * 0.01) * input.counts[p];
        }
    }
}

void expandGroupOperation(Global& global, Case& c, const AirportOperation& input,
                          const Member& member, const GroupOperation& groupOperation) {
    for (const GroupPercent& percent : groupOperation.rows) {
        if (!percent.trackSplit) continue;
        for (const SubTrack& sub : percent.trackSplit->subTracks) {
            CalculatedOperation& row =
                rowFor(c,
                       {*member.aircraft, groupOperation.operation, percent.profileId, input.stage,
                        *percent.trackSplit, sub},
                       false);
            if (row.fromFlightOperation)
                global.warningLine(formatted("Operation %s was generated using both ops_flt and "
                                             "ops_aprt/grp_pct records in case",
                                             row.key.c_str()),
                                   c.name());
            for (size_t p = 0; p < 3; ++p)
                row.counts[p] += (percent.percents[p] * 0.01) * (member.percent * 0.01) *
                                 (sub.percent * 0.01) * input.counts[p];
        }
    }
}

// False when a member could not be expanded (said in an error line).
bool expandAirportOperation(Global& global, Case& c, const AirportOperation& input) {
    bool whole = true;
    for (const Member& member : membersOf(input)) {
        if (!member.aircraft->group) {
            global.errorLine("There is no group for aircraft", member.aircraft->key);
            return false;
        }
        const std::string key = member.aircraft->group->key + "-" + input.operation;
        const GroupOperation* groupOperation = c.groupOperations.find(key);
        if (!groupOperation) {
            global.errorLine(
                formatted("Cannot find group percents for group-operation %s in case", key.c_str()),
                c.name());
            whole = false;
            continue;
        }
        expandGroupOperation(global, c, input, member, *groupOperation);
    }
    return whole;
}

// A text that its field would cut is refused: read back, a cut identifier could merge
// with another.
bool fitsField(Global& global, const DbfTable& table, int field, const std::string& text,
               const CalculatedOperation& row) {
    if (text.size() <= table.field(field).length) return true;
    global.errorLine(formatted("Text %s too wide for field %s of %s for operation", text.c_str(),
                               table.field(field).name_text().c_str(), table.path().c_str()),
                     row.key);
    return false;
}

// So is a count the field's form cannot hold: stars or cut digits would pass for a count.
bool fitsField(Global& global, const DbfTable& table, int field, double count,
               const CalculatedOperation& row) {
    if (table.holds(field, count)) return true;
    char shown[32];
    const auto end = std::to_chars(shown, shown + sizeof shown, count).ptr;
    global.errorLine(formatted("Count %s does not fit field %s of %s for operation",
                               std::string(shown, end).c_str(),
                               table.field(field).name_text().c_str(), table.path().c_str()),
                     row.key);
    return false;
}

// False when a value of the row does not fit its field (said in an error line).
bool writeRow(Global& global, DbfTable& table, const CalculatedOperation& row) {
    const std::string operation(1, row.operation);
    const std::array<const std::string*, 8> texts = {&row.aircraftId, &operation,    &row.profileId,
                                                     &row.stage,      &row.runwayId, &row.trackId,
                                                     &row.subTrackId, &row.groupId};
    bool fits = true;
    for (size_t i = 0; i < texts.size(); ++i)
        fits = fitsField(global, table, static_cast<int>(i) + 1, *texts[i], row) && fits;
    for (size_t p = 0; p < 3; ++p)
        fits = fitsField(global, table, 9 + static_cast<int>(p), row.counts[p], row) && fits;
    if (!fits) return false;
    table.blank_record();
    for (size_t i = 0; i < texts.size(); ++i) table.set_text(static_cast<int>(i) + 1, *texts[i]);
    for (size_t p = 0; p < 3; ++p) table.set_real(9 + static_cast<int>(p), row.counts[p], 'f');
    table.append_record();
    return true;
}

// The case's new ops_calc.dbf, laid out as the template and written in the case folder as
// the run opened it; an error line when it cannot be made.
bool createTable(Global& global, DbfTable& table, const Case& c) {
    sendTableMessagesTo(table, global);
    const std::string templatePath = tablePath(global.word(Global::kSysDbfWord), "ops_calc.dbf");
    if (table.create_in(templatePath, c.folderHandle, "ops_calc.dbf")) return true;
    global.errorLine("Cannot open file", tablePath(c.folder, "ops_calc.dbf"));
    return false;
}
}  // namespace

bool computeCaseOperations(Global& global, Study&, Case& c) {
    if (!c.active) return false;
    DbfTable table;
    if (!createTable(global, table, c)) return false;
    for (const FlightOperationInput& input : c.flightOperationInputs)
        expandFlightOperation(c, input);
    bool whole = true;
    for (const AirportOperation& input : c.airportOperations)
        whole = expandAirportOperation(global, c, input) && whole;
    for (const CalculatedOperation& row : c.calculatedOperations)
        whole = writeRow(global, table, row) && whole;
    // A table short of operations that could not be expanded or written must not pass for the
    // case's operations: the earlier one stays.
    const std::string path = table.path();
    if (!whole)
        table.abandon();
    else if (!table.close())
        global.errorLine("Cannot write file", path);
    c.groupOperations.clear();
    c.airportOperations.clear();
    c.flightOperationInputs.clear();
    c.calculatedOperations.clear();
    return true;
}

void calculateOperations(Global& global, Study& study, Case& c) {
    computeCaseOperations(global, study, c);
}

}  // namespace apx::flight
