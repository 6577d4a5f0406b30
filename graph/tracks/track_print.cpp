// CTrackView: printing one page of the input graphics. The view's canvas becomes the page for
// the print step; everything the page changes is kept before and put back at the end.
#include <QPainter>

#include "graph/output/print_texts.h"
#include "graph/tracks/page_print.h"
#include "graph/tracks/track_view.h"
#include "platform/qt/mouse.h"
#include "platform/qt/print.h"

using namespace graph;

namespace {

// Three times 1.2 in double arithmetic: one unit in the last place below 3.6.
constexpr double kTitleHeightFactor = 3 * 1.2;

}  // namespace

void CTrackView::OnFilePrint() { PrintViewPage(this); }

void CTrackView::OnFilePrintPreview() { AfxPrintPreview(this); }

// The view announces no page count: the framework prints its first page only.
BOOL CTrackView::OnPreparePrinting(CPrintInfo* info) {
    m_print.job.begun = false;
    if (!DoPreparePrinting(info)) return FALSE;
    const output::PrintScale scale{m_opts.m_bScaledPrint, m_opts.m_bScaleMetric, m_opts.m_fScale,
                                   m_opts.m_nScaleUnit};
    PreparePageJob(m_print.job, scale, {m_opts.m_fPaperWidth, m_opts.m_fPaperHeight},
                   AfxGetPrinterCaps(AfxGetPrinter()));
    return TRUE;
}

void CTrackView::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
    BeginPage(m_print.job);
    m_print.labelFont = m_opts.m_lfLabel;
    m_print.colors = m_opts.m_ItemColor;
    m_print.widths = m_opts.m_ItemWidth;
    m_print.cadColors = m_opts.m_CadLayerColor;
    output::MapColorsForPrinter(m_opts.m_ItemColor, m_opts.m_CadLayerColor, IsMonochromePrinter());
}

void CTrackView::OnPrint(CDC* dc, CPrintInfo* /*info*/) {
    const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
    if (w <= 2 * kPageMargin || h <= 2 * kPageMargin) return;
    const std::optional<FSIZE> size = PageWorldSize(m_print.job, *dc, w, h);
    if (!size) {
        PostMessage(WM_COMMAND, kPaperSizeMessage);
        return;
    }
    m_opts.m_rcPrintSize = SetPageWindow(m_print.job, *size, w, h);
    m_fLineScale = PageMagnification(w, h, AfxCanvasSize(GetClientWidget()).cx / 2);
    m_opts.m_ItemWidth = MagnifiedWidths(m_print.widths, m_fLineScale);
    // The label font keeps its screen size: a printing DC already prints fonts at that size.

    // The screen's overlays (the edited and picked tracks), terrain and TIGER/Line stay off paper.
    FreshBackground(dc);
    if (dc->GetPainter() != nullptr && !StudyDir().IsEmpty()) {
        dc->GetPainter()->save();
        DrawRadarTrack(dc, LayerOptionsOf(m_opts));
        dc->GetPainter()->restore();
    }
    DrawRunway(&m_runways, m_opts.GetColorIndex(ITEM_RUNWAY), m_opts.GetItemWidth(ITEM_RUNWAY), dc);
    DrawTracks(dc);
    DrawPageFrame(dc, w, h);
    DrawPageTitle(dc, h);
}

void CTrackView::DrawPageTitle(CDC* dc, int h) {
    const output::PrintScale scale{m_opts.m_bScaledPrint, m_opts.m_bScaleMetric, m_opts.m_fScale,
                                   m_opts.m_nScaleUnit};
    const PageTitleBlock block(
        dc, h, m_fLineScale,
        {output::PrintTitleLine(nullptr), StudyDir().str(),
         output::PrintScaleLine(scale, m_opts.m_nCursorUnit == kUnitKm, m_fDotInterval)},
        kTitleHeightFactor);
    block.DrawBox(kPageMargin + block.TextColumnWidth());
    block.DrawLines();
}

void CTrackView::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {
    if (!m_print.job.begun) return;
    EndPage(m_print.job);
    m_opts.m_ItemColor = m_print.colors;
    m_opts.m_ItemWidth = m_print.widths;
    m_opts.m_CadLayerColor = m_print.cadColors;
    m_opts.m_lfLabel = m_print.labelFont;
    m_fLineScale = 1.0F;
}
