#pragma once
// CGraphView: the base of the graphics windows. It maps a window of world coordinates onto
// a canvas twice the size of the screen, kept in a background bitmap that the subclasses'
// layers are drawn into once per window change and that paints copy by their visible part.
// It zooms (by a box, at the pointer, at the centre, home, back to the previous window),
// pans by a right-button drag, scrolls the canvas while the mouse is captured beyond the
// client area, and offers the drawing primitives in world or canvas coordinates, with a dot
// grid and range rings as the base background. World y grows downward on the canvas.
//
// The zoom box and the pan line are state, painted over the copied canvas on every screen
// paint (OnDrawOverlay); CalledBeforePan and CalledAfterPan ask for that repaint.
#include <cstdint>
#include <optional>
#include <utility>

#include "graph/tracks/fpoint.h"
#include "graph/tracks/option_fields.h"
#include "platform/qt/gdi.h"
#include "platform/qt/scrollview.h"

namespace graph {
struct PageJob;

// `w` with its centre kept, widened across or down to the proportions of a canvas of
// `canvasWidth` by `canvasHeight` pixels, so that a world unit is as long both ways; a window
// of the canvas's proportions as it is.
WorldWindow WindowToScale(const WorldWindow& w, int canvasWidth, int canvasHeight);

// Commands of the graphics windows; the editing modes are the input-graphics window's.
enum GraphViewCommand : unsigned {
    ID_GRAPH_CENTER = 32776,
    ID_GRAPH_CENSUS = 32777,
    ID_GRAPH_CAD = 32778,
    ID_GRAPH_TERRAIN = 32954,
    ID_GRAPH_LOCATIONS = 32970,
    ID_GRAPH_SAVE_STUDY = 32981,
    ID_GRAPH_ADD_POINTS = 32992,
    ID_GRAPH_TRACKS = 32995,
    ID_GRAPH_ADD_TRACKS = 32996,
    ID_GRAPH_DELETE_TRACKS = 32997,
    ID_GRAPH_DELETE_POINTS = 32998,
    ID_GRAPH_MOVE_POINTS = 32999,
    ID_GRAPH_IDLE_MODE = 33000,
    ID_GRAPH_ZOOM_IN = 33001,
    ID_GRAPH_ZOOM_OUT = 33002,
    ID_GRAPH_PREVIOUS_ZOOM = 33003,
    ID_GRAPH_AXIS = 33004,
    ID_GRAPH_ZOOM_HOME = 33007,
    ID_GRAPH_RADAR_TRACK = 33009,
    ID_GRAPH_DISPERSE_TRACK = 33011,
    ID_GRAPH_UNITS_NMI = 33012,
    ID_GRAPH_UNITS_KM = 33013,
    ID_GRAPH_UNITS_LATLONG = 33014,
    ID_GRAPH_PANE_MODE = 33018,
    ID_GRAPH_PANE_X = 33019,
    ID_GRAPH_PANE_Y = 33020,
    ID_GRAPH_PANE_UNIT = 33021,
    ID_GRAPH_FONTS = 33033,
    ID_GRAPH_SCALED_PRINTING = 33035,
};
}  // namespace graph

class CGraphView : public CScrollView {
    DECLARE_DYNCREATE(CGraphView)
public:
    CGraphView();
    ~CGraphView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnDrawOverlay(CDC* pDC) override;

    // ---- World and canvas. A canvas point is a client point plus the scroll position.
    CPoint Global2Screen(FPOINT p) const;
    FPOINT Screen2Global(CPoint c) const;
    int Global2ScreenUnit(float d) const;
    CSize Global2ScreenUnit(FSIZE s) const;
    float Screen2GlobalUnit(int n) const;
    FSIZE Screen2GlobalUnit(CSize s) const;
    CSize GetBkSize() const { return {m_nBkWidth, m_nBkHeight}; }
    // Canvas pixels per world unit, unrounded.
    double PixelsPerUnit() const { return static_cast<double>(m_nBkWidth) / (m_fXMax - m_fXMin); }

    // ---- Mouse position and modes.
    FPOINT GetGlobalCurPos() const { return m_ptCursor; }
    // Notes the world position of `client`; TRUE when no zoom or pan mode is on, so that a
    // subclass may handle the mouse itself.
    BOOL IsReady(CPoint client);
    BOOL IsZooming() const { return m_bZoomOut || m_bZoomIn; }
    void StartZoomIn();
    void StartZoomOut();

