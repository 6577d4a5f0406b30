#include "apx/import/qrv_track_lines.h"

#include <cmath>

#include "apx/import/qrv_reader.h"
#include "apx/import/qrv_text.h"

namespace apx::import {

namespace {

// A number of the file as degrees; one that is not finite counts as 0.
double QrvDegrees(const std::string& word) {
    const double value = QrvNumber(word);
    return std::isfinite(value) ? value : 0.0;
}

double ReducedBelowFullCircle(double angle) {
    return angle >= 360.0 ? std::fmod(angle, 360.0) : angle;
}

double IntoFullCircle(double heading) {
    heading = std::fmod(heading, 360.0);
    return heading < 0.0 ? heading + 360.0 : heading;
}

// The angle a turn sweeps in its direction from `heading` to `target`.
double TurnToHeading(bool right, double heading, double target) {
    if (right) return target >= heading ? target - heading : 360.0 - heading + target;
    return target <= heading ? heading - target : 360.0 - target + heading;
}

// The heading words of `words` from `at`: GHDT gives the takeoff pair, GHDA the landing pair,
// each value two words after the previous one.
void TakeHeadings(const std::vector<std::string>& words, std::size_t at, int pairs,
                  std::array<double, 4>& headings) {
    const std::string keyword = QrvWord(words, at);
    std::size_t first = 0;
    if (keyword == "GHDA")
        first = 2;
    else if (keyword != "GHDT")
        return;
    for (int i = 0; i < 2 * pairs; ++i)
        headings[first + static_cast<std::size_t>(i)] =
            QrvDegrees(QrvWord(words, at + 1 + 2 * static_cast<std::size_t>(i)));
}

// The line after the cursor as the heading line: taken unless there is none or it starts an
// operation, a track or a section, which taken for headings would be lost.
bool NextHeadingLine(int* cursor, const std::vector<CString>& lines,
                     std::vector<std::string>& words) {
    if (*cursor + 1 >= static_cast<int>(lines.size())) return false;
    std::vector<std::string> next = QrvWords(lines[*cursor + 1]);
    const std::string first = QrvWord(next, 0);
    if (first == "OPER" || first == "TRACK" || IsQrvKeyword(first)) return false;
    ++*cursor;
    words = std::move(next);
    return true;
}

}  // namespace

char QrvOperationCode(char kind) {
    if (kind == kQrvTaxis) return 'X';
    return kind == kQrvLandings ? 'A' : 'D';
}

QrvTrackLine ParseQrvTrackLine(char kind, const std::vector<std::string>& words) {
    QrvTrackLine line;
    line.trackId = QrvWord(words, 1);
    line.runway = QrvWord(words, 3);
    line.heading = QrvDegrees(QrvWord(words, kind == kQrvTaxis ? 7 : 5));
    return line;
}

std::optional<QrvSegment> ParseQrvSegment(const std::vector<std::string>& words, double& heading,
                                          const CString& lengthUnit) {
    const std::string kind = QrvWord(words, 0);
    QrvSegment segment;
    if (kind == "STRAIGHT") {
        segment.param1 = QrvCoordinateNmi(QrvNumber(QrvWord(words, 1)), lengthUnit);
        return segment;
    }
    if (kind != "LEFT" && kind != "RIGHT") return std::nullopt;
    const bool right = kind == "RIGHT";
    segment.type = right ? 'R' : 'L';
    const double a = QrvDegrees(QrvWord(words, 1));
    segment.param2 = QrvCoordinateNmi(QrvNumber(QrvWord(words, 3)), lengthUnit);
    if (QrvWord(words, 2) == "H") {
        segment.param1 = ReducedBelowFullCircle(TurnToHeading(right, heading, a));
        heading = std::fabs(a);
    } else {
        segment.param1 = ReducedBelowFullCircle(std::fabs(a));
        heading = IntoFullCircle(right ? heading + segment.param1 : heading - segment.param1);
    }
    return segment;
}

QrvOperLine ParseQrvOperLine(char kind, int* cursor, const std::vector<CString>& lines) {
    const std::vector<std::string> words = QrvWords(lines[*cursor]);
    QrvOperLine oper;
    oper.helicopter = QrvWord(words, 1);
    std::size_t at = 0;
    if (kind == kQrvLandings) {
        const std::string profile = QrvWord(words, 2);
        oper.profileId = profile.size() > 5 ? profile.substr(5) : std::string();
        at = 3;
    } else {
        oper.stageWord = QrvWord(words, 3);
        at = kind == kQrvTaxis ? 5 : 4;
    }
    // First place: a day or a night count, or a word passed over.
    const std::string first = QrvWord(words, at);
    if (first == "D" || first == "N") {
        (first == "D" ? oper.day : oper.night) = QrvNumber(QrvWord(words, at + 1));
        at += 2;
    } else {
        ++at;
    }
    // Second place: a night count, or the heading word.
    if (QrvWord(words, at) == "N") {
        oper.night = QrvNumber(QrvWord(words, at + 1));
        at += 2;
    }
    const std::string heading = QrvWord(words, at);
    if (kind != kQrvTaxis && (heading == "GHDT" || heading == "GHDA")) {
        TakeHeadings(words, at, 1, oper.headings);
        return oper;
    }
    std::vector<std::string> headingWords;
    if (!NextHeadingLine(cursor, lines, headingWords)) {
        oper.headingsMissing = true;
        return oper;
    }
    if (kind != kQrvTaxis)
        TakeHeadings(headingWords, 0, 1, oper.headings);
    else if (QrvWord(headingWords, 0) == "GHDT")
        TakeHeadings(headingWords, 0, 2, oper.headings);
    return oper;
}

}  // namespace apx::import
