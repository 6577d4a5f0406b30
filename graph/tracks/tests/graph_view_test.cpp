// The base graphics view driven as a user drives it: apx started offscreen on a copy of the
// demo study, a view over CGraphView opened through a document template of its own, zoomed
// by box, keys and commands, panned with the right button and scrolled under capture.
#include "graph/tracks/graph_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <filesystem>

#include "apx/app/module_version.h"
#include "apx/app/testing/app_driver.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/testing/demo_view_fixture.h"
#include "graph/tracks/testing/view_opening.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/frame.h"
#include "platform/qt/mouse.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

// World window of the view, compared field by field with exact float equality.
struct Window {
    float xMin, xMax, yMin, yMax;
    bool operator==(const Window&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Window& w) {
    return out << "x " << w.xMin << " .. " << w.xMax << ", y " << w.yMin << " .. " << w.yMax;
}

}  // namespace

// Empty document class; it only gives the test template a document to create.
class CTestGraphDoc : public CDocument {
    DECLARE_DYNCREATE(CTestGraphDoc)
};

// A graphics view with the base background: axes every 10 world units, five rings.
class CTestGraphView : public CGraphView {
    DECLARE_DYNCREATE(CTestGraphView)
public:
    // Grid settings must be in place before FreshBackground, which draws the background from them:
    // dots every 10 units and five rings 10 apart.
    void OnInitialUpdate() override {
        CGraphView::OnInitialUpdate();
        graph::LoadColorTable(s_studyDir.c_str());
        m_fDotInterval = 10;
        m_bRings = TRUE;
        m_nRingCount = 5;
        m_fRingInterval = 10;
        SetInitStatus();
        FreshBackground(nullptr);
    }
    Window World() const { return {m_fXMin, m_fXMax, m_fYMin, m_fYMax}; }
    // The window before the last change, read without changing anything.
    Window Previous() const { return {m_fPrevXMin, m_fPrevXMax, m_fPrevYMin, m_fPrevYMax}; }
    bool BoxMode() const { return m_bZoomBox != FALSE; }
    bool PanMode() const { return m_bPanLine != FALSE; }
    void SetDotInterval(float interval, bool full) {
        m_fDotInterval = interval;
        m_bFullGrid = full;
    }
    // False when the background bitmap could not be created.
    bool HasBitmap() const { return m_bmpBk.GetSafeHandle() != FALSE; }

    // Study folder with a trailing slash; SetUp sets it before a view opens, because
    // OnInitialUpdate reads it then.
    static std::string s_studyDir;
};

std::string CTestGraphView::s_studyDir;

IMPLEMENT_DYNCREATE(CTestGraphDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestGraphView, CGraphView)

namespace {

constexpr UINT kTestTemplate = 39001;
// Canvas size passed to the demo fixture; at first one world unit maps to one canvas pixel.
constexpr int kCanvasWidth = 1600, kCanvasHeight = 1200;

class GraphView : public graphtest::DemoViewTest {
protected:
    GraphView() : DemoViewTest("GraphView", CSize(kCanvasWidth, kCanvasHeight)) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DemoViewTest::SetUp());
        // Must be set before OpenView, since opening the view runs OnInitialUpdate.
        CTestGraphView::s_studyDir = app.StudyCopy().string() + "/";
        AfxRegisterClasses({RUNTIME_CLASS(CTestGraphDoc), RUNTIME_CLASS(CTestGraphView)});
        AddTemplate(kTestTemplate, RUNTIME_CLASS(CTestGraphDoc), RUNTIME_CLASS(CMDIChildWnd),
                    RUNTIME_CLASS(CTestGraphView));
        view = OpenView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        ReleaseCapture();
        DemoViewTest::TearDown();
    }
    CTestGraphView* OpenView() {
        // The 640 × 480 frame keeps client size and scroll positions independent of the screen;
        // RunIdle lets the posted layout work finish.
        auto* opened = graphtest::FirstViewSized<CTestGraphView>(app.OpenDocument(kTestTemplate), 640, 480);
        fwtest::RunIdle();
        return opened;
    }
    CSize Client() const {
        CRect r;
        view->GetClientRect(&r);
        return {r.right, r.bottom};
    }
    // The world point under a client point.
    FPOINT WorldAt(QPoint client) const {
        const CPoint scroll = view->GetScrollPosition();
        return view->Screen2Global(CPoint(client.x() + scroll.x, client.y() + scroll.y));
    }
    // World units per canvas pixel; after Zoom Home it is 120 / 1600 = 0.075.
    float Scale() const { return (view->World().xMax - view->World().xMin) / kCanvasWidth; }

    CTestGraphView* view = nullptr;
};

