/*
 * Lists a table's records as fixed-height lines under one or more heading lines, with a caret line
 * and a multiple selection kept as a bit in each record's flags. Loading (OnInitialUpdate,
 * LoadRows) fills m_rows from the document and selects the first row. RecalcLayout measures lines
 * with the shared font and derives the visible window m_nFirstVisible..m_nLastVisible and both
 * scroll ranges, which OnDraw and DrawLine then paint. Keys, clicks and scroll codes move the
 * caret and the window and end in SelectLine, which keeps m_nSelectedCount and the status panes
 * current. One static font serves every row view: it is loaded from and saved to the profile, and
 * ApplyFont hands a change to each open row view.
 */
#include "apx/app/views/apx_row_view.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "apx/app/documents/buffered_doc.h"
#include "apx/app/documents/table_printing.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/res/ids.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/print.h"
#include "platform/qt/winapp.h"

using apx::core::CTDbfObj;
using apx::core::kRecordSelected;

// Registers each class for creation by name, so a document template can build any of the three
// views.
IMPLEMENT_DYNCREATE(CAPXRowView, CDrawnView)
IMPLEMENT_DYNCREATE(CStaticRowView, CAPXRowView)
IMPLEMENT_DYNCREATE(CAPXRowViewQuoted, CAPXRowView)

namespace {

// Command id of View > Fonts, routed to OnViewFonts and kept enabled by OnUpdateAlways.
constexpr UINT kViewFonts = 33022;
// Profile key under which LoadFont and SaveFont keep the shared font.
constexpr const char* kFontName = "CAPXRowView";

// logFont and font hold the same font in two forms, and LoadFont and ApplyFont always set both
// together; chooser, when set, replaces the Qt dialog in OnViewFonts.
struct SharedFont {
    LOGFONT logFont{};
    QFont font;
    CAPXRowView::FontChooser chooser;
};

SharedFont& Shared() {
    // A function-local static, built on first use from the system's general font, so every row
    // view sees the same instance.
    static SharedFont shared = [] {
        SharedFont s;
        s.font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        s.logFont = AfxLogFontFromFont(s.font);
        return s;
    }();
    return shared;
}

// Shows the Qt font dialog seeded with `font` and parented on the owner's widget; on cancel `font`
// is left untouched and FALSE is returned.
BOOL RunFontDialog(CWnd* owner, LOGFONT& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, AfxFontFromLogFont(font), owner != nullptr ? owner->GetWidget() : nullptr);
    if (!ok) return FALSE;
    font = AfxLogFontFromFont(chosen);
    return TRUE;
}

// The row must not be null; only the selection bit of its flags is tested.
bool Selected(const std::unique_ptr<CTDbfObj>& row) { return (row->GetFlags() & kRecordSelected) != 0; }

// Where a scroll bar's code moves from `at`: a line or a page either way, to the thumb's
// `pos` or to either end, held within 0..range; `at` itself for a code that moves nothing.
// The horizontal codes share the vertical ones' values.
int ScrollTarget(UINT code, UINT pos, int at, int line, int page, int range) {
    switch (code) {
        case SB_LINEUP:
            at -= line;
            break;
        case SB_LINEDOWN:
            at += line;
            break;
        case SB_PAGEUP:
            at -= page;
            break;
        case SB_PAGEDOWN:
            at += page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            at = static_cast<int>(pos);
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            at = range;
            break;
        default:
            return at;
    }
    // For example, at 10, page 20 and range 15: SB_PAGEDOWN gives 30, which is clamped to 15;
    // SB_LINEUP at 0 gives -1, clamped to 0.
    return std::clamp(at, 0, range);
}

}  // namespace

// Print, preview and fonts are always enabled; every status pane id from ID_INDICATOR_STATE
// through ID_INDICATOR_COUNT is filled by OnUpdatePane.
BEGIN_MESSAGE_MAP(CAPXRowView, CDrawnView)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(kViewFonts, OnViewFonts)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kViewFonts, OnUpdateAlways)
ON_UPDATE_COMMAND_UI_RANGE(CMainFrame::ID_INDICATOR_STATE, CMainFrame::ID_INDICATOR_COUNT, OnUpdatePane)
END_MESSAGE_MAP()

