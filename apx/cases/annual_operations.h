#pragma once
// A scenario's annualized calculated operations (annual_scen_ops_calc.dbf): the calculated
// operations of its cases, each weighted by its annualization percentage and scale factor,
// summed per operation and written in the order of the operation key.
#include <filesystem>
#include <string>
#include <vector>

namespace apx::cases {

struct CaseWeight {
    std::string caseId;  // without trailing blanks
    float percentage = 0.0f;
    float scale = 1.0f;
};

// The weight of a case: the percentage as a fraction (a 4-byte float) times the scale factor.
double AnnualWeight(float percentage, float scale);

// Reads <study>/<case>/ops_calc.dbf of every case and writes <scenarioFolder>/
// annual_scen_ops_calc.dbf from the template table. False, with the earlier file left as it
// was, when a case table cannot be read or the new table cannot be written.
bool WriteAnnualizedOperations(const std::filesystem::path& studyFolder, const std::filesystem::path& scenarioFolder,
                               const std::vector<CaseWeight>& cases, const std::filesystem::path& templateTable);

}  // namespace apx::cases
