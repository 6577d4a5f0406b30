/*
 * Provides the civil operation forms. It instantiates the shared templates for the civil family
 * and adds substitution entries to COpsForm. An aircraft combo entry may carry text after its
 * first kAircraftWidth characters. Anything there other than "(s)" marks a substitution, whose
 * aircraft come from the operations document. Hints from the substitution document update the
 * aircraft combo entry and the profile list without going through the template's profile and
 * aircraft handling.
 */
#include "apx/operations/ops_form.h"

#include <vector>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/operations/ops_doc.h"
#include "apx/operations/ops_form_base_impl.h"
#include "apx/profiles/profile_doc.h"

using apx::operations::CTDbfOps;
using apx::operations::CTRwyOps;

namespace {
constexpr const char* kAircraftMark = "(s)";
}  // namespace

namespace apx::operations {

// These explicit instantiations match the extern template declarations in the header. That is why
// the member definitions in ops_form_base_impl.h are included here.
template class TOpsForm<CivilOpsFormFamily>;
template class TOpsRwyForm<CivilOpsFormFamily, COpsForm>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(COpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(COpsRwyForm, COpsForm)

COpsDoc* COpsForm::OpsDoc() const { return FamilyDoc(); }

// ---- Selection

BOOL COpsForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (!SelectedText(kAircraftCombo, out)) return FALSE;
    const CString rest = out.GetLength() > apx::operations::kAircraftWidth
                             ? out.Mid(apx::operations::kAircraftWidth)
                             : CString();
    // If the text after the identifier is empty or exactly "(s)", the entry is not a substitution.
    // Any other tail makes it one.
    if (pIsSub != nullptr) *pIsSub = !rest.IsEmpty() && rest != kAircraftMark;
    return TRUE;
}

std::vector<CString> COpsForm::CurrentAircraftIds() const {
    CString text;
    BOOL isSub = FALSE;
    std::vector<CString> ids;
    if (!GetCurrentAircraft(text, &isSub)) return ids;
    const CString id = apx::operations::StripToIdentifier(text);
    // A substitution stands for every aircraft the document lists for it. Without a document, only
    // its own identifier is returned.
    if (isSub && OpsDoc() != nullptr)
        OpsDoc()->GetSubstitutionAircraft(ids, id);
    else
        ids.push_back(id);
    return ids;
}

// ---- Pick lists

void COpsForm::FillSubstitutionProfileList(int control) {
    CString aircraft;
    BOOL isSub = FALSE;
    // The profile list is filled only while a substitution is selected. Otherwise it is emptied.
    if (GetCurrentAircraft(aircraft, &isSub) && isSub) {
        FillProfileList(control);
    } else if (CComboBox* combo = apx::operations::FormCombo(this, control)) {
        combo->ResetContent();
    }
}

// ---- Framework

BOOL COpsForm::OnSubstitutionHint(CDocument* sender, ChangeHint* hint) {
    const auto* now = dynamic_cast<const apx::aircraft::CTAcftSub*>(hint->record);
    // Hints that carry no substitution record skip TOpsForm's profile and aircraft handling and go
    // straight to the base view.
    if (now == nullptr) return CAPXFormView::OnLookupHint(sender, hint);
    CString id;
    now->GetKey(id);
    // On a reload, the profile list is refilled from the hint's UsedIds. This happens only when
    // the selected entry is this substitution, because the document does not yet hold its new
    // aircraft.
    if (hint->kind == ChangeHint::kReload) {
        CString current;
        BOOL isSub = FALSE;
        if (GetCurrentAircraft(current, &isSub) && isSub &&
            current.Left(apx::operations::kAircraftWidth) == id) {
            // The document still holds the old aircraft: the new ones come with the hint.
            CString selected;
            SelectedText(ProfileComboId(), selected);
            FillProfilesOf(ProfileComboId(), now->UsedIds());
            SelectOrFirst(ProfileComboId(), selected);
            EnableProfileControls();
        }
        return TRUE;
    }
    if (hint->kind != ChangeHint::kReplaced) return TRUE;
    // The old identifier's entry gives way to the new one's, with its first aircraft as listed.
    CComboBox* combo = apx::operations::FormCombo(this, kAircraftCombo);
    const auto* old = dynamic_cast<const apx::aircraft::CTAcftSub*>(hint->second);
    if (combo == nullptr || old == nullptr) return TRUE;
    CString oldId;
    old->GetKey(oldId);
    // Looks up the old identifier's entry and remembers whether it was the selection, before
    // deleting it.
    const int at = combo->FindString(-1, oldId);
    const bool wasSelected = at >= 0 && combo->GetCurSel() == at;
    if (at >= 0) combo->DeleteString(static_cast<UINT>(at));
    CString text;
    now->GetAircraftComboText(text, kAircraftCombo);
    const int added = combo->AddString(text);
    // The index returned by AddString is used because the new entry need not land where the old
    // one was.
    if (wasSelected) combo->SetCurSel(added);
    return TRUE;
}

BOOL COpsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Substitution-document hints are routed away from TOpsForm::OnLookupHint, which knows only
    // the family's profile and aircraft documents.
    if (dynamic_cast<CAcftSubDoc*>(sender) != nullptr) return OnSubstitutionHint(sender, hint);
    return TOpsForm::OnLookupHint(sender, hint);
}

void COpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return;
    if (controlId == kAircraftCombo) {
        // A substitution's entry carries its first aircraft.
        const CComboBox* combo = apx::operations::FormCombo(this, kAircraftCombo);
        // A substitution's combo entry shows more than the row's aircraft identifier. The entry is
        // looked up so the shown text equals the listed one. When it is not found, the row's own
        // combo text is used.
        const int at = combo != nullptr ? combo->FindString(-1, row->Aircraft()) : -1;
        if (at >= 0) {
            combo->GetLBText(at, out);
            return;
        }
    }
    row->GetComboText(out, static_cast<unsigned>(controlId));
}
