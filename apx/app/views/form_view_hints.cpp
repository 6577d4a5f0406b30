// How a record form follows the changes of its own table (OnDocHint) and of the tables its
// combo boxes list (OnLookupHint).
#include <memory>

#include "apx/app/views/apx_form_view.h"
#include "apx/core/tables/record_key_tree.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

using apx::app::ChangeHint;
using apx::core::CTDbfObj;

namespace {

// Add, delete and replace hints from origins outside kOnly..kLast are ignored.
bool IsKnownOrigin(int origin) { return origin >= ChangeHint::kOnly && origin <= ChangeHint::kLast; }
// After the only or the last record of a batch the form shows its record again.
bool ShowsAfterwards(int origin) { return origin == ChangeHint::kOnly || origin == ChangeHint::kLast; }

// IsNew and ClearNew read and clear only the new-record flag, leaving every other flag bit as it
// was.
bool IsNew(const CTDbfObj* record) { return (record->GetFlags() & apx::core::kRecordNew) != 0; }
void ClearNew(CTDbfObj* record) {
    record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() & ~apx::core::kRecordNew));
}

}  // namespace

// The hint is dereferenced at once and must not be null.
BOOL CAPXFormView::OnDocHint(CView* /*sender*/, ChangeHint* hint) {
    const bool known = IsKnownOrigin(hint->origin);
    const bool show = ShowsAfterwards(hint->origin);
    switch (hint->kind) {
    case ChangeHint::kAdded:
        // Only records of this view's table count; the form redraws only after the only or last
        // record of a batch.
        if (known && hint->record != nullptr && IsRecordOfView(hint->record)) {
            AddedToTable(hint->record, hint->origin);
            if (show) ShowRecord(nullptr);
        }
        break;
    case ChangeHint::kDeleted:
        if (known && hint->record != nullptr && IsRecordOfView(hint->record)) {
            DeletedFromTable(hint->record);
            if (show) ShowRecord(nullptr);
        }
        break;
    case ChangeHint::kReplaced:
        // Either the old or the new record belonging to this view is enough.
        if (known && hint->record != nullptr && hint->second != nullptr &&
            (IsRecordOfView(hint->record) || IsRecordOfView(hint->second))) {
            ReplacedInTable(hint->record, hint->second);
            // An edit in progress on a new record is not overwritten.
            if (show && !IsCurrentRecordNew()) ShowRecord(nullptr);
        }
        break;
    // Select, reload and unknown kinds always redisplay, whatever the origin.
    case ChangeHint::kSelect:
        SelectInTable(hint->record);
        ShowRecord(nullptr);
        break;
    case ChangeHint::kReload:
        FillList(nullptr);
        ShowRecord(nullptr);
        break;
    default: ShowRecord(nullptr); break;
    }
    return TRUE;
}

// Re-adding the same record lets AddRow place it by its current text; its selection and caret are
// carried to the new index, which is returned.
int CAPXFormView::ResortRow(int row) {
    CListBox& list = RecordList();
    CTDbfObj* record = GetRecordAt(row);
    const bool selected = list.GetSel(row) > 0;
    const bool caret = list.GetCaretIndex() == row;
    list.DeleteString(static_cast<UINT>(row));
    const int at = AddRow(record);
    if (selected) {
        if (list.IsMultiSelect())
            list.SetSel(at, TRUE);
        else
            list.SetCurSel(at);
    }
    if (caret) list.SetCaretIndex(at);
    return at;
}

void CAPXFormView::AddedToTable(CTDbfObj* record, int origin) {
    if (record == GetCurrentRecord()) {
        // The form's own commit: the row takes its place by its (new) text.
        ClearNew(record);
        // Clearing the flag first lets ResortRow place the committed record by its final text.
        m_nCurrentRow = ResortRow(m_nCurrentRow);
        return;
    }
    // Added elsewhere (a paste, another form of the table): a row of its own.
    CTDbfObj* copy = NewRecordObject();
    if (copy == nullptr) return;
    copy->Copy(*record);
    ClearNew(copy);
    const int row = AddRow(copy);
    // A row inserted at or above the current one pushes it down: current 4 and a new row at 2 give
    // 5.
    if (m_nCurrentRow >= row) ++m_nCurrentRow;
    if (!ShowsAfterwards(origin)) return;
    // With no current row the new one becomes current; one inserted above moves the caret back
    // onto the current row.
    if (m_nCurrentRow < 0)
        MakeCurrent(row);
    else if (row < m_nCurrentRow)
        RecordList().SetCaretIndex(m_nCurrentRow);
}

