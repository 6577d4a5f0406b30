/*
 * Wraps a Qt chart view as a line-chart control whose data is written through numbered channels.
 * OpenData copies the shown grid into a pending one, and SetValue, SetXValue and SetSeriesColour
 * write into that copy. When CloseData closes the last open channel, the pending grid becomes the
 * shown one and Show rebuilds every series. Scales set through SetScaleItem reach the axes via
 * ApplyScales, which also redraws reference lines; after SetLogXAxis, the x axis plots log10 of x
 * and lays out as many labels as fit. Mouse rests on the viewport reach OnMouseRest through a
 * filter, which hit-tests the shown points, sets a tip and notifies the owner. Create must succeed
 * first: without a view most calls do nothing or return an error.
 */
#include "platform/qt/chartcontrol.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHelpEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/qt/qtutil.h"
#include "platform/qt/wnd.h"

namespace {

ChartControl::Factory& TheFactory() {
    // A function-local static, built on first use whatever the order of static initialisation.
    static ChartControl::Factory factory;
    return factory;
}

// Values at or above kNoPoint, NaN and infinities are never drawn, hit or tipped; Show breaks a
// series' line at them.
bool Hidden(double value) { return value >= ChartControl::kNoPoint || !std::isfinite(value); }

QColor ToQColor(COLORREF c) {
    // COLORREF keeps red in the low byte, then green, then blue: 0x0000FF is pure red.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Hands the chart window's mouse rests (Qt's tool-tip requests) and leaves to the control.
class MouseRestFilter : public QObject {
public:
    MouseRestFilter(ChartControl* control, QWidget* window)
        : QObject(window), m_control(control), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ToolTip && widget != nullptr) {
            const auto* help = static_cast<QHelpEvent*>(event);
            // Mapped from the watched viewport to the view, the coordinates PositionOf and HitTest
            // use.
            const QPoint pos = widget->mapTo(m_window, help->pos());
            AfxDispatch([&] { m_control->OnMouseRest(pos, help->globalPos()); });
            // Consuming the event keeps Qt from showing a tip of its own; OnMouseRest shows or
            // hides one.
            return true;
        }
        if (event->type() == QEvent::Leave) m_control->OnMouseLeave();
        return QObject::eventFilter(watched, event);
    }

private:
    ChartControl* m_control;
    QWidget* m_window;
};

}  // namespace

// ---- The grid of values

void ChartControl::Grid::Resize(Sizes to) {
    // Values keep their series and point across a resize; new y values are 0 and new x values
    // their point index. Example: 2x3 to 3x2 keeps points 0-1 of series 0-1, drops point 2, and
    // adds series 2 with y 0, 0 and x 0, 1. Legends are resized keeping their texts, while colours
    // are left alone.
    std::vector<double> oldY = std::move(y);
    std::vector<double> oldX = std::move(x);
    const Sizes from = sizes;
    sizes = to;
    const std::size_t count = static_cast<std::size_t>(to.series) * static_cast<std::size_t>(to.points);
    y.assign(count, 0.0);
    x.assign(count, 0.0);
    for (int s = 0; s < to.series; ++s)
        for (int p = 0; p < to.points; ++p) {
            const bool kept = s < from.series && p < from.points;
            // The old offset uses the old point count, since At already uses the new sizes.
            const std::size_t old = static_cast<std::size_t>(s) * static_cast<std::size_t>(from.points) + p;
            y[At(s, p)] = kept ? oldY[old] : 0.0;
            x[At(s, p)] = kept ? oldX[old] : p;
        }
    legends.resize(static_cast<std::size_t>(to.series));
}

std::size_t ChartControl::Grid::At(int series, int point) const {
    // Series-major: series s fills indexes s*points up to (s+1)*points-1.
    return static_cast<std::size_t>(series) * static_cast<std::size_t>(sizes.points) + static_cast<std::size_t>(point);
}

