#pragma once
// The records of milops_flt.dbf, the military flight operations of a case: the text row
// CTMilFlightOp and the typed record CMilFlightOp. A row names the military airplane, the
// operation, the military profile and stage, the runway end (or the overflight runway) and
// the track, with the day, evening and night counts.
#include <cstdint>

#include "apx/operations/flight_op_row.h"
#include "apx/operations/mil_ops_rows.h"

namespace apx::operations {

// Military rows default to the NOISEMAP profile.
struct MilFlightRows : FlightRowTraits {
    static const char* DefaultProfile() { return "NOISEMAP"; }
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
