/*
 * Moves military rows out of the converted study's shared tables into military tables of their
 * own. TableSplit holds the pattern for the aircraft and profile tables. It reads the converted
 * civil table as its source and writes both a fresh civil table and a military table from
 * templates; GiveUp or Close decides whether the two replace what is there. MilitaryAircraftSplit
 * sorts aircraft by their noise identifier, and after both tables close it moves each military
 * identifier from the new header's civil list to its military list. MilitaryProfileSplit sorts by
 * that military list, so it needs the aircraft split done first. MilitaryOperationsConverter works
 * inside ConvertTable, keeping only military operation rows and renaming them as they pass.
 */
#include "apx/conversion/military_separation.h"

#include <vector>

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_errors.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/noise_tables.h"
#include "apx/conversion/standard_aircraft_matches.h"
#include "apx/conversion/study_conversion_maps.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMilitaryAircraftTableName = "milacft.dbf";
// Field holding the owner letter, C for civil and M for military. Field 7 holds the aircraft's
// noise identifier.
constexpr int kOwnerField = 4;
constexpr int kAircraftNoiseField = 7;

// A Dropped row goes to neither table; an Unknown row stops the split.
enum class AircraftKind { Civil, Military, Dropped, Unknown };

// A converted table of the new study read and written anew as itself and a military table,
// neither put in place until both are whole.
class TableSplit {
public:
    TableSplit(const ConversionStepContext& context, const std::string& civilTable,
               const std::string& militaryTable)
        : m_context(context),
          m_civilPath(context.folders.newStudy / civilTable),
          m_civil(m_civilPath),
          m_military(context.folders.newStudy / militaryTable) {}

protected:
    bool Open() {
        const fs::path templates = TemplateFolder(m_context.folders.program);
        if (!OpenOrReport(m_source, core::DbfFile::kRead, m_civilPath)) {
            return false;
        }
        // Each template is found in the template folder under the same file name as its table.
        for (ConvertedTable* table : {&m_civil, &m_military}) {
            if (table->Create(templates / table->Path().filename())) continue;
            m_civil.Discard();
            m_source.Close();
            ShowConversionError("Cannot copy \"" + table->Path().string() + "\" to new directory.");
            return false;
        }
        // The source takes the civil table's field names before any record is copied from it.
        m_civil.File().CopyFieldNamesTo(m_source);
        return true;
    }

    // The current row copied into `table`.
    void Copy(ConvertedTable& table) {
        table.File().SeekEnd();
        m_source.CopyRecordTo(table.File());
    }

    // The civil table closes first. When that fails, the military table is discarded, so no
    // military table appears beside an unchanged civil one.
    bool Close() {
        m_source.Close();
        if (!m_civil.Close()) {
            m_military.Discard();
            return false;
        }
        return m_military.Close();
    }

    // Returns -99, so each Run can return it directly once everything is closed and discarded.
    int GiveUp() {
        m_source.Close();
        m_civil.Discard();
        m_military.Discard();
        return -99;
    }

    // "\tN record(s) remained in '<civil>'.\n", or the line for none.
    std::string RemainedLine(int remained) const {
        const std::string name = m_civilPath.filename().string();
        return remained > 0
                   ? "\t" + std::to_string(remained) + " record(s) remained in '" + name + "'.\n"
                   : "\tNo additional records converted in '" + name + "'.\n";
    }
    std::string MilitaryName() const { return m_military.Path().filename().string(); }

    const ConversionStepContext& m_context;
    fs::path m_civilPath;
    core::DbfFile m_source;
    ConvertedTable m_civil;
    ConvertedTable m_military;
};

class MilitaryAircraftSplit : public TableSplit {
public:
    explicit MilitaryAircraftSplit(const ConversionStepContext& context)
        : TableSplit(context, kCivilAircraftTableName, kMilitaryAircraftTableName) {}

