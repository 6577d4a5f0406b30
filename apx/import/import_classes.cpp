#include "apx/import/import_classes.h"

#include "apx/app/frame/frame_operations.h"
#include "apx/import/polyline_proc_dlg.h"
#include "platform/base/object.h"

namespace apx::import {

void RegisterImportClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CPolylineProcDlg)});
    app::FrameOperations::SetPolylineProcessorRunner(RunPolylineProcessor);
}

}  // namespace apx::import
