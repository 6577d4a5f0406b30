/*
 * Declares the military group-percent document. Its family traits name the row and record types,
 * and the military operation row types. They also set the aircraft combo used as key, the "RWY"
 * site heading and track checking on. The profile source is defined out of line.
 */
#pragma once
// CMilGroupPctDoc: the document of mil_grp_pct.dbf, a case's military group percents; its
// groups name military airplanes.
#include "apx/operations/group_pct_doc_base.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/res/ids.h"

namespace apx::operations {
class CTMilGroupPct;
class CMilGroupPct;

struct MilGroupPctDocFamily {
    using Row = CTMilGroupPct;
    using Record = CMilGroupPct;
    using OpsRow = CTDbfMilOps;
    using RwyRow = CTRwyMilOps;
    static constexpr int kKind = 1;
    static constexpr unsigned kKeyCombo = IDC_OPS_ACFT_COMBO;
    // Unlike the helicopter family, stored rows are checked against the tracks the study holds.
    static constexpr bool kChecksTrack = true;
    // Used as the site column heading, in place of the helicopter "PAD     ".
    static const char* SiteHeading() { return "RWY"; }
    static const CStaticDoc* Profiles();
};
extern template class TGroupPctDoc<CMilOpsRwyDoc, MilGroupPctDocFamily>;
}  // namespace apx::operations

class CMilGroupPctDoc : public apx::operations::TGroupPctDoc<CMilOpsRwyDoc, apx::operations::MilGroupPctDocFamily> {
    DECLARE_DYNCREATE(CMilGroupPctDoc)
public:
    CMilGroupPctDoc() = default;
};
