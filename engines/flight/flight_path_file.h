#pragma once
// What the writers of a case's flight-path file share while one file is written.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engines/common/flight_pth_writer.h"
#include "engines/flight/constants.h"

namespace apx::flight {

class Aircraft;
class Case;
class Global;
class NoiseGroup;
class Operation;
class SpectralClass;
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
    // The helicopters in the order their records were written: an operation's helo_index
    // is its helicopter's place here.
    std::vector<const Aircraft*> helicopterOrder = {};
};

inline float feet(double nmi) { return static_cast<float>(nmi * kFeetPerNmi); }
// A segment record's place, direction and speed from its path point (airplane and
// helicopter records alike); `rise` in feet lifts it to the airport's datum.
template <class Segment, class Point>
void placeSegment(Segment& s, const Point& p, double rise) {
    s.x = feet(p.position.x);
    s.y = feet(p.position.y);
    s.z = static_cast<float>(p.position.z * kFeetPerNmi + rise);
    s.unit = {static_cast<float>(p.unit.x), static_cast<float>(p.unit.y),
              static_cast<float>(p.unit.z)};
    s.speed = static_cast<float>(p.speed);
}
// The number a spectral class identifier gives; 0 without a class.
int32_t spectralClassNumber(const SpectralClass* spectral);
// The height added to an operation's points: its runway end's elevation above the airport,
// 0 when its runway text names no runway end.
double runwayEndRise(const Operation& op, const Study& study);

// Helicopter records of every study helicopter, used or not, then the case's helicopter
// operations.
int32_t countHelicopters(const Study& study);
int32_t countHelicopterOperations(const Case& c);
void writeHelicopters(PthWrite& out, Case& c);

// <study folder><scenario folder><case folder>flight.pth.
std::string flightPthPath(const Global& global, const Case& c);

}  // namespace apx::flight
