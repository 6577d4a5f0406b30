/*
 * Reads a file line by line into a buffer that grows as needed, cuts the buffer in place at
 * separators and quotes into C-string fields, and trims them. The Get calls read those fields
 * until the next ReadLine. For writing, the Set calls fill a vector of optional field texts, which
 * WriteLine joins and then clears. Each line's end is held back until the next line or Close,
 * which is how the last line can be left without one. Writes go through a SafeFileWriter that
 * Close commits only when no fwrite failed, and Open and Close reset the per-file state so one
 * object can be reused.
 */
#include "apx/core/tables/csv_text_file.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "apx/core/values/number_text.h"

namespace apx::core {
namespace {

// Stands in for a field trimmed to nothing, so an empty field reads as one space rather than "".
constexpr char kBlankField[] = " ";

}  // namespace

CsvTextFile::CsvTextFile(char separator, char quote, int lineSize, int maxFields, int trimMode)
    : m_separatorText{separator, ' '},
      m_quote(quote),
      m_trimMode(trimMode),
      m_lineSize(lineSize),
      m_maxFields(maxFields) {
    // Invalid settings leave m_lineSize at 0, which makes Open refuse every file.
    if (separator == ' ' || quote == ' ' || lineSize < 3 || maxFields < 0) {
        m_lineSize = 0;
        m_maxFields = 0;
    }
}

bool CsvTextFile::Open(int mode, const char* path, int fieldCount) {
    Close();
    if (m_lineSize == 0 || path == nullptr) return false;
    m_mode = mode;
    m_lineNumber = 0;
    m_fieldCount = 0;
    // The buffer starts at lineSize bytes, and ReadLine doubles it whenever a line needs more.
    m_line.assign(static_cast<std::size_t>(m_lineSize), '\0');
    if (mode == kRead) {
        m_readFields.clear();
        m_name = ExistingFile(path).string();
        m_file = std::fopen(m_name.c_str(), "r");
        return m_file != nullptr;
    }
    if (mode != kWrite || fieldCount <= 0) return false;
    // SetFieldCount clamps to maxFields, so asking for 12 fields with maxFields 10 writes lines of
    // 10 fields.
    m_writeFields.assign(static_cast<std::size_t>(m_maxFields), std::nullopt);
    SetFieldCount(fieldCount);
    m_name = ExistingFile(path).string();
    // Keeps a new file from starting with a line end held back from the previous file.
    m_endPending = false;
    m_writer = std::make_unique<SafeFileWriter>(m_name);
    if (!m_writer->Open()) {
        m_writer.reset();
        return false;
    }
    m_file = m_writer->File();
    return true;
}

bool CsvTextFile::Close() {
    bool ok = true;
    if (m_writer != nullptr) {
        // The held-back end of the last line is written only when m_lastLineEnded is set;
        // otherwise the file ends right after the text.
        if (m_endPending && m_lastLineEnded) Write(m_lineEnd);
        // A failed fwrite anywhere, or a failed commit, makes Close return false.
        ok = !m_writeFailed && m_writer->Commit();
        m_writer.reset();
        m_file = nullptr;
    }
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
    m_writeFailed = false;
    m_readFields.clear();
    m_writeFields.clear();
    m_line.clear();
    m_fieldCount = 0;
    return ok;
}

// fgets reads into the free part of the buffer, and the buffer doubles once fewer than 3 bytes are
// free. fgets is given one byte less than is free, which always leaves room to add '\n' and a NUL
// after a line that lacks an end. For example, with 8 bytes and none used, fgets gets 7, reads at
// most 6 characters, and '\n' and NUL then go in bytes 6 and 7.
bool CsvTextFile::ReadLine() {
    if (m_mode != kRead || m_file == nullptr) return false;
    // The whole line, however long: a cut line would be read as two.
    std::size_t length = 0;
    for (;;) {
        if (m_line.size() - length < 3) m_line.resize(m_line.size() * 2);
        char* rest = m_line.data() + length;
        if (std::fgets(rest, static_cast<int>(m_line.size() - length - 1), m_file) == nullptr) {
            // End of file with nothing read means no more lines; a last line cut short of its end
            // is still returned.
            if (length == 0) return false;
            break;
        }
        length += std::strlen(rest);
        if (length > 0 && m_line[length - 1] == '\n') break;
    }
    char* line = m_line.data();
    ++m_lineNumber;
    m_fieldCount = 0;
    m_readFields.clear();
    // Taken before CR LF is changed, so it tells whether the file's line had an end.
    m_lineEnded = line[length - 1] == '\n';
    m_lineText.assign(line, length - (m_lineEnded ? 1 : 0));
    if (!m_lineText.empty() && m_lineText.back() == '\r') m_lineText.pop_back();
    // CR LF becomes a single LF, so SplitLine sees one end and no stray CR in the last field.
    if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
        line[length - 2] = '\n';
        line[--length] = '\0';
    }
    // A line without an end gets one, so SplitLine always meets '\n' before the NUL.
    if (length == 0 || line[length - 1] != '\n') {
        line[length] = '\n';
        line[length + 1] = '\0';
    }
    SplitLine();
    TrimFields();
    return true;
}