// ---- Creation

ChartControl::ChartControl() = default;

ChartControl::~ChartControl() {
    // The window may outlive the control (it belongs to its parent): it must not call back.
    QObject::disconnect(m_plotAreaWatch);
    // Deleting the filter stops rests reaching this control; a view with no parent is owned here,
    // so it is deleted too.
    delete m_mouseFilter.data();
    if (m_view && m_view->parent() == nullptr) delete m_view;
}

BOOL ChartControl::IsCreated() const { return m_view ? TRUE : FALSE; }

// The top label of the level axis sits on the plot's top edge: half of it lies above.
QMargins ChartControl::PlotMargins(int right) const {
    const int label = m_axisY != nullptr ? QFontMetrics(m_axisY->labelsFont()).height() : 0;
    // Top margin is half the label height plus 4, at least 4: a 14-pixel label font gives 11.
    // Callers pass 4 on the right, or 16 when the x axis has category labels.
    return QMargins(4, std::max(4, label / 2 + 4), right, 4);
}

std::unique_ptr<ChartControl> ChartControl::Make() {
    // A set factory's result is returned; otherwise a plain ChartControl.
    return TheFactory() ? TheFactory()() : std::make_unique<ChartControl>();
}

ChartControl::Factory ChartControl::SetFactory(Factory factory) {
    // Returns the previous factory so a caller can restore it; an empty Factory brings back the
    // plain default.
    Factory old = std::move(TheFactory());
    TheFactory() = std::move(factory);
    return old;
}

BOOL ChartControl::Create(DWORD firstWord, DWORD, QWidget* parent, const CRect& rect, UINT id) {
    // Fails when already created. Only kMarkers of the first word is read, and the second word is
    // ignored.
    if (m_view) return FALSE;
    m_markers = (firstWord & kMarkers) != 0;
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    // Hidden until Show finds a named series to list.
    m_chart->legend()->hide();
    m_chart->setBackgroundRoundness(0);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_axisX = new QValueAxis;
    m_axisY = new QValueAxis;
    for (QValueAxis* axis : {m_axisX, m_axisY}) {
        axis->setTickType(QValueAxis::TicksDynamic);
        // %g drops trailing zeros from tick labels.
        axis->setLabelFormat("%g");
    }
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_chart->setMargins(PlotMargins(4));
    m_view = new QChartView(m_chart, parent);
    m_view->setObjectName(QStringLiteral("chart_%1").arg(id));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_owner = parent;
    m_id = id;
    // Parented to the view and watching its viewport, where the mouse events arrive.
    m_mouseFilter = new MouseRestFilter(this, m_view);
    m_view->viewport()->installEventFilter(m_mouseFilter);
    // Applies m_scale to the axes before the first show.
    ApplyScales();
    m_view->show();
    return TRUE;
}

QWidget* ChartControl::GetWidget() const { return m_view.data(); }

void ChartControl::Resize(int cx, int cy) {
    if (m_view) m_view->resize(cx, cy);
}

// ---- Channels

bool ChartControl::AnyOpen() const { return std::any_of(std::begin(m_open), std::end(m_open), [](bool o) { return o; }); }

int ChartControl::OpenData(int channel, int points, int series) {
    // Returns -3 without a view or for a channel outside 0-7, otherwise 0.
    if (!m_view || channel < 0 || channel >= 8) return -3;
    // The first channel of a batch starts pending as a copy of what is shown, so unwritten
    // channels keep their values.
    if (!AnyOpen()) m_pending = m_shown;
    m_open[channel] = true;
    const Sizes wanted{series, points};
    // Only the y channel resizes, and only for nonzero sizes that differ; the colour channel only
    // grows the list, new colours black.
    if (channel == kYValues && (series != 0 || points != 0) &&
        (series != m_pending.sizes.series || points != m_pending.sizes.points))
        m_pending.Resize(wanted);
    if (channel == kColours && series > static_cast<int>(m_pending.colours.size()))
        m_pending.colours.resize(static_cast<std::size_t>(series), RGB(0, 0, 0));
    return 0;
}

