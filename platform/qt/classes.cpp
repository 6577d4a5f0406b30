/*
 * Hands the runtime class records of the framework's classes to AfxRegisterClasses in one list.
 * The list runs from CObject and CCmdTarget through the windows, controls, dialogs, documents,
 * views and frames to CArchiveException. The includes bring in the headers that declare each
 * listed class.
 */
#include "platform/base/archive.h"
#include "platform/qt/colordlg.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog.h"
#include "platform/qt/drawnview.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"
#include "platform/qt/listctrl.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/propsheet.h"
#include "platform/qt/scrollview.h"
#include "platform/qt/spin.h"
#include "platform/qt/winapp.h"

// A framework class left out of this list is not registered by this call, so a new class with its
// own runtime record has to be added here for the registration to cover it.
void AfxRegisterFrameworkClasses() {
    // Each RUNTIME_CLASS(X) entry names X's record, so a class only declared and never given one
    // will not link.
    AfxRegisterClasses({
        RUNTIME_CLASS(CObject),      RUNTIME_CLASS(CCmdTarget),        RUNTIME_CLASS(CWinApp),
        RUNTIME_CLASS(CWnd),         RUNTIME_CLASS(CStatic),           RUNTIME_CLASS(CButton),
        RUNTIME_CLASS(CEdit),        RUNTIME_CLASS(CListBox),          RUNTIME_CLASS(CComboBox),
        RUNTIME_CLASS(CListCtrl),    RUNTIME_CLASS(CProgressCtrl),
        RUNTIME_CLASS(CDialog),      RUNTIME_CLASS(CFileDialog),       RUNTIME_CLASS(CDocument),
        RUNTIME_CLASS(CDocTemplate), RUNTIME_CLASS(CMultiDocTemplate), RUNTIME_CLASS(CView),
        RUNTIME_CLASS(CFormView),    RUNTIME_CLASS(CFrameWnd),         RUNTIME_CLASS(CMDIFrameWnd),
        RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CFolderDialog),     RUNTIME_CLASS(CFontDialog),
        RUNTIME_CLASS(CPrintDialog), RUNTIME_CLASS(CPrinterChoiceDlg),
        RUNTIME_CLASS(CDrawnView),   RUNTIME_CLASS(CSpinButtonCtrl),   RUNTIME_CLASS(CPropertyPage),
        RUNTIME_CLASS(CPropertySheet), RUNTIME_CLASS(CScrollView),     RUNTIME_CLASS(CColorDialog),
        RUNTIME_CLASS(CArchiveException),
    });
}
