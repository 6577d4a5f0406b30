#include "apx/app/program.h"

#include "apx/app/app_classes.h"
#include "apx/res/resources.h"
#include "platform/qt/winapp.h"

namespace apx::app {

void PrepareProgram() {
    res::InstallResources();
    AfxRegisterFrameworkClasses();
    RegisterAppClasses();
}

}  // namespace apx::app
