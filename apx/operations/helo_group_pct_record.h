#pragma once
// The rows of helo_grp_pct.dbf, a case's helicopter group percents: the text row
// CTHGroupPct and the typed record CHGroupPct, laid out as the civil group percents. A row's
// group names helicopters, its runway a helipad; its operation is one of the helicopter
// list and a new row has no profile.
#include "apx/operations/group_pct_row.h"

namespace apx::operations {

class CHGroupPct;

struct HeloGroupPctRows {
    using Record = CHGroupPct;
    static const core::CodeList& Operations() { return HeloOperationList(); }
    static const char* DefaultProfile() { return ""; }
    static CString OperationName(char code) { return OperationText(HeloOperationList(), code); }
};
extern template class TGroupPctRow<CTRwyOps, HeloGroupPctRows>;

class CTHGroupPct : public TGroupPctRow<CTRwyOps, HeloGroupPctRows> {
public:
    using TGroupPctRow::TGroupPctRow;
};

extern template class TFlightOpRecord<CTHGroupPct, PercentFormat>;

class CHGroupPct : public TGroupPctRecord<CTHGroupPct> {
public:
    using TFlightOpRecord::TFlightOpRecord;
};

}  // namespace apx::operations
