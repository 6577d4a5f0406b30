#pragma once
// The most bytes the noise engine reads of each input it opens by name. Where a file's
// layout fixes its size the bound follows from the layout; where the size follows counts
// the file holds, the bound is a ceiling far above any study's. A larger file is not read
// and counts as one that does not open.
#include <cstdint>

#include "spectra.h"
#include "token_table.h"

namespace apx::compute::input_bound {

// A line of the user spectra file as the main program reads it: 254 characters and the
// line end.
inline constexpr std::uint64_t kUserSpectraLine = 256;
// At most 1000 user classes (class numbers have three digits), one a line.
inline constexpr std::uint64_t kUserSpectra = 1000 * kUserSpectraLine;
// spectra.bin: its count and at most 1000 classes.
inline constexpr std::uint64_t kSystemSpectra = 4 + 1000 * kSpectralClassRecordSize;
// Files of a few lines or records: the research options, the takeoff-roll control, the
// time compression switch, the spectral cutoff table, the terrain file list and the
// research text files.
inline constexpr std::uint64_t kControlFile = 1u << 20;
// Boundary polygons and NPD data, whose size follows their counts (the ambient text grids
// are bounded by their own headers and sizes).
inline constexpr std::uint64_t kGridText = kLargestTextTable;
inline constexpr std::uint64_t kGridBinary = 256u << 20;

}  // namespace apx::compute::input_bound
