#pragma once
// The steps of the operations input, in the order readFlightOperations runs them.
namespace apx::flight {

class Global;
class Study;
class Case;

void readAircraftGroups(Global& global, Study& study);
// Kind 'C' civil, 'M' military, 'H' helicopter.
void checkStudyAircraft(Global& global, Study& study, char kind);
void readSubstitutions(Global& global, Study& study);
void readProfileIds(Global& global, Study& study, char kind);
void readSubTrackPercents(Global& global, Study& study);
void readAirportOperations(Global& global, Study& study, Case& c);
void readGroupPercents(Global& global, Study& study, Case& c);
void readFlightOperations(Global& global, Study& study, Case& c, char kind);

}  // namespace apx::flight
