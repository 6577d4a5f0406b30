// The record form: the list, the editing cycle, the record commands and the status panes.
// The document's change notices are applied in form_view_hints.cpp.
#include "apx/app/views/apx_form_view.h"

#include <algorithm>
#include <memory>

#include "apx/app/dialogs/tools_dlgs.h"
#include "apx/app/doc_relations.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/app/documents/table_printing.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/views/record_clipboard.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"
#include "platform/qt/print.h"
#include "platform/qt/winapp.h"

using apx::app::RecordClipboard;
using apx::core::CTDbfObj;

namespace {

// The record flag bits of the core, tested through Flagged.
constexpr std::uint8_t kUserData = apx::core::kRecordUserData;
constexpr std::uint8_t kModified = apx::core::kRecordModified;
constexpr std::uint8_t kNew = apx::core::kRecordNew;
constexpr std::uint8_t kMetric = apx::core::kRecordMetric;
// A label's text is read up to this length.
constexpr int kLabelLimit = 235;

// The confirmation texts, loaded at start-up.
CString g_commitQuestion;
// Filled by LoadRecordOptions; until it runs, ConfirmAction shows empty texts.
CString g_deleteQuestion;
CString g_confirmCaption;

// A null record counts as unflagged, so callers may pass GetCurrentRecord() without checking it.
bool Flagged(const CTDbfObj* record, std::uint8_t flag) {
    return record != nullptr && (record->GetFlags() & flag);
}

}  // namespace

IMPLEMENT_DYNAMIC(CAPXFormView, CFormView)

