#pragma once
// The standard data a converted study still needs, appended to its tables: the removed
// standard records its aircraft use (previously deleted records), the standard records of
// the aircraft the aircraft steps marked, and the standard military profiles, every
// addition counted in one log block under "The following data was added to your study:".
#include <filesystem>
#include <string>

#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/system_tables.h"
#include "apx/conversion/table_conversion.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

class StudyConversionMaps;

// Items of the aircraft steps' lists as the merge reads them.
inline constexpr int kConvNewId = 3;           // slot: the identifier the aircraft is written under
inline constexpr int kConvStandardId = 4;      // slot: the standard identifier whose records are copied
inline constexpr int kConvWantsStandard = 5;   // flag: its standard records are added
inline constexpr int kConvWantsRemoved = 6;    // flag: its removed standard records are added
// An identifier met while copying the aircraft-keyed tables; flag 2 set when the record was
// one of the civil or military aircraft table.
using CopiedIdItem = ConvItem<0, 2>;
inline constexpr int kCopiedFromAircraftTable = 2;

// The aircraft steps' lists the merge reads.
struct AircraftStepLists {
    core::SortedKeyArray AircraftConversionList;  // ConvListItem
    core::SortedKeyArray CopiedAircraftIds;       // CopiedIdItem
    core::SortedKeyArray SubstitutedAircraft;     // SortedKeyItem: standard military identifiers
};

// The keys of the records the converted study's tables held before the merge.
struct StudyKeyLists {
    core::SortedKeyArray StudyProcedureKeys;
    core::SortedKeyArray StudyProfilePointKeys;
    core::SortedKeyArray StudyFlapKeys;
    core::SortedKeyArray StudyJetThrustKeys;
    core::SortedKeyArray StudyPropThrustKeys;
    core::SortedKeyArray StudyGeneralThrustKeys;
    core::SortedKeyArray StudyProfileKeys;
    core::SortedKeyArray StudyMilProfileKeys;
    core::SortedKeyArray StudyMilProfilePointKeys;
    // The list of a study table; null for a table without one.
    core::SortedKeyArray* For(const std::string& table);
};

// The key of a record of a study table from an identifier and the record's other fields:
// thr_gnrl.dbf the identifier, thr_jet.dbf and thr_prop.dbf with field 2, flaps.dbf with
// field 3, every other table with fields 2, 3 and 4.
std::string StudyRecordKey(const std::string& table, const std::string& id, const core::DbfFile& record);

// The study table's keys into its list: 0, or -99 for a table without a list, a missing
// table (silently) or one that cannot be read ('Cannot open "<path>"').
int LoadStudyKeyLists(const std::string& table, const std::filesystem::path& newStudy, StudyKeyLists& keys);

struct StandardDataMerge {
    const import::ProcessLog& log;
    const ConversionFolders& folders;
    const std::filesystem::path& workFolder;
    const ChangeLists& changes;
    const DeletedKeyLists& deleted;
    const core::SortedKeyArray& StdAircraftList;
    const StudyConversionMaps& oldHeader;
    AircraftStepLists& aircraft;
    StudyKeyLists& studyKeys;
    // Non-zero once a step appended a record.
    int& added;
};

// The removed records of deleted-table `row` that the study's aircraft still use, appended
// to its study table; the first row writes the heading. False after 'Cannot open "<path>"'
// when the deleted table or the study table cannot be read (records appended stay).
bool AddPreviouslyDeletedRecords(const StandardDataMerge& merge, int row, bool notFirst);
// The standard records of the marked aircraft appended to a civil table (procedur.dbf,
// prof_pts.dbf, flaps.dbf, the thrust tables, profile.dbf). False after 'Cannot open'.
bool AddStandardRecords(const StandardDataMerge& merge, const std::string& table);
// The standard military profiles (milprofile.dbf) or points (milprof_pts.dbf) of the marked
// aircraft, those of a substituted standard aircraft into the civil table. After the points
// "\tNone.\n" when no step added anything. False after 'Cannot open'.
bool AddStandardMilitaryProfiles(const StandardDataMerge& merge, const std::string& table);

// Every step of the merge in its order.
void MergeStandardData(const StandardDataMerge& merge);

}  // namespace apx::conversion
