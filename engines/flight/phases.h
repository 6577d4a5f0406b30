#pragma once
// The run's input and computing phases, in the order the run calls them. Each phase
// reports its problems as error and warning lines; the run checks the fatal mark after it.
namespace apx::flight {

class Global;
class Study;
struct Case;

// Cases from case.dbf and the scenario's run options; false when no case can be used.
bool readCasesAndScenario(Global& global, Study& study);
// Groups, the study's aircraft, substitutions and profile ids, then each active case's
// airport operations, group percentages and flight operations.
void readFlightOperations(Global& global, Study& study);
// A case's operations expanded into calculated operations.
void calculateOperations(Global& global, Study& study, Case& c);
// Metrics, receiver points, runways and grids, each active case's run-ups and calculated
// operations (or the requested profile points in mode P), then aircraft, noise, profile,
// track and helicopter input: the steps below, in this order.
void readFlightPathInput(Global& global, Study& study);
void readMetrics(Global& global, Study& study);
void readPopulationPoints(Global& global, Study& study);
void readLocationPoints(Global& global, Study& study);
void readScreeningPoints(Global& global, Study& study);
void readRunways(Global& global, Study& study);
void readRunwayEnds(Global& global, Study& study);
void readGrids(Global& global, Study& study);
// Mode P: the records for the command-line aircraft, operation and runway end; false when
// the aircraft is not in the study's list.
bool setupProfilePointRun(Global& global, Study& study, Case& c);
void readCaseRunupsAndCalculatedOperations(Global& global, Study& study, Case& c);
void readAircraftNoiseAndNpd(Global& global, Study& study);
void readProfileInput(Global& global, Study& study);
void readTracks(Global& global, Study& study);
void readHelicopterInput(Global& global, Study& study);
void computeProfiles(Global& global, Study& study);
// Mode P: calc_prof_pts.dbf of the study; false when the table cannot be made or the
// aircraft has no record.
bool writeProfilePoints(Global& global, Study& study, Case& c);
void buildTrackGeometry(Global& global, Study& study);
void computeFlightPaths(Global& global, Study& study);
void writeFlightPathFile(Global& global, Study& study, Case& c);
void writeFlightPathDump(Global& global, Study& study, Case& c, bool detail);
void writeGraphicsTrackFile(Global& global, Study& study);

}  // namespace apx::flight
