#pragma once
// The previous layout kept civil and military noise groups in one nois_grp.dbf, told apart
// by a type letter, and all noise curves in one npd_curv.dbf. The converted study has a
// civil and a military table of each: every record goes to the table of its kind.
#include <string>

#include "apx/conversion/system_tables.h"
#include "apx/conversion/table_conversion.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

// Flags of a `RenamedNoiseIds` item (a ConvPairItem keyed by the noise identifier).
inline constexpr int kNoiseCivil = 1;
inline constexpr int kNoiseMilitary = 2;

// The civil (nois_grp.dbf, type "I") or military (milnois_grp.dbf, type "N") groups of the
// old nois_grp.dbf written to `table`, each listed in `renamedNoiseIds` with its kind; a
// military group's code "L" or "P" becomes "X". 0, or -99 (the frame's failures).
int SplitNoiseGroupTable(const import::ProcessLog& log, const ConversionFolders& folders,
                         core::SortedKeyArray& renamedNoiseIds, const std::string& table);

// The civil (npd_curv.dbf) or military (milnpd_curv.dbf) curves of the old npd_curv.dbf
// written to `table`: a curve the NPD change list renames goes, renamed, to the table of
// the change's kind; else a study group's curve to the table of its group's kind; else the
// curve is kept when the system table of that kind lists its noise identifier. 0, or -99
// (the frame's failures, or the system table unreadable; the curves written stay).
int ConvertNpdTable(const import::ProcessLog& log, const ConversionFolders& folders,
                    const core::SortedKeyArray& renamedNoiseIds, const ChangeLists& changes,
                    const std::string& table);

}  // namespace apx::conversion
