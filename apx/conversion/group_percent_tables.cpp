/*
 * Splits a case's old group percentage table into a civil, a military and a helicopter table.
 * ConvertGroupPercentTable resolves the three tables' paths and hands them to GroupPercentSplit.
 * Its Run opens the old table and creates the three new tables from their templates, then sends
 * each old row through WriteRow by the row's group. The new tables are closed only when every row
 * was written; a failed write discards all three. The old table is read from the civil paths only.
 */
#include "apx/conversion/group_percent_tables.h"

#include <filesystem>

#include "apx/conversion/aircraft_groups.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Field of the old row that holds its one percentage. Write copies it into each of kPercentFields,
// so an old 40 becomes 40, 40 and 40.
constexpr int kOldPercentField = 6;
constexpr int kPercentFields[] = {6, 7, 8};
constexpr const char* kCivilTable = "grp_pct.dbf";
constexpr const char* kMilitaryTable = "mil_grp_pct.dbf";
constexpr const char* kHelicopterTable = "helo_grp_pct.dbf";

class GroupPercentSplit {
public:
    // The civil paths are kept whole because only they name the old table and the civil template.
    // The military and helicopter paths give only their new table and template.
    GroupPercentSplit(const GroupLists& groups, const TablePaths& civil, const TablePaths& military,
                      const TablePaths& helicopter)
        : m_groups(groups), m_paths(civil), m_civil(civil.newTable), m_military(military.newTable),
          m_helicopter(helicopter.newTable), m_militaryTemplate(military.templateTable),
          m_helicopterTemplate(helicopter.templateTable) {}

    int Run(const import::ProcessLog& log) {
        if (!Open()) return -99;
        std::string text = LogBlockStart(m_civil.Path());
        bool written = true;
        while (written && m_old.ReadNext()) written = WriteRow(FieldText(m_old, 1));
        m_old.Close();
        // The appended rows are counted before the tables are closed or discarded.
        const int count = m_civil.Appended() + m_military.Appended() + m_helicopter.Appended();
        if (!written) {
            for (ConvertedTable* table : {&m_civil, &m_military, &m_helicopter}) table->Discard();
            return -99;
        }
        bool closed = true;
        // Close is called before && is applied, so every table is closed even after an earlier one
        // fails.
        for (ConvertedTable* table : {&m_civil, &m_military, &m_helicopter}) closed = table->Close() && closed;
        if (!closed) return -99;
        text += CountLine(count, "\tNo Records converted.\n");
        log.Line(text.c_str());
        return 0;
    }

private:
    bool Open() {
        // With no old table, any new civil table is removed and the step returns -99 without a
        // message.
        if (!fs::is_regular_file(m_paths.oldTable)) {
            std::error_code ignored;
            fs::remove(m_paths.newTable, ignored);
            return false;
        }
        if (!m_old.Open(core::DbfFile::kRead, m_paths.oldTable.c_str())) {
            ShowCannotOpen(m_paths.oldTable);
            return false;
        }
        if (!m_civil.Create(m_paths.templateTable)) {
            m_old.Close();
            ShowCannotOpen(m_paths.newTable);
            return false;
        }
        const std::pair<ConvertedTable*, const fs::path*> others[] = {{&m_military, &m_militaryTemplate},
                                                                      {&m_helicopter, &m_helicopterTemplate}};
        for (const auto& [table, templateTable] : others) {
            if (table->Create(*templateTable)) continue;
            for (ConvertedTable* made : {&m_civil, &m_military}) made->Discard();
            m_old.Close();
            ShowConversionError("Cannot copy \"" + table->Path().string() + "\" to new directory.");
            return false;
        }
        // The old table takes the civil table's field names, and Write copies its records into all
        // three new tables.
        m_civil.File().CopyFieldNamesTo(m_old);
        return true;
    }

    // A row of a group without a kind goes nowhere.
    bool WriteRow(const std::string& group) {
        // A group missing from GroupsByGroup is skipped and counts as success, so it does not stop
        // the run.
        const auto* item = static_cast<const GroupListItem*>(m_groups.GroupsByGroup.FindText(group.c_str()));
        if (item == nullptr) return true;
        // A renamed group is checked before its kind. Its row goes to the civil table under the
        // old group and to the military table under the new group, whatever its kind.
        if (const auto* renamed = static_cast<const GroupListItem*>(m_groups.RenamedGroups.FindText(group.c_str())))
            return Write(m_civil, group) && Write(m_military, renamed->newGroup);
        if (item->kind == "C") return Write(m_civil, group);
        if (item->kind == "M") return Write(m_military, group);
        if (item->kind == "H") return Write(m_helicopter, group);
        // Any kind other than C, M or H writes nothing and still counts as success.
        return true;
    }

    bool Write(ConvertedTable& table, const std::string& group) {
        table.File().SeekEnd();
        m_old.CopyRecordTo(table.File());
        table.File().SetField(1, group.c_str());
        // The value starts at 0.0 before the old percentage is read into it.
        double percent = 0.0;
        m_old.GetFieldDouble(kOldPercentField, &percent);
        for (int field : kPercentFields) table.File().SetFieldDouble(field, percent);
        return table.Append();
    }

    const GroupLists& m_groups;
    TablePaths m_paths;
    core::DbfFile m_old;
    ConvertedTable m_civil;
    ConvertedTable m_military;
    ConvertedTable m_helicopter;
    fs::path m_militaryTemplate;
    fs::path m_helicopterTemplate;
};

}  // namespace

int ConvertGroupPercentTable(const ConversionStepContext& context, const GroupLists& groups,
                             const std::string& caseName) {
    const auto civil = CaseTablePaths(context.folders, caseName, kCivilTable);
    const auto military = CaseTablePaths(context.folders, caseName, kMilitaryTable);
    const auto helicopter = CaseTablePaths(context.folders, caseName, kHelicopterTable);
    // If the paths of any one table cannot be built, the step stops before anything is opened.
    if (!civil || !military || !helicopter) return -99;
    return GroupPercentSplit(groups, *civil, *military, *helicopter).Run(context.log);
}

}  // namespace apx::conversion
