#pragma once
// The importers and processors: their classes registered by name, how an open process log
// restarts when its window is asked for again, and the runners of File > Import Data into
// Study's commands; the program calls this at start-up (apx/app/program.h).

namespace apx::import {

void RegisterImportClasses();

}  // namespace apx::import
