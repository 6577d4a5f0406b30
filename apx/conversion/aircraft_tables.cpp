/*
 * Copies one aircraft-keyed table of the old study into the new study through the TableConverter
 * hooks KeepRecord and RenameFields, which are handed to ConvertTable. AircraftTableConverter uses
 * the decisions the clash step left in AircraftConversionList, and the standard change lists, to
 * rewrite each identifier field. It notes every identifier it meets in CopiedAircraftIds. For the
 * civil aircraft table it also carries the noise identifier through the noise change lists and the
 * civil noise copies in StdIdsAdded.
 */
#include "apx/conversion/aircraft_tables.h"

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/thrust_precision.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// The civil aircraft table's noise identifier field, read from the old record and written to the
// new one.
constexpr int kNoiseIdField = 7;
// The old header version at which the civil aircraft table is read from the scratch table of the
// study's own aircraft.
constexpr int kScratchTableVersion = 600;

class AircraftTableConverter : public TableConverter {
public:
    AircraftTableConverter(const ConversionStepContext& context, const std::string& table, const IdFields& fields)
        : m_context(context), m_lists(context.lists), m_fields(fields),
          m_civil(table == kCivilAircraftTableName), m_substitutions(table == kSubstitutionTableName) {}

    bool KeepRecord(const core::DbfFile& oldTable, std::string&) override {
        // Only substitution records are ever dropped: those whose substitution the clash step made
        // into a civil aircraft (kConvBecameAircraft).
        if (!m_substitutions) return true;
        const auto* conversion = static_cast<const ConvListItem*>(
            m_lists.aircraft.AircraftConversionList.FindText(FieldText(oldTable, 1).c_str()));
        return conversion == nullptr || conversion->GetFlag(kConvBecameAircraft) == 0;
    }

    void RenameFields(const core::DbfFile& oldTable, core::DbfFile& newTable, std::string& log) override {
        // kNoIdField entries are skipped, for example five of the six in kFirstFieldOnly.
        for (int field : m_fields)
            if (field != kNoIdField) RenameIdentifier(FieldText(oldTable, field), field, newTable, log);
        if (m_civil) BringNoiseIdForward(FieldText(oldTable, 1), FieldText(oldTable, kNoiseIdField), newTable, log);
    }

private:
    void RenameIdentifier(const std::string& id, int field, core::DbfFile& newTable, std::string& log) {
        // Noted before the lookup, so identifiers that stay unchanged are recorded too; the flag
        // tells whether the civil aircraft table held them.
        auto* copied = new CopiedIdItem(id.c_str(), m_lists.aircraft.CopiedAircraftIds);
        copied->SetFlag(kCopiedFromAircraftTable, m_civil ? 1 : 0);
        std::string newId;
        // A clash decision takes precedence over the standard change list; with neither, the field
        // keeps the copied value and nothing is logged.
        if (const auto* conversion =
                static_cast<const ConvListItem*>(m_lists.aircraft.AircraftConversionList.FindText(id.c_str())))
            newId = conversion->GetSlot(kConvNewId);
        else if (const ChangeItem* change = LastChangeOf(m_context.changes[kAircraftChanges], id.c_str()))
            newId = change->GetSlot(kChangeNewId);
        else
            return;
        newTable.SetField(field, newId.c_str());
        LogRenameOnce(log, m_logged, id.c_str(), newId.c_str());
    }

    void BringNoiseIdForward(const std::string& id, std::string noiseId, core::DbfFile& newTable, std::string& log) {
        const auto renameTo = [&](const std::string& newNoiseId) {
            log += "\tThe noise id '" + noiseId + "' associated with the '" + id + "' was changed to '" + newNoiseId +
                   "'.\n";
            noiseId = newNoiseId;
            newTable.SetField(kNoiseIdField, noiseId.c_str());
        };
        // Three rewrites happen in order, each seeing the previous one's result. First the newest
        // NPD change applies, then the study's noise id change for this aircraft when it names the
        // current value, each with a log line. Last, a civil copy from StdIdsAdded overwrites the
        // field without a log line.
        if (const ChangeItem* change = LastChangeOf(m_context.changes[kNpdChanges], noiseId.c_str()))
            renameTo(change->GetSlot(kChangeNewId));
        const auto* change = static_cast<const ChangeItem*>(m_context.changes[kNoiseIdChanges].FindText(id.c_str()));
        if (change != nullptr && noiseId == change->GetSlot(1)) renameTo(change->GetSlot(kChangeKind));
        const auto* added = static_cast<const ConvPairItem*>(m_lists.StdIdsAdded.FindText(id.c_str()));
        if (added != nullptr && added->GetFlag(kAddedTakesNoiseId) != 0)
            newTable.SetField(kNoiseIdField, added->GetSlot(kAddedNoiseId));
    }

    const ConversionStepContext& m_context;
    ConverterLists& m_lists;
    IdFields m_fields;
    bool m_civil;
    bool m_substitutions;
    core::SortedKeyArray m_logged;
};

}  // namespace

int ConvertAircraftDataTable(const ConversionStepContext& context, const std::string& table, const IdFields& fields) {
    TablePaths paths = StudyTablePaths(context.folders, table);
    // An exponent text does not fit the current coefficient fields: the thrust tables keep the
    // previous layout until the coefficients are rewritten in fixed notation.
    if (HoldsThrustCoefficients(table)) paths.templateTable = paths.oldTable;
    // Only the civil aircraft table is read from the scratch table, and only when the old header's
    // version equals kScratchTableVersion.
    const bool fromScratch = table == kCivilAircraftTableName && context.oldHeader.version == kScratchTableVersion;
    if (fromScratch) {
        const bool studyHasAircraft = fs::is_regular_file(paths.oldTable);
        paths.oldTable = OwnAircraftTablePath(context.workFolder);
        // A study with an aircraft table but no scratch table gets no new table; when the study
        // has no aircraft table, this check is skipped and ConvertTable is given the scratch path.
        if (studyHasAircraft && !fs::is_regular_file(paths.oldTable)) {
            std::error_code ignored;
            fs::remove(paths.newTable, ignored);
            ShowCannotOpen(paths.oldTable);
            return -99;
        }
    }
    AircraftTableConverter converter(context, table, fields);
    const int result = ConvertTable(context.log, paths, converter);
    // The scratch table is deleted only after a successful conversion, so a failure leaves it in
    // place.
    if (fromScratch && result == 0) {
        std::error_code ignored;
        fs::remove(paths.oldTable, ignored);
    }
    return result;
}

}  // namespace apx::conversion
