#pragma once
// A study of the previous version carries its own copy of every aircraft it uses, standard
// ones included. The aircraft whose records equal the previous or the current standard data
// are listed and left out of the study's own aircraft, which the standard data now supply.
#include <filesystem>

#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/system_tables.h"
#include "apx/conversion/table_conversion.h"
#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

// An entry of `StdDataMatches` and `StdEqualAircraft`.
using StdMatchItem = ConvItem<2, 2>;
inline constexpr int kMatchPreviousId = 1;     // slot
inline constexpr int kMatchConvertedId = 2;    // slot
inline constexpr int kMatchMilitaryNoise = 1;  // flag
inline constexpr int kMatchCivilNoise = 2;     // flag

struct StandardMatchLists {
    // Aircraft equal to the previous standard data, by previous identifier.
    core::SortedKeyArray StdDataMatches;
    // Aircraft equal to the current standard data, by converted identifier.
    core::SortedKeyArray StdEqualAircraft;
};

// What the three steps read.
struct StandardMatchInputs {
    const ConversionFolders& folders;
    // Where the previous standard data are extracted and the scratch table is written.
    const std::filesystem::path& workFolder;
    const ChangeLists& changes;
    const StandardLists& standard;
    const core::SortedKeyArray& renamedNoiseIds;
    const core::SortedKeyArray& deletedAircraft;
};

// The scratch table of the study's own aircraft, in the work folder.
std::filesystem::path OwnAircraftTablePath(const std::filesystem::path& workFolder);

// Aircraft whose record equals their row of the previous standard data (AcftDataChange.dbf
// of the archive) into `StdDataMatches`. 0, or -99 when the study's aircraft table or the
// extracted table cannot be read.
int FindPreviousStdDataAircraft(const StandardMatchInputs& in, StandardMatchLists& matches);
// Aircraft not matched above whose record equals the current standard row of their
// converted identifier (a deleted one never) into `StdEqualAircraft`, marked with the kind
// of that row's noise identifier. 0, or -99 when the study's aircraft table cannot be read.
int FindAircraftEqualToStandard(const StandardMatchInputs& in, StandardMatchLists& matches);
// The study's aircraft of neither list copied by field name into the scratch table. 0, or
// -99 when the aircraft table cannot be read or the scratch table cannot be made.
int WriteOwnAircraftTable(const StandardMatchInputs& in, const StandardMatchLists& matches);

}  // namespace apx::conversion