TEST_F(GraphView, StartsOnTheWholeCanvasOneUnitAPixel) {
    // 1600 canvas pixels at one unit each give −800 to 800 across and −600 to 600 down.
    EXPECT_EQ(view->World(), (Window{-800, 800, -600, 600}));
    EXPECT_EQ(view->GetTotalSize(), CSize(kCanvasWidth, kCanvasHeight));
    EXPECT_TRUE(view->IsReady(CPoint(5, 5)));
    EXPECT_FALSE(view->IsZooming());
}

TEST_F(GraphView, HomeShows120AcrossAndPreviousTwiceRestores) {
    view->ZoomHome();
    // Home is 120 units across, and its height keeps the canvas's 4:3 proportion: 60 × 1200 / 1600
    // = 45.
    const Window home{-60, 60, -60.0F * kCanvasHeight / kCanvasWidth, 60.0F * kCanvasHeight / kCanvasWidth};
    EXPECT_EQ(view->World(), home);
    EXPECT_FLOAT_EQ(home.yMax, 45);
    // ZoomPrevious swaps the current and previous windows, so a second call brings home back.
    view->ZoomPrevious();
    EXPECT_EQ(view->World(), (Window{-800, 800, -600, 600}));
    view->ZoomPrevious();
    EXPECT_EQ(view->World(), home);
}

// The window's middle, the origin after Zoom Home, comes to the middle of the client area
// whenever the view is laid out at another size, however its canvas was scrolled before.
TEST_F(GraphView, ANewSizeBringsTheWindowsMiddleToTheMiddleOfTheClientArea) {
    view->ZoomHome();
    const auto offCentre = [this] {
        // Posted events carry the layout that follows a resize, so they must run before the origin
        // is measured.
        QCoreApplication::sendPostedEvents();
        const CSize client = Client();
        return graphtest::ClientOf(*view, {0, 0}) - QPoint(client.cx / 2, client.cy / 2);
    };
    const auto withinAPixel = [](QPoint d) { return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1; };
    EXPECT_TRUE(withinAPixel(offCentre())) << "as opened";
    CFrameWnd* frame = view->GetParentFrame();
    for (const QSize size : {QSize(900, 420), QSize(300, 640)}) {
        // Scrolling away before each resize proves the re-centring does not depend on the old
        // scroll position.
        view->ScrollToPosition(CPoint(10, 20));
        frame->MoveWindow(0, 0, size.width(), size.height());
        const QPoint d = offCentre();
        EXPECT_TRUE(withinAPixel(d))
            << size.width() << " x " << size.height() << ": " << d.x() << ", " << d.y();
    }
    view->ScrollToPosition(CPoint(10, 20));
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(withinAPixel(offCentre())) << "maximised";
    EXPECT_GT(Client().cx, 640);
    frame->ShowWindow(SW_RESTORE);
    EXPECT_TRUE(withinAPixel(offCentre())) << "restored";
}

