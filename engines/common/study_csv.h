#pragma once
// The study settings file study.csv as the program and the flight engine both read it, so
// that the two never take different settings from one file. Lines end in LF or CR LF; the
// last one may lack its end. A UTF-8 byte-order mark before the first key is passed over.
// Fields are split at commas outside double quotes and trimmed of blanks; an empty field
// reads as a single blank. A line holding a NUL byte is no line either reader takes, and a
// key given on two lines takes the later one's value.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace apx::engines {

struct StudyCsvLine {
    int number = 0;                   // in the file, from 1
    std::string text;                 // as read, without its line end
    std::vector<std::string> fields;  // at least one
    bool readable = true;             // false when it holds a NUL byte

    // Field n (from 1), or "?" when the line has no such field.
    const std::string& field(int n) const;
    // Field 1 in upper case: keys are matched without regard to case.
    std::string key() const;
};

struct StudyCsvFile {
    std::vector<StudyCsvLine> lines;
    bool byteOrderMark = false;
    bool lastLineEnded = true;

    // Whether no line holds anything but blanks, as in an empty file.
    bool holdsNothing() const;
    // The readable line that last gives `key` (upper case), or null.
    const StudyCsvLine* lastLine(std::string_view key) const;
};

enum class StudyCsvStatus {
    Read,
    CannotOpen,           // missing, not a regular file, or unreadable
    LoneCarriageReturns,  // lines ended by CR alone would run together into one
};

StudyCsvStatus readStudyCsv(const std::filesystem::path& path, StudyCsvFile& out);

// The fields of one line without its line end.
std::vector<std::string> splitStudyCsvLine(std::string_view text);

// The identifiers of an aircraft list line (key, count, identifiers): every field after the
// count that is not blank, whatever the count says, in upper case: identifiers are matched in
// upper case, by the program and the flight engine alike.
std::vector<std::string> listIdentifiers(const StudyCsvLine& line);

// A text setting's value: field 2, where a single character is how an empty field comes back.
std::string textValue(const StudyCsvLine& line);
// A folder setting's value: the text ending in a separator, so that the folder is the folder
// whether or not it was typed with one; an empty text stays empty.
std::string folderValue(const StudyCsvLine& line);

}  // namespace apx::engines
