#include "apx/import/import_classes.h"

#include "apx/app/frame/import_runner.h"
#include "apx/import/qrv_import_dlg.h"
#include "apx/res/ids.h"

namespace apx::import {

void RegisterImportClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CQRVImportDlg)});
    app::SetImportRunner(ID_IMPORT_QRV, [](CWnd* parent) {
        CQRVImportDlg dialog(parent);
        dialog.DoModal();
    });
}

}  // namespace apx::import
