#pragma once
// CMilFlightOpsForm: the record form of the military flight operations (dialog 191): the
// rows of one military airplane and runway end, each an operation, military profile, track
// and the day, evening and night counts.
#include "apx/operations/flight_ops_form_base.h"
#include "apx/operations/mil_ops_form.h"

namespace apx::operations {
class CTMilFlightOp;
extern template class TFlightOpsForm<CMilOpsRwyForm, CTMilFlightOp>;
}  // namespace apx::operations

class CMilFlightOpsForm : public apx::operations::TFlightOpsForm<CMilOpsRwyForm, apx::operations::CTMilFlightOp> {
    DECLARE_DYNCREATE(CMilFlightOpsForm)
public:
    CMilFlightOpsForm();

protected:
    // Only a row of another operation, or an empty profile list, refills them.
    bool RefillsListsFor(char shownBefore, const apx::operations::CTMilFlightOp& row) const override;
};
