/*
 * Implements the substitution form. One drop-down combo, made at initial update and filled by the
 * document with the civil airplanes and -NONE- last, stands over whichever equivalent edit has the
 * focus, with that edit hidden and disabled beneath it. MoveComboTo writes the combo's choice back
 * into the edit it leaves; EquivalentText reads the combo for the covered edit and the edit text
 * for the others, so ValidateRecord sees every current choice. ShowRecord fills the edits and the
 * combo's selection and enables editing only for user-data rows, and ReplaceComboString keeps
 * -NONE- last as the airplane list changes.
 */
#include "apx/aircraft/acft_sub_form.h"

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::aircraft::CTAcftSub;

namespace {

// The equivalent and percent edits are taken as consecutive ids from the first ones, so
// EquivalentEdit(i) and PercentEdit(i) cover i from 0 to 4.
constexpr int kFirstEquivalent = IDC_SUB_ACFT1;
constexpr int kFirstPercent = IDC_SUB_PCT1;

int EquivalentEdit(int i) { return kFirstEquivalent + i; }
int PercentEdit(int i) { return kFirstPercent + i; }

// Only spaces are trimmed, at both ends, so padded 12-character identifiers show without their
// padding.
CString Trimmed(CString text) {
    text.TrimLeft(' ');
    text.TrimRight(' ');
    return text;
}

// A child's rectangle in its parent's client coordinates.
CRect ChildRect(const CWnd* parent, int id) {
    CRect rect;
    parent->GetDlgItem(id)->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAcftSubForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CAcftSubForm, CAPXFormView)
ON_EN_SETFOCUS(IDC_SUB_ACFT1, OnEquivalent1Focus)
ON_EN_SETFOCUS(IDC_SUB_ACFT2, OnEquivalent2Focus)
ON_EN_SETFOCUS(IDC_SUB_ACFT3, OnEquivalent3Focus)
ON_EN_SETFOCUS(IDC_SUB_ACFT4, OnEquivalent4Focus)
ON_EN_SETFOCUS(IDC_SUB_ACFT5, OnEquivalent5Focus)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

CAcftSubForm::CAcftSubForm() : CAPXFormView(IDD_ACFT_SUB_FORM) {}

void CAcftSubForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    const CRect edit = ChildRect(this, kFirstEquivalent);
    const CRect percent = ChildRect(this, kFirstPercent);
    DlgItemTemplate item;
    item.kind = DlgItemKind::ComboBox;
    item.id = IDC_ACFT_COMBO;
    item.style = TPL_DROPDOWNLIST | TPL_VSCROLL | TPL_SORT | TPL_TABSTOP;
    // The combo's right edge lies halfway between the first equivalent edit's right edge and the
    // first percent edit's left, wider than the edit without reaching the percent.
    const int right = edit.right + (percent.left - edit.right) / 2;
    m_combo = new CComboBox;  // the form owns and destroys it
    // The three-edit height given here is kept by every later move, since MoveComboTo reuses the
    // combo's current size.
    m_combo->CreateFromTemplate(item, this, QRect(edit.left, edit.top, right - edit.left, 3 * edit.Height()), true);
    GetDlgItemAs<CEdit>(IDC_SUB_ID).LimitText(apx::aircraft::kAcftIdWidth);
    GetDlgItemAs<CEdit>(IDC_SUB_DESC).LimitText(apx::aircraft::kDescriptionWidth);
    for (int i = 0; i < apx::aircraft::kEquivalentCount; ++i) {
        GetDlgItemAs<CEdit>(EquivalentEdit(i)).LimitText(apx::aircraft::kAcftIdWidth);
        GetDlgItemAs<CEdit>(PercentEdit(i)).LimitText(apx::aircraft::PercentFormat().GetWidth());
    }
    if (const auto* doc = dynamic_cast<CAcftSubDoc*>(GetDocument())) doc->FillKeyCombo(m_combo, IDC_ACFT_COMBO);
    // No selection until MoveComboTo selects the covered edit's text.
    m_combo->SetCurSel(-1);
    MoveComboTo(kFirstEquivalent);
    // With null, ShowRecord shows the document's current record.
    ShowRecord(nullptr);
}

void CAcftSubForm::SelectEquivalent(const CString& id) {
    CString text = Trimmed(id);
    // A blank identifier selects -NONE-; FindString matches a prefix from the start, so a trimmed
    // text still finds a padded entry, and no match gives -1, clearing the selection.
    if (text.IsEmpty()) text = apx::aircraft::kNoneId;
    m_combo->SetCurSel(m_combo->FindString(-1, text));
}

