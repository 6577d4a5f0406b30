/*
 * Parses the state file and the county file into a fixed array of 70 state slots, which is kept in
 * function statics for the rest of the program run. A state line fills its slot only when it is
 * well formed; otherwise the slot stays empty and is skipped everywhere. Each county line is kept
 * as read with "*" and the state code appended, and CensusCountyName and CensusCountyCode split
 * that text apart later. LoadCensusStates fills the table once, TheCensusStates hands it to the
 * dialogs, and TigerFileLines turns "county /AB" picks into TIGER-FILE lines.
 */
#include "apx/import/census_states.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "apx/app/program_folders.h"
#include "apx/core/text/general_helpers.h"
#include "platform/base/message_sink.h"

IMPLEMENT_DYNCREATE(CensusStateObj, CObject)

namespace {

// Commas and blanks both separate tokens, so "51, VA, Virginia *" splits into "51", "VA" and the
// rest.
constexpr const char* kDelimiters = ", ";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The token from `rest` on (delimited by ',' and blanks); `rest` moves past it.
std::string NextToken(const std::string& line, size_t& rest) {
    // For "51, VA, Virginia *" starting at 0, this returns "51" and leaves rest at 2; the next
    // call returns "VA" with rest at 6.
    const size_t start = line.find_first_not_of(kDelimiters, rest);
    if (start == std::string::npos) {
        rest = line.size();
        return std::string();
    }
    // Taking the minimum turns npos into the line end when the token runs to the end of the line.
    const size_t end = std::min(line.find_first_of(kDelimiters, start), line.size());
    rest = end;
    return line.substr(start, end - start);
}

// The text from `from` (delimiters skipped) to the "*" or the line end.
std::string NameText(const std::string& line, size_t from) {
    const size_t start = line.find_first_not_of(kDelimiters, from);
    if (start == std::string::npos) return std::string();
    // Without a "*", find returns npos and substr takes the rest of the line, so the name still
    // comes back trimmed.
    return Trimmed(line.substr(start, line.find('*', start) - start));
}

bool ReadLine(std::ifstream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Drops the carriage return of a CRLF file so that it does not end up in names or county
    // entries.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// A line without a numeric code, a two-letter abbreviation or a name leaves the slot empty.
// snprintf cuts a name to 31 characters.
void ReadStateLine(const std::string& line, CensusStateObj& state) {
    size_t rest = 0;
    const std::string code = NextToken(line, rest);
    const std::string abbreviation = NextToken(line, rest);
    const std::string name = NameText(line, rest);
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos || abbreviation.size() != 2 ||
        name.empty())
        return;
    state.code = std::atoi(code.c_str());
    std::snprintf(state.abbreviation, sizeof state.abbreviation, "%s", abbreviation.c_str());
    std::snprintf(state.name, sizeof state.name, "%s", name.c_str());
}

// The state a county-file state line names; its name must be the state's whole name (a
// part would give West Virginia's counties to Virginia).
CensusStateObj* FindState(CensusStates& states, const std::string& name) {
    for (CensusStateObj& state : states)
        if (!state.IsEmpty() && name == state.name) return &state;
    return nullptr;
}

// The first token of each line sets the mode. Two characters start a state, three characters add a
// county to the current state, and anything else ends the state. A state whose name is not found
// sets state to null, so its counties are dropped. For example, "001  Accomack" under code 51 is
// stored as "001  Accomack*51".
void ReadCounties(std::ifstream& in, CensusStates& states) {
    CensusStateObj* state = nullptr;
    for (std::string line; ReadLine(in, line);) {
        size_t rest = 0;
        const std::string token = NextToken(line, rest);
        if (token.size() == 2) {
            state = FindState(states, NameText(line, rest));
        } else if (token.size() == 3 && state != nullptr) {
            state->counties.push_back(line + "*" + std::to_string(state->code));
        } else {
            state = nullptr;
        }
    }
}

}  // namespace

namespace apx::import {

// Both files are opened before the array is reset, so a missing file leaves the existing states
// untouched. States are filled in line order; a file with fewer than 70 lines leaves the remaining
// slots empty.
bool ReadCensusStates(const std::string& programFolder, CensusStates& states, std::string& missing) {
    const std::string folder = app::WithSeparator(programFolder) + "process/census/";
    std::ifstream stateFile(folder + "fipstate.dat");
    if (!stateFile) {
        missing = "process\\census\\fipstate.dat";
        return false;
    }
    std::ifstream countyFile(folder + "fipscode.dat");
    if (!countyFile) {
        missing = "process\\census\\fipscode.dat";
        return false;
    }
    states = CensusStates{};
    std::string line;
    for (CensusStateObj& state : states) {
        if (!ReadLine(stateFile, line)) break;
        ReadStateLine(line, state);
    }
    ReadCounties(countyFile, states);
    return true;
}

std::string CensusCountyName(const std::string& entry) {
    const size_t gap = entry.find("  ");
    if (gap == std::string::npos) return std::string();
    // For "001  Accomack*51" this returns "Accomack". An entry with no double blank gives an empty
    // name.
    return Trimmed(entry.substr(gap, entry.find('*', gap) - gap));
}

// atoi stops at the first non-digit, so "001  Accomack*51" gives 1.
int CensusCountyCode(const std::string& entry) { return std::atoi(entry.c_str()); }

std::vector<std::string> TigerFileLines(const std::vector<std::string>& entries, const CensusStates& states,
                                        const std::string& inputFolder) {
    std::vector<std::string> lines;
    for (const std::string& entry : entries) {
        // An entry without " /" is skipped. The two characters after the slash are the
        // abbreviation.
        const size_t slash = entry.find(" /");
        if (slash == std::string::npos) continue;
        const std::string county = entry.substr(0, slash);
        const std::string abbreviation = entry.substr(slash + 2);
        for (const CensusStateObj& state : states) {
            if (state.IsEmpty() || abbreviation != state.abbreviation) continue;
            // The whole name: "Clay" does not take "Clayton" too.
            for (const std::string& line : state.counties) {
                if (CensusCountyName(line) != county) continue;
                char text[64];
                // State 51 and county 1 give "TGR51001.RT1". Each county line whose name matches
                // adds its own line.
                std::snprintf(text, sizeof text, "TGR%02d%03d.RT1", state.code, CensusCountyCode(line));
                lines.push_back("TIGER-FILE, \"" + inputFolder + text + "\"\n");
            }
        }
    }
    return lines;
}

}  // namespace apx::import

namespace {

// The function-local statics are created on first use and live for the whole program run.
CensusStates& ProgramStates() {
    static CensusStates states;
    return states;
}

bool& StatesLoaded() {
    static bool loaded = false;
    return loaded;
}

}  // namespace

BOOL LoadCensusStates() {
    // Only success is cached. After a failure, the next call tries again and shows the message
    // again.
    if (StatesLoaded()) return TRUE;
    std::string missing;
    if (!apx::import::ReadCensusStates(apx::app::ProgramFolder(), ProgramStates(), missing)) {
        apx::core::ShowMessageBox("Can not open file '%s'", "ERROR", missing.c_str(), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    StatesLoaded() = true;
    return TRUE;
}

// Before any successful load, this returns the all-empty array.
const CensusStates& TheCensusStates() { return ProgramStates(); }
