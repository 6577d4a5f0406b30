/*
 * Builds a form for table documents at run time, sized from the document's fields. The form has a
 * sorted multi-select record list on the left and a label and edit box for each field. Records are
 * shown by writing them to the document's table stream and reading back each field's trimmed text.
 * Validation turns typed text into fixed-width field strings, with numbers checked against the
 * field's decimals. RegisterStandInForms puts this form under the view class of each template
 * whose frame class is CAPXMDIFormFrame. Each such view reports its family's class record as its
 * runtime class.
 */
#include "apx/app/views/stand_in_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/stand_in_classes.h"
#include "apx/app/documents/stand_in_doc.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::app::CTStandInRow;
using apx::core::CTDbfObj;

namespace {

// The form's layout in dialog units.
constexpr int kMargin = 7;
constexpr int kListTop = 15;
constexpr int kListWidth = 96;
constexpr int kRowHeight = 16;
constexpr int kMinListHeight = 100;
constexpr int kEditHeight = 12;
constexpr int kMinEditWidth = 28;
// Edit widths are clamped between kMinEditWidth and this width, whatever the column width.
constexpr int kMaxEditWidth = 180;

// Fills one dialog item. An id of -1 is used for static labels that are never looked up.
DlgItemTemplate Item(DlgItemKind kind, int id, const CString& text, int x, int y, int cx, int cy, std::uint64_t style) {
    DlgItemTemplate item;
    item.kind = kind;
    item.id = id;
    item.text = text;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style;
    return item;
}

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Only 'N' and 'F' fields are parsed as numbers in FieldText; every other type is padded text.
bool IsNumericType(char type) { return type == 'N' || type == 'F'; }

// A plain decimal number: sign, digits, at most one point, at least one digit.
bool IsPlainNumber(const CString& text, int& decimals) {
    // A sign is allowed only as the first character, and only the first '.' is taken as the point.
    int digits = 0;
    int point = -1;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && point < 0) {
            point = i;
        } else if (!((c == '-' || c == '+') && i == 0)) {
            return false;
        }
    }
    // Example: "-12.50" has its point at index 3, so decimals = 6 - 3 - 1 = 2. "+" alone has no
    // digits and fails.
    decimals = point < 0 ? 0 : text.GetLength() - point - 1;
    return digits > 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CStandInForm, CAPXFormView)

CStandInForm::CStandInForm() : CAPXFormView(0) {}

const DlgTemplate* CStandInForm::GetFormTemplate(CCreateContext* context) {
    auto* doc = context != nullptr ? dynamic_cast<CStaticDoc*>(context->m_pCurrentDoc) : nullptr;
    // Without a CStaticDoc, the template has only the list and its label.
    const int fields = doc != nullptr ? doc->GetFieldCount(apx::app::kLayoutDbf) : 0;
    int labelWidth = 40;
    int editWidth = kMinEditWidth;
    for (int f = 1; f <= fields; ++f) {
        CString name;
        doc->GetColumnHeading(name, f, apx::app::kLayoutDbf);
        // Labels are about 5 units per character plus a colon and some room. Example: "NAME" gives
        // 5 * 5 + 4 = 29, which stays at the minimum of 40.
        labelWidth = std::max(labelWidth, 5 * (name.GetLength() + 1) + 4);
        // Example: a column width of 10 gives 4 * 10 + 8 = 48 units, capped at kMaxEditWidth.
        editWidth = std::max(editWidth, std::min(kMaxEditWidth, 4 * doc->GetColumnWidth(f, apx::app::kLayoutDbf, FALSE) + 8));
    }
    // Example: 8 fields need 128 units, more than the 100 minimum.
    const int listHeight = std::max(kMinListHeight, fields * kRowHeight);
    const int labelX = kMargin + kListWidth + 10;
    const int editX = labelX + labelWidth + 4;

    // The template is rebuilt on every call and owned by the form, so the returned pointer stays
    // valid while the form lives.
    m_template = DlgTemplate();
    m_template.cx = editX + editWidth + kMargin;
    m_template.cy = kListTop + listHeight + kMargin;
    m_template.style = TPL_CHILD;
    m_template.items.push_back(Item(DlgItemKind::LText, -1, "&Records", kMargin, 5, kListWidth, 8, 0));
    m_template.items.push_back(Item(DlgItemKind::ListBox, kRecordList, "", kMargin, kListTop, kListWidth, listHeight,
                                    TPL_BORDER | TPL_VSCROLL | TPL_SORT | TPL_NOTIFY | TPL_EXTENDEDSEL |
                                        TPL_NOINTEGRALHEIGHT | TPL_TABSTOP));
    for (int f = 1; f <= fields; ++f) {
        CString name;
        doc->GetColumnHeading(name, f, apx::app::kLayoutDbf);
        // Field rows line up with the list's top, one kRowHeight apart, with labels dropped 2
        // units to sit level with the edit text.
        const int y = kListTop + (f - 1) * kRowHeight;
        const int width = std::min(kMaxEditWidth, 4 * doc->GetColumnWidth(f, apx::app::kLayoutDbf, FALSE) + 8);
        m_template.items.push_back(Item(DlgItemKind::LText, -1, name + ":", labelX, y + 2, labelWidth, 8, TPL_NOPREFIX));
        m_template.items.push_back(Item(DlgItemKind::EditText, FieldControlId(f), "", editX, y,
                                        std::max(kMinEditWidth, width), kEditHeight,
                                        TPL_BORDER | TPL_AUTOHSCROLL | TPL_TABSTOP));
    }
    return &m_template;
}

