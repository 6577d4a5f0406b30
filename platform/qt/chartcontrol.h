#pragma once
// ChartControl: the charting window a chart view hosts, over a QChartView. It holds a grid of
// values (series x points, a Y and an X for each), a colour and a legend text per series, the
// scales of both axes and style flags, and is written through data channels: a channel is
// opened with the sizes wanted, values are written, and closing it shows them. The value
// kNoPoint shows no point. When the mouse rests on a point the control tells its owner
// window (WM_COMMAND with the control id and kNotifyPointTip), which may change the tip's text
// before it is shown. Tests replace the control by a fake (SetFactory) to refuse channels or
// creation.
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/dc.h"

class QChart;
class QChartView;
class QObject;
class QValueAxis;
class QWidget;

class ChartControl {
public:
    // Data channels.
    enum Channel { kYValues = 1, kColours = 3, kXValues = 6 };
    // How a channel is closed: showing what was written, emptied (the chart cleared), or
    // dropping what was written since it opened (after a failed fill).
    enum Close { kShow, kClear, kDiscard };
    // Axis scale items.
    enum ScaleItem { kYMin = 0, kYMax = 1, kYStep = 2, kXMin = 6, kXMax = 7, kXStep = 8 };
    // Bit of the first creation word: points drawn as markers.
    static constexpr DWORD kMarkers = 0x8;
    // The largest single-precision value: a point that is not shown.
    static constexpr double kNoPoint = 3.4028234663852886e38;

    struct Sizes {
        int series = 0;
        int points = 0;
    };

    ChartControl();
    virtual ~ChartControl();
    ChartControl(const ChartControl&) = delete;
    ChartControl& operator=(const ChartControl&) = delete;

    // A new control from the factory (a plain ChartControl without one).
    static std::unique_ptr<ChartControl> Make();
    using Factory = std::function<std::unique_ptr<ChartControl>()>;
    static Factory SetFactory(Factory factory);

    // The window over `rect` of `parent`; FALSE when it cannot be made.
    virtual BOOL Create(DWORD firstWord, DWORD secondWord, QWidget* parent, const CRect& rect, UINT id);
    BOOL IsCreated() const;
    QWidget* GetWidget() const;
    QChart* GetChart() const { return m_chart; }
    void Resize(int cx, int cy);

    // Opens a channel for `points` x `series` values (0, 0: the sizes there are); the status:
    // 0 opened, other values as the caller judges them.
    virtual int OpenData(int channel, int points, int series);
    // Non-zero when the channel was open.
    virtual BOOL CloseData(int channel, Close how = kShow);
    Sizes GetDataSizes() const;
    BOOL IsChannelOpen(int channel) const { return channel >= 0 && channel < 8 && m_open[channel]; }
    // 0 when written, else a point outside the open channel's sizes.
    virtual int SetValue(int series, int point, double y);
    virtual int SetXValue(int series, int point, double x);
    void SetSeriesColour(int series, COLORREF colour);
    void SetScaleItem(int item, double value);
    void SetLegendText(int series, const CString& text);
    DWORD GetStyle() const { return m_style; }
    void SetStyle(DWORD flags) { m_style = flags; }

    // A logarithmic X axis: values are drawn by their common logarithm, a tick marks each
    // label's value and each of `ticks`, and the labels, tried in their order, are drawn
    // centred on their values as long as each fits on the chart between those drawn before
    // it (the first that does not fit ends the trials); the chart's width decides again
    // whenever it changes.
    struct AxisLabel {
        double value;
        CString text;
    };
    void SetLogXAxis(const std::vector<AxisLabel>& labels, const std::vector<double>& ticks = {});
    // The labels the X axis shows now, from left to right, and the values of its ticks.
    std::vector<CString> GetShownXLabels() const;
    std::vector<double> GetXTickValues() const;
    // An axis whose labels show the value divided by `divisor` with `decimals` decimals, one
    // at each step of its scale (fewer when the steps are too many to read).
    void SetLabelScale(bool xAxis, double divisor, int decimals);
    // The labels an axis shows (empty for an axis without a label scale).
    std::vector<CString> GetAxisLabels(bool xAxis) const;
    BOOL IsLogXAxis() const { return m_logX ? TRUE : FALSE; }
    // Axis captions and the chart title (empty: none).
    void SetXTitle(const CString& text);
    void SetYTitle(const CString& text);
    void SetTitle(const CString& text);
    CString GetXTitle() const;
    CString GetYTitle() const;
    // Vertical lines from the bottom to the top of the plot at these X values, broken
    // where a series crosses them so that the curves stay readable.
    void SetReferenceLines(const std::vector<double>& xs);
    // The drawn pieces of the reference line at `x`: (from, to) in Y.
    std::vector<std::pair<double, double>> GetReferencePieces(double x) const;

