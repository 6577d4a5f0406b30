/*
 * Frame windows on Qt widgets. A frame routes a command to its active view, then to its own
 * message map, and the top frame finally to the application. CMDIFrameWnd wraps a QMainWindow
 * around a QMdiArea. It builds the menu bar from CMenu items, turns the accelerator table into
 * shortcuts, and arranges the child windows. CMDIChildWnd wraps a QMdiSubWindow that holds its
 * view; the child is sized and placed the first time it is activated. The active child is
 * m_activeChild, set only in OnChildActivated, which is reached both from the area's signal and
 * from MDIActivate. The menu shown follows the template of that child.
 */
#include "platform/qt/frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "platform/base/string_source.h"
#include "platform/qt/bars.h"
#include "platform/qt/images.h"
#include "platform/qt/mdi_tiles.h"
#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"

namespace {

// The close box asks the frame, which may refuse.
template <class Base>
class FrameWidget : public Base {
public:
    using Base::Base;

protected:
    void closeEvent(QCloseEvent* e) override {
        // The event is ignored so that Qt does not close the widget; WM_CLOSE goes to the frame,
        // whose handler decides whether the window is destroyed.
        e->ignore();
        if (CWnd* frame = CWnd::FromWidget(this))
            AfxDispatch([frame] { frame->SendMessage(WM_CLOSE); });
    }
};

// A child frame without a maximise box never stays maximised, whoever asks (the system
// menu, the MDI area carrying a maximised child's state over to it).
class ChildFrameWidget : public FrameWidget<QMdiSubWindow> {
protected:
    void changeEvent(QEvent* e) override {
        FrameWidget<QMdiSubWindow>::changeEvent(e);
        // The restore is queued so that it runs after the current state change has been handled.
        if (e->type() == QEvent::WindowStateChange && isMaximized() &&
            !(windowFlags() & Qt::WindowMaximizeButtonHint))
            QMetaObject::invokeMethod(
                this, [this] { showNormal(); }, Qt::QueuedConnection);
    }
};

// Records what the update handlers say, for accelerators that have no widget.
class ProbeCmdUI : public CCmdUI {
public:
    // The probe starts enabled, so a command whose update handler never calls Enable counts as
    // enabled.
    BOOL enabled = TRUE;
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int) override {}
    void SetText(const char*) override {}
};

// A form's frame keeps the frame accelerators: a focused edit inside the MDI area does
// not claim keys of the table (Ctrl+X cuts records there).
class AcceleratorFilter : public QObject {
public:
    AcceleratorFilter(QObject* parent, QMdiArea* area, std::vector<QKeySequence> keys)
        : QObject(parent), area_(area), keys_(std::move(keys)) {}

protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        // Only ShortcutOverride is handled; a widget that accepts it takes the key as its own
        // input instead of letting the shortcut fire.
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(target);
        // Widgets outside the MDI area keep their own keys.
        if (w == nullptr || !area_->isAncestorOf(w)) return false;
        const auto* ke = static_cast<QKeyEvent*>(e);
        // The key and its modifiers together, so Ctrl+X compares equal to the table's Ctrl+X.
        const QKeySequence seq(ke->modifiers() | ke->key());
        for (const QKeySequence& k : keys_)
            if (k == seq) {
                // The override is ignored and then filtered away. The edit never sees it and
                // cannot accept it, so the key fires the frame's shortcut.
                e->ignore();
                return true;
            }
        return false;
    }

private:
    QMdiArea* area_;
    std::vector<QKeySequence> keys_;
};

