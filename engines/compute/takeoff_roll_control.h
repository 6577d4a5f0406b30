#pragma once
// The takeoff-roll control of a study: which start-of-roll directivity model the run uses
// ('S', 'V' or 'N'), and for 'N' the class letter of each airplane operation.
#include <filesystem>
#include <string_view>

#include "operation_types.h"
#include "run_state.h"

namespace apx::compute {

// The folder the control file is looked for in: the case folder two levels up.
std::filesystem::path takeoffRollControlFolder(const std::filesystem::path& caseFolder);

// The model of the control file: 'V' for a first token of 1, 'N' for 2, and 'S' for any
// other value, an empty file or one that cannot be read.
char readStartOfRollModel(const std::filesystem::path& caseFolder);

// The start-of-roll class of an aircraft identifier, by its first three characters:
// 'P', 'A', 'I', or 'D' when none of the known types matches.
char startOfRollClass(std::string_view aircraftId);

// Reads the control file for one airplane operation: sets the run's model and, for model
// 'N', the operation's class letter.
void readTakeoffRollControl(RunState& run, ComputeOperation& operation);

}  // namespace apx::compute
