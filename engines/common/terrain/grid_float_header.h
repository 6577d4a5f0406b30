#pragma once
// The header of a GridFloat layer (the ".hdr" beside its ".flt") and the checks every reader
// of a layer makes before it takes a value from it: the terrain checks, the terrain
// processor and the noise engine refuse the same damaged layers with the same reasons.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace apx::terrain {

// A header's values by key, read in any order and case; a value that is not a finite
// number reads as missing. The byte order and the no-data text are kept as written.
struct GridFloatHeader {
    std::optional<std::int64_t> columns, rows;  // ncols and nrows when whole numbers
    std::optional<double> west, south;          // xllcorner and yllcorner
    std::optional<double> cellSize;
    std::optional<std::string> byteOrder;  // byteorder
    std::optional<std::string> noData;     // NODATA_value, or NODATA as some write it
    // The first key given a second time, as written there: which of its values holds is
    // anyone's guess.
    std::optional<std::string> repeatedKey;
};

// Empty when the file cannot be opened as a regular file.
std::optional<GridFloatHeader> readGridFloatHeader(const std::filesystem::path& hdr);

// A layer that cannot be used: the file at fault (its name only) and why, as a sentence
// ("Its byteorder 'X' is neither LSBFIRST nor MSBFIRST.").
struct GridFloatDamage {
    std::string file;
    std::string reason;
    bool inData = false;  // the ".flt" is at fault, not its header
};

// Why the header and its data file cannot be used together: a key given twice, ncols and
// nrows that are no positive whole numbers, a byte order other than LSBFIRST or MSBFIRST, a
// no-data value that is no number, a data file that is not exactly ncols x nrows 4-byte
// values, or a cell other than the no-data value that holds no elevation of ground on Earth.
std::optional<GridFloatDamage> gridFloatDamage(const GridFloatHeader& header,
                                               const std::filesystem::path& hdr,
                                               const std::filesystem::path& flt);

// Whether the path names a GridFloat data file (".flt" in any case).
bool isGridFloatData(const std::filesystem::path& path);

// The same checks for a ".flt" file and the ".hdr" of its name beside it. Empty when both
// can be used, and when there is no header to read: the layer then does not open.
std::optional<GridFloatDamage> gridFloatDamage(const std::filesystem::path& flt);

}  // namespace apx::terrain
