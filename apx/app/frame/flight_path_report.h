#pragma once
// The main program's flight-path report: the shared dump of a case's flight.pth, written
// beside it as flight.txt in text mode (every line ends in carriage return and line feed).
#include "platform/base/afxtypes.h"

// 1 when the report was written; 0 when the flight-path file cannot be read or the report
// cannot be written, and then an earlier report is left as it was. With `full` FALSE only
// the header section is written.
int FlightPathReport(const char* path, BOOL full);
