// Printing of the output window: one page of its layers at the printer's resolution, framed,
// with the title block and the contour legend along the bottom. The view's window, tables
// and font are saved before the page and restored after it.
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graph/output/output_view.h"
#include "graph/output/print_texts.h"
#include "graph/tracks/palette.h"
#include "platform/qt/dc.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/mouse.h"
#include "platform/qt/print.h"

using graph::output::OutputOptions;

namespace {

constexpr int kMargin = 200;
constexpr COLORREF kBlackRgb = RGB(0, 0, 0);
constexpr COLORREF kWhiteRgb = RGB(255, 255, 255);
constexpr short kWhiteWord = 15;

// The title block's font at device scale f. Its height stays in screen pixels: a printing DC
// prints a font at its screen size, which already magnifies it as much as f would.
LOGFONT TitleFont(float f) {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWidth = 0;
    lf.lfWeight = static_cast<LONG>(400.0F * f);
    lf.lfOutPrecision = 1;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x31;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Terminal");
    return lf;
}

int TextWidth(const CDC& dc, const std::string& text) { return dc.GetTextExtent(CString(text.c_str())).cx; }

}  // namespace

void COutputVw::OnFilePrint() {
    if (CDocument* doc = GetDocument()) AfxGetPrinter().setDocName(QString::fromLatin1(doc->GetTitle().GetString()));
    AfxPrintView(this);
}

void COutputVw::OnFilePrintPreview() { AfxPrintPreview(this); }

BOOL COutputVw::OnPreparePrinting(CPrintInfo* info) {
    m_print.pagePrinted = false;
    info->SetMaxPage(1);
    if (!DoPreparePrinting(info)) return FALSE;
    if (m_opts.scaledPrint != 0) {
        m_print.pageKnown = false;
        const CPrinterCaps caps = AfxGetPrinterCaps(AfxGetPrinter());
        const bool printerSized = (caps.physicalWidth > 0 && caps.physicalHeight > 0) || caps.dpiY > 0;
        if (!printerSized && m_opts.areaPaperWidth != 0 && m_opts.areaPaperLength != 0) {
            m_print.pageInches = {m_opts.areaPaperWidth, m_opts.areaPaperLength};
            m_print.pageKnown = true;
        }
        m_print.scale = static_cast<float>(graph::output::NmiPerPaperUnit(m_opts.worldUnit, m_opts.paperLength));
    }
    return TRUE;
}

void COutputVw::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
    m_print.canvas = {m_nBkWidth, m_nBkHeight};
    m_print.limits = {m_fLimitWidth, m_fLimitHeight};
    m_print.window = GetWorldWindow();
    m_print.bkColor = m_nBkColor;
    m_print.axis = m_fDotInterval;
    m_print.options = m_opts;
    if (m_opts.scaledPrint != 0) m_fDotInterval = m_print.scale;
    // A printer set to grey scale prints black patterns only.
    graph::output::MapColorsForPrinter(m_opts, AfxGetPrinter().colorMode() == QPrinter::GrayScale);
    m_nBkColor = kWhiteWord;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    m_print.centre = Screen2Global(CPoint(scroll.x + (client.left + client.right) / 2, scroll.y + (client.top + client.bottom) / 2));
    if (m_opts.scaledPrint == 0) m_print.clientSize = Screen2GlobalUnit(client.Size());
}

// The world size of the printed window, in nmi, for a page of w by h device units.
FSIZE COutputVw::PrintedWindowSize(CDC* dc, int w, int h) {
    if (m_opts.scaledPrint != 0) {
        if (!m_print.pageKnown) {
            const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
            if (dpiX > 0 && dpiY > 0) {
                m_print.pageInches = {static_cast<float>(w) / dpiX, static_cast<float>(h) / dpiY};
                m_print.pageKnown = true;
            }
        }
        const float perInch = m_fDotInterval * (m_opts.paperUnit == 0 ? 1.0F : 2.54F);
        return {perInch * m_print.pageInches.cx, perInch * m_print.pageInches.cy};
    }
    const FSIZE saved = m_print.clientSize;
    if (static_cast<float>(h) / saved.cy < static_cast<float>(w) / saved.cx) return {saved.cy * w / h, saved.cy};
    return {saved.cx, saved.cx * h / w};
}

void COutputVw::OnPrint(CDC* dc, CPrintInfo* /*info*/) {
    const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
    if (w <= 2 * kMargin || h <= 2 * kMargin) return;
    const FSIZE size = PrintedWindowSize(dc, w, h);
    m_fXMin = m_print.centre.x - size.cx / 2;
    m_fXMax = m_print.centre.x + size.cx / 2;
    m_fYMin = m_print.centre.y - size.cy / 2;
    m_fYMax = m_print.centre.y + size.cy / 2;
    m_printWindow = GetWorldWindow();
    m_nBkWidth = w;
    m_nBkHeight = h;
    const float f = std::max(1.0F, static_cast<float>(std::min(w, h)) / static_cast<float>(AfxCanvasSize(GetClientWidget()).cx / 2));
    m_deviceScale = f;
    for (int item = 0; item < graph::output::kOutputItemCount; ++item) {
        m_opts.itemWidth[item] = static_cast<std::uint8_t>(std::trunc(m_print.options.itemWidth[item] * f));
    }
    // The label font keeps its screen size on paper (see TitleFont).
    m_print.pagePrinted = true;

    FreshBackground(dc);
    DrawPageFrame(dc, w, h);
    DrawTitleBlock(dc, w, h, f);
}

