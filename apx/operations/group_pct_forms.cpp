/*
 * Instantiates the group percents form template once for each family, civil, helicopter and
 * military, each over its own runway or helipad form, and registers each concrete form for dynamic
 * creation against that base form.
 */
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
