#pragma once
// CHeloOpsForm: the record form of the helicopter flight operations (dialog 185): the rows
// of one helicopter and helipad, each an operation, profile, track and the day, evening and
// night counts.
#include "apx/operations/flight_ops_form_base.h"
#include "apx/operations/helo_ops_form.h"

namespace apx::operations {
class CTFlightOp;
extern template class TFlightOpsForm<COpsHelipadForm, CTFlightOp>;
}  // namespace apx::operations

class CHeloOpsForm : public apx::operations::TFlightOpsForm<COpsHelipadForm, apx::operations::CTFlightOp> {
    DECLARE_DYNCREATE(CHeloOpsForm)
public:
    CHeloOpsForm();

protected:
    // Every row shown refills them.
    bool RefillsListsFor(char, const apx::operations::CTFlightOp&) const override { return true; }
};
