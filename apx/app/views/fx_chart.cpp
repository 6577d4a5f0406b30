/*
 * Drives a chart control that fills the view. ChartHost passes window resizes to the view.
 * CreateChart makes the control, sends it the Y scale and fills it with values. Values go through
 * data channels that are opened, written and then closed or discarded. The values come from pure
 * virtual accessors: CFxRecordChart takes one series per owned record, and CFxSeriesXYChart takes
 * named lists of X/Y points. Auto-ranging widens a stored scale to whole steps around the data and
 * sends it again. Printing paints the control onto one page between two SetStyleBit calls.
 */
#include "apx/app/views/fx_chart.h"

#include <QPrinter>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/qt/cmdtarget.h"
#include "platform/qt/print.h"

IMPLEMENT_DYNAMIC(CFxChart, CView)
IMPLEMENT_DYNAMIC(CFxRecordChart, CFxChart)
IMPLEMENT_DYNAMIC(CFxSeriesXYChart, CFxChart)

namespace {

// Indexed by SeriesColour modulo kSeriesColourCount, so series 15 reuses the first colour.
constexpr COLORREF kSeriesColours[CFxChart::kSeriesColourCount] = {
    RGB(0, 0, 255),   RGB(255, 0, 0),   RGB(0, 128, 0),     RGB(128, 0, 128), RGB(0, 0, 0),
    RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 255, 0),     RGB(255, 128, 0), RGB(128, 0, 255),
    RGB(255, 255, 0), RGB(0, 128, 255), RGB(128, 64, 0),    RGB(128, 255, 128), RGB(128, 128, 64),
};

// The view's window: tells the view of its size, as WM_SIZE would.
class ChartHost : public QWidget {
public:
    ChartHost(CFxChart* view, QWidget* parent) : QWidget(parent), m_view(view) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The size type is always passed as 0; only the new width and height reach the control.
        m_view->OnSize(0, event->size().width(), event->size().height());
    }

private:
    CFxChart* m_view;
};

// A scale widened to whole steps around the data lo..hi; whether it changed.
bool WidenToSteps(double lo, double hi, double& min, double& max, double step, bool adjustMin, bool adjustMax) {
    // A zero or negative step cannot round anything, so the scale is left alone and reported
    // unchanged.
    if (step <= 0) return false;
    const double oldMin = min;
    const double oldMax = max;
    // Example: lo 3, step 10 gives min 10 * floor(0.3) = 0.
    if (adjustMin && lo != min) min = step * std::floor(lo / step);
    if (adjustMax && hi != max) {
        max = step * std::ceil(hi / step);
        // Keeps at least one step between the ends. With lo = hi = 20 and step 10, both ends round
        // to 20 and max is pushed to 30.
        if (max < min + step) max = min + step;
    }
    // Returns false when rounding lands on the old ends, so callers skip sending the scale.
    // Example: data 3..47 on a 0..100 scale with step 10 becomes 0..50 and returns true.
    if (min == oldMin && max == oldMax) return false;
    if (max - min < step) max = min + step;
    return true;
}

// The ends of an axis that adjustMin and adjustMax ask for, widened to whole steps around
// the values `range` gives; whether the axis changed.
template <class Range>
bool FitAxis(const BOOL* adjustMin, const BOOL* adjustMax, Range range, double& min, double& max,
             double step) {
    // A null flag pointer counts as "don't adjust that end".
    const bool low = adjustMin != nullptr && *adjustMin;
    const bool high = adjustMax != nullptr && *adjustMax;
    double lo = 0;
    double hi = 0;
    // Short-circuits: with neither end asked for, the range callback is never run. A failed range
    // (no series) also leaves min and max untouched.
    return (low || high) && range(lo, hi) && WidenToSteps(lo, hi, min, max, step, low, high);
}

// The first and last series a value range covers: `series` alone, or all `count` of them
// when it names none.
std::pair<int, int> SeriesSpan(int series, int count) {
    // Example with count 4: series -1 or 7 gives {0, 3}, and series 2 gives {2, 2}.
    const bool all = series < 0 || series >= count;
    return {all ? 0 : series, all ? count - 1 : series};
}

}  // namespace

// ---- CFxChart

BEGIN_MESSAGE_MAP(CFxChart, CView)
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_COMMIT_RECORD, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_REVERT_RECORD, OnUpdateDisabled)
END_MESSAGE_MAP()

CFxChart::CFxChart(DWORD firstWord, DWORD secondWord) : m_dwFirstWord(firstWord), m_dwSecondWord(secondWord) {}

