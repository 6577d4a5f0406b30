/*
 * Builds the old, new and template paths of a study or case table and copies an old table's
 * records into a newly created one, driven by a TableConverter. ConvertTable opens the old table
 * and creates the new one from its template. For each record, it asks the converter whether to
 * keep it, then copies, renames and appends the kept ones through ConvertedTable, which counts the
 * appends and reports only its first write failure. The log text starts with LogBlockStart, takes
 * the lines the converter adds, and ends with CountLine. Any failure returns -99, and success
 * returns 0.
 */
#include "apx/conversion/table_conversion.h"

#include "apx/conversion/conversion_text.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// The file of that name in the folder, in any case; the name as given when there is none.
fs::path OldTablePath(const fs::path& folder, const std::string& table) {
    return platform::findNamedFile(folder, table).value_or(folder / table);
}

}  // namespace

TablePaths StudyTablePaths(const ConversionFolders& folders, const std::string& table) {
    // Only the old table is looked up in any letter case. The new and template paths are plain
    // joins.
    return {OldTablePath(folders.oldStudy, table), folders.newStudy / table, TemplateFolder(folders.program) / table};
}

std::optional<TablePaths> CaseTablePaths(const ConversionFolders& folders, const std::string& caseName,
                                         const std::string& table) {
    // A case name that is not a plain child name gives no paths, so no table outside the study
    // folders is touched.
    if (!platform::isSafeChildName(caseName)) return std::nullopt;
    const auto newCase = platform::childPath(folders.newStudy, caseName);
    if (!newCase) return std::nullopt;
    // The old case folder is found in any letter case, with the case name as given when there is
    // no match.
    const fs::path oldCase = platform::findNamedFile(folders.oldStudy, caseName).value_or(folders.oldStudy / caseName);
    return TablePaths{OldTablePath(oldCase, table), *newCase / table, TemplateFolder(folders.program) / table};
}

bool ConvertedTable::Create(const fs::path& templateTable) {
    return m_file.Open(core::DbfFile::kCreate, templateTable.c_str(), m_path.c_str());
}

bool ConvertedTable::OpenOrCreate(const fs::path& templateTable) {
    // An existing table is opened for update so that its records stay. Otherwise, a new table is
    // created from the template.
    if (platform::findNamedFile(m_path.parent_path(), m_path.filename().string()))
        return m_file.Open(core::DbfFile::kUpdate, m_path.c_str());
    return Create(templateTable);
}

bool ConvertedTable::Append() {
    if (m_file.AppendRecord()) {
        ++m_appended;
        return true;
    }
    ReportWriteFailure();
    return false;
}

bool ConvertedTable::Close() {
    if (m_file.Close()) return true;
    ReportWriteFailure();
    m_appended = 0;  // none of them reached the disk
    return false;
}

void ConvertedTable::ReportWriteFailure() {
    // The flag limits a table to one message, even when many appends and the close all fail.
    if (m_reported) return;
    m_reported = true;
    core::ShowErrorMessage(IDS_UNRECOVERABLE_WRITE, IDS_FILE_WRITE_ERROR, m_path.c_str(), nullptr);
}

bool TableConverter::KeepRecord(const core::DbfFile&, std::string&) { return true; }

void TableConverter::RenameFields(const core::DbfFile&, core::DbfFile&, std::string&) {}

std::string TableConverter::CreationFailure(const fs::path& newTable) const {
    return "Cannot copy \"" + newTable.string() + "\" to new directory.";
}

int ConvertTable(const import::ProcessLog& log, const TablePaths& paths, TableConverter& converter) {
    // A missing old table is no error to show. A stale new table is removed so that none is left
    // behind.
    if (!fs::is_regular_file(paths.oldTable)) {
        std::error_code ignored;
        fs::remove(paths.newTable, ignored);
        return -99;
    }
    core::DbfFile oldTable;
    if (!oldTable.Open(core::DbfFile::kRead, paths.oldTable.c_str())) {
        ShowCannotOpen(paths.oldTable);
        return -99;
    }
    ConvertedTable newTable(paths.newTable);
    if (!newTable.Create(paths.templateTable)) {
        // The old table is closed before the error is shown, so no file stays open on this path.
        oldTable.Close();
        ShowConversionError(converter.CreationFailure(paths.newTable));
        return -99;
    }
    // Only for converters that map fields by position, the new table's field names are copied to
    // the old table before any record is copied.
    if (converter.MapsFieldsByPosition()) newTable.File().CopyFieldNamesTo(oldTable);
    std::string text = LogBlockStart(paths.newTable);
    while (oldTable.ReadNext()) {
        const bool keep = converter.KeepRecord(oldTable, text);
        // The stop is checked after KeepRecord, so a stop raised while judging a record skips that
        // record and ends the loop.
        if (converter.Stopped()) break;
        if (!keep) continue;
        newTable.File().SeekEnd();
        oldTable.CopyRecordTo(newTable.File());
        converter.RenameFields(oldTable, newTable.File(), text);
        newTable.Append();
    }
    oldTable.Close();
    const bool written = newTable.Close();
    // A stopped conversion returns after both tables are closed and writes nothing to the log.
    if (converter.Stopped()) return -99;
    // After a failed close, the appended count is 0, so the empty line is logged.
    text += CountLine(newTable.Appended(), converter.EmptyLine());
    log.Line(text.c_str());
    return written ? 0 : -99;
}

std::string LogBlockStart(const fs::path& newTable) { return newTable.string() + ":\n"; }

std::string CountLine(int count, const char* emptyLine) {
    // For example, a count of 3 gives "\tConverted 3 record(s).\n", while 0 or less gives
    // `emptyLine` unchanged.
    return count > 0 ? "\tConverted " + std::to_string(count) + " record(s).\n" : emptyLine;
}

void LogRenameOnce(std::string& log, core::SortedKeyArray& logged, const char* oldId, const char* newId) {
    // The old identifier is the key, so a second rename of the same identifier adds no line.
    if (logged.FindText(oldId) != nullptr) return;
    new core::SortedKeyItem(oldId, &logged);
    log += std::string("\tThe identifier '") + oldId + "' was changed to '" + newId + "'.\n";
}

}  // namespace apx::conversion
