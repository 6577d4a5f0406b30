#pragma once
namespace apx::import {
// Registers the process logs and their view with the framework, and how an open log
// restarts when its window is asked for again.
void RegisterImportClasses();
}  // namespace apx::import
