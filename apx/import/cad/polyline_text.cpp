/*
 * Turns a polyline text into a .cad drawing in one of three numbering modes. ConvertText opens the
 * text and a SafeFileWriter for the output; in plain mode it first counts the LAYER lines and
 * rewinds, so the numbering can end at the table's last layer. PolylineTextParser then reads line
 * by line. It keeps a current origin in its own map and the next layer number, and appends each
 * vertex to the last layer opened. WriteCadFile writes those layers and Commit puts the file in
 * place. Every failure shows an exclamation box and returns its code at once.
 */
#include "apx/import/cad/polyline_text.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <vector>

#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/cad/cad_file.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"

namespace apx::cad {

namespace {

// kProjected projects latitude and longitude about the origin; kPlain and kThreeLayers keep the
// numbers as read, and only kThreeLayers lifts the layer limit.
enum class TextMode { kProjected, kPlain, kThreeLayers };

// Carriage returns count as separators, so a text with CRLF line ends gives no trailing token.
constexpr const char* kSeparators = " ,\t\r\n";
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The caption is the program's name; every box has an OK button.
void ShowCadMessage(const std::string& text, unsigned icon) {
    core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK | icon);
}

// Returns the code it is given, so a caller fails in one statement: return Fail(code, text).
int Fail(int result, const std::string& text) {
    ShowCadMessage(text, MB_ICONEXCLAMATION);
    return result;
}

int FailOnLine(int result, const char* what, int line) {
    return Fail(result, std::string(what) + " on line " + std::to_string(line));
}

std::vector<std::string> SplitTokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t pos = line.find_first_not_of(kSeparators);
    while (pos != std::string::npos) {
        const std::size_t end = line.find_first_of(kSeparators, pos);
        tokens.push_back(line.substr(pos, end == std::string::npos ? end : end - pos));
        pos = line.find_first_not_of(kSeparators, end);
    }
    return tokens;
}

// Gives nothing when the index is past the tokens, when the token does not start with a number, or
// when the value is not finite, as with "inf" or an overflow. strtod stops at the first character
// it cannot use, so "5x" gives 5.
std::optional<double> ParseNumber(const std::vector<std::string>& tokens, std::size_t index) {
    if (index >= tokens.size()) return std::nullopt;
    const char* text = tokens[index].c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Only a '#' in the first column marks a comment; "  # note" is read as a vertex line and fails.
bool IsComment(const std::string& line) { return !line.empty() && line[0] == '#'; }

// Counts with the parser's own rules (comments skipped, first token exactly "LAYER"), so plain
// numbering matches the layers the parser will open. Reading to the end leaves the stream failed.
int CountLayerLines(std::istream& in) {
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (IsComment(line)) continue;
        const auto tokens = SplitTokens(line);
        if (!tokens.empty() && tokens[0] == "LAYER") ++count;
    }
    return count;
}

// Reads a text into layers; a failure shows its message and gives its result.
class PolylineTextParser {
public:
    // The origin is taken in radians as given; firstNumber is the number the first LAYER line
    // gets.
    PolylineTextParser(TextMode mode, double originLat, double originLon, int firstNumber)
        : m_mode(mode), m_nextNumber(firstNumber) {
        m_map.SetOrigin(originLat, originLon, true);
    }

    int Parse(std::istream& in) {
        // Counts every line, comments and blank ones included, so messages name the line as it
        // stands in the file.
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            if (IsComment(line)) continue;
            const auto tokens = SplitTokens(line);
            if (tokens.empty()) continue;
            const int result = ParseLine(tokens, lineNumber);
            if (result != kCadOk) return result;
        }
        return kCadOk;
    }

    const std::vector<CadLayer>& Layers() const { return m_layers; }

