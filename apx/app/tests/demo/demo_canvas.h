#pragma once
// The demonstration graphics view, the framework's reference for the graphics windows: a
// scroll view over a canvas bitmap as large as the framework's canvas size, drawn once with
// every drawing primitive and copied to the window by its visible part. Dragging with the
// left button draws a rubber band under mouse capture, kept as state and painted over the
// canvas on screen only; Escape drops it. The view prints one page of the same drawing.
#include "apx/app/tests/demo/demo_ids.h"
#include "platform/qt/gdi.h"
#include "platform/qt/scrollview.h"

class CWinApp;

class CDemoCanvasDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoCanvasDoc)
};

class CDemoCanvasView : public CScrollView {
    DECLARE_DYNCREATE(CDemoCanvasView)
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnDrawOverlay(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

    bool HasBand() const { return m_band; }
    // The client point of the last mouse message.
    CPoint LastMouse() const { return m_lastMouse; }

    // Draws the primitives in canvas coordinates.
    static void DrawPrimitives(CDC* dc);

private:
    CPoint ToCanvas(CPoint client) const;
    void EndBand();

    CBitmap m_canvas;
    bool m_band = false;
    CPoint m_anchor;  // canvas points
    CPoint m_corner;
    CPoint m_lastMouse;
};

namespace demo {

// Registers the graphics view's classes and adds its document template to `app` (after
// InstallDemo, which registers the resources).
CMultiDocTemplate* InstallDemoCanvas(CWinApp& app);

}  // namespace demo