BOOL ChartControl::CloseData(int channel, Close how) {
    // FALSE for a channel not open.
    if (channel < 0 || channel >= 8 || !m_open[channel]) return FALSE;
    m_open[channel] = false;
    // kDiscard drops every pending change of every channel. kClear resets x to point indexes on
    // the x channel, and on any other channel resizes the grid to no series and no points.
    if (how == kDiscard) {
        m_pending = m_shown;
    } else if (how == kClear && channel == kXValues) {
        for (int s = 0; s < m_pending.sizes.series; ++s)
            for (int p = 0; p < m_pending.sizes.points; ++p) m_pending.x[m_pending.At(s, p)] = p;
    } else if (how == kClear) {
        m_pending.Resize({});
    }
    // Closing the last open channel publishes the pending grid and redraws it.
    if (!AnyOpen()) {
        m_shown = m_pending;
        Show();
    }
    return TRUE;
}

// Sizes of the shown grid, not of one being written.
ChartControl::Sizes ChartControl::GetDataSizes() const { return m_shown.sizes; }

bool ChartControl::Writable(int channel, int series, int point) const {
    // A write needs its channel open and a point inside the pending grid.
    return m_open[channel] && series >= 0 && point >= 0 && series < m_pending.sizes.series &&
           point < m_pending.sizes.points;
}

int ChartControl::SetValue(int series, int point, double y) {
    // -1 leaves everything unchanged.
    if (!Writable(kYValues, series, point)) return -1;
    m_pending.y[m_pending.At(series, point)] = y;
    return 0;
}

int ChartControl::SetXValue(int series, int point, double x) {
    if (!Writable(kXValues, series, point)) return -1;
    m_pending.x[m_pending.At(series, point)] = x;
    return 0;
}

void ChartControl::SetSeriesColour(int series, COLORREF colour) {
    // Ignored unless the colour channel is open and series is below the count OpenData grew the
    // list to.
    if (!m_open[kColours] || series < 0 || series >= static_cast<int>(m_pending.colours.size())) return;
    m_pending.colours[static_cast<std::size_t>(series)] = colour;
}

void ChartControl::SetLegendText(int series, const CString& text) {
    // While any channel is open, the text goes to pending and appears at publish; otherwise it
    // changes what is shown at once.
    Grid& grid = AnyOpen() ? m_pending : m_shown;
    if (series < 0 || series >= static_cast<int>(grid.legends.size())) return;
    grid.legends[static_cast<std::size_t>(series)] = text;
    if (!AnyOpen()) Show();
}

void ChartControl::SetScaleItem(int item, double value) {
    // Items below 0 or above kXStep are ignored.
    if (item < 0 || item > kXStep) return;
    m_scale[item] = value;
    ApplyScales();
}

// ---- What is shown

double ChartControl::GetShownValue(int series, int point) const {
    // Out-of-range indexes return 0, as the other getters return black or an empty text.
    if (series < 0 || point < 0 || series >= m_shown.sizes.series || point >= m_shown.sizes.points) return 0.0;
    return m_shown.y[m_shown.At(series, point)];
}

double ChartControl::GetShownXValue(int series, int point) const {
    if (series < 0 || point < 0 || series >= m_shown.sizes.series || point >= m_shown.sizes.points) return 0.0;
    return m_shown.x[m_shown.At(series, point)];
}

COLORREF ChartControl::GetShownColour(int series) const {
    if (series < 0 || series >= static_cast<int>(m_shown.colours.size())) return RGB(0, 0, 0);
    return m_shown.colours[static_cast<std::size_t>(series)];
}

CString ChartControl::GetShownLegend(int series) const {
    if (series < 0 || series >= static_cast<int>(m_shown.legends.size())) return {};
    return m_shown.legends[static_cast<std::size_t>(series)];
}

