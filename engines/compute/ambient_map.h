#pragma once
// The ambient map of the relative time-above threshold and the per-grid set-up of the
// time-above threshold and its period.
#include <filesystem>
#include <string>

#include "ambient_state.h"

namespace apx::compute {

// Name of the converted copy of a two-digit ambient map, written into the case folder: the
// user's map is an input and is never rewritten.
std::string convertedAmbientMapName(const AmbientRun& run);
std::filesystem::path convertedAmbientMapPath(const AmbientRun& run);

// Reads the map once per run; a missing map writes its message and ends the run (35).
// Two-digit maps are converted to tenths of dB in memory, with a converted copy in the
// case folder. Writes ambient_values.txt.
void readAmbientMap(const AmbientRun& run, AmbientState& state);

// Run before each grid's receivers.
void setTimeAboveThreshold(const AmbientRun& run, const engines::PthGrid& grid,
                           AmbientState& state);

// Frees the map's values and marks the map unread.
void releaseAmbientMap(AmbientState& state);

}  // namespace apx::compute
