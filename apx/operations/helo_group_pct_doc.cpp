/*
 * Makes the helicopter profile document the profile source of the helicopter group-percent family,
 * and instantiates the group-percent document template for that family once.
 */
#include "apx/operations/helo_group_pct_doc.h"

#include "apx/operations/group_pct_doc_base_impl.h"
#include "apx/operations/helo_group_pct_record.h"
#include "apx/profiles/helo_profile_doc.h"

namespace apx::operations {

const CStaticDoc* HeloGroupPctDocFamily::Profiles() { return CHProfDoc::GetHProfDoc(1); }

template class TGroupPctDoc<COpsHelipadDoc, HeloGroupPctDocFamily>;

}  // namespace apx::operations

IMPLEMENT_DYNCREATE(CHGroupPctDoc, COpsHelipadDoc)
