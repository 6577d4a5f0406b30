/*
 * Picks the start-of-roll directivity model for a run from a control file found two folders above
 * the case folder. When the model is 'N', it also gives each airplane operation a class letter
 * taken from the first three characters of its aircraft identifier. readTakeoffRollControl ties
 * the steps together: it reads the model, stores it in the run's setup, then classifies the
 * operation.
 */
#include "takeoff_roll_control.h"

#include <array>
#include <utility>

#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "run_setup.h"
#include "token_table.h"

namespace apx::compute {

namespace fs = std::filesystem;

fs::path takeoffRollControlFolder(const fs::path& caseFolder) {
    fs::path folder = fs::absolute(caseFolder).lexically_normal();
    // A case path with a trailing separator, such as "/a/b/case/", has an empty filename, so it is
    // first cut to "/a/b/case"; the two parent steps below then give "/a" with or without the
    // separator.
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
    return folder.parent_path().parent_path();
}

char readStartOfRollModel(const fs::path& caseFolder) {
    const auto file =
        platform::findNamedFile(takeoffRollControlFolder(caseFolder), "SOTR_Control.txt");
    TokenTable table;
    if (!file || table.open(*file, " ", input_bound::kControlFile) != token_status::kSuccess)
        return 'S';
    // An empty file gives the default model too, so no run is left without one.
    if (table.rowCount() < 1) return 'S';
    // Only the first token of the first row is read.
    switch (table.intAt(0, 0)) {
        case 1:
            return 'V';
        case 2:
            return 'N';
        default:
            return 'S';
    }
}

char startOfRollClass(std::string_view aircraftId) {
    // Compared in this order, over the first three characters of each.
    static constexpr std::array<std::pair<std::string_view, char>, 12> kTypes{{
        {"A319", 'P'},
        {"A320", 'P'},
        {"A330", 'A'},
        {"A340", 'P'},
        {"717", 'D'},
        {"737", 'P'},
        {"747", 'A'},
        {"757", 'I'},
        {"767", 'A'},
        {"777", 'A'},
        {"DC9", 'P'},
        {"CL600", 'P'},
    }};
    // Identifiers shorter than three characters cannot match any type and get 'D'.
    if (aircraftId.size() < 3) return 'D';
    for (const auto& [type, letter] : kTypes)
        if (aircraftId.substr(0, 3) == type.substr(0, 3)) return letter;
    return 'D';
}

void readTakeoffRollControl(RunState& run, ComputeOperation& operation) {
    const char model = readStartOfRollModel(run.caseFolder.Path());
    run.setup.startOfRollModel = model;
    // For any model other than 'N', the operation's sorClass is left as it was.
    if (model == 'N') operation.sorClass = startOfRollClass(operation.aircraftId);
}

}  // namespace apx::compute
