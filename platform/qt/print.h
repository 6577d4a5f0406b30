#pragma once
// Printing a view: the print loop, what one print job knows (CPrintInfo), the program's
// printer (set up with File > Print Setup) and its capabilities (CPrinterCaps, which tests
// may replace), output to a printer, a PDF file or the print preview.
//
// The loop: OnPreparePrinting (the view's chance to put in its own print dialog, run it and
// set the page range), OnBeginPrinting, then for every page OnPrepareDC and OnPrint while the job
// continues, and OnEndPrinting.
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/dc.h"

class QPrinter;
class CView;
class CPrintDialog;

class CPrintInfo {
public:
    enum Range { kAllPages, kSelection, kPageNumbers };
    // The last page while a view has not said how many it prints.
    static constexpr UINT kUnknownPage = 0xFFFF;

    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }
    void SetFromPage(UINT page) { m_nFromPage = page; }
    void SetToPage(UINT page) { m_nToPage = page; }
    BOOL PrintSelection() const { return m_range == kSelection; }
    BOOL PrintRange() const { return m_range == kPageNumbers; }

    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    Range m_range = kAllPages;
    void* m_lpUserData = nullptr;
    CString m_strPageDesc;
    CRect m_rectDraw;
    // The job's print dialog, put in by the view before DoPreparePrinting; without one the
    // print dialog runner below answers.
    std::unique_ptr<CPrintDialog> m_pPD;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = kUnknownPage;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
};

// The program's printer, kept between jobs.
QPrinter& AfxGetPrinter();
// What the printer reports; a fake set here answers instead (nullopt: the printer again).
CPrinterCaps AfxGetPrinterCaps(const QPrinter& printer);
void AfxSetPrinterCapsOverride(std::optional<CPrinterCaps> caps);

// The print dialog of a job that brought none of its own: fills the job's range and the
// printer's output; FALSE cancels. By default Qt's print dialog; tests may put their own in.
using PrintDialogRunner = std::function<BOOL(QPrinter& printer, CPrintInfo& info)>;
PrintDialogRunner AfxSetPrintDialogRunner(PrintDialogRunner runner);
BOOL AfxRunPrintDialog(QPrinter& printer, CPrintInfo& info);

// File > Print Setup: the page setup of the program's printer.
void AfxPrintSetup();
// Runs the print loop of `view` on the program's printer; FALSE when nothing was printed.
BOOL AfxPrintView(CView* view);
// The print preview of `view`: a window that prints its pages on screen. `onShown` (for
// tests) runs once the preview is open and may close it.
using PreviewHook = std::function<void(QWidget* preview)>;
PreviewHook AfxSetPreviewHook(PreviewHook hook);
void AfxPrintPreview(CView* view);
