#include "apx/operations/helo_ops_form.h"

#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/airport/track_record.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/ops_form_base_impl.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/profile_record.h"

namespace apx::operations {

template class TOpsForm<HeloOpsFormFamily>;
template class TOpsRwyForm<HeloOpsFormFamily, CHOpsForm>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CHOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(COpsHelipadForm, CHOpsForm)

BEGIN_MESSAGE_MAP(CHOpsForm, CAPXFormView)
ON_CBN_SELCHANGE(CHOpsForm::kHelicopterCombo, OnAircraftChange)
ON_CBN_SELCHANGE(CHOpsForm::kOperationCombo, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(COpsHelipadForm, CHOpsForm)
ON_CBN_SELCHANGE(COpsHelipadForm::kHelipadCombo, OnRunwayChange)
END_MESSAGE_MAP()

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

// ---- COpsHelipadForm

BOOL COpsHelipadForm::IsLookupControl(int id, const CTDbfObj* record) {
    const auto control = static_cast<unsigned>(id);
    if (control >= apx::operations::kTrackSubCombo &&
        control <= apx::operations::kTrackSubCombo + 2) {
        // The track's operation is not compared: the list holds the helipad's tracks.
        const auto* track = dynamic_cast<const apx::airport::CTTrack*>(record);
        CString helipad;
        return track != nullptr && GetOpCode() != 0 && SelectedText(kHelipadCombo, helipad) &&
               track->runway == helipad;
    }
    if (control >= apx::operations::kProfileCombo &&
        control <= apx::operations::kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
        return profile != nullptr && GetOpCode() != 0 && profile->opCode == GetOpCode();
    }
    return TOpsRwyForm::IsLookupControl(id, record);
}
