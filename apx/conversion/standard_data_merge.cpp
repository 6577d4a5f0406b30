/*
 * Brings standard records and previously deleted records back into the converted study's tables,
 * and logs what was added. MergeStandardData runs three passes in a fixed order. First, for each
 * deleted-table row, it loads the study table's key list where that table has one, then restores
 * the row's deleted records. Next it appends the standard records of marked aircraft to the civil
 * tables, and last to the military profile and point tables. The key lists filled by
 * LoadStudyKeyLists are what the later passes test for duplicates. The shared flag `added`, set by
 * LogCount, decides whether the closing 'None.' line is written.
 */
#include "apx/conversion/standard_data_merge.h"

#include <algorithm>
#include <optional>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/profile_lists.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Written once, before the first row's records, whether or not anything is added afterwards.
constexpr const char* kAddedHeading = "**********************************\nThe following data was added to your study:\n";
// Upper limit on how many leading fields of a study record go into its key list entry.
constexpr int kKeyListFields = 5;
// The rows whose study table has a key list.
constexpr int kRowsWithKeyList[] = {2, 3, 4, 6, 12, 13, 17, 18, 19};
// The civil tables the marked aircraft's standard records go to, in order.
constexpr unsigned kStandardRecordTables[] = {IDR_CIVIL_PROCEDURAL_PROFILES, IDR_CIVIL_FIXED_POINT_PROFILES,
                                              IDR_FLAP_COEFFICIENTS,         IDR_JET_THRUST_COEFFICIENTS,
                                              IDR_PROP_THRUST_COEFFICIENTS,  IDR_GENERAL_THRUST_COEFFICIENTS,
                                              IDR_CIVIL_PROFILE_IDENTIFIERS};

bool IsTable(const std::string& table, unsigned templateId) { return table == TemplateTableName(templateId); }

// The end of the rename chain of `id` in a change list; none without an item for it.
std::optional<std::string> RenamedId(const core::SortedKeyArray& changes, const std::string& id) {
    const ChangeItem* last = LastChangeOf(changes, id.c_str());
    if (last == nullptr) return std::nullopt;
    return last->GetSlot(kChangeNewId);
}

ConvListItem* ConversionOf(const AircraftStepLists& lists, const std::string& id) {
    return static_cast<ConvListItem*>(lists.AircraftConversionList.FindText(id.c_str()));
}

// An item without a text key gives the empty string.
std::string KeyOf(const core::SortedKeyItem& item) { return item.TextKey() != nullptr ? item.TextKey() : ""; }

// The standard identifier of a marked aircraft moved to the end of its key's rename chain.
void FollowStandardRename(const StandardDataMerge& merge, ConvListItem& conversion) {
    // Reads the item's key, not its current standard identifier slot, so calling it again for each
    // table gives the same result. The slot is overwritten in the shared conversion list, so later
    // passes see the renamed value.
    if (const auto renamed = RenamedId(merge.changes[kAircraftChanges], KeyOf(conversion)))
        conversion.SetSlot(kConvStandardId, renamed->c_str());
}

bool InOldLists(const StudyConversionMaps& old, const std::string& id) {
    // An identifier found in none of the four lists of the previous study's header is skipped, and
    // its deleted records stay deleted.
    return HasKey(old.CivilAircraftIds, id) || HasKey(old.SubstitutionIds, id) || HasKey(old.MilitaryAircraftIds, id) ||
           HasKey(old.HelicopterIds, id);
}

// Whether any of the identifier's items says it came from the civil or military aircraft table.
bool CopiedFromAircraftTables(const core::SortedKeyArray& copied, const std::string& id) {
    // Scans the whole list because several items can share one identifier. Any item with the flag
    // at 1 is enough.
    for (int i = 0; i < copied.GetCount(); ++i) {
        const auto& item = static_cast<const CopiedIdItem&>(*copied.GetAt(i));
        if (KeyOf(item) == id && item.GetFlag(kCopiedFromAircraftTable) == 1)
            return true;
    }
    return false;
}

// A study table appended to: opened, or made from its template when the study has none.
class AppendedTable {
public:
    AppendedTable(const ConversionFolders& folders, const std::string& table) : m_table(folders.newStudy / table) {
        // Opens the study table, or creates it from the program's template of the same name.
        // Failure is reported here, so callers only need to test IsOpen.
        m_open = m_table.OpenOrCreate(TemplateFolder(folders.program) / table);
        if (!m_open) ShowCannotOpen(m_table.Path());
    }
    ~AppendedTable() { Close(); }
    AppendedTable(const AppendedTable&) = delete;
    AppendedTable& operator=(const AppendedTable&) = delete;
    bool IsOpen() const { return m_open; }
    core::DbfFile& File() { return m_table.File(); }
    // The source's current record under identifier `id`, appended.
    void Append(const core::DbfFile& source, const std::string& id) {
        // The whole record is copied first and then only field 1 is overwritten, so every other
        // field keeps its source value.
        source.CopyRecordTo(m_table.File());
        m_table.File().SetField(1, id.c_str());
        m_table.Append();
    }
    void Close() {
        // Guarded by m_open, so the destructor does not close the table again after an explicit
        // Close.
        if (m_open) m_table.Close();
        m_open = false;
    }
    int Appended() const { return m_table.Appended(); }
    std::string FileName() const { return m_table.Path().filename().string(); }

private:
    ConvertedTable m_table;
    bool m_open = false;
};

