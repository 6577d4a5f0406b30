/*
 * Builds the frames of the graphics MDI windows. CGraphChildWnd loads its frame through the base
 * class, then makes a tool bar from the button list, count and bitmap it was constructed with;
 * CTrackChildWnd supplies the track editor's buttons and replaces the caption with the first field
 * of the template's string. The tool bar is placed as the menu bar of the Qt sub-window's layout,
 * so it sits above the view. When activation passes to another frame whose active view is a form,
 * a maximised graphics frame restores itself first.
 */
#include "graph/tracks/track_frame.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QToolBar>
#include <iterator>
#include <string>

#include "graph/tracks/track_view.h"
#include "platform/base/string_source.h"
#include "platform/qt/bars.h"

IMPLEMENT_DYNAMIC(CGraphChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CTrackChildWnd, CGraphChildWnd)

namespace {

using namespace graph;

// The track frame's command ids, passed in this order to the tool bar; std::size of this array
// becomes the button count, so an id added here adds a button with no other change.
constexpr UINT kTrackButtons[] = {
    ID_GRAPH_ZOOM_IN,     ID_GRAPH_ZOOM_OUT,      ID_GRAPH_PREVIOUS_ZOOM, ID_GRAPH_ZOOM_HOME,  ID_GRAPH_TRACKS,
    ID_GRAPH_CENSUS,      ID_GRAPH_CAD,           ID_GRAPH_LOCATIONS,     ID_GRAPH_TERRAIN,    ID_GRAPH_ADD_TRACKS,
    ID_GRAPH_DELETE_TRACKS, ID_GRAPH_ADD_POINTS,  ID_GRAPH_DELETE_POINTS, ID_GRAPH_MOVE_POINTS, ID_GRAPH_IDLE_MODE,
    ID_GRAPH_DISPERSE_TRACK, ID_GRAPH_RADAR_TRACK,
};

}  // namespace

// ---- CGraphChildWnd

BEGIN_MESSAGE_MAP(CGraphChildWnd, CMDIChildWnd)
ON_WM_MDIACTIVATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CGraphChildWnd::CGraphChildWnd(const UINT* buttons, int buttonCount, unsigned bitmapId)
    : m_buttons(buttons), m_buttonCount(buttonCount), m_bitmapId(bitmapId) {}

// The tool bar needs the frame's sub-window and layout, so it is made only after the base load
// succeeds; && skips it on failure, and a tool bar that cannot be made fails the whole load.
BOOL CGraphChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
    return CMDIChildWnd::LoadFrame(idResource, style, parent, context) && OnCreate();
}

BOOL CGraphChildWnd::OnCreate() {
    // Only the pointer to the button list is kept, so the array must outlive the frame; the track
    // frame's is a static constant.
    m_toolBar = MakeChildToolBar(*this, m_buttons, m_buttonCount, m_bitmapId);
    return m_toolBar != nullptr;
}

void CGraphChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    // The restore check runs before the base handler does the normal activation.
    RestoreBeforeForm(*this, activate, activated);
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
}

// Without the close checks: the window holds nothing unsaved.
void CGraphChildWnd::OnClose() { DestroyWindow(); }

// ---- CTrackChildWnd

CTrackChildWnd::CTrackChildWnd()
    : CGraphChildWnd(kTrackButtons, static_cast<int>(std::size(kTrackButtons)), kTrackToolBarBitmapId) {}

CTrackChildWnd::~CTrackChildWnd() = default;

BOOL CTrackChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Clearing FWS_ADDTOTITLE keeps the framework from rewriting the caption with the document's
    // name, which would undo the title set in LoadFrame.
    cs.style &= ~static_cast<DWORD>(FWS_ADDTOTITLE);
    return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CTrackChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
    // Calls the MDI base directly rather than CGraphChildWnd::LoadFrame, so the caption is set
    // before the tool bar is made.
    if (!CMDIChildWnd::LoadFrame(idResource, style, parent, context)) return FALSE;
    // The caption is the window title of the template's string, never the document's name.
    const std::string title = apx::platform::loadString(idResource);
    // Fields of the string are separated by '\n'; for "A\nB" the caption is "A", and with no '\n'
    // find gives npos and substr keeps the whole string.
    SetWindowText(title.substr(0, title.find('\n')).c_str());
    return OnCreate();
}

std::unique_ptr<CToolBar> graph::MakeChildToolBar(CMDIChildWnd& frame, const UINT* buttons, int count, unsigned bitmapId) {
    auto* sub = qobject_cast<QMdiSubWindow*>(frame.GetWidget());
    // Null when the frame's widget is not a QMdiSubWindow or has no layout.
    if (sub == nullptr || sub->layout() == nullptr) return nullptr;
    // Parented to the sub-window, so Qt ties the QToolBar's lifetime to it.
    auto* tools = new QToolBar(sub);
    tools->setMovable(false);
    sub->layout()->setMenuBar(tools);
    auto bar = std::make_unique<CToolBar>();
    bar->Create(tools, &frame, buttons, count);
    if (!bar->LoadBitmap(bitmapId)) return nullptr;
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    return bar;
}

void graph::RestoreBeforeForm(CMDIChildWnd& frame, BOOL activate, CWnd* activated) {
    auto* other = dynamic_cast<CFrameWnd*>(activated);
    // Acts only on deactivation, only when the newly active window is a different frame, this
    // frame is maximised and that frame's active view is a CFormView; in every other case nothing
    // changes.
    if (!activate && other != nullptr && other != &frame && frame.IsZoomed() &&
        dynamic_cast<CFormView*>(other->GetActiveView()) != nullptr)
        frame.MDIRestore();
}
