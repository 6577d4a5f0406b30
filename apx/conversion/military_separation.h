#pragma once
// The previous layout kept civil and military airplanes in one aircraft table, one profile
// table, one profile-point table and one set of operation tables; the converted study keeps
// the military ones in tables of their own. Aircraft rows go to the table their noise
// identifier says, with the owner letter of that table, and the new header's aircraft lists
// follow the rows moved; the other tables follow the military aircraft list.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// The converted aircraft.dbf split into itself and milacft.dbf. Both tables are put in place
// together once every row went through: a row whose noise identifier is neither standard nor
// the study's stops the step with -99, both tables and the aircraft lists as they were, and is
// one of the conversion's errors. 0, or -99 (also a table that cannot be opened, made or
// written).
int SplitMilitaryAircraft(const ConversionStepContext& context);

// The converted profile or profile-point table `civilTable` split into itself and
// `militaryTable` by the military aircraft list; a moved row takes its aircraft's new
// identifier. Both are put in place together. 0, or -99 (a table that cannot be opened,
// made or written; a missing civil table silently).
int SplitMilitaryProfileRows(const ConversionStepContext& context, const std::string& civilTable,
                             const std::string& militaryTable);

// The military rows of the case's previous operation table `previousTable` written, renamed,
// into its new `militaryTable`. 0, or -99 (the frame's failures).
int MoveMilitaryOperations(const ConversionStepContext& context, const std::string& previousTable,
                           const std::string& caseName, const std::string& militaryTable);

}  // namespace apx::conversion