void CAPXFormView::DeletedFromTable(CTDbfObj* record) {
    // A new record is not in the table yet, so it can only be the current row.
    const int row = IsNew(record) ? m_nCurrentRow : FindRecordRow(record);
    if (row < 0) return;
    CListBox& list = RecordList();
    delete GetRecordAt(row);
    list.DeleteString(static_cast<UINT>(row));
    // The next current row is the first selected row, else the first row, else -1 for an empty
    // list.
    int next = -1;
    for (int r = 0; r < list.GetCount() && next < 0; ++r)
        if (list.GetSel(r) > 0) next = r;
    if (next < 0 && list.GetCount() > 0) next = 0;
    MakeCurrent(next);
}

void CAPXFormView::ReplacedInTable(CTDbfObj* old, const CTDbfObj* replacement) {
    const int row = FindRecordRow(old);
    if (row < 0) return;
    CTDbfObj* record = GetRecordAt(row);
    CString before;
    GetRecordText(before, record, kRecordList);
    record->Copy(*replacement);
    CString after;
    GetRecordText(after, record, kRecordList);
    // The row is resorted only when its list text changed.
    if (after == before) return;
    const int at = ResortRow(row);
    if (m_nCurrentRow == row) {
        m_nCurrentRow = at;
    } else if (m_nCurrentRow >= 0) {
        // Adjusts for the removal at `row` and the reinsertion at `at`: row 2, current 5 and at 7
        // give 4; at 3 gives 5.
        if (m_nCurrentRow > row) --m_nCurrentRow;
        if (m_nCurrentRow >= at) ++m_nCurrentRow;
    }
}

void CAPXFormView::SelectInTable(const CTDbfObj* record) {
    const int row = FindRecordRow(record);
    // A record not in the list leaves the current row as it is.
    if (row >= 0) MakeCurrent(row);
}

// ---- Related tables

BOOL CAPXFormView::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    const int id = static_cast<int>(hint->id);
    switch (hint->kind) {
    case ChangeHint::kAdded:
        // The id names the combo box; a first entry in an empty combo is selected and the list
        // refilled.
        if (IsKnownOrigin(hint->origin) && IsLookupControl(id, hint->record)) {
            CString text;
            GetRecordText(text, hint->record, id);
            ReplaceComboString(id, nullptr, text);
            auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
            if (combo != nullptr && combo->GetCount() == 1) {
                combo->SetCurSel(0);
                FillList(nullptr);
                ShowRecord(nullptr);
            }
        }
        break;
    case ChangeHint::kDeleted:
        // A deleted entry that was the combo's selection refills the list.
        if (ShowsAfterwards(hint->origin) && IsLookupControl(id, hint->record)) {
            const bool shown = FindComboSelection(id, hint->record) >= 0;
            CString text;
            GetRecordText(text, hint->record, id);
            ReplaceComboString(id, text, nullptr);
            if (shown) {
                FillList(nullptr);
                ShowRecord(nullptr);
            }
        }
        break;
    case ChangeHint::kReplaced:
        // Middle and first records of a batch only reach OnDocHint when the new record belongs to
        // the combo.
        if (hint->origin == ChangeHint::kMiddle || hint->origin == ChangeHint::kFirst) {
            if (IsLookupControl(id, hint->second)) OnDocHint(this, hint);
        } else if (ShowsAfterwards(hint->origin)) {
            LookupReplaced(sender, hint);
        }
        break;
    default: OnDocHint(nullptr, hint); break;
    }
    return TRUE;
}

void CAPXFormView::LookupReplaced(CDocument* /*sender*/, ChangeHint* hint) {
    const int id = static_cast<int>(hint->id);
    CString newText;
    GetRecordText(newText, hint->second, id);
    // Neither record belonging does nothing; only the new one adds its text; only the old one
    // removes its text and refills.
    if (!IsLookupControl(id, hint->record)) {
        if (!IsLookupControl(id, hint->second)) return;
        ReplaceComboString(id, nullptr, newText);
        if (FindComboSelection(id, hint->second) >= 0) {
            FillList(nullptr);
            ShowRecord(nullptr);
        }
        return;
    }
    CString oldText;
    GetRecordText(oldText, hint->record, id);
    if (!IsLookupControl(id, hint->second)) {
        ReplaceComboString(id, oldText, nullptr);
        FillList(nullptr);
        ShowRecord(nullptr);
        return;
    }
    ReplaceComboString(id, oldText, newText);
    CString newKey;
    hint->second->GetKey(newKey);
    if (newKey.Find(apx::core::kKeyWildcard) < 0) OnDocHint(this, hint);
    // A new record being entered follows the renamed entry.
    CTDbfObj* current = GetCurrentRecord();
    CString currentText;
    // The comma expression fetches the current record's text before comparing it with the old
    // text.
    if (current != nullptr && IsNew(current) && (GetRecordText(currentText, current, id), currentText == oldText)) {
        CString mask, key;
        hint->second->GetIndexKey(mask);
        current->GetKey(key);
        // The renamed record's index key is applied as a mask to the new record's key.
        apx::core::ApplyKeyMask(mask, key);
        current->SetKey(key, false);
    }
}
