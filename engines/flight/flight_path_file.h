#pragma once
// What the writers of a case's flight-path file share while one file is written.
#include <cstdint>
#include <map>
#include <string>

#include "engines/common/flight_pth_writer.h"

namespace apx::flight {

class Case;
class Global;
class NoiseGroup;
class Study;

// The places of a noise identifier's curves among the file's noise records.
struct NpdRange {
    int16_t firstA = 0;
    int16_t countA = 0;
    int16_t firstP = 0;
    int16_t countP = 0;
};

struct PthWrite {
    apx::engines::FlightPthWriter& file;
    bool banking;
    Global& global;
    const Study& study;
    std::map<const NoiseGroup*, NpdRange> npdRanges;
};

// <study folder><scenario folder><case folder>flight.pth.
std::string flightPthPath(const Global& global, const Case& c);

}  // namespace apx::flight
