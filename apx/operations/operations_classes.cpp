/*
 * Registers the runtime classes of the operations documents, forms, views and the calculation
 * dialog with the framework in six calls. It then passes the calculation dialog runner and view
 * opener to the operations frame and the scenario operations check to the run manager. The batches
 * are independent of one another. The two setter calls hand over plain functions, so neither the
 * frame nor the run manager needs these classes' headers.
 */
#include "apx/operations/operations_classes.h"

#include "apx/app/frame/frame_operations.h"
#include "apx/operations/airport_ops_doc.h"
#include "apx/operations/airport_ops_form.h"
#include "apx/operations/calc_ops_dlg.h"
#include "apx/operations/calc_ops_docs.h"
#include "apx/operations/calc_ops_views.h"
#include "apx/operations/flight_ops_docs.h"
#include "apx/operations/flight_ops_forms.h"
#include "apx/operations/group_pct_docs.h"
#include "apx/operations/group_pct_forms.h"
#include "apx/operations/runup_doc.h"
#include "apx/operations/runup_form.h"
#include "apx/run/run_manager.h"

namespace apx::operations {

void RegisterOperationsClasses() {
    // RUNTIME_CLASS yields each class's runtime-class descriptor, so a class left out of these
    // lists is not part of what the framework is given here.
    AfxRegisterClasses({RUNTIME_CLASS(COpsDoc), RUNTIME_CLASS(COpsRwyDoc), RUNTIME_CLASS(COpsFltDoc),
                        RUNTIME_CLASS(COpsForm), RUNTIME_CLASS(COpsRwyForm), RUNTIME_CLASS(CFlightOpsForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CMilOpsDoc), RUNTIME_CLASS(CMilOpsRwyDoc), RUNTIME_CLASS(CMilOpsFltDoc),
                        RUNTIME_CLASS(CMilOpsForm), RUNTIME_CLASS(CMilOpsRwyForm), RUNTIME_CLASS(CMilFlightOpsForm),
                        RUNTIME_CLASS(CMilGroupPctDoc), RUNTIME_CLASS(CMilGroupPctForm)});
    AfxRegisterClasses(
        {RUNTIME_CLASS(COpsCalcDoc), RUNTIME_CLASS(CScenOpsCalcDoc), RUNTIME_CLASS(CAnnualScenOpsCalcDoc),
         RUNTIME_CLASS(COpsCalcView), RUNTIME_CLASS(COpsFilterView), RUNTIME_CLASS(COpsSummaryView),
         RUNTIME_CLASS(CCalcOpsDlg)});
    AfxRegisterClasses({RUNTIME_CLASS(CRunupDoc), RUNTIME_CLASS(CMilRunupDoc), RUNTIME_CLASS(CRunupForm),
                        RUNTIME_CLASS(CMilRunupForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CGroupPctDoc), RUNTIME_CLASS(CGroupPctForm), RUNTIME_CLASS(COpsAprtDoc),
                        RUNTIME_CLASS(CAprtOpsForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CHOpsDoc), RUNTIME_CLASS(COpsHelipadDoc), RUNTIME_CLASS(CHOpsFltDoc),
                        RUNTIME_CLASS(CHGroupPctDoc), RUNTIME_CLASS(CHOpsForm), RUNTIME_CLASS(COpsHelipadForm),
                        RUNTIME_CLASS(CHeloOpsForm), RUNTIME_CLASS(CHGroupPctForm)});
    // The braced pair keeps its order: the dialog runner first, then the view opener.
    app::FrameOperations::SetCalcOpsHandlers({RunCalcOpsDialog, ShowCalcOpsView});
    run::RunManager::SetScenarioOpsCheck(CheckScenarioOperations);
}

}  // namespace apx::operations
