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
    const char current = GetOpCode();
    if (current == 0 || current != code) return FALSE;
    return GetCurrentAircraft(out, pIsSub);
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

std::vector<CString> CHOpsForm::CurrentHelicopters() const {
    CString id;
    if (!CurrentAircraftId(id)) return {};
    return {id};
}

void CHOpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const apx::operations::CTDbfOps*>(record);
    if (row == nullptr) return;
    if (controlId == kHelicopterCombo)
        out = row->Aircraft();
    else
        row->GetComboText(out, static_cast<unsigned>(controlId));
}
