#pragma once
// Makes the case, scenario and study-metric families and the metric form known to the
// program by name.
namespace apx::cases {

void RegisterCaseClasses();

}  // namespace apx::cases