// Every record of a table whose field 1 is `id`; false after 'Cannot open "<path>"'.
template <class Each>
bool ForRecordsOf(const fs::path& path, const std::string& id, Each each) {
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        ShowCannotOpen(path);
        return false;
    }
    // Scans every row and calls each for all rows with a matching field 1, in file order, not just
    // the first.
    while (table.ReadNext())
        if (FieldText(table, 1) == id) each(table);
    table.Close();
    return true;
}

void LogCount(const StandardDataMerge& merge, int count, const char* what, const std::string& table) {
    if (count <= 0) return;
    // For example, a count of 3 and table t.dbf with the standard text writes a tab, then '3
    // standard data record(s) added to: t.dbf.', then a newline.
    merge.log.Line(("\t" + std::to_string(count) + what + table + ".\n").c_str());
    // Records that something was logged. AddStandardMilitaryProfiles reads this flag when deciding
    // whether to write 'None.'.
    merge.added = 1;
}

// The identifier a removed record of an aircraft-keyed table is written under; none when it
// is not brought back.
std::optional<std::string> RemovedRecordId(const StandardDataMerge& merge, const std::string& id,
                                           const ConvListItem* conversion) {
    const core::SortedKeyArray& aircraftChanges = merge.changes[kAircraftChanges];
    // A substitution identifier first goes through the removed-substitution chain, for example S
    // to R. R must then have an aircraft rename; without one the record is not restored.
    if (HasKey(merge.oldHeader.SubstitutionIds, id)) {
        const std::string replacement = RenamedId(merge.changes[kRemovedSubstitutions], id).value_or(id);
        return RenamedId(aircraftChanges, replacement);
    }
    // For a renamed, standard or converted aircraft, the conversion's new identifier takes
    // precedence whenever a conversion entry exists.
    if (const auto renamed = RenamedId(aircraftChanges, id))
        return conversion != nullptr ? conversion->GetSlot(kConvNewId) : *renamed;
    if (HasKey(merge.StdAircraftList, id)) return conversion != nullptr ? conversion->GetSlot(kConvNewId) : id;
    if (conversion != nullptr) return std::string(conversion->GetSlot(kConvNewId));
    return std::nullopt;
}

// The aircraft rule of the aircraft tables: a removed aircraft comes back under its renamed,
// converted or own standard identifier.
std::optional<std::string> RemovedAircraftId(const StandardDataMerge& merge, const std::string& id,
                                             const ConvListItem* conversion) {
    // Same order as RemovedRecordId but without the substitution case: the conversion's new
    // identifier first, then the end of the rename chain, then the standard identifier itself.
    // Otherwise none.
    const std::optional<std::string> own =
        conversion != nullptr ? std::optional<std::string>(conversion->GetSlot(kConvNewId)) : std::nullopt;
    if (const auto renamed = RenamedId(merge.changes[kAircraftChanges], id)) return own.value_or(*renamed);
    if (HasKey(merge.StdAircraftList, id)) return own.value_or(id);
    return own;
}

bool WantsRemoved(const ConvListItem* conversion) {
    // An aircraft without a conversion entry always takes its removed records back; one with an
    // entry does so only when its flag is 1.
    return conversion == nullptr || conversion->GetFlag(kConvWantsRemoved) == 1;
}

}  // namespace

core::SortedKeyArray* StudyKeyLists::For(const std::string& table) {
    // Nine tables have a key list, and any other name gives null. Callers treat null differently:
    // as failure, as no duplicate check, or as nothing to append.
    const std::pair<unsigned, core::SortedKeyArray*> lists[] = {
        {IDR_CIVIL_PROCEDURAL_PROFILES, &StudyProcedureKeys},   {IDR_CIVIL_FIXED_POINT_PROFILES, &StudyProfilePointKeys},
        {IDR_FLAP_COEFFICIENTS, &StudyFlapKeys},                {IDR_JET_THRUST_COEFFICIENTS, &StudyJetThrustKeys},
        {IDR_PROP_THRUST_COEFFICIENTS, &StudyPropThrustKeys},   {IDR_GENERAL_THRUST_COEFFICIENTS, &StudyGeneralThrustKeys},
        {IDR_CIVIL_PROFILE_IDENTIFIERS, &StudyProfileKeys},     {IDR_MIL_PROFILE_TEMPLATE, &StudyMilProfileKeys},
        {IDR_MIL_POINT_TEMPLATE, &StudyMilProfilePointKeys}};
    for (const auto& [id, list] : lists)
        if (IsTable(table, id)) return list;
    return nullptr;
}

