#pragma once
// CHOpsFltDoc: the document of ops_helo.dbf, the helicopter flight operations of a case. It
// stores the common flight rows, the helicopter in the aircraft member and the helipad in
// the runway member.
#include "apx/operations/flight_ops_doc_base.h"
#include "apx/operations/helo_ops_doc.h"

namespace apx::operations {
class CTFlightOp;
class CFlightOp;
struct HeloFlightTable {
    using Base = COpsHelipadDoc;
    using Text = CTFlightOp;
    using Stored = CFlightOp;
    static const std::vector<const char*>& Headings();
    // A helicopter operation flies tracks of its own type.
    static CString TrackKey(const CTFlightOp& row);
};
extern template class TFlightOpsDoc<HeloFlightTable>;
}  // namespace apx::operations

class CHOpsFltDoc : public apx::operations::TFlightOpsDoc<apx::operations::HeloFlightTable> {
    DECLARE_DYNCREATE(CHOpsFltDoc)
public:
    CHOpsFltDoc() = default;
};
