#pragma once
// Delimited text files read and written one line at a time: the study settings file and the
// converter's text files. Lines are read with LF or CR LF ends, whole whatever their length,
// and written with LF unless told otherwise. A written file replaces the old one only when
// it is complete.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/text/safe_file.h"
#include "platform/base/cstring.h"

namespace apx::core {

class CsvTextFile {
public:
    enum Mode : int { kRead = 0, kWrite = 1 };
    enum Trim : int { kTrimNone = 0, kTrimTrailing = 1, kTrimBoth = 2 };

    // A blank separator or quote makes the object unusable. lineSize is the length a line
    // is expected to have (longer ones are still read whole); maxFields the fields kept of
    // a line read and the most a line written may have.
    CsvTextFile(char separator, char quote, int lineSize, int maxFields, int trimMode);
    ~CsvTextFile() { Close(); }
    CsvTextFile(const CsvTextFile&) = delete;
    CsvTextFile& operator=(const CsvTextFile&) = delete;

    // Mode 1 writes lines of fieldCount fields (0: false).
    bool Open(int mode, const char* path, int fieldCount);
    // In write mode puts the written file in place; false when a write failed, the old file
    // then stays as it was.
    bool Close();

    bool ReadLine();
    // Field n (1-based) of the current line; outside it "?", -999999 or -9e99 and false.
    bool GetField(int n, CString& out) const;
    bool GetFieldInt(int n, int* out) const;
    bool GetFieldDouble(int n, double* out) const;
    int GetFieldCount() const { return m_fieldCount; }
    int GetLineNumber() const { return m_lineNumber; }
    // The current line as read, without its line end; whether it had one (the last line of
    // a file cut inside it has none).
    const std::string& GetLineText() const { return m_lineText; }
    bool IsLineEnded() const { return m_lineEnded; }

    int SetFieldCount(int n);
    bool SetField(int n, const char* text);
    bool SetFieldInt(int n, int v);
    bool SetFieldDouble(int n, double v, int precision, char format);
    // What ends a written line: "\n" (the default) or "\r\n" for files whose readers expect it.
    void SetLineEnd(const char* end) { m_lineEnd = end; }
    // Whether the last line written gets its line end (the default) or is left without, as
    // some editors leave a file.
    void SetLastLineEnded(bool ended) { m_lastLineEnded = ended; }
    // The line number, 0 in read mode.
    int WriteLine();
    // Writes `text` as it is, followed by the line end when `ended`: the line number, 0 in
    // read mode.
    int WriteText(const std::string& text, bool ended);

private:
    void Write(const std::string& bytes);
    void SplitLine();
    void TrimFields();
    const char* FieldText(int n) const;

    int m_mode = kRead;
    std::string m_separatorText;
    char m_quote;
    int m_trimMode;
    std::string m_name;
    std::FILE* m_file = nullptr;
    std::unique_ptr<SafeFileWriter> m_writer;
    bool m_writeFailed = false;
    std::string m_lineEnd = "\n";
    bool m_lastLineEnded = true;
    bool m_endPending = false;  // a written line's end, written when the next line comes
    std::vector<char> m_line;
    std::string m_lineText;
    bool m_lineEnded = false;
    int m_lineSize;
    int m_lineNumber = 0;
    std::vector<const char*> m_readFields;  // into m_line
    std::vector<std::optional<std::string>> m_writeFields;
    int m_maxFields;
    int m_fieldCount = 0;
};

}  // namespace apx::core
