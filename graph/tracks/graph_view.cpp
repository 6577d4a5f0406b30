/*
 * Maps a float world window onto a fixed-size canvas bitmap shown in a scroll view, and changes
 * that window by zooming, panning, box zoom and automatic scrolling. OnInitialUpdate sizes the
 * canvas from the client widget once and sets the world limits to the canvas's pixel size, so
 * zoom-outs and pans are kept within ±limit/2. Each window change saves the edges and scroll first
 * (SavePrevious), then sets new edges, scrolls back to the canvas centre and redraws the
 * background bitmap. ZoomPrevious swaps the saved edges back in. The mouse handlers keep
 * m_ptCursor in world units and drive the zoom-box and pan-line modes, which OnDrawOverlay draws
 * in XOR.
 */
#include "graph/tracks/graph_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graph/tracks/option_fields.h"
#include "graph/tracks/page_print.h"
#include "platform/base/message_sink.h"
#include "platform/qt/mouse.h"

IMPLEMENT_DYNCREATE(CGraphView, CScrollView)

namespace {

// No zoom at the pointer makes the window narrower than this (world units): below it the
// float window edges lose their precision.
constexpr float kMinWindowWidth = 0.01F;

// Toward zero; points beyond any canvas stay far out instead of overflowing.
int Truncate(double v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1e9, 1e9)); }

// Moves the edges `lo`..`hi` (`span` apart) back inside -limit/2..limit/2, the low edge first.
void SlideInside(float& lo, float& hi, float span, float limit) {
    // The low edge is fixed first, then the high one, so a span wider than the limit ends up flush
    // with the high limit. For example, limit 100, span 30 and lo -60 give lo -50 and hi -20.
    if (lo < -limit / 2) {
        lo = -limit / 2;
        hi = lo + span;
    }
    if (hi > limit / 2) {
        hi = limit / 2;
        lo = hi - span;
    }
}

}  // namespace

// The window keeps its centre and grows its short side until height/width matches
// canvasHeight/canvasWidth. For example, x 0..100 and y 0..100 on a 200x100 canvas: aspect 0.5,
// stretch 2, halfWidth 100, halfHeight 50, so x runs -50..150 and y 0..100. The result is built in
// yMin, yMax, xMin, xMax order.
graph::WorldWindow graph::WindowToScale(const WorldWindow& w, int canvasWidth, int canvasHeight) {
    const double width = static_cast<double>(w.xMax) - w.xMin;
    const double height = static_cast<double>(w.yMax) - w.yMin;
    // An empty canvas, or a window without positive extent (NaN included), is returned unchanged.
    if (canvasWidth <= 0 || canvasHeight <= 0 || !(width > 0) || !(height > 0)) return w;
    const double canvasAspect = static_cast<double>(canvasHeight) / canvasWidth;
    const double stretch = height / width / canvasAspect;
    // Proportions a ten-thousandth apart put a mile less than a pixel out across any canvas.
    constexpr double kSameScale = 1e-4;
    // A window already in proportion comes back bit for bit, so a stored window survives a round
    // trip.
    if (std::fabs(stretch - 1.0) <= kSameScale) return w;
    const double halfWidth = stretch > 1.0 ? height / canvasAspect / 2 : width / 2;
    const double halfHeight = stretch > 1.0 ? height / 2 : width * canvasAspect / 2;
    const double x = (static_cast<double>(w.xMin) + w.xMax) / 2;
    const double y = (static_cast<double>(w.yMin) + w.yMax) / 2;
    return {static_cast<float>(y - halfHeight), static_cast<float>(y + halfHeight),
            static_cast<float>(x - halfWidth), static_cast<float>(x + halfWidth)};
}

