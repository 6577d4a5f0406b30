#pragma once
// The records of ops_flt.dbf, the civil flight operations of a case: the text row
// CTFlightOp and the typed record CFlightOp. A row names the aircraft or substitution, the
// operation, the profile and stage, the runway end (or the overflight runway) and the track,
// with the day, evening and night counts. The helicopter flight table uses the same rows.
#include <cstdint>

#include "apx/operations/flight_op_row.h"

namespace apx::operations {

// "OVF" padded to 8: the pseudo runway end of overflights.
CString OverflightRunway();

// Civil rows split codes of the civil and helicopter lists, rename aircraft of the older
// 6-character layout and default to the STANDARD profile.
struct CivilFlightRows : FlightRowTraits {
    static const char* DefaultProfile() { return "STANDARD"; }
    static bool KnownOperation(char code);
    static CString StoredAircraft(const CString& text) { return RenamedOldAircraft(text); }
    static CString OperationName(char code);
    // Only the civil list has the overflight runway.
    static bool TiedToOverflight(char code) { return CivilOperationList().IndexOfCode(code) >= 0; }
};
extern template class TFlightOpRow<CTRwyOps, CivilFlightRows>;

class CTFlightOp : public TFlightOpRow<CTRwyOps, CivilFlightRows> {
public:
    using TFlightOpRow::TFlightOpRow;
};

extern template class TFlightOpRecord<CTFlightOp>;

class CFlightOp : public TFlightOpRecord<CTFlightOp> {
public:
    using TFlightOpRecord::TFlightOpRecord;
};

}  // namespace apx::operations
