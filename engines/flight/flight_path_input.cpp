// The flight-path input phase: every table the profiles and paths need, in reading order.
#include "engines/flight/case.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"

namespace apx::flight {

// Study-wide tables are read first. Each active case then reads either a profile-point setup or
// its runups and calculated operations. The aircraft, profile, track and helicopter tables follow
// the cases.
void readFlightPathInput(Global& global, Study& study) {
    readMetrics(global, study);
    readPopulationPoints(global, study);
    readLocationPoints(global, study);
    readScreeningPoints(global, study);
    readRunways(global, study);
    readRunwayEnds(global, study);
    readGrids(global, study);
    for (Case& c : study.cases) {
        if (!c.active) continue;
        if (global.writeProfilePoints())
            setupProfilePointRun(global, study, c);
        else
            readCaseRunupsAndCalculatedOperations(global, study, c);
    }
    readAircraftNoiseAndNpd(global, study);
    readProfileInput(global, study);
    readTracks(global, study);
    readHelicopterInput(global, study);
}

}  // namespace apx::flight
