/*
 * Makes the military profile document the profile source of the military group-percent family, and
 * instantiates the group-percent document template for that family once.
 */
#include "apx/operations/mil_group_pct_doc.h"

#include "apx/operations/group_pct_doc_base_impl.h"
#include "apx/operations/mil_group_pct_record.h"
#include "apx/profiles/profile_doc.h"

namespace apx::operations {

const CStaticDoc* MilGroupPctDocFamily::Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

template class TGroupPctDoc<CMilOpsRwyDoc, MilGroupPctDocFamily>;

}  // namespace apx::operations

IMPLEMENT_DYNCREATE(CMilGroupPctDoc, CMilOpsRwyDoc)
