// The demonstration graphics view, driven as a user drives it: apx started offscreen on a copy
// of the demo study, the view opened through its document template, a rubber band dragged
// beyond the window under mouse capture, rendered on screen and printed to PDF.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <filesystem>

#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/demo/demo_canvas.h"
#include "apx/app/tests/demo/demo_form.h"
#include "apx/res/ids.h"
#include "platform/qt/frame.h"
#include "platform/qt/print.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;

// Scans row by row and returns true at the first pixel whose gray level is below 128, darker than
// mid-gray. A blank white page, or a null image with no rows, gives false.
bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

class DemoCanvas : public ::testing::Test {
protected:
    // The canvas size override is set before the application starts, so the view's total size is
    // 1600 by 1200, as the first test checks. InstallDemo must run before InstallDemoCanvas
    // because it registers the resources. The frame is then shrunk to 640 by 480, so the canvas is
    // larger than the window and the view can scroll.
    void SetUp() override {
        AfxSetCanvasSizeOverride(CSize(1600, 1200));
        ASSERT_TRUE(app.StartOnDemoCopy());
        demo::InstallDemo(app.App());
        demo::InstallDemoCanvas(app.App());
        CDocument* doc = app.OpenDocument(IDR_DEMO_CANVAS);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = dynamic_cast<CDemoCanvasView*>(doc->GetNextView(pos));
        ASSERT_NE(view, nullptr);
        frame = view->GetParentFrame();
        frame->MoveWindow(0, 0, 640, 480);
    }
    // Releases capture in case a test ended mid-drag, and clears the size override so later
    // fixtures get the framework's own canvas size.
    void TearDown() override {
        ReleaseCapture();
        AfxSetCanvasSizeOverride(std::nullopt);
    }
    // The view printed into a PDF under the home, its first page as a PNG image.
    QImage PrintedPage(const char* name) {
        const fs::path pdf = app.Home().root / (std::string(name) + ".pdf");
        AfxSetPrinterCapsOverride(CPrinterCaps{150, 150, 1275, 1650, 30, 30, IDS_NOISE_AT_CURSOR_KEY, 1590});
        // Replaces the print dialog with a runner that accepts at once and sends the output to the
        // PDF file. The previous runner and the printer caps are restored right after the print,
        // before any expectation can end the method early.
        const PrintDialogRunner previous = AfxSetPrintDialogRunner([&](QPrinter& printer, CPrintInfo&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return TRUE;
        });
        const BOOL printed = AfxPrintView(view);
        AfxSetPrintDialogRunner(previous);
        AfxSetPrinterCapsOverride(std::nullopt);
        EXPECT_TRUE(printed);
        const fs::path png = app.Home().root / name;
        QProcess render;
        // With -singlefile, pdftoppm writes only one page, to the given path plus ".png", which is
        // why the image is loaded from png + ".png". If the renderer fails, the QImage is null,
        // and the first test checks for that.
        render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", QString::fromStdString(pdf.string()),
                                  QString::fromStdString(png.string())});
        // Waits up to 60000 ms for the renderer.
        EXPECT_TRUE(render.waitForFinished(60000));
        return QImage(QString::fromStdString(png.string() + ".png"));
    }

    fwtest::Script script;
    apptest::AppDriver app{"DemoCanvas"};
    CDemoCanvasView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(DemoCanvas, ARubberBandFollowsTheMouseBeyondTheWindowAndIsNeverPrinted) {
    // The total size equals the override set in SetUp.
    EXPECT_EQ(view->GetTotalSize(), CSize(1600, 1200));
    const QImage before = view->RenderToImage();
    const QImage printedBefore = PrintedPage("before");
    ASSERT_FALSE(printedBefore.isNull());
    EXPECT_TRUE(HasInk(printedBefore)) << "the page shows the drawing";

    // Pressing at (200,150) anchors the band and takes mouse capture. While the drag lasts, the
    // pointer is a cross.
    fwtest::MousePress(*view, {200, 150});
    EXPECT_EQ(AfxGetCapture(), view);
    EXPECT_EQ(fwtest::CursorOf(*view).shape(), Qt::CrossCursor);
    // (-5,60) lies outside the client area; only capture lets this move reach the view. The band
    // now spans x from -5 to 200 and y from 60 to 150.
    fwtest::MouseMove(*view, {-5, 60});
    EXPECT_LT(view->LastMouse().x, 0) << "moves beyond the window reach the captured view";
    EXPECT_TRUE(view->HasBand());
    fwtest::SavePng(*frame, "demo_canvas_band");
    const QImage during = view->RenderToImage();
    // With no scrolling, client and canvas points match. So (200,100) lies on the band's right
    // edge at x=200, (100,60) lies on its top edge at y=60, and (100,100) lies strictly inside the
    // band.
    EXPECT_NE(during.pixel(200, 100), before.pixel(200, 100)) << "the band's right edge";
    EXPECT_NE(during.pixel(100, 60), before.pixel(100, 60)) << "its top edge";
    EXPECT_EQ(during.pixel(100, 100), before.pixel(100, 100)) << "inside it the canvas shows";
    // The band is painted by OnDrawOverlay on screen only, so the printed page is identical to the
    // one printed before the drag.
    EXPECT_EQ(PrintedPage("during"), printedBefore) << "printing leaves the band out";

    // Releasing the button ends the band and gives up capture, so the screen returns pixel for
    // pixel to its state before the drag.
    fwtest::MouseRelease(*view, {-5, 60});
    EXPECT_EQ(AfxGetCapture(), nullptr);
    EXPECT_FALSE(view->HasBand());
    fwtest::SavePng(*frame, "demo_canvas_after");
    EXPECT_EQ(view->RenderToImage(), before);
    EXPECT_EQ(PrintedPage("after"), printedBefore);
}

// Outside a drag the view shows its own bitmap cursor with its hot spot at (0,0). During a drag,
// Escape, typed as character 0x1B, ends the band and frees capture without a button release.
TEST_F(DemoCanvas, EscapeDropsTheBandAndThePointerIsTheViewsOwnOutsideADrag) {
    fwtest::MouseMove(*view, {50, 50});
    EXPECT_EQ(fwtest::CursorOf(*view).shape(), Qt::BitmapCursor);
    EXPECT_EQ(fwtest::CursorOf(*view).hotSpot(), QPoint(0, 0));
    fwtest::MousePress(*view, {50, 50});
    fwtest::MouseMove(*view, {120, 90});
    fwtest::TypeChars(*view, "\x1b");
    EXPECT_FALSE(view->HasBand());
    EXPECT_EQ(AfxGetCapture(), nullptr);
}

TEST_F(DemoCanvas, ScrollingShowsTheCanvasByItsPosition) {
    // The request is clamped to the largest scroll position, the total size minus the client size
    // on each axis.
    view->ScrollToPosition(CPoint(100000, 100000));
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(1600 - client.Width(), 1200 - client.Height()));
    view->ScrollToPosition(CPoint(0, 0));
    const QImage top = view->RenderToImage();
    // Scrolling right by 10 shifts the picture left by 10, so a pixel at x in the moved image
    // matches the pixel at x+10 in the unscrolled one.
    view->ScrollToPosition(CPoint(10, 0));
    const QImage moved = view->RenderToImage();
    EXPECT_EQ(moved.copy(0, 0, 200, 200), top.copy(10, 0, 200, 200));
    fwtest::SavePng(*app.MainFrame(), "demo_canvas_main");
}

}  // namespace
