#pragma once
// The study settings file study.csv: one line per key in a fixed order, fields joined by a
// comma and a blank, lines ending in CR LF. Reading matches keys without regard to case and
// in any order, ignores other keys and leaves a missing key's setting as it was. Qt-free.
#include <array>
#include <string>
#include <vector>

#include "apx/app/study/study_header.h"
#include "engines/common/study_csv.h"

namespace apx::app {

// The study's aircraft lists: 1 civil airplanes, 2 substitutions, 3 helicopters, 4 military
// airplanes; AircraftLists holds list n at index n - 1.
inline constexpr int kListCivil = 1;
inline constexpr int kListSubstitutions = 2;
inline constexpr int kListHelicopters = 3;
inline constexpr int kListMilitary = 4;
inline constexpr int kAircraftIdWidth = 12;
// The identifiers a list line was meant to hold: 300 fields read, less the key and count.
inline constexpr int kListLimit = 298;
using AircraftLists = std::array<std::vector<std::string>, 4>;

// A list line whose count cannot be used: its list, its fields as read (the key first) and
// the identifiers the study took from it. The line is the user's to mend: it is written back
// as it was read while its list is still what was taken from it.
struct RefusedListLine {
    int list = 0;
    std::vector<std::string> fields;
    std::vector<std::string> taken;
};
using RefusedListLines = std::vector<RefusedListLine>;

// A list line whose count the identifiers on it correct: its list and count as written.
struct CorrectedCount {
    int list = 0;
    std::string count;
    std::size_t identifiers = 0;
};

// A line that cannot be read: a key no setting has (a blank line among them), a setting
// without a value it can take, or a line holding a NUL byte. It is the user's to mend, so it
// is written back as it was read, before the line of the key that followed it (at the end
// when none did), but never after the line of its own key: the flight engine takes the later
// of two lines of a key, and must take the program's.
struct UnreadLine {
    int number = 0;  // in the file, from 1
    std::string text;
    std::string nextKey;
};
using UnreadLines = std::vector<UnreadLine>;

// A key given on more than one line: the numbers of its lines. The last one is read, and the
// only one written.
struct RepeatedKey {
    std::string key;
    std::vector<int> lines;
};

// What the file's writer gave it that a save keeps: a byte-order mark before the first key,
// a last line without its line end.
struct SettingsFileForm {
    bool byteOrderMark = false;
    bool lastLineEnded = true;
};

// What reading found in the file beside the settings: the damage the open reports, and what a
// save keeps of the file as it was.
struct SettingsAsRead {
    RefusedListLines refused;
    std::vector<CorrectedCount> corrected;
    UnreadLines unread;
    std::vector<RepeatedKey> repeated;
    bool holdsNothing = false;  // empty, or blank lines only
    SettingsFileForm form;
    // The lines (their fields) the program would have written at the open for the settings the
    // file gives on unread lines only: while a setting's line is still that, its unread lines
    // stand for it and it is not written, so that looking at a study changes none of its lines.
    std::vector<std::vector<std::string>> keptByUnread;
};

// The 29 lines in their order, replacing the file only when all is written; false when it
// could not be written (the old file then stays as it was). Identifiers are written
// without trailing blanks, in upper case, in the lists' order. Of the file as it was read,
// a list still as taken from a refused line is written as that line was read, the unread
// lines are written back in their places, and the file keeps its form.
bool WriteStudySettings(const std::string& path, const StudyHeader& header,
                        const AircraftLists& lists, const SettingsAsRead& asRead = {});

// Applies the file's lines to `header` as the flight engine reads them too; the identifiers
// of the list lines go to `lists` trimmed, in upper case. A list line's count is a bound, not an
// order: every identifier on the line is read; a line whose count is no whole number or
// promises more than the line holds and than a line was meant to hold is refused (its list
// and fields), any other count that differs from the identifiers is corrected. Lines that
// cannot be read change no setting; of two lines of a key the later is read. Each goes to
// `asRead`. Lines are read whole, however long. False when the file cannot be opened or has
// lines ended by CR alone; `status`, when given, says which.
bool ReadStudySettings(const std::string& path, StudyHeader& header, AircraftLists& lists,
                       SettingsAsRead* asRead = nullptr, engines::StudyCsvStatus* status = nullptr);
// The key of list 1 to 4's line (CIVIL_AIRCRAFT ...); empty for another list.
const char* ListKey(int list);

}  // namespace apx::app