void ChartControl::ApplyScales() {
    if (!m_view) return;
    // The anchor puts a tick on min; a step of zero or less keeps the axis's previous interval.
    const auto apply = [](QValueAxis* axis, double min, double max, double step) {
        axis->setRange(min, max);
        axis->setTickAnchor(min);
        if (step > 0) axis->setTickInterval(step);
    };
    apply(m_axisY, m_scale[kYMin], m_scale[kYMax], m_scale[kYStep]);
    ApplyLabelScale(false);
    // A log x axis skips its label scale, since LayOutLogLabels owns its labels.
    if (!m_logX) ApplyLabelScale(true);
    // The log range is log10 of the scale's ends and has no step.
    if (m_logX)
        m_axisX->setRange(PlotX(m_scale[kXMin]), PlotX(m_scale[kXMax]));
    else
        apply(m_axisX, m_scale[kXMin], m_scale[kXMax], m_scale[kXStep]);
    // Reference pieces depend on the y scale, so they are rebuilt whenever the scales change.
    if (!m_referenceXs.empty()) Show();
}

// x at or below 0 is clamped to 1e-12, so it plots at -12 instead of giving an undefined log.
double ChartControl::PlotX(double x) const { return m_logX ? std::log10(std::max(x, 1e-12)) : x; }

void ChartControl::SetLogXAxis(const std::vector<AxisLabel>& labels, const std::vector<double>& ticks) {
    if (!m_view) return;
    // The new axis keeps the old title. Series are detached first so none still refers to the
    // deleted axis, and Show at the end rebuilds them on the new one.
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Distances are marked below the axis, not across the plot.
    axis->setGridLineVisible(false);
    axis->setTitleText(m_axisX->titleText());
    for (QAbstractSeries* series : m_chart->series()) series->detachAxis(m_axisX);
    m_chart->removeAxis(m_axisX);
    delete m_axisX;
    m_axisX = axis;
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    // Room for the last label, which sits on the plot's right edge.
    m_chart->setMargins(PlotMargins(16));
    m_logX = true;
    m_logLabels = labels;
    m_logTicks = ticks;
    LayOutLogLabels();
    // The labels that fit change with the plot's width.
    if (!m_plotAreaWatch)
        m_plotAreaWatch = QObject::connect(m_chart, &QChart::plotAreaChanged, m_view, [this] { LayOutLogLabels(); });
    ApplyScales();
    Show();
}

void ChartControl::LayOutLogLabels() {
    auto* axis = dynamic_cast<QCategoryAxis*>(m_axisX);
    if (axis == nullptr || !m_logX) return;
    // Each label centred on its value, tried in order while each fits on the chart between
    // the ones drawn, 2 pixels to spare on either side.
    const QRectF plot = m_chart->plotArea();
    const QRectF whole = m_chart->rect();
    const double low = PlotX(m_scale[kXMin]), high = PlotX(m_scale[kXMax]);
    const QFontMetricsF metrics(axis->labelsFont());
    std::vector<std::pair<double, double>> drawn;  // left and right edges
    std::vector<double> shownValues;
    for (const AxisLabel& label : m_logLabels) {
        // A zero or reversed range, or a plot with no width, shows no labels.
        if (high <= low || plot.width() <= 0) break;
        const double x = plot.left() + (PlotX(label.value) - low) / (high - low) * plot.width();
        const double half = metrics.horizontalAdvance(toQ(label.text)) / 2.0;
        double left = whole.left(), right = whole.right();
        // The free span is bounded by the nearest drawn label edges on each side of x, or by the
        // chart's edges.
        for (const auto& [from, to] : drawn) {
            if (to <= x) left = std::max(left, to + 2.0);
            if (from >= x) right = std::min(right, from - 2.0);
        }
        // The first label that does not fit ends the loop, so later labels are not tried.
        if (x - half < left || x + half > right) break;
        drawn.emplace_back(x - half, x + half);
        shownValues.push_back(label.value);
    }
    // Every tick and label value a category, unlabelled ones with blanks of their own.
    std::vector<std::pair<double, QString>> categories;
    // Each unlabelled category gets one more blank than the last, since the axis tells categories
    // apart by their texts.
    int blanks = 0;
    const auto add = [&](double value, const QString& text) {
        for (const auto& c : categories)
            if (c.first == value) return;
        categories.emplace_back(value, text.isEmpty() ? QString(++blanks, QLatin1Char(' ')) : text);
    };
    for (const AxisLabel& label : m_logLabels) {
        const bool shown = std::find(shownValues.begin(), shownValues.end(), label.value) != shownValues.end();
        add(label.value, shown ? toQ(label.text) : QString());
    }
    for (double tick : m_logTicks) add(tick, QString());
    std::sort(categories.begin(), categories.end());
    QStringList texts;
    for (const auto& c : categories) texts << c.second;
    // A plot-area change that fits the same labels leaves the axis untouched.
    if (texts == axis->categoriesLabels()) return;
    for (const QString& old : axis->categoriesLabels()) axis->remove(old);
    for (const auto& [value, text] : categories) axis->append(text, PlotX(value));
}

