#pragma once
// The parts of a case's flight-path file for a computation split over several processes:
// every part keeps all operations and helicopters whole and gets its own share of the
// receivers (grid rows, population and location points), so the parts' results together
// cover each receiver once. Afterwards each part's grid rows are numbered again as rows of
// the whole grid.
#include <string>
#include <vector>

namespace apx::run {

// The receivers 0 .. n-1 dealt to `parts` parts: part 0 takes what does not divide evenly.
struct PartShare {
    int first = 0;
    int count = 0;
};
PartShare SharePart(int n, int parts, int part);

// Writes part `part` of `parts` of the flight-path file `flightPath` and returns the file the
// part's engine reads (the case's own file when there is one part), or an empty name when
// the flight-path file cannot be read or the part's file cannot be written. The row-offset line
// "NN GRID_ID_ FFFF" of each standard and detailed grid the part has a band of (parts after
// the first) is appended to `offsets`.
std::string SplitFlightPathFile(const std::string& flightPath, int parts, int part, std::vector<std::string>& offsets);

// The files of all `parts` parts, made side by side (each part's file is its own); a part
// whose file could not be made has an empty name. The row-offset lines are appended to
// `offsets` in part order, as one part after another would append them.
std::vector<std::string> SplitFlightPathParts(const std::string& flightPath, int parts, std::vector<std::string>& offsets);

// Removes what the parts of a split computation leave that no step reads again: the
// rewritten part files newflight_NN.pth and the parts' progress files update_status_NN.txt.
void RemovePartScratchFiles(const std::string& flightPath, int parts);

// The folder whose terrain copy part `part` (1 or later) reads.
std::string PartTerrainFolder(int part);

// Copies the terrain files listed in the terrain folder's terrainfiles.txt, and the list,
// into the folders of parts 1 .. parts-1; `terrain` is the scenario's terrain choice. 1, or
// 0 after a message.
int PrepareTerrainCopies(const std::string& terrainFolder, int terrain, int parts);

// Adds the part's band starts to the row numbers of its grid result tables grid_std_NN.dbf
// and grid_dtl_NN.dbf in the case folder; part 0's bands start at row 0. Returns 1, or 0
// after a message naming a table that could not be renumbered.
int OffsetPartGridRows(int part, const std::vector<std::string>& offsets, const std::string& flightPath);
// The same for parts 1 .. parts-1, side by side; 1, or 0 after the message of the first
// part in order that failed.
int OffsetAllPartGridRows(int parts, const std::vector<std::string>& offsets, const std::string& flightPath);

}  // namespace apx::run