CFxChart::~CFxChart() = default;

COLORREF CFxChart::SeriesColour(int series) {
    // The double modulo maps negative indices into range too. -1 gives (-1 + 15) % 15 = 14, the
    // last colour.
    return kSeriesColours[((series % kSeriesColourCount) + kSeriesColourCount) % kSeriesColourCount];
}

// The host keeps a plain pointer back to this view and calls OnSize on every resize.
QWidget* CFxChart::CreateViewWidget(QWidget* parent) { return new ChartHost(this, parent); }

BOOL CFxChart::Create(CFrameWnd* frame, CCreateContext* context) {
    // The template's resource id is kept so OnInitialUpdate can title the frame with it.
    if (context != nullptr && context->m_pNewDocTemplate != nullptr)
        m_nTemplateStringId = context->m_pNewDocTemplate->GetResourceId();
    return CView::Create(frame, context);
}

void CFxChart::OnInitialUpdate() {
    if (auto* doc = dynamic_cast<CStaticDoc*>(GetDocument())) doc->SetFrameTitle(this, m_nTemplateStringId);
    // The data is loaded before the control exists, because CreateChart ends by filling the
    // control from it. The base update runs last.
    LoadData(0);
    CreateChart();
    CView::OnInitialUpdate();
}

BOOL CFxChart::IsMetricUnits() const {
    const auto* doc = dynamic_cast<const CStaticDoc*>(GetDocument());
    return doc != nullptr && doc->UsesMetricUnits();
}

CString& CFxChart::AppendUnitsText(CString& text, const apx::core::FieldFormat& format, const char* label) {
    text += "(";
    if (label != nullptr) text += CString(label) + " ";
    text += CString(apx::core::UnitAbbreviation(format.GetUnit(IsMetricUnits() != FALSE)));
    text += ")";
    return text;
}

BOOL CFxChart::CreateChart() {
    CRect client;
    GetClientRect(&client);
    // Each call replaces any previous control. On failure the pointer is reset, so the methods
    // that test m_chart then do nothing.
    m_chart = ChartControl::Make();
    // The words go in the control's order: the second first.
    if (!m_chart->Create(m_dwSecondWord, m_dwFirstWord, GetWidget(), CRect(0, 0, client.Width(), client.Height()),
                         GetControlId())) {
        m_chart.reset();
        return FALSE;
    }
    // Order: style, then Y scale, then the print-title state, then the values with a repaint. The
    // families send their X scale only after all of this succeeds.
    m_chart->SetStyle(kStyleCreated);
    ApplyYScale();
    SetStyleBit(FALSE);
    FillData(TRUE);
    return TRUE;
}

void CFxChart::SetStyleBit(BOOL) {
    if (m_chart) m_chart->SetStyle(m_chart->GetStyle() | kStylePrintTitle);
}

void CFxChart::SetYScale(double min, double max, double step) {
    m_yMin = min;
    m_yMax = max;
    m_yStep = step;
}

// Minimum, maximum and, when above 0, step: three items from `first` on.
void CFxChart::SendScale(int first, double min, double max, double step) {
    // Scales are only stored until a control exists; CreateChart sends them later.
    if (!m_chart) return;
    m_chart->SetScaleItem(first, min);
    m_chart->SetScaleItem(first + 1, max);
    // A zero or negative step sends only the two ends and leaves the control's step as it was.
    if (step > 0) m_chart->SetScaleItem(first + 2, step);
}

void CFxChart::ApplyYScale() { SendScale(ChartControl::kYMin, m_yMin, m_yMax, m_yStep); }

BOOL CFxChart::OpenData(int channel, int points, int series) {
    if (!m_chart) return FALSE;
    const ChartControl::Sizes current = m_chart->GetDataSizes();
    // The status is judged against the sizes the control had before this open: 0 and 1 accept, and
    // -3 refuses.
    const int status = m_chart->OpenData(channel, points, series);
    bool opened = false;
    switch (status) {
    case 0:
    case 1: opened = true; break;
    case -3: opened = false; break;
    // Status 2 is accepted only if the view's series count has not shrunk below the control's.
    // Status 3 is accepted only if it has, or if fewer points are asked for.
    case 2: opened = GetSeriesCount() >= current.series; break;
    case 3: opened = GetSeriesCount() < current.series || points < current.points; break;
    default:
        // For the colour channel, any other status is accepted only when the series count differs.
        // For other channels it is accepted for an empty open (0, 0) or for unchanged sizes.
        opened = channel == ChartControl::kColours
                     ? series != current.series
                     : (points == 0 && series == 0) || (points == current.points && series == current.series);
        break;
    }
    // A refused channel is discarded here, so callers need not close it after a FALSE.
    if (!opened) m_chart->CloseData(channel, ChartControl::kDiscard);
    return opened ? TRUE : FALSE;
}

