/*
 * Builds the military group-percent form on its dialog. It reports the selected group as the
 * current aircraft. It expands that group into its military airplanes through the group-percent
 * document.
 */
#include "apx/operations/mil_group_pct_form.h"

#include "apx/operations/group_pct_form_base_impl.h"
#include "apx/operations/mil_group_pct_doc.h"
#include "apx/operations/mil_group_pct_record.h"

template class apx::operations::TGroupPctForm<CMilOpsRwyForm,
                                              apx::operations::MilGroupPctFormFamily>;

IMPLEMENT_DYNCREATE(CMilGroupPctForm, CMilOpsRwyForm)

CMilGroupPctForm::CMilGroupPctForm() : TGroupPctForm(IDD_MIL_GROUP_PCT_FORM) {}

// Unlike the helicopter form, there is no flag to say the selection stands for several aircraft.
BOOL CMilGroupPctForm::GetCurrentAircraft(CString& out) const {
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

std::vector<CString> CMilGroupPctForm::CurrentAircraftIds() const {
    std::vector<CString> airplanes;
    CString group;
    const auto* doc = dynamic_cast<const CMilGroupPctDoc*>(GetDocument());
    // The list stays empty when the view's document is not a CMilGroupPctDoc or no group is
    // selected.
    if (doc != nullptr && GetCurrentAircraft(group)) doc->GetGroupAircraft(airplanes, group);
    return airplanes;
}