CAPXRowView::CAPXRowView() = default;

// Clearing m_rows frees each record through its unique_ptr.
CAPXRowView::~CAPXRowView() { DeleteRows(); }

// Null when there is no document or it is not a CStaticDoc, so each caller checks the result.
CStaticDoc* CAPXRowView::GetTableDoc() const { return dynamic_cast<CStaticDoc*>(GetDocument()); }

// Keeps the template's resource id for the frame title set in OnInitialUpdate, and gives the view
// the shared font only once the base window exists.
BOOL CAPXRowView::Create(CFrameWnd* frame, CCreateContext* context) {
    if (context != nullptr && context->m_pNewDocTemplate != nullptr)
        m_nTemplateStringId = context->m_pNewDocTemplate->GetResourceId();
    if (!CDrawnView::Create(frame, context)) return FALSE;
    SetViewFont(Shared().font);
    return TRUE;
}

// ---- Loading

void CAPXRowView::OnInitialUpdate() {
    // Also rerun by OnDocHint on a reload, so every step resets state rather than assuming a new
    // view.
    CStaticDoc* doc = GetTableDoc();
    if (doc != nullptr) doc->SetFrameTitle(this, m_nTemplateStringId);
    // Headings and m_nLastHeadingLine must be known before the caret line below is placed; passing
    // FALSE defers layout to RecalcLayout here.
    SetHeadingMode(m_nHeadingMode, FALSE);
    LoadRows();
    m_nFirstVisible = m_nLastVisible = 0;
    if (!m_rows.empty()) {
        m_nPrevCaretLine = -1;
        // The rows are freshly loaded and LoadRows reset the count, so setting the bit directly
        // and a count of 1 agree.
        m_rows.front()->SetFlags(m_rows.front()->GetFlags() | kRecordSelected);
        m_nSelectedCount = 1;
        m_nCaretLine = m_nLastHeadingLine + 1;
    } else {
        m_nCaretLine = 0;
        m_nSelectedCount = 0;
    }
    RecalcLayout();
    // Its frame opens wide enough for the columns and tall enough for a page of rows.
    SetPreferredClientSize(CSize(m_nLineWidth + 2, m_nLineHeight * std::clamp(GetLineCount(), 10, 25)));
    CDrawnView::OnInitialUpdate();
    // 0 refreshes all three panes.
    UpdatePanes(0);
}

// On any failure the rows are emptied and 0 returned; more than kMaxRows rows are cut to that
// number after a message, leaving room below kMaxLines for heading lines.
int CAPXRowView::LoadRows() {
    DeleteRows();
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr || !doc->GetRecords(this, m_rows, nullptr)) {
        m_rows.clear();
        return 0;
    }
    if (static_cast<int>(m_rows.size()) > kMaxRows) {
        doc->ShowIdMessage(IDS_NOT_ALL_PROCESSED, IDS_FILE_READ_ERROR);
        m_rows.resize(kMaxRows);
    }
    return GetRowCount();
}

// Records are read from index 0 through `last`, both inclusive: a table of 5 gives last 4 and 5
// rows.
int CStaticRowView::LoadRows() {
    DeleteRows();
    auto* doc = dynamic_cast<CStaticBufferedDoc*>(GetDocument());
    if (doc == nullptr) return 0;
    CWaitCursor wait;
    const int total = doc->GetRecordCount();
    // Records 0 to kMaxRows: one row more than a plain row view keeps.
    const int last = std::min(total - 1, kMaxRows);
    // An empty table gives last -1, so nothing is read; read is 0 and total is 0, so no message is
    // shown.
    const int read = last < 0 ? 0 : doc->ReadRecordRange(m_rows, 0, last, TRUE, FALSE, FALSE, IsMetricUnits());
    // A failed or empty read leaves no partial rows behind.
    if (read <= 0) m_rows.clear();
    if (read < total) doc->ShowIdMessage(IDS_NOT_ALL_PROCESSED, IDS_FILE_READ_ERROR);
    return GetRowCount();
}

