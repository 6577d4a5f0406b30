/*
 * Instantiates the flight operations form template for the civil runway form, the helipad form and
 * the military runway form. Each form is built from its dialog and the message shown when no
 * aircraft can be named. Only the military form narrows when showing a row refills the profile and
 * track lists.
 */
#include "apx/operations/flight_ops_forms.h"

#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_form_base_impl.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/ops_doc.h"
#include "apx/operations/ops_form_support.h"
#include "apx/res/ids.h"

template class apx::operations::TFlightOpsForm<COpsRwyForm, apx::operations::CTFlightOp>;
template class apx::operations::TFlightOpsForm<COpsHelipadForm, apx::operations::CTFlightOp>;
template class apx::operations::TFlightOpsForm<CMilOpsRwyForm, apx::operations::CTMilFlightOp>;

IMPLEMENT_DYNCREATE(CFlightOpsForm, COpsRwyForm)
IMPLEMENT_DYNCREATE(CHeloOpsForm, COpsHelipadForm)
IMPLEMENT_DYNCREATE(CMilFlightOpsForm, CMilOpsRwyForm)

CFlightOpsForm::CFlightOpsForm() : TFlightOpsForm(IDD_FLIGHT_OPS_FORM, IDS_NO_CIVIL_AIRPLANE) {}

CHeloOpsForm::CHeloOpsForm() : TFlightOpsForm(IDD_HELO_OPS_FORM, IDS_NO_HELICOPTER) {}

CMilFlightOpsForm::CMilFlightOpsForm()
    : TFlightOpsForm(IDD_MIL_FLIGHT_OPS_FORM, IDS_NO_MIL_AIRPLANE) {}

bool CMilFlightOpsForm::RefillsListsFor(char shownBefore,
                                        const apx::operations::CTMilFlightOp& row) const {
    // The lists are refilled when the row's operation differs from the one shown before, or when
    // the profile list is still empty, as on the first row shown. Two rows of the same operation
    // shown in turn keep the lists already filled.
    return shownBefore != row.opCode || apx::operations::ComboCount(this, ProfileComboId()) == 0;
}