void CStandInForm::OnInitialUpdate() {
    CStaticDoc* doc = GetTableDoc();
    // Limits each edit to the column width, so typed text cannot exceed what FieldText would
    // accept for text fields.
    for (int f = 1; doc != nullptr && f <= doc->GetFieldCount(apx::app::kLayoutDbf); ++f)
        GetDlgItemAs<CEdit>(FieldControlId(f)).LimitText(doc->GetColumnWidth(f, apx::app::kLayoutDbf, FALSE));
    CAPXFormView::OnInitialUpdate();
}

bool CStandInForm::IsEditable() const { return dynamic_cast<CStandInDoc*>(GetDocument()) != nullptr; }

BOOL CStandInForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // A family's own records cannot be filled from texts: they are shown only.
    if (!IsEditable() && child->GetDlgCtrlID() > kRecordList) return FALSE;
    return enable;
}

void CStandInForm::ShowRecord(CTDbfObj* record) {
    // A null argument falls back to the current record. If that is null as well, every field edit
    // is emptied.
    if (record == nullptr) record = GetCurrentRecord();
    CStaticDoc* doc = GetTableDoc();
    const int fields = doc != nullptr ? doc->GetFieldCount(apx::app::kLayoutDbf) : 0;
    // The record is written to the table stream so its fields can be read back as the table
    // formats them.
    if (record != nullptr && fields > 0) record->Write(&doc->GetTableStream());
    for (int f = 1; f <= fields; ++f) {
        CString text;
        if (record != nullptr) doc->GetTableStream().GetFieldString(f, text);
        SetDlgItemText(FieldControlId(f), Trimmed(text));
    }
    CAPXFormView::ShowRecord(record);
}

bool CStandInForm::FieldText(int field, const CString& typed, CString& out) const {
    CStaticDoc* doc = GetTableDoc();
    // Text fields are cut or space-padded to the column width. Example: "abc" at width 5 becomes
    // "abc  ".
    const int width = doc->GetColumnWidth(field, apx::app::kLayoutDbf, FALSE);
    const CString text = Trimmed(typed);
    if (!IsNumericType(doc->GetFieldType(field, apx::app::kLayoutDbf)) || text.IsEmpty()) {
        out = text.Left(width) + CString(' ', std::max(0, width - text.GetLength()));
        return true;
    }
    const apx::core::DbfFieldDescriptor* descriptor = doc->GetTableStream().GetHeader().GetField(field);
    const int decimals = descriptor != nullptr ? descriptor->GetDecimals() : 0;
    int typedDecimals = 0;
    // Rejects signs elsewhere, stray characters, and more decimals than the field holds.
    if (!IsPlainNumber(text, typedDecimals) || typedDecimals > decimals) return false;
    char printed[64];
    // Right-aligns to the field width with the field's decimals. Example: "3.5" at width 8 with 2
    // decimals prints "    3.50". Output longer than the width fails.
    const int length = std::snprintf(printed, sizeof printed, "%*.*f", width, decimals, std::strtod(text, nullptr));
    if (length < 0 || length > width) return false;
    out = printed;
    return true;
}

int CStandInForm::ValidateRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTStandInRow*>(record);
    auto* doc = dynamic_cast<CStandInDoc*>(GetDocument());
    if (row == nullptr || doc == nullptr) return 0;
    const int fields = doc->GetFieldCount(apx::app::kLayoutDbf);
    for (int f = 1; f <= fields; ++f) {
        CString typed, text;
        GetDlgItemText(FieldControlId(f), typed);
        // Returns the number of the first field that fails. Fields before it are already stored in
        // the row.
        if (!FieldText(f, typed, text)) return f;
        row->SetField(f, text);
    }
    // A table found by its first field needs one.
    if (fields > 0 && doc->IsIdentifiedByFirstField() && Trimmed(row->GetField(1)).IsEmpty()) return 1;
    return 0;
}

void CStandInForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTStandInRow*>(record);
    if (row == nullptr) {
        CAPXFormView::GetRecordText(out, record, controlId);
        return;
    }
    // Rows of documents not identified by their first field get their row number appended, e.g.
    // "Smith #3".
    out = Trimmed(row->GetField(1));
    const auto* doc = dynamic_cast<const CStandInDoc*>(GetDocument());
    if (doc != nullptr && !doc->IsIdentifiedByFirstField()) {
        CString number;
        number.Format(" #%d", row->GetRowNumber());
        out += number;
    }
}

// ---- Registration

namespace {

// The generic form under a family's form class record.
class StandInFamilyForm : public CStandInForm {
public:
    explicit StandInFamilyForm(const CRuntimeClass* cls) : m_class(cls) {}
    // Each registered form reports its family's class record instead of CStandInForm's.
    const CRuntimeClass* GetRuntimeClass() const override { return m_class; }

private:
    const CRuntimeClass* m_class;
};

using FormClasses = apx::app::StandInClasses<CStandInForm>;

}  // namespace

namespace apx::app {

void RegisterStandInForms() {
    // Only templates with the MDI form frame get this form. The factory captures the slot's own
    // class record for each.
    for (const DocTemplateRow& row : kDocTemplateRows)
        if (std::string(row.frameClass) == "CAPXMDIFormFrame")
            FormClasses::Register(row.viewClass, static_cast<int>(sizeof(StandInFamilyForm)), RUNTIME_CLASS(CStandInForm),
                                  [](const StandInClass& slot) -> CObject* { return new StandInFamilyForm(&slot.record); });
}

// True only for class records registered by RegisterStandInForms.
bool IsStandInForm(const CRuntimeClass* cls) { return FormClasses::Contains(cls); }

}  // namespace apx::app
