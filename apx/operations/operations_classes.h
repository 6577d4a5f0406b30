#pragma once
// Registers the operations families' classes.

namespace apx::operations {

void RegisterOperationsClasses();

}  // namespace apx::operations