// The count is reset with the rows so that it never counts records that are gone.
void CAPXRowView::DeleteRows() {
    m_rows.clear();
    m_nSelectedCount = 0;
}

// A reload rebuilds headings, rows, selection and layout by running OnInitialUpdate again.
BOOL CAPXRowView::OnDocHint(CView*, ChangeHint* hint) {
    if (hint != nullptr && hint->kind == ChangeHint::kReload) OnInitialUpdate();
    return TRUE;
}

// Lookup hints are handled exactly like the view's own document hints, without a sender.
BOOL CAPXRowView::OnLookupHint(CDocument*, ChangeHint* hint) { return OnDocHint(nullptr, hint); }

// FALSE when the view has no table document.
BOOL CAPXRowView::IsMetricUnits() const {
    const CStaticDoc* doc = GetTableDoc();
    return doc != nullptr && doc->UsesMetricUnits();
}

// ---- Headings and geometry

void CAPXRowView::SetHeadingMode(int mode, BOOL redraw) {
    m_nHeadingMode = mode;
    m_headings.clear();
    if (CStaticDoc* doc = GetTableDoc()) doc->GetColumnHeadings(m_headings, mode);
    m_nLastHeadingLine = mode == 2 ? std::max(0, static_cast<int>(m_headings.size()) - 1) : 0;
    // Every selection is dropped, and the first row is then reselected through SetRowSelected, so
    // the count ends at 1 when rows exist.
    for (auto& row : m_rows) row->SetFlags(row->GetFlags() & ~kRecordSelected);
    m_nSelectedCount = 0;
    m_nCaretLine = m_rows.empty() ? 0 : m_nLastHeadingLine + 1;
    if (!m_rows.empty()) SetRowSelected(0, 1);
    if (redraw) {
        RecalcLayout();
        Invalidate();
    }
}

// Mode 1 adds one heading line; mode 2 adds one per heading string, so 3 headings and 10 rows give
// 13 lines.
int CAPXRowView::GetLineCount() const {
    if (m_nHeadingMode == 1) return GetRowCount() + 1;
    if (m_nHeadingMode == 2) return GetRowCount() + static_cast<int>(m_headings.size());
    return 0;
}

// Index of the last drawable line, capped by kMaxLines; -1 when there are no lines.
int CAPXRowView::LastLine() const { return std::min(GetLineCount(), kMaxLines) - 1; }

// Column widths are measured only on screen, so printing keeps the screen's widths. Height and
// character width never go below 1, because RecalcLayout and OnLButtonDown divide by the line
// height.
void CAPXRowView::MeasureLines(CDC* dc) {
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return;
    if (!dc->IsPrinting()) doc->GetColumnPixelWidths(dc, m_columnWidths, m_nHeadingMode);
    TEXTMETRIC tm;
    if (dc->GetTextMetrics(&tm)) {
        m_nLineHeight = std::max(1, tm.tmHeight);
        m_nAveCharWidth = std::max(1, tm.tmAveCharWidth);
    }
    m_nLineWidth = doc->GetLinePixelWidth(dc, m_nHeadingMode);
    // In mode 2 the line is widened to the widest heading string.
    if (m_nHeadingMode == 2)
        for (const CString& heading : m_headings) m_nLineWidth = std::max(m_nLineWidth, dc->GetTextExtent(heading).cx);
}

