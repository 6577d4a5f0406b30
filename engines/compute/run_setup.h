#pragma once
// What the set-up phases of a run leave for the later phases: the run settings, the
// research options and the operation tables. Each run owns one (RunState::setup); its
// settings phase starts it afresh.
#include <optional>

#include "helicopter_data.h"
#include "multiconfig_npd.h"
#include "operation_setup.h"
#include "research_options.h"
#include "run_settings.h"

namespace apx::compute {

struct RunSetup {
    RunSettings settings;
    ResearchOptions research;
    OperationTables operations;
    MultiConfigNpd multiConfig;
    // The helicopter data table, while the research options switch it on and the file
    // was read.
    std::optional<HeliDataTable> heliData;
    bool multiConfigLoaded = false;
    // The spectral cutoff table, filled by its phase before the operations are set up;
    // empty while the cutoff is off.
    std::vector<SpectralCutoffEntry> spectralCutoff;
    // The start-of-roll model ('S', 'V' or 'N'), set by the takeoff-roll control with every
    // airplane operation.
    char startOfRollModel = 'S';
};

// Frees the operation tables, their NPD blocks, the multi-configuration data and the
// cutoff table.
void releaseRunSetup(RunSetup& setup);

}  // namespace apx::compute
