#pragma once
// COpsFltDoc: the document of ops_flt.dbf, the civil flight operations of a case.
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/ops_doc.h"

namespace apx::operations {
class CTFlightOp;
class CFlightOp;
struct CivilFlightTable {
    using Base = COpsRwyDoc;
    using Text = CTFlightOp;
    using Stored = CFlightOp;
    static const std::vector<const char*>& Headings();
    static CString TrackKey(const CTFlightOp& row);
};
extern template class TFlightOpsDoc<CivilFlightTable>;
}  // namespace apx::operations

class COpsFltDoc : public apx::operations::TFlightOpsDoc<apx::operations::CivilFlightTable> {
    DECLARE_DYNCREATE(COpsFltDoc)
public:
    COpsFltDoc() = default;
};
