/*
 * Makes the case, scenario, study-metric and grid document and form classes known by runtime
 * class. It also registers, by class-name string, makers that build an empty keyed text record of
 * each family. RegisterCaseClasses must run before any code asks the registry for these names, for
 * scenario run facts, or for record copies of the case and scenario templates.
 */
#include "apx/cases/cases_classes.h"

#include "apx/app/documents/doc_registry.h"
#include "apx/cases/case_doc.h"
#include "apx/cases/case_form.h"
#include "apx/cases/grid_doc.h"
#include "apx/cases/grid_form.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/run_options_form.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_form.h"
#include "apx/cases/scenario_param_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/cases/study_metric_form.h"
#include "apx/cases/study_table_doc.h"
#include "apx/res/ids.h"

namespace apx::cases {

namespace {

// A text record of the family keyed by `key`, for code that knows only the template.
template <class Record>
core::CTDbfObj* MakeKeyed(const char* key) {
    // The caller owns the new record. It is created without defaults, so only the key is set.
    auto* record = new Record(core::kRecordUserData, false);
    record->SetKey(CString(key), true);
    // Pads the key to its width so the record matches the stored keys.
    record->Normalize(false);
    return record;
}

// Returns false when the table is not the scenario table or holds no row with that key; out is
// then left untouched.
bool ReadScenarioFacts(const CStaticDoc& table, const char* key, app::ScenarioRunFacts& out) {
    const auto* scenarios = dynamic_cast<const CScenarioDoc*>(&table);
    const auto* row = scenarios != nullptr ? dynamic_cast<const CScenario*>(table.FindRecord(key)) : nullptr;
    if (row == nullptr) return false;
    out.runType = row->runType;
    out.contour = row->contour;
    out.lastRun = row->lastRun;
    out.duration = row->duration;
    return true;
}

}  // namespace

void RegisterCaseClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CCaseDoc), RUNTIME_CLASS(CScenarioDoc), RUNTIME_CLASS(CScenarioParamDoc),
                        RUNTIME_CLASS(CStudyMetricDoc), RUNTIME_CLASS(CStudyMetricForm), RUNTIME_CLASS(CGridDoc),
                        RUNTIME_CLASS(CGridForm), RUNTIME_CLASS(CCaseForm2), RUNTIME_CLASS(CCaseForm),
                        RUNTIME_CLASS(CScenarioForm), RUNTIME_CLASS(CScenarioParamForm),
                        RUNTIME_CLASS(CStudyTableDoc), RUNTIME_CLASS(CStudyFolderDoc)});
    app::RegisterTextRecordMaker("CTCase", MakeKeyed<CTCase>);
    app::RegisterTextRecordMaker("CTScenario", MakeKeyed<CTScenario>);
    app::RegisterTextRecordMaker("CTStudyMetric", MakeKeyed<CTStudyMetric>);
    app::RegisterTextRecordMaker("CTGrid", MakeKeyed<CTGrid>);
    app::RegisterScenarioFactsReader(ReadScenarioFacts);
    // Returns 2 when the table handed over is not a case table, and otherwise the result of
    // copying case source to name.
    app::RegisterRecordCopy(IDR_CASE_TEMPLATE, [](CStaticDoc& table, const char* source, const char* name) -> unsigned {
        auto* cases = dynamic_cast<CCaseDoc*>(&table);
        return cases != nullptr ? cases->CopyCase(source, name) : 2;
    });
    // The same rule for scenarios: 2 when the table is not the scenario table.
    app::RegisterRecordCopy(IDR_SCENARIO_TABLE, [](CStaticDoc& table, const char* source, const char* name) -> unsigned {
        auto* scenarios = dynamic_cast<CScenarioDoc*>(&table);
        return scenarios != nullptr ? scenarios->CopyScenario(source, name) : 2;
    });
}

}  // namespace apx::cases