std::string StudyRecordKey(const std::string& table, const std::string& id, const core::DbfFile& record) {
    // The key grows by table. General thrust uses the identifier alone, jet and propeller thrust
    // add field 2, flaps add field 3, and every other table adds fields 2 to 4.
    if (IsTable(table, IDR_GENERAL_THRUST_COEFFICIENTS)) return JoinKey({id});
    if (IsTable(table, IDR_JET_THRUST_COEFFICIENTS) || IsTable(table, IDR_PROP_THRUST_COEFFICIENTS))
        return JoinKey({id, FieldText(record, 2)});
    if (IsTable(table, IDR_FLAP_COEFFICIENTS)) return JoinKey({id, FieldText(record, 3)});
    return JoinKey({id, FieldText(record, 2), FieldText(record, 3), FieldText(record, 4)});
}

int LoadStudyKeyLists(const std::string& table, const fs::path& newStudy, StudyKeyLists& keys) {
    core::SortedKeyArray* list = keys.For(table);
    const auto path = platform::findNamedFile(newStudy, table);
    // A table without a key list, or without a file in the new study, gives -99 with no message.
    if (list == nullptr || !path) return -99;
    core::DbfFile study;
    if (!study.Open(core::DbfFile::kRead, path->c_str())) {
        ShowCannotOpen(*path);
        return -99;
    }
    while (study.ReadNext())
        AddProfileEntry(*list, StudyRecordKey(table, FieldText(study, 1), study), study,
                        std::min(kKeyListFields, study.GetFieldCount()));
    study.Close();
    return 0;
}

bool AddPreviouslyDeletedRecords(const StandardDataMerge& merge, int row, bool notFirst) {
    // Only the call for row 0 writes the heading.
    if (!notFirst) merge.log.Line(kAddedHeading);
    const std::string table = StudyTableOfDeleted(row);
    const ExtractedSystemTable deleted(merge.folders.program, merge.workFolder,
                                       kDeletedTables.at(static_cast<size_t>(row)).templateId,
                                       ExtractedSystemTable::ErrorNames::kPath);
    AppendedTable study(merge.folders, table);
    if (!study.IsOpen()) return false;
    // Rows 0 and 1 follow the aircraft rule: there is no key list check, and identifiers copied
    // from the aircraft tables are skipped.
    const bool aircraftRule = row <= 1;
    const core::SortedKeyArray* studyKeys = aircraftRule ? nullptr : merge.studyKeys.For(table);
    const core::SortedKeyArray& keys = merge.deleted[row];
    bool read = true;
    // Stops at the first failed read of the deleted table. Records appended before that stay and
    // are counted.
    for (int i = 0; read && i < keys.GetCount(); ++i) {
        const std::string id = KeyOf(*keys.GetAt(i));
        if (!InOldLists(merge.oldHeader, id)) continue;
        if (aircraftRule && CopiedFromAircraftTables(merge.aircraft.CopiedAircraftIds, id)) continue;
        const ConvListItem* conversion = ConversionOf(merge.aircraft, id);
        // The deleted table is scanned once for each identifier.
        read = ForRecordsOf(deleted.Path(), id, [&](const core::DbfFile& record) {
            if (!WantsRemoved(conversion)) return;
            const auto newId =
                aircraftRule ? RemovedAircraftId(merge, id, conversion) : RemovedRecordId(merge, id, conversion);
            if (!newId) return;
            // A record is skipped when its key under the new identifier is already in the study's
            // key list. With no key list, every record passes.
            if (studyKeys != nullptr && studyKeys->FindText(StudyRecordKey(table, *newId, record).c_str()) != nullptr)
                return;
            study.Append(record, *newId);
        });
    }
    study.Close();
    LogCount(merge, study.Appended(), " previously deleted record(s) added to: ", table);
    return read;
}

