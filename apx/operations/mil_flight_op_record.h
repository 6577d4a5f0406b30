#pragma once
// The records of milops_flt.dbf, the military flight operations of a case: the text row
// CTMilFlightOp and the typed record CMilFlightOp. A row names the military airplane, the
// operation, the military profile and stage, the runway end (or the overflight runway) and
// the track, with the day, evening and night counts.
#include <cstdint>

#include "apx/operations/flight_op_row.h"
#include "apx/operations/mil_ops_rows.h"

namespace apx::operations {

class CMilFlightOp;

// Military rows split only codes of the civil operation list, keep the aircraft as stored
// and default to the NOISEMAP profile.
struct MilFlightRows {
    using Record = CMilFlightOp;
    static const char* DefaultProfile() { return "NOISEMAP"; }
    static bool KnownOperation(char code) { return CivilOperationList().IndexOfCode(code) >= 0; }
    static CString StoredAircraft(const CString& text) { return text; }
    static CString OperationName(char code) { return CivilOperationText(code); }
    static bool TiedToOverflight(char) { return true; }
};
extern template class TFlightOpRow<CTRwyMilOps, MilFlightRows>;

class CTMilFlightOp : public TFlightOpRow<CTRwyMilOps, MilFlightRows> {
public:
    using TFlightOpRow::TFlightOpRow;
};

extern template class TFlightOpRecord<CTMilFlightOp>;

class CMilFlightOp : public TFlightOpRecord<CTMilFlightOp> {
public:
    using TFlightOpRecord::TFlightOpRecord;
};

}  // namespace apx::operations
