// Drawing into images, checked pixel by pixel against what the drawing calls promise: arcs
// and their direction, excluded right and bottom edges, pattern brushes, raster operations,
// alternate polygon fill, regions, memory DCs, origins and clipping, and bad input that
// must draw nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/qt/dc.h"

namespace {

// Full alpha is needed, since pixels read from a Format_RGB32 image always carry alpha 0xFF.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

class GdiTest : public ::testing::Test {
protected:
    // Draws with `draw` on a fresh white image of `w` x `h`.
    QImage Draw(const std::function<void(CDC&)>& draw, int w = 100, int h = 100) {
        // Each call builds its own image, painter and CDC, so no drawing state carries from one
        // Draw to the next.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDC dc(&painter);
        draw(dc);
        painter.end();
        return image;
    }
    // Looks at the 3 x 3 pixels around (x, y), skipping those outside the image, so a curve
    // passing one pixel off still counts.
    static bool InkedNear(const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) != kWhite)
                    return true;
        return false;
    }
};

// A memory DC drawing into a bitmap of `w` x `h` of its own.
struct MemoryCanvas {
    // The bitmap is created before the DC and selected into it; members are destroyed in reverse
    // order, so `dc` goes before `bitmap`.
    MemoryCanvas(int w, int h) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
    }
    CBitmap bitmap;
    CDC dc;
};

TEST_F(GdiTest, ArcsRunCounterClockwiseAndEqualPointsDrawTheWholeEllipse) {
    // A circle of radius 20 around (20, 20); the right end (40, 20), the top (20, 0).
    struct Case {
        CPoint start, end;
        bool upperRight, lowerLeft, left, bottom;
    };
    // The box (0, 0, 41, 41) leaves out its right and bottom edge, giving a circle over pixels 0
    // to 40. Counterclockwise from the right end to the top covers only the upper right quarter;
    // from the top to the right it passes the left and bottom. (90, 20) lies off the circle but
    // points the same way from the centre as (40, 20).
    const Case cases[] = {
        {{40, 20}, {20, 0}, true, false, false, false},  // right to top: a quarter
        {{20, 0}, {40, 20}, false, true, true, true},    // top to right: three quarters
        {{40, 20}, {40, 20}, true, true, true, true},    // the same point: all of it
        {{90, 20}, {90, 20}, true, true, true, true},    // radials only give directions
    };
    for (const Case& c : cases) {
        const QImage image =
            Draw([&](CDC& dc) { dc.Arc(0, 0, 41, 41, c.start.x, c.start.y, c.end.x, c.end.y); });
        SCOPED_TRACE(testing::Message() << "from " << c.start.x << "," << c.start.y << " to "
                                        << c.end.x << "," << c.end.y);
        EXPECT_EQ(InkedNear(image, 34, 6), c.upperRight);
        EXPECT_EQ(InkedNear(image, 6, 34), c.lowerLeft);
        EXPECT_EQ(InkedNear(image, 0, 20), c.left);
        EXPECT_EQ(InkedNear(image, 20, 40), c.bottom);
        EXPECT_FALSE(InkedNear(image, 20, 20)) << "an arc is no pie";
    }
}

TEST_F(GdiTest, RectanglesLeaveOutTheirRightAndBottomEdgesAndLinesTheirEndPixel) {
    const QImage image = Draw([](CDC& dc) {
        CBrush red(RGB(255, 0, 0));
        dc.SelectObject(&red);
        dc.Rectangle(10, 10, 20, 20);
        dc.MoveTo(0, 30);
        dc.LineTo(10, 30);
        dc.MoveTo(30, 0);
        dc.LineTo(35, 5);
        dc.MoveTo(50, 10);
        dc.LineTo(50, 0);
    });
    // The default black pen outlines x 10 and 19 but not 20, and y 19 but not 20; the inside takes
    // the red brush.
    EXPECT_EQ(image.pixel(10, 15), kBlack);
    EXPECT_EQ(image.pixel(19, 15), kBlack);
    EXPECT_EQ(image.pixel(20, 15), kWhite);
    EXPECT_EQ(image.pixel(15, 19), kBlack);
    EXPECT_EQ(image.pixel(15, 20), kWhite);
    EXPECT_EQ(image.pixel(15, 15), kRed) << "filled with the brush";
    // Each line stops one pixel short: (0, 30) to (10, 30) ends at x 9, the diagonal to (35, 5) at
    // (34, 4), and the upward line from (50, 10) at (50, 1).
    EXPECT_EQ(image.pixel(9, 30), kBlack);
    EXPECT_EQ(image.pixel(10, 30), kWhite);
    EXPECT_EQ(image.pixel(34, 4), kBlack);
    EXPECT_EQ(image.pixel(35, 5), kWhite);
    EXPECT_EQ(image.pixel(50, 1), kBlack);
    EXPECT_EQ(image.pixel(50, 0), kWhite);
}

