#pragma once
// Helpers the terrain checks share: rounding, the study x/y value format, their message
// box and the endings of their refusals.
#include <cstdint>
#include <filesystem>
#include <string>

#include "apx/core/values/field_format.h"

namespace apx::elevscan {

// Halves away from zero: 2.5 -> 3, -2.5 -> -3.
std::int32_t RoundToInt(double value);

// Study x and y: -1000 to 1000 nmi, 9 wide with 4 decimals.
extern const core::RealFieldFormat XYCoordinateFormat;

inline constexpr const char* kTerrainErrorCaption = "Terrain Error";
// A refusal: the message with an OK button and the exclamation icon.
void ShowTerrainError(const std::string& text);

// The file `name` in a terrain folder given as a text (which may end in a separator): the one
// of that name in any letter case, or the name itself when there is none.
std::filesystem::path TerrainFilePath(const std::string& terrainDir, const std::string& name);

// The text without its trailing blanks.
std::string WithoutTrailingBlanks(std::string text);

// "scenario 'S1'.\nScenario 'S1' did not run." for a scenario, else "the Terrain Processor."
std::string RunWording(bool forScenario, const std::string& scenarioName);
// "\nScenario 'S1' did not run." for a scenario, else nothing.
std::string DidNotRun(bool forScenario, const std::string& scenarioName);

}  // namespace apx::elevscan
