#include "apx/aircraft/aircraft_classes.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_form.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_form.h"

namespace apx::aircraft {

void RegisterAircraftClasses() {
    AfxRegisterClasses(
        {RUNTIME_CLASS(CAcftDoc), RUNTIME_CLASS(CAcftForm), RUNTIME_CLASS(CHeloDoc), RUNTIME_CLASS(CHeloForm)});
}

}  // namespace apx::aircraft
