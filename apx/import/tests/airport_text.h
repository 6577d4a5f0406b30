#pragma once
// The small airport of the text-import tests: two runway ends, a track of two points, one
// flight operation of `aircraft` and a location point, as an airport text file holds them.
#include <string>

namespace importtest {

inline std::string AirportText(const std::string& aircraft) {
    return "# test airport\n"
           "RUNWAYS\n"
           "XAPT,150\n"
           ",09,-0.5,0.0,100,0,0,3.0,50,0\n"
           ",27,0.5,0.0,100,0,0,3.0,50,0\n"
           "TRACKS\n"
           "09,D,T1,0,0\n"
           ",1.0,0.0\n"
           ",2.0,0.5\n"
           "FLIGHT-OPERATIONS\n"
           "09,D,T1\n"
           "," +
           aircraft +
           ",S1,10,2,1\n"
           "LOCATION-POINTS\n"
           "SCH001,S,1.0,1.0,50,Y\n";
}

}  // namespace importtest
