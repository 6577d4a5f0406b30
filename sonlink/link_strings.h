#pragma once
// The library's own numbered texts: the names of its folder, status file and computation
// library, the result patterns, the protected case tables and the texts of file errors.
// The library has no resources of its host, so the table lives here.
#include <string>

namespace apx::sonlink {

enum LinkStringId : unsigned {
    IDS_WORKING_FOLDER = 1,
    IDS_PATTERN_DTX = 9,
    IDS_PATTERN_GRID = 10,
    IDS_PATTERN_CONTOUR = 11,
    IDS_PATTERN_DBF = 12,
    IDS_GRID_TABLE = 13,
    IDS_STATUS_FILE = 31,
    IDS_OPS_APRT = 32,
    IDS_GRP_PCT = 33,
    IDS_OPS_FLT = 34,
    IDS_OPS_RNUP = 35,
    IDS_OPS_CALC = 36,
    IDS_PROF_RWY = 37,
    IDS_COMPUTE_LIBRARY = 38,
    IDS_OPS_HELO = 39,
    IDS_MILOPS_FLT = 40,
    IDS_MILOPS_RNUP = 41,
};

// The text of string `id`; empty for an id the table does not hold.
std::string LinkString(unsigned id);

}  // namespace apx::sonlink
