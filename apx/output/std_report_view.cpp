/*
 * Shows the report file in a scrolling view and prints it page by page, rereading the file from
 * its start on every draw instead of keeping its text. OnInitialUpdate opens the document's file,
 * measures a line in a small image DC prepared like the screen, and counts the pieces to size the
 * scroll area; OnDraw then writes only the pieces whose rows fall inside the clip box. For
 * printing, OnPreparePrinting sets the page range and may replace the shared report font,
 * OnBeginPrinting derives lines per page from the printer page height, and OnPrint shifts the
 * viewport so that OnDraw draws one page band. The font lives in a function-local static that all
 * views share.
 */
#include "apx/output/std_report_view.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "apx/app/dialogs/print_dlg.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/std_report_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/print.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/winapp.h"

namespace {

// Profile key under which the report font is read and written.
constexpr const char* kReportFontName = "CStdReportView";
// fgets' buffer: pieces of at most 254 characters.
constexpr int kPieceBuffer = 255;
// Last page asked for when printing all pages; OnBeginPrinting lowers it to the real page count.
constexpr int kAllPagesLast = 999;

// The report font of every report view, made on the first view's creation.
struct ReportFont {
    // Set by the first MakeSharedFont, so later calls keep a font chosen while printing rather
    // than rereading the profile.
    bool made = false;
    LOGFONT logFont{};
    QFont font;
};

// A function-local static: made on first use and outliving every view, so a font changed in one
// view's print dialog reaches all views.
ReportFont& Shared() {
    static ReportFont shared;
    return shared;
}

// Null when the application object is not a CStudyApp; the callers then use the application font
// or skip saving.
CProfileMgr* Profile() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetProfileMgr() : nullptr;
}

void MakeSharedFont() {
    ReportFont& shared = Shared();
    if (shared.made) return;
    const CProfileMgr* profile = Profile();
    // With no profile or no stored record, the font is taken from the application's default.
    if (profile == nullptr || !profile->GetFontData(kReportFontName, shared.logFont))
        shared.logFont = AfxLogFontFromFont(QApplication::font());
    // The QFont is always derived from the stored record, so the two stay in step.
    shared.font = AfxFontFromLogFont(shared.logFont);
    shared.made = true;
}

// The piece without its line end.
CString WithoutLineEnd(const char* piece) {
    std::size_t length = std::strlen(piece);
    while (length > 0 && (piece[length - 1] == '\n' || piece[length - 1] == '\r')) --length;
    return CString(piece, static_cast<int>(length));
}

}  // namespace

IMPLEMENT_DYNCREATE(CStdReportView, CScrollView)

BEGIN_MESSAGE_MAP(CStdReportView, CScrollView)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CStdReportView::CStdReportView() { MakeSharedFont(); }

CStdReportView::~CStdReportView() {
    // The file stays open from OnInitialUpdate for the view's lifetime, since each draw rereads
    // it.
    if (m_file != nullptr) std::fclose(m_file);
}

const LOGFONT& CStdReportView::GetReportLogFont() {
    // Made here too, so the record can be asked for before any view exists.
    MakeSharedFont();
    return Shared().logFont;
}

void CStdReportView::OnFilePrint() { AfxPrintView(this); }

void CStdReportView::OnFilePrintPreview() { AfxPrintPreview(this); }

void CStdReportView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CScrollView::OnPrepareDC(dc, info);
    if (dc->IsPrinting())
        dc->SelectFont(Shared().font);
    else
        dc->SelectStockObject(ANSI_FIXED_FONT);
    // The height follows the font just selected, so the screen's fixed font and the printer's
    // report font each get their own line height.
    UpdateLineHeight(dc);
}

void CStdReportView::UpdateLineHeight(CDC* dc) {
    TEXTMETRIC tm;
    // Kept at least 1 because OnDraw and OnBeginPrinting divide by it.
    if (dc->GetTextMetrics(&tm)) m_lineHeight = std::max(1, tm.tmHeight);
}

template <class Line>
int CStdReportView::ReadLines(Line&& line) {
    if (m_file == nullptr) return 0;
    // Rewound on each call so numbering starts at 0; a 300-character line arrives as two pieces,
    // numbered as two lines.
    std::rewind(m_file);
    char piece[kPieceBuffer];
    int count = 0;
    while (std::fgets(piece, sizeof piece, m_file) != nullptr) line(count++, piece);
    return count;
}

void CStdReportView::OnInitialUpdate() {
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    const QWidget* widget = GetClientWidget();
    // A 1-by-1 image DC at the widget's DPI, or 96 without a widget, lets the line height be known
    // before the first paint.
    CImageDC measuring(widget != nullptr ? widget->logicalDpiX() : 96, widget != nullptr ? widget->logicalDpiY() : 96,
                       CRect(0, 0, 1, 1));
    OnPrepareDC(&measuring.DC(), nullptr);
    const CString path = GetDocument() != nullptr ? GetDocument()->GetPathName() : CString();
    m_file = path.IsEmpty() ? nullptr : std::fopen(path, "r");
    // On failure the error is shown and the count stays 0, so nothing is drawn.
    if (m_file == nullptr) {
        apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_READ_ERROR, path, nullptr);
        return;
    }
    // Counted as drawn, so that no line falls outside the scrolling or the pages.
    m_lineCount = ReadLines([](int, const char*) {});
    // 800 wide with 50 spare below: 120 pieces at 16 pixels give a height of 1970.
    SetScrollSizes(MM_TEXT, CSize(800, m_lineCount * m_lineHeight + 50));
}