BEGIN_MESSAGE_MAP(CAPXFormView, CFormView)
ON_WM_DESTROY()
ON_COMMAND(ID_EDIT_ADD_RECORD, AddRecord)
ON_COMMAND(ID_EDIT_DELETE_RECORDS, DeleteRecords)
ON_COMMAND(ID_EDIT_CUT, CutRecords)
ON_COMMAND(ID_EDIT_COPY, CopyRecords)
ON_COMMAND(ID_EDIT_PASTE, PasteRecords)
ON_COMMAND(ID_EDIT_COMMIT_RECORD, OnEditCommitRecord)
ON_COMMAND(ID_EDIT_REVERT_RECORD, RevertRecord)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_LBN_SELCHANGE(CAPXFormView::kRecordList, OnRecordListSelChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_COMMIT_RECORD, OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_REVERT_RECORD, OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
ON_UPDATE_COMMAND_UI_RANGE(CMainFrame::ID_INDICATOR_STATE, CMainFrame::ID_INDICATOR_COUNT,
                           OnUpdatePane)
END_MESSAGE_MAP()

CAPXFormView::CAPXFormView(UINT idTemplate) : CFormView(idTemplate) {}

CAPXFormView::~CAPXFormView() = default;

// ---- Framework

BOOL CAPXFormView::Create(CFrameWnd* frame, CCreateContext* context) {
    // The template's string id is kept for the frame title set in OnInitialUpdate.
    if (context != nullptr && context->m_pNewDocTemplate != nullptr)
        m_nTemplateStringId = context->m_pNewDocTemplate->GetResourceId();
    return CFormView::Create(frame, context);
}

// The frame title is set and the frame sized to the form before FillList makes the first row
// current, all before the base initial update.
void CAPXFormView::OnInitialUpdate() {
    if (CStaticDoc* doc = GetTableDoc()) doc->SetFrameTitle(this, m_nTemplateStringId);
    SizeFrameToForm(FALSE);
    SizeFrameToForm(TRUE);
    FillList(nullptr);
    CFormView::OnInitialUpdate();
}

// Every notice from the document shows the current record again, which also clears the edited
// flags and refreshes the panes.
void CAPXFormView::OnUpdate(CView*, LPARAM, CObject*) { ShowRecord(nullptr); }

// The list's items own their records, so they are freed before the window goes.
void CAPXFormView::OnDestroy() {
    ClearRecordList();
    CFormView::OnDestroy();
}

// ---- Access

CListBox& CAPXFormView::RecordList() const { return GetDlgItemAs<CListBox>(kRecordList); }

CStaticDoc* CAPXFormView::GetTableDoc() const { return dynamic_cast<CStaticDoc*>(GetDocument()); }

CAPXDoc* CAPXFormView::GetEditableDoc() const { return dynamic_cast<CAPXDoc*>(GetDocument()); }

// A row out of range gives null. Item data are the CTDbfObj pointers the list owns.
CTDbfObj* CAPXFormView::GetRecordAt(int row) const {
    const CListBox& list = RecordList();
    if (row < 0 || row >= list.GetCount()) return nullptr;
    return static_cast<CTDbfObj*>(list.GetItemDataPtr(row));
}

BOOL CAPXFormView::IsCurrentRecordNew() const { return Flagged(GetCurrentRecord(), kNew); }

int CAPXFormView::GetListRecords(Records& out) const {
    out.clear();
    for (int row = 0; row < RecordList().GetCount(); ++row) out.push_back(GetRecordAt(row));
    return static_cast<int>(out.size());
}

// GetSel returns a negative value on error, so only rows answering above zero are taken. commandId
// is not used here.
int CAPXFormView::GetSelectedRecords(Records& out, UINT /*commandId*/) {
    out.clear();
    const CListBox& list = RecordList();
    for (int row = 0; row < list.GetCount(); ++row)
        if (list.GetSel(row) > 0) out.push_back(GetRecordAt(row));
    return static_cast<int>(out.size());
}

// Rows are found by their list text. When the first match differs from the record in the new flag,
// one more search starts after it. Example: a new "K1" inserted unsorted at row 0 and a committed
// "K1" at row 5; looking for the committed one finds row 0, then FindString(0, …) gives 5. A
// search that comes back at or above the first match gives -1.
int CAPXFormView::FindRecordRow(const CTDbfObj* record) const {
    if (record == nullptr) return -1;
    CString text;
    const_cast<CAPXFormView*>(this)->GetRecordText(text, record, kRecordList);
    const CListBox& list = RecordList();
    int row = list.FindString(-1, text);
    // A new record and a committed one may share their text: the search goes on once.
    if (row >= 0 && Flagged(GetRecordAt(row), kNew) != Flagged(record, kNew)) {
        const int next = list.FindString(row, text);
        row = next > row ? next : -1;
    }
    return row >= 0 && GetRecordAt(row) != nullptr ? row : -1;
}

// Deletes each record the list owns, then empties it; no row is current afterwards.
void CAPXFormView::ClearRecordList() {
    CListBox* list = dynamic_cast<CListBox*>(GetDlgItem(kRecordList));
    if (list == nullptr) return;
    for (int row = 0; row < list->GetCount(); ++row)
        delete static_cast<CTDbfObj*>(list->GetItemDataPtr(row));
    list->ResetContent();
    m_nCurrentRow = -1;
}

// Gives -1 when the window is null, the control is missing or not a combo, or nothing is selected.
int CAPXFormView::GetComboCurSel(const CWnd* window, int id) {
    const auto* combo =
        window != nullptr ? dynamic_cast<const CComboBox*>(window->GetDlgItem(id)) : nullptr;
    return combo != nullptr ? combo->GetCurSel() : -1;
}

int CAPXFormView::GetComboCurSelText(const CWnd* window, int id, CString& out) {
    out.Empty();
    const int selection = GetComboCurSel(window, id);
    // GetComboCurSel has already checked that the control is a combo box.
    if (selection >= 0)
        static_cast<const CComboBox*>(window->GetDlgItem(id))->GetLBText(selection, out);
    return selection;
}

// ---- The list

int CAPXFormView::AddRow(CTDbfObj* record) {
    CString text;
    GetRecordText(text, record, kRecordList);
    CListBox& list = RecordList();
    const int row = list.AddString(text);
    list.SetItemDataPtr(row, record);
    return row;
}

// In a multi-select list the row is added to the selection and other selected rows stay. A
// negative row only clears the current row.
void CAPXFormView::MakeCurrent(int row) {
    CListBox& list = RecordList();
    m_nCurrentRow = row;
    if (row < 0) return;
    if (list.IsMultiSelect())
        list.SetSel(row, TRUE);
    else
        list.SetCurSel(row);
    list.SetCaretIndex(row);
}

// The list's records move into unique_ptrs and are offered to GetRecords for reuse. When the
// document is missing or the load fails, the early return frees them and leaves the list empty.
// Otherwise each loaded record goes back to the list, which owns it again, and row 0 becomes
// current.
void CAPXFormView::FillList(const CString* keyFilter) {
    CStaticDoc* doc = GetTableDoc();
    CListBox& list = RecordList();
    std::vector<std::unique_ptr<CTDbfObj>> records;
    for (int row = 0; row < list.GetCount(); ++row) records.emplace_back(GetRecordAt(row));
    list.ResetContent();
    m_nCurrentRow = -1;
    const char* pattern = keyFilter != nullptr ? keyFilter->GetString() : nullptr;
    // Only a pattern reuses the records; a single key gives its one record.
    if (pattern != nullptr && CString(pattern).Find(apx::core::kKeyWildcard) < 0) records.clear();
    if (doc == nullptr || !doc->GetRecords(this, records, pattern)) return;
    for (auto& record : records) AddRow(record.release());
    if (list.GetCount() > 0) MakeCurrent(0);
}

// With no record to show, the controls are disabled and the panes cleared. m_bControlsEnabled
// keeps the controls from being enabled or disabled again when they already are.
void CAPXFormView::ShowRecord(CTDbfObj* record) {
    // A record shown is not a record changed.
    m_bRecordEdited = m_bEditedBeforeNotice = FALSE;
    if (record == nullptr) record = GetCurrentRecord();
    if (record == nullptr) {
        if (m_bControlsEnabled) EnableControls(FALSE);
        UpdateStatusPanes(nullptr, 0);
        return;
    }
    if (!m_bControlsEnabled) EnableControls(TRUE);
    UpdateStatusPanes(record, 0);
}

// A record's list text is its key; a null record gives an empty text. controlId is not used here.
void CAPXFormView::GetRecordText(CString& out, const CTDbfObj* record, int /*controlId*/) {
    if (record != nullptr)
        record->GetKey(out);
    else
        out.Empty();
}

// A new record carries the user-data flag, plus the metric flag when the document uses metric
// units. Without a table document the result is null.
CTDbfObj* CAPXFormView::NewRecordObject() {
    CStaticDoc* doc = GetTableDoc();
    const auto flags = static_cast<std::uint8_t>(kUserData | (IsMetricUnits() ? kMetric : 0));
    return doc != nullptr ? doc->NewRecord(flags, TRUE) : nullptr;
}

BOOL CAPXFormView::IsRecordOfView(const CTDbfObj*) { return TRUE; }
// With FALSE, PasteRecords skips every clipboard record.
BOOL CAPXFormView::PrepareRecordForPaste(CTDbfObj*) { return FALSE; }

// Only documents of the study qualify. Cancelling the dialog, or a key that SetKey refuses, gives
// FALSE. Otherwise the record is normalized and marked as user data and modified.
BOOL CAPXFormView::PrepareCopyAs(CTDbfObj* record) {
    const CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr || (doc->GetLocationFlags() & apx::app::kLocationStudy) == 0) return FALSE;
    CCopyAsDlg dlg(this, record);
    if (dlg.DoModal() != IDOK || !record->SetKey(dlg.m_strId, true)) return FALSE;
    record->Normalize(false);
    record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordUserData |
                                               apx::core::kRecordModified));
    return TRUE;
}
BOOL CAPXFormView::IsLookupControl(int, const CTDbfObj*) { return TRUE; }
BOOL CAPXFormView::IsControlEnabled(CWnd*, BOOL enable) { return enable; }

