/*
 * Splits the old combined noise-group table and the old combined NPD-curve table into a civil or a
 * military table, one pass for each target table. Each pass builds paths that read the old table
 * and write the target, then hands a TableConverter subclass to ConvertTable, which calls
 * KeepRecord and then RenameFields for each old record. The group passes fill renamedNoiseIds with
 * each kept group's identifier and kind flag. The curve pass reads those flags, so a group's kind
 * decides its curves only for groups that were split first.
 */
#include "apx/conversion/noise_tables.h"

#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/conversion_text.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Both tables are built from the previous version's one table.
TablePaths FromOldCivilTable(const ConversionFolders& folders, unsigned oldTemplateId,
                             const std::string& table) {
    // Starts from the target table's own paths, so the new table is the one named by `table`; only
    // the source is replaced.
    TablePaths paths = StudyTablePaths(folders, table);
    // The old-table path computed for the template's table name, so the civil and the military
    // pass both read the same old table.
    paths.oldTable = StudyTablePaths(folders, TemplateTableName(oldTemplateId)).oldTable;
    return paths;
}

// Keeps the old group records of one kind and notes each kept noise identifier in the shared list,
// with the kind's flag.
class NoiseGroupSplit : public TableConverter {
public:
    NoiseGroupSplit(core::SortedKeyArray& renamedNoiseIds, bool military)
        : m_renamedNoiseIds(renamedNoiseIds), m_military(military) {}

    bool KeepRecord(const core::DbfFile& oldTable, std::string&) override {
        // Field 3 holds the type letter, "N" for military and "I" for civil; a record of the other
        // kind is left out of this table.
        if (FieldText(oldTable, 3) != (m_military ? "N" : "I")) return false;
        // Keyed by the noise identifier in field 1 and given the shared list when it is built; the
        // curve pass finds it later with FindText.
        auto* item = new ConvPairItem(FieldText(oldTable, 1).c_str(), m_renamedNoiseIds);
        // The kind flag later lets the curve pass keep this group's curves only in the table of
        // the same kind.
        item->SetFlag(m_military ? kNoiseMilitary : kNoiseCivil, 1);
        return true;
    }
    void RenameFields(const core::DbfFile& oldTable, core::DbfFile& newTable,
                      std::string&) override {
        // Civil group records are copied unchanged.
        if (!m_military) return;
        const std::string code = FieldText(oldTable, 2);
        // Field 2 is the group's code; any code other than L or P is copied as it is.
        if (code == "L" || code == "P") newTable.SetField(2, "X");
    }
    std::string CreationFailure(const fs::path& newTable) const override {
        return "Cannot open \"" + newTable.string() + "\"";
    }
    const char* EmptyLine() const override { return "\tNo Records converted.\n"; }

private:
    core::SortedKeyArray& m_renamedNoiseIds;
    bool m_military;
};

// Whether the system table lists the noise identifier, read from its first record on every
// call; none when it cannot be opened.
std::optional<bool> SystemTableLists(const fs::path& systemTable, const std::string& noiseId) {
    core::DbfFile file;
    if (!file.Open(core::DbfFile::kRead, systemTable.c_str())) return std::nullopt;
    bool found = false;
    while (!found && file.ReadNext()) found = FieldText(file, 1) == noiseId;
    file.Close();
    return found;
}

// Sorts each curve record into the table of one kind by testing, in order, the NPD change list,
// the group flags and then the system table of that kind. m_newId carries a rename from KeepRecord
// to RenameFields of the same record.
class NpdCurveSplit : public TableConverter {
public:
    NpdCurveSplit(const core::SortedKeyArray& renamedNoiseIds,
                  const core::SortedKeyArray& npdChanges, fs::path systemTable, bool military)
        : m_renamedNoiseIds(renamedNoiseIds),
          m_npdChanges(npdChanges),
          m_systemTable(std::move(systemTable)),
          m_military(military) {}

    bool KeepRecord(const core::DbfFile& oldTable, std::string& log) override {
        // Cleared first so that the previous record's rename is not applied to this one.
        m_newId.clear();
        const std::string noiseId = FieldText(oldTable, 1);
        // A change-list entry decides alone: a curve whose change is of the other kind is dropped,
        // even when its group or the system table would keep it.
        if (const ChangeItem* change = LastChangeOf(m_npdChanges, noiseId.c_str())) {
            // The kind is the first letter of the change row's field.
            if (change->GetSlot(kChangeKind)[0] != (m_military ? 'M' : 'C')) return false;
            m_newId = change->GetSlot(kChangeNewId);
            log += "\tThe noise id '" + noiseId + "' was changed to '" + m_newId + "'.\n";
            return true;
        }
        // Otherwise a group split earlier decides by its flag; a group kept only as civil keeps
        // its curves out of the military table.
        if (const auto* group =
                static_cast<const ConvPairItem*>(m_renamedNoiseIds.FindText(noiseId.c_str())))
            return group->GetFlag(m_military ? kNoiseMilitary : kNoiseCivil) != 0;
        // The last resort opens and scans the system table once for each such record.
        const std::optional<bool> listed = SystemTableLists(m_systemTable, noiseId);
        if (!listed) {
            // Stopped() then reports true to the frame.
            m_stopped = true;
            ShowCannotOpen(m_systemTable);
            return false;
        }
        return *listed;
    }
    void RenameFields(const core::DbfFile&, core::DbfFile& newTable, std::string&) override {
        // Only records that the change list renamed get a new field 1.
        if (!m_newId.empty()) newTable.SetField(1, m_newId.c_str());
    }
    const char* EmptyLine() const override { return "\tNo Records converted.\n"; }
    bool Stopped() const override { return m_stopped; }

private:
    const core::SortedKeyArray& m_renamedNoiseIds;
    const core::SortedKeyArray& m_npdChanges;
    fs::path m_systemTable;
    bool m_military;
    std::string m_newId;
    bool m_stopped = false;
};

}  // namespace

int SplitNoiseGroupTable(const import::ProcessLog& log, const ConversionFolders& folders,
                         core::SortedKeyArray& renamedNoiseIds, const std::string& table) {
    // The military kind is chosen by comparing `table` with the military template's table name;
    // any other name counts as civil.
    NoiseGroupSplit split(renamedNoiseIds, table == TemplateTableName(IDR_MIL_NOISE_TEMPLATE));
    return ConvertTable(log, FromOldCivilTable(folders, IDR_NOISE_TEMPLATE, table), split);
}

int ConvertNpdTable(const import::ProcessLog& log, const ConversionFolders& folders,
                    const core::SortedKeyArray& renamedNoiseIds, const ChangeLists& changes,
                    const std::string& table) {
    const fs::path systemData = SystemDataFolder(folders.program);
    // Looked up by name in the system data folder; when no file is found, the plain joined path is
    // used, and it fails later with the cannot-open stop.
    NpdCurveSplit split(renamedNoiseIds, changes[kNpdChanges],
                        platform::findNamedFile(systemData, table).value_or(systemData / table),
                        table == TemplateTableName(IDR_MILITARY_NPD_DATA));
    return ConvertTable(log, FromOldCivilTable(folders, IDR_CIVIL_NPD_DATA, table), split);
}

}  // namespace apx::conversion