void CAcftSubForm::MoveComboTo(int editId) {
    // Nothing to move before OnInitialUpdate has made the combo.
    if (m_combo == nullptr) return;
    // Leaving another edit: its trimmed choice is written back (empty with no selection) and the
    // edit is shown and enabled again.
    if (m_comboEdit != 0 && m_comboEdit != editId) {
        CString chosen;
        if (m_combo->GetCurSel() >= 0) m_combo->GetLBText(m_combo->GetCurSel(), chosen);
        SetDlgItemText(m_comboEdit, Trimmed(chosen));
        GetDlgItem(m_comboEdit)->EnableWindow(TRUE);
        GetDlgItem(m_comboEdit)->ShowWindow(SW_SHOW);
        m_combo->ShowWindow(SW_HIDE);
    }
    const CRect edit = ChildRect(this, editId);
    const CRect current = ChildRect(this, IDC_ACFT_COMBO);
    // The closed box keeps its height; the list drops as far as it needs.
    m_combo->MoveWindow(edit.left, edit.top, current.Width(), current.Height());
    CString text;
    GetDlgItemText(editId, text);
    SelectEquivalent(text);
    // The covered edit is disabled and hidden so focus and clicks reach the combo; m_comboEdit
    // records which edit that is.
    GetDlgItem(editId)->EnableWindow(FALSE);
    GetDlgItem(editId)->ShowWindow(SW_HIDE);
    m_combo->ShowWindow(SW_SHOW);
    m_comboEdit = editId;
}

void CAcftSubForm::OnEquivalentFocus(UINT id) {
    // Focus returning to the covered edit does not move the combo again.
    if (static_cast<int>(id) != m_comboEdit) MoveComboTo(static_cast<int>(id));
}

CString CAcftSubForm::EquivalentText(int editId) const {
    CString text;
    if (editId != m_comboEdit) {
        GetDlgItemText(editId, text);
        return text;
    }
    // The combo's text is returned untrimmed; no selection gives an empty text.
    if (m_combo->GetCurSel() >= 0) m_combo->GetLBText(m_combo->GetCurSel(), text);
    return text;
}

void CAcftSubForm::ShowRecord(CTDbfObj* record) {
    // Null falls back to the current record; when neither is a substitution the form is blanked,
    // every equivalent shows -NONE- at 0.0, and the combo selects its last entry, -NONE-.
    auto* sub = dynamic_cast<CTAcftSub*>(record != nullptr ? record : GetCurrentRecord());
    if (sub == nullptr) {
        SetDlgItemText(IDC_SUB_ID, "");
        SetDlgItemText(IDC_SUB_DESC, "");
        for (int i = 0; i < apx::aircraft::kEquivalentCount; ++i) {
            SetDlgItemText(EquivalentEdit(i), apx::aircraft::kNoneId);
            SetDlgItemText(PercentEdit(i), "  0.0");
        }
        if (m_combo != nullptr) m_combo->SetCurSel(m_combo->GetCount() - 1);
        CAPXFormView::ShowRecord(nullptr);
        return;
    }
    CString key;
    sub->GetKey(key);
    SetDlgItemText(IDC_SUB_ID, Trimmed(key));
    SetDlgItemText(IDC_SUB_DESC, Trimmed(sub->description));
    for (int i = 0; i < apx::aircraft::kEquivalentCount; ++i) {
        const auto& e = sub->equivalents[static_cast<std::size_t>(i)];
        SetDlgItemText(EquivalentEdit(i), Trimmed(e.id));
        SetDlgItemText(PercentEdit(i), Trimmed(e.percent));
        // The covered edit's choice is also selected in the combo so both show the same airplane.
        if (EquivalentEdit(i) == m_comboEdit && m_combo != nullptr) SelectEquivalent(e.id);
    }
    CAPXFormView::ShowRecord(record);
    // Only rows flagged as user data are editable; the covered edit stays disabled and the combo
    // takes its state instead.
    const bool own = (sub->GetFlags() & apx::core::kRecordUserData) != 0;
    for (int id : {IDC_SUB_ID, IDC_SUB_DESC}) GetDlgItem(id)->EnableWindow(own);
    for (int i = 0; i < apx::aircraft::kEquivalentCount; ++i) {
        GetDlgItem(PercentEdit(i))->EnableWindow(own);
        if (EquivalentEdit(i) != m_comboEdit) GetDlgItem(EquivalentEdit(i))->EnableWindow(own);
    }
    if (m_combo != nullptr) m_combo->EnableWindow(own);
}

