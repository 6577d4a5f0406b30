#pragma once
// CMilOpsFltDoc: the document of milops_flt.dbf, the military flight operations of a case.
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/mil_ops_doc.h"

namespace apx::operations {
class CTMilFlightOp;
class CMilFlightOp;
struct MilFlightTable {
    using Base = CMilOpsRwyDoc;
    using Text = CTMilFlightOp;
    using Stored = CMilFlightOp;
    static const std::vector<const char*>& Headings();
    static CString TrackKey(const CTMilFlightOp& row);
};
extern template class TFlightOpsDoc<MilFlightTable>;
}  // namespace apx::operations

class CMilOpsFltDoc : public apx::operations::TFlightOpsDoc<apx::operations::MilFlightTable> {
    DECLARE_DYNCREATE(CMilOpsFltDoc)
public:
    CMilOpsFltDoc() = default;
};
