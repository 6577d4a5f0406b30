/*
 * Builds the helicopter group-percent form on its dialog. It reports the group chosen in the group
 * combo as the current aircraft. It expands that group into its helicopters through the
 * group-percent document.
 */
#include "apx/operations/helo_group_pct_form.h"

#include "apx/operations/group_pct_form_base_impl.h"
#include "apx/operations/helo_group_pct_doc.h"
#include "apx/operations/helo_group_pct_record.h"

template class apx::operations::TGroupPctForm<COpsHelipadForm,
                                              apx::operations::HeloGroupPctFormFamily>;

IMPLEMENT_DYNCREATE(CHGroupPctForm, COpsHelipadForm)

CHGroupPctForm::CHGroupPctForm() : TGroupPctForm(IDD_HELO_GROUP_PCT_FORM) {}

BOOL CHGroupPctForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    // A group is always reported as standing for several helicopters, so the flag is set to TRUE
    // whenever a pointer is given.
    if (pIsSub != nullptr) *pIsSub = TRUE;
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

std::vector<CString> CHGroupPctForm::CurrentHelicopters() const {
    std::vector<CString> helicopters;
    CString group;
    const auto* doc = dynamic_cast<const CHGroupPctDoc*>(GetDocument());
    // The list stays empty if the view's document is not a CHGroupPctDoc or no group is selected.
    if (doc != nullptr && GetCurrentAircraft(group, nullptr))
        doc->GetGroupAircraft(helicopters, group);
    return helicopters;
}
