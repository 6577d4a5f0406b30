#pragma once
// Study profiles that carry a standard profile identifier (a reserved one or one the standard
// data give the same aircraft) get other identifiers: automatically with "_U", or asked for.
// The renaming pass renames the study's civil profiles in the lists; the table pass reads a
// step or point table into its list, renames its rows, gains the standard profiles its rows
// name, and writes the table anew profile by profile.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// The renaming pass for `table` (the name the question shows). True.
bool RenameStandardProfileIds(const ConversionStepContext& context, const std::string& table);
// The table pass for procedur.dbf, prof_pts.dbf (civil) or milprof_pts.dbf (military). False
// when the study table cannot be read ('Cannot open "<path>"' when it exists) or the new one
// cannot be made; the table then stays as it was.
bool ConvertProfileStepTable(const ConversionStepContext& context, bool civil, const std::string& table);

}  // namespace apx::conversion
