#pragma once
// The ambient map of the relative time-above threshold: a text grid of six header lines
// (ncols, nrows, xllcorner, yllcorner, cellsize, nodata_value) and then nrows lines of ncols
// whole numbers. The noise engine reads it, and the program's run checks it before any
// engine starts, with the same reader: a map is read whole or refused, never read in part.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace apx::engines {

struct AmbientMapText {
    int columns = 0;
    int rows = 0;
    double west = 0;   // xllcorner, degrees of longitude
    double south = 0;  // yllcorner, degrees of latitude
    double cellSize = 0;
    int nodata = 0;
    std::vector<std::int32_t> values;  // row by row from the north row, as written
    bool twoDigit = false;             // a value was written with two characters
};

enum class AmbientMapStatus {
    Read,
    NotOpened,  // missing, not a regular file, or unreadable
    Damaged,
};

struct AmbientMapResult {
    AmbientMapStatus status = AmbientMapStatus::NotOpened;
    // Why it was not read, as a sentence ("Its row 3 holds 2 values where its header gives
    // 3.").
    std::string reason;
};

// Reads the whole map. Its size is bounded by what its header promises and its file holds:
// a header that gives more values than the file's bytes can hold is refused before anything
// is taken for them. A UTF-8 mark at its start, CR LF line ends, a last line without its end
// and blank lines after the last row are read.
AmbientMapResult readAmbientMapText(const std::filesystem::path& path, AmbientMapText& map);

}  // namespace apx::engines
