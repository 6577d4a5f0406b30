#pragma once
// CTrackChildWnd: the frame of the input-graphics window, with a tool bar of its own for the
// view's zoom, display and editing commands. It keeps the caption it is created with, steps
// out of the maximised state when a record form becomes active, and closes at once: the
// view saves its settings as it goes.
#include "platform/qt/frame.h"

namespace graph {

inline constexpr unsigned kTrackToolBarBitmapId = 206;

}  // namespace graph

class CTrackChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTrackChildWnd)
public:
    CTrackChildWnd();
    ~CTrackChildWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) override;

protected:
    // The tool bar; FALSE when it cannot be made.
    BOOL OnCreate();
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    void OnClose();
    DECLARE_MESSAGE_MAP()
};