// Measures on an offscreen image DC at the widget's logical DPI (96 when there is no widget), so
// the layout can be computed outside a paint.
void CAPXRowView::RecalcLayout() {
    CRect client;
    GetClientRect(&client);
    const QWidget* widget = GetClientWidget();
    CImageDC measuring(widget != nullptr ? widget->logicalDpiX() : 96, widget != nullptr ? widget->logicalDpiY() : 96,
                       client);
    measuring.DC().SelectFont(Shared().font);
    MeasureLines(&measuring.DC());
    const int fields = std::max(1, static_cast<int>(m_columnWidths.size()));
    // For example, a 600-pixel client with 4 columns pages by 450 pixels, and never by less than
    // one average character.
    m_nHorzPage = std::max(m_nAveCharWidth, client.Width() - client.Width() / fields);
    // The scrollable width is whatever the line and a 2-pixel margin exceed the client by; the
    // position always returns to 0.
    m_nHorzRange = std::max(0, m_nLineWidth + 2 - client.Width());
    m_nHorzPos = 0;
    SetScrollRange(SB_HORZ, 0, m_nHorzRange);
    SetScrollPos(SB_HORZ, 0);

    // For example, a height of 200 and lines of 16 give 12 full lines, one fewer for paging: 11.
    m_nLinesPerPage = client.Height() / m_nLineHeight;
    if (m_nLinesPerPage > 1) --m_nLinesPerPage;
    m_nLinesPerPage = std::max(1, m_nLinesPerPage);
    const int total = std::min(GetLineCount(), kMaxLines);
    // The window stays centred on its old middle line; spare lines then first pull the top up and
    // then extend the bottom. From 0..0 with 11 lines per page and 100 lines: first 0, last 5,
    // spare 5, up 0, last 10.
    const int half = (m_nLinesPerPage - 1) / 2;
    const int middle = (m_nFirstVisible + m_nLastVisible) / 2;
    m_nFirstVisible = std::max(0, middle - half);
    m_nLastVisible = std::max(m_nFirstVisible, std::min(total - 1, middle + half));
    int spare = m_nLinesPerPage - (m_nLastVisible - m_nFirstVisible + 1);
    const int up = std::min(spare, m_nFirstVisible);
    m_nFirstVisible -= up;
    spare -= up;
    if (spare > 0) m_nLastVisible = std::max(m_nFirstVisible, std::min(total - 1, m_nLastVisible + spare));
    const int shown = m_nLastVisible - m_nFirstVisible + 1;
    // The number of lines the top can scroll past: 100 lines with 11 shown give 89.
    m_nVertRange = shown < total ? total - shown : 0;
    m_nVertPos = m_nFirstVisible;
    SetScrollRange(SB_VERT, 0, m_nVertRange);
    SetScrollPos(SB_VERT, m_nVertPos);
}

// Every resize relayouts the view, which also returns the horizontal position to 0.
void CAPXRowView::OnSize(UINT, int, int) { RecalcLayout(); }

// ---- Drawing

void CAPXRowView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // On screen each paint selects the shared font and measures again, so column widths follow the
    // current font.
    if (info == nullptr) {
        dc->SelectFont(Shared().font);
        MeasureLines(dc);
        return;
    }
    // The base call's change to m_bContinuePrinting is undone, so whether printing continues stays
    // as it was before this call.
    const BOOL keep = info->m_bContinuePrinting;
    CDrawnView::OnPrepareDC(dc, info);
    info->m_bContinuePrinting = keep;
    dc->SelectFont(apx::app::PrintSettings::Get().font);
}

void CAPXRowView::OnDraw(CDC* dc) {
    const int total = std::min(GetLineCount(), kMaxLines);
    CStaticDoc* doc = GetTableDoc();
    if (total == 0 || doc == nullptr) return;
    // Shifting the window origin by the horizontal position lets lines be drawn at x 0 and still
    // scroll sideways.
    dc->SetWindowOrg(m_nHorzPos, 0);
    apx::app::PrintBlock block;
    doc->LayoutPageColumns(dc, m_columnWidths, block, m_nHeadingMode);
    // The document's block gives lines relative to the window, so m_nFirstVisible is added to
    // reach line indices.
    const int first = block.firstLine + m_nFirstVisible;
    const int last = std::min(block.lastLine + m_nFirstVisible, total - 1);
    for (int line = first; line <= last; ++line)
        if (line != m_nCaretLine) DrawLine(dc, line, block.firstField, block.lastField);
    if (m_nCaretLine >= first && m_nCaretLine <= last) DrawLine(dc, m_nCaretLine, block.firstField, block.lastField);
}

