#pragma once
// Makes the case, scenario, study-metric and receiver-grid families and their forms known
// to the program by name.
namespace apx::cases {

void RegisterCaseClasses();

}  // namespace apx::cases