    // ---- Window changes.
    void DoZoomInFromCursorPos();
    void DoZoomOutFromCursorPos();
    void DoZoomInFromCenter();
    void DoZoomOutFromCenter();
    void ZoomHome();
    void PanHome();
    void ZoomPrevious();
    // Scroll sizes of the canvas and the saved scroll position, once a subclass has set its
    // window.
    void SetInitStatus();

    // ---- Background.
    // Clears and redraws the background into `pDC`, or with null into the background bitmap.
    void FreshBackground(CDC* pDC);
    // Lets UpdateSelected redraw one item over the background bitmap.
    void UpdateBackground(int a, UINT b, LONG c);
    void SetBkColor(short word) { m_nBkColor = word; }
    short GetBkColor() const { return m_nBkColor; }

    // ---- Drawing primitives. CPoint arguments are canvas points, FPOINT ones world points;
    // colours are COLORREFs (DWORD) or colour words (short); `rop` is the ROP2 mode. Each
    // restores the DC's objects and mode.
    void DrawLine(CPoint a, CPoint b, DWORD rgb, int width, int rop, CDC* pDC);
    void DrawLine(CPoint a, CPoint b, CPen& pen, int rop, CDC* pDC);
    void DrawLine(FPOINT a, FPOINT b, short word, int width, int rop, CDC* pDC);
    void DrawLine(FPOINT a, FPOINT b, CPen& pen, int rop, CDC* pDC);
    void DrawRectangle(CPoint p1, CPoint p2, DWORD rgb, int width, int rop, CDC* pDC);
    void DrawRectangle(CPoint p1, CPoint p2, CPen& pen, int ignored, int rop, CDC* pDC);
    void DrawRectangle(FPOINT p1, FPOINT p2, short word, int width, int rop, CDC* pDC);
    void DrawRectangle(FPOINT p1, FPOINT p2, CPen& pen, int ignored, int rop, CDC* pDC);
    // Styles 1-5 solid, dash, dot, dash-dot, dash-dot-dot; any other draws with the DC's pen.
    void DrawPolyLine(const FPOINT* pts, int n, short penWord, short fillWord, int width, int style,
                      int rop, BOOL fill, CDC* pDC);
    void DrawPolyLine(const FPOINT* pts, int n, CPen* pen, CBrush* brush, int rop, BOOL fill,
                      CDC* pDC);
    void DrawOval(FPOINT c, short word, int r, int width, int rop, CDC* pDC);
    void DrawOval(FPOINT c, CPen& pen, int r, int rop, CDC* pDC);
    void DrawOval(FPOINT c, CPen& pen, FSIZE radii, int rop, CDC* pDC);
    // Counter-clockwise in north-up coordinates from angle a1 to a2 (radians).
    void DrawArc(FPOINT c, float r, float a1, float a2, short word, int width, int rop, CDC* pDC);
    void DrawArc(FPOINT c, float r, float a1, float a2, CPen& pen, int rop, CDC* pDC);

    // ---- Commands both views share.
    // Setup Axis over the grid settings; after OK the window is resized about the client
    // area's middle, by the returned scale or keeping the dot interval's size in pixels,
    // shifted back inside the limits, and re-centred. The caller rebuilds the background.
    BOOL RunAxisSetup(bool kilometres);

    // ---- Window messages.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // The window's middle stays on the middle of the canvas: a view first laid out, maximised
    // or tiled shows its world window centred.
    void OnSize(UINT type, int cx, int cy) override;

protected:
    // The zoom and paper commands of every graphics view; saving a study is never offered.
    void OnZoomIn() { StartZoomIn(); }
    void OnZoomOut() { StartZoomOut(); }
    void OnPreviousZoom() { ZoomPrevious(); }
    void OnZoomHome() { ZoomHome(); }
    void OnCenter() { PanHome(); }
    void OnUpdateSaveStudy(CCmdUI* ui);
    void OnPaperSizeMessage();

