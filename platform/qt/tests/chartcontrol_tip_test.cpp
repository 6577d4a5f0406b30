// The chart control's points under the mouse: which shown point lies under a position, the
// tip of a point, and the owner window told of a tip before it is shown.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QGraphicsView>
#include <QLineSeries>
#include <cmath>
#include <vector>

#include "platform/qt/chartcontrol.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Tests the chart control's hit testing, tip texts and tip notices on a small dialog that owns one
// chart holding two series on fixed 0..100 axes. SetUp fills the data between OpenData and
// CloseData, lets the chart lay itself out, and only then stores the plot rectangle, so At() can
// turn values into pixels without asking the control. Positions are checked against Qt's own
// mapping of a drawn point. The owner subclass records each WM_COMMAND the chart sends and the
// point under the cursor at that moment, and may replace the tip before it is shown.
constexpr UINT kChartId = 1001;

// The chart's owner: records the tip notifications and may rewrite the tip.
class CChartOwner : public CDialog {
public:
    // The dialog is built from template 9600, which the fixture registers before Create looks it
    // up.
    CChartOwner() : CDialog(9600) {}
    ChartControl* chart = nullptr;
    std::vector<WPARAM> notices;
    std::vector<ChartControl::HitPoint> under;
    CString replacement;

    // Only WM_COMMAND carrying the chart's id is taken here: wParam holds the id in its low word
    // and the notice code in its high word, as the test checks with MAKEWPARAM. The point under
    // the cursor is sampled while the notice is handled. Returning 0 keeps the message from
    // CDialog; every other message goes on to it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && LOWORD(wParam) == kChartId) {
            notices.push_back(wParam);
            under.push_back(chart->GetPointUnderCursor());
            // An empty replacement leaves the chart's own tip text in place.
            if (!replacement.IsEmpty()) chart->SetShownTip(replacement);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Two series on axes 0..100 (X and Y):
//   0 "A": (0, 0), (20, 50), (60, 50), not shown
//   1 "":  (60, 50) on top of A's third point, (100, 100), (40, 150) above the plot, not shown
class ChartTips : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplates("dialog 9600 \"Chart\" 0 0 300 200 style popup caption\nend\n");
        ASSERT_TRUE(owner.Create(9600));
        // The owner is made larger than the chart's 500 by 380 rectangle so the whole chart lies
        // inside it.
        owner.GetWidget()->resize(520, 400);
        owner.ShowWindow(SW_SHOW);
        ASSERT_TRUE(chart.Create(ChartControl::kMarkers, 0, owner.GetWidget(),
                                 CRect(0, 0, 500, 380), kChartId));
        owner.chart = &chart;
        // Both axes are fixed to 0..100 so At()'s linear mapping holds, and a Y of 150 falls above
        // the plot.
        for (int item : {ChartControl::kXMin, ChartControl::kYMin}) chart.SetScaleItem(item, 0.0);
        for (int item : {ChartControl::kXMax, ChartControl::kYMax}) chart.SetScaleItem(item, 100.0);
        // kNoPoint as a Y value marks the fourth point of each series as not shown; its X of 0 is
        // only a filler.
        const double no = ChartControl::kNoPoint;
        const double values[2][4][2] = {{{0, 0}, {20, 50}, {60, 50}, {0, no}},
                                        {{60, 50}, {100, 100}, {40, 150}, {0, no}}};
        // Y and X data are opened before any value is set and closed, in reverse order, once every
        // point is filled.
        ASSERT_EQ(chart.OpenData(ChartControl::kYValues, 4, 2), 0);
        ASSERT_EQ(chart.OpenData(ChartControl::kXValues, 0, 0), 0);
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 4; ++p) {
                ASSERT_EQ(chart.SetXValue(s, p, values[s][p][0]), 0);
                ASSERT_EQ(chart.SetValue(s, p, values[s][p][1]), 0);
            }
        // Series 1 gets no legend, so its tip has a single line.
        chart.SetLegendText(0, "A");
        chart.CloseData(ChartControl::kXValues);
        chart.CloseData(ChartControl::kYValues);
        // One decimal, so a tip reads "20.0, 50.0".
        chart.SetValueDecimals(1);
        // Lets the chart lay itself out first; a plot rectangle read before that would put every
        // At() position in the wrong place.
        QCoreApplication::processEvents();
        plot = chart.GetPlotArea();
    }
    void TearDown() override {
        owner.DestroyWindow();
        // Deletes widgets scheduled with deleteLater now, before the next test builds its own
        // owner and chart.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Where the value pair lies on the plot, worked out from the plot's rectangle.
    QPoint At(double x, double y, int dx = 0, int dy = 0) const {
        // Screen Y grows downwards, so Y is measured up from the plot's bottom. For example, with
        // a plot whose left edge is at 40 and width is 400, X = 20 maps to 40 + 0.2 * 400 = 120;
        // dx and dy then shift the result by pixels.
        return QPointF(plot.left() + x / 100.0 * plot.width() + dx,
                       plot.bottom() - y / 100.0 * plot.height() + dy)
            .toPoint();
    }

    CChartOwner owner;
    ChartControl chart;
    QRectF plot;
};

