/*
 * Splits the bytes of a QRV file into kept lines of at most kQrvLineLength characters, and breaks
 * a kept line into blank-separated words. It reads a word as a cut field, a number or a formatted
 * value, and converts a length between feet, metres and nautical miles by the file's unit word.
 * The functions share no state: a reader splits the file once, then takes the words of each kept
 * line.
 */
#include "apx/import/qrv_text.h"

#include <cstdlib>

#include "apx/core/text/general_helpers.h"
#include "apx/core/values/field_format.h"
#include "apx/core/values/units.h"

namespace apx::import {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<CString> SplitQrvLines(const std::string& bytes) {
    std::vector<CString> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string line =
            end == std::string::npos ? bytes.substr(start) : bytes.substr(start, end - start);
        // A CR before the LF is dropped and the LF is put back below, so CR LF and LF lines keep
        // the same text. A last line with no LF gets none.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The line end counts toward the length. A 600-character line plus its LF is 601
        // characters, kept as pieces of 254, 254 and 93, with the LF in the last piece.
        if (end != std::string::npos) line += '\n';
        // Pieces of a long line, each counted with the line end it would carry.
        for (std::size_t piece = 0; piece < line.size(); piece += kQrvLineLength)
            lines.emplace_back(line.substr(piece, kQrvLineLength));
        // With no further LF, the rest of the bytes was the last line, and the loop ends.
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    return lines;
}

std::vector<std::string> QrvWords(const CString& line) {
    std::vector<std::string> words;
    const std::string& text = line.str();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string QrvWord(const std::vector<std::string>& words, std::size_t index) {
    return index < words.size() ? words[index] : std::string();
}

std::string QrvFirstWord(const CString& line) { return QrvWord(QrvWords(line), 0); }

CString QrvField(const std::string& word, int width) {
    return CString(word.substr(0, static_cast<std::size_t>(width)));
}

// atof reads a leading number and ignores what follows, so "12ft" gives 12.
double QrvNumber(const std::string& word) { return std::atof(word.c_str()); }

CString QrvFormatted(const core::RealFieldFormat& format, double value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    core::TrimBlanks(out);
    return out;
}

double QrvCoordinateNmi(double value, const CString& lengthUnit) {
    if (lengthUnit == "FEET") return value * core::units::kNmiPerFoot;
    if (lengthUnit == "METERS") return value * core::units::kNmiPerMetre;
    return value;
}

double QrvProfileLength(double value, const CString& lengthUnit, bool metric) {
    if (lengthUnit == "FEET") return metric ? value * core::units::kMetresPerFoot : value;
    if (lengthUnit == "METERS") return metric ? value : value * core::units::kFeetPerMetre;
    if (lengthUnit == "NMI")
        return metric ? value * core::units::kMetresPerNmi : value * core::units::kFeetPerNmi;
    return value;
}

}  // namespace apx::import
