#pragma once
namespace apx::output {
// Registers the output setup document and form with the framework.
void RegisterOutputClasses();
}  // namespace apx::output
