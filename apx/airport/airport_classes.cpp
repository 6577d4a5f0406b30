#include "apx/airport/airport_classes.h"

#include "apx/airport/runway_docs.h"
#include "apx/airport/runway_forms.h"

namespace apx::airport {

void RegisterAirportClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CRwyDoc), RUNTIME_CLASS(CRwyEndDoc), RUNTIME_CLASS(CRwyForm),
                        RUNTIME_CLASS(CRwyEndForm)});
}

}  // namespace apx::airport