void CFxChart::AbandonData(std::initializer_list<int> channels) {
    // Discards each listed channel in order. Callers pass X before Y when both are open.
    for (int channel : channels) m_chart->CloseData(channel, ChartControl::kDiscard);
}

BOOL CFxChart::CloseData(BOOL redraw) {
    // Opening with 0 points and 0 series falls to the default status case, which accepts an empty
    // open.
    if (!OpenData(ChartControl::kYValues, 0, 0)) return FALSE;
    // If the X channel is refused it is already discarded and clearing goes on with Y alone. A
    // failed X clear still clears Y before giving up.
    if (OpenData(ChartControl::kXValues, 0, 0) && !m_chart->CloseData(ChartControl::kXValues, ChartControl::kClear)) {
        m_chart->CloseData(ChartControl::kYValues, ChartControl::kClear);
        return FALSE;
    }
    if (!m_chart->CloseData(ChartControl::kYValues, ChartControl::kClear)) return FALSE;
    if (redraw) Invalidate(TRUE);
    return TRUE;
}

BOOL CFxChart::SetSeriesColours(int first, int last) {
    // The channel is opened for the whole current series count, even when only first..last are
    // recoloured.
    if (!OpenData(ChartControl::kColours, 0, GetSeriesCount())) return FALSE;
    for (int series = first; series <= last; ++series) m_chart->SetSeriesColour(series, SeriesColour(series));
    return m_chart->CloseData(ChartControl::kColours);
}

BOOL CFxChart::GetValueRange(double& min, double& max, int series) const {
    const int count = GetSeriesCount();
    // With no series, min and max are left as the caller had them.
    if (count <= 0) return FALSE;
    const auto [first, last] = SeriesSpan(series, count);
    // Both ends are seeded from the first point of the first series in the span. Values 5, -2, 9
    // then give min -2 and max 9.
    min = max = GetValue(first, 0);
    for (int s = first; s <= last; ++s)
        for (int p = 0; p < GetPointCount(s); ++p) {
            const double value = GetValue(s, p);
            min = std::min(min, value);
            max = std::max(max, value);
        }
    return TRUE;
}

BOOL CFxChart::AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) {
    const auto range = [&](double& lo, double& hi) {
        return GetValueRange(lo, hi, series) != FALSE;
    };
    // The stored Y scale is changed in place. It is sent to the control only when FitAxis reports
    // a change.
    if (!FitAxis(adjustMin, adjustMax, range, m_yMin, m_yMax, m_yStep)) return FALSE;
    ApplyYScale();
    return TRUE;
}

void CFxChart::OnSize(UINT, int cx, int cy) {
    // Resizes that come before the control exists are dropped; CreateChart sizes the control from
    // the client rect instead.
    if (m_chart) m_chart->Resize(cx, cy);
}

void CFxChart::OnDestroy() {
    // The family's records or series are released before the window goes.
    DeleteData();
    CView::OnDestroy();
}

void CFxChart::OnEditCopy() {
    if (m_chart) m_chart->CopyToClipboard();
}

void CFxChart::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

// ---- Printing: one page, the chart over the printable area of the sheet.

void CFxChart::OnFilePrint() {
    if (!m_chart) return;
    // With no control there is nothing to print, so the print dialog is never shown.
    AfxPrintView(this);
}

// The job is named with the document's path name.
CString CFxChart::GetPrintJobTitle() const {
    return GetDocument() != nullptr ? GetDocument()->GetPathName() : CString();
}

BOOL CFxChart::OnPreparePrinting(CPrintInfo* info) {
    if (!m_chart) return FALSE;
    // The chart always prints as exactly one page.
    info->SetMaxPage(1);
    return DoPreparePrinting(info);
}

// SetStyleBit is called around the job: TRUE here and FALSE in OnEndPrinting.
void CFxChart::OnBeginPrinting(CDC*, CPrintInfo*) { SetStyleBit(TRUE); }

