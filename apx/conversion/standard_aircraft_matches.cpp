/*
 * Finds which aircraft of the study's aircraft table equal standard data, and writes the others to
 * a scratch table. Each step reads the study table record by record into an OldAircraft, follows
 * its identifier through the aircraft change chain, and keeps only aircraft the standard list
 * flags as civil or military. FindPreviousStdDataAircraft must run first, because
 * MatchCurrentStandard skips identifiers already in StdDataMatches. WriteOwnAircraftTable must run
 * last, because it drops records named in either list. A record matches a row when its texts agree
 * exactly and each of its numbers lies within 5 of the row's value.
 */
#include "apx/conversion/standard_aircraft_matches.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/noise_tables.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAircraftTable = "aircraft.dbf";
constexpr const char* kMilitaryAircraftTable = "milacft.dbf";
constexpr double kNumberTolerance = 5.0;

// The previous record's fields 4 to 10 and 14 hold what the current fields 3 to 9 and 13
// hold; its numbers 11, 12, 13 and 15 the current 10, 11, 12 and 14.
constexpr std::array<int, 8> kOldTexts = {4, 5, 6, 7, 8, 9, 10, 14};
// These arrays pair up by index with kOldTexts and kOldNumbers. texts[i], read from old field
// kOldTexts[i], is compared with current field kCurrentTexts[i], so the paired arrays must keep
// the same length and order.
constexpr std::array<int, 8> kCurrentTexts = {3, 4, 5, 6, 7, 8, 9, 13};
constexpr std::array<int, 4> kOldNumbers = {11, 12, 13, 15};
constexpr std::array<int, 4> kCurrentNumbers = {10, 11, 12, 14};
constexpr size_t kNoiseText = 4;  // previous field 8, current field 7

// One record of the study's aircraft table in the old layout. id comes from field 1, and texts and
// numbers hold the mapped fields in the index order of kOldTexts and kOldNumbers.
struct OldAircraft {
    std::string id;
    std::array<std::string, kOldTexts.size()> texts;
    std::array<double, kOldNumbers.size()> numbers{};
};

// atof gives 0 for an empty or non-numeric field, so such a field matches any number within 5 of
// zero.
double FieldNumber(const core::DbfFile& table, int n) {
    return std::atof(FieldText(table, n).c_str());
}

OldAircraft ReadOldAircraft(const core::DbfFile& table) {
    OldAircraft aircraft;
    aircraft.id = FieldText(table, 1);
    for (size_t i = 0; i < kOldTexts.size(); ++i)
        aircraft.texts[i] = FieldText(table, kOldTexts[i]);
    for (size_t i = 0; i < kOldNumbers.size(); ++i)
        aircraft.numbers[i] = FieldNumber(table, kOldNumbers[i]);
    return aircraft;
}

// Texts equal exactly, numbers within the tolerance either way.
bool EqualsRow(const OldAircraft& aircraft, const core::DbfFile& row) {
    // The row is read at current field positions, and that includes rows of the extracted previous
    // standard table.
    for (size_t i = 0; i < kCurrentTexts.size(); ++i)
        if (FieldText(row, kCurrentTexts[i]) != aircraft.texts[i]) return false;
    for (size_t i = 0; i < kCurrentNumbers.size(); ++i)
        if (std::fabs(FieldNumber(row, kCurrentNumbers[i]) - aircraft.numbers[i]) >
            kNumberTolerance)
            return false;
    return true;
}

std::string ConvertedAircraftId(const ChangeLists& changes, const std::string& id) {
    const ChangeItem* change = LastChangeOf(changes[kAircraftChanges], id.c_str());
    return change != nullptr ? change->GetSlot(kChangeNewId) : id;
}

// The standard aircraft entry the lookup meets, when it is a civil or military airplane.
const ConvListItem* StandardAirplane(const StandardLists& standard, const std::string& id) {
    const auto* entry =
        static_cast<const ConvListItem*>(standard.StdAircraftList.FindText(id.c_str()));
    // An entry flagged neither civil nor military gives null, and callers then skip the aircraft.
    if (entry == nullptr || (entry->GetFlag(kStdCivil) == 0 && entry->GetFlag(kStdMilitary) == 0))
        return nullptr;
    return entry;
}