    int Run() {
        if (!Open()) return -99;
        std::string text = LogBlockStart(m_military.Path());
        while (m_source.ReadNext()) {
            const std::string id = FieldText(m_source, 1);
            // Field 1 is the aircraft identifier; KindOf decides the kind from it and from the
            // aircraft's noise identifier.
            const AircraftKind kind = KindOf(id, FieldText(m_source, kAircraftNoiseField));
            if (kind == AircraftKind::Unknown) {
                text += "\tThe noise identifier for the aircraft '" + id + "' is not valid.\n";
                m_context.log.Line(text.c_str());
                // The study keeps its military aircraft among the civil ones: not a success.
                if (m_context.errors != nullptr)
                    m_context.errors->AddStoppedStep(
                        "The noise identifier for the aircraft '" + id +
                        "' is not valid: the military aircraft of \"" + m_civilPath.string() +
                        "\" were not moved to \"" + m_military.Path().string() + "\".");
                return GiveUp();
            }
            if (kind == AircraftKind::Dropped) continue;
            const bool written = kind == AircraftKind::Civil ? Write(m_civil, id, "C", text)
                                                             : Write(m_military, id, "M", text);
            if (!written) return GiveUp();
            // Only military identifiers are remembered, and the lists change from them in Finish.
            if (kind == AircraftKind::Military) m_moved.push_back(id);
        }
        return Finish(text);
    }

private:
    AircraftKind KindOf(const std::string& id, const std::string& noiseId) const {
        const auto* renamed = static_cast<const ConvPairItem*>(
            m_context.lists.RenamedNoiseIds.FindText(noiseId.c_str()));
        // A noise identifier counts as military when it is standard military, or renamed with the
        // military flag. This test comes before the civil one, so an identifier found in both
        // standard lists is treated as military.
        if (HasKey(m_context.standard.StdMilNoiseIds, noiseId) ||
            (renamed != nullptr && renamed->GetFlag(kNoiseMilitary) != 0)) {
            const auto* change = static_cast<const ConvListItem*>(
                m_context.lists.SubstitutionChanges.FindText(id.c_str()));
            // Example: aircraft A with a standard military noise identifier and no substitution
            // change stays Military. A change flagged kConvToCivil makes it Civil, and a change
            // with neither flag drops it.
            if (change == nullptr || change->GetFlag(kConvToMilitary) != 0)
                return AircraftKind::Military;
            return change->GetFlag(kConvToCivil) != 0 ? AircraftKind::Civil : AircraftKind::Dropped;
        }
        if (HasKey(m_context.standard.StdCivilNoiseIds, noiseId)) return AircraftKind::Civil;
        // A noise identifier that is neither standard nor renamed is Unknown. A renamed one
        // without the civil flag drops the row.
        if (renamed == nullptr) return AircraftKind::Unknown;
        return renamed->GetFlag(kNoiseCivil) != 0 ? AircraftKind::Civil : AircraftKind::Dropped;
    }

    // The row copied into `table` with the table's owner letter.
    bool Write(ConvertedTable& table, const std::string& id, const char* owner, std::string& text) {
        Copy(table);
        // The owner letter is set and logged only when the old row had a different one.
        if (FieldText(m_source, kOwnerField) != owner) {
            table.File().SetField(kOwnerField, owner);
            text +=
                "\tThe aircraft '" + id + "' was written into '" + table.Path().string() + "'.\n";
        }
        return table.Append();
    }

    // The lists change only once both tables are in place.
    int Finish(std::string& text) {
        // Both counts are taken before Close.
        const int remained = m_civil.Appended();
        const int moved = m_military.Appended();
        // A failed close returns -99 before the lists change, and nothing is logged.
        if (!Close()) return -99;
        StudyConversionMaps& header = m_context.newHeader;
        for (const std::string& id : m_moved) {
            // An identifier that is already military keeps its entry and is not removed from the
            // civil list.
            if (HasKey(header.MilitaryAircraftIds, id)) continue;
            AddKey(header.MilitaryAircraftIds, id);
            RemoveKey(header.CivilAircraftIds, id);
        }
        text += RemainedLine(remained);
        m_context.log.Line(text.c_str());
        // The moved line is logged even when no rows were moved.
        text = moved > 0 ? "\t" + std::to_string(moved) + " record(s) moved to '" + MilitaryName() +
                               "'.\n"
                         : "\tNo records moved to '" + MilitaryName() + "'.\n";
        m_context.log.Line(text.c_str());
        return 0;
    }

    std::vector<std::string> m_moved;
};

class MilitaryProfileSplit : public TableSplit {
public:
    using TableSplit::TableSplit;