void CAPXRowView::DrawLine(CDC* dc, int line, int firstColumn, int lastColumn) {
    CStaticDoc* doc = GetTableDoc();
    // On a printer nothing is drawn here; PrintPage renders printed pages.
    if (doc == nullptr || dc->IsPrinting()) return;
    const int row = line - (m_nLastHeadingLine + 1);
    const bool selected = row >= 0 && row < GetRowCount() && Selected(m_rows[static_cast<std::size_t>(row)]);
    CRect clip;
    dc->GetClipBox(&clip);
    const int y = (line - m_nFirstVisible) * m_nLineHeight;
    const COLORREF text = dc->GetTextColor();
    const COLORREF background = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
    // The background is filled across the clip box's width, so a selection highlight spans the
    // whole visible line.
    dc->FillSolidRect(CRect(clip.left, y, clip.right, y + m_nLineHeight), background);
    if (selected) dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    const int bkMode = dc->SetBkMode(TRANSPARENT);
    int x = 0;
    // Start x of firstColumn: widths 80 and 60, firstColumn 3, mode 1 and an average character of
    // 7 give 80+7+60+7 = 154.
    for (int field = 1; field < firstColumn && field <= static_cast<int>(m_columnWidths.size()); ++field)
        x += m_columnWidths[static_cast<std::size_t>(field - 1)] + (m_nHeadingMode == 1 ? m_nAveCharWidth : 0);
    // A record line is drawn by the document; a mode 1 heading line by PrintLines; a mode 2
    // heading string as plain text from x 0.
    if (firstColumn > 0 && row >= 0 && row < GetRowCount()) {
        dc->MoveTo(x, y);
        doc->PrintRecordLine(dc, m_rows[static_cast<std::size_t>(row)].get(), m_columnWidths, firstColumn, lastColumn,
                             m_nHeadingMode);
    } else if (firstColumn > 0 && row < 0 && m_nHeadingMode == 1) {
        dc->MoveTo(x, y);
        doc->PrintLines(dc, m_headings, firstColumn, lastColumn, m_columnWidths, 1);
    } else if (row < 0 && line < static_cast<int>(m_headings.size())) {
        dc->TextOut(0, y, m_headings[static_cast<std::size_t>(line)]);
    }
    dc->SetBkMode(bkMode);
    // The caret line gets dotted top and bottom edges in the current text colour; every other line
    // gets them in its background colour, which erases a former caret's edges.
    dc->SelectPen(line == m_nCaretLine ? PS_DOT : PS_SOLID, line == m_nCaretLine ? dc->GetTextColor() : background);
    dc->MoveTo(clip.left, y);
    dc->LineTo(clip.right, y);
    dc->MoveTo(clip.left, y + m_nLineHeight - 1);
    dc->LineTo(clip.right, y + m_nLineHeight - 1);
    dc->SetTextColor(text);
}

// ---- Selection

BOOL CAPXRowView::IsRowSelected(int row) const {
    // FALSE for any index outside the rows.
    return row >= 0 && row < GetRowCount() && Selected(m_rows[static_cast<std::size_t>(row)]);
}

// Returns early when nothing changes, so m_nSelectedCount always equals the number of set bits; a
// state other than 0, 1 or 2 clears.
void CAPXRowView::SetRowSelected(int row, int state) {
    if (row < 0 || row >= GetRowCount()) return;
    CTDbfObj& record = *m_rows[static_cast<std::size_t>(row)];
    const bool was = (record.GetFlags() & kRecordSelected) != 0;
    const bool now = state == 2 ? !was : state == 1;
    if (was == now) return;
    record.SetFlags(now ? record.GetFlags() | kRecordSelected : record.GetFlags() & ~kRecordSelected);
    m_nSelectedCount += now ? 1 : -1;
}

