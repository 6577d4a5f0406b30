#pragma once
// The ambient map of the relative time-above threshold and the dose metric's text grid: six
// header lines (ncols, nrows, xllcorner, yllcorner, cellsize, nodata_value) and then nrows
// lines of ncols whole numbers. As other writers leave them, the corner may be given as the
// centre of its cell (xllcenter, yllcenter) and a whole number with decimals that are all zero
// ("600.0"). The noise engine reads them, and the program's run checks the map before any
// engine starts, with the same reader: a map is read whole or refused, never read in part.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace apx::engines {

struct AmbientMapText {
    int columns = 0;
    int rows = 0;
    double west = 0;   // the west edge (xllcorner), degrees of longitude
    double south = 0;  // the south edge (yllcorner), degrees of latitude
    double cellSize = 0;
    int nodata = 0;
    std::vector<std::int32_t> values;  // row by row from the north row, as written
    bool twoDigit = false;             // a value was written with two whole characters
};

enum class AmbientMapStatus {
    Read,
    NotOpened,  // missing, not a regular file, or unreadable
    Damaged,
};

// How the six header lines are read.
enum class AmbientHeaderForm {
    // Each line names its value; the no-data value is a whole number.
    Named,
    // The second word of each line, in the order above, whatever the line names but a centre
    // (the dose metric's grid); a value written as the no-data word is stored as
    // kAmbientNodata.
    ByPosition,
};

// What the dose metric's grid stores for a cell without data.
inline constexpr std::int32_t kAmbientNodata = -9999;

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
AmbientMapResult readAmbientMapText(const std::filesystem::path& path, AmbientMapText& map,
                                    AmbientHeaderForm form = AmbientHeaderForm::Named);

}  // namespace apx::engines