BEGIN_MESSAGE_MAP(CGraphView, CScrollView)
ON_COMMAND(graph::ID_GRAPH_ZOOM_IN, OnZoomIn)
ON_COMMAND(graph::ID_GRAPH_ZOOM_OUT, OnZoomOut)
ON_COMMAND(graph::ID_GRAPH_PREVIOUS_ZOOM, OnPreviousZoom)
ON_COMMAND(graph::ID_GRAPH_ZOOM_HOME, OnZoomHome)
ON_COMMAND(graph::ID_GRAPH_CENTER, OnCenter)
ON_COMMAND(graph::kPaperSizeMessage, OnPaperSizeMessage)
ON_UPDATE_COMMAND_UI(graph::ID_GRAPH_SAVE_STUDY, OnUpdateSaveStudy)
END_MESSAGE_MAP()

CGraphView::CGraphView() = default;

// The bitmap exists only alongside the memory DC, so both are released together.
CGraphView::~CGraphView() {
    if (m_pMemDC != nullptr) {
        m_bmpBk.DeleteObject();
        delete m_pMemDC;
    }
}

void CGraphView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    const CSize canvas = AfxCanvasSize(GetClientWidget());
    m_nBkWidth = canvas.cx;
    m_nBkHeight = canvas.cy;
    // The limits equal the canvas size in pixels, so the first window shows one world unit per
    // pixel, centred on the origin.
    m_fLimitWidth = static_cast<float>(m_nBkWidth);
    m_fLimitHeight = static_cast<float>(m_nBkHeight);
    m_fXMin = m_fPrevXMin = -m_fLimitWidth / 2;
    m_fXMax = m_fPrevXMax = m_fLimitWidth / 2;
    m_fYMin = m_fPrevYMin = -m_fLimitHeight / 2;
    m_fYMax = m_fPrevYMax = m_fLimitHeight / 2;
    m_ptCursor = {};
    const CSize client = ClientSize();
    // This saved scroll is not clamped, unlike CentredScroll, and is negative when the client is
    // larger than the canvas.
    m_ptSavedScroll = CPoint((m_nBkWidth - client.cx) / 2, (m_nBkHeight - client.cy) / 2);
    m_nDotSubdiv = 4;
    m_fRingInterval = 2.0F;
    m_nRingCount = 10;
    m_bRings = FALSE;
    m_bFullGrid = FALSE;
    m_nBkColor = 0;
    m_bZoomIn = m_bZoomOut = m_bPanLine = m_bZoomBox = FALSE;
    // The memory DC and bitmap are made only once; a later call resets the fields but keeps both.
    if (m_pMemDC != nullptr) return;
    m_pMemDC = new CDC;
    m_pMemDC->CreateCompatibleDC(nullptr);
    // On failure the bitmap keeps no handle, and the drawing paths check GetSafeHandle before
    // using it.
    if (!m_bmpBk.CreateCompatibleBitmap(m_pMemDC, m_nBkWidth, m_nBkHeight))
        apx::platform::showMessage("Too many graphics windows are open.\nClose one or more windows",
                                   "Message", MB_OK);
}

// ---- World and canvas.

CPoint CGraphView::Global2Screen(FPOINT p) const {
    // Adding 0.5 and then truncating toward zero rounds to the nearest pixel only for positive
    // values. For example, 0.6 gives 1, but -0.6 gives 0.
    return {Truncate((p.x - m_fXMin) * m_nBkWidth / (m_fXMax - m_fXMin) + 0.5),
            Truncate((p.y - m_fYMin) * m_nBkHeight / (m_fYMax - m_fYMin) + 0.5)};
}

// This is the exact inverse, with no rounding.
FPOINT CGraphView::Screen2Global(CPoint c) const {
    return {m_fXMin + (m_fXMax - m_fXMin) * c.x / m_nBkWidth,
            m_fYMin + (m_fYMax - m_fYMin) * c.y / m_nBkHeight};
}

int CGraphView::Global2ScreenUnit(float d) const {
    // Only the horizontal scale is used.
    return Truncate(m_nBkWidth * d / (m_fXMax - m_fXMin) + 0.5);
}

