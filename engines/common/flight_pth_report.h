#pragma once
// The readable dump of a flight-path file (flight.txt): the header always, every record
// at the detailed level. Built on the reader, so the flight engine and the main program's
// flight-path report print the same text.
#include <string>

#include "engines/common/flight_pth_reader.h"

namespace apx::engines {

// Appends the header level ("APX 7.0" ... "numb_scr_pts").
void dumpPthHeader(const PthHeader& header, std::string& out);

// Appends the whole dump of a freshly opened reader's file. False when a record cannot be
// read; `reader.error()` then says why and `out` holds the text up to that record.
bool dumpFlightPth(FlightPthReader& reader, bool detail, std::string& out);

// How the lines of a written dump end: the engine writes bare line feeds, the main
// program's report carriage return and line feed.
enum class PthReportLineEnd { Lf, CrLf };

// Writes the dump of the flight-path file at `pthPath` beside it, with the last three
// letters of the path replaced by "txt". 1 when written; 0 when the file cannot be read or
// the text cannot be written, and then no text file is left.
int writeFlightPthReport(const std::string& pthPath, bool detail,
                         PthReportLineEnd lineEnd = PthReportLineEnd::Lf);
// The same for the flight-path file `pthName` of an open folder: it is read and the dump
// written and put in place by name relative to the folder, never by path.
int writeFlightPthReport(const platform::FolderHandle& folder, const std::string& pthName,
                         bool detail, PthReportLineEnd lineEnd = PthReportLineEnd::Lf);

}  // namespace apx::engines