    // The chart as an image on the clipboard.
    BOOL CopyToClipboard();
    // Draws the chart into `rect` of `dc` (a printer's), fonts and lines at their screen size.
    void Paint(CDC* dc, const CRect& rect);

    // What is shown: Y and X of a point, the colour of a series.
    double GetShownValue(int series, int point) const;
    double GetShownXValue(int series, int point) const;
    COLORREF GetShownColour(int series) const;
    CString GetShownLegend(int series) const;

    // ---- Points under the mouse and their tips
    // The notification code of a tip about to be shown.
    static constexpr int kNotifyPointTip = 0;
    // How far from a point's centre the mouse still points at it, in pixels.
    static constexpr int kHitRadius = 6;
    struct HitPoint {
        int series = -1;
        int point = -1;
        bool IsValid() const { return series >= 0; }
    };
    // The shown point nearest to `pos` (chart window coordinates) within kHitRadius; of points
    // equally near, the one drawn last, which lies on top. None off the plot.
    HitPoint HitTest(const QPoint& pos) const;
    // Where the values are drawn, and the plot's rectangle, in chart window coordinates.
    QPointF PositionOf(double x, double y) const;
    QRectF GetPlotArea() const;
    // The point under the mouse where it last rested on the chart.
    HitPoint GetPointUnderCursor() const;
    // Decimals of the values a tip shows.
    void SetValueDecimals(int decimals) { m_valueDecimals = decimals; }
    // A point's tip: the series' legend text and a line break (when it has a legend), then
    // its X and Y values.
    CString GetTipText(int series, int point) const;
    // The tip about to be shown; the owner may replace it while it handles the notification.
    const CString& GetShownTip() const { return m_tip; }
    void SetShownTip(const CString& text) { m_tip = text; }
    // The mouse rests at `pos`: the point there gets its tip, which the owner is told of.
    void OnMouseRest(const QPoint& pos, const QPoint& globalPos);
    void OnMouseLeave();

private:
    struct Grid {
        Sizes sizes;
        std::vector<double> y;
        std::vector<double> x;
        std::vector<COLORREF> colours;
        std::vector<CString> legends;
        void Resize(Sizes to);
        std::size_t At(int series, int point) const;
    };
    bool AnyOpen() const;
    bool Writable(int channel, int series, int point) const;
    void Show();
    void ShowReferenceLines();
    void ApplyScales();
    double PlotX(double x) const;
    QPointF ToWindow(const QPointF& chartPos) const;
    void NotifyOwner(int code);

    // Owned by its parent window, which may go first.
    QPointer<QChartView> m_view;
    QChart* m_chart = nullptr;
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    bool m_markers = false;
    bool m_logX = false;
    struct LabelScale {
        bool set = false;
        double divisor = 1.0;
        int decimals = 0;
    };
    LabelScale m_labelScale[2];  // X, Y
    void ApplyLabelScale(bool xAxis);
    // Margins round the plot: room above for the top level label, `right` for the last distance.
    QMargins PlotMargins(int right) const;
    void LayOutLogLabels();
    std::vector<AxisLabel> m_logLabels;
    std::vector<double> m_logTicks;
    QMetaObject::Connection m_plotAreaWatch;
    std::vector<double> m_referenceXs;
    DWORD m_style = 0;
    // Min, max and step of Y (0..2) and X (6..8).
    double m_scale[9] = {0, 100, 10, 0, 0, 0, 0, 100, 10};
    Grid m_shown;
    // What the open channels write, shown when the last one closes.
    Grid m_pending;
    bool m_open[8] = {};

    // The window that is told of tips, and the id it knows this control by.
    QPointer<QWidget> m_owner;
    UINT m_id = 0;
    // Hands the view's mouse rests to OnMouseRest; owned by the view.
    QPointer<QObject> m_mouseFilter;
    QPoint m_cursor;
    bool m_cursorOnChart = false;
    int m_valueDecimals = 2;
    CString m_tip;
};