CSize CGraphView::Global2ScreenUnit(FSIZE s) const {
    return {Truncate(m_nBkWidth * s.cx / (m_fXMax - m_fXMin) + 0.5),
            Truncate(m_nBkHeight * s.cy / (m_fYMax - m_fYMin) + 0.5)};
}

float CGraphView::Screen2GlobalUnit(int n) const { return n * (m_fXMax - m_fXMin) / m_nBkWidth; }

FSIZE CGraphView::Screen2GlobalUnit(CSize s) const {
    return {s.cx * (m_fXMax - m_fXMin) / m_nBkWidth, s.cy * (m_fYMax - m_fYMin) / m_nBkHeight};
}

// ---- Mouse position and modes.

void CGraphView::SetGlobalCurPos(CPoint client) {
    // Client coordinates become canvas coordinates by adding the scroll offset.
    const CPoint scroll = GetScrollPosition();
    m_ptCursor = Screen2Global(CPoint(client.x + scroll.x, client.y + scroll.y));
}

// The cursor position is updated even when the view is not ready, that is, while a mode is active.
BOOL CGraphView::IsReady(CPoint client) {
    SetGlobalCurPos(client);
    return !(m_bZoomIn || m_bZoomOut || m_bPanLine || m_bZoomBox);
}

void CGraphView::StartZoomIn() {
    m_bZoomOut = FALSE;
    m_bZoomIn = TRUE;
}

void CGraphView::StartZoomOut() {
    m_bZoomIn = FALSE;
    m_bZoomOut = TRUE;
}

CSize CGraphView::ClientSize() const {
    CRect rect;
    GetClientRect(&rect);
    return {rect.right, rect.bottom};
}

CPoint CGraphView::ClientCentre() const {
    const CPoint scroll = GetScrollPosition();
    const CSize client = ClientSize();
    return {scroll.x + client.cx / 2, scroll.y + client.cy / 2};
}

void CGraphView::InvalidateClient() {
    const CSize client = ClientSize();
    InvalidateRect(CRect(0, 0, client.cx, client.cy));
}

// Any window holding the capture counts, not only this view.
bool CGraphView::IsCaptured() const { return AfxGetCapture() != nullptr; }

void CGraphView::BeginDrag() {
    AfxSetCapture(this);
    // The previous cursor is kept for EndDrag, which falls back to the arrow when none was
    // returned.
    m_savedCursor = SetCursor(AfxLoadStandardCursor(IDC_SIZEALL));
}

void CGraphView::EndDrag() {
    if (AfxGetCapture() == this) ReleaseCapture();
    SetCursor(m_savedCursor != nullptr ? m_savedCursor : AfxLoadStandardCursor(IDC_ARROW));
}

// ---- Window changes.

void CGraphView::OnUpdateSaveStudy(CCmdUI* ui) { ui->Enable(FALSE); }

void CGraphView::OnPaperSizeMessage() { graph::ShowPaperSizeMessage(); }

void CGraphView::StoreViewFields(const SavedViewFields& saved) const {
    const graph::WorldWindow shown{m_fYMin, m_fYMax, m_fXMin, m_fXMax};
    // A restored window still shown as it was fitted to the canvas is saved as it was read,
    // so that a window only looked at leaves its file as it found it.
    saved.window =
        m_restoredWindow && shown == m_restoredWindow->second ? m_restoredWindow->first : shown;
    saved.dotSubdiv = m_nDotSubdiv;
    saved.dotInterval = m_fDotInterval;
    saved.ringInterval = m_fRingInterval;
    saved.ringCount = m_nRingCount;
    saved.rings = m_bRings;
    saved.fullGrid = m_bFullGrid;
}

