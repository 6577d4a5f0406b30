#pragma once
// CTHeloOp: a helicopter flight row as the import of a heliport model's input builds it. It
// has the fields of the flight operations rows but knows only the helicopter operation
// types (APP, DEP, TAX, OVF), and only an overflight flies from the overflight helipad.
// The helicopter flight table itself stores and edits the common flight rows.
#include <cstdint>

#include "apx/operations/flight_op_record.h"

namespace apx::operations {

// The name of a code of the helicopter operation-type list; "" for another code.
CString HeloOperationText(char code);

// Helicopter rows split only helicopter codes and have no default profile; they are stored
// as the common flight records.
struct HeloFlightRows : FlightRowTraits {
    static const char* DefaultProfile() { return ""; }
    static bool KnownOperation(char code) { return HeloOperationList().IndexOfCode(code) >= 0; }
    static CString OperationName(char code) { return HeloOperationText(code); }
};
extern template class TFlightOpRow<CTRwyOps, HeloFlightRows>;

class CTHeloOp : public TFlightOpRow<CTRwyOps, HeloFlightRows> {
public:
    using TFlightOpRow::TFlightOpRow;
};

}  // namespace apx::operations
