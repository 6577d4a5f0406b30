// Table documents on screen and on paper: column widths in pixels, blocks of columns that
// fit a page, the pages down, and the lines of a page with its footer.
#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "apx/app/documents/static_doc.h"
#include "apx/app/documents/table_printing.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/dc.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/print.h"

using apx::app::PrintBlock;
using apx::app::PrintLayout;
using apx::app::PrintSettings;
using apx::core::CTDbfObj;

namespace {

// extent / length, rounded half up.
int RoundedAverage(const CDC* dc, const char* letters) {
    // The letters' width divided by their count, rounded half up. For 26 letters, an extent of 265
    // gives 10 remainder 5, so 10; an extent of 273 gives 10 remainder 13, and 26 >= 26 rounds up
    // to 11.
    const CString text(letters);
    const int length = text.GetLength();
    const int extent = dc->GetTextExtent(text).cx;
    return extent / length + (2 * (extent % length) >= length ? 1 : 0);
}

// BeginPrinting stores the job in the print info's user data. This returns null when there is no
// info.
PrintLayout* LayoutOf(const CPrintInfo* info) {
    return info != nullptr ? static_cast<PrintLayout*>(info->m_lpUserData) : nullptr;
}

// In layout 1 the columns are separated by one average character width; other layouts have no gap,
// since the delimited widths already hold their commas.
int Gap(const TEXTMETRIC& tm, int layout) { return layout == 1 ? tm.tmAveCharWidth : 0; }

}  // namespace

// ---- Print settings

PrintSettings& PrintSettings::Get() {
    // The settings are built on the first call, using the system's general font and the LOGFONT
    // derived from it, and are shared afterwards.
    static PrintSettings settings = [] {
        PrintSettings s;
        s.font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        s.logFont = AfxLogFontFromFont(s.font);
        return s;
    }();
    return settings;
}

BOOL PrintSettings::SetFont(const LOGFONT& lf) {
    // A font with neither a face name nor a height is refused, and the current font stays.
    if (lf.lfFaceName[0] == '\0' && lf.lfHeight == 0) return FALSE;
    logFont = lf;
    font = AfxFontFromLogFont(lf);
    return TRUE;
}

std::string PrintSettings::FormatMargins() const {
    std::string text;
    char number[32];
    for (std::size_t i = 0; i < margins.size(); ++i) {
        // Each margin is written with at most three significant digits, so 0.75 stays "0.75" and
        // 1.2345 becomes "1.23". The values are joined with commas.
        std::snprintf(number, sizeof number, "%.3g", static_cast<double>(margins[i]));
        if (i > 0) text += ',';
        text += number;
    }
    return text;
}

void PrintSettings::ParseMargins(const std::string& text) {
    std::istringstream in(text);
    std::string item;
    // Comma-separated items fill the margins in order, and extra items are ignored. An item that
    // is not positive, or that strtof cannot read and so gives 0, leaves its margin as it was;
    // missing items leave the rest unchanged.
    for (std::size_t i = 0; i < margins.size() && std::getline(in, item, ','); ++i) {
        const float value = std::strtof(item.c_str(), nullptr);
        if (value > 0) margins[i] = value;
    }
}

// ---- Messages

int CStaticDoc::ShowIdMessage(unsigned textId, unsigned captionId) const {
    // Both strings are loaded by id and shown in an OK box with an exclamation icon.
    return apx::core::ShowMessageBox(CString(apx::platform::loadString(textId)),
                                     apx::platform::loadString(captionId).c_str(), nullptr,
                                     MB_OK | MB_ICONEXCLAMATION);
}

// ---- Pixel widths