    int Run() {
        if (!Open()) return -99;
        std::string text = LogBlockStart(m_military.Path());
        const core::SortedKeyArray& conversions = m_context.lists.aircraft.AircraftConversionList;
        while (m_source.ReadNext()) {
            const std::string id = FieldText(m_source, 1);
            // The row's aircraft identifier is checked against the military list that
            // SplitMilitaryAircraft fills.
            const bool military = HasKey(m_context.newHeader.MilitaryAircraftIds, id);
            ConvertedTable& target = military ? m_military : m_civil;
            Copy(target);
            const auto* conversion =
                static_cast<const ConvListItem*>(conversions.FindText(id.c_str()));
            // Only military rows take their new identifier from AircraftConversionList; civil rows
            // keep theirs.
            if (military && conversion != nullptr) {
                text += "\tThe identifier '" + id + "' was changed to '" +
                        conversion->GetSlot(kConvNewId) + "'.\n";
                target.File().SetField(1, conversion->GetSlot(kConvNewId));
            }
            if (!target.Append()) return GiveUp();
        }
        const int remained = m_civil.Appended();
        const int moved = m_military.Appended();
        if (!Close()) return -99;
        text += RemainedLine(remained);
        m_context.log.Line(text.c_str());
        // Unlike the aircraft split, nothing is logged when no rows were moved.
        if (moved > 0)
            m_context.log.Line(
                ("\t" + std::to_string(moved) + " moved to '" + MilitaryName() + "'.\n").c_str());
        return 0;
    }
};

// Only the rows of military aircraft are kept; every renamed row is logged.
class MilitaryOperationsConverter : public TableConverter {
public:
    explicit MilitaryOperationsConverter(const ConversionStepContext& context)
        : m_context(context) {}

    bool KeepRecord(const core::DbfFile& oldTable, std::string&) override {
        // m_id and m_newId are the state that RenameFields reads for the row just kept.
        m_id = FieldText(oldTable, 1);
        m_newId.clear();
        const auto* equal = static_cast<const StdMatchItem*>(
            m_context.lists.matches.StdEqualAircraft.FindText(m_id.c_str()));
        const auto* conversion = static_cast<const ConvListItem*>(
            m_context.lists.aircraft.AircraftConversionList.FindText(m_id.c_str()));
        // The conversion list decides when the aircraft has no standard match with military noise:
        // the row is kept, under its new identifier, only if it is marked to become military.
        // Otherwise the last aircraft change supplies any new identifier, and the new header's
        // military list decides.
        if ((equal == nullptr || equal->GetFlag(kMatchMilitaryNoise) == 0) &&
            conversion != nullptr) {
            m_newId = conversion->GetSlot(kConvNewId);
            return conversion->GetFlag(kConvToMilitary) != 0;
        }
        if (const ChangeItem* change =
                LastChangeOf(m_context.changes[kAircraftChanges], m_id.c_str()))
            m_newId = change->GetSlot(kChangeNewId);
        // Example: for an aircraft F1 whose changes rename it to F1M, the row is kept when F1M is
        // in MilitaryAircraftIds.
        return HasKey(m_context.newHeader.MilitaryAircraftIds, m_newId.empty() ? m_id : m_newId);
    }

    void RenameFields(const core::DbfFile&, core::DbfFile& newTable, std::string& log) override {
        // Rows kept under their own identifier are written unchanged.
        if (m_newId.empty()) return;
        log += "\tThe identifier '" + m_id + "' was changed to '" + m_newId + "'.\n";
        newTable.SetField(1, m_newId.c_str());
    }

    const char* EmptyLine() const override { return "\tNo Records converted.\n"; }

private:
    const ConversionStepContext& m_context;
    std::string m_id;
    std::string m_newId;
};

}  // namespace

int SplitMilitaryAircraft(const ConversionStepContext& context) {
    return MilitaryAircraftSplit(context).Run();
}

int SplitMilitaryProfileRows(const ConversionStepContext& context, const std::string& civilTable,
                             const std::string& militaryTable) {
    return MilitaryProfileSplit(context, civilTable, militaryTable).Run();
}

int MoveMilitaryOperations(const ConversionStepContext& context, const std::string& previousTable,
                           const std::string& caseName, const std::string& militaryTable) {
    // The rows are read from the old table of previousTable but written to the new table and
    // template of militaryTable.
    auto paths = CaseTablePaths(context.folders, caseName, previousTable);
    const auto military = CaseTablePaths(context.folders, caseName, militaryTable);
    if (!paths || !military) return -99;
    paths->newTable = military->newTable;
    paths->templateTable = military->templateTable;
    MilitaryOperationsConverter converter(context);
    return ConvertTable(context.log, *paths, converter);
}

}  // namespace apx::conversion
