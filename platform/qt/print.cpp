/*
 * Runs printing and print preview for a view on one process-wide QPrinter. A print calls the
 * view's OnPreparePrinting. RunJob then lays the job out on an off-screen image with
 * OnBeginPrinting, fills in a missing page range, draws each page with OnPrepareDC and OnPrint,
 * and finishes with OnEndPrinting. Preview reruns that same job each time the Qt preview dialog
 * asks to repaint. The printer capabilities, the print dialog and a preview hook can each be
 * replaced, so the flow runs without a printer or a user.
 */
#include "platform/qt/print.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>

#include "platform/base/message_sink.h"
#include "platform/qt/docview.h"
#include "platform/qt/frame.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"

namespace {

// When set, AfxGetPrinterCaps answers these fixed capabilities, and RunJob sets the printer's
// resolution to their dpiX.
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
    // Only a page range changes the from and to pages. For a selection or all pages they stay as
    // they were, and RunJob fills any still at 0 from the minimum and maximum.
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

// A job that writes a PDF: to a file chosen in the dialog, or with no printer to print on.
bool PrintsToFile(const QPrinter& printer) {
    // No printer name means there is no printer to print on, so the job becomes a PDF.
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty() ||
           printer.printerName().isEmpty();
}

// The job's title as a file name: its last path component, without the characters that
// make a name awkward to type or quote.
QString JobFileName(const CString& title) {
    QString name = toQ(title);
    // A title of C:\docs\Report?.pdf keeps Report?.pdf, then drops the question mark and the
    // extension, and the result is Report.pdf. A title with nothing kept gives print.pdf.
    name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    QString kept;
    for (const QChar c : name)
        if (c.isLetterOrNumber() || c == ' ' || c == '-' || c == '_' || c == '.' || c == '(' ||
            c == ')')
            kept += c;
    kept = kept.simplified();
    if (kept.endsWith(".pdf", Qt::CaseInsensitive)) kept.chop(4);
    return (kept.isEmpty() ? QStringLiteral("print") : kept) + ".pdf";
}

// Names the job after its view: the PDF's title and, when it makes a PDF, a file of its own.
void StartJob(const CView& view, QPrinter& printer) {
    const CString title = view.GetPrintJobTitle();
    printer.setDocName(toQ(title));
    // A real printer keeps its settings; only a file job gets a PDF output name, in the view's
    // print folder.
    if (!PrintsToFile(printer)) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        QDir(toQ(view.GetPrintFolder().c_str())).absoluteFilePath(JobFileName(title)));
}

// A PDF replaces an existing file only when the user says so.
bool MayWriteOutput(const QPrinter& printer) {
    const QString file = printer.outputFileName();
    // Anything other than an existing PDF file is written without asking.
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty() || !QFileInfo::exists(file))
        return true;
    const std::string text = fromQ(file).str() + " already exists.\nDo you want to replace it?";
    return apx::platform::showMessage(text, fromQ(printer.docName()).str(),
                                      MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void PrintPages(CView* view, QPrinter& printer, CPrintInfo& info, const CPrinterCaps& caps) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    CDC dc(&painter);
    dc.SetPrinting(caps, info.m_bPreview);
    const CRect page(0, 0, caps.printableWidth, caps.printableHeight);
    bool first = true;
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
        // Clip and origin are reset for every page, so what the view set up for one page does not
        // carry into the next.
        dc.SetClipRect(page);
        dc.SetWindowOrg(0, 0);
        info.m_rectDraw = page;
        view->OnPrepareDC(&dc, &info);
        // The view ends the job by clearing m_bContinuePrinting in OnPrepareDC; the page it was
        // preparing is then neither started nor drawn.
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
    // A from or to page left at 0 stands for the minimum or maximum page.
    if (info.GetFromPage() == 0) info.SetFromPage(info.GetMinPage());
    if (info.GetToPage() == 0) info.SetToPage(info.GetMaxPage());
    if (info.m_bContinuePrinting) PrintPages(view, printer, info, caps);
    // OnEndPrinting runs even when the job stopped before any page, so everything OnBeginPrinting
    // set up is ended.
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
    // The offsets are the unprintable margins. A full page at (0,0) with a paint rect at (150,150)
    // sized 4800 by 6300 gives offsets of 150 and a printable area of 4800 by 6300.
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
    // A runner set through AfxSetPrintDialogRunner answers in place of the Qt dialog.
    return DialogRunner() ? DialogRunner()(printer, info) : RunQtPrintDialog(printer, info);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    // With the page count unknown, only the from page prints. Starting from page 1, page 1 keeps
    // the job going and page 2 stops it.
    if (info != nullptr && info->GetMaxPage() == CPrintInfo::kUnknownPage)
        info->m_bContinuePrinting = info->m_nCurPage == info->GetFromPage();
}

CString CView::GetPrintJobTitle() const {
    return m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
}

std::string CView::GetPrintFolder() const {
    const QString path = m_pDocument != nullptr ? toQ(m_pDocument->GetPathName()) : QString();
    // The folder is the document's own when its path is absolute, else the home folder.
    return fromQ(QFileInfo(path).isAbsolute() ? QFileInfo(path).absolutePath() : QDir::homePath())
        .str();
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (info->m_bPreview) return TRUE;
    QPrinter& printer = AfxGetPrinter();
    // The output file is named before the dialog so the dialog shows it. The overwrite check comes
    // after, once the name is final.
    StartJob(*this, printer);
    if (!info->m_pPD) return AfxRunPrintDialog(printer, *info) && MayWriteOutput(printer);
    CPrintDialog& dialog = *info->m_pPD;
    if (dialog.DoModal() != IDOK || !MayWriteOutput(printer)) return FALSE;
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
    // Changes made in the dialog go straight onto the shared printer; the dialog's result is not
    // used.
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
    // The view can refuse the preview here, before any dialog is built.
    if (!view->OnPreparePrinting(&probe)) return;
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    const QString title = toQ(view->GetPrintJobTitle());
    AfxGetPrinter().setDocName(title);
    QPrintPreviewDialog dialog(&AfxGetPrinter(), MainWidget());
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Print Preview")
                                          : title + " - Print Preview");
    UINT current = 1;
    // Each repaint builds a fresh CPrintInfo from page 1 and reruns the whole job on the preview's
    // printer. The captured view and current stay alive because exec blocks until the dialog
    // closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
        CPrintInfo info;
        info.m_bPreview = TRUE;
        info.m_nCurPage = current;
        view->OnPreparePrinting(&info);
        RunJob(view, *printer, info);
    });
    if (frame != nullptr) frame->OnSetPreviewMode(TRUE);
    // The zero-delay timer fires only once exec's event loop runs, so the hook sees the dialog on
    // screen. The timer is parented to the dialog and goes with it.
    if (Hook()) QTimer::singleShot(0, &dialog, [&dialog] { Hook()(&dialog); });
    dialog.exec();
    // The frame leaves preview mode however the dialog was closed.
    if (frame != nullptr) frame->OnSetPreviewMode(FALSE);
}
