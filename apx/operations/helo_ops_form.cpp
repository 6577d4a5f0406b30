#include "apx/operations/helo_ops_form.h"

#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/ops_form_base_impl.h"
#include "apx/profiles/helo_profile_doc.h"

namespace apx::operations {

template class TOpsForm<HeloOpsFormFamily>;
template class TOpsRwyForm<HeloOpsFormFamily, CHOpsForm>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CHOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(COpsHelipadForm, CHOpsForm)

// ---- Selection

BOOL CHOpsForm::GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const {
    return apx::operations::ShowsOperation(GetOpCode(), code) ? GetCurrentAircraft(out, pIsSub)
                                                              : FALSE;
}

BOOL CHOpsForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (pIsSub != nullptr) *pIsSub = FALSE;
    return SelectedText(kHelicopterCombo, out) ? TRUE : FALSE;
}

bool CHOpsForm::CurrentAircraftId(CString& out) const {
    CString text;
    if (!GetCurrentAircraft(text, nullptr)) return false;
    out = StripToIdentifier(text);
    return true;
}
