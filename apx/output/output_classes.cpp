/*
 * Registers the output module at startup: the runtime classes of the setup document, its form and
 * the standard report document and view, a maker for "CTOutputSetup" text rows, the result
 * documents, and the frame's annualize and preparation handlers.
 */
#include "apx/output/output_classes.h"

#include "apx/app/documents/doc_registry.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/output/annualize.h"
#include "apx/output/output_doc.h"
#include "apx/output/output_form.h"
#include "apx/output/output_preprocessor.h"
#include "apx/output/output_records.h"
#include "apx/output/result_docs.h"
#include "apx/output/std_report_doc.h"
#include "apx/output/std_report_view.h"

namespace apx::output {

void RegisterOutputClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(COutputSetupDoc), RUNTIME_CLASS(COutputSetupForm), RUNTIME_CLASS(CStdReportDoc),
                        RUNTIME_CLASS(CStdReportView)});
    // Each call makes a new user-data row, gives it the key and normalizes it.
    app::RegisterTextRecordMaker("CTOutputSetup", [](const char* key) -> core::CTDbfObj* {
        auto* record = new CTOutputSetup(core::kRecordUserData, false);
        record->SetKey(CString(key), true);
        record->Normalize(false);
        return record;
    });
    RegisterResultDocuments();
    app::FrameOperations::SetAnnualizeHandler(AnnualizeScenarioOutput);
    app::FrameOperations::SetPreparationHandler(PrepareOutputs);
}

}  // namespace apx::output
