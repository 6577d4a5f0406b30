/*
 * Builds CMilFlightOpsForm on the military flight dialog, with the no-airplane message. It refills
 * the pick lists only when the row's operation differs from the one shown before, or when the
 * profile combo is empty.
 */
#include "apx/operations/mil_flight_ops_form.h"

#include "apx/operations/flight_ops_form_base_impl.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/ops_form_support.h"
#include "apx/res/ids.h"

template class apx::operations::TFlightOpsForm<CMilOpsRwyForm, apx::operations::CTMilFlightOp>;

IMPLEMENT_DYNCREATE(CMilFlightOpsForm, CMilOpsRwyForm)

CMilFlightOpsForm::CMilFlightOpsForm() : TFlightOpsForm(IDD_MIL_FLIGHT_OPS_FORM, IDS_NO_MIL_AIRPLANE) {}

bool CMilFlightOpsForm::RefillsListsFor(char shownBefore, const apx::operations::CTMilFlightOp& row) const {
    // Example: if 'A' was shown before and the row is 'A' with three profiles listed, nothing is
    // refilled. If the profile combo has zero items, the lists are refilled anyway.
    return shownBefore != row.opCode || apx::operations::ComboCount(this, ProfileComboId()) == 0;
}

