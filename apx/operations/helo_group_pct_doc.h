#pragma once
// CHGroupPctDoc: the document of helo_grp_pct.dbf, a case's helicopter group percents; its
// groups name helicopters and its runways are helipads.
#include "apx/operations/group_pct_doc_base.h"
#include "apx/operations/helo_ops_doc.h"

namespace apx::operations {
class CTHGroupPct;
class CHGroupPct;

struct HeloGroupPctDocFamily {
    using Row = CTHGroupPct;
    using Record = CHGroupPct;
    using OpsRow = CTDbfOps;
    using RwyRow = CTRwyOps;
    static constexpr int kKind = 2;
    static constexpr unsigned kKeyCombo = kHelicopterCombo;
    // A stored row may name a track the study does not hold.
    static constexpr bool kChecksTrack = false;
    static const char* SiteHeading() { return "PAD     "; }
    static const CStaticDoc* Profiles();
};
extern template class TGroupPctDoc<COpsHelipadDoc, HeloGroupPctDocFamily>;
}  // namespace apx::operations

class CHGroupPctDoc : public apx::operations::TGroupPctDoc<COpsHelipadDoc, apx::operations::HeloGroupPctDocFamily> {
    DECLARE_DYNCREATE(CHGroupPctDoc)
public:
    CHGroupPctDoc() = default;
};