TEST_F(ChartTips, PointsLieWhereTheChartDrawsThem) {
    // The plot has to be large enough that the few-pixel offsets used below stay small next to the
    // spacing between points.
    ASSERT_GT(plot.width(), 300);
    ASSERT_GT(plot.height(), 200);
    EXPECT_TRUE(QRectF(chart.GetWidget()->rect()).contains(plot));
    // Qt's own position of a drawn point, in the chart window's coordinates.
    QChart* qchart = chart.GetChart();
    ASSERT_FALSE(qchart->series().isEmpty());
    auto* view = static_cast<QChartView*>(chart.GetWidget());
    // Series value to chart position to scene to view; the viewport's offset is then added because
    // mapFromScene gives viewport coordinates while the control works in the QChartView widget's.
    const QPointF inScene =
        qchart->mapToScene(qchart->mapToPosition(QPointF(20, 50), qchart->series().first()));
    const QPointF drawn = QPointF(view->mapFromScene(inScene)) + QPointF(view->viewport()->pos());
    EXPECT_NEAR(chart.PositionOf(20, 50).x(), drawn.x(), 1.0);
    EXPECT_NEAR(chart.PositionOf(20, 50).y(), drawn.y(), 1.0);
}

TEST_F(ChartTips, OnALogarithmicAxisPointsLieWhereTheChartDrawsThem) {
    chart.SetScaleItem(ChartControl::kXMin, 1.0);
    // The axis minimum moves to 1 first, since a logarithm of 0 is undefined.
    chart.SetLogXAxis({{1.0, "1"}, {10.0, "10"}, {100.0, "100"}});
    QCoreApplication::processEvents();
    QChart* qchart = chart.GetChart();
    auto* view = static_cast<QChartView*>(chart.GetWidget());
    // 20 is drawn at log10(20) of the axis from 0 (1) to 2 (100).
    const QPointF inScene = qchart->mapToScene(
        qchart->mapToPosition(QPointF(std::log10(20.0), 50), qchart->series().first()));
    const QPointF drawn = QPointF(view->mapFromScene(inScene)) + QPointF(view->viewport()->pos());
    EXPECT_NEAR(chart.PositionOf(20, 50).x(), drawn.x(), 1.0);
    EXPECT_NEAR(chart.PositionOf(20, 50).y(), drawn.y(), 1.0);
    // The hit test at Qt's drawn pixel finds (20, 50), so hit testing follows the logarithmic
    // mapping as well.
    const ChartControl::HitPoint hit = chart.HitTest(drawn.toPoint());
    EXPECT_EQ(hit.series, 0);
    EXPECT_EQ(hit.point, 1);
}

TEST_F(ChartTips, HitTestFindsTheShownPointNearThePosition) {
    struct Case {
        const char* where;
        QPoint pos;
        int series;
        int point;
    };
    // r + 2 pixels beside a point lies just beyond the reach of a hit.
    const int r = ChartControl::kHitRadius;
    const Case cases[] = {
        {"on a point", At(20, 50), 0, 1},
        {"a few pixels beside it", At(20, 50, 3, -3), 0, 1},
        {"just outside its reach", At(20, 50, r + 2, 0), -1, -1},
        {"on the line between two points", At(40, 50), -1, -1},
        {"on the plot's corner", At(0, 0), 0, 0},
        {"two series on one spot: the one drawn last", At(60, 50, 1, 1), 1, 0},
        {"a point above the plot is not shown", At(40, 150), -1, -1},
        {"left of the plot, in the axis labels", At(0, 50, -30, 0), -1, -1},
        {"off the chart window", QPoint(-40, -40), -1, -1},
    };
    // Each case carries its description into any failure message.
    for (const Case& c : cases) {
        const ChartControl::HitPoint hit = chart.HitTest(c.pos);
        EXPECT_EQ(hit.series, c.series) << c.where;
        EXPECT_EQ(hit.point, c.point) << c.where;
    }
}

TEST_F(ChartTips, ATipShowsTheLegendOverTheValuesWithTheValueDecimals) {
    // The legend comes on the first line, then "x, y" with the value decimals; a series index past
    // the last one, or a point that is not shown, gives an empty tip.
    EXPECT_STREQ(chart.GetTipText(0, 1), "A\n20.0, 50.0");
    EXPECT_STREQ(chart.GetTipText(1, 1), "100.0, 100.0") << "a series without a legend: one line";
    EXPECT_STREQ(chart.GetTipText(0, 3), "") << "a point that is not shown";
    EXPECT_STREQ(chart.GetTipText(2, 0), "");
    chart.SetValueDecimals(0);
    EXPECT_STREQ(chart.GetTipText(0, 1), "A\n20, 50");
}

TEST_F(ChartTips, TheOwnerIsToldOfATipAndMayRewriteIt) {
    // A rest two pixels to the right of (20, 50) produces exactly one notice; with no replacement
    // set, the chart's own tip is shown.
    fwtest::RestMouse(chart.GetWidget(), At(20, 50, 2, 0));
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0], MAKEWPARAM(kChartId, ChartControl::kNotifyPointTip));
    EXPECT_EQ(owner.under[0].series, 0);
    EXPECT_EQ(owner.under[0].point, 1);
    EXPECT_EQ(fwtest::ToolTipText(), "A\n20.0, 50.0");

    // At (60, 50) both series share the spot; the notice reports series 1, the one drawn last, and
    // the owner's text replaces the tip.
    owner.replacement = "A - mine\n60.0, 50.0";
    fwtest::RestMouse(chart.GetWidget(), At(60, 50));
    ASSERT_EQ(owner.notices.size(), 2u);
    EXPECT_EQ(owner.under[1].series, 1);
    EXPECT_EQ(fwtest::ToolTipText(), "A - mine\n60.0, 50.0");

    // Away from every point: no notice, and the tip goes (Qt lets it fade first).
    fwtest::RestMouse(chart.GetWidget(), At(40, 50));
    EXPECT_EQ(owner.notices.size(), 2u);
    // qWaitFor keeps processing events until the tip is gone or its timeout runs out.
    EXPECT_TRUE(QTest::qWaitFor([] { return fwtest::ToolTipText().isEmpty(); }));
    EXPECT_FALSE(chart.GetPointUnderCursor().IsValid());
}

}  // namespace