bool AddStandardRecords(const StandardDataMerge& merge, const std::string& table) {
    AppendedTable study(merge.folders, table);
    const core::SortedKeyArray* studyKeys = merge.studyKeys.For(table);
    // A table without a key list returns true with nothing appended; a table that did not open
    // returns false.
    if (!study.IsOpen() || studyKeys == nullptr) return study.IsOpen();
    const fs::path system = SystemDataFolder(merge.folders.program) / table;
    const bool generalThrust = IsTable(table, IDR_GENERAL_THRUST_COEFFICIENTS);
    const core::SortedKeyArray& conversions = merge.aircraft.AircraftConversionList;
    bool read = true;
    for (int i = 0; read && i < conversions.GetCount(); ++i) {
        auto& conversion = static_cast<ConvListItem&>(*conversions.GetAt(i));
        // Only conversions whose standard-data flag is 1 contribute records.
        if (conversion.GetFlag(kConvWantsStandard) != 1) continue;
        FollowStandardRename(merge, conversion);
        const std::string standardId = conversion.GetSlot(kConvStandardId);
        const std::string newId = conversion.GetSlot(kConvNewId);
        read = ForRecordsOf(system, standardId, [&](const core::DbfFile& record) {
            // General thrust rows are checked for duplicates under the standard identifier, other
            // tables under the new one. Appended rows always carry the new identifier.
            const std::string key = StudyRecordKey(table, generalThrust ? standardId : newId, record);
            if (studyKeys->FindText(key.c_str()) == nullptr) study.Append(record, newId);
        });
    }
    study.Close();
    LogCount(merge, study.Appended(), " standard data record(s) added to: ", table);
    return read;
}

bool AddStandardMilitaryProfiles(const StandardDataMerge& merge, const std::string& table) {
    const bool points = IsTable(table, IDR_MIL_POINT_TEMPLATE);
    // Civil target for substituted aircraft: fixed point profiles for the points table, profile
    // identifiers for the profile table.
    const unsigned civilId = points ? IDR_CIVIL_FIXED_POINT_PROFILES : IDR_CIVIL_PROFILE_IDENTIFIERS;
    AppendedTable military(merge.folders, table);
    AppendedTable civil(merge.folders, TemplateTableName(civilId));
    const core::SortedKeyArray* studyKeys = merge.studyKeys.For(table);
    const fs::path system = SystemDataFolder(merge.folders.program) / table;
    const core::SortedKeyArray& conversions = merge.aircraft.AircraftConversionList;
    // If either table did not open or the key list is missing, the loop is skipped and false is
    // returned.
    bool read = military.IsOpen() && civil.IsOpen() && studyKeys != nullptr;
    for (int i = 0; read && i < conversions.GetCount(); ++i) {
        auto& conversion = static_cast<ConvListItem&>(*conversions.GetAt(i));
        // Read before FollowStandardRename, so it tests the standard identifier slot as the
        // earlier passes left it.
        const bool substituted = HasKey(merge.aircraft.SubstitutedAircraft, conversion.GetSlot(kConvStandardId));
        if (conversion.GetFlag(kConvWantsStandard) != 1) continue;
        FollowStandardRename(merge, conversion);
        const std::string standardId = conversion.GetSlot(kConvStandardId);
        const std::string newId = conversion.GetSlot(kConvNewId);
        AppendedTable& target = substituted ? civil : military;
        read = ForRecordsOf(system, standardId, [&](const core::DbfFile& record) {
            // The duplicate test always uses the military table's key list and the standard
            // identifier, even when the record goes to the civil table.
            if (studyKeys->FindText(StudyRecordKey(table, standardId, record).c_str()) == nullptr)
                target.Append(record, newId);
        });
    }
    military.Close();
    civil.Close();
    LogCount(merge, military.Appended(), " standard data record(s) added to: ", table);
    LogCount(merge, civil.Appended(), " standard data record(s) added to: ", civil.FileName());
    // This is the merge's last call, so 'None.' is written here when `added` is still 0 after
    // every pass.
    if (points && merge.added == 0) merge.log.Line("\tNone.\n");
    return read;
}

void MergeStandardData(const StandardDataMerge& merge) {
    for (int row = 0; row < kDeletedTableCount; ++row) {
        // Each key list is loaded just before its row is restored, so the duplicate test sees the
        // study's records at that moment.
        if (std::find(std::begin(kRowsWithKeyList), std::end(kRowsWithKeyList), row) != std::end(kRowsWithKeyList))
            LoadStudyKeyLists(StudyTableOfDeleted(row), merge.folders.newStudy, merge.studyKeys);
        // Return values here and below are ignored, so one failed table does not stop the rest.
        AddPreviouslyDeletedRecords(merge, row, row != 0);
    }
    // Runs after every deleted row has been handled, so the key lists loaded above serve its
    // duplicate tests.
    for (unsigned id : kStandardRecordTables) AddStandardRecords(merge, TemplateTableName(id));
    for (unsigned id : {IDR_MIL_PROFILE_TEMPLATE, IDR_MIL_POINT_TEMPLATE})
        AddStandardMilitaryProfiles(merge, TemplateTableName(id));
}

}  // namespace apx::conversion
