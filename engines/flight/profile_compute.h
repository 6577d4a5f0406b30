#pragma once
// Profiles computed from their procedure steps for every set of airport conditions.
namespace apx::flight {

class Global;
class Study;

// Computes every profile of every aircraft, in list order, at the study's airport.
void computeAllProfiles(Global& global, Study& study);

}  // namespace apx::flight