TEST_F(GraphView, ZoomOutAtTheFullLimitsChangesNothingNotEvenThePreviousWindow) {
    view->ZoomHome();
    view->ZoomPrevious();  // the full limits again, home as the previous window
    fwtest::MouseMove(*view, {100, 100});
    const CPoint pointer = fwtest::PointerPos();
    // The window already spans the full limits, so a zoom out from the pointer changes nothing.
    view->DoZoomOutFromCursorPos();
    EXPECT_EQ(view->World(), (Window{-800, 800, -600, 600}));
    EXPECT_EQ(view->Previous().xMax, 60) << "the previous window stays";
    EXPECT_EQ(fwtest::PointerPos(), pointer) << "the pointer stays";
    view->DoZoomOutFromCenter();
    EXPECT_EQ(view->Previous().xMax, 60);
}

TEST_F(GraphView, ZoomOutAtThePointerDoublesUntilTheWholeLimits) {
    view->ZoomHome();
    fwtest::MouseMove(*view, {10, 10});
    const FPOINT at = view->GetGlobalCurPos();
    for (int i = 0; i < 3; ++i) view->DoZoomOutFromCursorPos();  // 240, 480, 960 across
    const Window w = view->World();
    EXPECT_FLOAT_EQ(w.xMax - w.xMin, 960);
    // 960 across means 960 × 0.75 = 720 down, and the middle stays on the pointer's world point.
    EXPECT_FLOAT_EQ(w.yMax - w.yMin, 720);
    EXPECT_NEAR((w.xMin + w.xMax) / 2, at.x, 1e-3);
    view->DoZoomOutFromCursorPos();  // 1920 is wider than the limits
    EXPECT_EQ(view->World(), (Window{-800, 800, -600, 600}));
}

TEST_F(GraphView, KeysZoomAtThePointerEqualsAsPlusAndUnderscoreAsMinus) {
    view->ZoomHome();
    fwtest::MouseMove(*view, {200, 150});
    const FPOINT at = view->GetGlobalCurPos();
    const Window home = view->World();
    // "+" halves the width, 120 to 60, about the world point under the pointer.
    fwtest::TypeChars(*view, "+");
    const Window plus = view->World();
    EXPECT_FLOAT_EQ(plus.xMax - plus.xMin, 60);
    EXPECT_FLOAT_EQ((plus.xMin + plus.xMax) / 2, at.x);
    EXPECT_FLOAT_EQ((plus.yMin + plus.yMax) / 2, at.y);
    // The pointer was put back over the zoom's centre.
    CPoint centre = view->Global2Screen(at);
    const CPoint scroll = view->GetScrollPosition();
    // Subtracting the scroll turns the canvas point into a client point, and ClientToScreen then
    // gives the screen position expected for the pointer.
    centre = CPoint(centre.x - scroll.x, centre.y - scroll.y);
    view->ClientToScreen(&centre);
    EXPECT_EQ(fwtest::PointerPos(), centre);

    // After "+" the previous window is home; two swaps go home and back to plus, and a third
    // returns to home before "=" is tried.
    view->ZoomPrevious();
    view->ZoomPrevious();
    ASSERT_EQ(view->World(), plus);
    view->ZoomPrevious();
    ASSERT_EQ(view->World(), home);
    fwtest::MouseMove(*view, {200, 150});
    fwtest::TypeChars(*view, "=");
    EXPECT_EQ(view->World(), plus);

    fwtest::TypeChars(*view, "-");
    const Window minus = view->World();
    view->ZoomPrevious();
    // "_" after undoing "-" must reproduce the same window, so both keys zoom out the same way.
    fwtest::TypeChars(*view, "_");
    EXPECT_EQ(view->World(), minus);
}

TEST_F(GraphView, ZoomInAtThePointerStopsAtAHundredthOfAMile) {
    view->ZoomHome();
    fwtest::MouseMove(*view, {200, 150});
    // Thirteen halvings of 120 give 120 / 8192 ≈ 0.0146 across; a fourteenth would pass the limit
    // and is refused.
    for (int i = 0; i < 13; ++i) view->DoZoomInFromCursorPos();
    const Window narrow = view->World();
    EXPECT_NEAR(narrow.xMax - narrow.xMin, 120.0 / 8192, 1e-4);
    view->DoZoomInFromCursorPos();  // would be 0.0073 across
    EXPECT_EQ(view->World(), narrow);
    view->ZoomHome();
    EXPECT_FLOAT_EQ(view->World().xMax, 60) << "still responsive";
}

