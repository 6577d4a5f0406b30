#include "graph/tracks/track_frame.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QToolBar>
#include <iterator>
#include <string>

#include "graph/tracks/track_view.h"
#include "platform/base/string_source.h"
#include "platform/qt/bars.h"

IMPLEMENT_DYNCREATE(CTrackChildWnd, CMDIChildWnd)

namespace {

using namespace graph;

constexpr UINT kTrackButtons[] = {
    ID_GRAPH_ZOOM_IN,     ID_GRAPH_ZOOM_OUT,      ID_GRAPH_PREVIOUS_ZOOM, ID_GRAPH_ZOOM_HOME,  ID_GRAPH_TRACKS,
    ID_GRAPH_CENSUS,      ID_GRAPH_CAD,           ID_GRAPH_LOCATIONS,     ID_GRAPH_TERRAIN,    ID_GRAPH_ADD_TRACKS,
    ID_GRAPH_DELETE_TRACKS, ID_GRAPH_ADD_POINTS,  ID_GRAPH_DELETE_POINTS, ID_GRAPH_MOVE_POINTS, ID_GRAPH_IDLE_MODE,
    ID_GRAPH_DISPERSE_TRACK, ID_GRAPH_RADAR_TRACK,
};

}  // namespace

BEGIN_MESSAGE_MAP(CTrackChildWnd, CMDIChildWnd)
ON_WM_MDIACTIVATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CTrackChildWnd::CTrackChildWnd() = default;

CTrackChildWnd::~CTrackChildWnd() = default;

BOOL CTrackChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~static_cast<DWORD>(FWS_ADDTOTITLE);
    return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CTrackChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
    if (!CMDIChildWnd::LoadFrame(idResource, style, parent, context)) return FALSE;
    // The caption is the window title of the template's string, never the document's name.
    const std::string title = apx::platform::loadString(idResource);
    SetWindowText(title.substr(0, title.find('\n')).c_str());
    return OnCreate();
}

BOOL CTrackChildWnd::OnCreate() {
    // The bar sits above the view, in the frame's own layout.
    auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget());
    if (sub == nullptr || sub->layout() == nullptr) return FALSE;
    auto* tools = new QToolBar(sub);
    tools->setMovable(false);
    sub->layout()->setMenuBar(tools);
    m_toolBar = std::make_unique<CToolBar>();
    m_toolBar->Create(tools, this, kTrackButtons, static_cast<int>(std::size(kTrackButtons)));
    CToolBar* bar = m_toolBar.get();
    if (!bar->LoadBitmap(kTrackToolBarBitmapId)) return FALSE;
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    return TRUE;
}

void CTrackChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    // A record form shows at its own size, not maximised over this window.
    auto* other = dynamic_cast<CFrameWnd*>(activated);
    if (!activate && other != nullptr && other != this && IsZoomed() &&
        dynamic_cast<CFormView*>(other->GetActiveView()) != nullptr)
        MDIRestore();
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
}

// Without the close checks: the window holds nothing unsaved.
void CTrackChildWnd::OnClose() { DestroyWindow(); }
