#pragma once
// The study tables keyed by aircraft identifiers carried into the new study with every
// identifier replaced by the one the conversion gave the aircraft, each identifier met noted
// for the standard data merge; the civil aircraft table brings each aircraft's noise
// identifier forward. Substitutions that became civil aircraft are dropped.
#include <array>
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// The fields holding aircraft identifiers; kNoIdField for none.
inline constexpr int kNoIdField = 99;
using IdFields = std::array<int, 6>;
inline constexpr IdFields kFirstFieldOnly = {1, kNoIdField, kNoIdField, kNoIdField, kNoIdField, kNoIdField};
inline constexpr IdFields kSubstitutionIdFields = {1, 3, 5, 7, 9, 11};

// The civil aircraft table is read from the scratch table of the study's own aircraft and the
// scratch table is deleted once converted; when it is missing while the study has an aircraft
// table, 'Cannot open "<scratch path>"' tells why the new study has none. 0, or -99 (the frame's
// failures).
int ConvertAircraftDataTable(const ConversionStepContext& context, const std::string& table, const IdFields& fields);

}  // namespace apx::conversion
