#include "apx/operations/group_pct_forms.h"

#include "apx/operations/group_pct_docs.h"
#include "apx/operations/group_pct_form_base_impl.h"
#include "apx/operations/group_pct_records.h"

template class apx::operations::TGroupPctForm<COpsRwyForm,
                                              apx::operations::CivilGroupPctFormFamily>;
template class apx::operations::TGroupPctForm<COpsHelipadForm,
                                              apx::operations::HeloGroupPctFormFamily>;
template class apx::operations::TGroupPctForm<CMilOpsRwyForm,
                                              apx::operations::MilGroupPctFormFamily>;

IMPLEMENT_DYNCREATE(CGroupPctForm, COpsRwyForm)
IMPLEMENT_DYNCREATE(CHGroupPctForm, COpsHelipadForm)
IMPLEMENT_DYNCREATE(CMilGroupPctForm, CMilOpsRwyForm)

namespace {

// The aircraft the group percents document of a form assigns to a group.
template <class Doc>
std::vector<CString> GroupAircraft(const CView& form, const CString& group) {
    std::vector<CString> aircraft;
    if (const auto* doc = dynamic_cast<const Doc*>(form.GetDocument()))
        doc->GetGroupAircraft(aircraft, group);
    return aircraft;
}

}  // namespace

CGroupPctForm::CGroupPctForm() : TGroupPctForm(IDD_GROUP_PCT_FORM) {}

// A group always stands for several aircraft.
BOOL CGroupPctForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (pIsSub != nullptr) *pIsSub = TRUE;
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

CHGroupPctForm::CHGroupPctForm() : TGroupPctForm(IDD_HELO_GROUP_PCT_FORM) {}

BOOL CHGroupPctForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (pIsSub != nullptr) *pIsSub = TRUE;
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

std::vector<CString> CHGroupPctForm::CurrentHelicopters() const {
    CString group;
    if (!GetCurrentAircraft(group, nullptr)) return {};
    return GroupAircraft<CHGroupPctDoc>(*this, group);
}

CMilGroupPctForm::CMilGroupPctForm() : TGroupPctForm(IDD_MIL_GROUP_PCT_FORM) {}

BOOL CMilGroupPctForm::GetCurrentAircraft(CString& out) const {
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

std::vector<CString> CMilGroupPctForm::CurrentAircraftIds() const {
    CString group;
    if (!GetCurrentAircraft(group)) return {};
    return GroupAircraft<CMilGroupPctDoc>(*this, group);
}
