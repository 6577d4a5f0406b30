#pragma once
// The states and counties of the census and TIGER/Line processors, read from the program
// folder's process/census/fipstate.dat and fipscode.dat once per program run.
//   fipstate.dat: "code, abbreviation, name *" per state (at most 70 lines read).
//   fipscode.dat: a state line "code, name *" followed by its county lines
//                 "ccc  county name"; any other line ends the state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/object.h"

class CensusStateObj : public CObject {
    DECLARE_DYNCREATE(CensusStateObj)
public:
    std::int32_t code = 0;
    char abbreviation[3] = {};
    char name[32] = {};
    // The county lines, each followed by "*" and the state's code.
    std::vector<std::string> counties;

    bool IsEmpty() const { return name[0] == '\0'; }
};

inline constexpr int kCensusStateCount = 70;
using CensusStates = std::array<CensusStateObj, kCensusStateCount>;

namespace apx::import {

// Reads both files of `programFolder`; false with `missing` set to the file that could not
// be opened ("process\census\fipstate.dat" as the messages name it).
bool ReadCensusStates(const std::string& programFolder, CensusStates& states, std::string& missing);

// The county name of a county entry: the text between its first double blank and the "*".
std::string CensusCountyName(const std::string& entry);
// The county's code: the number at the start of the entry.
int CensusCountyCode(const std::string& entry);

// The TIGER-FILE lines of "county /AB" entries: every county of that state whose name is the
// entry's county name, as "TIGER-FILE, \"<folder>TGRssccc.RT1\"".
std::vector<std::string> TigerFileLines(const std::vector<std::string>& entries, const CensusStates& states,
                                        const std::string& inputFolder);

}  // namespace apx::import

// The program's states, loaded at the first call that succeeds; a missing file is shown.
BOOL LoadCensusStates();
const CensusStates& TheCensusStates();
