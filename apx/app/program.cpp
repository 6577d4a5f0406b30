#include "apx/app/program.h"

#include "apx/airport/runway_docs.h"
#include "apx/app/app_classes.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/res/resources.h"
#include "platform/qt/winapp.h"

namespace apx::app {

void PrepareProgram() {
    res::InstallResources();
    AfxRegisterFrameworkClasses();
    RegisterAppClasses();
    airport::RegisterAirportClasses();
    // Last: a family registered above wins over its stand-in.
    RegisterStandInFamilies();
}

}  // namespace apx::app
