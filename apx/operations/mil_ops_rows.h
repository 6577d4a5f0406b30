#pragma once
// The row bases of the military operations tables: CTDbfMilOps names a military airplane
// (or an aircraft group) and an operation type of the civil list; CTRwyMilOps also names a
// runway end. They stand beside the civil bases: no substitutions, no helicopter codes, and
// the aircraft texts of the pick lists are bare identifiers.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {

// An aircraft pick-list text reduced to a military identifier: exactly 12 characters are
// taken whole, a longer text of list 651 gives its first 12, anything else nothing.
CString MilAircraftFromComboText(const CString& text, unsigned controlId);

// Military rows name a military airplane (or group); the pick lists show its texts.
struct MilOpsRows {
    static void AircraftComboText(CString& out, const CString& id, unsigned controlId);
    static CString AircraftFromComboText(const CString& text, unsigned controlId) {
        return MilAircraftFromComboText(text, controlId);
    }
};

class CTDbfMilOps : public TDbfOps<MilOpsRows> {
public:
    using TDbfOps::TDbfOps;
};

class CTRwyMilOps : public TRwyOps<CTDbfMilOps> {
public:
    using TRwyOps::TRwyOps;
};

}  // namespace apx::operations
