/*
 * Ties the helicopter operations family to the helicopter aircraft document and the helicopter
 * profile document. It instantiates the family document template and the runway-level document
 * template once. It gives CHOpsDoc and COpsHelipadDoc MFC runtime type information, with
 * COpsHelipadDoc deriving from CHOpsDoc.
 */
#include "apx/operations/helo_ops_doc.h"

#include "apx/aircraft/helo_doc.h"
#include "apx/operations/ops_family_doc_impl.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {

const CHeloDoc* HeloOpsDocFamily::AircraftTable() { return CHeloDoc::GetHeloDoc(1); }
const CProfDoc* HeloOpsDocFamily::Profiles() { return CHProfDoc::GetHProfDoc(1); }

template class TOpsFamilyDoc<HeloOpsDocFamily>;
template class TOpsRwyDocBase<CHOpsDoc, CTRwyOps>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CHOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(COpsHelipadDoc, CHOpsDoc)