TEST_F(GdiTest, MergePenNotTurnsWhiteIntoThePenColourAndBlackIntoWhite) {
    const QImage image = Draw([](CDC& dc) {
        dc.FillSolidRect(CRect(0, 0, 50, 20), RGB(0, 0, 0));
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush brush(RGB(255, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        // Merge-pen-not gives pen OR NOT destination. Over black, NOT gives white and white OR red
        // stays white; over white, NOT gives black and black OR red is red. The outline follows
        // the same rule.
        dc.SetROP2(R2_MERGEPENNOT);
        dc.Rectangle(0, 0, 100, 20);
    });
    EXPECT_EQ(image.pixel(25, 10), kWhite);
    EXPECT_EQ(image.pixel(75, 10), kRed);
    EXPECT_EQ(image.pixel(0, 0), kWhite) << "the outline too";
    EXPECT_EQ(image.pixel(99, 0), kRed);
}

// An 8 x 8 pattern brush made the way a graphics view makes one from a monochrome cell: the
// cell copied into a colour bitmap, coloured by merge-pen-not, then tiled.
TEST_F(GdiTest, APatternBrushColoursOnlyItsSetPixelsAndTilesFromTheOrigin) {
    const WORD rows[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    CBitmap cell;
    ASSERT_TRUE(cell.CreateBitmap(8, 8, 1, 1, rows));
    const QImage image = Draw([&](CDC& screen) {
        CDC cellDC, small;
        cellDC.CreateCompatibleDC(&screen);
        small.CreateCompatibleDC(&screen);
        CBitmap colour;
        colour.CreateCompatibleBitmap(&screen, 8, 8);
        cellDC.SelectObject(&cell);
        small.SelectObject(&colour);
        // Copying the monochrome cell into the colour bitmap and then merging red by merge-pen-not
        // turns the cell's white pixels red and its black ones white.
        small.BitBlt(0, 0, 8, 8, &cellDC, 0, 0, SRCCOPY);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush solid(RGB(255, 0, 0));
        small.SelectObject(&pen);
        small.SelectObject(&solid);
        small.SetROP2(R2_MERGEPENNOT);
        small.Rectangle(0, 0, 8, 8);
        small.SelectObject(static_cast<CBitmap*>(nullptr));
        CBrush pattern;
        ASSERT_TRUE(pattern.CreatePatternBrush(&colour));
        // The blue underneath shows what the brush would leave uncovered. The box 0 to 16 holds
        // two tiles each way, and NULL_PEN draws no outline, so (15, 15) is pattern too.
        screen.FillSolidRect(CRect(0, 0, 40, 40), RGB(0, 0, 255));
        screen.SelectObject(&pattern);
        screen.SelectStockObject(NULL_PEN);
        screen.Rectangle(0, 0, 16, 16);
    });
    for (const QPoint p : {QPoint(0, 0), QPoint(8, 0), QPoint(0, 8), QPoint(8, 8)})
        EXPECT_EQ(image.pixel(p), kRed);
    for (const QPoint p : {QPoint(1, 0), QPoint(0, 1), QPoint(7, 7), QPoint(15, 15), QPoint(9, 8)})
        EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y() << ": the brush is opaque";
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255)) << "outside the figure";
}

TEST_F(GdiTest, AnAlternateFilledStarHasAnEmptyCentre) {
    std::vector<CPoint> star;
    for (int i = 0; i < 5; ++i) {
        // The angles step 144 degrees from -90, the top, so consecutive points skip a tip and the
        // edges cross; alternate filling leaves the central pentagon unfilled, because a ray from
        // it crosses an even number of edges.
        const double a = (-90 + 144 * i) * std::numbers::pi / 180;  // every second tip
        star.emplace_back(50 + static_cast<int>(std::lround(40 * std::cos(a))),
                          50 + static_cast<int>(std::lround(40 * std::sin(a))));
    }
    const QImage image = Draw([&](CDC& dc) {
        CBrush red(RGB(255, 0, 0));
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_PEN);
        EXPECT_TRUE(dc.Polygon(star.data(), 5));
    });
    EXPECT_EQ(image.pixel(50, 50), kWhite);
    EXPECT_EQ(image.pixel(50, 25), kRed) << "inside the top tip";
    EXPECT_EQ(image.pixel(5, 95), kWhite);
}

