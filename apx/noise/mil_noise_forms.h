#pragma once
// The record forms of the military noise identifiers (188) and military NPD curves (187):
// the civil forms run for the military family, with its thrust setting types and every
// thrust edited in the "other" format.
#include "apx/noise/noise_curve_form.h"
#include "apx/noise/noise_group_form.h"

class CMilNoiseGroupForm : public CNoiseGroupForm {
    DECLARE_DYNCREATE(CMilNoiseGroupForm)
public:
    CMilNoiseGroupForm();
};

class CMilNoiseCurveForm : public CNoiseCurveForm {
    DECLARE_DYNCREATE(CMilNoiseCurveForm)
public:
    CMilNoiseCurveForm();
};
