// The drawing primitives and the grid of the base graphics view on an image canvas, with
// the view's world window set by hand: one world unit per pixel unless a test says other.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <numbers>

#include "graph/tracks/graph_classes.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/palette.h"

namespace {

// The view with its canvas and window set directly.
class CanvasView : public CGraphView {
public:
    // A canvas of w x h pixels showing world x from -w/2 to w/2 and y from -h/2 to h/2.
    CanvasView(int w, int h) {
        // One world unit per pixel, with world (0, 0) at the canvas centre: on 200 x 200 that is
        // pixel (100, 100). Larger world y is higher up, at smaller pixel y, as the arc and ring
        // checks below rely on.
        m_nBkWidth = w;
        m_nBkHeight = h;
        m_fXMin = -w / 2.0F;
        m_fXMax = w / 2.0F;
        m_fYMin = -h / 2.0F;
        m_fYMax = h / 2.0F;
    }
    // Sets the grid fields directly instead of going through a dialog; the subdivision is kept in
    // a byte.
    void SetGrid(float interval, int subdiv, bool full) {
        m_fDotInterval = interval;
        m_nDotSubdiv = static_cast<unsigned char>(subdiv);
        m_bFullGrid = full;
    }
    // The ring count is kept in a byte; the ring check below shows that a count of zero draws
    // nothing even with rings on.
    void SetRings(bool on, int count, float interval) {
        m_bRings = on;
        m_nRingCount = static_cast<unsigned char>(count);
        m_fRingInterval = interval;
    }
};

class Primitives : public ::testing::Test {
protected:
    void SetUp() override {
        graph::RegisterGraphClasses();
        // The folder doesn't exist, so no lut.dat is read, but loading still sets the fixed
        // colours used below: 15 white, 4 yellow and 8 teal.
        graph::LoadColorTable("/nonexistent/");
    }
    // Runs `draw` on a black image of the view's canvas size.
    template <class Draw>
    QImage Drawn(CanvasView& view, Draw draw, QColor background = Qt::black) {
        // The image takes the size from GetBkSize, the canvas set in the constructor, so pixel
        // positions follow the window mapping.
        const CSize size = view.GetBkSize();
        QImage image(size.cx, size.cy, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        CDC dc(&painter);
        draw(dc);
        return image;
    }
    // Counts non-black pixels with both edges included, clipped to the image so an area may run
    // past its border.
    static int Ink(const QImage& image, QRect area) {
        int count = 0;
        area = area.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0)) ++count;
        return count;
    }
};

TEST_F(Primitives, AnArcWithEqualAnglesDrawsNothingAndZeroToPiIsTheUpperHalf) {
    CanvasView view(200, 200);
    // Start and end angle are both 1, so the arc is empty; colour word 15 draws white.
    const QImage none = Drawn(view, [&](CDC& dc) { view.DrawArc(FPOINT{0, 0}, 50, 1, 1, 15, 1, R2_COPYPEN, &dc); });
    EXPECT_EQ(Ink(none, none.rect()), 0);
    const QImage half = Drawn(view, [&](CDC& dc) {
        view.DrawArc(FPOINT{0, 0}, 50, 0, std::numbers::pi_v<float>, 15, 1, R2_COPYPEN, &dc);
    });
    // With radius 50 the top of the circle is pixel (100, 50), inside this 11 x 11 box.
    EXPECT_GT(Ink(half, QRect(95, 45, 11, 11)), 0) << "the top of the circle";
    // Rows 103 to 199 stay black: an arc from 0 to pi covers only the half above the centre.
    EXPECT_EQ(Ink(half, QRect(0, 103, 200, 97)), 0) << "nothing below the centre";
}

TEST_F(Primitives, AnArcBelowHalfAPixelDrawsNothing) {
    CanvasView view(200, 200);
    // A radius of 0.4 world units is 0.4 pixels here.
    const QImage image = Drawn(view, [&](CDC& dc) { view.DrawArc(FPOINT{0, 0}, 0.4F, 0, 3, 15, 1, R2_COPYPEN, &dc); });
    EXPECT_EQ(Ink(image, image.rect()), 0);
}

