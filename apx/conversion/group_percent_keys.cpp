/*
 * Records which aircraft groups have percentages in which cases of the older study, as keys in a
 * SortedKeyArray. Each group and case pair adds a joined key and a bare group key.
 * HasGroupPercents therefore asks about any case, and HasGroupPercentsInCase about one case.
 * CollectGroupPercentKeys fills the array from each case's grp_pct.dbf, taking field 1 as the
 * group.
 */
#include "apx/conversion/group_percent_keys.h"

#include <filesystem>

#include "apx/conversion/aircraft_groups.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGroupPercentTable = "grp_pct.dbf";

// The group's key in one case; the separator keeps "G" in "A_B" apart from "G_A" in "B".
std::string GroupCaseKey(const std::string& group, const std::string& caseName) {
    return JoinKey({group, caseName});
}

bool ReadCaseGroupPercents(const ConversionFolders& folders, const std::string& caseName, core::SortedKeyArray& keys) {
    const auto paths = CaseTablePaths(folders, caseName, kGroupPercentTable);
    if (!paths) return false;
    core::DbfFile table;
    // The older study's table is read, because the percentages describe the cases before
    // conversion.
    if (!table.Open(core::DbfFile::kRead, paths->oldTable.c_str())) {
        if (fs::exists(paths->oldTable)) ShowCannotOpen(paths->oldTable);
        return false;
    }
    while (table.ReadNext()) AddGroupPercentKeys(keys, FieldText(table, 1), caseName);
    table.Close();
    return true;
}

}  // namespace

void AddGroupPercentKeys(core::SortedKeyArray& keys, const std::string& group, const std::string& caseName) {
    // A group with percentages in two cases adds its bare key once for each case.
    for (const std::string& key : {GroupCaseKey(group, caseName), group}) {
        auto* item = new GroupListItem(key, keys);
        item->group = group;
        item->previousProfile = caseName;
    }
}

bool HasGroupPercents(const core::SortedKeyArray& keys, const std::string& group) { return HasKey(keys, group); }

bool HasGroupPercentsInCase(const core::SortedKeyArray& keys, const std::string& group, const std::string& caseName) {
    return HasKey(keys, GroupCaseKey(group, caseName));
}

int CollectGroupPercentKeys(const ConversionStepContext& context, core::SortedKeyArray& keys) {
    bool everyCase = true;
    for (int i = 0; i < context.caseNames.GetCount(); ++i)
        everyCase = ReadCaseGroupPercents(context.folders, context.caseNames.GetAt(i)->TextKey(), keys) && everyCase;
    return everyCase ? 0 : -99;
}

}  // namespace apx::conversion
