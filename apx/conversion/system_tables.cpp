/*
 * Extracts system tables from the program's system-data archive into a work folder and loads their
 * identifiers into sorted key lists. ExtractedSystemTable extracts one table by template id when
 * it is built and removes the extracted file when it is destroyed, so each loader holds the file
 * for a single ReadTable pass. LoadChangeLists reads the seven change tables into their
 * ChangeLists slots and keeps fields 1 to 4 of each record. LoadDeletedKeys keeps only the
 * distinct field-1 identifiers of one deleted table, and LoadAllDeletedKeys runs it for each row,
 * stopping at the first failure.
 */
#include "apx/conversion/system_tables.h"

#include "apx/app/system_archive.h"
#include "apx/conversion/conversion_text.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// StudyTableOfDeleted strips this prefix from a deleted table's name to get the study table's
// name.
constexpr const char* kDeletedPrefix = "Deleted_";

// The change tables in the order of their lists.
constexpr unsigned kChangeTables[] = {IDR_ACFTCHANGE,   IDR_SUBCHANGE,  IDR_NPDCHANGE,
                                      IDR_NOISEIDCHANGE, IDR_DELSUBCHANGE, IDR_HELOCHANGE,
                                      IDR_STANDARD_IDS_TEMPLATE};

// Each record of the table handed to `read`; false after 'Cannot open "<path>"'.
template <class Read>
bool ReadTable(const fs::path& path, Read read) {
    core::DbfFile table;
    // When the table cannot be opened, `read` is never called.
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        ShowCannotOpen(path);
        return false;
    }
    while (table.ReadNext()) read(table);
    table.Close();
    return true;
}

}  // namespace

const std::array<DeletedTableRow, kDeletedTableCount> kDeletedTables = {{
    {IDR_ACFT_CHANGES},       {IDR_DELETED_MILACFT},     {IDR_DELETED_FLAPS},      {IDR_DELETED_PROF_PTS},
    {IDR_DELETED_MILPROF_PTS}, {IDR_DELETED_HELICOPTER},  {IDR_DELETED_PROCEDUR},   {IDR_DELETED_METRIC},
    {IDR_DELETED_NOIS_GRP},   {IDR_DELETED_MILNOIS_GRP}, {IDR_DELETED_NPD_CURV},   {IDR_DELETED_MILNPD_CURV},
    {IDR_DELETED_PROFILE},    {IDR_DELETED_MILPROFILE},  {IDR_DELETED_NPD_HELO},   {IDR_DELETED_PROC_HELO},
    {IDR_DELETED_PROF_HELO},  {IDR_DELETED_THR_GNRL},    {IDR_DELETED_THR_JET},    {IDR_DELETED_THR_PROP},
}};

std::string DeletedTableName(int row) {
    // at() throws std::out_of_range for a row outside 0 to 19.
    return TemplateTableName(kDeletedTables.at(static_cast<size_t>(row)).templateId);
}

std::string StudyTableOfDeleted(int row) {
    const std::string name = DeletedTableName(row);
    const std::string prefix = kDeletedPrefix;
    // rfind with position 0 matches only at the start, and case counts. For example, "Deleted_X"
    // becomes "X", and a name without the prefix comes back unchanged.
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

ExtractedSystemTable::ExtractedSystemTable(const fs::path& programFolder, const fs::path& workFolder,
                                           unsigned templateId, ErrorNames names) {
    const std::string name = TemplateTableName(templateId);
    // The path takes a .DBF extension, and both the destructor and the loaders use this path.
    m_path = workFolder / fs::path(name).replace_extension(".DBF");
    app::CSystemDataArchive archive;
    archive.SetDirectory(SystemDataFolder(programFolder).string(), true, nullptr);
    const std::string target = workFolder.string();
    const int error = archive.ExtractSystemFile(templateId, &target, "DBF");
    // An extraction error is only shown. The object is still built, and a later open of the path
    // reports the table as missing.
    if (error != 0)
        core::ShowErrorMessage(static_cast<unsigned>(error), IDS_ARCHIVE_ERROR,
                               names == ErrorNames::kPath ? m_path.c_str() : name.c_str(), "Error");
}

// The archive keeps the case of its own entry name.
ExtractedSystemTable::~ExtractedSystemTable() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the file is absent or cannot
    // be removed. When no file matches in any case, the expected path is tried.
    fs::remove(platform::findNamedFile(m_path.parent_path(), m_path.filename().string()).value_or(m_path), ignored);
}

bool LoadChangeLists(const fs::path& programFolder, const fs::path& workFolder, ChangeLists& changes) {
    for (size_t i = 0; i < std::size(kChangeTables); ++i) {
        const ExtractedSystemTable table(programFolder, workFolder, kChangeTables[i],
                                         ExtractedSystemTable::ErrorNames::kFileName);
        core::SortedKeyArray& list = changes[static_cast<int>(i)];
        // Each extracted table is destroyed at the end of its iteration, including on an early
        // return. Its file is therefore gone before the next table is extracted.
        const bool read = ReadTable(table.Path(), [&list](const core::DbfFile& row) {
            CString field;
            row.GetField(1, field);
            auto* item = new ChangeItem(field.GetString(), list);
            // Fields 2 to 4 of the record fill slots 1 to 3 of the item made from field 1.
            for (int n = 2; n <= 4; ++n) {
                row.GetField(n, field);
                item->SetSlot(n - 1, field.GetString());
            }
        });
        if (!read) return false;
    }
    return true;
}

bool LoadDeletedKeys(int row, const fs::path& programFolder, const fs::path& workFolder, DeletedKeyLists& deleted) {
    const ExtractedSystemTable table(programFolder, workFolder, kDeletedTables.at(static_cast<size_t>(row)).templateId,
                                     ExtractedSystemTable::ErrorNames::kPath);
    core::SortedKeyArray& list = deleted[row];
    return ReadTable(table.Path(), [&list](const core::DbfFile& record) {
        CString id;
        record.GetField(1, id);
        // Looking the identifier up first keeps a repeated identifier from being added twice.
        if (list.FindText(id.GetString()) == nullptr) new core::SortedKeyItem(id.GetString(), &list);
    });
}

bool LoadAllDeletedKeys(const fs::path& programFolder, const fs::path& workFolder, DeletedKeyLists& deleted) {
    for (int row = 0; row < kDeletedTableCount; ++row)
        if (!LoadDeletedKeys(row, programFolder, workFolder, deleted)) return false;
    return true;
}

}  // namespace apx::conversion