TEST_F(Primitives, AnOvalCentred10001PixelsOutsideIsSkippedAndOneAt10000Drawn) {
    CanvasView view(200, 200);
    // Canvas x of world x: trunc(x + 100 + 0.5).
    const auto oval = [&](float x) {
        return Drawn(view, [&](CDC& dc) { view.DrawOval(FPOINT{x, 0}, 15, 10005, 1, R2_COPYPEN, &dc); });
    };
    // -10100.5 maps to canvas x trunc(-10100.5 + 100.5) = -10000, which is 10000 pixels left of
    // the canvas. With radius 10005 its right edge lands at x 5, inside the 10-pixel strip
    // checked.
    const QImage at10000 = oval(-10100.5F);
    EXPECT_GT(Ink(at10000, QRect(0, 90, 10, 21)), 0) << "its right edge reaches the canvas";
    // -10101.5 maps to -10001, one pixel further out: the oval is skipped even though its right
    // edge, at x 4, would still reach the canvas.
    const QImage at10001 = oval(-10101.5F);
    EXPECT_EQ(Ink(at10001, at10001.rect()), 0);
}

TEST_F(Primitives, OvalsWithWorldRadiiBelowHalfAPixelDrawNothing) {
    CanvasView view(200, 200);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    // Radii of 0.4 by 0.4 world units are below half a pixel.
    const QImage tiny =
        Drawn(view, [&](CDC& dc) { view.DrawOval(FPOINT{0, 0}, pen, FSIZE{0.4F, 0.4F}, R2_COPYPEN, &dc); });
    EXPECT_EQ(Ink(tiny, tiny.rect()), 0);
    const QImage ring =
        Drawn(view, [&](CDC& dc) { view.DrawOval(FPOINT{0, 0}, pen, FSIZE{30, 20}, R2_COPYPEN, &dc); });
    // Radii 30 and 20 put the right end at pixel x 130 and the top at pixel y 80.
    EXPECT_GT(Ink(ring, QRect(127, 98, 5, 5)), 0) << "right end at 30 pixels";
    EXPECT_GT(Ink(ring, QRect(98, 79, 5, 3)), 0) << "top at 20 pixels";
    EXPECT_EQ(Ink(ring, QRect(133, 90, 10, 20)), 0) << "nothing beyond";
    // The centre stays black: only the outline is drawn.
    EXPECT_EQ(Ink(ring, QRect(90, 90, 20, 10)), 0) << "not filled";
}

TEST_F(Primitives, PolylinesWithoutAStyleDrawWithTheDcsPenAndFilledOnesWithTheWordsPattern) {
    CanvasView view(200, 200);
    const FPOINT line[] = {{-50, 0}, {50, 0}};
    const QImage own = Drawn(view, [&](CDC& dc) {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&red);
        // Style 0 leaves the DC's selected red pen in use, so the centre pixel (100, 100) on the
        // line is red.
        view.DrawPolyLine(line, 2, 2, 0, 1, 0, R2_COPYPEN, FALSE, &dc);
    });
    EXPECT_EQ(own.pixel(100, 100), qRgb(255, 0, 0));
    // With style 1 the call draws with its own pen, and the same pixel comes out green.
    const QImage styled = Drawn(view, [&](CDC& dc) { view.DrawPolyLine(line, 2, 2, 0, 1, 1, R2_COPYPEN, FALSE, &dc); });
    EXPECT_EQ(styled.pixel(100, 100), qRgb(0, 255, 0));
    const FPOINT square[] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    const QImage filled =
        Drawn(view, [&](CDC& dc) { view.DrawPolyLine(square, 4, 3, 32 * 8 + 1, 1, 1, R2_COPYPEN, TRUE, &dc); });
    int red = 0, white = 0;
    for (int y = 64; y < 136; ++y)
        for (int x = 64; x < 136; ++x) {
            red += filled.pixel(x, y) == qRgb(255, 0, 0);
            white += filled.pixel(x, y) == qRgb(255, 255, 255);
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0) << "an opaque pattern on white";
}

// ---- Grid: a 1000 x 1000 canvas, big crosses of 5 pixels, small ones of 2.

QImage Background(CanvasView& view, short bkColor) {
    // Draws the whole background at 1000 x 1000, where world (0, 0) is pixel (500, 500) and an
    // interval of 100 puts crosses every 100 pixels.
    view.SetBkColor(bkColor);
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(&painter);
    // FreshBackground clears to the background colour word and then draws the grid.
    view.FreshBackground(&dc);
    return image;
}

