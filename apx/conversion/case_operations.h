#pragma once
// A case's flight, run-up and airport operations carried into the new study with each
// aircraft identifier renamed as the conversion decided. The flight and run-up tables drop
// the operations of aircraft that stay in the study neither as civil aircraft nor as
// substitutions; the airport operations keep every record.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// ops_flt.dbf, ops_rnup.dbf or ops_aprt.dbf of the case. 0, or -99 (the frame's failures, or a
// case name that cannot name a folder).
int ConvertCaseOperationsTable(const ConversionStepContext& context, const std::string& table,
                               const std::string& caseName);

}  // namespace apx::conversion
