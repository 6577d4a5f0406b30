#pragma once
// The frame every table converter of a study conversion shares: the old table read record
// by record, each kept record copied into a new table made from the template and its
// renamed fields overwritten, one block of lines in the conversion log. The old study's
// tables are only read.
#include <filesystem>
#include <optional>
#include <string>

#include "apx/core/tables/dbf_file.h"
#include "apx/conversion/study_folder_names.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

// The folders of one conversion.
struct ConversionFolders {
    std::filesystem::path oldStudy;
    std::filesystem::path newStudy;
    std::filesystem::path program;
    // The names of the case, scenario and output setup folders of the new study.
    StudyFolderNames names{};
};

// Where a converter reads, writes and finds its template. The old table is found in any
// case; a missing one is named as the table.
struct TablePaths {
    std::filesystem::path oldTable;
    std::filesystem::path newTable;
    std::filesystem::path templateTable;
};
TablePaths StudyTablePaths(const ConversionFolders& folders, const std::string& table);
// Empty when the case name cannot name a folder of the study.
std::optional<TablePaths> CaseTablePaths(const ConversionFolders& folders, const std::string& caseName,
                                         const std::string& table);

// The new table while it is written: made from its template, records appended and counted.
// The first record that cannot be written, or a table that cannot be put in place, shows
// IDS_UNRECOVERABLE_WRITE with the table's path once.
class ConvertedTable {
public:
    explicit ConvertedTable(std::filesystem::path path) : m_path(std::move(path)) {}
    bool Create(const std::filesystem::path& templateTable);
    // An existing table opened to append to, or a missing one made from the template. A table
    // that is there but cannot be read is left as it is (false).
    bool OpenOrCreate(const std::filesystem::path& templateTable);
    core::DbfFile& File() { return m_file; }
    // Appends the record buffer; false (not counted) when it cannot be written.
    bool Append();
    // False when the table could not be written whole; nothing of it is then in place.
    bool Close();
    // Closes without putting anything in place: the table before stays as it was.
    void Discard() {
        m_file.Discard();
        m_appended = 0;
    }
    int Appended() const { return m_appended; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    void ReportWriteFailure();

    std::filesystem::path m_path;
    core::DbfFile m_file;
    int m_appended = 0;
    bool m_reported = false;
};

// What a converter's own rules decide in the frame.
class TableConverter {
public:
    virtual ~TableConverter() = default;
    // Whether the current old record goes into the new table; lines for the log go to `log`.
    virtual bool KeepRecord(const core::DbfFile& oldTable, std::string& log);
    // The record is copied into the new table's buffer: its renamed fields are overwritten.
    virtual void RenameFields(const core::DbfFile& oldTable, core::DbfFile& newTable, std::string& log);
    // Old field n feeds new field n (the new names laid over the old ones); otherwise fields
    // are copied by name only.
    virtual bool MapsFieldsByPosition() const { return true; }
    // The box when the new table cannot be made.
    virtual std::string CreationFailure(const std::filesystem::path& newTable) const;
    // The count line of a table without a converted record.
    virtual const char* EmptyLine() const { return "\tNo records converted.\n"; }
    // Set by KeepRecord when the table cannot be finished (it showed why): the records
    // appended so far are kept, nothing is logged and the result is -99.
    virtual bool Stopped() const { return false; }
};

// One table through the frame: 0, or -99 when the old table is missing (silently; the new
// study then lacks the table), cannot be read ('Cannot open "<path>"') or the new table
// cannot be made or written (the converter's box; an earlier copy then stays), or the
// converter stopped.
int ConvertTable(const import::ProcessLog& log, const TablePaths& paths, TableConverter& converter);

// "<new path>:\n", the start of a table's log block.
std::string LogBlockStart(const std::filesystem::path& newTable);
// "\tConverted N record(s).\n", or the empty line for none.
std::string CountLine(int count, const char* emptyLine);
// Logs "\tThe identifier '<old>' was changed to '<new>'.\n" the first time `oldId` is
// renamed in a table (`logged` holds the identifiers logged).
void LogRenameOnce(std::string& log, core::SortedKeyArray& logged, const char* oldId, const char* newId);

}  // namespace apx::conversion
