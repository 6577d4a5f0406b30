#include "apx/noise/noise_classes.h"

#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_form.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_graph.h"
#include "apx/noise/noise_group_form.h"

namespace apx::noise {

void RegisterNoiseClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CNoiseGroupDoc), RUNTIME_CLASS(CNoiseGroupForm), RUNTIME_CLASS(CNoiseCurveDoc),
                        RUNTIME_CLASS(CNoiseCurveForm), RUNTIME_CLASS(CFxNoiseChart),
                        RUNTIME_CLASS(CNoiseGraphSelectDlg)});
}

}  // namespace apx::noise
