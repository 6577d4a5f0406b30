/*
 * Ties the military operations family to the military aircraft document and the military profile
 * document. It instantiates the family document template and the runway-level document template
 * once. It gives CMilOpsDoc and CMilOpsRwyDoc MFC runtime type information.
 */
#include "apx/operations/mil_ops_doc.h"

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/operations/ops_family_doc_impl.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {

const CMilAcftDoc* MilOpsDocFamily::AircraftTable() { return CMilAcftDoc::GetMilAcftDoc(1); }
const CProfDoc* MilOpsDocFamily::Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

template class TOpsFamilyDoc<MilOpsDocFamily>;
template class TOpsRwyDocBase<CMilOpsDoc, CTRwyMilOps>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CMilOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(CMilOpsRwyDoc, CMilOpsDoc)