void CStdReportView::OnDraw(CDC* dc) {
    // Only on screen, since a printer DC's line height would give the scroll area the wrong size.
    if (!dc->IsPrinting()) SetScrollSizes(MM_TEXT, CSize(800, m_lineCount * m_lineHeight + 50));
    CRect clip;
    dc->GetClipBox(&clip);
    if (!dc->IsPrinting()) dc->FillSolidRect(clip, GetSysColor(COLOR_WINDOW));
    // Rows overlapping the clip: a clip from 40 to 100 at height 16 gives rows 2 to 6; every piece
    // is still read.
    const int first = clip.top / m_lineHeight;
    const int last = clip.bottom / m_lineHeight;
    ReadLines([&](int i, const char* piece) {
        if (i >= first && i <= last) dc->TextOut(0, i * m_lineHeight, WithoutLineEnd(piece));
    });
}

BOOL CStdReportView::OnPreparePrinting(CPrintInfo* info) {
    if (info == nullptr) return FALSE;
    ReportFont& shared = Shared();
    auto owned = std::make_unique<CPrintRangeDlg>(AfxGetMainWnd(), IDD_PRINT_PAGES);
    CPrintRangeDlg& dialog = *owned;
    // Ownership passes to the print info; the reference stays usable while it holds the dialog.
    info->m_pPD = std::move(owned);
    // The dialog shows the font on the printer's scale.
    int printerX = 0, printerY = 0;
    // When the printer resolution is known, the record is scaled from kKept pixels per inch to the
    // printer's for the dialog and back afterwards, so the stored record stays on kKept's scale.
    const bool scaled = dialog.GetPrinterResolution(printerX, printerY) != FALSE;
    constexpr int kKept = kPrintFontPixelsPerInch;
    dialog.m_printFont = scaled ? AfxScaleLogFont(shared.logFont, kKept, kKept, printerX, printerY) : shared.logFont;
    if (!DoPreparePrinting(info)) return FALSE;
    // A preview keeps its pages and never changes the font.
    if (info->m_bPreview) return TRUE;
    if (dialog.PrintRange()) {
        int from = 0, to = 0;
        if (!dialog.GetPageRange(from, to)) return FALSE;
        info->SetFromPage(static_cast<UINT>(from));
        info->SetToPage(static_cast<UINT>(to));
    } else if (!dialog.PrintSelection()) {
        info->SetFromPage(1);
        info->SetToPage(kAllPagesLast);
    }
    if (!dialog.m_bFontsChanged) return TRUE;
    const LOGFONT chosen = scaled ? AfxScaleLogFont(dialog.m_printFont, printerX, printerY, kKept, kKept)
                                  : dialog.m_printFont;
    const QFont font = AfxFontFromLogFont(chosen);
    if (font.family().isEmpty()) return FALSE;  // the old font stays
    shared.logFont = chosen;
    shared.font = font;
    // Saved so that a later session's first view reads the same font.
    if (CProfileMgr* profile = Profile()) profile->WriteFontData(kReportFontName, chosen);
    return TRUE;
}

void CStdReportView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    OnPrepareDC(dc, info);
    CRect page;
    // Without page geometry the height is 0 and each page holds one line.
    const int height = CStaticDoc::GetPrinterPageGeometry(dc, &page) ? page.bottom - page.top : 0;
    m_linesPerPage = std::max(1, height / m_lineHeight);
    // Capped so that the count times the line height fits an int; 130 lines at 60 per page make 3
    // pages.
    const int lines = std::min(m_lineCount, INT_MAX / m_lineHeight);
    const int pages = (lines + m_linesPerPage - 1) / m_linesPerPage;
    info->SetMaxPage(static_cast<UINT>(pages));
    // The requested last page, 999 for all pages, is cut to the pages the report has.
    if (info->GetToPage() > info->GetMaxPage()) info->SetToPage(info->GetMaxPage());
    info->m_nCurPage = 1;
    // Prepared before the pages were known, the DC stopped the job short of a later first page.
    info->m_bContinuePrinting = TRUE;
}

void CStdReportView::OnPrint(CDC* dc, CPrintInfo* info) {
    // Page n shows the rows from (n - 1) x m_linesPerPage on; with 60 lines of 50 units, page 2
    // starts at 3000, and the clip makes OnDraw pick just those rows.
    const int band = m_linesPerPage * m_lineHeight;
    const int top = static_cast<int>(info->m_nCurPage - 1) * band;
    dc->SetViewportOrg(0, -top);
    dc->IntersectClipRect(0, top, dc->GetDeviceCaps(HORZRES), top + band);
    OnDraw(dc);
}