// The study's aircraft table opened for reading; a missing one silently, an unreadable one
// with 'Cannot open'.
bool OpenOldAircraftTable(const ConversionFolders& folders, core::DbfFile& table) {
    const fs::path path = StudyTablePaths(folders, kAircraftTable).oldTable;
    // A study without an aircraft table fails with no message. Callers turn both kinds of failure
    // into -99.
    if (!fs::is_regular_file(path)) return false;
    if (table.Open(core::DbfFile::kRead, path.c_str())) return true;
    ShowCannotOpen(path);
    return false;
}

// Whether a row of the table for `id` equals the record; none when it cannot be opened.
template <class Accept>
std::optional<bool> TableHasEqualRow(const fs::path& path, const std::string& id,
                                     const OldAircraft& aircraft, Accept accept) {
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) return std::nullopt;
    bool found = false;
    // The scan stops at the first row that passes. accept runs only on rows whose identifier and
    // fields already match, and when it rejects a row the scan goes on.
    while (!found && table.ReadNext())
        found = FieldText(table, 1) == id && EqualsRow(aircraft, table) && accept(table);
    table.Close();
    return found;
}

// The noise identifier the standard row is expected to carry for the record.
std::string ExpectedNoiseId(const ChangeLists& changes, const std::string& convertedId,
                            const std::string& oldNoiseId) {
    // Two overrides apply in order. First, a noise change keyed by the converted aircraft supplies
    // its kind slot. Then a rename chain of the old noise identifier replaces that, so the rename
    // wins when both exist.
    std::string noiseId = oldNoiseId;
    if (const auto* change =
            static_cast<const ChangeItem*>(changes[kNoiseIdChanges].FindText(convertedId.c_str())))
        noiseId = change->GetSlot(kChangeKind);
    if (const ChangeItem* change = LastChangeOf(changes[kNpdChanges], oldNoiseId.c_str()))
        noiseId = change->GetSlot(kChangeNewId);
    return noiseId;
}

bool NoiseIdOfKind(const core::SortedKeyArray& standardIds,
                   const core::SortedKeyArray& renamedNoiseIds, const std::string& noiseId,
                   int kindFlag) {
    if (HasKey(standardIds, noiseId)) return true;
    const auto* renamed =
        static_cast<const ConvPairItem*>(renamedNoiseIds.FindText(noiseId.c_str()));
    return renamed != nullptr && renamed->GetFlag(kindFlag) != 0;
}

void MarkNoiseKind(const StandardMatchInputs& in, const std::string& noiseId, StdMatchItem& match) {
    // Military is tested first, so an identifier of both kinds gets only the military flag. An
    // identifier of neither kind gets no flag.
    if (NoiseIdOfKind(in.standard.StdMilNoiseIds, in.renamedNoiseIds, noiseId, kNoiseMilitary))
        match.SetFlag(kMatchMilitaryNoise, 1);
    else if (NoiseIdOfKind(in.standard.StdCivilNoiseIds, in.renamedNoiseIds, noiseId, kNoiseCivil))
        match.SetFlag(kMatchCivilNoise, 1);
}

// The record compared with the current standard row of its converted identifier.
void MatchCurrentStandard(const StandardMatchInputs& in, const OldAircraft& read,
                          StandardMatchLists& matches) {
    const std::string convertedId = ConvertedAircraftId(in.changes, read.id);
    // StdDataMatches is keyed by previous identifier, so an aircraft already matched to the
    // previous standard data is not matched again here.
    if (HasKey(matches.StdDataMatches, read.id)) return;
    const ConvListItem* entry = StandardAirplane(in.standard, convertedId);
    if (entry == nullptr) return;
    OldAircraft aircraft = read;
    // The copy's noise text is set to the identifier the standard row should carry, so EqualsRow
    // compares field 7 against that expected value instead of the study's own.
    aircraft.texts[kNoiseText] = ExpectedNoiseId(in.changes, convertedId, read.texts[kNoiseText]);
    const fs::path systemData = SystemDataFolder(in.folders.program);
    const std::string table =
        entry->GetFlag(kStdCivil) != 0 ? kAircraftTable : kMilitaryAircraftTable;
    // Uses a file found by name in the system data folder, or else the plain joined path. A table
    // that cannot be opened gives no match and shows no message.
    const fs::path path = platform::findNamedFile(systemData, table).value_or(systemData / table);
    std::string standardNoiseId;
    const auto found = TableHasEqualRow(path, convertedId, aircraft, [&](const core::DbfFile& row) {
        if (HasKey(in.deletedAircraft, FieldText(row, 1))) return false;
        // EqualsRow has already checked field 7 against the expected noise identifier, so the
        // captured value equals it. Rows of deleted aircraft are rejected and the scan continues.
        standardNoiseId = FieldText(row, 7);
        return true;
    });
    if (!found.value_or(false)) return;
    auto* match = new StdMatchItem(convertedId.c_str(), matches.StdEqualAircraft);
    match->SetSlot(kMatchPreviousId, read.id.c_str());
    MarkNoiseKind(in, standardNoiseId, *match);
}