void CGraphView::ApplyViewFields(const SavedViewFields& saved) {
    const graph::WorldWindow& w = saved.window;
    // The window is taken only when both extents are positive; the grid settings are applied in
    // every case. Both the window as read and its fitted form are kept for StoreViewFields.
    if (w.xMax > w.xMin && w.yMax > w.yMin) {
        const graph::WorldWindow shown = graph::WindowToScale(w, m_nBkWidth, m_nBkHeight);
        m_fYMin = shown.yMin;
        m_fYMax = shown.yMax;
        m_fXMin = shown.xMin;
        m_fXMax = shown.xMax;
        m_restoredWindow = {w, shown};
    }
    m_nDotSubdiv = saved.dotSubdiv;
    m_fDotInterval = saved.dotInterval;
    m_fRingInterval = saved.ringInterval;
    m_nRingCount = saved.ringCount;
    m_bRings = saved.rings;
    m_bFullGrid = saved.fullGrid;
}

void CGraphView::SetWindowAround(FPOINT centre, float halfWidth, float halfHeight) {
    m_fXMin = centre.x - halfWidth;
    m_fXMax = centre.x + halfWidth;
    m_fYMin = centre.y - halfHeight;
    m_fYMax = centre.y + halfHeight;
}

// Only one previous window is kept; each change overwrites it.
void CGraphView::SavePrevious() {
    m_fPrevYMin = m_fYMin;
    m_fPrevYMax = m_fYMax;
    m_fPrevXMin = m_fXMin;
    m_fPrevXMax = m_fXMax;
    m_ptSavedScroll = GetScrollPosition();
}

void CGraphView::ReCenter() { ScrollToPosition(CentredScroll()); }

CPoint CGraphView::CentredScroll() const {
    const CSize client = ClientSize();
    // As the scroll bars hold it: never before the canvas's start.
    return CPoint(std::max(0, (m_nBkWidth - client.cx) / 2),
                  std::max(0, (m_nBkHeight - client.cy) / 2));
}

void CGraphView::OnSize(UINT, int, int) {
    // Before the initial update there is no canvas to centre on.
    if (m_nBkWidth > 0 && m_nBkHeight > 0 && GetTotalSize().cx > 0) ReCenter();
}

// The comparison is exact, so it holds only when the edges were set straight from the limits, as
// OnInitialUpdate and ApplyZoomOutLimits do.
bool CGraphView::AtFullLimits() const {
    return m_fXMin == -m_fLimitWidth / 2 && m_fXMax == m_fLimitWidth / 2 &&
           m_fYMin == -m_fLimitHeight / 2 && m_fYMax == m_fLimitHeight / 2;
}

void CGraphView::ApplyZoomOutLimits() {
    const float width = m_fXMax - m_fXMin;
    const float height = m_fYMax - m_fYMin;
    // Only the width is tested; a window wider than the limits snaps to the full limits in both
    // directions.
    if (width > m_fLimitWidth) {
        m_fXMin = -m_fLimitWidth / 2;
        m_fXMax = m_fLimitWidth / 2;
        m_fYMin = -m_fLimitHeight / 2;
        m_fYMax = m_fLimitHeight / 2;
        return;
    }
    SlideInside(m_fXMin, m_fXMax, width, m_fLimitWidth);
    SlideInside(m_fYMin, m_fYMax, height, m_fLimitHeight);
}

void CGraphView::ZoomAt(FPOINT centre, bool zoomIn, bool fromCursor) {
    const float w = m_fXMax - m_fXMin;
    // Half the new width: a quarter of the old one in, the whole of it out.
    const float half = zoomIn ? w / 4 : w;
    if (zoomIn && 2 * half < kMinWindowWidth) return;
    if (!zoomIn && AtFullLimits()) return;
    const bool captured = fromCursor && IsCaptured();
    if (captured) CalledBeforePan();
    SavePrevious();
    // Zooming in with width 100 gives half 25, a new width of 50; zooming out gives half 100, a
    // width of 200. The height follows the limits' proportion, not the current one.
    SetWindowAround(centre, half, half * m_fLimitHeight / m_fLimitWidth);
    if (!zoomIn) ApplyZoomOutLimits();
    ReCenter();
    FreshBackground(nullptr);
    if (!fromCursor) return;
    // The zoomed point now sits at the canvas centre, where ReCenter scrolled, unless the zoom-out
    // limits slid the window.
    MovePointerTo(centre);
    if (captured) CalledAfterPan();
}