// The template a child frame was made by: its document's, unless that template makes another
// kind of view (a document shown in the windows of several templates).
CDocTemplate* TemplateOfChild(CMDIChildWnd* child) {
    // Without a child or a document there is no template.
    CDocument* doc = child != nullptr ? child->GetActiveDocument() : nullptr;
    if (doc == nullptr) return nullptr;
    CDocTemplate* own = doc->GetDocTemplate();
    const CView* view = child->GetActiveView();
    CWinApp* app = AfxGetApp();
    // The document's own template is kept when it makes the active view's class, or when there is
    // nothing to search with.
    if (view == nullptr || app == nullptr ||
        (own != nullptr && own->m_pViewClass == view->GetRuntimeClass()))
        return own;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* tpl = app->GetNextDocTemplate(pos);
        // A template matches only when its view class, its frame class and its document kind all
        // match.
        if (tpl->m_pViewClass == view->GetRuntimeClass() &&
            tpl->m_pFrameClass == child->GetRuntimeClass() && doc->IsKindOf(tpl->m_pDocClass))
            return tpl;
    }
    // If no template matches, the document's own template is used.
    return own;
}

}  // namespace

// ---- CFrameWnd

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    m_pViewActive = view;
    // With notify FALSE the view is only recorded. Setting the same view again notifies no one.
    if (!notify || old == view) return;
    // The old view hears that it lost activation before the new view hears that it gained it.
    if (old != nullptr) old->OnActivateView(FALSE, view, old);
    if (view != nullptr) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

// -1 stands for the default, which shows the window.
void CFrameWnd::ActivateFrame(int cmdShow) { ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow); }

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    // The view gets its initial update before the title is set and before the frame is shown.
    if (m_pViewActive != nullptr) m_pViewActive->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    if (makeVisible) ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL) {}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The order is the active view, then this frame's own map, then the application.
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The application is the last link, reached once from the top frame.
    CWinApp* app = AfxGetApp();
    // Child frames return their MDI frame from GetParentFrame, so only the top frame reaches the
    // application. It does so after the active child and the frame itself have had their turn.
    return GetParentFrame() == nullptr && app != nullptr &&
           app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    // The bars' items get their enabled and checked state from the command update handlers.
    if (m_toolBar) m_toolBar->UpdateCmdUI(this);
    if (m_statusBar) m_statusBar->UpdateCmdUI(this);
    // The active child's own tool bar.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this))
        if (CMDIChildWnd* child = mdi->MDIGetActive();
            child != nullptr && child->GetToolBar() != nullptr)
            child->GetToolBar()->UpdateCmdUI(child);
}

void CFrameWnd::SetMessageText(const char* text) {
    // Pane 0 holds the message text; without a status bar the text is dropped.
    if (m_statusBar) m_statusBar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT id) { SetMessageText(apx::platform::loadString(id).c_str()); }

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    // CanCloseFrame may ask about saving; if it refuses, the frame stays open.
    if (doc != nullptr && !doc->CanCloseFrame(this)) return;
    // When every view of an auto-deleting document lies in this frame, the document is closed
    // instead of the window being destroyed here.
    if (doc != nullptr && doc->m_bAutoDelete) {
        bool onlyFrame = true;
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;)
            if (doc->GetNextView(pos)->GetParentFrame() != this) onlyFrame = false;
        if (onlyFrame) {
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {}

// ---- CMDIFrameWnd

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_CLOSE()
ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() {
    // The application no longer points at this frame once it is gone.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

BOOL CMDIFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd*, CCreateContext*) {
    CREATESTRUCT cs{style};
    // PreCreateWindow may change the style or refuse, and a refusal fails the load.
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwStyle = cs.style;
    auto* window = new FrameWidget<QMainWindow>;
    m_mdiArea = new QMdiArea(window);
    // Windows beyond the area are scrolled to. With the scroll bars off, Qt's own tiling
    // grows the main window to hold the largest child instead.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window->setCentralWidget(m_mdiArea);
    AttachWidget(window, nullptr, 0, false);
    const std::string title = apx::platform::loadString(ID_APP_TITLE);
    // The title is the ID_APP_TITLE string, or the application's name when that string is empty.
    window->setWindowTitle(
        toQ(title.empty() ? AfxGetApp()->m_pszAppName.GetString() : title.c_str()));
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, window, [this](QMdiSubWindow* sub) {
        // Qt reports "none" also when the main window loses focus; only an empty area counts.
        if (sub == nullptr && !m_mdiArea->subWindowList().isEmpty()) return;
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub));
        // The child is null for an empty area, or for a sub window that is not a CMDIChildWnd;
        // OnChildActivated then clears the active child.
        AfxDispatch([&] { OnChildActivated(child); });
    });
    if (const QPixmap icon = AfxLoadImage(ImageKind::Icon, idResource); !icon.isNull())
        window->setWindowIcon(QIcon(icon));
    // This menu is shown until an active child's template brings a shared menu of its own.
    if (m_defaultMenu.LoadMenu(idResource)) SetMenu(&m_defaultMenu);
    LoadAccelTable(idResource);
    // Only the first frame loaded becomes the main window.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == nullptr)
        app->m_pMainWnd = this;
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    // With no active child, the window counts as not maximised.
    if (maximized != nullptr) *maximized = m_activeChild != nullptr && m_activeChild->IsZoomed();
    return m_activeChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    auto* frame = dynamic_cast<CMDIChildWnd*>(child);
    // A window that is not an MDI child frame is ignored.
    if (frame == nullptr) return;
    m_mdiArea->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->GetWidget()));
    // This is called directly as well as from the area's signal. OnChildActivated returns early
    // for the same child, so the frames hear the activation once.
    OnChildActivated(frame);
}

