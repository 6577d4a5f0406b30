#pragma once
// CFlightOpsForm: the record form of the civil flight operations (dialog 118): the rows of
// one aircraft and runway end, each an operation, profile, track and the day, evening and
// night counts.
#include "apx/operations/flight_ops_form_base.h"
#include "apx/operations/ops_form.h"

namespace apx::operations {
class CTFlightOp;
extern template class TFlightOpsForm<COpsRwyForm, CTFlightOp>;
}  // namespace apx::operations

class CFlightOpsForm : public apx::operations::TFlightOpsForm<COpsRwyForm, apx::operations::CTFlightOp> {
    DECLARE_DYNCREATE(CFlightOpsForm)
public:
    CFlightOpsForm();

protected:
    // Every row shown refills them.
    bool RefillsListsFor(char, const apx::operations::CTFlightOp&) const override { return true; }
};