void CFxChart::OnPrint(CDC* dc, CPrintInfo*) {
    CRect sheet;
    // Without a page geometry, the chart covers the whole printable area in device units.
    CRect area(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    if (CStaticDoc::GetPrinterPageGeometry(dc, &sheet)) {
        // The geometry is on the sheet; the DC starts at the printable area.
        const CPoint origin(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY));
        // Example: a sheet left of 300 and a physical offset of 75 give an area left of 225.
        area = CRect(sheet.left - origin.x, sheet.top - origin.y, sheet.right - origin.x, sheet.bottom - origin.y);
    }
    m_chart->Paint(dc, area);
}

void CFxChart::OnEndPrinting(CDC*, CPrintInfo*) { SetStyleBit(FALSE); }

// ---- CFxRecordChart

CFxRecordChart::CFxRecordChart() : CFxChart(0x1800000, 1) {}

CFxRecordChart::~CFxRecordChart() = default;

BOOL CFxRecordChart::CreateChart() {
    // The X scale follows only a successful base creation, so it is never sent to a missing
    // control.
    if (!CFxChart::CreateChart()) return FALSE;
    ApplyXScale();
    return TRUE;
}

void CFxRecordChart::ApplyXScale() { SendScale(ChartControl::kXMin, m_xMin, m_xMax, m_xStep); }

double CFxRecordChart::GetValue(int series, int point) const {
    // Out-of-range series and empty record slots read as 0.0 instead of reaching GetRecordValue.
    if (series < 0 || series >= GetSeriesCount() || !m_records[static_cast<std::size_t>(series)]) return 0.0;
    return GetRecordValue(m_records[static_cast<std::size_t>(series)].get(), point);
}

BOOL CFxRecordChart::FillData(BOOL redraw) {
    if (!m_chart) return FALSE;
    // With no records, the chart is cleared and repainted, and the result of the clear is
    // returned.
    if (m_records.empty()) return CloseData(TRUE);
    const int records = GetSeriesCount();
    // Every record is written with the point count of record 0.
    const int points = GetPointCount(0);
    // Y values are written first while only the Y channel is open. X values follow after X is
    // opened.
    if (!OpenData(ChartControl::kYValues, points, records)) return FALSE;
    for (int i = 0; i < records; ++i)
        for (int j = 0; j < points; ++j)
            if (m_chart->SetValue(i, j, GetRecordValue(m_records[static_cast<std::size_t>(i)].get(), j)) != 0) {
                AbandonData({ChartControl::kYValues});
                return FALSE;
            }
    if (!OpenData(ChartControl::kXValues, 0, 0)) {
        AbandonData({ChartControl::kYValues});
        return FALSE;
    }
    for (int i = 0; i < records; ++i)
        for (int j = 0; j < points; ++j)
            if (m_chart->SetXValue(i, j, GetRecordXValue(m_records[static_cast<std::size_t>(i)].get(), j)) != 0) {
                AbandonData({ChartControl::kXValues, ChartControl::kYValues});
                return FALSE;
            }
    // If the X channel fails to close, the Y values are discarded as well, so X and Y stay
    // matched.
    if (!m_chart->CloseData(ChartControl::kXValues)) {
        AbandonData({ChartControl::kYValues});
        return FALSE;
    }
    // Y is closed last, and its result is the fill's result. The repaint happens even when that
    // close fails.
    const BOOL shown = m_chart->CloseData(ChartControl::kYValues);
    if (redraw) Invalidate(TRUE);
    return shown;
}

void CFxRecordChart::DeleteData() { m_records.clear(); }

int CFxRecordChart::FindRecordIndex(const CTDbfObj* record) const {
    // A null record matches nothing.
    if (record == nullptr) return -1;
    CString key;
    record->GetKey(key);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        CString other;
        m_records[i]->GetKey(other);
        // The first record whose key matches wins, so duplicate keys give the lower index.
        if (other.CompareNoCase(key) == 0) return static_cast<int>(i);
    }
    return -1;
}

BOOL CFxRecordChart::HasRecord(const CTDbfObj* record) const { return FindRecordIndex(record) != -1; }

CFxChart::CTDbfObj* CFxRecordChart::NewRecordObject() {
    auto* doc = dynamic_cast<CStaticDoc*>(GetDocument());
    // Null when the document is not a CStaticDoc.
    return doc != nullptr ? doc->NewRecord(0, FALSE) : nullptr;
}

