#pragma once
// What every conversion step shares: the names of the tables and folders it works on, and
// its error box.
#include <filesystem>
#include <string>

namespace apx::core {
class DbfFile;
}

namespace apx::conversion {

// Field n of the current record as read (blanks at both ends removed).
std::string FieldText(const core::DbfFile& table, int n);
// The text in upper case (ASCII letters).
std::string UpperCaseText(std::string text);
// The local time now, through strftime's format.
std::string LocalTimeText(const char* format);

// The table file name of a document template: the fourth part of its string.
std::string TemplateTableName(unsigned templateId);
// The program's folder of standard data ("SYS_DATA") and of empty templates ("SYS_DBF"),
// found in any case.
std::filesystem::path SystemDataFolder(const std::filesystem::path& programFolder);
std::filesystem::path TemplateFolder(const std::filesystem::path& programFolder);

// The conversion's error box: caption "ERROR", exclamation, task-modal. The text is shown
// as it is, never read as a format.
void ShowConversionError(const std::string& text);
// 'Cannot open "<path>"'.
void ShowCannotOpen(const std::filesystem::path& path);
// Opens a table in `mode` (core::DbfFile::Mode): one that is there and does not open gets
// ShowCannotOpen, a missing one no box. Whether it opened.
bool OpenOrReport(core::DbfFile& table, int mode, const std::filesystem::path& path);

}  // namespace apx::conversion
