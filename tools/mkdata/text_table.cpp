/*
 * Converts tab-separated text tables into dBase tables and provides the file helpers the other
 * converters share. parseTextTable takes the first meaningful line as the field layout, read by
 * parseField, and every later line as a row whose values are run through fieldText, the same
 * formatter writeDbf uses, so every value in a parsed table can be formatted. writeDbf builds the
 * table through the engines' DbfTable under a temporary name beside the target and renames it into
 * place with moveIntoPlace; writeBinaryFile does the same for raw bytes. meaningfulLines splits
 * whitespace-separated formats into words with file:line labels.
 */
#include "tools/mkdata/text_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace apx::mkdata {
namespace {

// Splits at every tab and keeps empty pieces: "27\t\t" gives "27", "" and "", and a line without
// tabs gives one piece.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return parts;
        start = tab + 1;
    }
}

// Digits only, one to three of them, so 0 to 999; a sign or a blank is refused, and the caller
// checks the range.
bool wholeNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Parses NAME:TYPE:WIDTH[:DEC], for example "X:N:9:4", into a field spec; every message quotes the
// whole declaration.
engines::DbfTable::FieldSpec parseField(const std::string& decl, const std::string& where) {
    auto fail = [&](const std::string& why) -> DataError {
        return DataError(where + ": field '" + decl + "': " + why);
    };
    std::vector<std::string> parts;
    std::stringstream in(decl);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    if (parts.size() < 3 || parts.size() > 4) throw fail("expected NAME:TYPE:WIDTH[:DEC]");
    engines::DbfTable::FieldSpec f;
    f.name = parts[0];
    // Names are 1 to 10 characters drawn from A to Z, digits and '_'.
    if (f.name.empty() || f.name.size() > 10) throw fail("a name has 1 to 10 characters");
    for (char c : f.name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            throw fail("a name holds upper-case letters, digits and '_'");
    }
    if (parts[1].size() != 1 || std::string("CNFLD").find(parts[1][0]) == std::string::npos)
        throw fail("the type is one of C, N, F, L, D");
    f.type = parts[1][0];
    // wholeNumber caps the width at three digits, and the range test narrows it to 1..255.
    if (!wholeNumber(parts[2], f.length) || f.length < 1 || f.length > 255)
        throw fail("the width is a whole number from 1 to 255");
    if (parts.size() == 4) {
        if (!wholeNumber(parts[3], f.decimals)) throw fail("the decimals are a whole number");
        // Zero decimals are allowed on any type; a positive count only on N or F and below the
        // width, so N:3:3 and C:2:1 are refused.
        if (f.decimals > 0 && ((f.type != 'N' && f.type != 'F') || f.decimals >= f.length))
            throw fail("only numeric fields have decimals, fewer than the width");
    }
    return f;
}

}  // namespace

std::string readFile(const std::string& path) {
    // Opened in binary so the bytes, carriage returns included, arrive unchanged; the parsers
    // strip a trailing '\r' themselves.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TextTable parseTextTable(const std::string& text, const std::string& source) {
    TextTable table;
    bool haveLayout = false;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any skipping, so comment and blank lines keep error locations on the
        // file's own lines.
        ++number;
        // Drops the carriage return of a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = source + ":" + std::to_string(number);
        std::vector<std::string> parts = splitTabs(line);
        if (!haveLayout) {
            // The first meaningful line is the layout; its declarations become the fields in
            // order.
            for (const std::string& decl : parts) table.fields.push_back(parseField(decl, where));
            haveLayout = true;
            continue;
        }
        if (parts.size() != table.fields.size()) {
            throw DataError(where + ": " + std::to_string(parts.size()) + " values for " +
                            std::to_string(table.fields.size()) + " fields");
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            try {
                // The formatted text is discarded; the call only checks that writeDbf will accept
                // the value later, and its message gains the file and line.
                fieldText(table.fields[i], parts[i]);
            } catch (const DataError& e) {
                throw DataError(where + ": " + e.what());
            }
        }
        table.rows.push_back(std::move(parts));
    }
    // A layout with no rows is a valid empty table; a text without any layout is refused.
    if (!haveLayout) throw DataError(source + ": no field layout line");
    return table;
}

TextTable readTextTable(const std::string& path) { return parseTextTable(readFile(path), path); }

