// A scroll view shown offscreen and driven through the form-test driver: its scroll range
// and where the drawing lands, the mouse messages it gets (order, key-state flags, capture
// beyond the client area), character keys, cursors, the pointer hook and the canvas size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/scrollview.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Opaque red in QRgb form, with alpha in the top byte, so it compares equal to pixels that OnDraw
// fills with RGB(255, 0, 0).
constexpr QRgb kRed = 0xFFFF0000;

// Records each message it receives, so tests can check their order, flags and point. The public
// flags switch on the overlay square, capture on a left press and a cursor on each move.
class RecordingView : public CScrollView {
public:
    void OnDraw(CDC* dc) override {
        ++draws;
        // Logical x 3300 lies far outside an 800-wide client. It shows only when scrolled: at
        // position 3200 it lands at device x 3300 - 3200 = 100, y 10.
        dc->FillSolidRect(CRect(3300, 10, 3301, 11), RGB(255, 0, 0));
    }
    void OnDrawOverlay(CDC* dc) override {
        // A 5 x 5 black square at the top-left, drawn only while band is set; the overlay test
        // reads it at (2, 2).
        if (band) dc->FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 0, 0));
    }
    void OnLButtonDown(UINT flags, CPoint p) override {
        Note("down", flags, p);
        // Holding capture is what lets later moves outside the client area still reach this view.
        if (captureOnDown) AfxSetCapture(this);
    }
    void OnLButtonUp(UINT flags, CPoint p) override { Note("up", flags, p); }
    void OnLButtonDblClk(UINT flags, CPoint p) override { Note("dblclk", flags, p); }
    void OnRButtonDown(UINT flags, CPoint p) override { Note("rdown", flags, p); }
    void OnMouseMove(UINT flags, CPoint p) override {
        Note("move", flags, p);
        // The cursor is set on every move, and the cursor test reads it back through
        // fwtest::CursorOf.
        if (cursor != nullptr) SetCursor(cursor);
    }
    // Only the low byte of the character is kept, which is enough because the test types plain
    // ASCII.
    void OnChar(UINT ch, UINT, UINT) override { chars += static_cast<char>(ch); }
    void Note(const char* what, UINT flags, CPoint p) {
        messages.push_back(what);
        lastFlags = flags;
        last = p;
    }

    std::vector<std::string> messages;
    UINT lastFlags = 0;
    CPoint last;
    std::string chars;
    int draws = 0;
    bool band = false;
    bool captureOnDown = false;
    HCURSOR cursor = nullptr;
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new RecordingView;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, nullptr));
        // With a 4000 x 3000 drawing and an 800 x 600 client, the largest position is (3200,
        // 2400).
        view->SetScrollSizes(MM_TEXT, CSize(4000, 3000));
        QWidget* w = view->GetWidget();
        w->resize(900, 700);
        w->show();
        QApplication::processEvents();
        // The window whose client area (within bars and frame) is 800 x 600.
        const QSize extra = w->size() - view->GetClientWidget()->size();
        // The frame and bar sizes are known only after the first show and layout, so the window is
        // measured at 900 x 700 and then sized to an exact 800 x 600 client.
        w->resize(QSize(800, 600) + extra);
        QApplication::processEvents();
    }
    void TearDown() override {
        // Capture is released here so a test that fails midway does not leave capture to the next
        // test. view is null when the test has already destroyed the window.
        ReleaseCapture();
        if (view != nullptr) view->DestroyWindow();
    }
    RecordingView* view = nullptr;
};

TEST_F(ScrollViewTest, ThePositionStaysInRangeAndTheDrawingMovesByIt) {
    CRect client;
    view->GetClientRect(&client);
    ASSERT_EQ(client, CRect(0, 0, 800, 600));
    view->ScrollToPosition(CPoint(5000, 0));
    // 5000 is clamped to 4000 - 800 = 3200.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(3200, 0));
    const QImage image = view->RenderToImage();
    EXPECT_EQ(image.pixel(100, 10), kRed);
    // The next pixel to the left is not red, so the drawing moved by exactly the scroll position.
    EXPECT_NE(image.pixel(99, 10), kRed);

    view->ScrollToPosition(CPoint(-20, 99999));
    // -20 clamps to 0 and 99999 clamps to 3000 - 600 = 2400.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 2400));
    view->SetScrollSizes(MM_TEXT, CSize(500, 400));
    view->ScrollToPosition(CPoint(100, 100));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0)) << "a drawing smaller than the window does not scroll";
}

TEST_F(ScrollViewTest, TheOverlayIsPaintedAfterTheDrawingAndASentPaintRepaintsAtOnce) {
    view->band = true;
    EXPECT_EQ(view->RenderToImage().pixel(2, 2), qRgb(0, 0, 0));
    view->band = false;
    // Without the overlay, that pixel shows the white background.
    EXPECT_EQ(view->RenderToImage().pixel(2, 2), qRgb(255, 255, 255));
    const int before = view->draws;
    // No events are pumped before the check, so the sent WM_PAINT must call OnDraw before
    // SendMessage returns.
    view->SendMessage(WM_PAINT);
    EXPECT_GT(view->draws, before);
}