namespace {

int CascadeStep() {
    // At least 20 pixels, even when the style reports a smaller title bar.
    return std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
}

// The step below a child window that clears its whole title bar (the frame's top margin).
int CascadeStepBelow(const QMdiSubWindow& sub) {
    // The larger of the title bar height and the frame's top margin.
    return std::max(CascadeStep(), sub.contentsMargins().top());
}

}  // namespace

// Qt's own cascade gives each window its size hint, a bare title bar for a graphics view.
// Each window goes one title bar below and right of the one behind it, made no larger than
// the area left from there, so that no window hides a title bar; only a title bar that
// would leave the area starts again at the top left.
void CMDIFrameWnd::MDICascade() {
    const QSize area = m_mdiArea->viewport()->size();
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    // The active window last: on top, it hides no title bar either.
    QList<QMdiSubWindow*> order = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    // removeOne is false when no window is active, and the order is then left as it is.
    if (order.removeOne(active)) order.append(active);
    QPoint at(0, 0);
    for (QMdiSubWindow* sub : order) {
        // Minimised and hidden windows keep their place and take no step.
        if (sub->isMinimized() || sub->isHidden()) continue;
        if (sub->isMaximized()) sub->showNormal();
        const int step = CascadeStepBelow(*sub);
        // For example, in an 800x600 area with a step of 30, a window due at (780, 0) starts again
        // at (0, 0), because 810 > 800.
        if (at.x() + step > area.width() || at.y() + step > area.height()) at = QPoint(0, 0);
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub));
        const QSize opened =
            child != nullptr && !child->OpenSize().isEmpty() ? child->OpenSize() : sub->size();
        const QSize room(area.width() - at.x(), area.height() - at.y());
        const QSize size =
            opened.boundedTo(room).expandedTo(sub->minimumSize()).boundedTo(sub->maximumSize());
        sub->setGeometry(QRect(at, size));
        // Each window is raised in turn, so the last one, the active window, ends on top.
        sub->raise();
        sub->update();
        at += QPoint(step, step);
    }
    // The next window opened continues the cascade from here.
    m_nextCascade = at;
}

QPoint CMDIFrameWnd::NextCascadePosition(const QSize& size) {
    const QSize area = m_mdiArea->viewport()->size();
    QPoint at = m_nextCascade;
    // For example, at (60, 60) a 500x400 window in an 800x600 area fits, because 560 ≤ 800 and 460
    // ≤ 600. A window that does not fit starts at (0, 0).
    if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())
        at = QPoint(0, 0);
    // The plain title bar step is used here, as the new window's margins are not yet known.
    m_nextCascade = at + QPoint(CascadeStep(), CascadeStep());
    return at;
}

