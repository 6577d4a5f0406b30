/*
 * Defines the lookup of the study's open group assignment and the civil family's profile document.
 * It then instantiates the group percents document template for the civil runway base and
 * registers CGroupPctDoc for dynamic creation.
 */
#include "apx/operations/group_pct_doc.h"

#include "apx/app/doc_lists.h"
#include "apx/operations/group_pct_doc_base_impl.h"
#include "apx/operations/group_pct_record.h"
#include "apx/profiles/profile_doc.h"

namespace apx::operations {

CGroupsDoc* OpenGroupAssignment() {
    app::DocumentLists* lists = app::DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<CGroupsDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CGroupsDoc), app::kListStudy))
                            : nullptr;
}

const CStaticDoc* CivilGroupPctDocFamily::Profiles() { return CProfDoc::GetProfDoc(1); }

template class TGroupPctDoc<COpsRwyDoc, CivilGroupPctDocFamily>;

}  // namespace apx::operations

IMPLEMENT_DYNCREATE(CGroupPctDoc, COpsRwyDoc)