TEST_F(GraphView, AZoomBoxOfTwoClicksBecomesTheWindow) {
    view->ZoomHome();
    view->StartZoomIn();
    // While a zoom box is pending the view reports not ready.
    EXPECT_FALSE(view->IsReady(CPoint(5, 5)));
    const QPoint first(300, 200), second(380, 260);
    // World points are taken before the clicks, because the window does not change until the box
    // is finished.
    const FPOINT anchor = WorldAt(first);
    const FPOINT corner = WorldAt(second);
    const float scale = Scale();
    const QImage before = view->RenderToImage();
    fwtest::MousePress(*view, first);
    fwtest::MouseRelease(*view, first);
    EXPECT_TRUE(view->BoxMode());
    EXPECT_EQ(AfxGetCapture(), view);
    fwtest::MouseMove(*view, second);
    // The pointer is pinned to the box corner on its side: the client's proportions.
    const CSize client = Client();
    const float dx = corner.x - anchor.x;
    // The box keeps the client's proportions, so the vertical half-size follows from the
    // horizontal one.
    const float dy = dx * client.cy / client.cx;
    CPoint pinned = view->Global2Screen(FPOINT{anchor.x + dx, anchor.y + dy});
    const CPoint scroll = view->GetScrollPosition();
    pinned = CPoint(pinned.x - scroll.x, pinned.y - scroll.y);
    view->ClientToScreen(&pinned);
    EXPECT_EQ(fwtest::PointerPos(), pinned);
    const QString png = fwtest::SavePng(*view->GetParentFrame(), "graph_zoom_box");
    EXPECT_FALSE(png.isEmpty());
    const QImage shown = view->RenderToImage();
    // The box spans dx on both sides of the first click, so its left edge lies 80 pixels left of
    // it, where the second click was 80 to the right.
    EXPECT_NE(shown.pixel(first.x() - 80, first.y()), before.pixel(first.x() - 80, first.y()))
        << "the box's left edge is drawn";

    fwtest::MousePress(*view, second);
    fwtest::MouseRelease(*view, second);
    EXPECT_FALSE(view->BoxMode());
    EXPECT_FALSE(view->IsZooming());
    EXPECT_EQ(AfxGetCapture(), nullptr);
    // The box's width fills the client area, around the first click.
    const float half = kCanvasWidth * (2 * dx) / client.cx * 0.5F;
    const Window w = view->World();
    EXPECT_NEAR(w.xMin, anchor.x - half, 1e-3);
    EXPECT_NEAR(w.xMax, anchor.x + half, 1e-3);
    EXPECT_NEAR((w.yMin + w.yMax) / 2, anchor.y, 1e-3);
    EXPECT_NEAR(w.yMax - w.yMin, 2 * half * kCanvasHeight / kCanvasWidth, 1e-3);
    EXPECT_LT(w.xMax - w.xMin, 120 * scale * kCanvasWidth) << "zoomed in";
    view->ZoomPrevious();
    EXPECT_FLOAT_EQ(view->World().xMax, 60);
}