int CStaticDoc::GetColumnPixelWidth(CDC* dc, int field, int layout) {
    // Gives -1 without a device context or its metrics. Logical fields and one-wide character
    // fields take a single maximum character width. Character and date fields use the capital
    // letters' rounded average per character, and numeric fields use the digits' average.
    TEXTMETRIC tm;
    if (dc == nullptr || !dc->GetTextMetrics(&tm)) return -1;
    const int chars = GetColumnWidth(field, layout, TRUE);
    const char type = GetFieldType(field, layout);
    int width = chars * tm.tmAveCharWidth;
    if (type == 'L' || (type == 'C' && GetColumnWidth(field, apx::app::kLayoutDbf, FALSE) == 1))
        width = tm.tmMaxCharWidth;
    else if (type == 'C' || type == 'D')
        width = chars * RoundedAverage(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    else if (type == 'F' || type == 'N')
        width = chars * RoundedAverage(dc, "O123456789");
    if (layout == apx::app::kLayoutFixed) {
        CString heading;
        GetColumnHeading(heading, field, layout);
        const int headingWidth = dc->GetTextExtent(heading).cx;
        // The heading's measured width wins when it is wider, or when the field is narrower than
        // its name, since the heading then sets the column.
        const bool narrower = GetColumnWidth(field, apx::app::kLayoutDbf, FALSE) < FieldName(field).GetLength();
        if (headingWidth > width || narrower) width = headingWidth;
    } else if (layout == apx::app::kLayoutDelimited) {
        // The quote and comma allowances in the character count are adjusted by the difference
        // between their measured widths and the average character width.
        if (type == 'C') width += dc->GetTextExtent(CString("\"\"")).cx - 2 * tm.tmAveCharWidth;
        if (field < GetFieldCount(layout)) width += dc->GetTextExtent(CString(",")).cx - tm.tmAveCharWidth;
    }
    return width;
}

// One width per field, in field order; every entry is -1 when the device context has no metrics.
int CStaticDoc::GetColumnPixelWidths(CDC* dc, std::vector<int>& out, int layout) {
    out.clear();
    for (int field = 1; field <= GetFieldCount(layout); ++field) out.push_back(GetColumnPixelWidth(dc, field, layout));
    return static_cast<int>(out.size());
}

// The sum of the widths plus the gaps between columns. Widths of 100, 80 and 60 in layout 1 with
// an average width of 7 give 240 + 14 = 254.
int CStaticDoc::GetLinePixelWidth(CDC* dc, int layout) {
    TEXTMETRIC tm;
    if (dc == nullptr || !dc->GetTextMetrics(&tm)) return -1;
    std::vector<int> widths;
    const int count = GetColumnPixelWidths(dc, widths, layout);
    int width = 0;
    for (int w : widths) width += w;
    return width + (count > 1 ? (count - 1) * Gap(tm, layout) : 0);
}

// ---- Page geometry

BOOL CStaticDoc::GetPrinterPageGeometry(CDC* dc, CRect* offsets) {
    // For each axis, `offsets` gets the first and last printable device coordinates on the sheet,
    // not offsets. Gives FALSE when the context reports no physical page size.
    const int pageWidth = dc->GetDeviceCaps(PHYSICALWIDTH);
    const int pageHeight = dc->GetDeviceCaps(PHYSICALHEIGHT);
    if (pageWidth == 0 || pageHeight == 0) return FALSE;
    // A zero physical offset is treated as a half-inch margin. At 600 dpi, with offset 0 and 5100
    // printable on a 5100 page, first becomes 300 and last 4800 + 300 = 5100; that reaches the
    // page edge, so last is clamped to 4800.
    const auto edges = [](int offset, int printable, int page, int halfInch, int& first, int& last) {
        first = offset;
        if (first == 0) {
            first = halfInch;
            printable -= halfInch;
        }
        last = first + printable;
        if (last >= page) last = page - halfInch;
    };
    edges(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(HORZRES), pageWidth, dc->GetDeviceCaps(LOGPIXELSX) / 2,
          offsets->left, offsets->right);
    edges(dc->GetDeviceCaps(PHYSICALOFFSETY), dc->GetDeviceCaps(VERTRES), pageHeight,
          dc->GetDeviceCaps(LOGPIXELSY) / 2, offsets->top, offsets->bottom);
    return TRUE;
}

BOOL CStaticDoc::GetPrintableRect(CDC* dc, CRect* rect) {
    // On screen the result is just the clip box.
    dc->GetClipBox(rect);
    if (!dc->IsPrinting()) return TRUE;
    CRect geometry;
    if (!GetPrinterPageGeometry(dc, &geometry)) {
        *rect = CRect();
        return FALSE;
    }
    const auto& margins = PrintSettings::Get().margins;
    // Edges on the sheet, moved into the printable area's own coordinates.
    const auto inward = [](int& low, int& high, int physicalOffset, int first, int last, int page, float lowMargin,
                           float highMargin, int dpi) {
        if (physicalOffset < first) low = std::max(low, first - physicalOffset);
        high = std::min(high, last - physicalOffset);
        const int lowEdge = static_cast<int>(std::floor(lowMargin * static_cast<float>(dpi)));
        if (lowEdge > first && lowEdge < last) low = std::max(low, lowEdge - physicalOffset);
        const int highEdge = page - static_cast<int>(std::floor(highMargin * static_cast<float>(dpi)));
        if (highEdge < last && highEdge > first) high = std::min(high, highEdge - physicalOffset);
    };
    // The margins are ordered left, top, right, bottom, so 0 and 2 go with x and 1 and 3 with y.
    inward(rect->left, rect->right, dc->GetDeviceCaps(PHYSICALOFFSETX), geometry.left, geometry.right,
           dc->GetDeviceCaps(PHYSICALWIDTH), margins[0], margins[2], dc->GetDeviceCaps(LOGPIXELSX));
    inward(rect->top, rect->bottom, dc->GetDeviceCaps(PHYSICALOFFSETY), geometry.top, geometry.bottom,
           dc->GetDeviceCaps(PHYSICALHEIGHT), margins[1], margins[3], dc->GetDeviceCaps(LOGPIXELSY));
    // The clamps keep the rectangle at non-negative coordinates and never inverted.
    rect->left = std::max(rect->left, 0);
    rect->top = std::max(rect->top, 0);
    rect->right = std::max(rect->right, rect->left);
    rect->bottom = std::max(rect->bottom, rect->top);
    return TRUE;
}

// ---- Blocks of columns

BOOL CStaticDoc::LayoutPageColumns(CDC* dc, const std::vector<int>& widths, PrintBlock& block, int layout) {
    TEXTMETRIC tm;
    // Only layouts 1 and 2 are laid out; a failure marks the block with -1 fields or lines.
    if ((layout != 1 && layout != 2) || !dc->GetTextMetrics(&tm) || tm.tmHeight <= 0) {
        block.firstField = block.firstLine = -1;
        return FALSE;
    }
    const int gap = Gap(tm, layout);
    const int count = static_cast<int>(widths.size());
    CRect area;
    if (!dc->IsPrinting()) {
        dc->GetClipBox(&area);
        block.firstLine = std::max(0, area.top / tm.tmHeight);
        block.lastLine = std::max(0, (area.bottom - 1) / tm.tmHeight);
        block.firstField = block.lastField = -1;
        int left = 0;
        for (int field = 1; field <= count; ++field) {
            const int right = left + widths[static_cast<std::size_t>(field - 1)];
            // The first field is the first whose right edge passes the clip's left. The last field
            // is the last whose left edge is before the clip's right.
            if (block.firstField < 0 && right > area.left) block.firstField = field;
            if (left < area.right) block.lastField = field;
            left = right + gap;
        }
        return block.firstField > 0;
    }
    GetPrintableRect(dc, &area);
    const int lines = area.Height() / tm.tmHeight;
    if (lines <= 0) {
        block.firstLine = -1;
        return FALSE;
    }
    // A negative first line means the first page down.
    if (block.firstLine < 0) block.firstLine = 0;
    block.lastLine = block.firstLine + lines - 1;
    // A first field out of range, or wider than the printable width, cannot start a block. This
    // makes BeginPrinting stop adding blocks.
    if (block.firstField < 1 || block.firstField > count ||
        widths[static_cast<std::size_t>(block.firstField - 1)] > area.Width()) {
        block.firstField = -1;
        return FALSE;
    }
    // A last field below the first means no limit, so the block may run to the last field.
    if (block.lastField < block.firstField) block.lastField = count;
    int right = widths[static_cast<std::size_t>(block.firstField - 1)];
    int taken = block.firstField;
    // Fields are added while the total width with gaps still fits; the first field is always
    // taken.
    for (int field = block.firstField + 1; field <= block.lastField; ++field) {
        right += gap + widths[static_cast<std::size_t>(field - 1)];
        if (right > area.Width()) break;
        taken = field;
    }
    block.lastField = taken;
    return TRUE;
}

// ---- The job

namespace {

apx::app::TablePrintDialog& PrintDialogHook() {
    static apx::app::TablePrintDialog hook;
    return hook;
}

}  // namespace

void apx::app::SetTablePrintDialog(TablePrintDialog dialog) { PrintDialogHook() = std::move(dialog); }

// Chart views and views that are not table views are not printed. A registered hook replaces the
// framework's dialog.
BOOL CStaticDoc::PreparePrinting(CView* view, CPrintInfo* info) {
    auto* table = dynamic_cast<apx::app::TableDocView*>(view);
    if (table == nullptr || table->GetTableViewKind() == apx::app::TableDocView::kChartView) return FALSE;
    return PrintDialogHook() ? PrintDialogHook()(view, info) : view->DoPreparePrinting(info);
}

namespace {

// Record starts of the pages down; empty when a page holds no record line.
std::vector<int> PagesDown(int layout, int lines, int records, int names) {
    // Each entry is the number of records placed through that row of pages down: PrintPage takes
    // the entry before as its first record and this entry minus one as its last. With 20 lines per
    // page and 50 records in layout 1, 18 records fit below the heading and above the footer,
    // giving 18, 36, 50.
    std::vector<int> starts;
    const int perPage = lines - 2;
    // With two or fewer lines there is no room for records, and the empty result stops the job.
    if (perPage <= 0) return starts;
    int placed = 0;
    if (layout == 2) {
        // In layout 2, field names fill lines - 1 per page, and pages filled only by names place
        // no records. With 25 names, 20 lines and 50 records: 2 name pages, entries 0 and then 12
        // (19 - 6 - 1), then 30, 48 and 50.
        const int namePages = std::max(1, (names + lines - 2) / (lines - 1));
        for (int page = 0; page + 1 < namePages; ++page) starts.push_back(0);
        const int onLast = names - (namePages - 1) * (lines - 1);
        placed = std::min(records, std::max(0, (lines - 1) - onLast - 1));
        starts.push_back(placed);
    } else {
        placed = std::min(records, perPage);
        starts.push_back(placed);
    }
    while (placed < records) {
        placed = std::min(records, placed + perPage);
        starts.push_back(placed);
    }
    return starts;
}

}  // namespace

PrintLayout* CStaticDoc::BeginPrinting(CView* view, CDC* dc, CPrintInfo* info) {
    // The job is attached to the print info before any early return, so DestroyPrintLayout can
    // free it whatever happens.
    auto* job = new PrintLayout;
    info->m_lpUserData = job;
    auto* table = dynamic_cast<apx::app::TableDocView*>(view);
    job->layout = table != nullptr ? table->GetPrintLayout() : 1;
    // Without records from the view, the document's records are gathered into `owned`, which the
    // job holds, and `records` points into them.
    if (table == nullptr || !table->GetPrintRecords(info->PrintSelection(), job->records)) {
        GetRecords(view, job->owned, nullptr);
        for (auto& record : job->owned) job->records.push_back(record.get());
    }
    // Shows the message and stops printing, but still returns the job so it can be destroyed.
    const auto stop = [&](unsigned textId) {
        ShowIdMessage(textId, IDS_PRINT_ERROR_CAPTION);
        info->m_bContinuePrinting = FALSE;
        return job;
    };
    GetColumnPixelWidths(dc, job->widths, job->layout);
    const int fields = static_cast<int>(job->widths.size());
    // Each block starts after the previous block's last field; the loop ends at the first field
    // that cannot start a block.
    for (int next = 1; next <= fields;) {
        PrintBlock block{next, 0, 0, 0};
        if (!LayoutPageColumns(dc, job->widths, block, job->layout)) break;
        job->blocks.push_back(block);
        next = block.lastField + 1;
    }
    if (job->blocks.empty()) return stop(IDS_NO_FIELDS);
    job->recordStarts = PagesDown(job->layout, job->LinesPerPage(), static_cast<int>(job->records.size()), fields);
    if (job->recordStarts.empty()) return stop(IDS_NO_LINES);

    // Pages number across the blocks first and then down: 3 blocks and 4 rows make 12 pages, and
    // page 5 is the second block of the second row.
    const UINT pages = static_cast<UINT>(job->recordStarts.size() * job->blocks.size());
    info->SetMinPage(1);
    info->SetMaxPage(pages);
    // The from page is at least 1, reversed bounds are swapped, and a to page of 0 or past the end
    // means the last page. In preview, a from page past the end shows the current page, clamped,
    // instead of failing.
    if (info->PrintRange()) {
        UINT from = std::max(1u, info->GetFromPage());
        UINT to = info->GetToPage();
        if (to != 0 && to < from) std::swap(from, to);
        if (from > pages) {
            if (!info->m_bPreview) return stop(IDS_FROM_PAGE_TOO_LARGE);
            from = to = std::min(std::max(1u, info->m_nCurPage), pages);
        }
        info->SetFromPage(from);
        info->SetToPage(to == 0 || to > pages ? pages : to);
    } else {
        info->SetFromPage(1);
        info->SetToPage(pages);
    }
    info->m_strPageDesc = GetTitle() + "  page ";
    CRect area;
    GetPrintableRect(dc, &area);
    // Each page starts drawing at this corner of the printable area.
    job->leftOffset = area.left;
    job->topOffset = area.top;
    return job;
}

void CStaticDoc::DestroyPrintLayout(CPrintInfo* info) {
    // A null info deletes nothing. The user data is cleared so that later LayoutOf calls give
    // null.
    delete LayoutOf(info);
    if (info != nullptr) info->m_lpUserData = nullptr;
}

// ---- Pages

void CStaticDoc::PrintPage(CDC* dc, CPrintInfo* info, const std::vector<CString>* headings) {
    PrintLayout* job = LayoutOf(info);
    if (job == nullptr || !info->m_bContinuePrinting || job->blocks.empty()) {
        // The message is shown once, on the first page of the range, not on every page.
        if (info->m_nCurPage == info->GetFromPage()) ShowIdMessage(IDS_COULD_NOT_START, IDS_PRINT_ERROR_CAPTION);
        return;
    }
    TEXTMETRIC tm;
    if (!dc->GetTextMetrics(&tm)) return;
    dc->MoveTo(job->leftOffset, job->topOffset);
    const std::size_t page = info->m_nCurPage - 1;
    const PrintBlock& block = job->blocks[page % job->blocks.size()];
    // Pages past the last row reuse the last row.
    const std::size_t down = std::min(page / job->blocks.size(), job->recordStarts.size() - 1);
    const int first = down == 0 ? 0 : job->recordStarts[down - 1];
    const int last = job->recordStarts[down] - 1;

    // The headings are read on the first page of the range and reused for the later pages. The
    // same static is used for every document.
    static std::vector<CString> tableHeadings;
    if (headings == nullptr) {
        if (info->m_nCurPage == info->GetFromPage()) GetColumnHeadings(tableHeadings, job->layout);
        headings = &tableHeadings;
    }
    BOOL printed = TRUE;
    // Layout 1 puts a heading line above each page's columns. Layout 2 lists the field names only
    // on pages in the first block across.
    if (job->layout == 1) {
        printed = PrintLines(dc, *headings, block.firstField, block.lastField, job->widths, 1);
    } else if (page % job->blocks.size() == 0) {
        const int perPage = job->LinesPerPage() - 1;
        const int firstName = static_cast<int>(down) * perPage + 1;
        const int lastName = std::min(static_cast<int>(headings->size()), firstName + perPage - 1);
        if (firstName <= lastName) printed = PrintLines(dc, *headings, firstName, lastName, job->widths, 2);
    }
    // Records follow the headings at the current position, and the footer is printed only if both
    // succeed.
    printed = printed && PrintRecords(dc, job->records, job->widths, block.firstField, first, block.lastField, last,
                                      job->layout);
    if (printed) PrintPageFooter(dc, info, nullptr);
}

BOOL CStaticDoc::PrintLines(CDC* dc, const std::vector<CString>& texts, int first, int last,
                            const std::vector<int>& widths, int layout) {
    TEXTMETRIC tm;
    if (!dc->GetTextMetrics(&tm)) return FALSE;
    const CPoint start = dc->GetCurrentPosition();
    // Texts count from 1; an index out of range gives an empty text.
    const auto text = [&](int i) {
        return i >= 1 && i <= static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(i - 1)] : CString();
    };
    if (layout == 2) {
        int y = start.y;
        // Layout 2 prints one text per line down and leaves the position below the last.
        for (int i = first; i <= last; ++i, y += tm.tmHeight) dc->TextOut(start.x, y, text(i));
        dc->MoveTo(start.x, y);
        return TRUE;
    }
    const UINT align = dc->SetTextAlign(TA_CENTER);
    int x = start.x;
    // Headings are trimmed and centred over their columns, with one average character width
    // between columns, as Gap gives for layout 1.
    for (int field = first; field <= last && field <= static_cast<int>(widths.size()); ++field) {
        const int width = widths[static_cast<std::size_t>(field - 1)];
        CString heading = text(field);
        heading.TrimLeft();
        heading.TrimRight();
        dc->TextOut(x + width / 2, start.y, heading);
        x += width + tm.tmAveCharWidth;
    }
    dc->SetTextAlign(align);
    dc->MoveTo(start.x, start.y + tm.tmHeight);
    return TRUE;
}

