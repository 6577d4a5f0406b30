#pragma once
// The study settings file study.csv: one line per key in a fixed order, fields joined by a
// comma and a blank, lines ending in CR LF. Reading matches keys without regard to case and
// in any order, ignores other keys and leaves a missing key's setting as it was. Qt-free.
#include <array>
#include <string>
#include <vector>

#include "apx/app/study/study_header.h"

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
// without a value it can take, or the last line, which the file ends inside. It is the user's to
// mend, so it is written back as it was read, before the line of the key that followed it (at the
// end when none did), and without a line end when it had none.
struct UnreadLine {
    int number = 0;  // in the file, from 1
    std::string text;
    bool ended = true;
    std::string nextKey;
};
using UnreadLines = std::vector<UnreadLine>;

// What reading found wrong with the file.
struct SettingsDamage {
    RefusedListLines refused;
    std::vector<CorrectedCount> corrected;
    UnreadLines unread;
};

// The 29 lines in their order, replacing the file only when all is written; false when it
// could not be written (the old file then stays as it was). Identifiers are written
// without trailing blanks, in upper case, in the lists' order; a list still as taken from
// a refused line of `kept` is written as that line was read. The `unread` lines are written
// back in their places.
bool WriteStudySettings(const std::string& path, const StudyHeader& header,
                        const AircraftLists& lists, const RefusedListLines& kept = {},
                        const UnreadLines& unread = {});

// Applies the file's lines to `header`; the identifiers of the list lines go to `lists`
// as written, trimmed. A list line's count is a bound, not an order: every identifier on
// the line is read; a line whose count is no whole number or promises more than the line
// holds and than a line was meant to hold is refused (its list and fields), any other count
// that differs from the identifiers is corrected. Lines that cannot be read change no
// setting. Each goes to `damage`. Lines are read whole, however long. False when the file
// cannot be opened or has lines ended by CR alone.
bool ReadStudySettings(const std::string& path, StudyHeader& header, AircraftLists& lists,
                       SettingsDamage* damage = nullptr);
// The key of list 1 to 4's line (CIVIL_AIRCRAFT ...); empty for another list.
const char* ListKey(int list);

}  // namespace apx::app
