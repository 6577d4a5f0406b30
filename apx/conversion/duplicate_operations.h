#pragma once
// After the identifier conversion two rows of a case's operation table can describe one
// operation; the current layout keeps one row per operation. The table is rewritten with
// the rows of an operation merged into one whose day, evening and night counts are the sums
// and whose other values come from the row read first, sorted by the operation's fields.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// ops_flt.dbf or milops_flt.dbf of the case: one operation per aircraft, operation type,
// profile, stage, runway and track. Logs "\tCombined N duplicate flight operations record(s)
// in '<table>'.\n", N counted from 1, when a row was merged.
int MergeDuplicateFlightOps(const ConversionStepContext& context, const std::string& caseName,
                            const std::string& table);
// ops_rnup.dbf or milops_rnup.dbf of the case: one operation per aircraft and run-up
// identifier; nothing is logged.
int MergeDuplicateRunupOps(const ConversionStepContext& context, const std::string& caseName,
                           const std::string& table);
// ops_aprt.dbf of the case: one operation per aircraft, operation type and stage. Logs
// "\tCombined N duplicate airport operations record(s).\n" for N merged rows.
int MergeDuplicateAirportOps(const ConversionStepContext& context, const std::string& caseName,
                             const std::string& table);

// Each: 0 when the table was rewritten; -99 when it is missing (silently), cannot be read
// ('Cannot open "<path>"'), or cannot be written anew ('Cannot copy "<path>" to new
// directory.', or the write error). The table is replaced only when written whole.

}  // namespace apx::conversion