BOOL CAPXFormView::IsMetricUnits() const {
    const CStaticDoc* doc = GetTableDoc();
    return doc != nullptr && doc->UsesMetricUnits();
}

// Only controls that reach below the record list's top are switched, so controls wholly above the
// list keep their state. IsControlEnabled may refuse an enable for each control.
void CAPXFormView::EnableControls(BOOL enable) {
    CRect listRect;
    RecordList().GetWindowRect(&listRect);
    for (CWnd* child : GetChildren()) {
        CRect rect;
        child->GetWindowRect(&rect);
        if (rect.bottom > listRect.top) child->EnableWindow(IsControlEnabled(child, enable));
    }
    m_bControlsEnabled = enable;
}

void CAPXFormView::SizeFrameToForm(BOOL limit) {
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
        frame->ResizeToClient(GetFormSize(), limit);
}

// Visible and selected ranges fill out from the list. Any other range means the whole table, and
// out is left as it was.
CAPXFormView::ExportSource CAPXFormView::GetExportRecords(int range, Records& out) {
    if (range == apx::app::kExportVisible) {
        GetListRecords(out);
        return kExportTheseRecords;
    }
    if (range == apx::app::kExportSelected) {
        GetSelectedRecords(out, ID_FILE_EXPORT_AS);
        return kExportTheseRecords;
    }
    return kExportWholeTable;
}

// ---- Labels and combo boxes

void CAPXFormView::SetUnitsLabel(int id, const apx::core::CodeList& list, int index) {
    CString label;
    GetDlgItemText(id, label);
    label = label.Left(kLabelLimit);
    const int open = label.ReverseFind('(');
    label = open >= 0 ? label.Left(open) : label + " ";
    const CString unit = index >= 0 && index < list.GetCount() ? list.GetTextAt(index) : CString();
    SetDlgItemText(id, label + "(" + unit + ")");
}

