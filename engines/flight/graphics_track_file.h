#pragma once
// The runway and track graphics file of a mode F run: the runway ends and the tracks that
// the scenario's operations use, written once into the scenario folder.
#include <string>

#include "engines/common/rwy_trk_file.h"

namespace apx::flight {

class Global;
class Study;

// The file's content for the operations of every case, in case order.
apx::engines::RwyTrkFile runwayTrackContent(const Global& global, const Study& study);
// The file's path: in the scenario folder, under the name it already has there in any case.
std::string runwayTrackFilePath(const Global& global);
// Writes the file through a temporary file; a warning line when it cannot be written, and
// the run goes on.
void writeRunwayTrackFile(Global& global, Study& study);

}  // namespace apx::flight