TEST_F(ScrollViewTest, ADoubleClickArrivesAsDownUpDoubleClickUpWithKeyStateFlags) {
    fwtest::MouseDoubleClick(*view, {10, 20}, Qt::ShiftModifier);
    EXPECT_EQ(view->messages, (std::vector<std::string>{"down", "up", "dblclk", "up"}));
    // These are the flags from the final up: the shift bit remains, but no button bit because the
    // button has been released.
    EXPECT_EQ(view->lastFlags, UINT(MK_SHIFT));
    EXPECT_EQ(view->last, CPoint(10, 20));

    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        const char* message;
        UINT flags;
    };
    // Each case expects the button's own bit plus one bit for each held modifier.
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, "down", MK_LBUTTON},
        {Qt::LeftButton, Qt::ControlModifier, "down", MK_LBUTTON | MK_CONTROL},
        {Qt::RightButton, Qt::NoModifier, "rdown", MK_RBUTTON},
        {Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, "rdown", MK_RBUTTON | MK_SHIFT | MK_CONTROL},
    };
    for (const Case& c : cases) {
        view->messages.clear();
        fwtest::MousePress(*view, {30, 40}, c.button, c.mods);
        EXPECT_EQ(view->messages, std::vector<std::string>{c.message});
        EXPECT_EQ(view->lastFlags, c.flags) << c.message;
        fwtest::MouseMove(*view, {31, 41}, c.mods);
        EXPECT_EQ(view->lastFlags, c.flags) << "a move while the button is held";
        // The button is released so the next case starts with no button held.
        fwtest::MouseRelease(*view, {31, 41}, c.button, c.mods);
    }
}

TEST_F(ScrollViewTest, OnlyACapturedViewGetsMovesBeyondItsClientArea) {
    fwtest::MouseMove(*view, {50, 50});
    fwtest::MouseMove(*view, {-5, 50});
    // Without capture, the move at x -5 reaches no view, so the last point is still that of the
    // earlier move.
    EXPECT_EQ(view->last, CPoint(50, 50)) << "no capture: the move lies elsewhere";
    EXPECT_EQ(view->lastFlags, 0u) << "moves without a button reach the view";

    view->captureOnDown = true;
    fwtest::MousePress(*view, {50, 50});
    EXPECT_EQ(AfxGetCapture(), view);
    fwtest::MouseMove(*view, {-5, 50});
    EXPECT_EQ(view->last, CPoint(-5, 50));
    EXPECT_EQ(view->lastFlags, UINT(MK_LBUTTON));
    // (900, 700) lies beyond the 800 x 600 client, yet the captured view still receives it.
    fwtest::MouseMove(*view, {900, 700});
    EXPECT_EQ(view->last, CPoint(900, 700));
    ReleaseCapture();
    EXPECT_EQ(AfxGetCapture(), nullptr);

    AfxSetCapture(view);
    view->DestroyWindow();
    // Nulling view keeps TearDown from destroying the window a second time.
    view = nullptr;
    EXPECT_EQ(AfxGetCapture(), nullptr) << "a destroyed window holds no capture";
}

TEST_F(ScrollViewTest, CharactersCursorsAndThePointerHook) {
    fwtest::TypeChars(*view, "a1 ");
    EXPECT_EQ(view->chars, "a1 ");

    // An XPM cursor image: 8 x 8 pixels, 2 colours, 1 character per pixel. The hot spot (3, 3) is
    // passed below.
    static const char* const kCross[] = {"8 8 2 1", ". c None", "# c #000000", "...#....", "...#....", "...#....",
                                         "########", "...#....", "...#....", "...#....", "...#...."};
    view->cursor = AfxCursorFromXpm(kCross, 3, 3);
    ASSERT_NE(view->cursor, nullptr);
    fwtest::MouseMove(*view, {60, 60});
    EXPECT_EQ(fwtest::CursorOf(*view).shape(), Qt::BitmapCursor);
    EXPECT_EQ(fwtest::CursorOf(*view).hotSpot(), QPoint(3, 3));
    view->cursor = AfxLoadStandardCursor(IDC_SIZEALL);
    fwtest::MouseMove(*view, {61, 60});
    EXPECT_EQ(fwtest::CursorOf(*view).shape(), Qt::SizeAllCursor);

    std::vector<CPoint> moved;
    // The hook records each requested position. The previous hook is restored right after the
    // call, so other code is not affected.
    const CursorPosHook previous = AfxSetCursorPosHook([&](CPoint p) { moved.push_back(p); });
    CPoint target(100, 80);
    view->ClientToScreen(&target);
    SetCursorPos(target.x, target.y);
    AfxSetCursorPosHook(previous);
    EXPECT_EQ(moved, std::vector<CPoint>{target});
    // The pointer position reported afterwards is the one that was just set.
    EXPECT_EQ(fwtest::PointerPos(), target);
    fwtest::MouseMove(*view, {10, 10});
    CPoint seen(10, 10);
    view->ClientToScreen(&seen);
    // After a real move the reported pointer follows the mouse again, rather than keeping the
    // value that was set.
    EXPECT_EQ(fwtest::PointerPos(), seen) << "a real move is seen again";
}

TEST(CanvasSize, IsTwiceTheAvailableScreenUnlessATestFixesIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Without an override, the canvas is twice the primary screen's available area; passing
    // std::nullopt restores this default.
    EXPECT_EQ(AfxCanvasSize(), CSize(2 * area.width(), 2 * area.height()));
    AfxSetCanvasSizeOverride(CSize(1000, 500));
    EXPECT_EQ(AfxCanvasSize(), CSize(1000, 500));
    AfxSetCanvasSizeOverride(std::nullopt);
    EXPECT_EQ(AfxCanvasSize(), CSize(2 * area.width(), 2 * area.height()));
}

}  // namespace