private:
    // Keywords match case-sensitively; any other first token makes a vertex line.
    int ParseLine(const std::vector<std::string>& tokens, int line) {
        if (tokens[0] == "ORIGIN") return ParseOrigin(tokens, line);
        if (tokens[0] == "LAYER") return AddLayer(tokens, line);
        return AddVertex(tokens, line);
    }

    int ParseOrigin(const std::vector<std::string>& tokens, int line) {
        const auto lat = ParseNumber(tokens, 1);
        if (!lat) return FailOnLine(kCadLatitudeMissing, "Trying to read latitude", line);
        const auto lon = ParseNumber(tokens, 2);
        if (!lon) return FailOnLine(kCadLongitudeMissing, "Trying to read longitude", line);
        // ORIGIN takes degrees and stores radians; it moves only the vertices read after it,
        // across later LAYER lines too. Tokens after the longitude are ignored.
        m_map.SetOrigin(*lat * kRadiansPerDegree, *lon * kRadiansPerDegree, true);
        return kCadOk;
    }

    int AddLayer(const std::vector<std::string>& tokens, int line) {
        // Only the second token is the name, so a name with blanks or commas keeps just its first
        // word.
        if (tokens.size() < 2)
            return FailOnLine(kCadLayerNameMissing, "Trying to read name of layer", line);
        if (tokens[1].size() > kMaxLayerName)
            return FailOnLine(kCadLayerNameTooLong,
                              "A layer name has more than 79 characters", line);
        // The three-layer drawing puts the fourth layer on into the third: no table limit.
        // Plain mode starts below 0 when the text has more than 200 layers.
        const bool outside = m_nextNumber < 0 || m_nextNumber >= kMaxCadLayers;
        // Projected mode starts at 0 and refuses number 200, the 201st layer. Plain mode starts at
        // 200 less the count, so with 201 layers the first LAYER line already gets -1.
        if (m_mode != TextMode::kThreeLayers && outside)
            return FailOnLine(kCadTooManyLayers, "More than 200 layers", line);
        // The clamp keeps the byte from wrapping in three-layer mode: every layer from the 256th
        // on gets 255.
        const auto number = static_cast<std::uint8_t>(std::min(m_nextNumber++, 255));
        // Duplicate names are accepted, and a layer with no vertex lines is still kept.
        m_layers.push_back({tokens[1], number, {}});
        return kCadOk;
    }

    int AddVertex(const std::vector<std::string>& tokens, int line) {
        const auto first = ParseNumber(tokens, 0);
        const auto second = ParseNumber(tokens, 1);
        // A vertex before any LAYER line fails, as does a line whose first two tokens are not both
        // numbers; tokens after the second are ignored.
        if (m_layers.empty() || !first || !second)
            return FailOnLine(kCadBadFormat, "Bad polyline text format", line);
        // The plain modes store the second number as x and the first as y: "2 5" gives (5, 2).
        CadVertex v{static_cast<float>(*second), static_cast<float>(*first)};
        if (m_mode == TextMode::kProjected) {
            double x = 0.0, y = 0.0;
            // A point the map cannot project is stored at 0,0 instead of failing the parse.
            if (!m_map.LatLongToXY(*first, *second, &x, &y, false)) x = y = 0.0;
            v = {static_cast<float>(x), static_cast<float>(y)};
        }
        m_layers.back().vertices.push_back(v);
        return kCadOk;
    }

    TextMode m_mode;
    int m_nextNumber;
    core::ApxMap m_map;  // the conversion's own: ORIGIN lines leave the study's map alone
    std::vector<CadLayer> m_layers;
};

// Keeps only the text's file name and replaces what follows its last dot: "dir/a.b.txt" gives
// outputDir/a.b.cad, and a name without a dot gets ".cad" appended.
std::filesystem::path OutputPath(const std::string& textPath, const std::string& outputDir,
                                 const char* extension) {
    std::string name = std::filesystem::path(textPath).filename().string();
    const std::size_t dot = name.rfind('.');
    name = (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + extension;
    return std::filesystem::path(outputDir) / name;
}

int ConvertText(const std::string& textPath, const std::filesystem::path& output, TextMode mode,
                double originLat, double originLon) {
    std::ifstream in = platform::openRegularStream(textPath);
    // The input is opened first, so a missing text fails before any output file is touched.
    if (!in) return Fail(kCadCannotOpenInput, "Cannot open file '" + textPath + "'");
    core::SafeFileWriter writer(output);
    if (!writer.Open())
        return Fail(kCadCannotCreateOutput, "Cannot open file '" + output.string() + "'");
    int first = 0;
    if (mode == TextMode::kPlain) {
        // With 3 LAYER lines first is 197, so the layers become 197, 198 and 199.
        first = kMaxCadLayers - CountLayerLines(in);
        // Counting left the stream failed; without clear() the seek and the whole parse would
        // fail.
        in.clear();
        in.seekg(0);
    }
    PolylineTextParser parser(mode, originLat, originLon, first);
    // A failed conversion keeps the earlier drawing: the writer discards its temporary file.
    if (const int result = parser.Parse(in); result != kCadOk) return result;
    const auto layout =
        mode == TextMode::kThreeLayers ? CadPolylineLayout::kThreeLayers : CadPolylineLayout::kEveryLayer;
    if (!WriteCadFile(writer.File(), parser.Layers(), layout) || !writer.Commit())
        return Fail(kCadCannotCreateOutput, "Cannot open file '" + output.string() + "'");
    return kCadOk;
}

}  // namespace

int MakeCadLayerFile(const std::string& textPath, const std::string& outputDir, double originLat,
                     double originLon, bool bShowMessage, bool bPlain) {
    const auto output = OutputPath(textPath, outputDir, "cad");
    const int result = ConvertText(textPath, output,
                                   bPlain ? TextMode::kPlain : TextMode::kProjected, originLat,
                                   originLon);
    // Only the success message depends on bShowMessage; failures have already shown theirs.
    if (result == kCadOk && bShowMessage)
        ShowCadMessage("A new CAD file '" + output.string() + "' was created", MB_ICONINFORMATION);
    return result;
}

int PolylineTextToCad(const std::string& textPath, const std::string& outputDir,
                      double originLat, double originLon) {
    return ConvertText(textPath, OutputPath(textPath, outputDir, "bin"), TextMode::kThreeLayers,
                       originLat, originLon);
}

}  // namespace apx::cad
