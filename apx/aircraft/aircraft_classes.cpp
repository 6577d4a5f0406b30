#include "apx/aircraft/aircraft_classes.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_form.h"

namespace apx::aircraft {

void RegisterAircraftClasses() { AfxRegisterClasses({RUNTIME_CLASS(CAcftDoc), RUNTIME_CLASS(CAcftForm)}); }

}  // namespace apx::aircraft
