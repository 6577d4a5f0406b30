/*
 * Helpers the terrain checks share: half-away rounding, the study x/y format, the refusal message
 * box, letter-case-free lookup of terrain folder files and the closing words of refusal messages.
 */
#include "terrain_utils.h"

#include <cmath>

#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"

namespace apx::elevscan {

const core::RealFieldFormat XYCoordinateFormat{9, 4, core::kNmiKm, -1000.0, 1000.0, 0.0};

std::int32_t RoundToInt(double value) {
    double whole = 0.0;
    // modf keeps the sign on both parts: -2.7 splits into -2 and -0.7, giving -3; 2.49 gives 2.
    const double fraction = std::modf(value, &whole);
    auto i = static_cast<std::int32_t>(whole);
    if (fraction <= -0.5) return i - 1;
    if (fraction >= 0.5) return i + 1;
    return i;
}

void ShowTerrainError(const std::string& text) {
    platform::showMessage(text, kTerrainErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}

std::filesystem::path TerrainFilePath(const std::string& terrainDir, const std::string& name) {
    // In any letter case: tiles, lists and tables written on systems whose names ignore it.
    return platform::namedFilePath(platform::normalizeSeparators(terrainDir), name);
}

std::string WithoutTrailingBlanks(std::string text) {
    // All blanks: npos + 1 wraps to 0 and erases everything. No trailing blanks: the erase starts
    // at the end and removes nothing.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string RunWording(bool forScenario, const std::string& scenarioName) {
    if (!forScenario) return "the Terrain Processor.";
    // This wording already ends with the did-not-run sentence, so DidNotRun must not follow it.
    return "scenario '" + scenarioName + "'.\nScenario '" + scenarioName + "' did not run.";
}

std::string DidNotRun(bool forScenario, const std::string& scenarioName) {
    return forScenario ? "\nScenario '" + scenarioName + "' did not run." : std::string();
}

}  // namespace apx::elevscan
