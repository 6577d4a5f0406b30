#include "apx/app/program.h"

#include "apx/app/app_classes.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/cases/cases_classes.h"
#include "apx/res/resources.h"
#include "platform/qt/winapp.h"

namespace apx::app {

void PrepareProgram() {
    res::InstallResources();
    AfxRegisterFrameworkClasses();
    RegisterAppClasses();
    cases::RegisterCaseClasses();
    // Last: a family registered above wins over its stand-in.
    RegisterStandInFamilies();
    RegisterStandInForms();
}

}  // namespace apx::app
