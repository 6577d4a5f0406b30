/*
 * Makes the printed page of a graphics view. PreparePageJob keeps the chosen scale and may fix the
 * page size from the printing area. BeginPage then saves the view's canvas, limits, window, colour
 * and dot interval in the PageJob and records the world centre and shown extent. PageWorldSize
 * turns the page's pixels into a world size, and SetPageWindow puts the view's window and canvas
 * onto the page. DrawPageFrame and PageTitleBlock draw the margins, frame and title. EndPage puts
 * the saved view back, and only a job that BeginPage marked as begun is restored.
 */
#include "graph/tracks/page_print.h"

#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "graph/tracks/graph_view.h"
#include "platform/base/message_sink.h"
#include "platform/qt/docview.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/print.h"

namespace graph {

namespace {

constexpr COLORREF kBlackRgb = RGB(0, 0, 0);
constexpr COLORREF kWhiteRgb = RGB(255, 255, 255);
constexpr float kCmPerInch = 2.54F;

// The title font at magnification f: a fixed-pitch modern face, which falls back to a
// monospace one. Its height stays in screen pixels: a printing DC prints a font at its screen
// size, which already magnifies it as much as f would.
LOGFONT TitleFont(float f) {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWidth = 0;
    // Only the weight grows with the magnification. At f = 1.5 the weight is 600.
    lf.lfWeight = static_cast<LONG>(400.0F * f);
    lf.lfOutPrecision = 1;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x31;
    // snprintf cuts the name to the array and always ends it with a NUL.
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Terminal");
    return lf;
}

int TextWidth(const CDC& dc, const std::string& text) {
    return dc.GetTextExtent(CString(text.c_str())).cx;
}

}  // namespace

void PreparePageJob(PageJob& job, const output::PrintScale& scale, FSIZE areaInches,
                    const CPrinterCaps& caps) {
    job.scale = scale;
    // Unscaled printing keeps its page fields as they were, because PageWorldSize then uses only
    // the shown extent.
    if (scale.scaled == 0) return;
    job.pageKnown = false;
    // The printer counts as sized when it reports both physical sides or a vertical resolution.
    // The given printing area is used only when it reports neither and both of the area's sides
    // are nonzero.
    const bool printerSized = (caps.physicalWidth > 0 && caps.physicalHeight > 0) || caps.dpiY > 0;
    if (!printerSized && areaInches.cx != 0 && areaInches.cy != 0) {
        job.pageInches = areaInches;
        job.pageKnown = true;
    }
    job.nmiPerPaperUnit =
        static_cast<float>(output::NmiPerPaperUnit(scale.worldUnit, scale.paperLength));
}

std::optional<FSIZE> PageWorldSize(PageJob& job, const CDC& dc, int w, int h) {
    if (job.scale.scaled != 0) {
        if (!job.pageKnown) {
            // The print quality across, the vertical resolution (else the quality) down.
            const int across = dc.GetDeviceCaps(LOGPIXELSX);
            // With a zero vertical resolution the horizontal one is used both ways. A 2400 by 3000
            // pixel page at 300 dpi is 8 by 10 inches.
            const int down =
                dc.GetDeviceCaps(LOGPIXELSY) > 0 ? dc.GetDeviceCaps(LOGPIXELSY) : across;
            if (across > 0) {
                job.pageInches = {static_cast<float>(w) / static_cast<float>(across),
                                  static_cast<float>(h) / static_cast<float>(down)};
                job.pageKnown = true;
            }
        }
        // pageKnown stays false when the printer reports no resolution, so scaled printing has no
        // world size.
        if (!job.pageKnown) return std::nullopt;
        // Paper unit 0 is used per inch as it is; any other unit is per centimetre, times 2.54 per
        // inch. At 0.5 nmi per cm, an 8 by 10 inch page shows 10.16 by 12.7 nmi.
        const float perInch = job.nmiPerPaperUnit * (job.scale.paperUnit == 0 ? 1.0F : kCmPerInch);
        return FSIZE{perInch * job.pageInches.cx, perInch * job.pageInches.cy};
    }
    const FSIZE shown = job.shown;
    if (shown.cx <= 0 || shown.cy <= 0) return std::nullopt;
    // Whichever side gives fewer pixels per unit keeps its extent, and the other side widens to
    // the page's proportions. For shown 10 by 10 nmi on a 2000 by 1000 page, 100 < 200, so the
    // result is 20 by 10.
    if (static_cast<float>(h) / shown.cy < static_cast<float>(w) / shown.cx)
        return FSIZE{shown.cy * w / h, shown.cy};
    return FSIZE{shown.cx, shown.cx * h / w};
}

// At w 4800, h 6400 and screen 1600 the result is 3. A page smaller than the screen, or a screen
// width of zero or less, gives 1.
float PageMagnification(int w, int h, int screenWidth) {
    if (screenWidth <= 0) return 1.0F;
    return std::max(1.0F, static_cast<float>(std::min(w, h)) / static_cast<float>(screenWidth));
}

bool IsMonochromePrinter() { return AfxGetPrinter().colorMode() == QPrinter::GrayScale; }

void DrawPageFrame(CDC* dc, int w, int h) {
    CPen white(PS_SOLID, 1, kWhiteRgb);
    CBrush whiteBrush(kWhiteRgb);
    CPen* oldPen = dc->SelectObject(&white);
    CBrush* oldBrush = dc->SelectObject(&whiteBrush);
    // The four white strips are drawn before the frame, so they cannot cover it. The null brush
    // then leaves the inside of the frame as it is.
    dc->Rectangle(0, 0, w, kPageMargin);
    dc->Rectangle(0, h - kPageMargin, w, h);
    dc->Rectangle(0, 0, kPageMargin, h);
    dc->Rectangle(w - kPageMargin, 0, w, h);
    CPen frame(PS_SOLID, 5, kBlackRgb);
    dc->SelectObject(&frame);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(kPageMargin, kPageMargin, w - kPageMargin, h - kPageMargin);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

PageTitleBlock::PageTitleBlock(CDC* dc, int h, float magnification, std::vector<std::string> lines,
                               double heightFactor)
    : m_dc(dc),
      m_oldFont(dc->SelectFont(AfxFontFromLogFont(TitleFont(magnification)))),
      m_lines(std::move(lines)) {
    // The line height starts at the height of "M" and grows to the tallest line.
    m_em = TextWidth(*dc, "M");
    m_lineHeight = dc->GetTextExtent(CString("M")).cy;
    int widest = 0;
    for (const std::string& line : m_lines) {
        m_lineHeight =
            std::max(m_lineHeight, static_cast<int>(dc->GetTextExtent(CString(line.c_str())).cy));
        widest = std::max(widest, TextWidth(*dc, line));
    }
    m_textWidth = widest + 2 * m_em;
    // At h 6000, heightFactor 3 and line height 40, the top is 6000 - 120 - 10 - 200 = 5670. The
    // bottom is 5801.
    m_top = h - static_cast<int>(heightFactor * m_lineHeight) - m_lineHeight / 4 - kPageMargin;
    m_bottom = h - kPageMargin + 1;
}

// Puts back the font the constructor replaced, so the block must not outlive its DC.
PageTitleBlock::~PageTitleBlock() { m_dc->SelectFont(m_oldFont); }

int PageTitleBlock::LineTop(int i) const {
    return m_top + m_lineHeight / 4 + i * static_cast<int>(1.2 * m_lineHeight);
}

void PageTitleBlock::DrawBox(int right) const {
    CPen frame(PS_SOLID, 5, kBlackRgb);
    CBrush white(kWhiteRgb);
    CPen* oldPen = m_dc->SelectObject(&frame);
    CBrush* oldBrush = m_dc->SelectObject(&white);
    // The white brush fills the box, hiding whatever was drawn under the title.
    m_dc->Rectangle(kPageMargin, m_top, right, m_bottom);
    m_dc->SelectObject(oldPen);
    m_dc->SelectObject(oldBrush);
}

void PageTitleBlock::DrawLines() const {
    m_dc->SetTextColor(kBlackRgb);
    m_dc->SetBkColor(kWhiteRgb);
    // OPAQUE fills each line's cells white behind the black text.
    m_dc->SetBkMode(OPAQUE);
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_dc->TextOut(kPageMargin + m_em, LineTop(static_cast<int>(i)),
                      CString(m_lines[i].c_str()));
}

void ShowPaperSizeMessage() {
    apx::platform::showMessage(
        "Set the printing area size using the \nFile // Scaled Printing function, then try again.",
        "Message", MB_OK);
}

void PrintViewPage(CView* view) { AfxPrintView(view); }

}  // namespace graph

// ---- The view's side of a page

void CGraphView::BeginPage(graph::PageJob& job) {
    job.canvas = {m_nBkWidth, m_nBkHeight};
    job.limits = {m_fLimitWidth, m_fLimitHeight};
    job.window = {m_fYMin, m_fYMax, m_fXMin, m_fXMax};
    job.bkColor = m_nBkColor;
    job.dotInterval = m_fDotInterval;
    job.begun = true;
    // With scaled printing the grid's dot interval becomes one paper unit in nmi, so the dots mark
    // paper units.
    if (job.scale.scaled != 0) m_fDotInterval = job.nmiPerPaperUnit;
    m_nBkColor = graph::kPageWhite;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    // The client area's middle plus the scroll position is a canvas point, which is then taken to
    // world coordinates.
    job.centre = Screen2Global(CPoint(scroll.x + client.right / 2, scroll.y + client.bottom / 2));
    if (job.scale.scaled == 0) job.shown = Screen2GlobalUnit(client.Size());
}

graph::WorldWindow CGraphView::SetPageWindow(const graph::PageJob& job, FSIZE size, int w, int h) {
    // The window is set around the saved centre before the canvas takes the page's pixels.
    SetWindowAround(job.centre, size.cx / 2, size.cy / 2);
    m_nBkWidth = w;
    m_nBkHeight = h;
    return {m_fYMin, m_fYMax, m_fXMin, m_fXMax};
}

void CGraphView::EndPage(graph::PageJob& job) {
    // Without a begun job the view is left alone. Clearing begun at the end makes a second call do
    // nothing.
    if (!job.begun) return;
    m_nBkWidth = job.canvas.cx;
    m_nBkHeight = job.canvas.cy;
    m_fLimitWidth = job.limits.cx;
    m_fLimitHeight = job.limits.cy;
    m_fXMin = job.window.xMin;
    m_fXMax = job.window.xMax;
    m_fYMin = job.window.yMin;
    m_fYMax = job.window.yMax;
    m_nBkColor = job.bkColor;
    m_fDotInterval = job.dotInterval;
    job.begun = false;
}