std::vector<CString> ChartControl::GetShownXLabels() const {
    std::vector<CString> out;
    // Blank placeholder categories are left out.
    if (auto* axis = dynamic_cast<QCategoryAxis*>(m_axisX))
        for (const QString& label : axis->categoriesLabels())
            if (!label.trimmed().isEmpty()) out.push_back(fromQ(label));
    return out;
}

std::vector<double> ChartControl::GetXTickValues() const {
    std::vector<double> out;
    if (auto* axis = dynamic_cast<QCategoryAxis*>(m_axisX))
        for (const QString& label : axis->categoriesLabels()) out.push_back(std::pow(10.0, axis->endValue(label)));
    return out;
}

void ChartControl::SetLabelScale(bool xAxis, double divisor, int decimals) {
    // A zero divisor, or a call before Create, is ignored.
    if (!m_view || divisor == 0.0) return;
    QValueAxis*& axis = xAxis ? m_axisX : m_axisY;
    // On the first call for an axis, a category axis takes its place, keeping the title and
    // reattaching the series. The reference updates m_axisX or m_axisY in place.
    if (dynamic_cast<QCategoryAxis*>(axis) == nullptr) {
        auto* labelled = new QCategoryAxis;
        labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        labelled->setTitleText(axis->titleText());
        for (QAbstractSeries* series : m_chart->series()) series->detachAxis(axis);
        m_chart->removeAxis(axis);
        delete axis;
        axis = labelled;
        m_chart->addAxis(axis, xAxis ? Qt::AlignBottom : Qt::AlignLeft);
        for (QAbstractSeries* series : m_chart->series()) series->attachAxis(axis);
        // Room at the right for a label on the plot's edge, as in SetLogXAxis.
        if (xAxis) m_chart->setMargins(PlotMargins(16));
    }
    m_labelScale[xAxis ? 0 : 1] = {true, divisor, decimals};
    ApplyScales();
}

void ChartControl::ApplyLabelScale(bool xAxis) {
    const LabelScale& scale = m_labelScale[xAxis ? 0 : 1];
    auto* axis = dynamic_cast<QCategoryAxis*>(xAxis ? m_axisX : m_axisY);
    if (!scale.set || axis == nullptr) return;
    // Labels are removed before the checks below, so a step of zero or less, or max at or below
    // min, leaves the axis unlabelled.
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    const double min = m_scale[xAxis ? kXMin : kYMin];
    const double max = m_scale[xAxis ? kXMax : kYMax];
    double step = m_scale[xAxis ? kXStep : kYStep];
    if (step <= 0 || max <= min) return;
    constexpr double kMostLabels = 20;
    while ((max - min) / step > kMostLabels) step *= 2;
    // The tiny slack lets max itself get a label despite rounding in the running sum.
    for (double value = min; value <= max + step * 1e-9; value += step)
        axis->append(QString::number(value / scale.divisor, 'f', scale.decimals), value);
    axis->setStartValue(min);
}

