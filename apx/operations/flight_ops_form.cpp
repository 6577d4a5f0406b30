/*
 * Instantiates the flight operations form template over the civil runway form, and builds the
 * civil form from its dialog and the message shown when no civil airplane can be named.
 */
#include "apx/operations/flight_ops_form.h"

#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_form_base_impl.h"
#include "apx/operations/ops_doc.h"
#include "apx/res/ids.h"

template class apx::operations::TFlightOpsForm<COpsRwyForm, apx::operations::CTFlightOp>;

IMPLEMENT_DYNCREATE(CFlightOpsForm, COpsRwyForm)

CFlightOpsForm::CFlightOpsForm() : TFlightOpsForm(IDD_FLIGHT_OPS_FORM, IDS_NO_CIVIL_AIRPLANE) {}
