// Printing of the output window: one page of its layers at the printer's resolution, framed,
// with the title block and the contour legend along the bottom. The view's window, tables
// and font are saved before the page and restored after it.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graph/output/output_view.h"
#include "graph/output/print_texts.h"
#include "graph/tracks/page_print.h"
#include "graph/tracks/palette.h"
#include "platform/qt/dc.h"
#include "platform/qt/mouse.h"
#include "platform/qt/print.h"

namespace {

constexpr COLORREF kBlackRgb = RGB(0, 0, 0);
// The output's block stands 3.6 lines above the bottom margin.
constexpr double kTitleHeightFactor = 3.6;

// The width is measured in the font currently selected into the DC. The legend's column widths
// therefore follow whatever font is selected when DrawTitleBlock runs.
int TextWidth(const CDC& dc, const std::string& text) {
    return dc.GetTextExtent(CString(text.c_str())).cx;
}

}  // namespace

void COutputVw::OnFilePrint() { graph::PrintViewPage(this); }

void COutputVw::OnFilePrintPreview() { AfxPrintPreview(this); }

// With no output folder set, the base view's print folder is used.
std::string COutputVw::GetPrintFolder() const {
    return OutputDir().IsEmpty() ? CGraphView::GetPrintFolder() : OutputDir().str();
}

// begun is cleared first so that OnEndPrinting skips its restore if the job never gets as far as
// BeginPage. The page count is limited to one before the print dialog is shown.
BOOL COutputVw::OnPreparePrinting(CPrintInfo* info) {
    m_print.job.begun = false;
    info->SetMaxPage(1);
    if (!DoPreparePrinting(info)) return FALSE;
    graph::PreparePageJob(m_print.job, graph::output::PrintScaleOf(m_opts),
                          {m_opts.areaPaperWidth, m_opts.areaPaperLength},
                          AfxGetPrinterCaps(AfxGetPrinter()));
    return TRUE;
}

// The full options are copied before the colours are mapped for the printer. OnEndPrinting can
// then restore the screen colours, widths, styles, CAD layer colours and label font from this
// copy; if the mapping ran first, the copy would already hold the printer colours.
void COutputVw::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
    m_print.options = m_opts;
    BeginPage(m_print.job);
    // A printer set to grey scale prints black patterns only.
    graph::output::MapColorsForPrinter(m_opts, graph::IsMonochromePrinter());
}

void COutputVw::OnPrint(CDC* dc, CPrintInfo* /*info*/) {
    const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
    // A page no larger than the two margins in either direction gets nothing drawn on it.
    if (w <= 2 * graph::kPageMargin || h <= 2 * graph::kPageMargin) return;
    const std::optional<FSIZE> size = graph::PageWorldSize(m_print.job, *dc, w, h);
    // When no world size fits the page, the paper-size command is posted and the page is left
    // empty.
    if (!size) {
        PostMessage(WM_COMMAND, graph::kPaperSizeMessage);
        return;
    }
    m_printWindow = SetPageWindow(m_print.job, *size, w, h);
    // The magnification compares the page with half the width of the client canvas.
    const float f = graph::PageMagnification(w, h, AfxCanvasSize(GetClientWidget()).cx / 2);
    m_deviceScale = f;
    // The widths are magnified from the saved copy, not from m_opts. Each call to OnPrint, such as
    // a repaint of the preview, therefore starts from the screen widths instead of compounding the
    // magnification.
    m_opts.itemWidth = graph::MagnifiedWidths(m_print.options.itemWidth, f);
    // The label font keeps its screen size on paper (see the title font).

    FreshBackground(dc);
    graph::DrawPageFrame(dc, w, h);
    DrawTitleBlock(dc, w, h, f);
}