int CAcftSubForm::ValidateRecord(CTDbfObj* record) {
    auto* sub = static_cast<CTAcftSub*>(record);
    CString text;
    GetDlgItemText(IDC_SUB_ID, text);
    // A blank identifier returns 1 and leaves the record unchanged.
    if (apx::core::IsBlank(text)) return 1;
    sub->SetKey(text, true);
    GetDlgItemText(IDC_SUB_DESC, sub->description);
    for (int i = 0; i < apx::aircraft::kEquivalentCount; ++i) {
        auto& e = sub->equivalents[static_cast<std::size_t>(i)];
        // The covered edit's value comes from the combo, since that edit is not updated until the
        // combo moves on.
        e.id = EquivalentText(EquivalentEdit(i));
        GetDlgItemText(PercentEdit(i), e.percent);
    }
    // Normalizing pads the identifiers, merges repeated equivalents and rescales the percents to a
    // sum of 100.
    sub->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CAcftSubForm::NewRecordObject() {
    auto* sub = dynamic_cast<CTAcftSub*>(CAPXFormView::NewRecordObject());
    if (sub == nullptr) return nullptr;
    CString first;
    // The first combo entry, or an empty text with an empty combo, becomes the first equivalent at
    // 100.0.
    if (m_combo != nullptr && m_combo->GetCount() > 0) m_combo->GetLBText(0, first);
    sub->equivalents[0] = {first, "100.0"};
    // The padded -NONE- key is refused by ValidateRule, so the new row cannot be stored until an
    // identifier is entered.
    sub->SetKey(apx::aircraft::PaddedNone(), false);
    sub->description.Empty();
    return sub;
}

BOOL CAcftSubForm::PrepareRecordForPaste(CTDbfObj* record) {
    const CStaticDoc* doc = GetTableDoc();
    // Pasting works only into a document located in the study; pasted rows are flagged as user
    // data and modified, which makes them editable in ShowRecord.
    if (doc == nullptr || (doc->GetLocationFlags() & apx::app::kLocationStudy) == 0) return FALSE;
    record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordUserData |
                                               apx::core::kRecordModified));
    return TRUE;
}

void CAcftSubForm::AddRecord() {
    // Fewer than two entries means only -NONE- is listed, so there is no airplane to choose.
    if (m_combo == nullptr || m_combo->GetCount() < 2) {
        if (CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_CIVIL_AIRPLANE, IDS_DOCUMENT_ERROR);
        return;
    }
    CAPXFormView::AddRecord();
    // The combo returns to the first equivalent edit for the new row.
    MoveComboTo(kFirstEquivalent);
}

// The same test as AddRecord: more than -NONE- must be listed.
void CAcftSubForm::OnUpdateAddRecord(CCmdUI* ui) { ui->Enable(m_combo != nullptr && m_combo->GetCount() > 1); }

BOOL CAcftSubForm::ReplaceComboString(int id, const char* oldText, const char* newText) {
    // Other combos, and a form whose combo is not made yet, use the base replacement.
    if (id != static_cast<int>(IDC_ACFT_COMBO) || m_combo == nullptr)
        return CAPXFormView::ReplaceComboString(id, oldText, newText);
    CString selected;
    // The selection is read before the base call changes the list.
    if (m_combo->GetCurSel() >= 0) m_combo->GetLBText(m_combo->GetCurSel(), selected);
    if (!CAPXFormView::ReplaceComboString(id, oldText, newText)) return FALSE;
    const CString none = apx::aircraft::PaddedNone();
    const int at = m_combo->FindStringExact(-1, none);
    if (at >= 0) m_combo->DeleteString(static_cast<UINT>(at));
    // -NONE- is removed and appended again, so it stays last after an airplane is added to the
    // sorted list.
    m_combo->InsertString(-1, none);
    // A renamed selection follows its new text; a deleted one is no longer found and the selection
    // is cleared.
    if (oldText != nullptr && newText != nullptr && selected == oldText) selected = newText;
    m_combo->SetCurSel(selected.IsEmpty() ? -1 : m_combo->FindStringExact(-1, selected));
    return TRUE;
}
