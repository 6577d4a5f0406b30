#pragma once
// Frames: the main window with its MDI area, menu bar, toolbar and status bar, and the
// child frames inside it. Commands go to the active child (its view, the view's
// document, the child itself), then the main frame, then the application.
#include <memory>
#include <vector>

#include "platform/qt/docview.h"
#include "platform/qt/menu.h"

class CToolBar;
class CStatusBar;
class CMDIChildWnd;
class QMdiArea;
class QMenu;
class QAction;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    CDocument* GetActiveDocument() const;
    // The frame above this one (the main frame for a child), null for the main frame.
    virtual CFrameWnd* GetParentFrame() const { return nullptr; }
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // Told when the print preview opens and closes.
    virtual void OnSetPreviewMode(BOOL) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Runs the update handlers of the toolbar and status panes.
    void OnIdleUpdateCmdUI();
    CToolBar* GetToolBar() const { return m_toolBar.get(); }
    CStatusBar* GetStatusBar() const { return m_statusBar.get(); }
    void SetMessageText(const char* text);
    void SetMessageText(UINT id);

protected:
    // Framework use: the frame's style after PreCreateWindow.
    DWORD m_dwStyle = 0;
    CView* m_pViewActive = nullptr;
    std::unique_ptr<CToolBar> m_toolBar;
    std::unique_ptr<CStatusBar> m_statusBar;
    void OnClose();
    void OnDestroy();
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;
    // The main window: title from string ID_APP_TITLE, menu, accelerators and (when there is
    // one) icon of `idResource`.
    virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    // Every child that is not minimised, restored, one title bar below and right of the one
    // behind it at the size it opened with, made smaller where the area left from there is
    // smaller (a fixed-size one keeps its size), the active one last and on top.
    void MDICascade();
    // Every child that is not minimised side by side in rows (or columns) inside the area: a
    // fixed-size one at its size, the others sharing the rest. What cannot fit is scrolled to; the
    // main window keeps its size.
    void MDITile();
    // The minimised children in rows along the bottom of the area.
    void MDIIconArrange();
    void MDIRestore(CWnd* child);
    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    // The place of the next child frame of that size: one title bar below and right of the
    // last, back at the top left when it would not fit.
    QPoint NextCascadePosition(const QSize& size);
    // The menu shown while no child (or a child without a template menu) is active: the
    // frame's own, loaded with it, unless another is set.
    CMenu* GetDefaultMenu() { return m_pDefaultMenu; }
    void SetDefaultMenu(CMenu* menu) { m_pDefaultMenu = menu != nullptr ? menu : &m_defaultMenu; }
    void SetMenu(CMenu* menu);
    CMenu* GetMenu() const { return m_shownMenu; }
    // The MDI client's MDISETMENU: shows `frameMenu` now (null keeps the shown one) and, when
    // given, takes `windowMenu` as the popup that lists the child windows. The previous
    // menu shown, null when there was none.
    CMenu* MDISetMenu(CMenu* frameMenu, CMenu* windowMenu);
    CMenu* GetWindowMenuPopup() const { return m_windowMenu; }
    // Rebuilds the menu bar from the menu data (after code edits it).
    void DrawMenuBar();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Creates the toolbar (command ids, ID_SEPARATOR for gaps) and the status bar panes.
    BOOL CreateToolBar(const UINT* ids, int count);
    BOOL CreateStatusBar(const UINT* ids, int count);
    // Framework use: the child frames report activation changes here.
    void OnChildActivated(CMDIChildWnd* child);
    // Replaces the frame's accelerators by table `id`; FALSE (the old ones kept) when
    // there is no such table.
    BOOL LoadAccelTable(UINT id);

protected:
    void OnWindowCascade() { MDICascade(); }
    void OnWindowTile() { MDITile(); }
    void OnWindowArrange() { MDIIconArrange(); }
    void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void fillMenu(QMenu* qmenu, const CMenu& menu);
    void updateMenu(QMenu* qmenu);
    void installAccelerators(const std::vector<AccelEntry>& table);
    void addWindowList(QMenu* qmenu);
    QMdiArea* m_mdiArea = nullptr;
    CMenu m_defaultMenu;
    CMenu* m_pDefaultMenu = &m_defaultMenu;
    CMenu* m_shownMenu = nullptr;
    CMenu* m_windowMenu = nullptr;
    CMDIChildWnd* m_activeChild = nullptr;
    QPoint m_nextCascade;
    std::vector<QAction*> m_accelActions;
    QObject* m_accelFilter = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    // Creates the child window in the main frame's MDI area with its view. A style
    // without WS_THICKFRAME makes a fixed-size frame, without WS_MAXIMIZEBOX one that
    // cannot be maximised.
    virtual BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context);
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    CFrameWnd* GetParentFrame() const override;
    void ActivateFrame(int cmdShow = -1) override;
    void MDIRestore();
    void MDIDestroy() { DestroyWindow(); }
    // The next child (or none) becomes active before this one goes.
    BOOL DestroyWindow() override;
    BOOL IsFixedSize() const { return m_fixedSize; }
    // The frame's size when it was first shown (empty before).
    QSize OpenSize() const { return m_openSize; }
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // Sizes the frame, without moving or activating it, so that its client area (the view)
    // is `client`; with shrinkOnly it grows in neither direction.
    void ResizeToClient(const CSize& client, BOOL shrinkOnly);
    // Framework use: asks the frame for its tracking sizes (WM_GETMINMAXINFO) and holds the
    // window to them; a fixed-size frame starts with its present size as both.
    void ApplySizeLimits();

    // The framework's activation: the active view learns about it.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Where a frame first shows: inside the main window's visible area, cascading after the
    // children before it; a frame the user may size gets at least the default child size
    // and what its view asks for, within the area.
    void PlaceInArea();

    CMDIFrameWnd* m_pMDIFrame = nullptr;
    bool m_placed = false;
    QSize m_openSize;
};