// Appends the format's unit for the chosen system to the label, cut at kLabelLimit.
void CAPXFormView::SetFieldUnitsLabel(int id, BOOL metric, const apx::core::FieldFormat& format) {
    CString label;
    GetDlgItemText(id, label);
    const std::string unit = apx::core::UnitAbbreviation(format.GetUnit(metric != FALSE));
    SetDlgItemText(id, label.Left(kLabelLimit) + " (" + CString(unit) + ")");
}

// The selection's index, only when the selected text equals the record's text for this control;
// otherwise -1.
int CAPXFormView::FindComboSelection(int id, const CTDbfObj* record) {
    CString selected;
    const int selection = GetComboCurSelText(this, id, selected);
    if (selection < 0) return -1;
    CString text;
    GetRecordText(text, record, id);
    return selected == text ? selection : -1;
}

// Keeps the selection on the same entry while texts come and go. Example: [A,B,C] with C selected;
// deleting A moves the selection to 1, still C. Deleting the selected C instead selects B at 1 and
// marks it replaced, so the new text then becomes the selection. FALSE only for a missing combo or
// a failed delete.
BOOL CAPXFormView::ReplaceComboString(int id, const char* oldText, const char* newText) {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    if (combo == nullptr) return FALSE;
    int selection = combo->GetCurSel();
    bool selectedReplaced = false;
    if (oldText != nullptr) {
        const int at = combo->FindString(-1, oldText);
        if (at >= 0) {
            if (combo->DeleteString(static_cast<UINT>(at)) == CB_ERR) return FALSE;
            if (selection >= 0) {
                if (at < selection) {
                    --selection;
                } else if (at == selection) {
                    selectedReplaced = true;
                    // The entry above the deleted one, or row 0. When none are left there is
                    // nothing to select and the combo is emptied.
                    selection = combo->GetCount() == 0 ? -1 : std::max(0, at - 1);
                    if (selection < 0) combo->ResetContent();
                }
                combo->SetCurSel(selection);
            }
        }
    }
    if (newText != nullptr) {
        const int present = combo->FindStringExact(-1, newText);
        if (present < 0) {
            const int at = combo->AddString(newText);
            if (selectedReplaced)
                selection = at;
            else if (selection >= 0 && at <= selection)
                ++selection;
            combo->SetCurSel(selection);
        } else if (selectedReplaced) {
            combo->SetCurSel(present);
        }
    }
    return TRUE;
}

// ---- The editing cycle

CTDbfObj* CAPXFormView::CommitRecord(BOOL notify) {
    CAPXDoc* doc = GetEditableDoc();
    if (doc == nullptr) return nullptr;
    CTDbfObj* current = GetCurrentRecord();
    if (current == nullptr) {
        apx::core::AskQuestion(IDS_ADD_RECORD_FIRST, IDS_INPUT_ERROR, nullptr,
                               MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    unsigned result = 0;
    if (Flagged(current, kNew)) {
        // Declining to commit a new record keeps the user on it.
        if (s_bConfirmCommit && !ConfirmAction(IDS_CONFIRM_COMMIT)) return nullptr;
        const int invalid = ValidateRecord(current);
        if (invalid >= kReportedInvalid) return nullptr;
        if (invalid > 0) {
            doc->ShowRecordError(IDS_VALID_VALUE_REQUIRED, current, IDS_INPUT_ERROR, invalid, 0, 0);
            return nullptr;
        }
        result = doc->AddRecord(this, current, notify, TRUE);
    } else {
        // Leaving a record the user has not edited stores nothing, whatever the controls
        // would read; Commit Record stores what they show.
        if (!m_bRecordEdited && !m_bExplicitCommit) return current;
        // The edit is validated and stored from a copy, so the listed record stays unchanged until
        // the document's update.
        std::unique_ptr<CTDbfObj> copy(doc->NewRecord(1, FALSE));
        copy->Copy(*current);
        const int invalid = ValidateRecord(copy.get());
        if (invalid != 0) {
            if (invalid >= kReportedInvalid) return nullptr;
            // A declined commit drops the edit, and the caller may go on.
            if (s_bConfirmCommit && !ConfirmAction(IDS_CONFIRM_COMMIT)) return current;
            doc->ShowRecordError(IDS_VALID_VALUE_REQUIRED, copy.get(), IDS_INPUT_ERROR, invalid, 0,
                                 0);
            return nullptr;
        }
        // Nothing changed, or the user declined: the current record is returned as if committed
        // and nothing is stored.
        if (!AskCommitIfChanged(copy.get(), s_bConfirmCommit)) return current;
        result = doc->UpdateRecord(this, copy.get(), notify, TRUE, current);
    }
    // A nonzero result from the document is a failure. On success the current record is read
    // again, since the document's notice may have replaced the list's items.
    return result != 0 ? nullptr : GetCurrentRecord();
}

// FALSE without a current record or when an existing record equals the given one; a new record
// always counts as changed.
BOOL CAPXFormView::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    const CTDbfObj* current = GetCurrentRecord();
    if (current == nullptr || (!Flagged(current, kNew) && current->IsEqual(record))) return FALSE;
    return ask ? ConfirmAction(IDS_CONFIRM_COMMIT) : TRUE;
}

// Only documents of the study commit on close. With no current record, closing goes on.
BOOL CAPXFormView::CommitBeforeClose() {
    const CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) ||
        GetCurrentRecord() == nullptr)
        return TRUE;
    return CommitRecord(TRUE) != nullptr;
}