TEST_F(GraphView, ASecondClickOnTheFirstClicksPointChangesNothingAndEndsTheBox) {
    view->ZoomHome();
    const Window home = view->World();
    for (bool zoomIn : {true, false}) {
        zoomIn ? view->StartZoomIn() : view->StartZoomOut();
        fwtest::MousePress(*view, {300, 200});
        fwtest::MouseRelease(*view, {300, 200});
        // A second click on the first click's point makes an empty box: the window stays, and box
        // mode and capture both end.
        fwtest::MousePress(*view, {300, 200});
        fwtest::MouseRelease(*view, {300, 200});
        EXPECT_EQ(view->World(), home) << zoomIn;
        EXPECT_FALSE(view->IsZooming());
        EXPECT_FALSE(view->BoxMode());
        EXPECT_EQ(AfxGetCapture(), nullptr);
    }
    EXPECT_TRUE(view->IsReady(CPoint(5, 5)));
    view->DoZoomInFromCenter();
    EXPECT_FLOAT_EQ(view->World().xMax - view->World().xMin, 60) << "still responsive";
}

TEST_F(GraphView, ARightButtonDragMovesTheWindowByTheDrag) {
    view->ZoomHome();
    const QPoint press(200, 150), release(320, 230);
    const FPOINT grabbed = WorldAt(press);
    const Window before = view->World();
    // Pressing the right button starts panning and marks the view not ready until release.
    fwtest::MousePress(*view, press, Qt::RightButton);
    EXPECT_TRUE(view->PanMode());
    EXPECT_FALSE(view->IsReady(CPoint(5, 5)));
    fwtest::MouseMove(*view, release);
    fwtest::MouseRelease(*view, release, Qt::RightButton);
    EXPECT_FALSE(view->PanMode());
    EXPECT_EQ(AfxGetCapture(), nullptr);
    const Window after = view->World();
    EXPECT_FLOAT_EQ(after.xMax - after.xMin, before.xMax - before.xMin) << "the same size";
    // What was under the press lies under the release, to within a pixel.
    const FPOINT under = WorldAt(release);
    // A tolerance of 1.01 × Scale allows one pixel's worth of rounding.
    EXPECT_NEAR(under.x, grabbed.x, Scale() * 1.01);
    EXPECT_NEAR(under.y, grabbed.y, Scale() * 1.01);
    // The window moves against the drag: 120 pixels right at 0.075 units a pixel takes 9 units off
    // xMin.
    EXPECT_NEAR(after.xMin - before.xMin, -(release.x() - press.x()) * Scale(), Scale() * 1.01);
}

TEST_F(GraphView, DraggingPastTheEdgeUnderCaptureScrollsTenPixelsAMove) {
    view->ZoomHome();
    const CSize client = Client();
    fwtest::MousePress(*view, {200, 150}, Qt::RightButton);
    const CPoint start = view->GetScrollPosition();
    // Past the client edge, each move scrolls 10 pixels whatever the distance; 5 and 6 pixels
    // beyond both give 10.
    fwtest::MouseMove(*view, {client.cx + 5, 150});
    EXPECT_EQ(view->GetScrollPosition(), CPoint(start.x + 10, start.y));
    fwtest::MouseMove(*view, {client.cx + 6, 150});
    EXPECT_EQ(view->GetScrollPosition(), CPoint(start.x + 20, start.y));
    // A pointer above the top scrolls 10 pixels up.
    fwtest::MouseMove(*view, {150, -3});
    EXPECT_EQ(view->GetScrollPosition(), CPoint(start.x + 20, start.y - 10));

    // At the canvas's edge the window jumps by half its width and the scroll goes mid-canvas.
    const Window before = view->World();
    // Only 5 pixels of canvas remain to the right, so the next 10-pixel step cannot be taken by
    // scrolling.
    view->ScrollToPosition(CPoint(kCanvasWidth - client.cx - 5, start.y));
    fwtest::MouseMove(*view, {client.cx + 5, 150});
    const Window after = view->World();
    EXPECT_FLOAT_EQ(after.xMin, before.xMin + 60);
    EXPECT_FLOAT_EQ(after.xMax, before.xMax + 60);
    // The window moves by half its 120 width and the scroll goes to mid-canvas: 800 − cx.
    EXPECT_EQ(view->GetScrollPosition().x, kCanvasWidth / 2 - client.cx);
    fwtest::MouseRelease(*view, {client.cx + 5, 150}, Qt::RightButton);
}

