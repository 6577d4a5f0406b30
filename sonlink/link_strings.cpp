/*
 * Holds the library's fixed strings (messages, file names and name patterns) in one table
 * addressed by numeric id. LinkString returns the entry for an id, or an empty string for an id
 * past the end.
 */
#include "sonlink/link_strings.h"

#include <array>
#include <string_view>

namespace apx::sonlink {
namespace {

// The index is the string id, 0 to 41. kFileErrorStrings uses ids 2 to 8 and 14 to 30.
// LoadFileErrorTexts cuts any entry at its last '%', so "Incorrect format in file %s." shows as
// "Incorrect format in file ".
constexpr std::array<std::string_view, 42> kLinkStrings = {
    "",
    "COMPUTE",
    "Incorrect format in file %s.",
    "An unrecoverable file read error has occurred.",
    "An unexpected end-of-file was encountered.",
    "A file write error has occurred.",
    "An unrecoverable file write error has occurred.",
    "Insufficient memory",
    "A Math error has occurred.",
    "*.dtx",
    "grid",
    "contour*",
    "*.dbf",
    "grid.dbf",
    "A software error has occurred.",
    "Success",
    "File read error",
    "File write error",
    "Could not read header information.",
    "A file read error has occurred.",
    "An unrecoverable program error has occurred.",
    "The file could not be located.",
    "All or part of the path is invalid.",
    "The permitted number of open files was exceeded.",
    "The file could not be accessed.",
    "There was an attempt to use an invalid file handle.",
    "The current working directory cannot be removed.",
    "There are no more directory entries.",
    "There was an error trying to set the file pointer.",
    "There was a hardware error.",
    "The disk is full.",
    "Status.dat",
    "ops_aprt.dbf",
    "grp_pct.dbf",
    "ops_flt.dbf",
    "ops_rnup.dbf",
    "ops_calc.dbf",
    "prof_rwy.dbf",
    // The noise engine built as a shared library is the computation library.
    "libcompute_engine.so",
    "ops_helo.dbf",
    "milops_flt.dbf",
    "milops_rnup.dbf",
};

}  // namespace

// Because the id is unsigned, it cannot be negative. An id of 42 or more gives the same empty text
// as id 0.
std::string LinkString(unsigned id) {
    return id < kLinkStrings.size() ? std::string(kLinkStrings[id]) : std::string();
}

}  // namespace apx::sonlink