// The caret is the row the user chose. Moving to it commits the current record first. When the
// commit fails or the chosen row can no longer be found, the selection goes back to the current
// row. TRUE only when the current row changed.
BOOL CAPXFormView::SelectCaretRecord(BOOL show) {
    CListBox& list = RecordList();
    const int caret = list.GetCaretIndex();
    if (caret == m_nCurrentRow) return FALSE;
    CString caretText;
    // The chosen row's text is taken before the commit, which may reorder the list.
    list.GetText(caret, caretText);
    // Leaving a record commits it; with none there is nothing to leave.
    BOOL moved = GetCurrentRecord() == nullptr || CommitRecord(show) != nullptr;
    if (moved) {
        CString now;
        if (caret < 0 || caret >= list.GetCount()) {
            moved = FALSE;
        } else if (list.GetText(caret, now), now != caretText) {
            // The commit moved rows: the row the user chose is found again by its text.
            const int found = list.FindString(-1, caretText);
            moved = found >= 0;
            if (moved) m_nCurrentRow = found;
        } else {
            m_nCurrentRow = caret;
        }
        if (moved && show) ShowRecord(nullptr);
    }
    if (!moved) {
        if (list.IsMultiSelect()) {
            list.SetSel(caret, FALSE);
            if (m_nCurrentRow >= 0) list.SetSel(m_nCurrentRow, TRUE);
        } else {
            list.SetCurSel(m_nCurrentRow);
        }
    }
    if (m_nCurrentRow >= 0) list.SetCaretIndex(m_nCurrentRow);
    return moved;
}

void CAPXFormView::OnRecordListSelChange() { SelectCaretRecord(TRUE); }

// FALSE when the combo has nothing selected or the commit of the current record fails. With no
// current record, the list is refilled only when refill is set.
BOOL CAPXFormView::OnLookupComboChange(int id, BOOL refill) {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    if (combo == nullptr || combo->GetCurSel() < 0) return FALSE;
    CTDbfObj* current = GetCurrentRecord();
    if (current == nullptr) {
        if (!refill) return TRUE;
        FillList(nullptr);
        ShowRecord(nullptr);
        return TRUE;
    }
    // The combo shows the current record's value until the record is committed.
    const int chosen = combo->GetCurSel();
    CString chosenText;
    combo->GetLBText(chosen, chosenText);
    CString oldText;
    GetRecordText(oldText, current, id);
    combo->SetCurSel(combo->FindStringExact(-1, oldText));
    // Choosing another entry here is no edit of the record being left.
    m_bRecordEdited = m_bEditedBeforeNotice;
    if (CommitRecord(TRUE) == nullptr) return FALSE;
    // The same entry chosen again needs no refill.
    if (!refill || chosenText == oldText) return TRUE;
    combo->SetCurSel(combo->FindStringExact(-1, chosenText));
    FillList(nullptr);
    ShowRecord(nullptr);
    return TRUE;
}

// ---- Record commands

