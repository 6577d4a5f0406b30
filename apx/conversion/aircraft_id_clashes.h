#pragma once
// A study of the previous version may use, for its own aircraft or substitutions, identifiers
// the standard data now use (or used for aircraft since removed). Before the aircraft tables
// are copied every such identifier gets a new one, made automatically or asked for, and the
// decision goes into the conversion's lists and the new header's aircraft lists. No table is
// written; the log block lists every identifier changed.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// The two tables the step reads, and the civil aircraft table the aircraft steps write.
inline constexpr const char* kCivilAircraftTableName = "aircraft.dbf";
inline constexpr const char* kSubstitutionTableName = "acft_sub.dbf";

// Items of `AircraftConversionList` (ConvListItem) as this step fills them.
inline constexpr int kConvToMilitary = 1;           // flag: goes to the military aircraft table
inline constexpr int kConvToCivil = 2;              // flag: goes to the civil aircraft table
inline constexpr int kConvIsSubstitution = 4;       // flag
inline constexpr int kConvRenamedAircraft = 5;      // flag: renamed from the civil aircraft table
inline constexpr int kConvReplacedRemoved = 6;      // flag: replaced a removed standard identifier
inline constexpr int kConvRenamedSubstitution = 7;  // flag: renamed from the substitution table
inline constexpr int kConvBecameAircraft = 8;       // flag: a substitution that became a civil aircraft
// Items of `StdIdsAdded` (ConvPairItem, keyed by the old aircraft identifier).
inline constexpr int kAddedNoiseId = 1;             // slot: the new civil noise identifier
inline constexpr int kAddedMilitaryNoiseId = 2;     // slot: the military noise identifier it copies
inline constexpr int kAddedTakesNoiseId = 3;        // flag: the aircraft's noise identifier becomes slot 1
// Items of `RenamedNoiseIds` given a civil copy of military noise data.
inline constexpr int kCopiedNoiseId = 2;            // slot: the military noise identifier
inline constexpr int kNoiseToBeCopied = 4;          // flag

// The old study's aircraft.dbf or acft_sub.dbf (`table`) against the standard aircraft; the
// driver calls it for the aircraft table first. 0, or -99 when the old table cannot be read
// ('Cannot open "<path>"' when it exists).
int ResolveStandardAircraftClashes(const ConversionStepContext& context, const std::string& table);

}  // namespace apx::conversion
