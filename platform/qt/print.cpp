#include "platform/qt/print.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include "platform/qt/docview.h"
#include "platform/qt/frame.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/winapp.h"

namespace {

std::optional<CPrinterCaps>& CapsOverride() {
    static std::optional<CPrinterCaps> caps;
    return caps;
}

PrintDialogRunner& DialogRunner() {
    static PrintDialogRunner runner;
    return runner;
}

PreviewHook& Hook() {
    static PreviewHook hook;
    return hook;
}

QWidget* MainWidget() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

BOOL RunQtPrintDialog(QPrinter& printer, CPrintInfo& info) {
    QPrintDialog dialog(&printer, MainWidget());
    dialog.setMinMax(static_cast<int>(info.GetMinPage()), static_cast<int>(info.GetMaxPage()));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: info.m_range = CPrintInfo::kSelection; break;
    case QAbstractPrintDialog::PageRange:
        info.m_range = CPrintInfo::kPageNumbers;
        info.SetFromPage(static_cast<UINT>(dialog.fromPage()));
        info.SetToPage(static_cast<UINT>(dialog.toPage()));
        break;
    default: info.m_range = CPrintInfo::kAllPages; break;
    }
    return TRUE;
}

void PrintPages(CView* view, QPrinter& printer, CPrintInfo& info, const CPrinterCaps& caps) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    CDC dc(&painter);
    dc.SetPrinting(caps, info.m_bPreview);
    const CRect page(0, 0, caps.printableWidth, caps.printableHeight);
    bool first = true;
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
        dc.SetClipRect(page);
        dc.SetWindowOrg(0, 0);
        info.m_rectDraw = page;
        view->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        // A new sheet only for a page that is printed: a job ends without a blank one.
        if (!first) printer.newPage();
        first = false;
        view->OnPrint(&dc, &info);
    }
    painter.end();
}

// One job on `printer`: prepared (dialog) by the caller, laid out, printed, ended.
void RunJob(CView* view, QPrinter& printer, CPrintInfo& info) {
    const CPrinterCaps caps = AfxGetPrinterCaps(printer);
    if (CapsOverride()) printer.setResolution(caps.dpiX);
    // Laid out on an image of the printer's resolution, so that a job stopped while it is
    // laid out leaves no output behind.
    CImageDC measuring(caps.dpiX, caps.dpiY, CRect(0, 0, caps.printableWidth, caps.printableHeight));
    measuring.DC().SetPrinting(caps, info.m_bPreview);
    view->OnBeginPrinting(&measuring.DC(), &info);
    if (info.GetFromPage() == 0) info.SetFromPage(info.GetMinPage());
    if (info.GetToPage() == 0) info.SetToPage(info.GetMaxPage());
    if (info.m_bContinuePrinting) PrintPages(view, printer, info, caps);
    view->OnEndPrinting(&measuring.DC(), &info);
}

}  // namespace

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

QPrinter& AfxGetPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

CPrinterCaps AfxGetPrinterCaps(const QPrinter& printer) {
    if (CapsOverride()) return *CapsOverride();
    CPrinterCaps caps;
    const int dpi = printer.resolution();
    caps.dpiX = caps.dpiY = dpi;
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    caps.physicalWidth = full.width();
    caps.physicalHeight = full.height();
    caps.offsetX = paint.left() - full.left();
    caps.offsetY = paint.top() - full.top();
    caps.printableWidth = paint.width();
    caps.printableHeight = paint.height();
    return caps;
}

void AfxSetPrinterCapsOverride(std::optional<CPrinterCaps> caps) { CapsOverride() = caps; }

PrintDialogRunner AfxSetPrintDialogRunner(PrintDialogRunner runner) {
    PrintDialogRunner old = std::move(DialogRunner());
    DialogRunner() = std::move(runner);
    return old;
}

BOOL AfxRunPrintDialog(QPrinter& printer, CPrintInfo& info) {
    return DialogRunner() ? DialogRunner()(printer, info) : RunQtPrintDialog(printer, info);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    if (info != nullptr && info->GetMaxPage() == CPrintInfo::kUnknownPage)
        info->m_bContinuePrinting = info->m_nCurPage == info->GetFromPage();
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (info->m_bPreview) return TRUE;
    if (!info->m_pPD) return AfxRunPrintDialog(AfxGetPrinter(), *info);
    CPrintDialog& dialog = *info->m_pPD;
    if (dialog.DoModal() != IDOK) return FALSE;
    info->m_range = dialog.PrintRange()       ? CPrintInfo::kPageNumbers
                    : dialog.PrintSelection() ? CPrintInfo::kSelection
                                              : CPrintInfo::kAllPages;
    if (dialog.PrintRange()) {
        info->SetFromPage(static_cast<UINT>(dialog.GetFromPage()));
        info->SetToPage(static_cast<UINT>(dialog.GetToPage()));
    }
    return TRUE;
}

void AfxPrintSetup() {
    QPageSetupDialog dialog(&AfxGetPrinter(), MainWidget());
    dialog.exec();
}

BOOL AfxPrintView(CView* view) {
    if (view == nullptr) return FALSE;
    CPrintInfo info;
    if (!view->OnPreparePrinting(&info)) return FALSE;
    RunJob(view, AfxGetPrinter(), info);
    return info.m_bContinuePrinting;
}

PreviewHook AfxSetPreviewHook(PreviewHook hook) {
    PreviewHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

void AfxPrintPreview(CView* view) {
    if (view == nullptr) return;
    CPrintInfo probe;
    probe.m_bPreview = TRUE;
    if (!view->OnPreparePrinting(&probe)) return;
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    QPrintPreviewDialog dialog(&AfxGetPrinter(), MainWidget());
    UINT current = 1;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
        CPrintInfo info;
        info.m_bPreview = TRUE;
        info.m_nCurPage = current;
        view->OnPreparePrinting(&info);
        RunJob(view, *printer, info);
    });
    if (frame != nullptr) frame->OnSetPreviewMode(TRUE);
    if (Hook()) QTimer::singleShot(0, &dialog, [&dialog] { Hook()(&dialog); });
    dialog.exec();
    if (frame != nullptr) frame->OnSetPreviewMode(FALSE);
}