// The shown windows, the active one first, side by side in rows (mdi_tiles.h).
void CMDIFrameWnd::MDITile() {
    std::vector<QMdiSubWindow*> shown;
    std::vector<apx::platform::TileWindow> limits;
    const auto order = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Read in reverse, the history puts the most recently activated window first, and the layout
    // gives the first place to it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (sub->isMinimized() || sub->isHidden()) continue;
        if (sub->isMaximized()) sub->showNormal();
        shown.push_back(sub);
        // The minimum is raised to the window's minimum size hint, but never above its maximum.
        limits.push_back(
            {sub->minimumSize().expandedTo(sub->minimumSizeHint()).boundedTo(sub->maximumSize()),
             sub->maximumSize()});
    }
    // Laid out from the area's top left corner, unscrolled; windows that cannot all fit leave
    // room for the scroll bars that come with them.
    m_mdiArea->horizontalScrollBar()->setValue(0);
    m_mdiArea->verticalScrollBar()->setValue(0);
    // maximumViewportSize is the viewport with no room taken by scroll bars.
    const QSize full = m_mdiArea->maximumViewportSize();
    std::vector<QRect> tiles = apx::platform::TileWindows(limits, full);
    QRect all;
    for (const QRect& tile : tiles) all |= tile;
    // A layout larger than the area brings scroll bars, so the tiling is done again in the room
    // they leave.
    if (all.width() > full.width() || all.height() > full.height()) {
        const int bar =
            m_mdiArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_mdiArea);
        // Too tall brings a vertical bar, which takes width; too wide brings a horizontal bar,
        // which takes height.
        const QSize area(full.width() - (all.height() > full.height() ? bar : 0),
                         full.height() - (all.width() > full.width() ? bar : 0));
        tiles = apx::platform::TileWindows(limits, area);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setGeometry(tiles[i]);
        shown[i]->update();
    }
}

// The minimised windows in a row along the bottom of the area, a new row above when full.
void CMDIFrameWnd::MDIIconArrange() {
    const QSize area = m_mdiArea->viewport()->size();
    // Each row's bottom edge starts at the area's bottom, and every window in the row is placed
    // with its bottom on at.y().
    QPoint at(0, area.height());
    int rowHeight = 0;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() || sub->isHidden()) continue;
        const QSize size = sub->size();
        // Because of at.x() > 0, a window wider than the area still takes the start of a row
        // instead of leaving an empty row.
        if (at.x() > 0 && at.x() + size.width() > area.width()) {
            // For example, a row of 30-pixel windows in a 600-high area puts the next row's bottom
            // at 570.
            at = QPoint(0, at.y() - rowHeight);
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        sub->move(at.x(), at.y() - size.height());
        at.rx() += size.width();
    }
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
    if (child != nullptr && child->GetWidget() != nullptr) child->GetWidget()->showNormal();
}

void CMDIFrameWnd::OnChildActivated(CMDIChildWnd* child) {
    // Activating the same child again does nothing, so each frame hears WM_MDIACTIVATE once.
    if (child == m_activeChild) return;
    CMDIChildWnd* old = m_activeChild;
    m_activeChild = child;
    // Element 0 is the child gaining activation and element 1 the one losing it. The array lives
    // only through the two SendMessage calls below.
    CWnd* wnds[2] = {child, old};
    // The frame losing activation hears first, then the one gaining it.
    if (old != nullptr) old->SendMessage(WM_MDIACTIVATE, FALSE, reinterpret_cast<LPARAM>(wnds));
    if (child != nullptr) child->SendMessage(WM_MDIACTIVATE, TRUE, reinterpret_cast<LPARAM>(wnds));
    CMenu* menu = m_pDefaultMenu;
    // The menu is the child template's shared menu where it has one, else the default menu.
    if (CDocTemplate* tpl = TemplateOfChild(child); tpl != nullptr && tpl->m_hMenuShared != nullptr)
        menu = tpl->m_hMenuShared;
    // The bar is rebuilt only when the menu really changes.
    if (menu != m_shownMenu) SetMenu(menu);
}

