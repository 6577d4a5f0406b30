/*
 * Builds the military airplane form on its own dialog with mark 'M'.
 */
#include "apx/aircraft/mil_acft_form.h"

#include "apx/res/ids.h"

IMPLEMENT_DYNCREATE(CMilAcftForm, CAcftForm)

CMilAcftForm::CMilAcftForm() : CAcftForm(IDD_MIL_ACFT_FORM, 'M') {}