void CAPXRowView::SelectLine(int line, UINT flags, BOOL mouse) {
    const int rowBase = m_nLastHeadingLine + 1;
    // row and previous are -1 for heading lines; the anchor is the previous caret, since
    // m_nPrevCaretLine moves on each call.
    const int row = line >= rowBase ? line - rowBase : -1;
    const int previous = m_nPrevCaretLine >= rowBase ? m_nPrevCaretLine - rowBase : -1;
    m_nPrevCaretLine = line;
    m_nCaretLine = line;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool control = (flags & MK_CONTROL) != 0;
    // Rows from..to selected (none when to is a heading line), the others cleared or kept.
    const auto selectRange = [this](int from, int to, bool clearOthers) {
        for (int r = 0; r < GetRowCount(); ++r) {
            if (to >= 0 && r >= std::min(from, to) && r <= std::max(from, to))
                SetRowSelected(r, 1);
            else if (clearOthers)
                SetRowSelected(r, 0);
        }
    };
    // Ctrl+click toggles one row. Without Shift only the caret's row stays selected, or none on a
    // heading line. With Shift: an unselected anchor clears everything; an arrow key shrinks the
    // run by the row it leaves when moving into selected rows and otherwise adds one row; no
    // anchor selects from the first row; otherwise anchor to caret is selected, replacing the rest
    // on a click and adding to it by key.
    if (mouse && control && row >= 0) {
        SetRowSelected(row, 2);
    } else if (!shift) {
        selectRange(row, row, true);
    } else if (previous >= 0 && !IsRowSelected(previous)) {
        selectRange(0, -1, true);
    } else if (!mouse && (flags & kLineStepKey)) {
        if (previous < 0)
            selectRange(row, row, true);
        else if (IsRowSelected(row))
            SetRowSelected(previous, 0);
        else
            SetRowSelected(row, 1);
    } else if (previous < 0) {
        selectRange(0, row, true);
    } else {
        selectRange(previous, row, mouse);
    }
    Invalidate();
    UpdatePanes(CMainFrame::ID_INDICATOR_STATE);
    UpdatePanes(CMainFrame::ID_INDICATOR_COUNT);
}

int CAPXRowView::GetSelectedRows(Records& out) {
    // Pointers in m_rows order; m_rows still owns them, so they are invalid after a reload.
    out.clear();
    for (auto& row : m_rows)
        if (Selected(row)) out.push_back(row.get());
    return static_cast<int>(out.size());
}

// ---- Keys, clicks and scrolling

void CAPXRowView::ScrollToLine(int first) {
    // Goes through OnVScroll so m_nLastVisible, the scroll bar and the window contents move with
    // it.
    first = std::clamp(first, 0, m_nVertRange);
    if (first != m_nFirstVisible) OnVScroll(SB_THUMBPOSITION, static_cast<UINT>(first));
}

void CAPXRowView::OnKeyDown(UINT key, UINT keyFlags) {
    const int last = LastLine();
    if (last < 0) return;
    const bool control = (keyFlags & MK_CONTROL) != 0;
    int caret = m_nCaretLine;
    // Only Shift reaches SelectLine; Control only chooses between moving the caret and scrolling.
    UINT flags = keyFlags & MK_SHIFT;
    switch (key) {
    case VK_UP: caret = std::max(0, caret - 1); flags |= kLineStepKey; break;
    case VK_DOWN: caret = std::min(last, caret + 1); flags |= kLineStepKey; break;
    case VK_PRIOR: caret = std::max(0, caret - m_nLinesPerPage); break;
    case VK_NEXT: caret = std::min(last, caret + m_nLinesPerPage); break;
    // Home and End without Ctrl only scroll sideways; with Ctrl they go to the first or last line.
    case VK_HOME:
        if (!control) {
            OnHScroll(SB_LEFT, 0);
            return;
        }
        OnVScroll(SB_TOP, 0);
        caret = 0;
        break;
    case VK_END:
        if (!control) {
            OnHScroll(SB_RIGHT, 0);
            return;
        }
        OnVScroll(SB_BOTTOM, 0);
        caret = last;
        break;
    case VK_LEFT: OnHScroll(control ? SB_PAGELEFT : SB_LINELEFT, 0); return;
    case VK_RIGHT: OnHScroll(control ? SB_PAGERIGHT : SB_LINERIGHT, 0); return;
    default: return;
    }
    // A caret above the window becomes its top; below, its bottom: window 10..20 and caret 21
    // scroll to 11.
    if (caret < m_nFirstVisible)
        ScrollToLine(caret);
    else if (caret > m_nLastVisible)
        ScrollToLine(caret - (m_nLastVisible - m_nFirstVisible));
    SelectLine(caret, flags, FALSE);
}