void CMDIFrameWnd::SetMenu(CMenu* menu) {
    // The bar is rebuilt from the menu just recorded.
    m_shownMenu = menu;
    DrawMenuBar();
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu) {
    // This only records the menus; the bar shows them after the next DrawMenuBar. The menu shown
    // before is returned.
    CMenu* previous = m_shownMenu;
    if (windowMenu != nullptr) m_windowMenu = windowMenu;
    if (frameMenu != nullptr) m_shownMenu = frameMenu;
    return previous;
}

void CMDIFrameWnd::DrawMenuBar() {
    auto* window = static_cast<QMainWindow*>(GetWidget());
    if (window == nullptr) return;
    QMenuBar* bar = window->menuBar();
    // The bar is emptied and rebuilt in full each time.
    bar->clear();
    if (m_shownMenu == nullptr) return;
    // The window list goes into the popup set for it, or else into the one with Cascade.
    bool ownWindowMenu = false;
    // The first pass finds out whether m_windowMenu is one of the shown menu's top-level popups.
    for (const auto& item : m_shownMenu->Items())
        ownWindowMenu = ownWindowMenu || item->popup.get() == m_windowMenu;
    for (const auto& item : m_shownMenu->Items()) {
        if (item->popup) {
            QMenu* sub = bar->addMenu(toQ(item->text));
            fillMenu(sub, *item->popup);
            // When the shown menu has no popup set as the window menu, the popup that holds
            // ID_WINDOW_CASCADE gets the window list.
            const bool windowList =
                ownWindowMenu
                    ? item->popup.get() == m_windowMenu
                    : item->popup->GetMenuState(ID_WINDOW_CASCADE, MF_BYCOMMAND) != UINT(-1);
            if (windowList)
                QObject::connect(sub, &QMenu::aboutToShow, sub,
                                 [this, sub] { addWindowList(sub); });
        } else if (!(item->state & MF_SEPARATOR)) {
            const UINT id = item->id;
            QAction* a = bar->addAction(toQ(item->text));
            QObject::connect(a, &QAction::triggered, bar,
                             [this, id] { SendMessage(WM_COMMAND, id); });
        }
    }
}

void CMDIFrameWnd::fillMenu(QMenu* qmenu, const CMenu& menu) {
    // Each popup, nested ones included, asks the update handlers for its items' state just before
    // it opens.
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu,
                     [this, qmenu] { AfxDispatch([&] { updateMenu(qmenu); }); });
    for (const auto& item : menu.Items()) {
        if (item->state & MF_SEPARATOR) {
            qmenu->addSeparator();
        } else if (item->popup) {
            fillMenu(qmenu->addMenu(toQ(item->text)), *item->popup);
        } else {
            const UINT id = item->id;
            QAction* a = qmenu->addAction(toQ(item->text));
            // The command id is kept in the action's data for updateMenu; actions without it, such
            // as the window list, are skipped there.
            a->setData(id);
            // The resource's state is only the starting point; the update handlers override it on
            // each opening.
            a->setEnabled(!(item->state & (MF_GRAYED | MF_DISABLED)));
            a->setCheckable((item->state & MF_CHECKED) != 0);
            a->setChecked((item->state & MF_CHECKED) != 0);
            QObject::connect(a, &QAction::triggered, qmenu,
                             [this, id] { AfxDispatch([&] { SendMessage(WM_COMMAND, id); }); });
        }
    }
}

