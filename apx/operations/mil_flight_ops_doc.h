#pragma once
// CMilOpsFltDoc: the document of milops_flt.dbf, the military flight operations of a case.
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/mil_ops_doc.h"

namespace apx::operations {
class CTMilFlightOp;
class CMilFlightOp;
extern template class TFlightOpsDoc<CMilOpsRwyDoc, CTMilFlightOp, CMilFlightOp>;
}  // namespace apx::operations

class CMilOpsFltDoc
    : public apx::operations::TFlightOpsDoc<CMilOpsRwyDoc, apx::operations::CTMilFlightOp,
                                            apx::operations::CMilFlightOp> {
    DECLARE_DYNCREATE(CMilOpsFltDoc)
};
