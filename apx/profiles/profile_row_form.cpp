/*
 * Turns the owner and profile chosen at the top into a profile key, using a blank row from
 * NewKeyRow to decode the combo texts. That key decides which rows the list shows (FillList),
 * which records belong to the view (IsRecordOfView) and which profile a pasted row is moved onto
 * (PrepareRecordForPaste). OwnerThrustType reads a byte packed into the owner list's item data.
 * CommitBeforeChoice stores the shown row before a combo's new choice replaces it.
 */
#include "apx/profiles/profile_row_form.h"

#include <algorithm>
#include <cstdlib>

#include "apx/core/text/general_helpers.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/profile_row_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::profiles::CTProfileRow;

// atoi reads each list text's leading number, or 0 for a text without one. With rows 1, 2 and 5
// listed and max 10 the result is 6; with max 5 it stays 5, so a full list gives max again. An
// empty list gives 1.
int apx::profiles::NextListedNumber(const CListBox& list, int max) {
    int highest = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString row;
        list.GetText(i, row);
        highest = std::max(highest, std::atoi(row));
    }
    return std::min(highest + 1, max);
}

IMPLEMENT_DYNAMIC(CProfileRowForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CProfileRowForm, CAPXFormView)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_COMMIT_RECORD, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_REVERT_RECORD, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditCommand)
END_MESSAGE_MAP()

CProfileRowForm::CProfileRowForm(unsigned dialogId, int ownerComboId)
    : CAPXFormView(dialogId), m_ownerCombo(ownerComboId) {}

// A standard record with neither the user-data nor the new flag is false, and so is null.
bool CProfileRowForm::IsUserOrNew(const CTDbfObj* record) {
    return record != nullptr && (record->GetFlags() & (apx::core::kRecordUserData | apx::core::kRecordNew)) != 0;
}

CString CProfileRowForm::Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

CString CProfileRowForm::SelectedProfileText() const {
    CString text;
    GetComboCurSelText(this, apx::profiles::kProfileCombo, text);
    return text;
}

// A fresh row of the form's family decodes the combo text with its own operation list; ProfileKey
// then pads the owner to 12 and the identifier to 8 characters.
CString CProfileRowForm::SelectedProfileKey() const {
    const CString owner = SelectedOwner(), text = SelectedProfileText();
    if (owner.IsEmpty() || text.IsEmpty()) return CString();
    const std::unique_ptr<CTProfileRow> row = NewKeyRow();
    row->SetAircraft(owner);
    row->SetKeyFromComboText(text, apx::profiles::kProfileCombo);
    return row->ProfileKey();
}

// The search is case-sensitive, so a lower-case reserved name in the text is not found here.
bool CProfileRowForm::IsChosenProfileReserved() const {
    return apx::profiles::ContainsReservedProfileId(SelectedProfileText());
}

// Given an owner, its trimmed text is looked up exactly; otherwise the current selection is used.
// A missing entry gives -1.
int CProfileRowForm::OwnerThrustType(const char* owner) const {
    auto& combo = GetDlgItemAs<CComboBox>(m_ownerCombo);
    int at = combo.GetCurSel();
    if (owner != nullptr) at = combo.FindStringExact(-1, Trimmed(CString(owner)));
    if (at < 0) return -1;
    const long data = static_cast<long>(combo.GetItemData(at));
    // The item data packs the thrust type in bits 8-15: data 0x0305 gives 3. A negative data value
    // gives -1.
    return data < 0 ? -1 : static_cast<int>((data >> 8) & 0xFF);
}

// With no exact match the first entry is chosen, and an empty combo is left with no selection
// (-1).
void CProfileRowForm::SelectText(int id, const CString& text) {
    auto& combo = GetDlgItemAs<CComboBox>(id);
    const int at = combo.FindStringExact(-1, text);
    combo.SetCurSel(at >= 0 ? at : (combo.GetCount() > 0 ? 0 : -1));
}

// The new choice's text is taken before OnLookupComboChange runs and reselected after it succeeds,
// so the choice holds whatever selection the commit leaves. A text no longer listed clears the
// selection. Without a current record there is nothing to store and the choice simply stands.
bool CProfileRowForm::CommitBeforeChoice(int comboId) {
    CString chosen;
    GetComboCurSelText(this, comboId, chosen);
    if (GetCurrentRecord() == nullptr) return true;
    if (!OnLookupComboChange(comboId, FALSE)) return false;
    auto& combo = GetDlgItemAs<CComboBox>(comboId);
    combo.SetCurSel(combo.FindStringExact(-1, chosen));
    return true;
}

// A given key filter passes straight to the base class.
void CProfileRowForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    const CString profile = SelectedProfileKey();
    // Without both a chosen owner and a chosen profile, the list is cleared rather than filled
    // unfiltered.
    if (profile.IsEmpty()) {
        ClearRecordList();
        return;
    }
    const std::unique_ptr<CTProfileRow> row = NewKeyRow();
    row->SetProfileKey(profile);
    // An empty number becomes m_numberWidth wildcard characters in the index key, so every row
    // number of this profile matches.
    row->Number().Empty();
    CString pattern;
    row->GetIndexKey(pattern);
    CAPXFormView::FillList(&pattern);
}

CString CProfileRowForm::OwnerShown(const CTProfileRow& row) const { return Trimmed(row.Aircraft()); }

// The record list shows the number as stored, right-justified in its width. The owner combo shows
// the trimmed owner, and the profile combo the "DEP-STANDARD1" form. Other controls, and records
// that are not profile rows, get empty text.
void CProfileRowForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTProfileRow*>(record);
    if (row == nullptr) return;
    if (controlId == kRecordList)
        out = row->Number();
    else if (controlId == m_ownerCombo)
        out = OwnerShown(*row);
    else if (controlId == static_cast<int>(apx::profiles::kProfileCombo))
        row->GetComboText(out, apx::profiles::kProfileCombo);
}

// With nothing chosen the selected key is empty, and a row's profile key is never empty, so no row
// belongs to the view.
BOOL CProfileRowForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTProfileRow*>(record);
    return row != nullptr && row->ProfileKey() == SelectedProfileKey();
}

// The base accepts every row; a family may override this to compare more than the operation.
bool CProfileRowForm::PasteSuitsOwner(const CTProfileRow& row) const {
    (void)row;
    return true;
}

// A paste is refused outside a study document, without a chosen profile, or when the row's
// operation code differs from the chosen key's character at index 12, where the operation follows
// the 12-character owner.
BOOL CProfileRowForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTProfileRow*>(record);
    const CStaticDoc* doc = GetTableDoc();
    const CString profile = SelectedProfileKey();
    if (row == nullptr || doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) || profile.IsEmpty())
        return FALSE;
    if (row->opCode != profile.GetAt(apx::profiles::kProfileAcftWidth) || !PasteSuitsOwner(*row)) return FALSE;
    // A row from another profile of the same operation is moved onto the chosen one and flagged as
    // user data and modified. A row already in that profile keeps its flags.
    if (row->ProfileKey() != profile) {
        row->SetProfileKey(profile);
        row->SetFlags(static_cast<std::uint8_t>(row->GetFlags() | apx::core::kRecordUserData |
                                                apx::core::kRecordModified));
    }
    return TRUE;
}
