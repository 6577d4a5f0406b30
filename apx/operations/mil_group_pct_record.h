#pragma once
// The rows of mil_grp_pct.dbf, a case's military group percents: the text row
// CTMilGroupPct and the typed record CMilGroupPct, laid out as the civil group percents. A
// row's group names military airplanes; its operation is one of the civil list and a new
// row flies the NOISEMAP profile.
#include "apx/operations/group_pct_row.h"
#include "apx/operations/mil_ops_rows.h"

namespace apx::operations {

class CMilGroupPct;

struct MilGroupPctRows {
    using Record = CMilGroupPct;
    static const core::CodeList& Operations() { return CivilOperationList(); }
    static const char* DefaultProfile() { return "NOISEMAP"; }
    static CString OperationName(char code) { return CivilOperationText(code); }
};
extern template class TGroupPctRow<CTRwyMilOps, MilGroupPctRows>;

class CTMilGroupPct : public TGroupPctRow<CTRwyMilOps, MilGroupPctRows> {
public:
    using TGroupPctRow::TGroupPctRow;
};

extern template class TFlightOpRecord<CTMilGroupPct, PercentFormat>;

class CMilGroupPct : public TGroupPctRecord<CTMilGroupPct> {
public:
    using TFlightOpRecord::TFlightOpRecord;
};

}  // namespace apx::operations