BOOL CAPXFormView::ConfirmAction(UINT messageId) {
    std::string text;
    std::string caption = g_confirmCaption.str();
    if (messageId == IDS_CONFIRM_COMMIT || messageId == IDS_CONFIRM_DELETE) {
        text = (messageId == IDS_CONFIRM_COMMIT ? g_commitQuestion : g_deleteQuestion).str();
        if (const CStaticDoc* doc = GetTableDoc()) caption += " " + doc->GetTitle().str();
    } else {
        text = apx::platform::loadString(messageId);
    }
    return apx::platform::showMessage(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The current record is committed first, and a failed commit adds nothing.
void CAPXFormView::AddRecord() {
    if (GetCurrentRecord() != nullptr && CommitRecord(TRUE) == nullptr) return;
    CTDbfObj* record = NewRecordObject();
    if (record == nullptr) return;
    record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | kNew));
    CListBox& list = RecordList();
    // In a multi-select list a single selection is cleared, while several selected rows stay
    // selected.
    if (list.IsMultiSelect() && list.GetSelCount() == 1)
        list.SetSel(-1, FALSE);
    else if (!list.IsMultiSelect())
        list.SetCurSel(-1);
    // Inserted where the user is, unsorted until it is committed.
    const int row = std::max(0, m_nCurrentRow);
    CString text;
    GetRecordText(text, record, kRecordList);
    list.InsertString(row, text);
    list.SetItemDataPtr(row, record);
    MakeCurrent(row);
    ShowRecord(nullptr);
}

// An existing record is only shown again, which clears its edited flags. A new record is removed
// through OnDocHint as a deleted-record notice, the same path the document's notices take.
void CAPXFormView::RevertRecord() {
    CTDbfObj* current = GetCurrentRecord();
    if (current == nullptr) return;
    if (!Flagged(current, kNew)) {
        ShowRecord(nullptr);
        return;
    }
    ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, current, nullptr, IDC_RECORD_LIST};
    OnDocHint(this, &hint);
}

// A current record that is new is reverted instead of deleted. Otherwise, after any confirmation,
// every selected record goes to the document.
void CAPXFormView::DeleteRecords() {
    CAPXDoc* doc = GetEditableDoc();
    if (doc == nullptr || GetCurrentRecord() == nullptr) return;
    if (IsCurrentRecordNew()) {
        RevertRecord();
        return;
    }
    if (s_bConfirmDelete && !ConfirmAction(IDS_CONFIRM_DELETE)) return;
    Records selected;
    GetSelectedRecords(selected, ID_EDIT_DELETE_RECORDS);
    doc->DeleteRecords(this, selected, TRUE, TRUE);
}

// Deletes only when the copy succeeded. A copy with nothing selected also counts as success.
void CAPXFormView::CutRecords() {
    if (CopySelectedRecords()) DeleteRecords();
}

void CAPXFormView::CopyRecords() { CopySelectedRecords(); }

// false only when reading the records' families fails, and the clipboard is then emptied. With no
// document or no selection nothing is copied and true is returned.
bool CAPXFormView::CopySelectedRecords() {
    Records selected;
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr || GetSelectedRecords(selected, ID_EDIT_COPY) == 0) return true;
    RecordClipboard& clipboard = RecordClipboard::Get();
    clipboard.Clear();
    // New records are not in the table yet: they are never copied. The clipboard keeps the
    // stored values, so that a paste stores them as they are and not their display in
    // metric units converted back; the text copied is what the form shows.
    Records shown;
    for (CTDbfObj* record : selected) {
        if (Flagged(record, kNew)) continue;
        std::unique_ptr<CTDbfObj> clone(NewRecordObject());
        clone->Copy(*record);
        CString key;
        record->GetKey(key);
        // A record found in the table gives the clone its stored values.
        if (const apx::core::CDbfObj* stored = doc->FindRecord(key))
            apx::app::StoredToText(*doc, stored, clone.get(), false);
        // The stored record may be gone (a Cut) or its study closed when the clone is pasted.
        apx::app::SetSourceLink(clone.get(), nullptr);
        clipboard.Add(std::move(clone));
        shown.push_back(record);
    }
    // The rows hanging on the records go along, as they are now.
    if (auto* editable = dynamic_cast<CAPXDoc*>(doc);
        editable != nullptr &&
        editable->ReadFamilies(clipboard.Records(), clipboard.Family()) != 0) {
        clipboard.Clear();
        return false;
    }
    // The class is set only when something was copied, and OnUpdatePaste and PasteRecords compare
    // it with the document's class.
    clipboard.SetClass(clipboard.IsEmpty() ? nullptr : doc->GetRuntimeClass());
    doc->CopyRecordsToClipboard(this, shown, apx::app::kLayoutFixed, TRUE);
    return true;
}