TEST_F(Primitives, TheGridIsYellowOnBlackAndBlackOnAnyOtherBackground) {
    CanvasView view(1000, 1000);
    view.SetGrid(100, 1, false);
    // Word 0 is black, so the crosses are yellow; the cross at world (100, 0) covers pixel (600,
    // 500).
    EXPECT_EQ(Background(view, 0).pixel(600, 500), qRgb(255, 255, 0));
    const QImage navy = Background(view, 11);
    // On background word 11 the same cross is black.
    EXPECT_EQ(navy.pixel(600, 500), qRgb(0, 0, 0));
    EXPECT_EQ(navy.pixel(10, 10), qRgb(0, 0, 128)) << "cleared to the background colour";
}

TEST_F(Primitives, WithoutFullGridOnlyTheAxesCarryCrosses) {
    CanvasView view(1000, 1000);
    const QRgb yellow = qRgb(255, 255, 0);
    view.SetGrid(100, 1, false);
    const QImage axes = Background(view, 0);
    // (600, 500) and (500, 300) lie on the axes; (600, 600) and (550, 550) don't, so they carry
    // crosses only with the full grid.
    EXPECT_EQ(axes.pixel(600, 500), yellow);
    EXPECT_EQ(axes.pixel(500, 300), yellow);
    EXPECT_NE(axes.pixel(600, 600), yellow);
    EXPECT_NE(axes.pixel(550, 550), yellow);
    view.SetGrid(100, 1, true);
    const QImage full = Background(view, 0);
    EXPECT_EQ(full.pixel(600, 600), yellow);
    EXPECT_EQ(full.pixel(550, 550), yellow);
}

TEST_F(Primitives, MultiplesOfTheIntervalCarryBigCrossesAndSubdivisionZeroMakesAllBig) {
    CanvasView view(1000, 1000);
    const QRgb yellow = qRgb(255, 255, 0);
    view.SetGrid(100, 1, false);
    const QImage two = Background(view, 0);
    // Big crosses reach 5 pixels from their centre: 605 is the tip of the cross at 600.
    EXPECT_EQ(two.pixel(605, 500), yellow) << "big at the interval";
    EXPECT_EQ(two.pixel(552, 500), yellow);
    // With subdivision 1 a small cross sits halfway, at 550; its arm reaches 552 but not 554.
    EXPECT_NE(two.pixel(554, 500), yellow) << "small at the subdivision";
    view.SetGrid(50, 0, false);
    const QImage one = Background(view, 0);
    // With subdivision 0 and interval 50, the cross at 550 is big and reaches 555.
    EXPECT_EQ(one.pixel(555, 500), yellow);
}

// Counts exact teal pixels, entry 8 of the table; unlike Ink it doesn't clip, so the area must lie
// inside the image.
int Teal(const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == qRgb(0, 128, 128);
    return count;
}

TEST_F(Primitives, RangeRingsAreTealAroundTheOrigin) {
    CanvasView view(1000, 1000);
    view.SetGrid(100, 1, false);
    // Two rings 130 pixels apart: radii 130 and 260 around pixel (500, 500).
    view.SetRings(true, 2, 130);
    const QImage rings = Background(view, 0);
    // The first ring's top is near (500, 370) and the second's right side near (760, 500); a third
    // ring would pass x 890, which stays clear.
    EXPECT_GT(Teal(rings, QRect(498, 367, 5, 7)), 0) << "first ring, top";
    EXPECT_GT(Teal(rings, QRect(757, 498, 7, 5)), 0) << "second ring, right";
    EXPECT_EQ(Teal(rings, QRect(886, 490, 8, 20)), 0) << "only two rings";
    // A count of zero draws no ring, although rings are on.
    view.SetRings(true, 0, 130);
    EXPECT_EQ(Teal(Background(view, 0), QRect(0, 0, 1000, 1000)), 0);
}

TEST_F(Primitives, AnIntervalThatIsNotPositiveOrTooFineDrawsNoCrosses) {
    CanvasView view(1000, 1000);
    // Zero, a negative interval and 0.00001 world units (far below a pixel) all leave the origin
    // black, even with the full grid on.
    for (float interval : {0.0F, -10.0F, 0.00001F}) {
        view.SetGrid(interval, 4, true);
        const QImage image = Background(view, 0);
        EXPECT_EQ(image.pixel(500, 500), qRgb(0, 0, 0)) << interval;
    }
}

}  // namespace
