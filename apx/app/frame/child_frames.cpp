/*
 * Message handling for the three child frame kinds, with each class adding to the one it derives
 * from. The base frame restores itself before a form frame takes over and asks the main frame to
 * rebuild its menu when no child is left active. The document frame closes without ending a
 * document that does not delete itself. The form frame pins its tracking size to the form widget
 * and clears the form's record list before it is destroyed.
 */
#include "apx/app/frame/child_frames.h"

#include "apx/app/frame/main_frame.h"
#include "apx/app/views/apx_form_view.h"

// ---- CBaseChildFrame

IMPLEMENT_DYNCREATE(CBaseChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CBaseChildFrame, CMDIChildWnd)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

void CBaseChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    const bool leaving = !activate && deactivated == this;
    // This runs only in the frame that is losing activation, and before the base handler, so the
    // incoming form frame is not shown maximised.
    if (leaving && IsZoomed() && dynamic_cast<CAPXMDIFormFrame*>(activated) != nullptr) MDIRestore();
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (leaving && activated == nullptr)
        if (auto* main = dynamic_cast<CMainFrame*>(GetMDIFrame())) main->RebuildWindowMenu();
}

// ---- CAPXMDIDocFrame

IMPLEMENT_DYNCREATE(CAPXMDIDocFrame, CBaseChildFrame)

BEGIN_MESSAGE_MAP(CAPXMDIDocFrame, CBaseChildFrame)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CAPXMDIDocFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~FWS_ADDTOTITLE;
    return CBaseChildFrame::PreCreateWindow(cs);
}

void CAPXMDIDocFrame::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc == nullptr) return;
    // A self-deleting document goes through the framework's close; any other document only has
    // this frame checked, prepared and destroyed.
    if (doc->m_bAutoDelete) {
        CBaseChildFrame::OnClose();
        return;
    }
    if (!doc->CanCloseFrame(this)) return;
    doc->PreCloseFrame(this);
    DestroyWindow();
}

// ---- CAPXMDIFormFrame

IMPLEMENT_DYNCREATE(CAPXMDIFormFrame, CAPXMDIDocFrame)

BEGIN_MESSAGE_MAP(CAPXMDIFormFrame, CAPXMDIDocFrame)
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CAPXMDIFormFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX | FWS_ADDTOTITLE);
    return CAPXMDIDocFrame::PreCreateWindow(cs);
}

void CAPXMDIFormFrame::ActivateFrame(int cmdShow) {
    // -1 is the default argument, so a plain ActivateFrame call never maximises.
    if (cmdShow == SW_SHOWMAXIMIZED || cmdShow == -1) cmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    CAPXMDIDocFrame::ActivateFrame(cmdShow);
}

void CAPXMDIFormFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    // Example: a 400 by 300 widget sets both the minimum and the maximum tracking size to 400,300.
    if (dynamic_cast<CAPXFormView*>(GetActiveView()) == nullptr || GetWidget() == nullptr) return;
    const CPoint size(GetWidget()->width(), GetWidget()->height());
    info->ptMinTrackSize = size;
    info->ptMaxTrackSize = size;
}

void CAPXMDIFormFrame::OnDestroy() {
    if (auto* form = dynamic_cast<CAPXFormView*>(GetActiveView())) form->ClearRecordList();
    CAPXMDIDocFrame::OnDestroy();
}