CFxRecordChart::ExportSource CFxRecordChart::GetExportRecords(int range, std::vector<CTDbfObj*>& out) {
    out.clear();
    // Only the visible range lists records. Any other range asks for the whole table and leaves
    // `out` empty.
    if (range != apx::app::kExportVisible) return kExportWholeTable;
    // The pointers stay owned by m_records and are only valid until DeleteData clears it.
    for (auto& record : m_records) out.push_back(record.get());
    return kExportTheseRecords;
}

// ---- CFxSeriesXYChart

CFxSeriesXYChart::CFxSeriesXYChart() : CFxChart(0x1000000, 0x41804008) {}

CFxSeriesXYChart::~CFxSeriesXYChart() = default;

BOOL CFxSeriesXYChart::CreateChart() {
    if (!CFxChart::CreateChart()) return FALSE;
    ApplyXScale();
    return TRUE;
}

void CFxSeriesXYChart::ApplyXScale() { SendScale(ChartControl::kXMin, m_xMin, m_xMax, m_xStep); }

WORD CFxSeriesXYChart::GetPointCount(int series) const {
    // Out-of-range series have no points, so GetValue returns 0.0 for them.
    if (series < 0 || series >= GetSeriesCount()) return 0;
    return m_series[static_cast<std::size_t>(series)]->GetPointCount();
}

double CFxSeriesXYChart::GetValue(int series, int point) const {
    if (point < 0 || point >= GetPointCount(series)) return 0.0;
    return m_series[static_cast<std::size_t>(series)]->points[static_cast<std::size_t>(point)].y;
}

BOOL CFxSeriesXYChart::FillData(BOOL redraw) {
    if (!m_chart) return FALSE;
    int points = 0;
    // The column count is the longest series. Shorter series are padded below.
    for (const auto& series : m_series) points = std::max<int>(points, series->GetPointCount());
    const int count = GetSeriesCount();
    // No series, or only empty ones, clears the chart and repaints it.
    if (count == 0 || points == 0) return CloseData(TRUE);
    if (!OpenData(ChartControl::kYValues, points, count)) return FALSE;
    // Both channels are open together, because each point writes its X and its Y in one step.
    if (!OpenData(ChartControl::kXValues, 0, 0)) {
        AbandonData({ChartControl::kYValues});
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        const Series& series = *m_series[static_cast<std::size_t>(i)];
        for (int j = 0; j < points; ++j) {
            const bool real = j < series.GetPointCount();
            // Padding points get x 0 and the control's kNoPoint y. Example: with series of 3 and 5
            // points, the first series gets padding in columns 3 and 4.
            const Point point = real ? series.points[static_cast<std::size_t>(j)] : Point{0.0, ChartControl::kNoPoint};
            if (m_chart->SetXValue(i, j, point.x) != 0 || m_chart->SetValue(i, j, point.y) != 0) {
                AbandonData({ChartControl::kXValues, ChartControl::kYValues});
                return FALSE;
            }
        }
        // Each series' name becomes its legend text after its points are written.
        m_chart->SetLegendText(i, series.name);
    }
    // The X close result is not checked; Y's close decides the result.
    m_chart->CloseData(ChartControl::kXValues);
    const BOOL shown = m_chart->CloseData(ChartControl::kYValues);
    if (redraw) Invalidate(TRUE);
    return shown;
}

void CFxSeriesXYChart::DeleteData() { m_series.clear(); }

BOOL CFxSeriesXYChart::GetXValueRange(double& min, double& max, int series) const {
    const int count = GetSeriesCount();
    if (count <= 0) return FALSE;
    const auto [first, last] = SeriesSpan(series, count);
    const auto& start = m_series[static_cast<std::size_t>(first)]->points;
    // The seed is the first x of the first series in the span. It is 0 when that series has no
    // points, and the seed then takes part in the min/max like any value.
    min = max = start.empty() ? 0.0 : start.front().x;
    for (int s = first; s <= last; ++s)
        for (const Point& point : m_series[static_cast<std::size_t>(s)]->points) {
            min = std::min(min, point.x);
            max = std::max(max, point.x);
        }
    return TRUE;
}

BOOL CFxSeriesXYChart::AutoRangeXAxis(BOOL* adjustMin, BOOL* adjustMax, int series) {
    const auto range = [&](double& lo, double& hi) {
        return GetXValueRange(lo, hi, series) != FALSE;
    };
    // The X scale is sent to the control only when it actually changed.
    if (!FitAxis(adjustMin, adjustMax, range, m_xMin, m_xMax, m_xStep)) return FALSE;
    ApplyXScale();
    return TRUE;
}
