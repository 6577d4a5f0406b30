#pragma once
// The readable text form of a dBase table: a first line declaring the fields as
// NAME:TYPE:WIDTH[:DEC], tab-separated, then one row per line with tab-separated values.
// Empty lines and lines starting with '#' are comments. Errors name the file and line.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/common/dbf_table.h"

namespace apx::mkdata {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TextTable {
    std::vector<engines::DbfTable::FieldSpec> fields;
    std::vector<std::vector<std::string>> rows;
};

// Parses the text; `source` names it in messages ("file:line: ...").
TextTable parseTextTable(const std::string& text, const std::string& source);
TextTable readTextTable(const std::string& path);

// The value as it stands in a record of the field: text left-aligned, numbers right-aligned
// with the field's decimals. Throws when the value does not fit or is not a number, or has
// more decimals than the field keeps (the table would not hold what the text says).
std::string fieldText(const engines::DbfTable::FieldSpec& field, const std::string& value);

// Writes the table, or only its layout when `empty` (a template). The file appears only
// when everything was written.
void writeDbf(const TextTable& table, const std::string& path, bool empty = false);

std::string readFile(const std::string& path);

// A line of a data text that is not a comment (empty, blank or starting with '#'), split
// into words at blanks and tabs, with "source:line" for messages.
struct TextLine {
    std::vector<std::string> words;
    std::string where;
};
std::vector<TextLine> meaningfulLines(const std::string& text, const std::string& source);

// Puts the finished `temp` in the place of `target`; when that fails, removes it and throws
// naming `path` and what the file is.
void moveIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& target,
                   const std::string& path, const std::string& what);

// The file appears only when it was written whole.
void writeBinaryFile(const std::string& bytes, const std::string& path);

}  // namespace apx::mkdata
