/*
 * Converts a case's operations table through the shared ConvertTable frame, with
 * CaseOperationsConverter deciding each record. KeepRecord looks up the record's aircraft, decides
 * whether the record stays and picks the identifier it takes. RenameFields then writes that
 * identifier and logs the rename. The two calls share the per-record fields, so RenameFields
 * relies on KeepRecord having just run for the same record.
 */
#include "apx/conversion/case_operations.h"

#include <optional>

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/study_conversion_maps.h"

namespace apx::conversion {

namespace {

constexpr const char* kAirportOperationsTable = "ops_aprt.dbf";

class CaseOperationsConverter : public TableConverter {
public:
    CaseOperationsConverter(const ConversionStepContext& context, const std::string& table)
        : m_context(context), m_airportOperations(table == kAirportOperationsTable) {}

    bool KeepRecord(const core::DbfFile& oldTable, std::string&) override {
        m_id = FieldText(oldTable, 1);
        m_newId.reset();
        m_logs = true;
        const auto* conversion = static_cast<const ConvListItem*>(
            m_context.lists.aircraft.AircraftConversionList.FindText(m_id.c_str()));
        if (conversion != nullptr) {
            // An aircraft in the conversion list keeps its flight and run-up operations only when
            // it turns civil or becomes a substitution. Airport operations are kept either way.
            const bool staysCivil = conversion->GetFlag(kConvToCivil) != 0 || conversion->GetFlag(kConvIsSubstitution) != 0;
            if (!staysCivil && !m_airportOperations) return false;
            m_newId = conversion->GetSlot(kConvNewId);
            // Renames of aircraft flagged kConvBecameAircraft are written but not logged.
            m_logs = conversion->GetFlag(kConvBecameAircraft) == 0;
            return true;
        }
        const ChangeItem* change = LastChangeOf(m_context.changes[kAircraftChanges], m_id.c_str());
        if (change != nullptr) m_newId = change->GetSlot(kChangeNewId);
        // Otherwise the last aircraft change decides. For example, "A1" changed to "B1" is kept
        // when "B1" is a civil or substitution identifier of the new header.
        const std::string current = m_newId.value_or(m_id);
        const StudyConversionMaps& header = m_context.newHeader;
        return m_airportOperations || HasKey(header.CivilAircraftIds, current) || HasKey(header.SubstitutionIds, current);
    }

    void RenameFields(const core::DbfFile&, core::DbfFile& newTable, std::string& log) override {
        if (!m_newId) return;
        // Field 1 holds the aircraft identifier; a record with no new identifier is not touched
        // here.
        newTable.SetField(1, m_newId->c_str());
        if (m_logs) LogRenameOnce(log, m_logged, m_id.c_str(), m_newId->c_str());
    }

    const char* EmptyLine() const override { return "\tNo Records converted.\n"; }

private:
    const ConversionStepContext& m_context;
    bool m_airportOperations;
    std::string m_id;
    std::optional<std::string> m_newId;
    bool m_logs = true;
    core::SortedKeyArray m_logged;
};

}  // namespace

int ConvertCaseOperationsTable(const ConversionStepContext& context, const std::string& table,
                               const std::string& caseName) {
    const auto paths = CaseTablePaths(context.folders, caseName, table);
    if (!paths) return -99;
    CaseOperationsConverter converter(context, table);
    return ConvertTable(context.log, *paths, converter);
}

}  // namespace apx::conversion
