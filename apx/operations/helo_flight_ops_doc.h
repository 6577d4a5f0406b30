#pragma once
// CHOpsFltDoc: the document of ops_helo.dbf, the helicopter flight operations of a case. It
// stores the common flight rows, the helicopter in the aircraft member and the helipad in
// the runway member; a row flies tracks of its own operation type.
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/helo_ops_doc.h"

namespace apx::operations {
class CTFlightOp;
class CFlightOp;
extern template class TFlightOpsDoc<COpsHelipadDoc, CTFlightOp, CFlightOp>;
}  // namespace apx::operations

class CHOpsFltDoc
    : public apx::operations::TFlightOpsDoc<COpsHelipadDoc, apx::operations::CTFlightOp,
                                            apx::operations::CFlightOp> {
    DECLARE_DYNCREATE(CHOpsFltDoc)
};
