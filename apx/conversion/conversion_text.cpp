/*
 * Shared helpers for the conversion steps. They read a table field as a std::string, upper-case
 * text, format the local time, and find a template's table name and the program's data and
 * template folders from string resources. They also show the conversion's error boxes.
 * OpenOrReport joins table opening to the error box: a box is shown only for a file that exists
 * but does not open.
 */
#include "apx/conversion/conversion_text.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::conversion {

std::string FieldText(const core::DbfFile& table, int n) {
    CString text;
    table.GetField(n, text);
    return text.str();
}

std::string UpperCaseText(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF; letters are mapped as the current C locale maps them.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's `local` instead of a shared static result.
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string TemplateTableName(unsigned templateId) {
    const std::string text = platform::loadString(templateId);
    size_t start = 0;
    // Steps past three newlines to the start of the fourth part: for "a\nb\nc\nd\ne" start ends at
    // 'd'. With fewer than three newlines the result is empty.
    for (int part = 0; part < 3; ++part) {
        start = text.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    // When the fourth part has no newline after it, find gives npos, and substr takes the rest of
    // the string.
    return text.substr(start, text.find('\n', start) - start);
}

std::filesystem::path SystemDataFolder(const std::filesystem::path& programFolder) {
    return platform::namedFilePath(programFolder, platform::loadString(IDS_SYS_DATA_NAME));
}

std::filesystem::path TemplateFolder(const std::filesystem::path& programFolder) {
    return platform::namedFilePath(programFolder, platform::loadString(IDS_SYS_DBF_NAME));
}

void ShowConversionError(const std::string& text) {
    // The text is only wrapped in a CString and passed on, so '%' in a path is shown as it is.
    core::ShowMessageBox(CString(text), "ERROR", nullptr, MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void ShowCannotOpen(const std::filesystem::path& path) {
    ShowConversionError("Cannot open \"" + path.string() + "\"");
}

bool OpenOrReport(core::DbfFile& table, int mode, const std::filesystem::path& path) {
    if (table.Open(mode, path.c_str())) return true;
    // A missing path returns false with no box, so optional tables can be skipped quietly.
    if (std::filesystem::exists(path)) ShowCannotOpen(path);
    return false;
}

}  // namespace apx::conversion
