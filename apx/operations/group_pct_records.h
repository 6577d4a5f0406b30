#pragma once
// The rows of a case's group percents tables, all of one layout: the text rows CTGroupPct
// (grp_pct.dbf), CTHGroupPct (helo_grp_pct.dbf) and CTMilGroupPct (mil_grp_pct.dbf) and
// their typed records. A row's group names aircraft of its family: civil airplanes fly the
// civil operations and a new row the STANDARD profile; helicopters fly the helicopter
// operations from a helipad and a new row has no profile; military airplanes fly the civil
// operations and a new row the NOISEMAP profile.
#include "apx/operations/group_pct_row.h"
#include "apx/operations/mil_ops_rows.h"

namespace apx::operations {

class CTGroupPct;
class CTHGroupPct;
class CTMilGroupPct;
using CGroupPct = TGroupPctRecord<CTGroupPct>;
using CHGroupPct = TGroupPctRecord<CTHGroupPct>;
using CMilGroupPct = TGroupPctRecord<CTMilGroupPct>;

// Rows of the civil operation list; a family names its typed record and its new rows'
// profile, and any other list.
template <class RecordT>
struct GroupPctRowTraits {
    using Record = RecordT;
    static const core::CodeList& Operations() { return CivilOperationList(); }
    static CString OperationName(char code) { return CivilOperationText(code); }
};
struct CivilGroupPctRows : GroupPctRowTraits<CGroupPct> {
    static const char* DefaultProfile() { return "STANDARD"; }
};
struct HeloGroupPctRows : GroupPctRowTraits<CHGroupPct> {
    static const core::CodeList& Operations() { return HeloOperationList(); }
    static CString OperationName(char code) { return OperationText(HeloOperationList(), code); }
    static const char* DefaultProfile() { return ""; }
};
struct MilGroupPctRows : GroupPctRowTraits<CMilGroupPct> {
    static const char* DefaultProfile() { return "NOISEMAP"; }
};
extern template class TGroupPctRow<CTRwyOps, CivilGroupPctRows>;
extern template class TGroupPctRow<CTRwyOps, HeloGroupPctRows>;
extern template class TGroupPctRow<CTRwyMilOps, MilGroupPctRows>;

class CTGroupPct : public TGroupPctRow<CTRwyOps, CivilGroupPctRows> {
public:
    using TGroupPctRow::TGroupPctRow;
};
class CTHGroupPct : public TGroupPctRow<CTRwyOps, HeloGroupPctRows> {
public:
    using TGroupPctRow::TGroupPctRow;
};
class CTMilGroupPct : public TGroupPctRow<CTRwyMilOps, MilGroupPctRows> {
public:
    using TGroupPctRow::TGroupPctRow;
};

extern template class TFlightOpRecord<CTGroupPct, PercentFormat>;
extern template class TFlightOpRecord<CTHGroupPct, PercentFormat>;
extern template class TFlightOpRecord<CTMilGroupPct, PercentFormat>;

}  // namespace apx::operations