// The child windows, numbered, after the Window popup's own items; the active one checked.
void CMDIFrameWnd::addWindowList(QMenu* qmenu) {
    // The items added on the last opening, which carry the property, are removed first.
    for (QAction* a : qmenu->actions())
        if (a->property("apxWindowList").toBool()) {
            qmenu->removeAction(a);
            a->deleteLater();
        }
    // The first nine windows, as the numbered items go.
    constexpr int kListed = 9;
    int number = 0;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub));
        if (child == nullptr) continue;
        // The loop stops before a tenth window would be added.
        if (number == kListed) break;
        // The separator comes once, before the first window, and is marked so that it is removed
        // as well.
        if (number++ == 0) qmenu->addSeparator()->setProperty("apxWindowList", true);
        // number has already been incremented, so the first window is "&1 …".
        QAction* a = qmenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()));
        a->setProperty("apxWindowList", true);
        a->setCheckable(true);
        a->setChecked(child == m_activeChild);
        // A minimised window chosen comes back at its size, as its icon's restore would.
        QObject::connect(a, &QAction::triggered, qmenu, [this, child] {
            AfxDispatch([&] {
                if (child->IsIconic()) MDIRestore(child);
                MDIActivate(child);
            });
        });
    }
}

void CMDIFrameWnd::updateMenu(QMenu* qmenu) {
    for (QAction* a : qmenu->actions()) {
        // Separators, submenus and actions without a command id are skipped.
        if (a->isSeparator() || a->menu() != nullptr || !a->data().isValid()) continue;
        CActionCmdUI ui(a, true);
        ui.m_nID = a->data().toUInt();
        // Each action's state is set by the handlers for its id, found through this frame's
        // command routing.
        ui.DoUpdate(this, TRUE);
    }
}

BOOL CMDIFrameWnd::LoadAccelTable(UINT id) {
    const std::vector<AccelEntry>* table = FindAcceleratorTable(id);
    // An unknown table id returns FALSE and keeps the accelerators already installed.
    if (table == nullptr) return FALSE;
    // The old actions and the old filter go before the new ones are made, so a key never fires
    // twice.
    for (QAction* a : m_accelActions) delete a;
    m_accelActions.clear();
    delete m_accelFilter;
    installAccelerators(*table);
    return TRUE;
}

void CMDIFrameWnd::installAccelerators(const std::vector<AccelEntry>& table) {
    std::vector<QKeySequence> keys;
    for (const AccelEntry& entry : table) {
        const UINT cmd = entry.id;
        // The key text is parsed by QKeySequence::fromString, for example "Ctrl+X".
        const QKeySequence seq = QKeySequence::fromString(toQ(entry.keys));
        keys.push_back(seq);
        auto* a = new QAction(GetWidget());
        m_accelActions.push_back(a);
        a->setShortcut(seq);
        // WindowShortcut makes the key work anywhere in the main window, the MDI children
        // included.
        a->setShortcutContext(Qt::WindowShortcut);
        GetWidget()->addAction(a);
        QObject::connect(a, &QAction::triggered, a, [this, cmd] {
            // A key for a disabled command does nothing, as its menu item would.
            ProbeCmdUI probe;
            probe.m_nID = cmd;
            probe.DoUpdate(this, TRUE);
            // A command reported as disabled is dropped; otherwise it is sent as WM_COMMAND.
            if (probe.enabled) AfxDispatch([&] { SendMessage(WM_COMMAND, cmd); });
        });
    }
    // The filter is parented to the main widget. It is installed for the whole application because
    // the focused widget may be any widget; the filter itself checks whether the widget lies in
    // the area.
    m_accelFilter = new AcceleratorFilter(GetWidget(), m_mdiArea, std::move(keys));
    qApp->installEventFilter(m_accelFilter);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child goes first, through its view and its own map. Its route stops before the
    // application, which this frame reaches afterwards.
    if (m_activeChild != nullptr && m_activeChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::CreateToolBar(const UINT* ids, int count) {
    auto* window = static_cast<QMainWindow*>(GetWidget());
    m_toolBar = std::make_unique<CToolBar>();
    // The tool bar is made in a new QToolBar added to the main window.
    m_toolBar->Create(window->addToolBar(QStringLiteral("Toolbar")), this, ids, count);
    return TRUE;
}

BOOL CMDIFrameWnd::CreateStatusBar(const UINT* ids, int count) {
    auto* window = static_cast<QMainWindow*>(GetWidget());
    m_statusBar = std::make_unique<CStatusBar>();
    m_statusBar->Create(window->statusBar(), ids, count);
    return TRUE;
}

void CMDIFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        // SaveAllModified may ask the user, and FALSE cancels the close.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
    }
    DestroyWindow();
    // The event loop ends after the main window has been destroyed.
    QCoreApplication::quit();
}