// Commits first. Each clipboard record is copied into scratch and kept only when
// PrepareRecordForPaste accepts it. The kept clones go to the document together with their
// clipboard sources and are freed after the insert.
void CAPXFormView::PasteRecords() {
    if (GetCurrentRecord() != nullptr && CommitRecord(TRUE) == nullptr) return;
    CAPXDoc* doc = GetEditableDoc();
    const RecordClipboard& clipboard = RecordClipboard::Get();
    if (doc == nullptr || clipboard.GetClass() != doc->GetRuntimeClass()) return;
    std::unique_ptr<CTDbfObj> scratch(NewRecordObject());
    Records pasted;
    Records sources;
    for (CTDbfObj* record : clipboard.Records()) {
        scratch->Copy(*record);
        if (!PrepareRecordForPaste(scratch.get())) continue;
        CTDbfObj* clone = NewRecordObject();
        clone->Copy(*scratch);
        pasted.push_back(clone);
        sources.push_back(record);
    }
    if (!pasted.empty()) doc->InsertPastedRecords(this, pasted, sources, clipboard.Family());
    apx::app::DeleteAllInArray(pasted);
}

// The explicit flag makes CommitRecord store an unedited existing record as the controls show it.
void CAPXFormView::OnEditCommitRecord() {
    m_bExplicitCommit = TRUE;
    CommitRecordNow();
    m_bExplicitCommit = FALSE;
}

// The flag before this notice is kept so that a handler such as OnLookupComboChange can undo the
// mark set for its own notice. A nonzero lParam marks a control's notice, not a menu command.
BOOL CAPXFormView::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The handler may close the window: nothing here touches the view after it.
    m_bEditedBeforeNotice = m_bRecordEdited;
    if (lParam != 0 && IsUserEdit(LOWORD(wParam), HIWORD(wParam))) m_bRecordEdited = TRUE;
    return CFormView::OnCommand(wParam, lParam);
}

// Counts as an edit: an edit box changed with its modify flag set, a button click, a combo
// selection or typed change, a list box selection. The record list itself never counts.
bool CAPXFormView::IsUserEdit(int id, int code) const {
    if (id == kRecordList) return false;
    CWnd* control = GetDlgItem(id);
    if (auto* edit = dynamic_cast<CEdit*>(control)) return code == EN_CHANGE && edit->GetModify();
    if (dynamic_cast<CButton*>(control) != nullptr) return code == BN_CLICKED;
    if (dynamic_cast<CComboBox*>(control) != nullptr)
        return code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    if (dynamic_cast<CListBox*>(control) != nullptr) return code == LBN_SELCHANGE;
    return false;
}

// Commits without asking and restores the confirmation option afterwards, whatever the commit
// returns.
CTDbfObj* CAPXFormView::CommitRecordNow() {
    const BOOL confirm = s_bConfirmCommit;
    s_bConfirmCommit = FALSE;
    m_bExplicitCommit = TRUE;
    CTDbfObj* committed = CommitRecord(TRUE);
    m_bExplicitCommit = FALSE;
    s_bConfirmCommit = confirm;
    return committed;
}

void CAPXFormView::OnFilePrint() { AfxPrintView(this); }

void CAPXFormView::OnFilePrintPreview() { AfxPrintPreview(this); }

// Whatever the base class does to m_bContinuePrinting is undone, so the page count from
// BeginPrinting decides. Then the print font is selected for the page.
void CAPXFormView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    if (info == nullptr) return;
    const BOOL keep = info->m_bContinuePrinting;
    CFormView::OnPrepareDC(dc, info);
    info->m_bContinuePrinting = keep;
    dc->SelectFont(apx::app::PrintSettings::Get().font);
}

// Printing goes through the table document; without one the job does not start.
BOOL CAPXFormView::OnPreparePrinting(CPrintInfo* info) {
    CStaticDoc* doc = GetTableDoc();
    return doc != nullptr && doc->PreparePrinting(this, info);
}

// The print font is selected before BeginPrinting, so the layout is measured in it.
void CAPXFormView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    dc->SelectFont(apx::app::PrintSettings::Get().font);
    if (CStaticDoc* doc = GetTableDoc()) doc->BeginPrinting(this, dc, info);
}

void CAPXFormView::OnPrint(CDC* dc, CPrintInfo* info) {
    if (CStaticDoc* doc = GetTableDoc()) doc->PrintPage(dc, info, nullptr);
}

// Frees the layout BeginPrinting left in info.
void CAPXFormView::OnEndPrinting(CDC*, CPrintInfo* info) { CStaticDoc::DestroyPrintLayout(info); }

// FALSE with out empty means the whole table; TRUE gives the selected records.
BOOL CAPXFormView::GetPrintRecords(BOOL selection, Records& out) {
    out.clear();
    if (!selection) return FALSE;
    GetSelectedRecords(out, ID_FILE_PRINT);
    return TRUE;
}

// ---- Update handlers and panes