// Walks the buffer once, putting NULs over separators and closing quotes so each field becomes a C
// string in the buffer. Inside quotes, separators are kept. After a closing quote, everything up
// to the next separator is ignored, and an unclosed quote runs to the end of the line. For
// example, with ',' and '"', the line "a,b"x,c gives the fields a,b and c.
void CsvTextFile::SplitLine() {
    const char separator = m_separatorText[0];
    char* p = m_line.data();
    char* start = p;
    bool inQuote = false;
    bool textEnded = false;  // a closing quote ended the text; the rest is ignored
    auto record = [this](const char* text) {
        // Fields past maxFields are dropped; m_fieldCount counts only the fields kept.
        if (m_fieldCount < m_maxFields) {
            m_readFields.push_back(text);
            ++m_fieldCount;
        }
    };
    for (;; ++p) {
        // Tabs become spaces unless tab is the separator, so trimming removes them too.
        if (*p == '\t' && separator != '\t') *p = ' ';
        const char c = *p;
        if (c == '\n' || c == '\0') {
            *p = '\0';
            record(start);
            return;
        }
        if (inQuote) {
            if (c == m_quote) {
                *p = '\0';
                inQuote = false;
                textEnded = true;
            }
        } else if (c == separator) {
            *p = '\0';
            record(start);
            start = p + 1;
            textEnded = false;
        } else if (c == m_quote && !textEnded) {
            inQuote = true;
            start = p + 1;
        }
    }
}

// Leading spaces are skipped by moving the field's pointer. Trailing spaces are overwritten with
// NULs in the buffer, which m_line owns and which may be written.
void CsvTextFile::TrimFields() {
    for (int i = 0; i < m_fieldCount; ++i) {
        const char*& field = m_readFields[static_cast<std::size_t>(i)];
        char* text = const_cast<char*>(field);
        if (m_trimMode == kTrimBoth)
            while (*text == ' ') ++text;
        if (m_trimMode == kTrimTrailing || m_trimMode == kTrimBoth) {
            std::size_t n = std::strlen(text);
            while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
        }
        field = *text == '\0' ? kBlankField : text;
    }
}

const char* CsvTextFile::FieldText(int n) const {
    // Also returns null in write mode, so the Get calls fail on a file opened for writing.
    if (m_mode != kRead || n < 1 || n > m_fieldCount) return nullptr;
    return m_readFields[static_cast<std::size_t>(n - 1)];
}

bool CsvTextFile::GetField(int n, CString& out) const {
    const char* text = FieldText(n);
    out = text ? text : "?";
    return text != nullptr;
}

bool CsvTextFile::GetFieldInt(int n, int* out) const {
    const char* text = FieldText(n);
    *out = text ? LeadingLong(text) : -999999;
    return text != nullptr;
}

bool CsvTextFile::GetFieldDouble(int n, double* out) const {
    const char* text = FieldText(n);
    *out = text ? LeadingDouble(text) : -9e99;
    return text != nullptr;
}

int CsvTextFile::SetFieldCount(int n) {
    m_fieldCount = n < 0 ? 0 : (n > m_maxFields ? m_maxFields : n);
    return m_fieldCount;
}

bool CsvTextFile::SetField(int n, const char* text) {
    // m_writeFields is empty until a write Open, so SetField fails before one.
    if (m_mode != kWrite || n < 1 || n > m_fieldCount || n > static_cast<int>(m_writeFields.size()))
        return false;
    std::string value = text ? text : "";
    // A value containing the separator is wrapped in the quote character so a reader keeps it as
    // one field.
    if (value.find(m_separatorText[0]) != std::string::npos) value = m_quote + value + m_quote;
    m_writeFields[static_cast<std::size_t>(n - 1)] = std::move(value);
    return true;
}

bool CsvTextFile::SetFieldInt(int n, int v) { return SetField(n, std::to_string(v).c_str()); }

// A negative precision means 6. The last byte of the buffer is kept for the NUL, and a number that
// needs more room fails without setting the field.
bool CsvTextFile::SetFieldDouble(int n, double v, int precision, char format) {
    // As "%.*f", "%.*e" or "%.*g" in the C locale, whatever locale the program runs in.
    const auto style = format == 'f'   ? std::chars_format::fixed
                       : format == 'e' ? std::chars_format::scientific
                                       : std::chars_format::general;
    char buffer[512];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer - 1, v, style, precision < 0 ? 6 : precision);
    if (r.ec != std::errc()) return false;
    *r.ptr = '\0';
    return SetField(n, buffer);
}

// Fields are joined with the separator, and an unset field is written empty. An unset first field
// becomes one space, so the line does not start with the separator. Each field is reset after use,
// so no value carries over to the next line.
int CsvTextFile::WriteLine() {
    if (m_mode != kWrite || m_file == nullptr) return 0;
    std::string line;
    for (int i = 0; i < m_fieldCount; ++i) {
        auto& field = m_writeFields[static_cast<std::size_t>(i)];
        if (i > 0) line += m_separatorText;
        if (field)
            line += *field;
        else if (i == 0)
            line += ' ';
        field.reset();
    }
    return WriteText(line, true);
}

// Puts the previous line's held-back end in front of the text. After a call with ended false, the
// next text goes on the same line. Every call counts as a line, including pieces without an end.
int CsvTextFile::WriteText(const std::string& text, bool ended) {
    if (m_mode != kWrite || m_file == nullptr) return 0;
    Write(m_endPending ? m_lineEnd + text : text);
    m_endPending = ended;
    return ++m_lineNumber;
}

// A short write is only recorded here; Close reports it and does not commit.
void CsvTextFile::Write(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) m_writeFailed = true;
}

}  // namespace apx::core
