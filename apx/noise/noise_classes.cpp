/*
 * Registers the runtime classes of the noise documents, forms, graph chart and graph selection
 * dialog in one call, so that templates and relations can create them by class name.
 */
#include "apx/noise/noise_classes.h"

#include "apx/noise/helo_noise_docs.h"
#include "apx/noise/helo_noise_forms.h"
#include "apx/noise/mil_noise_docs.h"
#include "apx/noise/mil_noise_forms.h"
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_form.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_graph.h"
#include "apx/noise/noise_group_form.h"

namespace apx::noise {

void RegisterNoiseClasses() {
    // Each document is listed beside its form: the civil NPD classes, the helicopter and
    // directivity classes and their military NPD twins, plus the chart and dialog shared by the
    // noise graph.
    AfxRegisterClasses({RUNTIME_CLASS(CNoiseGroupDoc), RUNTIME_CLASS(CNoiseGroupForm), RUNTIME_CLASS(CNoiseCurveDoc),
                        RUNTIME_CLASS(CNoiseCurveForm), RUNTIME_CLASS(CFxNoiseChart),
                        RUNTIME_CLASS(CNoiseGraphSelectDlg), RUNTIME_CLASS(CHNoiseGroupDoc),
                        RUNTIME_CLASS(CHNoiseGroupForm), RUNTIME_CLASS(CHNoiseDoc), RUNTIME_CLASS(CHNoiseForm),
                        RUNTIME_CLASS(CDirectivGroupDoc), RUNTIME_CLASS(CDirectivGroupForm), RUNTIME_CLASS(CDirectivDoc),
                        RUNTIME_CLASS(CDirectivForm), RUNTIME_CLASS(CHeloIdDoc), RUNTIME_CLASS(CHeloIdForm),
                        RUNTIME_CLASS(CHeloRowsDoc), RUNTIME_CLASS(CHeloRowsForm), RUNTIME_CLASS(CMilNoiseGroupDoc),
                        RUNTIME_CLASS(CMilNoiseGroupForm), RUNTIME_CLASS(CMilNoiseCurveDoc),
                        RUNTIME_CLASS(CMilNoiseCurveForm)});
}

}  // namespace apx::noise
