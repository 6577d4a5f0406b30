#pragma once
// The importers' classes, registered at program start, and their runners for the main
// frame's Import Data into Study commands.
namespace apx::import {
void RegisterImportClasses();
}  // namespace apx::import
