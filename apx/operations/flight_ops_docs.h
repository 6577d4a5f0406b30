#pragma once
// The flight operation documents of a case, one template over the family's runway base:
// COpsFltDoc (ops_flt.dbf, the civil flights), CHOpsFltDoc (ops_helo.dbf, the helicopter
// flights: the common flight rows with the helicopter in the aircraft member and the helipad
// in the runway member; a row flies tracks of its own operation type) and CMilOpsFltDoc
// (milops_flt.dbf, the military flights).
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/ops_doc.h"

namespace apx::operations {
class CTFlightOp;
class CFlightOp;
class CTMilFlightOp;
class CMilFlightOp;
extern template class TFlightOpsDoc<COpsRwyDoc, CTFlightOp, CFlightOp>;
extern template class TFlightOpsDoc<COpsHelipadDoc, CTFlightOp, CFlightOp>;
extern template class TFlightOpsDoc<CMilOpsRwyDoc, CTMilFlightOp, CMilFlightOp>;
}  // namespace apx::operations

class COpsFltDoc : public apx::operations::TFlightOpsDoc<COpsRwyDoc, apx::operations::CTFlightOp,
                                                         apx::operations::CFlightOp> {
    DECLARE_DYNCREATE(COpsFltDoc)
};

class CHOpsFltDoc
    : public apx::operations::TFlightOpsDoc<COpsHelipadDoc, apx::operations::CTFlightOp,
                                            apx::operations::CFlightOp> {
    DECLARE_DYNCREATE(CHOpsFltDoc)
};

class CMilOpsFltDoc
    : public apx::operations::TFlightOpsDoc<CMilOpsRwyDoc, apx::operations::CTMilFlightOp,
                                            apx::operations::CMilFlightOp> {
    DECLARE_DYNCREATE(CMilOpsFltDoc)
};
