#pragma once
// The georeferenced ambient grids of the dose metric (DDOSE) and the time-audible metric
// (TAUD): their binary form, the conversion from the text grid, the time-audible file with
// its ambient spectra, and the per-grid load with the time-compression switch.
#include <filesystem>
#include <optional>
#include <string>

#include "ambient_state.h"
#include "binary_input.h"
#include "engines/common/ambient_map_file.h"

namespace apx::compute {

// Reads the binary grid head and values; false when the counts do not fit in the bytes
// that are left.
bool readAmbientGridBinary(BinaryInput& in, AmbientGrid& grid);

// Text grid (six header rows taken by position, then one row per grid row) in the binary
// form, a cell written as the no-data value as -9999; empty when the text is not read whole,
// `result` saying why.
std::optional<std::string> convertAmbientGrid(const std::filesystem::path& textPath,
                                              engines::AmbientMapResult& result);

// The name of the dose metric's binary grid converted into the case folder when there is
// no "<ambient_file>.bin": the input folder is never written into.
std::string doseBinaryName(const AmbientRun& run);

// Reads the time-audible file; a missing one writes its message and ends the run (35).
void readTaudAmbient(const AmbientRun& run, AmbientState& state);

// Once per grid or point set, with the grid's parameter record.
void loadDoseTimeAboveAmbient(const AmbientRun& run, const engines::PthGrid& parameters,
                              AmbientState& state);

// Reads time_compression_switch.txt beside the case folder and logs the choice.
void applyTimeCompressionSwitch(const AmbientRun& run, AmbientState& state);

}  // namespace apx::compute
