#pragma once
// The record forms of the flight operations, one template over the family's runway form:
// the rows of one aircraft (or helicopter) and runway end (or helipad), each an operation,
// profile, track and the day, evening and night counts. CFlightOpsForm (dialog 118) and
// CHeloOpsForm (dialog 185) refill their lists for every row shown; CMilFlightOpsForm
// (dialog 191) offers military profiles.
#include "apx/operations/flight_ops_form_base.h"
#include "apx/operations/helo_ops_form.h"
#include "apx/operations/mil_ops_form.h"
#include "apx/operations/ops_form.h"

namespace apx::operations {
class CTFlightOp;
class CTMilFlightOp;
extern template class TFlightOpsForm<COpsRwyForm, CTFlightOp>;
extern template class TFlightOpsForm<COpsHelipadForm, CTFlightOp>;
extern template class TFlightOpsForm<CMilOpsRwyForm, CTMilFlightOp>;
}  // namespace apx::operations

class CFlightOpsForm
    : public apx::operations::TFlightOpsForm<COpsRwyForm, apx::operations::CTFlightOp> {
    DECLARE_DYNCREATE(CFlightOpsForm)
public:
    CFlightOpsForm();
};

class CHeloOpsForm
    : public apx::operations::TFlightOpsForm<COpsHelipadForm, apx::operations::CTFlightOp> {
    DECLARE_DYNCREATE(CHeloOpsForm)
public:
    CHeloOpsForm();
};

class CMilFlightOpsForm
    : public apx::operations::TFlightOpsForm<CMilOpsRwyForm, apx::operations::CTMilFlightOp> {
    DECLARE_DYNCREATE(CMilFlightOpsForm)
public:
    CMilFlightOpsForm();

protected:
    // Only a row of another operation, or an empty profile list, refills them.
    bool RefillsListsFor(char shownBefore,
                         const apx::operations::CTMilFlightOp& row) const override;
};
