#include "apx/noise/noise_classes.h"

#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_form.h"

namespace apx::noise {

void RegisterNoiseClasses() { AfxRegisterClasses({RUNTIME_CLASS(CNoiseGroupDoc), RUNTIME_CLASS(CNoiseGroupForm)}); }

}  // namespace apx::noise