void CAPXRowView::OnLButtonDown(UINT keyFlags, CPoint point) {
    const int line = (point.y + m_nFirstVisible * m_nLineHeight) / m_nLineHeight;
    if (line > m_nLastHeadingLine && line <= LastLine()) SelectLine(line, keyFlags, TRUE);
}

void CAPXRowView::OnVScroll(UINT code, UINT pos) {
    const int first =
        ScrollTarget(code, pos, m_nFirstVisible, m_nLineStep, m_nLinesPerPage, m_nVertRange);
    const int distance = first - m_nFirstVisible;
    if (distance == 0) return;
    m_nFirstVisible += distance;
    m_nLastVisible += distance;
    m_nVertPos = m_nFirstVisible;
    SetScrollPos(SB_VERT, m_nVertPos);
    // Moves of up to four fifths of a page are blitted, larger ones repainted: with 11 lines per
    // page, 8 lines scroll (40 <= 44) and 9 repaint.
    if (std::abs(distance) * 5 <= m_nLinesPerPage * 4)
        ScrollWindow(0, -distance * m_nLineHeight);
    else
        Invalidate();
}

void CAPXRowView::OnHScroll(UINT code, UINT pos) {
    // A line is one average character and a page m_nHorzPage pixels; the contents shift by the
    // difference in pixels.
    const int x = ScrollTarget(code, pos, m_nHorzPos, m_nAveCharWidth, m_nHorzPage, m_nHorzRange);
    if (x == m_nHorzPos) return;
    ScrollWindow(m_nHorzPos - x, 0);
    m_nHorzPos = x;
    SetScrollPos(SB_HORZ, x);
}

// ---- Panes

CString CAPXRowView::PaneText(UINT pane) const {
    char text[32] = "";
    switch (pane) {
    case CMainFrame::ID_INDICATOR_STATE:
        // Empty while the caret is on a heading line; the number shown is m_nCaretLine as it
        // stands.
        if (m_nCaretLine > m_nLastHeadingLine) std::snprintf(text, sizeof text, "record %d", m_nCaretLine);
        break;
    case CMainFrame::ID_INDICATOR_KIND: std::snprintf(text, sizeof text, "%d records", GetRowCount()); break;
    case CMainFrame::ID_INDICATOR_COUNT: std::snprintf(text, sizeof text, "%d selected", m_nSelectedCount); break;
    default: break;
    }
    return CString(text);
}

void CAPXRowView::UpdatePanes(UINT pane) {
    // Nothing is updated when the main window is not a CMainFrame.
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame == nullptr) return;
    for (UINT id = CMainFrame::ID_INDICATOR_STATE; id <= CMainFrame::ID_INDICATOR_COUNT; ++id)
        if (pane == 0 || pane == id) frame->SetPaneText(id, PaneText(id));
}

// Refreshes the pane's text on each command UI update pass, not only when UpdatePanes runs.
void CAPXRowView::OnUpdatePane(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(PaneText(ui->m_nID));
}

void CAPXRowView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

// ---- Export, copy and printing

CAPXRowView::ExportSource CAPXRowView::GetExportRecords(int range, Records& out) {
    // The records listed stay owned by m_rows.
    out.clear();
    if (range == apx::app::kExportVisible) {
        for (auto& row : m_rows) out.push_back(row.get());
        return kExportTheseRecords;
    }
    if (range == apx::app::kExportSelected) {
        GetSelectedRows(out);
        return kExportTheseRecords;
    }
    // The rows may stop at the row limit; all records are the table's.
    return kExportWholeTable;
}