std::vector<CString> ChartControl::GetAxisLabels(bool xAxis) const {
    std::vector<CString> out;
    if (auto* axis = dynamic_cast<QCategoryAxis*>(xAxis ? m_axisX : m_axisY))
        for (const QString& label : axis->categoriesLabels()) out.emplace_back(label.toStdString().c_str());
    return out;
}

void ChartControl::SetXTitle(const CString& text) {
    if (m_axisX != nullptr) m_axisX->setTitleText(toQ(text));
}

void ChartControl::SetYTitle(const CString& text) {
    if (m_axisY != nullptr) m_axisY->setTitleText(toQ(text));
}

CString ChartControl::GetXTitle() const { return m_axisX != nullptr ? fromQ(m_axisX->titleText()) : CString(); }
CString ChartControl::GetYTitle() const { return m_axisY != nullptr ? fromQ(m_axisY->titleText()) : CString(); }

void ChartControl::SetTitle(const CString& text) {
    if (m_chart != nullptr) m_chart->setTitle(toQ(text));
}

void ChartControl::SetReferenceLines(const std::vector<double>& xs) {
    m_referenceXs = xs;
    Show();
}

std::vector<std::pair<double, double>> ChartControl::GetReferencePieces(double x) const {
    // Splits the vertical line at x to leave a gap around each shown point whose x equals it
    // exactly. Example: a y scale of 0-100 gives a gap of 1.5, so a point at 40 yields pieces
    // 0-38.5 and 41.5-100.
    const double bottom = m_scale[kYMin];
    const double top = m_scale[kYMax];
    // The gap above and below a crossing: a marker's worth of the plot's height.
    const double gap = (top - bottom) * 0.015;
    std::vector<double> crossings;
    for (int s = 0; s < m_shown.sizes.series; ++s)
        for (int p = 0; p < m_shown.sizes.points; ++p)
            if (m_shown.x[m_shown.At(s, p)] == x && !Hidden(m_shown.y[m_shown.At(s, p)]))
                crossings.push_back(m_shown.y[m_shown.At(s, p)]);
    std::sort(crossings.begin(), crossings.end());
    std::vector<std::pair<double, double>> pieces;
    double from = bottom;
    for (double y : crossings) {
        if (y - gap > from) pieces.emplace_back(from, std::min(y - gap, top));
        // max stops the start moving back when two crossings lie closer together than two gaps.
        from = std::max(from, y + gap);
    }
    if (from < top) pieces.emplace_back(from, top);
    return pieces;
}

void ChartControl::ShowReferenceLines() {
    // Grey one-pixel series with their legend markers hidden; Show's removeAllSeries takes them
    // away with the data series.
    for (double x : m_referenceXs)
        for (const auto& [from, to] : GetReferencePieces(x)) {
            auto* line = new QLineSeries;
            line->setPen(QPen(QColor(128, 128, 128), 1.0));
            line->append(PlotX(x), from);
            line->append(PlotX(x), to);
            m_chart->addSeries(line);
            line->attachAxis(m_axisX);
            line->attachAxis(m_axisY);
            for (QLegendMarker* marker : m_chart->legend()->markers(line)) marker->setVisible(false);
        }
}

