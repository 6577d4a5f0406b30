#pragma once
// The lines of a QRV operations section (TAKEOFFS, LANDINGS, TAXIS) read into values: the
// TRACK line, the segment lines that follow it with the running heading they turn, and the
// OPER lines with their counts and headings. Nothing here touches the study.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

namespace apx::import {

// The operation kind of a section: 'D' takeoffs, 'A' landings, 'T' taxis.
inline constexpr char kQrvTakeoffs = 'D';
inline constexpr char kQrvLandings = 'A';
inline constexpr char kQrvTaxis = 'T';

// The helicopter operation code a kind stands for: 'D', 'A', or 'X' for taxiing.
char QrvOperationCode(char kind);

struct QrvTrackLine {
    std::string trackId;
    std::string runway;
    double heading = 0.0;
};
// "TRACK id x runway ..." with the heading two words after the runway (four for taxis).
QrvTrackLine ParseQrvTrackLine(char kind, const std::vector<std::string>& words);

// A segment of a vector track: 'S' a straight leg (param1 length), 'L' or 'R' a turn
// (param1 angle in degrees, param2 radius); lengths in nautical miles.
struct QrvSegment {
    char type = 'S';
    double param1 = 0.0;
    double param2 = 0.0;
};
// A STRAIGHT, LEFT or RIGHT line, turning `heading` (degrees) as the track turns; none for
// any other line. A turn given with the word "H" turns to its number; otherwise the number
// is the angle turned.
std::optional<QrvSegment> ParseQrvSegment(const std::vector<std::string>& words, double& heading,
                                          const CString& lengthUnit);

// What an OPER line gives.
struct QrvOperLine {
    std::string helicopter;
    // Takeoffs and taxis: the stage word, whose first character picks the stage entry;
    // landings: the profile id itself.
    std::string stageWord;
    std::string profileId;
    double day = 0.0;
    double night = 0.0;
    // Takeoff ground, takeoff hover, land ground, land hover; 0 where not given.
    std::array<double, 4> headings{};
    // The line needs a heading line and none follows it (the next line is an operation, a
    // track or a section, or there is none): its headings are not known.
    bool headingsMissing = false;
};
// The OPER line at `*cursor`. Its headings may stand on the next line, which is then taken
// (for taxis always): the cursor is left on the last line used. A line that starts an
// operation, a track or a section is never taken for headings.
QrvOperLine ParseQrvOperLine(char kind, int* cursor, const std::vector<CString>& lines);

}  // namespace apx::import
