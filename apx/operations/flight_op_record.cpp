/*
 * Gives the civil family its traits and the overflight runway text, and compiles the civil flight
 * row and record templates here once for every user.
 */
#include "apx/operations/flight_op_record.h"

#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_row_impl.h"

namespace apx::operations {

// The overflight code's text from the civil list, padded with blanks to the runway width so that
// it can equal a fixed-width runway member in the row check.
CString OverflightRunway() {
    CString out = CivilOperationList().GetTextAt(CivilOperationList().IndexOfCode(kOverflightCode));
    core::PadRight(out, kRunwayWidth, ' ');
    return out;
}

std::vector<core::DbfFieldCheck> FlightTableLayout() { return core::TableLayout(CTFlightOp::Fields()); }

// Civil rows accept codes of either list, so helicopter operations also split from a key.
bool CivilFlightRows::KnownOperation(char code) {
    return CivilOperationList().IndexOfCode(code) >= 0 || HeloOperationList().IndexOfCode(code) >= 0;
}

CString CivilFlightRows::OperationName(char code) {
    // Only the helicopter list's code at index 2 is named from that list; every other code is
    // named from the civil list, and an unknown code gives an empty name.
    const bool taxi = code == HeloOperationList().CodeAt(2);
    const core::CodeList& list = taxi ? HeloOperationList() : CivilOperationList();
    const int at = list.IndexOfCode(code);
    return at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
}

template class TFlightOpRow<CTRwyOps, CivilFlightRows>;
template class TFlightOpRecord<CTFlightOp>;

}  // namespace apx::operations
