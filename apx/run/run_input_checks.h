#pragma once
// The checks made before a scenario is run again: whether anything that feeds a case of the
// scenario changed after the scenario's last run, measured against the write time of its
// run log (scen_log.dbf in the scenario folder), and the run log's rows as case records.
#include "apx/cases/case_records.h"
#include "apx/core/tables/sorted_key_array.h"
#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

namespace apx::run {

// A row of the run log as a case record (the case name its key).
class LoggedCase : public core::SortedKeyItem {
public:
    explicit LoggedCase(const char* name) : core::SortedKeyItem(name), record(core::kRecordUserData) {}
    cases::CCase record;
};

// TRUE when the scenario's grid table, a table of the case's folder (its calculated
// operations and flight paths aside) or the case's weather and modify-NPD switch changed
// after the last run, or the scenario was never run. `report` names a changed file.
BOOL CheckCaseChangedSinceRun(BOOL report, const CString& scenario, const CString& caseName);
// TRUE when a study-level table (the case, output and scenario tables aside) changed after
// the scenario's last run, or the scenario was never run.
BOOL CheckStudyChangedSinceRun(const CString& scenario);
// The run log's rows, sorted by case name; FALSE when the log does not open.
BOOL ReadScenarioLog(const CString& scenario, core::SortedKeyArray& out);

}  // namespace apx::run