void COutputVw::DrawPageFrame(CDC* dc, int w, int h) {
    CPen white(PS_SOLID, 1, kWhiteRgb);
    CBrush whiteBrush(kWhiteRgb);
    CPen* oldPen = dc->SelectObject(&white);
    CBrush* oldBrush = dc->SelectObject(&whiteBrush);
    dc->Rectangle(0, 0, w, kMargin);
    dc->Rectangle(0, h - kMargin, w, h);
    dc->Rectangle(0, 0, kMargin, h);
    dc->Rectangle(w - kMargin, 0, w, h);
    CPen frame(PS_SOLID, 5, kBlackRgb);
    dc->SelectObject(&frame);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(kMargin, kMargin, w - kMargin, h - kMargin);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void COutputVw::DrawTitleBlock(CDC* dc, int w, int h, float f) {
    namespace go = graph::output;
    const QFont oldFont = dc->SelectFont(AfxFontFromLogFont(TitleFont(f)));
    const std::string folder = OutputDir().GetString();
    const std::vector<std::string> lines = {go::PrintTitleLine(nullptr), go::PrintFolderLine(folder),
                                            go::PrintScaleLine(m_opts, m_fDotInterval)};
    const std::string unit = go::LegendAreaUnit(m_opts);
    const go::ContourLegend& legend = go::LegendTable();
    const int m = TextWidth(*dc, "M");
    int lh = dc->GetTextExtent(CString("M")).cy;
    int w1 = 0;
    for (const std::string& line : lines) {
        lh = std::max(lh, static_cast<int>(dc->GetTextExtent(CString(line.c_str())).cy));
        w1 = std::max(w1, TextWidth(*dc, line));
    }
    w1 += 2 * m;
    std::string metric = legend.metric;
    while (!metric.empty() && metric.back() == ' ') metric.pop_back();
    const int w2 = std::max({TextWidth(*dc, metric), TextWidth(*dc, unit), TextWidth(*dc, "color")});
    std::vector<std::pair<std::string, std::string>> columns;
    int cw = 0;
    for (const go::ContourLegendEntry& e : legend.entries) {
        char level[32];
        std::snprintf(level, sizeof level, "%.1f", static_cast<double>(e.level));
        columns.emplace_back(level, go::LegendAreaText(e.area, unit));
        cw = std::max({cw, TextWidth(*dc, columns.back().first), TextWidth(*dc, columns.back().second)});
    }
    cw += m;

    const int top = h - static_cast<int>(3.6 * lh) - lh / 4 - kMargin;
    const int bottom = h - 199;
    int right = kMargin + w1;
    if (!columns.empty()) right += w2 + 3 * m + static_cast<int>(columns.size()) * cw;
    right = std::min(right, w - kMargin);
    CPen framePen(PS_SOLID, 5, kBlackRgb);
    CBrush white(kWhiteRgb);
    CPen* oldPen = dc->SelectObject(&framePen);
    CBrush* oldBrush = dc->SelectObject(&white);
    dc->Rectangle(kMargin, top, right, bottom);
    dc->MoveTo(kMargin + w1, top);
    dc->LineTo(kMargin + w1, bottom);

    dc->SetTextColor(kBlackRgb);
    dc->SetBkColor(kWhiteRgb);
    dc->SetBkMode(OPAQUE);
    const int step = static_cast<int>(1.2 * lh);
    const int y0 = top + lh / 4;
    for (size_t i = 0; i < lines.size(); ++i) dc->TextOut(kMargin + m, y0 + static_cast<int>(i) * step, CString(lines[i].c_str()));
    if (!columns.empty()) {
        int x = kMargin + w1 + m;
        dc->TextOut(x, y0, CString(metric.c_str()));
        dc->TextOut(x, y0 + step, CString(unit.c_str()));
        dc->TextOut(x, y0 + 2 * step, CString("color"));
        x += w2 + m;
        for (size_t i = 0; i < columns.size() && x + cw < right; ++i, x += cw) {
            dc->TextOut(x, y0, CString(columns[i].first.c_str()));
            dc->TextOut(x, y0 + step, CString(columns[i].second.c_str()));
            const short word = static_cast<short>(legend.entries[i].color);
            CPen outline(PS_SOLID, 1, graph::GetPaletteColor(word));
            CBrush fill;
            graph::MakeItemBrush(&fill, word, dc);
            dc->SelectObject(&outline);
            dc->SelectObject(&fill);
            dc->Rectangle(x, y0 + 2 * step, x + cw / 2, y0 + 2 * step + lh);
            dc->SelectObject(&framePen);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SelectFont(oldFont);
}

void COutputVw::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
    if (!m_print.pagePrinted) return;
    m_nBkWidth = m_print.canvas.cx;
    m_nBkHeight = m_print.canvas.cy;
    m_fLimitWidth = m_print.limits.cx;
    m_fLimitHeight = m_print.limits.cy;
    m_fXMin = m_print.window.xMin;
    m_fXMax = m_print.window.xMax;
    m_fYMin = m_print.window.yMin;
    m_fYMax = m_print.window.yMax;
    m_nBkColor = m_print.bkColor;
    m_fDotInterval = m_print.axis;
    m_opts.itemColor = m_print.options.itemColor;
    m_opts.itemWidth = m_print.options.itemWidth;
    m_opts.itemStyle = m_print.options.itemStyle;
    m_opts.cadLayerColor = m_print.options.cadLayerColor;
    m_opts.labelFont = m_print.options.labelFont;
    m_deviceScale = 1.0F;
    m_print.pagePrinted = false;
}
