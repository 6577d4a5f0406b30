// Drawing with a CDC into an image, checked by pixels, and the print loop on a faked printer
// writing PDF: the pages a view prints with and without a known last page, a page range,
// the device capabilities and drawing rectangle a page gets.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "platform/qt/dc.h"
#include "platform/qt/docview.h"
#include "platform/qt/print.h"

namespace {

// Scans the half-open box from (left, top) to (right, bottom) and stops at the first pixel darker
// than mid-grey, so faint anti-aliased edges do not count; an empty box gives false.
bool Inked(const QImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

// Each test starts from a white 200 x 60 image with the painter begun, and must end the painter
// before reading pixels; RedrawAligned begins it again, so it is called only after an end.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.fill(Qt::white);
        painter.begin(&image);
    }
    // Draws "MMM" at (100, 10) again on a white image, aligned by `align`.
    void RedrawAligned(CDC& dc, UINT align) {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.SetTextAlign(align);
        dc.TextOut(100, 10, "MMM");
        painter.end();
    }
    QImage image{200, 60, QImage::Format_RGB32};
    QPainter painter;
};

TEST_F(DrawingTest, TextIsAnchoredAtItsTopLeftUnlessCentredOrRightAligned) {
    CDC dc(&painter);
    dc.SelectFont(QFont("DejaVu Sans", 10));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(100, 10, "MMM");
    painter.end();
    // The default alignment makes (100, 10) the text's top left, so ink lies only right of x 100
    // and from y 10 down.
    EXPECT_FALSE(Inked(image, 0, 0, 100, 60));
    EXPECT_TRUE(Inked(image, 100, 10, 200, 40));
    EXPECT_FALSE(Inked(image, 0, 0, 200, 10)) << "nothing above the cell's top";

    // Right alignment ends the string at x 100, so there is no ink from x 101 on.
    RedrawAligned(dc, TA_RIGHT);
    EXPECT_TRUE(Inked(image, 0, 10, 100, 40));
    EXPECT_FALSE(Inked(image, 101, 0, 200, 60));

    RedrawAligned(dc, TA_CENTER);
    EXPECT_TRUE(Inked(image, 80, 10, 100, 40));
    EXPECT_TRUE(Inked(image, 100, 10, 120, 40));
}

TEST_F(DrawingTest, TheBackgroundIsOpaqueByDefaultAndLinesLeaveTheirEndPixel) {
    CDC dc(&painter);
    dc.SetBkColor(RGB(255, 0, 0));
    // In the default opaque mode even a blank paints its cell in the background colour, which
    // makes (10, 10) red.
    dc.TextOut(10, 10, " ");
    dc.SelectPen(PS_SOLID, RGB(0, 0, 0));
    dc.MoveTo(0, 50);
    dc.LineTo(10, 50);
    painter.end();
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(qGray(image.pixel(9, 50)), 0);
    // The line from (0, 50) to (10, 50) inks x 0 to 9 and leaves its end pixel white.
    EXPECT_EQ(image.pixel(10, 50), qRgb(255, 255, 255));
}

TEST_F(DrawingTest, TheWindowOriginShiftsDrawingAndTheClipBox) {
    CDC dc(&painter);
    dc.SetClipRect(CRect(0, 0, 100, 30));
    dc.SetWindowOrg(40, 0);
    CRect clip;
    dc.GetClipBox(&clip);
    // The clip box reads back in logical units, shifted by the origin of 40; logical (40, 0) to
    // (42, 2) lands on device pixels 0 and 1.
    EXPECT_EQ(clip, CRect(40, 0, 140, 30));
    dc.FillSolidRect(CRect(40, 0, 42, 2), RGB(0, 0, 0));
    painter.end();
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255));
}

// A view that prints `pages` pages (0: it does not say) and notes what each page got.
class PagesView : public CView {
public:
    explicit PagesView(UINT pages) : m_pages(pages) {}
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        // With 0 no maximum page is set, and the test expects the loop then to print page 1 alone.
        if (m_pages != 0) info->SetMaxPage(m_pages);
        return DoPreparePrinting(info);
    }
    // Each page appends its number and overwrites dpi and draw, so these end up holding the last
    // page's values.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        printed.push_back(info->m_nCurPage);
        dpi = dc->GetDeviceCaps(LOGPIXELSX);
        draw = info->m_rectDraw;
        dc->TextOut(0, 0, "page");
    }
    std::vector<UINT> printed;
    int dpi = 0;
    CRect draw;

private:
    UINT m_pages;
};

class PrintLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both hooks are process-wide and TearDown undoes them. The runner shows no dialog: it
        // writes PDF to out.pdf in the temporary directory, sets a page range when `from` is not
        // 0, and returns TRUE as a confirmed dialog would.
        AfxSetPrinterCapsOverride(CPrinterCaps{300, 300, 2550, 3300, 60, 90, 2400, 3150});
        m_previous = AfxSetPrintDialogRunner([this](QPrinter& printer, CPrintInfo& info) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("out.pdf"));
            if (from != 0) {
                info.m_range = CPrintInfo::kPageNumbers;
                info.SetFromPage(from);
                info.SetToPage(to);
            }
            return TRUE;
        });
    }
    void TearDown() override {
        AfxSetPrintDialogRunner(std::move(m_previous));
        AfxSetPrinterCapsOverride(std::nullopt);
    }
    // The pages of the PDF written, by their page objects.
    int PdfPages() const {
        QFile pdf(dir.filePath("out.pdf"));
        if (!pdf.open(QIODevice::ReadOnly)) return -1;
        // Latin-1 keeps each byte one character, and \b keeps "/Pages" from counting; -1 means no
        // file was written.
        return static_cast<int>(QString::fromLatin1(pdf.readAll()).count(QRegularExpression("/Type\\s*/Page\\b")));
    }
    QTemporaryDir dir;
    UINT from = 0;
    UINT to = 0;

private:
    PrintDialogRunner m_previous;
};

TEST_F(PrintLoopTest, AViewWithoutALastPagePrintsOnePageAndOneWithItPrintsAll) {
    PagesView unknown(0);
    AfxPrintView(&unknown);
    EXPECT_EQ(unknown.printed, (std::vector<UINT>{1}));
    EXPECT_EQ(PdfPages(), 1);
    PagesView three(3);
    // This print overwrites out.pdf, so the next count is of this view's pages alone.
    AfxPrintView(&three);
    EXPECT_EQ(three.printed, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(PdfPages(), 3);
    EXPECT_EQ(three.dpi, 300);
    EXPECT_EQ(three.draw, CRect(0, 0, 2400, 3150));
}

TEST_F(PrintLoopTest, APageRangePrintsOnlyItsPages) {
    from = 2;
    to = 3;
    PagesView five(5);
    AfxPrintView(&five);
    EXPECT_EQ(five.printed, (std::vector<UINT>{2, 3}));
}

}  // namespace
