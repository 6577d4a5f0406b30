/*
 * Helpers shared by the operations forms that look up a control by dialog id and read or change
 * it. Combo helpers do nothing, or give 0 or an empty text, when the id is not a combo box. The
 * operation combo keeps its first three entries in code-list order. ApplyOverflightChoice inserts
 * or removes the overflight entry at position 3, which is why SelectOperation finds later entries
 * by their text.
 */
#include "apx/operations/ops_form_support.h"

#include "apx/airport/track_docs.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"
#include "platform/qt/combobox.h"

namespace apx::operations {

// The dynamic_cast gives null both when the form has no such control and when the control is not a
// combo box; every caller in this file checks for it.
CComboBox* FormCombo(const CWnd* form, int id) { return dynamic_cast<CComboBox*>(form->GetDlgItem(id)); }

int ComboCount(const CWnd* form, int id) {
    const CComboBox* combo = FormCombo(form, id);
    return combo != nullptr ? combo->GetCount() : 0;
}

bool SelectedComboText(const CWnd* form, int id, CString& out) {
    // Cleared first, so the caller gets an empty text when GetComboCurSelText reports no selection
    // with a negative result.
    out.Empty();
    return CAPXFormView::GetComboCurSelText(form, id, out) >= 0;
}

void SelectTextOrFirst(CWnd* form, int id, const CString& text) {
    CComboBox* combo = FormCombo(form, id);
    if (combo == nullptr) return;
    // An empty text is not searched for. When the text is not found, the first entry is selected;
    // a combo without entries gets -1, no selection.
    const int at = text.IsEmpty() ? -1 : combo->FindStringExact(-1, text);
    combo->SetCurSel(at >= 0 ? at : (combo->GetCount() > 0 ? 0 : -1));
}

CString SelectedOrFirstEntry(const CComboBox& combo) {
    CString text;
    if (combo.GetCount() > 0) combo.GetLBText(combo.GetCurSel() >= 0 ? combo.GetCurSel() : 0, text);
    return text;
}

namespace {
constexpr int kMaxEditText = 255;

CString Trimmed(CString text) {
    core::TrimBlanks(text);
    return text;
}
}  // namespace

void ShowNoPeriodRow(CWnd* form, std::initializer_list<int> combos, const int (&edits)[3]) {
    for (int id : combos) {
        CComboBox* combo = FormCombo(form, id);
        // A combo that already has a selection keeps it.
        if (combo != nullptr && combo->GetCurSel() < 0 && combo->GetCount() > 0)
            combo->SetCurSel(0);
    }
    for (int id : edits) form->SetDlgItemText(id, "");
}

void ShowPeriodTexts(CWnd* form, const int (&edits)[3], const CString& day, const CString& evening,
                     const CString& night) {
    const CString* texts[] = {&day, &evening, &night};
    for (int i = 0; i < 3; ++i) form->SetDlgItemText(edits[i], Trimmed(*texts[i]));
}

int ReadPeriodTexts(CWnd* form, const int (&edits)[3], CString& day, CString& evening,
                    CString& night, int firstField) {
    CString* texts[] = {&day, &evening, &night};
    CString text;
    for (int i = 0; i < 3; ++i) {
        form->GetDlgItemText(edits[i], text);
        // Blankness is judged on the trimmed text, but the stored text keeps its blanks. For
        // example, with firstField 20 and a blank night edit, day and evening are stored and 22 is
        // returned.
        if (Trimmed(text).IsEmpty()) return firstField + i;
        *texts[i] = text.Left(kMaxEditText);
    }
    return 0;
}

bool IsKeyPattern(const core::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return key.Find(core::kKeyWildcard) >= 0;
}

char SelectedOperation(const CWnd* form, int id, const core::CodeList& list) {
    CString text;
    if (!SelectedComboText(form, id, text)) return 0;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetTextAt(i) == text) return list.CodeAt(i);
    return 0;
}

void SelectOperation(CWnd* form, int id, char code, const core::CodeList& list) {
    CComboBox* combo = FormCombo(form, id);
    const int at = list.IndexOfCode(code);
    if (combo == nullptr || at < 0) return;
    // Entries past the first three shift by one when the overflight entry is absent, so they are
    // searched by text after entry 2. For example, the list's index 4 is combo entry 3 without
    // OVF; a text not found gives -1, which clears the selection.
    combo->SetCurSel(at < 3 ? at : combo->FindStringExact(2, list.GetTextAt(at)));
}

void ApplyOverflightChoice(CWnd* form, int id, bool overflight, const CString& overflightName) {
    CComboBox* operations = FormCombo(form, id);
    if (operations == nullptr) return;
    const int at = operations->FindStringExact(-1, overflightName);
    if (!overflight) {
        if (at >= 0) {
            const bool wasSelected = operations->GetCurSel() == at;
            operations->DeleteString(static_cast<UINT>(at));
            // The selection is cleared only when the removed entry was the selected one.
            if (wasSelected) operations->SetCurSel(-1);
        }
        operations->EnableWindow(TRUE);
        return;
    }
    // Inserted at position 3, after the first three list entries, and only when absent, so
    // repeated calls add no second copy.
    const int entry = at >= 0 ? at : operations->InsertString(3, overflightName);
    operations->SetCurSel(entry);
    operations->EnableWindow(FALSE);
}

int FillTrackCombo(CComboBox* combo, const CString& runway, char code, unsigned controlId) {
    // Emptied before the document check, so the combo stays empty when no track table is open. The
    // key prefix is the runway text plus one letter: a circuit ('F') asks for the runway's 'T'
    // tracks.
    combo->ResetContent();
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    if (tracks == nullptr) return 0;
    return tracks->FillKeyCombo(combo, runway + CString(TrackOperation(code), 1), controlId);
}

}  // namespace apx::operations
