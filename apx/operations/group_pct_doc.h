#pragma once
// CGroupPctDoc: the document of grp_pct.dbf, a case's civil group percents; its groups name
// civil airplanes.
#include "apx/operations/group_pct_doc_base.h"
#include "apx/operations/ops_doc.h"
#include "apx/res/ids.h"

namespace apx::operations {
class CTGroupPct;
class CGroupPct;

struct CivilGroupPctDocFamily {
    using Row = CTGroupPct;
    using Record = CGroupPct;
    using OpsRow = CTDbfOps;
    using RwyRow = CTRwyOps;
    static constexpr int kKind = 0;
    static constexpr unsigned kKeyCombo = IDC_OPS_ACFT_COMBO;
    static constexpr bool kChecksTrack = true;
    static const char* SiteHeading() { return "RWY     "; }
    static const CStaticDoc* Profiles();
};
extern template class TGroupPctDoc<COpsRwyDoc, CivilGroupPctDocFamily>;
}  // namespace apx::operations

class CGroupPctDoc : public apx::operations::TGroupPctDoc<COpsRwyDoc, apx::operations::CivilGroupPctDocFamily> {
    DECLARE_DYNCREATE(CGroupPctDoc)
public:
    CGroupPctDoc() = default;

    // The substitution operations of the civil bases answer for the groups.
    int GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const override {
        return GetGroupAircraft(out, id);
    }
    BOOL IsSubstitution(const CString& id) const override { return IsGroup(id); }
    int GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const override { return GetUsedGroups(out, all); }

    // The study's open group assignment, or null.
    static CGroupsDoc* OpenGroups() { return apx::operations::OpenGroupAssignment(); }
};
