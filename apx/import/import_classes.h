#pragma once
// The importers of File > Import Data into Study: their classes registered by name and their
// commands' runners installed; the program calls this at start-up (apx/app/program.h).

namespace apx::import {

void RegisterImportClasses();

}  // namespace apx::import
