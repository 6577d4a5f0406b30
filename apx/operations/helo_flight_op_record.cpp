/*
 * Defines the helicopter operation name lookup and instantiates the flight row template for the
 * helicopter row family.
 */
#include "apx/operations/helo_flight_op_record.h"

#include "apx/operations/flight_op_row_impl.h"

namespace apx::operations {

CString HeloOperationText(char code) {
    const core::CodeList& list = HeloOperationList();
    const int at = list.IndexOfCode(code);
    return at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
}

template class TFlightOpRow<CTRwyOps, HeloFlightRows>;

}  // namespace apx::operations
