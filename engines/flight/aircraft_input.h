#pragma once
// The steps of the aircraft and noise input, in the order readAircraftNoiseAndNpd runs them.
namespace apx::flight {

class Global;
class Study;

void readAircraft(Global& global, Study& study);
void readNoiseGroups(Global& global, Study& study);
// Ends by completing the curves of every noise identifier that was read.
void readNpdCurves(Global& global, Study& study);

}  // namespace apx::flight
