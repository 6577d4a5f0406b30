#pragma once
// The system tables a conversion takes out of the system-data archive: the identifier change
// tables and the tables of standard records removed since the previous version. Each is
// extracted into the conversion's private work folder for one read and deleted after it.
#include <array>
#include <filesystem>
#include <string>

#include "apx/conversion/conversion_lists.h"
#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

// A table of the archive extracted into the work folder, deleted again with this object. An
// archive error is shown (caption "Archive error - Error", naming the table's file name or
// its extracted path); the table may still be there to open.
class ExtractedSystemTable {
public:
    enum class ErrorNames { kFileName, kPath };
    ExtractedSystemTable(const std::filesystem::path& programFolder, const std::filesystem::path& workFolder,
                         unsigned templateId, ErrorNames names);
    ~ExtractedSystemTable();
    ExtractedSystemTable(const ExtractedSystemTable&) = delete;
    ExtractedSystemTable& operator=(const ExtractedSystemTable&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The seven change tables into their lists, in list order. False after 'Cannot open
// "<path>"' at the first table that cannot be read; the later lists stay empty.
bool LoadChangeLists(const std::filesystem::path& programFolder, const std::filesystem::path& workFolder,
                     ChangeLists& changes);

// The tables of removed standard records, by row: the deleted table's template and the study
// table its records belong to ("Deleted_" and the study table's name).
inline constexpr int kDeletedTableCount = 20;
struct DeletedTableRow {
    unsigned templateId;
};
extern const std::array<DeletedTableRow, kDeletedTableCount> kDeletedTables;
std::string DeletedTableName(int row);
std::string StudyTableOfDeleted(int row);

// Per row the distinct identifiers (field 1) of the removed records, key only.
struct DeletedKeyLists {
    std::array<core::SortedKeyArray, kDeletedTableCount> lists;
    core::SortedKeyArray& operator[](int row) { return lists[static_cast<size_t>(row)]; }
    const core::SortedKeyArray& operator[](int row) const { return lists[static_cast<size_t>(row)]; }
};

// One deleted table into its row's list. False after 'Cannot open "<path>"'.
bool LoadDeletedKeys(int row, const std::filesystem::path& programFolder, const std::filesystem::path& workFolder,
                     DeletedKeyLists& deleted);
// Every row in order; false at the first table that cannot be read.
bool LoadAllDeletedKeys(const std::filesystem::path& programFolder, const std::filesystem::path& workFolder,
                        DeletedKeyLists& deleted);

}  // namespace apx::conversion