void CGraphView::DoZoomInFromCursorPos() { ZoomAt(m_ptCursor, true, true); }

void CGraphView::DoZoomOutFromCursorPos() { ZoomAt(m_ptCursor, false, true); }

void CGraphView::DoZoomInFromCenter() {
    if (IsCaptured()) return;
    ZoomAt(Screen2Global(ClientCentre()), true, false);
}

void CGraphView::DoZoomOutFromCenter() {
    if (IsCaptured()) return;
    ZoomAt(Screen2Global(ClientCentre()), false, false);
}

void CGraphView::ZoomHome() {
    if (IsCaptured()) return;
    SavePrevious();
    // The window is 120 world units wide, with the height in the canvas's proportion. For example,
    // a 1000x800 canvas gives half-height 48.
    SetWindowAround({0, 0}, 60, 60.0F * m_nBkHeight / m_nBkWidth);
    ReCenter();
    FreshBackground(nullptr);
}

void CGraphView::PanHome() {
    if (IsCaptured()) return;
    SavePrevious();
    // The extent is kept and the origin is centred, without any check against the limits.
    SetWindowAround({0, 0}, (m_fXMax - m_fXMin) / 2, (m_fYMax - m_fYMin) / 2);
    ReCenter();
    FreshBackground(nullptr);
}

void CGraphView::ZoomPrevious() {
    // Swapping means a second call returns to the current window. The scroll is not restored here.
    std::swap(m_fXMin, m_fPrevXMin);
    std::swap(m_fXMax, m_fPrevXMax);
    std::swap(m_fYMin, m_fPrevYMin);
    std::swap(m_fYMax, m_fPrevYMax);
    FreshBackground(nullptr);
}

void CGraphView::SetInitStatus() {
    SetScrollSizes(MM_TEXT, CSize(m_nBkWidth, m_nBkHeight));
    ScrollToPosition(m_ptSavedScroll);
}

// The pointer goes where the platform lets it: some refuse to move it.
void CGraphView::MovePointerTo(FPOINT world) {
    const CPoint canvas = Global2Screen(world);
    const CPoint scroll = GetScrollPosition();
    CPoint screen(canvas.x - scroll.x, canvas.y - scroll.y);
    ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
}

void CGraphView::PinPointerTo(FPOINT corner) {
    const CPoint canvas = Global2Screen(corner);
    const CPoint scroll = GetScrollPosition();
    m_ptBandClient = CPoint(canvas.x - scroll.x, canvas.y - scroll.y);
    CPoint screen = m_ptBandClient;
    ClientToScreen(&screen);
    CPoint now;
    GetCursorPos(&now);
    // The pointer is moved only when it is not already on the band corner.
    if (now != screen) SetCursorPos(screen.x, screen.y);
}

void CGraphView::CalledBeforePan() { InvalidateClient(); }

void CGraphView::CalledAfterPan() { InvalidateClient(); }

// ---- Mouse.

void CGraphView::OnLButtonDown(UINT, CPoint point) {
    SetGlobalCurPos(point);
    if (!IsZooming()) return;
    // A second click while the box is up finishes it; the first click anchors the box and captures
    // the mouse.
    if (m_bZoomBox) return FinishZoomBox();
    m_ptAnchor = m_ptBand1 = m_ptBand2 = m_ptLastCursor = m_ptCursor;
    m_bZoomBox = TRUE;
    BeginDrag();
    InvalidateClient();
}

void CGraphView::OnLButtonUp(UINT, CPoint point) { SetGlobalCurPos(point); }

