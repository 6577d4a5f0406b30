/*
 * Writes the new study's group table and filters each case's airport operations by the group
 * percentages in GroupPercentKeys. WriteGroupTable creates the table from its template and appends
 * an assignment only when the aircraft is in one of the new study's four identifier lists and its
 * group has percentages. DropAirportOpsWithoutGroupPercents rebuilds each case's ops_aprt.dbf from
 * its template. It copies only the rows that DropReason keeps and collects the dropped rows into a
 * log block. Both write through ConvertedTable: Discard after a failed append, Close to finish.
 */
#include "apx/conversion/group_percent_checks.h"

#include <optional>
#include <string>

#include "apx/conversion/aircraft_groups.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAirportOpsTable = "ops_aprt.dbf";
// The aircraft column is padded to 12 characters after the leading tab, so "\tB737" becomes 13
// characters.
constexpr int kLoggedAircraftWidth = 12;
// Fields 4 to 6 are the three counts logged for a dropped row; fields 2 and 3 are logged as text
// before them.
constexpr int kFirstCountField = 4;

bool InNewStudy(const StudyConversionMaps& header, const std::string& aircraft) {
    for (const core::SortedKeyArray* list : {&header.CivilAircraftIds, &header.MilitaryAircraftIds,
                                             &header.SubstitutionIds, &header.HelicopterIds})
        if (HasKey(*list, aircraft)) return true;
    return false;
}

// Why an airport operation leaves its case: its aircraft's group, or empty when the aircraft
// has no group (or is a substitution none of whose aircraft has one with percentages).
// Nothing when it stays.
std::optional<std::string> DropReason(const GroupLists& groups, const std::string& aircraft, const std::string& caseName) {
    // An aircraft with a group stays only when that group has percentages in this case. For a
    // group with percentages in case A only, the row is dropped from case B with the group as the
    // reason.
    if (const auto* entry = static_cast<const GroupListItem*>(groups.GroupsByAircraft.FindText(aircraft.c_str()))) {
        const core::SortedKeyArray& keys = groups.GroupPercentKeys;
        if (HasGroupPercents(keys, entry->group) && HasGroupPercentsInCase(keys, entry->group, caseName)) return std::nullopt;
        return entry->group;
    }
    const auto* substitution = static_cast<const SubstitutionGroupItem*>(groups.SubstitutionGroups.FindText(aircraft.c_str()));
    // A substitution stays only when usedGroup is set; any other aircraft with no group entry gets
    // an empty reason, which is logged as "---".
    if (substitution != nullptr && substitution->usedGroup) return std::nullopt;
    return std::string();
}

std::string DroppedLine(const core::DbfFile& table, const std::string& aircraft, const std::string& reason) {
    std::string line = "\t" + aircraft;
    // resize only pads; a longer identifier is kept whole and pushes the later columns right.
    if (line.size() < kLoggedAircraftWidth + 1) line.resize(kLoggedAircraftWidth + 1, ' ');
    line += " " + FieldText(table, 2) + " " + FieldText(table, 3);
    for (int n = kFirstCountField; n < kFirstCountField + 3; ++n) {
        double count = 0.0;
        table.GetFieldDouble(n, &count);
        line += " " + operations::CountText(count).str();
    }
    return line + "    " + (reason.empty() ? "---" : reason) + "\n";
}

// One case's airport operations written anew without the dropped rows; its log block, empty
// when none was dropped. False when the table could not be rewritten (it stays as it was).
bool FilterCaseAirportOps(const ConversionStepContext& context, const GroupLists& groups, const std::string& caseName,
                          std::string& block) {
    const auto paths = CaseTablePaths(context.folders, caseName, kAirportOpsTable);
    if (!paths) return false;
    core::DbfFile source;
    if (!OpenOrReport(source, core::DbfFile::kRead, paths->newTable)) {
        return false;
    }
    ConvertedTable filtered(paths->newTable);
    if (!filtered.Create(paths->templateTable)) {
        ShowConversionError("Cannot copy \"" + paths->newTable.string() + "\" to new directory.");
        return false;
    }
    filtered.File().CopyFieldNamesTo(source);
    bool written = true;
    // Copying stops at the first failed append, and that case then takes the Discard path below.
    while (written && source.ReadNext()) {
        const std::string aircraft = FieldText(source, 1);
        if (const auto reason = DropReason(groups, aircraft, caseName)) {
            // The heading is added just before the first dropped row, so a case with no dropped
            // rows leaves the block empty and logs nothing.
            if (block.empty())
                block = std::string("\nThe following '") + kAirportOpsTable + "' records were deleted from case '" + caseName +
                        "'\nbecause group percents were not assigned to these aircraft groups.\n";
            block += DroppedLine(source, aircraft, *reason);
            continue;
        }
        source.CopyRecordTo(filtered.File());
        written = filtered.Append();
    }
    source.Close();
    // The source is closed first. Close then replaces the table, while Discard leaves the case's
    // previous table in place.
    if (written) return filtered.Close();
    filtered.Discard();
    return false;
}

}  // namespace

int WriteGroupTable(const ConversionStepContext& context, GroupLists& groups) {
    // The table's file name is the fourth newline-separated part of the groups template string.
    const TablePaths paths = StudyTablePaths(context.folders, TemplateTableName(IDR_GROUPS_TABLE));
    ConvertedTable table(paths.newTable);
    if (!table.Create(paths.templateTable)) {
        ShowConversionError("Cannot copy \"" + paths.newTable.string() + "\" to new directory.");
        return -99;
    }
    core::DbfFile& file = table.File();
    const core::SortedKeyArray& assignments = groups.GroupsByAircraft;
    bool written = true;
    for (int i = 0; written && i < assignments.GetCount(); ++i) {
        const auto& entry = static_cast<const GroupListItem&>(*assignments.GetAt(i));
        if (!InNewStudy(context.newHeader, entry.aircraft) || !HasGroupPercents(groups.GroupPercentKeys, entry.group))
            continue;
        file.BlankRecord();
        file.SetField(1, entry.aircraft.c_str());
        file.SetField(2, entry.group.c_str());
        file.SetField(3, entry.kind.c_str());
        written = table.Append();
    }
    // A failed append discards the new table, and a failed Close also returns -99; in both cases
    // AircraftGroups is kept.
    if (!written) table.Discard();
    if (!written || !table.Close()) return -99;
    // The previous assignments are released only after the new table is complete.
    groups.AircraftGroups.RemoveAll();
    // Only appended rows are counted, not every assignment in GroupsByAircraft.
    const int added = table.Appended();
    const std::string name = paths.newTable.filename().string();
    context.log.Line((LogBlockStart(paths.newTable) + (added > 0 ? "\tAdded " + std::to_string(added) + " record(s) to '" +
                                                                       name + "'.\n"
                                                                 : std::string("\tNo Records added.\n")))
                         .c_str());
    return 0;
}

int DropAirportOpsWithoutGroupPercents(const ConversionStepContext& context, const GroupLists& groups) {
    bool everyCase = true;
    for (int i = 0; i < context.caseNames.GetCount(); ++i) {
        std::string block;
        // A failed case is noted and the loop goes on; the block of a failed case is not logged.
        if (!FilterCaseAirportOps(context, groups, context.caseNames.GetAt(i)->TextKey(), block)) {
            everyCase = false;
            continue;
        }
        if (!block.empty()) context.log.Line(block.c_str());
    }
    return everyCase ? 0 : -99;
}

}  // namespace apx::conversion
