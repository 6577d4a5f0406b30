/*
 * Instantiates the civil group percents form template and defines CGroupPctForm, whose current
 * aircraft is the selected group's text.
 */
#include "apx/operations/group_pct_form.h"

#include "apx/operations/group_pct_form_base_impl.h"
#include "apx/operations/group_pct_record.h"
#include "apx/operations/ops_doc.h"

template class apx::operations::TGroupPctForm<COpsRwyForm,
                                              apx::operations::CivilGroupPctFormFamily>;

IMPLEMENT_DYNCREATE(CGroupPctForm, COpsRwyForm)

CGroupPctForm::CGroupPctForm() : TGroupPctForm(IDD_GROUP_PCT_FORM) {}

BOOL CGroupPctForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    // A group always stands for several aircraft, so callers are told the name is a substitution.
    if (pIsSub != nullptr) *pIsSub = TRUE;
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}