class OwnAircraftFilter : public TableConverter {
public:
    OwnAircraftFilter(const ChangeLists& changes, const StandardMatchLists& matches)
        : m_changes(changes), m_matches(matches) {}
    bool KeepRecord(const core::DbfFile& oldTable, std::string&) override {
        const std::string id = FieldText(oldTable, 1);
        // The record is dropped when its converted identifier matched current standard data or its
        // own identifier matched the previous standard data.
        return !HasKey(m_matches.StdEqualAircraft, ConvertedAircraftId(m_changes, id)) &&
               !HasKey(m_matches.StdDataMatches, id);
    }
    bool MapsFieldsByPosition() const override { return false; }

private:
    const ChangeLists& m_changes;
    const StandardMatchLists& m_matches;
};

}  // namespace

fs::path OwnAircraftTablePath(const fs::path& workFolder) {
    return workFolder / "tempaircraft.dbf";
}

int FindPreviousStdDataAircraft(const StandardMatchInputs& in, StandardMatchLists& matches) {
    const ExtractedSystemTable previous(in.folders.program, in.workFolder, IDR_ACFTDATACHANGE,
                                        ExtractedSystemTable::ErrorNames::kPath);
    // A file of that name found in the work folder is used in preference to the extracted path.
    const fs::path path =
        platform::findNamedFile(in.workFolder, previous.Path().filename().string())
            .value_or(previous.Path());
    core::DbfFile aircraftTable;
    if (!OpenOldAircraftTable(in.folders, aircraftTable)) return -99;
    int result = 0;
    // The loop ends at the first extracted table that cannot be read. Matches added before that
    // point stay in the list.
    while (result == 0 && aircraftTable.ReadNext()) {
        const OldAircraft aircraft = ReadOldAircraft(aircraftTable);
        const std::string convertedId = ConvertedAircraftId(in.changes, aircraft.id);
        if (StandardAirplane(in.standard, convertedId) == nullptr) continue;
        // The previous standard table is reopened and scanned once per standard airplane. The
        // search uses the previous identifier, not the converted one.
        const auto found = TableHasEqualRow(path, aircraft.id, aircraft,
                                            [](const core::DbfFile&) { return true; });
        if (!found) {
            // A missing extracted table fails with no message, while an existing but unreadable
            // one shows 'Cannot open'.
            if (fs::exists(path)) ShowCannotOpen(path);
            result = -99;
        } else if (*found) {
            auto* match = new StdMatchItem(aircraft.id.c_str(), matches.StdDataMatches);
            match->SetSlot(kMatchPreviousId, aircraft.id.c_str());
            match->SetSlot(kMatchConvertedId, convertedId.c_str());
        }
    }
    aircraftTable.Close();
    return result;
}

int FindAircraftEqualToStandard(const StandardMatchInputs& in, StandardMatchLists& matches) {
    core::DbfFile aircraftTable;
    if (!OpenOldAircraftTable(in.folders, aircraftTable)) return -99;
    while (aircraftTable.ReadNext())
        MatchCurrentStandard(in, ReadOldAircraft(aircraftTable), matches);
    aircraftTable.Close();
    // Returns 0 whenever the study table opens, even when no system table could be read.
    return 0;
}

int WriteOwnAircraftTable(const StandardMatchInputs& in, const StandardMatchLists& matches) {
    TablePaths paths = StudyTablePaths(in.folders, kAircraftTable);
    // The source stays the study's aircraft table; only the destination moves to the work folder.
    paths.newTable = OwnAircraftTablePath(in.workFolder);
    OwnAircraftFilter filter(in.changes, matches);
    const import::ProcessLog silent(nullptr, "");  // these steps log nothing
    return ConvertTable(silent, paths, filter);
}

}  // namespace apx::conversion
