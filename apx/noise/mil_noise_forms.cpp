/*
 * Gives the civil noise identifier and curve forms their military dialog templates and the
 * military family, which picks their thrust types and formats.
 */
#include "apx/noise/mil_noise_forms.h"

#include "apx/res/ids.h"

IMPLEMENT_DYNCREATE(CMilNoiseGroupForm, CNoiseGroupForm)

CMilNoiseGroupForm::CMilNoiseGroupForm() : CNoiseGroupForm(IDD_MIL_NOISE_GROUP_FORM, apx::noise::NpdFamily::Military) {}

IMPLEMENT_DYNCREATE(CMilNoiseCurveForm, CNoiseCurveForm)

CMilNoiseCurveForm::CMilNoiseCurveForm() : CNoiseCurveForm(IDD_MIL_NOISE_CURVE_FORM, apx::noise::NpdFamily::Military) {}
