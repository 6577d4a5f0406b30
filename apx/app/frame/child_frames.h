#pragma once
// The child frames inside the main frame. The templates name them: CAPXMDIFormFrame for the
// record forms, CAPXMDIDocFrame for row and chart views, CBaseChildFrame for text windows.
// - When the last child goes, the main frame rebuilds its Window menu.
// - A maximised child is restored before a form frame becomes active, so a form never
//   opens into a maximised layout.
// - Closing a table's window leaves the table open for the documents that use it (unless
//   the document closes with its last window).
// - A form frame has its form's size and cannot be resized or maximised.
#include "platform/qt/frame.h"

class CBaseChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CBaseChildFrame)
public:
    virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

protected:
    DECLARE_MESSAGE_MAP()
};

class CAPXMDIDocFrame : public CBaseChildFrame {
    DECLARE_DYNCREATE(CAPXMDIDocFrame)
public:
    // The view names the frame itself.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void OnClose();
    DECLARE_MESSAGE_MAP()
};

class CAPXMDIFormFrame : public CAPXMDIDocFrame {
    DECLARE_DYNCREATE(CAPXMDIFormFrame)
public:
    // No sizing border, no maximise box.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Shown maximised or by default: restored when minimised, else shown as it is.
    void ActivateFrame(int cmdShow = -1) override;

protected:
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