// Measures and draws the title block's text lines with the contour legend to their right. Each
// legend entry is a column with its level, its area and a colour swatch, after a header column
// with the metric, the unit and "color".
void COutputVw::DrawTitleBlock(CDC* dc, int w, int h, float f) {
    namespace go = graph::output;
    const std::string folder = OutputDir().GetString();
    const graph::PageTitleBlock block(dc, h, f,
                                      {go::PrintTitleLine(nullptr), go::PrintFolderLine(folder),
                                       go::PrintScaleLine(m_opts, m_fDotInterval)},
                                      kTitleHeightFactor);
    const std::string unit = go::LegendAreaUnit(m_opts);
    const go::ContourLegend& legend = go::LegendTable();
    const int m = block.EmWidth();
    const int lh = block.LineHeight();
    const int w1 = block.TextColumnWidth();
    std::string metric = legend.metric;
    while (!metric.empty() && metric.back() == ' ') metric.pop_back();
    const int w2 =
        std::max({TextWidth(*dc, metric), TextWidth(*dc, unit), TextWidth(*dc, "color")});
    std::vector<std::pair<std::string, std::string>> columns;
    int cw = 0;
    for (const go::ContourLegendEntry& e : legend.entries) {
        char level[32];
        std::snprintf(level, sizeof level, "%.1f", static_cast<double>(e.level));
        columns.emplace_back(level, go::LegendAreaText(e.area, unit));
        cw = std::max(
            {cw, TextWidth(*dc, columns.back().first), TextWidth(*dc, columns.back().second)});
    }
    // One em is added as the gap between legend columns.
    cw += m;

    const int left = graph::kPageMargin;
    int right = left + w1;
    // For example, with w1 1000, w2 200, m 20 and four columns of cw 150, right is margin + 1000 +
    // 200 + 60 + 600 = margin + 1860. That value is then clamped to the page's right margin.
    if (!columns.empty()) right += w2 + 3 * m + static_cast<int>(columns.size()) * cw;
    right = std::min(right, w - graph::kPageMargin);
    block.DrawBox(right);
    CPen framePen(PS_SOLID, 5, kBlackRgb);
    // The previous pen and brush are kept so they can be put back after the block is drawn.
    CPen* oldPen = dc->SelectObject(&framePen);
    CBrush white(RGB(255, 255, 255));
    CBrush* oldBrush = dc->SelectObject(&white);
    dc->MoveTo(left + w1, block.Top());
    dc->LineTo(left + w1, block.Bottom());
    block.DrawLines();
    if (!columns.empty()) {
        int x = left + w1 + m;
        dc->TextOut(x, block.LineTop(0), CString(metric.c_str()));
        dc->TextOut(x, block.LineTop(1), CString(unit.c_str()));
        dc->TextOut(x, block.LineTop(2), CString("color"));
        x += w2 + m;
        // Drawing stops at the first column that would reach the right edge. Once right has been
        // clamped, the remaining entries are left out instead of crossing the frame.
        for (size_t i = 0; i < columns.size() && x + cw < right; ++i, x += cw) {
            dc->TextOut(x, block.LineTop(0), CString(columns[i].first.c_str()));
            dc->TextOut(x, block.LineTop(1), CString(columns[i].second.c_str()));
            const short word = static_cast<short>(legend.entries[i].color);
            CPen outline(PS_SOLID, 1, graph::GetPaletteColor(word));
            CBrush fill;
            graph::MakeItemBrush(&fill, word, dc);
            dc->SelectObject(&outline);
            dc->SelectObject(&fill);
            // The swatch is half a column wide and one line high, on the third row.
            dc->Rectangle(x, block.LineTop(2), x + cw / 2, block.LineTop(2) + lh);
            // The frame pen is selected again before outline goes out of scope at the end of the
            // iteration.
            dc->SelectObject(&framePen);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// Only the five saved option fields are restored. m_printWindow keeps the window of the last page
// printed, and StoreSavedSettings later copies that window into the options. Setting the device
// scale back to 1 makes the screen background draw unmagnified again.
void COutputVw::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
    if (!m_print.job.begun) return;
    EndPage(m_print.job);
    m_opts.itemColor = m_print.options.itemColor;
    m_opts.itemWidth = m_print.options.itemWidth;
    m_opts.itemStyle = m_print.options.itemStyle;
    m_opts.cadLayerColor = m_print.options.cadLayerColor;
    m_opts.labelFont = m_print.options.labelFont;
    m_deviceScale = 1.0F;
}
