#pragma once
// COpsFltDoc: the document of ops_flt.dbf, the civil flight operations of a case.
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/ops_doc.h"

namespace apx::operations {
class CTFlightOp;
class CFlightOp;
extern template class TFlightOpsDoc<COpsRwyDoc, CTFlightOp, CFlightOp>;
}  // namespace apx::operations

class COpsFltDoc : public apx::operations::TFlightOpsDoc<COpsRwyDoc, apx::operations::CTFlightOp,
                                                         apx::operations::CFlightOp> {
    DECLARE_DYNCREATE(COpsFltDoc)
};