TEST_F(GdiTest, TwoOverlappingSquareRegionsIntersectToTheOverlap) {
    const CPoint a[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const CPoint b[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    CRgn first, second, both;
    ASSERT_TRUE(first.CreatePolygonRgn(a, 4, ALTERNATE));
    ASSERT_TRUE(second.CreatePolygonRgn(b, 4, ALTERNATE));
    EXPECT_NE(both.CombineRgn(&first, &second, RGN_AND), NULLREGION);
    EXPECT_TRUE(both.PtInRegion(10, 10));
    EXPECT_FALSE(both.PtInRegion(5, 5));
    const QImage image = Draw([&](CDC& dc) {
        CBrush black(RGB(0, 0, 0));
        dc.FillRgn(&both, &black);
    });
    // The squares cover 0 to 20 and 10 to 30, so they overlap on pixels 10 to 19 only, with 20
    // left out.
    EXPECT_EQ(image.pixel(10, 10), kBlack);
    EXPECT_EQ(image.pixel(19, 19), kBlack);
    for (const QPoint p : {QPoint(9, 10), QPoint(10, 9), QPoint(20, 19), QPoint(19, 20),
                           QPoint(5, 5), QPoint(25, 25)})
        EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y();
}

TEST_F(GdiTest, BadInputDrawsNothingAndFailsNothing) {
    const QImage image = Draw([](CDC& dc) {
        const CPoint two[] = {{0, 0}, {50, 50}};
        CRgn line;
        // Two points enclose no area, so the region is refused, and filling with it or with its
        // intersection with an empty region fails.
        EXPECT_FALSE(line.CreatePolygonRgn(two, 2, ALTERNATE));
        CBrush black(RGB(0, 0, 0));
        EXPECT_FALSE(dc.FillRgn(&line, &black));
        CRgn none, overlap;
        EXPECT_EQ(overlap.CombineRgn(&line, &none, RGN_AND), NULLREGION);
        EXPECT_FALSE(dc.FillRgn(&overlap, &black));

        // A box of zero width and a box given right to left are both refused.
        EXPECT_FALSE(dc.Arc(10, 10, 10, 60, 0, 0, 0, 0));
        EXPECT_FALSE(dc.Arc(60, 60, 20, 20, 0, 0, 90, 90));

        CDC empty;
        empty.CreateCompatibleDC(&dc);
        EXPECT_FALSE(dc.BitBlt(0, 0, 50, 50, &empty, 0, 0, SRCCOPY));
        EXPECT_FALSE(dc.BitBlt(0, 0, 50, 50, nullptr, 0, 0, SRCCOPY));
        EXPECT_FALSE(dc.Polygon(two, 1));
        EXPECT_FALSE(dc.Polyline(two, 1));
        EXPECT_FALSE(dc.Rectangle(30, 30, 30, 40));
        EXPECT_EQ(empty.SetPixel(1, 1, RGB(0, 0, 0)), CLR_INVALID)
            << "a memory DC without a bitmap";

        CBitmap tooLarge;
        // 100,000,000 x 10 is a billion pixels, and the failure leaves no handle.
        EXPECT_FALSE(tooLarge.CreateCompatibleBitmap(&dc, 100'000'000, 10))
            << "more pixels than an image holds";
        EXPECT_FALSE(tooLarge.GetSafeHandle());
    });
    QImage white(100, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    // Every call above failed without drawing, so the image equals a plain white one.
    EXPECT_EQ(image, white);
}

TEST_F(GdiTest, XorTwiceRestoresAnImageAndOnAWindowPaintsWhiteInDifference) {
    const auto figure = [](CDC& dc) {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetROP2(R2_XORPEN);
        dc.Rectangle(10, 10, 60, 40);
        const CPoint band[] = {{5, 5}, {5, 50}, {70, 50}, {70, 5}, {5, 5}};
        dc.Polyline(band, 5);
    };
    const QImage twice = Draw([&](CDC& dc) {
        dc.FillSolidRect(CRect(0, 0, 30, 100), RGB(0, 128, 0));
        figure(dc);
        figure(dc);
    });
    QImage before(100, 100, QImage::Format_RGB32);
    before.fill(Qt::white);
    QPainter(&before).fillRect(0, 0, 30, 100, QColor(0, 128, 0));
    // XOR with the same colour twice gives back the original pixels, the green strip included.
    EXPECT_EQ(twice, before);

    const QImage once = Draw([&](CDC& dc) { figure(dc); });
    EXPECT_EQ(once.pixel(10, 20), qRgb(0, 255, 255)) << "red XOR white on an image";
    const QImage window = Draw([&](CDC& dc) {
        dc.FillSolidRect(CRect(0, 0, 100, 20), RGB(0, 0, 0));
        // Once the DC is marked as on a window, XOR drawing changes rule: the test expects black
        // where the outline crosses white and white where it crosses the black strip at the top.
        dc.SetOnWindow(TRUE);
        figure(dc);
    });
    EXPECT_EQ(window.pixel(10, 20), kBlack) << "white in difference over white";
    EXPECT_EQ(window.pixel(20, 10), kWhite) << "white in difference over black";
    EXPECT_EQ(window.pixel(5, 30), kBlack);
}

TEST_F(GdiTest, StyledPensBreakTheirLineAtAnyWidth) {
    struct Case {
        int style;
        int width;
    };
    const Case cases[] = {{PS_DASH, 1},  {PS_DOT, 1},  {PS_DASHDOT, 1}, {PS_DASHDOTDOT, 1},
                          {PS_DASH, 3},  {PS_DOT, 3},  {PS_DASHDOT, 3}, {PS_DASHDOTDOT, 3},
                          {PS_SOLID, 3}, {PS_SOLID, 1}};
    for (const Case& c : cases) {
        const QImage image = Draw([&](CDC& dc) {
            CPen pen(c.style, c.width, RGB(0, 0, 0));
            dc.SelectObject(&pen);
            dc.MoveTo(5, 50);
            dc.LineTo(95, 50);
        });
        int inked = 0;
        // The 80 pixels from x 10 to 89 keep away from the line's ends; a solid pen inks all of
        // them, a styled one only some.
        for (int x = 10; x < 90; ++x) inked += image.pixel(x, 50) == kBlack;
        SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.width);
        if (c.style == PS_SOLID)
            EXPECT_EQ(inked, 80);
        else
            EXPECT_TRUE(inked > 0 && inked < 80) << inked;
        // The pixels above and below (10, 50) are inked exactly when the pen is 3 wide and (10,
        // 50) falls on a dash rather than on a gap.
        EXPECT_EQ(image.pixel(10, 51) != kWhite && image.pixel(10, 49) != kWhite,
                  c.width == 3 && image.pixel(10, 50) == kBlack)
            << "a wide pen is wide";
    }
}

TEST_F(GdiTest, BitBltCopiesByLogicalPositionAndOriginsAndClipsShiftDrawing) {
    MemoryCanvas canvas(200, 100);
    CDC& memory = canvas.dc;
    memory.FillSolidRect(CRect(150, 20, 152, 22), RGB(255, 0, 0));
    EXPECT_EQ(memory.GetPixel(150, 20), RGB(255, 0, 0));

    const QImage image = Draw([&](CDC& dc) {
        dc.SetViewportOrg(-100, 0);  // the window shows canvas x 100 onwards
        // The red square at canvas (150, 20) lands at device (50, 20), 100 to the left.
        EXPECT_TRUE(dc.BitBlt(100, 0, 100, 100, &memory, 100, 0, SRCCOPY));
        dc.SetViewportOrg(0, 0);
        // A window origin of -60 puts logical 0 at device 60, so the logical clip 0 to 5 lets the
        // 20 x 20 fill ink only device 60 to 64; the clip box still reads back in logical units.
        dc.SetWindowOrg(-60, 0);
        dc.IntersectClipRect(0, 0, 5, 5);
        dc.FillSolidRect(CRect(0, 0, 20, 20), RGB(0, 0, 0));
        CRect clip;
        dc.GetClipBox(&clip);
        EXPECT_EQ(clip, CRect(0, 0, 5, 5));
    });
    EXPECT_EQ(image.pixel(50, 20), kRed);
    EXPECT_EQ(image.pixel(49, 20), kWhite);
    EXPECT_EQ(image.pixel(60, 0), kBlack);
    EXPECT_EQ(image.pixel(64, 4), kBlack);
    EXPECT_EQ(image.pixel(65, 4), kWhite) << "clipped";
}

// A window larger than its canvas: the part beyond the bitmap keeps the window's own white.
TEST_F(GdiTest, BitBltBeyondTheSourceBitmapLeavesTheDestinationAlone) {
    MemoryCanvas canvas(60, 40);
    CDC& memory = canvas.dc;
    memory.FillSolidRect(CRect(0, 0, 60, 40), RGB(0, 0, 255));
    memory.FillSolidRect(CRect(50, 30, 52, 32), RGB(255, 0, 0));

    const QImage image =
        Draw([&](CDC& dc) { EXPECT_TRUE(dc.BitBlt(10, 5, 90, 90, &memory, 40, 20, SRCCOPY)); });
    EXPECT_EQ(image.pixel(20, 15), kRed) << "canvas (50, 30)";
    EXPECT_EQ(image.pixel(29, 24), qRgb(0, 0, 255)) << "the canvas's last pixel";
    EXPECT_EQ(image.pixel(30, 15), kWhite) << "right of the canvas";
    EXPECT_EQ(image.pixel(15, 25), kWhite) << "below the canvas";
    EXPECT_EQ(image.pixel(5, 2), kWhite) << "outside the blit";
}

TEST_F(GdiTest, RasterCapsComeFromThePrinterAndScreensBlit) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(&painter);
    EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT);
    // rasterCaps is not given here, so it keeps the member's default, which the test expects to
    // include RC_BITBLT; set to 0 it is reported as 0.
    CPrinterCaps caps{300, 300, 2550, 3300, 60, 90, 2400, 3150};
    dc.SetPrinting(caps, FALSE);
    EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT)
        << "a printer blits unless it says otherwise";
    caps.rasterCaps = 0;
    dc.SetPrinting(caps, FALSE);
    EXPECT_EQ(dc.GetDeviceCaps(RASTERCAPS), 0);
}

TEST_F(GdiTest, SetPixelIgnoresTheMixModeAndEllipsesExcludeTheirEdges) {
    const QImage image = Draw([](CDC& dc) {
        dc.SetROP2(R2_XORPEN);
        // SetPixel writes red as given even under XOR, where a pen would give red XOR white.
        dc.SetPixel(3, 3, RGB(255, 0, 0));
        dc.SetROP2(R2_COPYPEN);
        // The box 10 to 31 inks outline columns 10 to 30, leaving out 31; the inside takes the
        // DC's default white brush.
        dc.Ellipse(10, 10, 31, 31);
    });
    EXPECT_EQ(image.pixel(3, 3), kRed);
    EXPECT_EQ(image.pixel(10, 20), kBlack);
    EXPECT_EQ(image.pixel(30, 20), kBlack);
    EXPECT_EQ(image.pixel(31, 20), kWhite);
    EXPECT_EQ(image.pixel(20, 31), kWhite);
    EXPECT_EQ(image.pixel(20, 20), kWhite) << "the stock white brush";
}

}  // namespace
