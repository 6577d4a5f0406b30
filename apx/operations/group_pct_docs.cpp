/*
 * Defines the lookup of the study's open group assignment and the profile document each family
 * checks its rows against. It then instantiates the group percents document template for the
 * civil, helicopter and military families and registers each document class for dynamic creation.
 */
#include "apx/operations/group_pct_docs.h"

#include "apx/app/doc_lists.h"
#include "apx/operations/group_pct_doc_base_impl.h"
#include "apx/operations/group_pct_records.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/profile_doc.h"

namespace apx::operations {

CGroupsDoc* OpenGroupAssignment() {
    app::DocumentLists* lists = app::DocumentLists::Current();
    // With no current document lists, or no open CGroupsDoc in the study list, the result is null.
    return lists != nullptr ? dynamic_cast<CGroupsDoc*>(lists->FindOpenDocument(
                                  RUNTIME_CLASS(CGroupsDoc), app::kListStudy))
                            : nullptr;
}

// Each family checks its rows against its own profile document, so a helicopter group is never
// matched against airplane profiles.
const CStaticDoc* CivilGroupPctDocFamily::Profiles() { return CProfDoc::GetProfDoc(1); }
const CStaticDoc* HeloGroupPctDocFamily::Profiles() { return CHProfDoc::GetHProfDoc(1); }
const CStaticDoc* MilGroupPctDocFamily::Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

template class TGroupPctDoc<COpsRwyDoc, CivilGroupPctDocFamily>;
template class TGroupPctDoc<COpsHelipadDoc, HeloGroupPctDocFamily>;
template class TGroupPctDoc<CMilOpsRwyDoc, MilGroupPctDocFamily>;

}  // namespace apx::operations

IMPLEMENT_DYNCREATE(CGroupPctDoc, COpsRwyDoc)
IMPLEMENT_DYNCREATE(CHGroupPctDoc, COpsHelipadDoc)
IMPLEMENT_DYNCREATE(CMilGroupPctDoc, CMilOpsRwyDoc)