// Each series is drawn as lines through its shown points; a hidden point breaks the line.
void ChartControl::Show() {
    if (!m_view) return;
    m_chart->removeAllSeries();
    bool legend = false;
    for (int s = 0; s < m_shown.sizes.series; ++s) {
        const CString name = GetShownLegend(s);
        const QColor colour = ToQColor(GetShownColour(s));
        QLineSeries* line = nullptr;
        bool first = true;
        // Runs one past the last point, so the final run ends like any other break.
        for (int p = 0; p <= m_shown.sizes.points; ++p) {
            const bool shown = p < m_shown.sizes.points && !Hidden(m_shown.y[m_shown.At(s, p)]);
            if (!shown) {
                line = nullptr;
                continue;
            }
            // Each run of shown points is its own series with the same name, colour and pen.
            if (line == nullptr) {
                line = new QLineSeries;
                line->setName(toQ(name));
                QPen pen(colour);
                pen.setWidthF(1.5);
                line->setPen(pen);
                line->setPointsVisible(m_markers);
                m_chart->addSeries(line);
                line->attachAxis(m_axisX);
                line->attachAxis(m_axisY);
                // Only the first run is listed, so a broken series appears once and unnamed series
                // never do; the legend shows only when some series is listed.
                const bool inLegend = first && !name.IsEmpty();
                for (QLegendMarker* marker : m_chart->legend()->markers(line)) marker->setVisible(inLegend);
                legend = legend || inLegend;
                first = false;
            }
            line->append(PlotX(m_shown.x[m_shown.At(s, p)]), m_shown.y[m_shown.At(s, p)]);
        }
    }
    ShowReferenceLines();
    m_chart->legend()->setVisible(legend);
}

// ---- Points under the mouse and their tips

QPointF ChartControl::ToWindow(const QPointF& chartPos) const {
    // Chart coordinates go to the scene and then the viewport, then shift by the viewport's offset
    // in the view.
    const QPointF inViewport = m_view->viewportTransform().map(m_chart->mapToScene(chartPos));
    return inViewport + QPointF(m_view->viewport()->mapTo(m_view, QPoint(0, 0)));
}

QRectF ChartControl::GetPlotArea() const {
    if (!m_view) return {};
    const QRectF plot = m_chart->plotArea();
    return QRectF(ToWindow(plot.topLeft()), ToWindow(plot.bottomRight()));
}

// The linear map of the axes' ranges onto the plot, as the chart draws its series.
QPointF ChartControl::PositionOf(double x, double y) const {
    if (!m_view) return {};
    const QRectF plot = m_chart->plotArea();
    const double xSpan = m_axisX->max() - m_axisX->min();
    const double ySpan = m_axisY->max() - m_axisY->min();
    // An empty axis range puts every point at the plot's bottom-left corner instead of dividing by
    // zero.
    if (xSpan == 0.0 || ySpan == 0.0) return ToWindow(plot.bottomLeft());
    return ToWindow(QPointF(plot.left() + (PlotX(x) - m_axisX->min()) / xSpan * plot.width(),
                            plot.bottom() - (y - m_axisY->min()) / ySpan * plot.height()));
}

ChartControl::HitPoint ChartControl::HitTest(const QPoint& pos) const {
    HitPoint hit;
    if (!m_view) return hit;
    // Half a pixel of slack: points on the plot's edges belong to it.
    const QRectF plot = GetPlotArea().adjusted(-0.5, -0.5, 0.5, 0.5);
    // Picks the nearest shown point inside the plot within kHitRadius pixels. On a tie the later
    // point wins, since <= replaces the earlier hit, and an invalid HitPoint means none was close.
    double nearest = kHitRadius;
    for (int s = 0; s < m_shown.sizes.series; ++s)
        for (int p = 0; p < m_shown.sizes.points; ++p) {
            const double y = m_shown.y[m_shown.At(s, p)];
            if (Hidden(y)) continue;
            const QPointF at = PositionOf(m_shown.x[m_shown.At(s, p)], y);
            if (!plot.contains(at)) continue;
            const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
            if (distance <= nearest) {
                nearest = distance;
                hit = {s, p};
            }
        }
    return hit;
}

