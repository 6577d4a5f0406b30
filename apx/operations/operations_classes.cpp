#include "apx/operations/operations_classes.h"

#include "apx/operations/airport_ops_doc.h"
#include "apx/operations/airport_ops_form.h"
#include "apx/operations/flight_ops_doc.h"
#include "apx/operations/flight_ops_form.h"
#include "apx/operations/group_pct_doc.h"
#include "apx/operations/group_pct_form.h"

namespace apx::operations {

void RegisterOperationsClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(COpsDoc), RUNTIME_CLASS(COpsRwyDoc), RUNTIME_CLASS(COpsFltDoc),
                        RUNTIME_CLASS(COpsForm), RUNTIME_CLASS(COpsRwyForm), RUNTIME_CLASS(CFlightOpsForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CGroupPctDoc), RUNTIME_CLASS(CGroupPctForm), RUNTIME_CLASS(COpsAprtDoc),
                        RUNTIME_CLASS(CAprtOpsForm)});
}

}  // namespace apx::operations