void CAPXFormView::OnUpdateRecordCommand(CCmdUI* ui) { ui->Enable(GetCurrentRecord() != nullptr); }

void CAPXFormView::OnUpdatePaste(CCmdUI* ui) {
    const RecordClipboard& clipboard = RecordClipboard::Get();
    const CStaticDoc* doc = GetTableDoc();
    ui->Enable(!clipboard.IsEmpty() && doc != nullptr &&
               clipboard.GetClass() == doc->GetRuntimeClass());
}

void CAPXFormView::OnUpdatePrint(CCmdUI* ui) { ui->Enable(TRUE); }

void CAPXFormView::OnUpdatePane(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(PaneText(GetCurrentRecord(), ui->m_nID));
}

// State: "Modified" by the stored record's flag, else "New record" for a new one. Kind: only for
// study documents whose relation has the standard level. Count: with 4 rows listed, one of them
// new, and 10 in the table, the pane reads "3 of 10  Records".
CString CAPXFormView::PaneText(const CTDbfObj* record, UINT pane) const {
    const CStaticDoc* doc = GetTableDoc();
    switch (pane) {
        case CMainFrame::ID_INDICATOR_STATE:
            if (IsStoredModified(record)) return "Modified";
            return Flagged(record, kNew) ? "New record" : "";
        case CMainFrame::ID_INDICATOR_KIND:
            if (record == nullptr || doc == nullptr ||
                !(doc->GetLocationFlags() & apx::app::kLocationStudy) ||
                !(doc->GetRelationKind() & apx::app::kLevelStandard))
                return "";
            return Flagged(record, kUserData) ? "User data" : "Standard data";
        case CMainFrame::ID_INDICATOR_COUNT: {
            const auto* list = dynamic_cast<const CListBox*>(GetDlgItem(kRecordList));
            if (list == nullptr || doc == nullptr) return "";
            // A record added and not yet committed is listed but not in the table: the count
            // is of the table's records the list shows.
            int listed = 0;
            for (int row = 0; row < list->GetCount(); ++row)
                if (!Flagged(GetRecordAt(row), kNew)) ++listed;
            CString count;
            count.Format("%d of %d ", listed, doc->GetRecordCount());
            return count + " Records";
        }
        default:
            return "";
    }
}

// The document's own record says whether it is changed since the last save: the form's copy
// keeps the flag it had when it was shown.
bool CAPXFormView::IsStoredModified(const CTDbfObj* record) const {
    const CStaticDoc* doc = GetTableDoc();
    if (record == nullptr || doc == nullptr) return Flagged(record, kModified);
    CString key;
    record->GetKey(key);
    const apx::core::CDbfObj* stored = doc->FindRecord(key);
    return stored != nullptr ? stored->HasFlag(kModified) : Flagged(record, kModified);
}

// pane 0 refreshes all three panes; any other id refreshes only that pane.
void CAPXFormView::UpdateStatusPanes(const CTDbfObj* record, UINT pane) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame == nullptr) return;
    for (UINT id : {CMainFrame::ID_INDICATOR_STATE, CMainFrame::ID_INDICATOR_KIND,
                    CMainFrame::ID_INDICATOR_COUNT})
        if (pane == 0 || pane == id) frame->SetPaneText(id, PaneText(record, id));
}

// ---- Confirmation options

void CAPXFormView::LoadRecordOptions(const CProfileMgr* profile) {
    int value = 0;
    if (profile != nullptr && profile->GetAppOptionKeyInt(IDS_RECORD_DELETE_KEY, value))
        s_bConfirmDelete = value == 1;
    if (profile != nullptr && profile->GetAppOptionKeyInt(IDS_RECORD_COMMIT_KEY, value))
        s_bConfirmCommit = value == 1;
    g_commitQuestion.LoadString(IDS_CONFIRM_COMMIT);
    g_deleteQuestion.LoadString(IDS_CONFIRM_DELETE);
    g_confirmCaption.LoadString(IDS_ACTION_CONFIRMATION);
}

// Writes both options to the section GetSectionName gives for 3; without a profile or that section
// nothing is written.
void CAPXFormView::SaveRecordOptions(CProfileMgr* profile) {
    CString options;
    if (profile == nullptr || !profile->GetSectionName(options, 3)) return;
    profile->WriteAppKeyInt(options, apx::platform::loadString(IDS_RECORD_DELETE_KEY).c_str(),
                            s_bConfirmDelete ? 1 : 0);
    profile->WriteAppKeyInt(options, apx::platform::loadString(IDS_RECORD_COMMIT_KEY).c_str(),
                            s_bConfirmCommit ? 1 : 0);
}