ChartControl::HitPoint ChartControl::GetPointUnderCursor() const {
    // Uses the last rest position; after a leave there is no point.
    return m_cursorOnChart ? HitTest(m_cursor) : HitPoint{};
}

CString ChartControl::GetTipText(int series, int point) const {
    if (series < 0 || point < 0 || series >= m_shown.sizes.series || point >= m_shown.sizes.points)
        return {};
    const double y = GetShownValue(series, point);
    if (Hidden(y)) return {};
    CString values;
    // x and y both print with m_valueDecimals, and a set legend goes on the line above.
    values.Format("%.*f, %.*f", m_valueDecimals, GetShownXValue(series, point), m_valueDecimals, y);
    const CString legend = GetShownLegend(series);
    return legend.IsEmpty() ? values : legend + "\n" + values;
}

void ChartControl::NotifyOwner(int code) {
    CWnd* owner = CWnd::FromWidget(m_owner.data());
    if (owner == nullptr || owner->GetSafeHwnd() == 0) return;
    // Control id in the low word, notification code in the high word; ids above 65535 are cut to
    // 16 bits.
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_id), static_cast<WORD>(code)), 0);
}

void ChartControl::OnMouseRest(const QPoint& pos, const QPoint& globalPos) {
    m_cursor = pos;
    m_cursorOnChart = true;
    m_tip.Empty();
    const HitPoint hit = HitTest(pos);
    if (hit.IsValid()) {
        m_tip = GetTipText(hit.series, hit.point);
        NotifyOwner(kNotifyPointTip);
    }
    // A rest away from any point, or an empty tip, hides any tip showing.
    if (!m_view || m_tip.IsEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The tip goes when the mouse leaves the point.
    QWidget* viewport = m_view->viewport();
    // The tip's area is the hit square around the point, in viewport coordinates, kHitRadius each
    // way; the tip goes when the mouse leaves it.
    const QPoint centre =
        PositionOf(GetShownXValue(hit.series, hit.point), GetShownValue(hit.series, hit.point))
            .toPoint() -
        viewport->mapTo(m_view, QPoint(0, 0));
    const QRect area(centre - QPoint(kHitRadius, kHitRadius),
                     QSize(2 * kHitRadius + 1, 2 * kHitRadius + 1));
    QToolTip::showText(globalPos, toQ(m_tip), viewport, area);
}

void ChartControl::OnMouseLeave() { m_cursorOnChart = false; }

// ---- Copy and print

BOOL ChartControl::CopyToClipboard() {
    if (!m_view) return FALSE;
    // Copies the view as drawn on screen, at its current size.
    QApplication::clipboard()->setImage(m_view->grab().toImage());
    return TRUE;
}

void ChartControl::Paint(CDC* dc, const CRect& rect) {
    QPainter* painter = dc != nullptr ? dc->GetPainter() : nullptr;
    if (!m_view || painter == nullptr || rect.IsRectEmpty()) return;
    // Laid out at the page's size in screen pixels, then drawn scaled onto the page.
    const double scale = std::max(1.0, dc->GetDeviceCaps(LOGPIXELSX) / 96.0);
    const QSizeF onScreen = m_chart->size();
    const QSizeF laidOut(rect.Width() / scale, rect.Height() / scale);
    m_chart->resize(laidOut);
    if (m_chart->layout() != nullptr) m_chart->layout()->activate();
    // Flushes posted events so the new layout is complete before rendering.
    QApplication::sendPostedEvents();
    m_view->scene()->render(painter, QRectF(rect.left, rect.top, rect.Width(), rect.Height()),
                            QRectF(m_chart->pos(), laidOut), Qt::IgnoreAspectRatio);
    // Restores the on-screen size and layout after drawing.
    m_chart->resize(onScreen);
    if (m_chart->layout() != nullptr) m_chart->layout()->activate();
}
