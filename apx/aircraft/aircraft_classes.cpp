#include "apx/aircraft/aircraft_classes.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_form.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_form.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/coefficient_forms.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_form.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_form.h"
#include "apx/aircraft/study_aircraft_doc.h"
#include "apx/aircraft/thrust_calculator.h"

namespace apx::aircraft {

void RegisterAircraftClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CStudyAircraftDoc), RUNTIME_CLASS(CAcftDoc), RUNTIME_CLASS(CAcftForm),
                        RUNTIME_CLASS(CHeloDoc), RUNTIME_CLASS(CHeloForm), RUNTIME_CLASS(CMilAcftDoc),
                        RUNTIME_CLASS(CMilAcftForm), RUNTIME_CLASS(CAcftSubDoc),
                        RUNTIME_CLASS(CAcftSubForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CAirplaneCoefficientDoc), RUNTIME_CLASS(CAirplaneRowsForm),
                        RUNTIME_CLASS(CJetThrustDoc), RUNTIME_CLASS(CJetThrustGeneralDoc), RUNTIME_CLASS(CPropThrustDoc),
                        RUNTIME_CLASS(CFlapDoc), RUNTIME_CLASS(CJetThrustForm), RUNTIME_CLASS(CJetThrustGeneralForm),
                        RUNTIME_CLASS(CPropThrustForm), RUNTIME_CLASS(CFlapForm), RUNTIME_CLASS(CThrustCalculator)});
}

}  // namespace apx::aircraft
