#include "apx/operations/operations_classes.h"

#include "apx/operations/flight_ops_doc.h"
#include "apx/operations/flight_ops_form.h"
#include "apx/operations/mil_flight_ops_doc.h"
#include "apx/operations/mil_flight_ops_form.h"

namespace apx::operations {

void RegisterOperationsClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(COpsDoc), RUNTIME_CLASS(COpsRwyDoc), RUNTIME_CLASS(COpsFltDoc),
                        RUNTIME_CLASS(COpsForm), RUNTIME_CLASS(COpsRwyForm), RUNTIME_CLASS(CFlightOpsForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CMilOpsDoc), RUNTIME_CLASS(CMilOpsRwyDoc), RUNTIME_CLASS(CMilOpsFltDoc),
                        RUNTIME_CLASS(CMilOpsForm), RUNTIME_CLASS(CMilOpsRwyForm), RUNTIME_CLASS(CMilFlightOpsForm)});
}

}  // namespace apx::operations
