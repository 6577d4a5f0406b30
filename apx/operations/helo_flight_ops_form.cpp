/*
 * Builds CHeloOpsForm on the helicopter operations dialog, with the no-helicopter message, from
 * the single instantiation of the flight form template.
 */
#include "apx/operations/helo_flight_ops_form.h"

#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_form_base_impl.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/res/ids.h"

template class apx::operations::TFlightOpsForm<COpsHelipadForm, apx::operations::CTFlightOp>;

IMPLEMENT_DYNCREATE(CHeloOpsForm, COpsHelipadForm)

CHeloOpsForm::CHeloOpsForm() : TFlightOpsForm(IDD_HELO_OPS_FORM, IDS_NO_HELICOPTER) {}