BOOL CStaticDoc::PrintRecords(CDC* dc, const std::vector<CTDbfObj*>& records, const std::vector<int>& widths,
                              int firstField, int firstRecord, int lastField, int lastRecord, int layout) {
    TEXTMETRIC tm;
    if (!dc->GetTextMetrics(&tm)) return FALSE;
    const CPoint start = dc->GetCurrentPosition();
    int y = start.y;
    // Records run from firstRecord to lastRecord inclusive, clamped to the vector. An empty range,
    // as on pages that hold only names, prints nothing.
    for (int i = std::max(0, firstRecord); i <= lastRecord && i < static_cast<int>(records.size()); ++i) {
        dc->MoveTo(start.x, y);
        if (!PrintRecordLine(dc, records[static_cast<std::size_t>(i)], widths, firstField, lastField, layout))
            return FALSE;
        y += tm.tmHeight;
    }
    dc->MoveTo(start.x, y);
    return TRUE;
}

BOOL CStaticDoc::PrintRecordLine(CDC* dc, CTDbfObj* record, const std::vector<int>& widths, int firstField,
                                 int lastField, int layout) {
    TEXTMETRIC tm;
    if (record == nullptr || !dc->GetTextMetrics(&tm)) return FALSE;
    const CPoint start = dc->GetCurrentPosition();
    const UINT align = dc->GetTextAlign();
    int x = start.x;
    for (int field = firstField; field <= lastField && field <= static_cast<int>(widths.size()); ++field) {
        CString text;
        // Layout 1 prints each field's raw dBase string, because pixel alignment takes the place
        // of the fixed layout's padding. A single-field delimited line has no comma, so one is
        // added for every field but the last.
        FormatRecordLine(text, record, field, layout == 1 ? apx::app::kLayoutDbf : layout);
        if (layout == apx::app::kLayoutDelimited && field < GetFieldCount(layout)) text += ",";
        const int width = widths[static_cast<std::size_t>(field - 1)];
        // GetColumnAlignment is nonzero only when the layout is kLayoutFixed; all other fields
        // print at the column's left edge. Right-aligned text is trimmed so that it ends at the
        // column's right edge.
        switch (GetColumnAlignment(field, layout)) {
        case 1:
            dc->SetTextAlign(TA_RIGHT);
            text.TrimRight();
            dc->TextOut(x + width, start.y, text);
            break;
        case 2:
            dc->SetTextAlign(TA_CENTER);
            dc->TextOut(x + width / 2, start.y, text);
            break;
        default:
            dc->SetTextAlign(TA_LEFT);
            dc->TextOut(x, start.y, text);
            break;
        }
        x += width + Gap(tm, layout);
    }
    // The alignment and the start position are restored, so PrintRecords moves down from the same
    // x.
    dc->SetTextAlign(align);
    dc->MoveTo(start.x, start.y);
    return TRUE;
}

void CStaticDoc::PrintPageFooter(CDC* dc, CPrintInfo* info, const char* text) {
    const PrintLayout* job = LayoutOf(info);
    TEXTMETRIC tm;
    if (job == nullptr || !dc->GetTextMetrics(&tm)) return;
    // Without text of its own, the footer is the description BeginPrinting set, followed by the
    // page number.
    CString footer = text != nullptr ? CString(text)
                                     : info->m_strPageDesc + CString(std::to_string(info->m_nCurPage).c_str());
    CRect clip;
    dc->GetClipBox(&clip);
    const UINT align = dc->SetTextAlign(TA_CENTER);
    // The footer is centred across the clip box on the page's last line, LinesPerPage - 1 lines
    // below the top offset.
    dc->TextOut(clip.left + clip.Width() / 2, job->topOffset + (job->LinesPerPage() - 1) * tm.tmHeight, footer);
    dc->SetTextAlign(align);
}
