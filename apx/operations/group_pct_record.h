#pragma once
// The rows of grp_pct.dbf, a case's civil group percents: the text row CTGroupPct and the
// typed record CGroupPct. A row's group names civil airplanes; its operation is one of the
// civil list and a new row flies the STANDARD profile.
#include "apx/operations/group_pct_row.h"

namespace apx::operations {

class CGroupPct;

struct CivilGroupPctRows {
    using Record = CGroupPct;
    static const core::CodeList& Operations() { return CivilOperationList(); }
    static const char* DefaultProfile() { return "STANDARD"; }
    static CString OperationName(char code) { return CivilOperationText(code); }
};
extern template class TGroupPctRow<CTRwyOps, CivilGroupPctRows>;

class CTGroupPct : public TGroupPctRow<CTRwyOps, CivilGroupPctRows> {
public:
    using TGroupPctRow::TGroupPctRow;
};

extern template class TFlightOpRecord<CTGroupPct, PercentFormat>;

class CGroupPct : public TGroupPctRecord<CTGroupPct> {
public:
    using TFlightOpRecord::TFlightOpRecord;
};

}  // namespace apx::operations