void CGraphView::FinishZoomBox() {
    EndDrag();
    const int clientWidth = ClientSize().cx;
    float half = 0;
    if (m_bZoomIn) {
        // Zooming in makes the box fill the client. With a 1000-pixel canvas, a 500-pixel client
        // and a box 20 units wide, half is 20 and the new window is 40 wide.
        half = m_nBkWidth * (m_ptBand2.x - m_ptBand1.x) / clientWidth * 0.5F;
    } else {
        const int boxPixels = Global2Screen(m_ptBand2).x - Global2Screen(m_ptBand1).x;
        if (boxPixels > 0)
            half = m_nBkWidth * ((m_fXMax - m_fXMin) * clientWidth / m_nBkWidth) / boxPixels * 0.5F;
    }
    // The modes are cleared before the check, so the box mode ends even when no window results.
    m_bZoomIn = m_bZoomOut = m_bZoomBox = FALSE;
    // A box without width gives no window: the box mode just ends.
    if (!(half > 0) || !std::isfinite(half) || clientWidth <= 0) return InvalidateClient();
    SavePrevious();
    SetWindowAround(m_ptAnchor, half, half * m_nBkHeight / m_nBkWidth);
    ReCenter();
    FreshBackground(nullptr);
}

void CGraphView::DragZoomBox(UINT flags) {
    // Only the right button held alone moves the box. Any other state resizes it symmetrically
    // about the anchor, in the client's proportions, with its width taken from the cursor's x.
    const bool move = flags == MK_RBUTTON;
    if (move) {
        const float dx = m_ptCursor.x - m_ptLastCursor.x;
        const float dy = m_ptCursor.y - m_ptLastCursor.y;
        for (FPOINT* p : {&m_ptAnchor, &m_ptBand1, &m_ptBand2}) {
            p->x += dx;
            p->y += dy;
        }
    } else {
        const CSize client = ClientSize();
        const float dx = std::fabs(m_ptCursor.x - m_ptAnchor.x);
        const float dy = client.cx > 0 ? dx * client.cy / client.cx : 0;
        m_ptBand1 = {m_ptAnchor.x - dx, m_ptAnchor.y - dy};
        m_ptBand2 = {m_ptAnchor.x + dx, m_ptAnchor.y + dy};
    }
    m_ptLastCursor = m_ptCursor;
    InvalidateClient();
    // The pointer is pinned to the corner on the cursor's side, so it stays on the box.
    if (!move) PinPointerTo(m_ptCursor.x > m_ptAnchor.x ? m_ptBand2 : m_ptBand1);
}

void CGraphView::OnMouseMove(UINT flags, CPoint point) {
    SetGlobalCurPos(point);
    if (m_bZoomBox && IsZooming()) DragZoomBox(flags);
    if (m_bPanLine) {
        m_ptBand2 = m_ptCursor;
        InvalidateClient();
    }
    // Automatic scrolling runs only while the mouse is captured.
    if (IsCaptured()) AutoScroll(point);
}

void CGraphView::OnRButtonDown(UINT, CPoint point) {
    SetGlobalCurPos(point);
    const CSize client = ClientSize();
    // A press during a drag, or outside the client area, is ignored.
    if (IsCaptured() || point.x < 0 || point.x >= client.cx || point.y < 0 || point.y >= client.cy)
        return;
    m_ptBand1 = m_ptBand2 = m_ptCursor;
    m_ptBandClient = point;
    m_bPanLine = TRUE;
    BeginDrag();
    InvalidateClient();
}

void CGraphView::OnRButtonUp(UINT, CPoint point) {
    SetGlobalCurPos(point);
    if (!m_bPanLine) return;
    m_bPanLine = FALSE;
    EndDrag();
    const CSize client = ClientSize();
    const float width = m_fXMax - m_fXMin;
    const float height = m_fYMax - m_fYMin;
    // The grabbed point (band1) is moved to where the button was released. With width 100, a
    // 1000-pixel canvas, a 500-pixel client and release at x 350, the offset is 100 pixels, which
    // is 10 units, so cx is band1.x - 10.
    const float cx = m_ptBand1.x - width * (point.x - client.cx / 2) / m_nBkWidth;
    const float cy = m_ptBand1.y - height * (point.y - client.cy / 2) / m_nBkHeight;
    SetWindowAround({cx, cy}, width / 2, height / 2);
    SlideInside(m_fXMin, m_fXMax, width, m_fLimitWidth);
    SlideInside(m_fYMin, m_fYMax, height, m_fLimitHeight);
    ReCenter();
    FreshBackground(nullptr);
}

