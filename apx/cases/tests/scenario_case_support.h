#pragma once
// A case added to a scenario by the scenario's own table, for the tests that need a scenario
// of more than one case (header only: the run tests use it too).
#include <gtest/gtest.h>

#include "apx/app/documents/apx_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_records.h"
#include "apx/res/ids.h"

namespace casestest {

// A row of the scenario's scen_par.dbf for the case, with the defaults.
inline void AddScenarioCase(const char* scenario, const char* caseId) {
    auto* params =
        dynamic_cast<CAPXDoc*>(apx::cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario));
    ASSERT_NE(params, nullptr);
    apx::cases::CTScenarioParam row(apx::core::kRecordUserData, true);
    row.SetKey(caseId, false);
    row.Normalize(true);
    ASSERT_EQ(params->AddRecord(nullptr, &row, TRUE, TRUE), 0u);
}

}  // namespace casestest
