#pragma once
// The documents of a case's group percents, one template over the family's runway base:
// CGroupPctDoc (grp_pct.dbf, groups of civil airplanes), CHGroupPctDoc (helo_grp_pct.dbf,
// groups of helicopters on helipads) and CMilGroupPctDoc (mil_grp_pct.dbf, groups of
// military airplanes).
#include "apx/operations/group_pct_doc_base.h"
#include "apx/operations/group_pct_records.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/ops_doc.h"

namespace apx::operations {

struct CivilGroupPctDocFamily : GroupPctDocTraits<CTGroupPct, CGroupPct, CTDbfOps, CTRwyOps> {
    static constexpr int kKind = 0;
    static const char* SiteHeading() { return "RWY     "; }
    static const CStaticDoc* Profiles();
};
struct HeloGroupPctDocFamily : GroupPctDocTraits<CTHGroupPct, CHGroupPct, CTDbfOps, CTRwyOps> {
    static constexpr int kKind = 2;
    static constexpr unsigned kKeyCombo = kHelicopterCombo;
    // A stored row may name a track the study does not hold.
    static constexpr bool kChecksTrack = false;
    static const char* SiteHeading() { return "PAD     "; }
    static const CStaticDoc* Profiles();
};
struct MilGroupPctDocFamily
    : GroupPctDocTraits<CTMilGroupPct, CMilGroupPct, CTDbfMilOps, CTRwyMilOps> {
    static constexpr int kKind = 1;
    static const char* SiteHeading() { return "RWY"; }
    static const CStaticDoc* Profiles();
};
extern template class TGroupPctDoc<COpsRwyDoc, CivilGroupPctDocFamily>;
extern template class TGroupPctDoc<COpsHelipadDoc, HeloGroupPctDocFamily>;
extern template class TGroupPctDoc<CMilOpsRwyDoc, MilGroupPctDocFamily>;
}  // namespace apx::operations

class CGroupPctDoc
    : public apx::operations::TGroupPctDoc<COpsRwyDoc, apx::operations::CivilGroupPctDocFamily> {
    DECLARE_DYNCREATE(CGroupPctDoc)
public:
    CGroupPctDoc() = default;

    // The substitution operations of the civil bases answer for the groups.
    int GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const override {
        return GetGroupAircraft(out, id);
    }
    BOOL IsSubstitution(const CString& id) const override { return IsGroup(id); }
    int GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const override {
        return GetUsedGroups(out, all);
    }

    // The study's open group assignment, or null.
    static CGroupsDoc* OpenGroups() { return apx::operations::OpenGroupAssignment(); }
};

class CHGroupPctDoc
    : public apx::operations::TGroupPctDoc<COpsHelipadDoc, apx::operations::HeloGroupPctDocFamily> {
    DECLARE_DYNCREATE(CHGroupPctDoc)
};

class CMilGroupPctDoc
    : public apx::operations::TGroupPctDoc<CMilOpsRwyDoc, apx::operations::MilGroupPctDocFamily> {
    DECLARE_DYNCREATE(CMilGroupPctDoc)
};
