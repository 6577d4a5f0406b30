/*
 * Implements the calculated-operations documents: each document's three views are told apart by
 * their runtime class name, and the table header is checked against eleven fixed fields.
 * GetRecords sends a summary view to BuildOpsSummary and a filtered view to the base query, using
 * the pattern made from the study's operations filter. ShowView activates a view through the
 * document's template and then sends a reload hint to a view of that class that was already open;
 * that reload is the only hint UpdateViews passes on.
 */
#include "apx/operations/calc_ops_docs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "apx/app/doc_templates.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/calc_op_record.h"
#include "apx/operations/calc_ops_views.h"
#include "apx/operations/ops_filter.h"
#include "apx/operations/flight_op_record.h"
#include "apx/res/ids.h"
#include "platform/qt/dc.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

using apx::operations::CCalcOp;
using apx::operations::CTCalcOp;

namespace {

// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"ACFT        ", "OP", "PROFILE ", "S", "RWY", "TRACK   ",
                                            "S", "GRP", "      DAY", "  EVENING", "    NIGHT"};
// Runtime class names compared by IsViewOf; a view whose class name matches none of them takes the
// default path (title id 0, base query).
constexpr const char* kRecordsView = "COpsCalcView";
constexpr const char* kSummaryView = "COpsSummaryView";
constexpr const char* kFilterView = "COpsFilterView";
// Every document titles its views through the case templates.
constexpr unsigned kRecordsTitle = IDR_CALC_OPS_TEMPLATE, kSummaryTitle = IDR_FLIGHT_OPERATIONS_SUMMARY, kFilterTitle = IDR_CALC_FILTER_TEXT;

// Compares by class name, not by CRuntimeClass pointer; a null view matches nothing.
bool IsViewOf(const CView* view, const char* className) {
    return view != nullptr && std::strcmp(view->GetRuntimeClass()->m_lpszClassName, className) == 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(COpsCalcDoc, CStaticDoc)
IMPLEMENT_DYNCREATE(CScenOpsCalcDoc, COpsCalcDoc)
IMPLEMENT_DYNCREATE(CAnnualScenOpsCalcDoc, COpsCalcDoc)

int COpsCalcDoc::UpdateViews(CView* sender, ChangeHint* hint, BOOL senderLast) {
    // Any other hint, or none, is dropped and 0 returned without touching the views.
    if (hint == nullptr || hint->kind != ChangeHint::kReload) return 0;
    return CStaticDoc::UpdateViews(sender, hint, senderLast);
}

CStaticDoc::CTDbfObj* COpsCalcDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTCalcOp(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* COpsCalcDoc::NewStoredRecord() { return new CCalcOp(apx::core::kRecordUserData); }

void COpsCalcDoc::SetFrameTitle(CView* view, unsigned id) {
    const bool filter = IsViewOf(view, kFilterView);
    // The incoming id is replaced: only the records, summary and filtered views get a title id,
    // and any other view gets 0.
    if (IsViewOf(view, kRecordsView))
        id = kRecordsTitle;
    else if (IsViewOf(view, kSummaryView))
        id = kSummaryTitle;
    else if (filter)
        id = kFilterTitle;
    else
        id = 0;
    CStaticDoc::SetFrameTitle(view, id);
    const StudyHeader* header = apx::app::OpenStudyHeader();
    CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
    // The filter text is appended only for a filtered view, and only when the study's filter has
    // exactly kCalcKeyWidth characters; an empty filter or one of another length leaves the base
    // title.
    if (!filter || frame == nullptr || header == nullptr ||
        header->operationsFilter.GetLength() != apx::operations::kCalcKeyWidth)
        return;
    // A scratch row decodes the filter key into its display text, which is then appended in quotes
    // to the frame's current title.
    CTCalcOp row(apx::core::kRecordUserData, false);
    row.SetKey(header->operationsFilter, false);
    CString text;
    row.GetComboText(text, IDR_CALC_FILTER_TEXT);
    CString title;
    frame->GetWindowText(title);
    frame->SetWindowText(title + " \"" + text + " \"");
}

BOOL COpsCalcDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed) return CStaticDoc::GetColumnHeading(out, field, layout);
    out.Empty();
    // Fields are 1-based and out is emptied first, so a refused field leaves it empty; for
    // example, field 9 gives "      DAY".
    if (field < 1 || field > GetFieldCount(layout) || field > static_cast<int>(kHeadings.size())) return FALSE;
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int COpsCalcDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

int COpsCalcDoc::GetColumnPixelWidth(CDC* dc, int field, int layout) {
    const int width = CStaticDoc::GetColumnPixelWidth(dc, field, layout);
    // Failures (negative widths) and non-fixed or non-character columns pass through unchanged.
    if (width < 0 || layout != apx::app::kLayoutFixed || GetFieldType(field, layout) != 'C') return width;
    // A character column is widened to fit its width in '&' characters, the fill that summary rows
    // use.
    return std::max(width, dc->GetTextExtent(CString('&', GetColumnWidth(field, layout, FALSE))).cx);
}

BOOL COpsCalcDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    using namespace apx::operations;
    // Eight character fields followed by three real counts sharing one count format, in the order
    // the sums and records are written.
    const auto& count = OpsCountFormat();
    return CheckTableLayout(stream, {DbfFieldCheck::Plain('C', kAircraftWidth), DbfFieldCheck::Plain('C', 1),
                                     DbfFieldCheck::Plain('C', kProfileIdWidth), DbfFieldCheck::Plain('C', 1),
                                     DbfFieldCheck::Plain('C', kRunwayWidth), DbfFieldCheck::Plain('C', kTrackIdWidth),
                                     DbfFieldCheck::Plain('C', 1), DbfFieldCheck::Plain('C', kGroupIdWidth),
                                     DbfFieldCheck::Real(count), DbfFieldCheck::Real(count), DbfFieldCheck::Real(count)});
}