    // The grid and window settings a view's option file keeps, as that file's fields.
    struct SavedViewFields {
        graph::WorldWindow& window;
        std::uint8_t& dotSubdiv;
        float& dotInterval;
        float& ringInterval;
        std::uint8_t& ringCount;
        std::int32_t& rings;
        std::int32_t& fullGrid;
    };
    void StoreViewFields(const SavedViewFields& saved) const;
    // A window without extent (a damaged file) keeps the one the view has. A saved window
    // of other proportions than the canvas, saved on another screen, is shown to scale
    // (WindowToScale).
    void ApplyViewFields(const SavedViewFields& saved);

    // The layers of the background; the base draws the grid.
    virtual void DrawBackground(CDC* pDC);
    virtual void UpdateSelected(CDC* /*pDC*/, int /*a*/, UINT /*b*/, LONG /*c*/) {}
    // Around every scroll made while the mouse is captured: the overlays are repainted.
    virtual void CalledBeforePan();
    virtual void CalledAfterPan();

    // ---- The page steps both views print with (page_print.cpp).
    // Keeps the canvas, limits, window, background colour and dot interval in `job`, with the
    // world point under the client area's middle and, unscaled, the extent the client area
    // shows. Scaled printing makes the dot interval the scale; the page's background is white.
    void BeginPage(graph::PageJob& job);
    // Makes the window of `size` around the kept centre the world window of a canvas of w by
    // h, so the transforms map the world onto the page; that window.
    graph::WorldWindow SetPageWindow(const graph::PageJob& job, FSIZE size, int w, int h);
    // Puts back what BeginPage kept.
    void EndPage(graph::PageJob& job);

    void SetGlobalCurPos(CPoint client);
    void MovePointerTo(FPOINT world);
    void InvalidateClient();
    void CopyBkToScreen(CDC* pDC);
    void CLearDC(CDC* pDC);
    void DrawGrid(CDC* pDC);

    int m_nBkWidth = 0;
    int m_nBkHeight = 0;
    CDC* m_pMemDC = nullptr;
    CBitmap m_bmpBk;
    BOOL m_bZoomIn = FALSE;
    BOOL m_bZoomOut = FALSE;
    BOOL m_bPanLine = FALSE;
    BOOL m_bZoomBox = FALSE;
    short m_nBkColor = 0;
    float m_fLimitWidth = 0;
    float m_fLimitHeight = 0;
    float m_fYMin = 0, m_fYMax = 0, m_fXMin = 0, m_fXMax = 0;
    float m_fPrevYMin = 0, m_fPrevYMax = 0, m_fPrevXMin = 0, m_fPrevXMax = 0;
    CPoint m_ptSavedScroll;
    FPOINT m_ptCursor;
    unsigned char m_nDotSubdiv = 4;
    float m_fDotInterval = 0;
    float m_fRingInterval = 2.0F;
    unsigned char m_nRingCount = 10;
    BOOL m_bRings = FALSE;
    BOOL m_bFullGrid = FALSE;
    CPoint m_ptBandClient;
    FPOINT m_ptEdit1, m_ptEdit2, m_ptEdit3;
    FPOINT m_ptAnchor;
    FPOINT m_ptBand1, m_ptBand2;
    FPOINT m_ptLastCursor;

    // The scroll position that puts the canvas's middle in the middle of the window.
    CPoint CentredScroll() const;

private:
    // A new world window for zooming at `centre` by `factor` (2 in, 0.5 out).
    void ZoomAt(FPOINT centre, bool zoomIn, bool fromCursor);
    bool AtFullLimits() const;
    void ApplyZoomOutLimits();
    // The world window `halfWidth` and `halfHeight` either side of `centre`.
    void SetWindowAround(FPOINT centre, float halfWidth, float halfHeight);
    void SavePrevious();
    void ReCenter();
    void FinishZoomBox();
    void DragZoomBox(UINT flags);
    void PinPointerTo(FPOINT corner);
    void AutoScroll(CPoint client);
    void DrawBoxFigure(CDC* pDC);
    CPoint ClientCentre() const;
    CSize ClientSize() const;
    bool IsCaptured() const;
    void BeginDrag();
    void EndDrag();

    HCURSOR m_savedCursor = nullptr;
    // The window last restored from a file, as read and as shown.
    std::optional<std::pair<graph::WorldWindow, graph::WorldWindow>> m_restoredWindow;

    DECLARE_MESSAGE_MAP()
};
