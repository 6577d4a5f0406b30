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
using AircraftLists = std::array<std::vector<std::string>, 4>;

// The 29 lines in their order, replacing the file only when all is written; false when it
// could not be written (the old file then stays as it was). Identifiers are written
// without trailing blanks, in upper case, in the lists' order.
bool WriteStudySettings(const std::string& path, const StudyHeader& header, const AircraftLists& lists);

// Applies the file's lines to `header`; the identifiers of the list lines go to `lists`
// as written, trimmed ("?" for each one a count promises but the line lacks). Lines are
// read whole, however long. False when the file cannot be opened.
bool ReadStudySettings(const std::string& path, StudyHeader& header, AircraftLists& lists);

}  // namespace apx::app