BOOL COpsCalcDoc::GetRecords(CView* view, std::vector<std::unique_ptr<CTDbfObj>>& out, const char* pattern) {
    if (IsViewOf(view, kSummaryView)) return apx::operations::BuildOpsSummary(*this, out) > 0;
    if (!IsViewOf(view, kFilterView)) return CStaticDoc::GetRecords(view, out, pattern);
    const StudyHeader* header = apx::app::OpenStudyHeader();
    const std::string query = header != nullptr ? apx::operations::OpsFilterPattern(header->operationsFilter) : "";
    // No study header, or a filter that yields no pattern, gives an empty list and FALSE rather
    // than every record.
    if (query.empty()) {
        out.clear();
        return FALSE;
    }
    return CStaticDoc::GetRecords(nullptr, out, query.c_str());
}

BOOL COpsCalcDoc::ShowRecordsView() { return ShowView(Templates().records, kRecordsView); }
BOOL COpsCalcDoc::ShowSummaryView() { return ShowView(Templates().summary, kSummaryView); }
BOOL COpsCalcDoc::ShowFilterView() { return ShowView(Templates().filter, kFilterView); }

BOOL COpsCalcDoc::ShowView(unsigned templateId, const char* viewClass) {
    // A template id of 0, as with the annual document's filter, means this view is not offered.
    if (templateId == 0) return FALSE;
    CWaitCursor wait;
    const CRuntimeClass* cls = CRuntimeClass::FromName(viewClass);
    // The existing view is looked up before activation, so a view created by this call is not sent
    // the reload; only one that was already open rebuilds its rows.
    CView* open = cls != nullptr ? GetViewOfClass(cls) : nullptr;
    CDocTemplate* tpl = FindDocTemplate(templateId);
    if (tpl == nullptr || ActivateViewOfTemplate(tpl) == nullptr) return FALSE;
    if (open != nullptr) {
        ChangeHint reload{ChangeHint::kReload, ChangeHint::kOnly, nullptr, nullptr, 0};
        SendHintToView(open, &reload, nullptr);
    }
    return TRUE;
}