BOOL CAPXRowView::GetPrintRecords(BOOL selection, Records& out) {
    out.clear();
    // Yields TRUE whenever a selection is asked for, even when no row is selected.
    if (selection) return GetSelectedRows(out) >= 0;
    for (auto& row : m_rows) out.push_back(row.get());
    return TRUE;
}

void CAPXRowView::OnEditCopy() {
    Records selected;
    GetSelectedRows(selected);
    // Copies only the selected rows, laid out in the current heading mode.
    if (CStaticDoc* doc = GetTableDoc()) doc->CopyRecordsToClipboard(this, selected, m_nHeadingMode, FALSE);
}

void CAPXRowView::OnFilePrint() { AfxPrintView(this); }

void CAPXRowView::OnFilePrintPreview() { AfxPrintPreview(this); }

BOOL CAPXRowView::OnPreparePrinting(CPrintInfo* info) {
    CStaticDoc* doc = GetTableDoc();
    // Printing is refused when there is no table document.
    return doc != nullptr && doc->PreparePrinting(this, info);
}

void CAPXRowView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    // The print font is selected before BeginPrinting, so the document measures with it.
    dc->SelectFont(apx::app::PrintSettings::Get().font);
    if (CStaticDoc* doc = GetTableDoc()) doc->BeginPrinting(this, dc, info);
}

void CAPXRowView::OnPrint(CDC* dc, CPrintInfo* info) {
    if (CStaticDoc* doc = GetTableDoc()) doc->PrintPage(dc, info, &m_headings);
}

// Frees the layout the document stored in the print info.
void CAPXRowView::OnEndPrinting(CDC*, CPrintInfo* info) { CStaticDoc::DestroyPrintLayout(info); }

// ---- The shared font

void CAPXRowView::LoadFont(const CProfileMgr* profile) {
    LOGFONT font;
    // Without a profile or a stored font the current shared font is kept; open views are not
    // touched.
    if (profile != nullptr && profile->GetFontData(kFontName, font)) {
        Shared().logFont = font;
        Shared().font = AfxFontFromLogFont(font);
    }
}

void CAPXRowView::SaveFont(CProfileMgr* profile) {
    if (profile != nullptr) profile->WriteFontData(kFontName, Shared().logFont);
}

const LOGFONT& CAPXRowView::GetViewLogFont() { return Shared().logFont; }

CAPXRowView::FontChooser CAPXRowView::SetFontChooser(FontChooser chooser) {
    // The previous chooser is handed back so a caller can restore it; an empty chooser falls back
    // to the Qt dialog.
    FontChooser old = std::move(Shared().chooser);
    Shared().chooser = std::move(chooser);
    return old;
}

void CAPXRowView::ApplyFont(const LOGFONT& font) {
    Shared().logFont = font;
    Shared().font = AfxFontFromLogFont(font);
    CWaitCursor wait;
    CWinApp* app = AfxGetApp();
    // Without an application object the shared font still changes, but no open view is updated.
    if (app == nullptr) return;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t != nullptr;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
        for (POSITION d = docTemplate->GetFirstDocPosition(); d != nullptr;) {
            CDocument* doc = docTemplate->GetNextDoc(d);
            for (POSITION v = doc->GetFirstViewPosition(); v != nullptr;) {
                // Views of other classes are skipped; each row view takes the font, relayouts and
                // repaints.
                auto* view = dynamic_cast<CAPXRowView*>(doc->GetNextView(v));
                if (view == nullptr) continue;
                view->SetViewFont(Shared().font);
                view->RecalcLayout();
                view->Invalidate();
            }
        }
    }
}

void CAPXRowView::OnViewFonts() {
    LOGFONT font = Shared().logFont;
    // Starts from the current font; a cancelled choice changes nothing.
    const BOOL chosen = Shared().chooser ? Shared().chooser(this, font) : RunFontDialog(this, font);
    if (chosen) ApplyFont(font);
}