// ---- CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

// The MDI frame, which is null until LoadFrame has run.
CFrameWnd* CMDIChildWnd::GetParentFrame() const { return m_pMDIFrame; }

BOOL CMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
    // The parent is used, else the main window; either way it must be an MDI frame with an area.
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(parent != nullptr ? parent : AfxGetMainWnd());
    if (m_pMDIFrame == nullptr || m_pMDIFrame->GetMdiArea() == nullptr) return FALSE;
    CREATESTRUCT cs{style};
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwStyle = cs.style;
    auto* sub = new ChildFrameWidget;
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    // A maximise box comes only with WS_MAXIMIZEBOX; without it ChildFrameWidget keeps the window
    // from staying maximised.
    if (m_dwStyle & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    sub->setWindowFlags(flags);
    // A document's own icon where it has one, else the program's, never the toolkit's.
    const QPixmap icon = AfxLoadImage(ImageKind::Icon, idResource);
    sub->setWindowIcon(!icon.isNull() ? QIcon(icon) : m_pMDIFrame->GetWidget()->windowIcon());
    AttachWidget(sub, nullptr, 0, false);
    // The sub window is in the area before the view is created.
    m_pMDIFrame->GetMdiArea()->addSubWindow(sub);
    if (context != nullptr && context->m_pNewViewClass != nullptr) {
        CObject* obj = context->m_pNewViewClass->CreateObject();
        auto* view = AfxDynamicDownCast<CView>(RUNTIME_CLASS(CView), obj);
        // An object that is not a CView, or a view whose Create fails, is deleted and the load
        // fails.
        if (view == nullptr || !view->Create(this, context)) {
            delete obj;
            return FALSE;
        }
        sub->setWidget(view->GetWidget());
        if (auto* form = DYNAMIC_DOWNCAST(CFormView, view)) {
            const CSize size = form->GetFormSize();
            // A form view's widget starts at its form's size, so adjustSize fits the frame around
            // it.
            view->GetWidget()->resize(size.cx, size.cy);
        }
        // FALSE records the view without notifying it; activation comes later.
        SetActiveView(view, FALSE);
    }
    sub->adjustSize();
    // Without WS_THICKFRAME the frame's size stays fixed at what adjustSize gave it.
    m_fixedSize = !(m_dwStyle & WS_THICKFRAME);
    ApplySizeLimits();
    return TRUE;
}

void CMDIChildWnd::ResizeToClient(const CSize& client, BOOL shrinkOnly) {
    auto* sub = static_cast<QMdiSubWindow*>(GetWidget());
    if (sub == nullptr || sub->widget() == nullptr) return;
    // For example, a frame hint of 420x330 and a view hint of 400x300 give margins of 20x30, so a
    // 500x400 client wants 520x430.
    const QSize margins = sub->sizeHint() - sub->widget()->sizeHint();
    QSize wanted = QSize(client.cx, client.cy) + margins;
    // With shrinkOnly, neither dimension grows beyond the current size.
    if (shrinkOnly) wanted = wanted.boundedTo(sub->size());
    // The old limits are lifted so that the resize is not clamped by them; ApplySizeLimits sets
    // them again afterwards.
    sub->setMinimumSize(0, 0);
    sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    sub->resize(wanted);
    ApplySizeLimits();
}

