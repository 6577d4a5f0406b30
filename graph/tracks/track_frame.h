#pragma once
// CTrackChildWnd: the frame of the input-graphics window, with a tool bar of its own for the
// view's zoom, display and editing commands. It keeps the caption it is created with, steps
// out of the maximised state when a record form becomes active, and closes at once: the
// view saves its settings as it goes.
#include <memory>

#include "platform/qt/bars.h"
#include "platform/qt/frame.h"

namespace graph {

inline constexpr unsigned kTrackToolBarBitmapId = 206;

// A tool bar in the child frame's own layout, above its view, with `buttons` drawn from
// bitmap `bitmapId`, tool tips and fly-by help; null when it cannot be made.
std::unique_ptr<CToolBar> MakeChildToolBar(CMDIChildWnd& frame, const UINT* buttons, int count, unsigned bitmapId);
// A maximised graphics frame steps out of the maximised state when a record form becomes
// active, so the form shows at its own size.
void RestoreBeforeForm(CMDIChildWnd& frame, BOOL activate, CWnd* activated);

}  // namespace graph

// The frame of a graphics window: a tool bar of its own above the view, out of the maximised
// state when a record form becomes active, and closed at once (the view saves as it goes).
class CGraphChildWnd : public CMDIChildWnd {
    DECLARE_DYNAMIC(CGraphChildWnd)
public:
    BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) override;

protected:
    CGraphChildWnd(const UINT* buttons, int buttonCount, unsigned bitmapId);
    // The tool bar; FALSE when it cannot be made.
    BOOL OnCreate();
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    const UINT* m_buttons;
    int m_buttonCount;
    unsigned m_bitmapId;
};

class CTrackChildWnd : public CGraphChildWnd {
    DECLARE_DYNCREATE(CTrackChildWnd)
public:
    CTrackChildWnd();
    ~CTrackChildWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) override;
};