void CGraphView::OnChar(UINT ch, UINT, UINT) {
    if (ch == '+' || ch == '=') DoZoomInFromCursorPos();
    if (ch == '-' || ch == '_') DoZoomOutFromCursorPos();
}

namespace {

// One axis of the automatic scrolling: the new scroll position, whether to scroll and whether
// the world window jumped by half its extent (low/high: its edges, limit: the world extent).
struct ScrollAxis {
    int pos;
    bool scroll = false;
    bool redraw = false;
};

// Each call steps 10 pixels. Past the canvas start, the window shifts by half its extent, up to
// the limit, and the scroll jumps to the canvas middle. For example, extent 100, low -30 and limit
// 200 give low -80 and high 20. At the limit the scroll stops at 0.
void ScrollTowardsLow(ScrollAxis& axis, float& low, float& high, float limit, int canvas) {
    const int old = axis.pos;
    axis.pos -= 10;
    if (axis.pos >= 0) {
        axis.scroll = true;
        return;
    }
    if (low > -limit / 2) {
        const float extent = high - low;
        low = std::max(low - extent / 2, -limit / 2);
        high = low + extent;
        axis.pos = canvas / 2;
        axis.redraw = axis.scroll = true;
    } else {
        axis.pos = 0;
        if (old != 0) axis.scroll = true;
    }
}

// This mirrors the low side. After a shift the scroll goes to canvas/2 - client; at the limit it
// stops at canvas - client, scrolling only if it moved.
void ScrollTowardsHigh(ScrollAxis& axis, float& low, float& high, float limit, int canvas,
                       int client) {
    const int old = axis.pos;
    axis.pos += 10;
    if (axis.pos <= canvas - client) {
        axis.scroll = true;
        return;
    }
    if (high < limit / 2) {
        const float extent = high - low;
        high = std::min(high + extent / 2, limit / 2);
        low = high - extent;
        axis.pos = canvas / 2 - client;
        axis.redraw = axis.scroll = true;
    } else {
        axis.pos = canvas - client;
        if (old != canvas - client) axis.scroll = true;
    }
}

}  // namespace

void CGraphView::AutoScroll(CPoint client) {
    const CPoint scroll = GetScrollPosition();
    const CSize size = ClientSize();
    ScrollAxis x{scroll.x}, y{scroll.y};
    // Each side steps only while the pointer is at or past that client edge.
    if (client.x <= 0 && x.pos >= 0)
        ScrollTowardsLow(x, m_fXMin, m_fXMax, m_fLimitWidth, m_nBkWidth);
    if (client.x >= size.cx && x.pos <= m_nBkWidth - size.cx)
        ScrollTowardsHigh(x, m_fXMin, m_fXMax, m_fLimitWidth, m_nBkWidth, size.cx);
    if (client.y <= 0 && y.pos >= 0)
        ScrollTowardsLow(y, m_fYMin, m_fYMax, m_fLimitHeight, m_nBkHeight);
    if (client.y >= size.cy && y.pos <= m_nBkHeight - size.cy)
        ScrollTowardsHigh(y, m_fYMin, m_fYMax, m_fLimitHeight, m_nBkHeight, size.cy);
    // The background is redrawn before scrolling, so the shifted window is what gets shown.
    if (x.redraw || y.redraw) FreshBackground(nullptr);
    if (!(x.scroll || y.scroll)) return;
    CalledBeforePan();
    ScrollToPosition(CPoint(x.pos, y.pos));
    // The paint is sent directly, so the view repaints before CalledAfterPan runs.
    SendMessage(WM_PAINT);
    CalledAfterPan();
}