void CMDIChildWnd::ApplySizeLimits() {
    QWidget* sub = GetWidget();
    if (sub == nullptr) return;
    MINMAXINFO info;
    // A fixed frame locks both limits at its current size, and other frames are unbounded, before
    // WM_GETMINMAXINFO lets the window change them.
    info.ptMinTrackSize = m_fixedSize ? CPoint(sub->width(), sub->height()) : CPoint(0, 0);
    info.ptMaxTrackSize = m_fixedSize ? CPoint(sub->width(), sub->height())
                                      : CPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Whatever the handlers leave in info becomes Qt's limits.
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    sub->setMinimumSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y);
    sub->setMaximumSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y);
}

void CMDIChildWnd::PlaceInArea() {
    auto* sub = static_cast<QMdiSubWindow*>(GetWidget());
    QMdiArea* area = m_pMDIFrame->GetMdiArea();
    const QSize visible = area->viewport()->size();
    // Before the area is laid out its viewport is empty, and the window is left unplaced.
    if (visible.isEmpty()) return;
    QSize size = sub->size();
    if (!m_fixedSize) {
        // Windows a user sizes open as the system's default child window does, three
        // quarters of the area, or larger when their view asks for it.
        const QSize margins =
            sub->widget() != nullptr ? sub->size() - sub->widget()->size() : QSize();
        // For example, an 800x600 area wants 600x450; a view hint plus margins of 700x300 makes it
        // 700x450. The current size never shrinks.
        QSize wanted(visible.width() * 3 / 4, visible.height() * 3 / 4);
        if (QWidget* view = sub->widget()) wanted = wanted.expandedTo(view->sizeHint() + margins);
        size = size.expandedTo(wanted);
    }
    // In every case the size is capped at the visible area.
    size = size.boundedTo(visible);
    sub->resize(size);
    ApplySizeLimits();
    // The size after the limits is the one MDICascade gives back to this window.
    m_openSize = sub->size();
    sub->move(m_pMDIFrame->NextCascadePosition(sub->size()));
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
    auto* sub = static_cast<QMdiSubWindow*>(GetWidget());
    if (sub == nullptr) return;
    // Placing happens only on the first activation.
    if (!m_placed) {
        m_placed = true;
        PlaceInArea();
    }
    // A fixed-size frame is never maximised; asked to be, it is simply shown.
    if (cmdShow == SW_SHOWMAXIMIZED && !m_fixedSize)
        sub->showMaximized();
    else if (cmdShow == SW_RESTORE)
        sub->showNormal();
    else
        sub->show();
    // Activation comes last, after the window is shown.
    m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIRestore() { m_pMDIFrame->MDIRestore(this); }

void CMDIChildWnd::OnUpdateFrameTitle(BOOL) {
    CDocument* doc = GetActiveDocument();
    // The document's title is used only with FWS_ADDTOTITLE.
    if ((m_dwStyle & FWS_ADDTOTITLE) && doc != nullptr) SetWindowText(doc->GetTitle());
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
    // The frame's one view stands for both views, the one gaining and the one losing activation.
    if (m_pViewActive != nullptr)
        m_pViewActive->OnActivateView(activate, m_pViewActive, m_pViewActive);
}

BOOL CMDIChildWnd::DestroyWindow() {
    QMdiSubWindow* sub = static_cast<QMdiSubWindow*>(GetWidget());
    // An active child hands activation on before it goes.
    if (m_pMDIFrame != nullptr && m_pMDIFrame->MDIGetActive() == this) {
        CMDIChildWnd* next = nullptr;
        const auto order =
            m_pMDIFrame->GetMdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        // Read in reverse, the history gives the most recently activated window first. The first
        // one that is not this frame is chosen.
        for (auto it = order.rbegin(); it != order.rend() && next == nullptr; ++it)
            if (auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(*it)); c != this) next = c;
        if (next != nullptr)
            m_pMDIFrame->MDIActivate(next);
        else
            m_pMDIFrame->OnChildActivated(nullptr);
    }
    // The sub window leaves the area before the base class destroys the frame.
    if (m_pMDIFrame != nullptr && sub != nullptr) m_pMDIFrame->GetMdiArea()->removeSubWindow(sub);
    return CFrameWnd::DestroyWindow();
}