TEST_F(GraphView, TheGridWithRingsOnBlack) {
    view->ZoomHome();
    const QString png = fwtest::SavePng(*view->GetParentFrame(), "graph_grid_rings");
    EXPECT_FALSE(png.isEmpty());
    const QImage shown = view->RenderToImage();
    int yellow = 0, teal = 0;
    // Counts exact palette colours over the whole render, so both the grid and the rings must have
    // left visible pixels.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            yellow += shown.pixel(x, y) == qRgb(255, 255, 0);
            teal += shown.pixel(x, y) == qRgb(0, 128, 128);
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(teal, 100);
}

TEST_F(GraphView, AnIntervalOfAHundredThousandthLeavesTheWindowResponsive) {
    view->ZoomHome();
    const Window home = view->World();
    // A full grid with a dot interval of 0.00001 must still leave the window unchanged and the
    // view responsive.
    view->SetDotInterval(0.00001F, true);
    view->FreshBackground(nullptr);
    fwtest::RunIdle();
    EXPECT_EQ(view->World(), home);
    const QImage shown = view->RenderToImage();
    // At this interval no grid mark is drawn at the client's centre, which stays black.
    EXPECT_EQ(shown.pixel(Client().cx / 2, Client().cy / 2), qRgb(0, 0, 0)) << "no crosses";
    view->DoZoomInFromCenter();
    EXPECT_FLOAT_EQ(view->World().xMax - view->World().xMin, 60);
}

TEST_F(GraphView, ACanvasThatCannotBeMadeIsReportedToTheMessageSink) {
    // A 100,000,000 × 100 canvas forces the background bitmap's creation to fail.
    AfxSetCanvasSizeOverride(CSize(100'000'000, 100));
    CTestGraphView* huge = OpenView();
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->HasBitmap());
    // Exactly one message is expected, asking the user to close windows.
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_EQ(script.Texts()[0], "Message|Too many graphics windows are open.\nClose one or more windows");
    huge->ZoomHome();
    EXPECT_FLOAT_EQ(huge->World().xMax, 60) << "the view stays usable";
}

// Each cursor resource is 32 × 32 with its own hot spot, and an unknown id gives null.
TEST(GraphModule, TheCursorsAreResourcesWithTheirHotSpots) {
    graph::RegisterGraphClasses();
    const std::pair<unsigned, QPoint> cursors[] = {
        {graph::kHandCursorId, {14, 1}}, {graph::kZoomCursorId, {16, 16}}, {graph::kCrossCursorId, {15, 15}}};
    for (const auto& [id, hotSpot] : cursors) {
        const HCURSOR cursor = graph::LoadGraphCursor(id);
        ASSERT_NE(cursor, nullptr) << id;
        EXPECT_EQ(cursor->hotSpot(), hotSpot) << id;
        EXPECT_EQ(cursor->pixmap().size(), QSize(32, 32)) << id;
    }
    EXPECT_EQ(graph::LoadGraphCursor(1999), nullptr);
}

TEST(GraphModule, TheVersionCheckReadsTheLibrarysOwnVersion) {
    using apx::app::ReadModuleVersion;
    // The version read from the built graph.dll must equal the build's own version.
    EXPECT_EQ(ReadModuleVersion(std::string(APX_BIN_DIR) + "/", "graph.dll"), apx::app::kBuildVersion);
    EXPECT_EQ(ReadModuleVersion(APX_OTHER_GRAPH_DIR, "graph.dll"),
              (apx::app::FileVersion{(6u << 16) | 5u, 4u << 16}));
    const std::filesystem::path empty = apx::testing::freshTestDir("graph_module_missing", "");
    // A folder without graph.dll gives no version.
    EXPECT_EQ(ReadModuleVersion(empty.string() + "/", "graph.dll"), std::nullopt);
}

}  // namespace