std::string fieldText(const engines::DbfTable::FieldSpec& field, const std::string& value) {
    const auto width = static_cast<size_t>(field.length);
    auto fail = [&](const std::string& why) {
        return DataError("field " + field.name + " (" + std::string(1, field.type) + " " +
                         std::to_string(field.length) + "." + std::to_string(field.decimals) +
                         "): '" + value + "' " + why);
    };
    // Text-like types (C, L, D) are left-justified and space-padded: "AB" in width 4 gives "AB  ".
    if (field.type != 'N' && field.type != 'F') {
        if (value.size() > width) throw fail("is too wide");
        return value + std::string(width - value.size(), ' ');
    }
    // An empty numeric value becomes an all-blank field.
    if (value.empty()) return std::string(width, ' ');
    errno = 0;
    char* end = nullptr;
    double number = std::strtod(value.c_str(), &end);
    // Besides trailing characters and overflow, spaces and the letters x, n and i are refused, so
    // hex forms and NaN or infinity written as words never pass, while exponents such as "1e2"
    // still do.
    if (end != value.c_str() + value.size() || errno == ERANGE || value.find_first_of(" xXnNiI") != std::string::npos)
        throw fail("is not a number");
    size_t point = value.find('.');
    // Decimals are counted as characters after the point as written: "1.234" has 3, "150" has 0.
    size_t decimals = point == std::string::npos ? 0 : value.size() - point - 1;
    if (decimals > static_cast<size_t>(field.decimals)) throw fail("has more decimals than the field");
    char buffer[320];
    // Printed right-justified to the field width with the field's decimals: 150 in N6.1 gives "
    // 150.0"; even if a huge value is cut at 319 characters by the buffer, it is still wider than
    // any field and is refused below.
    std::snprintf(buffer, sizeof buffer, "%*.*f", field.length, field.decimals, number);
    std::string printed(buffer);
    // The width includes sign and point, so 1000.0 in width 5 is refused.
    if (printed.size() > width) throw fail("is too wide");
    return printed;
}

void writeDbf(const TextTable& table, const std::string& path, bool empty) {
    namespace fs = std::filesystem;
    // DbfTable gives new tables lower-case names: write under a lower-case temporary name.
    const fs::path target(path);
    // The temporary file sits in the target's directory so the final rename stays on one
    // filesystem; the process id keeps concurrent runs apart.
    const fs::path temp = target.parent_path() / (".mkdata_tmp_" + std::to_string(::getpid()) + ".dbf");
    std::string messages;
    engines::DbfTable dbf;
    // Collects DbfTable's messages so an error can include them.
    dbf.set_message_sink([&](const std::string& m) { messages += m; });
    // Closes the table and deletes the temporary file before the error is thrown, so a failed
    // write leaves nothing behind.
    auto fail = [&](const std::string& why) {
        dbf.close();
        std::error_code ec;
        fs::remove(temp, ec);
        return DataError(path + ": " + why + (messages.empty() ? "" : ": " + messages));
    };
    if (!dbf.create(temp.string(), table.fields)) throw fail("cannot create");
    if (!empty) {
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const auto& row = table.rows[r];
            // Rows not built by parseTextTable may have the wrong count, so it is checked again
            // here.
            if (row.size() != table.fields.size()) throw fail("row " + std::to_string(r + 1) + " has a wrong value count");
            // Each record starts blank and is filled field by field; DbfTable numbers fields from
            // 1.
            dbf.blank_record();
            for (size_t i = 0; i < row.size(); ++i) {
                try {
                    dbf.set_text(static_cast<int>(i) + 1, fieldText(table.fields[i], row[i]));
                } catch (const DataError& e) {
                    throw fail("row " + std::to_string(r + 1) + ": " + e.what());
                }
            }
            if (!dbf.append_record()) throw fail("cannot write a record");
        }
    }
    // close must succeed before the file is moved, so an unfinished table never replaces the
    // target.
    if (!dbf.close()) throw fail("cannot finish");
    moveIntoPlace(temp, target, path, "table");
}

std::vector<TextLine> meaningfulLines(const std::string& text, const std::string& source) {
    std::vector<TextLine> lines;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines of only blanks or tabs, and lines whose very first character is '#', are skipped;
        // a '#' after leading blanks is not taken as a comment here.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        TextLine l{{}, source + ":" + std::to_string(n)};
        std::istringstream words(line);
        // Words are split on any whitespace, so tabs and runs of spaces both separate.
        for (std::string w; words >> w;) l.words.push_back(w);
        lines.push_back(std::move(l));
    }
    return lines;
}

void moveIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& target,
                   const std::string& path, const std::string& what) {
    std::error_code ec;
    // rename replaces an existing target, so readers see either the old file or the new one whole.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // The temporary file is removed, so a failed move leaves only the old target, if there was
        // one.
        std::filesystem::remove(temp, ec);
        throw DataError(path + ": cannot move the new " + what + " into place");
    }
}

void writeBinaryFile(const std::string& bytes, const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temp =
        target.parent_path() / (".mkdata_tmp_" + std::to_string(::getpid()) + ".bin");
    {
        // The stream lives in its own block, so it is closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // flush reports a failed write while the data is still in the temporary file, which is
        // then removed.
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw DataError(path + ": cannot write");
        }
    }
    moveIntoPlace(temp, target, path, "file");
}

}  // namespace apx::mkdata
