// The helicopter input: until the helicopters are computed, only the tables are opened,
// each from the study folder and then the system data folder, and a table of which
// neither opens is an error.
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

void readHelicopterInput(Global& global, Study&) {
    for (const char* name : {"helo_nois_grp.dbf", "helicopter.dbf", "prof_helo.dbf", "proc_helo.dbf",
                             "npd_helo.dbf", "direct_grp.dbf", "directivity.dbf"})
        readRequiredStudyThenSystem(global, name, [](InputTable&) {});
}

}  // namespace apx::flight
