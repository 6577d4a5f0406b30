#pragma once
// Stand-in table families. Until a table's own family is linked into the program, its
// document class is a generic table document under that class name: it reads every row
// of the table as the texts of its fields, asks nothing, finds the records of the tables
// identified by their first field (aircraft, substitutions, helicopters, military aircraft,
// cases, scenarios, outputs) by that field, keeps every row of the other tables and never
// changes a table.
#include "platform/base/object.h"

namespace apx::app {

// Registers a stand-in for each document class of the template table that no library has
// registered; the program calls it after every library's registration (a linked class
// wins). Calling it again changes nothing.
void RegisterStandInFamilies();
bool IsStandInFamily(const CRuntimeClass* cls);

}  // namespace apx::app
