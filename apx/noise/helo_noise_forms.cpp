/*
 * Implements the record forms of the helicopter noise tables. Identifier forms edit a key and, for
 * noise groups, six more fields; their controls can be changed only while the shown record is user
 * data. Row forms take the identifier from a combo filled by the owner identifier document, the
 * letters from combos filled by the layout's code lists, and the values from edits with
 * consecutive control ids starting at firstValueEdit. The record list of a row form holds only the
 * rows of the selected identifier. ValidateRecord and ShowRecord both walk the same layout, so
 * letter and value positions agree between them.
 */
#include "apx/noise/helo_noise_forms.h"

#include "apx/app/doc_lists.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/directivity_record.h"
#include "apx/noise/helo_noise_docs.h"
#include "apx/noise/helo_noise_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::noise::CTHNoise;
using apx::noise::CTHNoiseGroup;
using apx::noise::CTKeyedRow;

namespace {

// The edits of fields 2 to 7 of a helicopter noise identifier.
constexpr int kGroupEdits[] = {IDC_HNOISE_APP_CLASS, IDC_HNOISE_DEP_CLASS, IDC_HNOISE_LEV_CLASS,
                               IDC_HNOISE_APP_SPEED, IDC_HNOISE_DEP_SPEED, IDC_HNOISE_LEV_SPEED};

// Returns false for a null record, so callers need not check.
bool Flagged(const apx::core::CTDbfObj* record, std::uint8_t flag) {
    return record != nullptr && (record->GetFlags() & flag) != 0;
}

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

// ---- CHeloIdForm

IMPLEMENT_DYNAMIC(CHeloIdForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CHeloIdForm, CAPXFormView)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateUserRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateUserRecordCommand)
END_MESSAGE_MAP()

void CHeloIdForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    // The identifier edit is limited to the key width; ShowRecord(nullptr) then shows the current
    // record.
    GetDlgItemAs<CEdit>(m_idEdit).LimitText(apx::noise::kHeloIdWidth);
    ShowRecord(nullptr);
}

bool CHeloIdForm::IsCurrentUserData() const { return Flagged(GetCurrentRecord(), apx::core::kRecordUserData); }

BOOL CHeloIdForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // Only the identifier edit is restricted, to user data; every other control keeps the
    // framework's choice.
    if (child != nullptr && child->GetDlgCtrlID() == m_idEdit) return enable && IsCurrentUserData();
    return enable;
}

// Returns 1, the identifier's field number, when the edit is blank.
int CHeloIdForm::ReadIdentifier(CTDbfObj* record) {
    CString id;
    GetDlgItemText(m_idEdit, id);
    if (apx::core::IsBlank(id)) return 1;
    record->SetKey(id, true);
    return 0;
}

// Padding blanks are trimmed for display; a null record shows an empty edit.
void CHeloIdForm::ShowIdentifier(const CTDbfObj* record) {
    CString id;
    if (record != nullptr) record->GetKey(id);
    SetDlgItemText(m_idEdit, Trimmed(id));
}

void CHeloIdForm::OnUpdateUserRecordCommand(CCmdUI* ui) {
    // Delete and Cut are disabled for records that are not user data.
    if (!IsCurrentUserData())
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}

// ---- CHNoiseGroupForm

IMPLEMENT_DYNCREATE(CHNoiseGroupForm, CHeloIdForm)

CHNoiseGroupForm::CHNoiseGroupForm() : CHeloIdForm(IDD_HNOISE_GROUP_FORM, IDC_HNOISE_ID) {}

void CHNoiseGroupForm::OnInitialUpdate() {
    // The first three edits take the spectral class width and the last three the reference speed
    // width. They are limited before the base initialisation shows the current record.
    for (int i = 0; i < 6; ++i)
        GetDlgItemAs<CEdit>(kGroupEdits[i])
            .LimitText(i < 3 ? apx::noise::HeloSpectralClassFormat().GetWidth()
                             : apx::noise::HeloReferenceSpeedFormat().GetWidth());
    CHeloIdForm::OnInitialUpdate();
}

// Fields 2 to 7 are read in order, and a blank edit returns its field number: a blank edit at
// index 4 returns 6. Fields read before the blank one are already stored in the record, which is
// normalised only when all six are read.
int CHNoiseGroupForm::ValidateRecord(CTDbfObj* record) {
    auto* group = static_cast<CTHNoiseGroup*>(record);
    if (ReadIdentifier(group) != 0) return 1;
    for (int i = 0; i < 6; ++i) {
        CString text;
        GetDlgItemText(kGroupEdits[i], text);
        if (apx::core::IsBlank(text)) return 2 + i;
        group->Value(2 + i) = text;
    }
    group->Normalize(true);
    return 0;
}

// With no record given, the current one is shown. Controls are enabled or disabled only when there
// is a record to show; otherwise they keep their last state.
void CHNoiseGroupForm::ShowRecord(CTDbfObj* record) {
    auto* group = dynamic_cast<CTHNoiseGroup*>(record != nullptr ? record : GetCurrentRecord());
    ShowIdentifier(group);
    for (int i = 0; i < 6; ++i) SetDlgItemText(kGroupEdits[i], group != nullptr ? Trimmed(group->Value(2 + i)) : CString());
    CAPXFormView::ShowRecord(record);
    if (group == nullptr) return;
    const bool user = Flagged(group, apx::core::kRecordUserData);
    GetDlgItem(m_idEdit)->EnableWindow(user);
    for (int edit : kGroupEdits) GetDlgItem(edit)->EnableWindow(user);
}

// ---- CDirectivGroupForm

IMPLEMENT_DYNCREATE(CDirectivGroupForm, CHeloIdForm)

CDirectivGroupForm::CDirectivGroupForm() : CHeloIdForm(IDD_DIRECTIV_GROUP_FORM, IDC_DIRGRP_ID) {}

int CDirectivGroupForm::ValidateRecord(CTDbfObj* record) {
    if (ReadIdentifier(record) != 0) return 1;
    record->Normalize(true);
    return 0;
}

void CDirectivGroupForm::ShowRecord(CTDbfObj* record) {
    CTDbfObj* shown = record != nullptr ? record : GetCurrentRecord();
    ShowIdentifier(shown);
    CAPXFormView::ShowRecord(record);
    if (shown != nullptr) GetDlgItem(m_idEdit)->EnableWindow(Flagged(shown, apx::core::kRecordUserData));
}

// ---- CHeloRowsForm

IMPLEMENT_DYNAMIC(CHeloRowsForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CHeloRowsForm, CAPXFormView)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

CHeloRowsForm::CHeloRowsForm(UINT idTemplate, const apx::noise::KeyedRowLayout& layout, Controls controls)
    : CAPXFormView(idTemplate), m_layout(layout), m_controls(std::move(controls)) {}

// Fills the identifier combo from the owner document and selects the first identifier, or none
// when there is none. Each letter combo is filled from its code list with the first entry
// selected, and each value edit is limited to the value format width. All of this happens before
// ShowRecord(nullptr) displays the current record in these controls.
void CHeloRowsForm::OnInitialUpdate() {
    auto& ids = GetDlgItemAs<CComboBox>(m_controls.idCombo);
    ids.ResetContent();
    if (const auto* rows = dynamic_cast<const CHeloRowsDoc*>(GetDocument()))
        if (const auto* owner = dynamic_cast<const CHeloIdDoc*>(rows->OwnerDoc()))
            owner->FillKeyCombo(&ids, IDC_HELO_NOISE);
    ids.SetCurSel(ids.GetCount() > 0 ? 0 : -1);
    for (int i = 0; i < m_layout.LetterCount(); ++i) {
        auto& combo = GetDlgItemAs<CComboBox>(m_controls.letterCombos[static_cast<std::size_t>(i)]);
        apx::core::StandardCodeList(m_layout.letterLists[static_cast<std::size_t>(i)]).FillCombo(combo);
        combo.SetCurSel(0);
    }
    for (int i = 0; i < m_layout.valueCount; ++i)
        GetDlgItemAs<CEdit>(m_controls.firstValueEdit + i).LimitText(m_layout.valueFormat->GetWidth());
    CAPXFormView::OnInitialUpdate();
    ShowRecord(nullptr);
}

// Empty when no identifier is selected.
CString CHeloRowsForm::SelectedIdentifier() const {
    CString id;
    GetComboCurSelText(this, m_controls.idCombo, id);
    return id;
}

// An explicit filter is passed on as given. Otherwise the list is limited to rows matching the
// selected identifier's pattern, and it is cleared when nothing is selected.
void CHeloRowsForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    const CString id = SelectedIdentifier();
    if (id.IsEmpty()) {
        ClearRecordList();
        return;
    }
    const CString pattern = CTKeyedRow::IdentifierPattern(id, m_layout.LetterCount());
    CAPXFormView::FillList(&pattern);
}

// Only hints from the owner identifier document are handled, and they are redirected to the
// identifier combo. Hints from any other sender are ignored with TRUE.
BOOL CHeloRowsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    const auto* rows = dynamic_cast<const CHeloRowsDoc*>(GetDocument());
    if (rows == nullptr || sender == nullptr || sender != rows->OwnerDoc()) return TRUE;
    ChangeHint forCombo = *hint;
    forCombo.id = m_controls.idCombo;
    return CAPXFormView::OnLookupHint(sender, &forCombo);
}

bool CHeloRowsForm::IsEditable(const CTDbfObj* record) const { return Flagged(record, apx::core::kRecordUserData); }

bool CHeloRowsForm::ResetsLetterCombo(int) const { return true; }

// Reads the identifier (field 1), then every value, then the letters. A blank value returns
// FirstValueField plus its position, and an unselected letter combo returns 2 plus its position,
// so the second letter reports field 3. Because values come first, a blank value is reported
// before a missing letter, and fields read before a failure stay in the row.
int CHeloRowsForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTKeyedRow*>(record);
    const CString id = SelectedIdentifier();
    if (id.IsEmpty()) return 1;
    row->SetId(id);
    for (int i = 0; i < m_layout.valueCount; ++i) {
        CString text;
        GetDlgItemText(m_controls.firstValueEdit + i, text);
        if (apx::core::IsBlank(text)) return m_layout.FirstValueField() + i;
        row->values[static_cast<std::size_t>(i)] = text;
    }
    for (int i = 0; i < m_layout.LetterCount(); ++i) {
        const int at = GetComboCurSel(this, m_controls.letterCombos[static_cast<std::size_t>(i)]);
        if (at < 0) return 2 + i;
        row->letters[static_cast<std::size_t>(i)] =
            apx::core::StandardCodeList(m_layout.letterLists[static_cast<std::size_t>(i)]).CodeAt(at);
    }
    row->Normalize(true);
    return 0;
}

// Without a record, clears the value edits and resets the letter combos that ResetsLetterCombo
// allows. With one, shows the trimmed values and selects each letter by its code. Controls are
// enabled by IsEditable only when a row is shown.
void CHeloRowsForm::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTKeyedRow*>(record != nullptr ? record : GetCurrentRecord());
    if (row == nullptr) {
        for (int i = 0; i < m_layout.valueCount; ++i) SetDlgItemText(m_controls.firstValueEdit + i, "");
        for (int i = 0; i < m_layout.LetterCount(); ++i)
            if (ResetsLetterCombo(i)) GetDlgItemAs<CComboBox>(m_controls.letterCombos[static_cast<std::size_t>(i)]).SetCurSel(0);
        CAPXFormView::ShowRecord(nullptr);
        return;
    }
    for (int i = 0; i < m_layout.valueCount; ++i)
        SetDlgItemText(m_controls.firstValueEdit + i, Trimmed(row->values[static_cast<std::size_t>(i)]));
    for (int i = 0; i < m_layout.LetterCount(); ++i)
        GetDlgItemAs<CComboBox>(m_controls.letterCombos[static_cast<std::size_t>(i)])
            .SetCurSel(apx::core::StandardCodeList(m_layout.letterLists[static_cast<std::size_t>(i)])
                           .IndexOfCode(row->letters[static_cast<std::size_t>(i)]));
    CAPXFormView::ShowRecord(record);
    const bool editable = IsEditable(row);
    for (int i = 0; i < m_layout.valueCount; ++i) GetDlgItem(m_controls.firstValueEdit + i)->EnableWindow(editable);
    for (int combo : m_controls.letterCombos) GetDlgItem(combo)->EnableWindow(editable);
}

void CHeloRowsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTKeyedRow*>(record);
    if (row == nullptr) return;
    // The record list shows RowText and the identifier combo shows the identifier; any other
    // control gets empty text.
    if (controlId == kRecordList)
        out = RowText(*row);
    else if (controlId == m_controls.idCombo)
        out = row->Id();
}

// A new row starts with no identifier and empty values, keeping whatever letters the base record
// was created with.
CStaticDoc::CTDbfObj* CHeloRowsForm::NewRecordObject() {
    auto* row = dynamic_cast<CTKeyedRow*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    row->SetId("");
    for (CString& value : row->values) value.Empty();
    return row;
}

BOOL CHeloRowsForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTKeyedRow*>(record);
    // A row belongs to the view only when its identifier equals the selected combo text exactly.
    return row != nullptr && row->Id() == SelectedIdentifier();
}

// Pastes are accepted only into a table located in the study and only while an identifier is
// selected. A row from another identifier is moved to the selected one and marked as user data and
// modified; a row already under it is left untouched.
BOOL CHeloRowsForm::PrepareRecordForPaste(CTDbfObj* record) {
    const CStaticDoc* doc = GetTableDoc();
    const CString id = SelectedIdentifier();
    if (doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) || id.IsEmpty()) return FALSE;
    auto* row = static_cast<CTKeyedRow*>(record);
    if (row->Id() != id) {
        row->SetId(id);
        row->SetFlags(static_cast<std::uint8_t>(row->GetFlags() | apx::core::kRecordUserData | apx::core::kRecordModified));
    }
    return TRUE;
}

void CHeloRowsForm::OnIdentifierChange() { OnLookupComboChange(m_controls.idCombo, TRUE); }

void CHeloRowsForm::OnUpdateAddRecord(CCmdUI* ui) {
    // Adding a record is possible only while the identifier combo has entries.
    ui->Enable(GetDlgItemAs<CComboBox>(m_controls.idCombo).GetCount() > 0);
}

// ---- CHNoiseForm

IMPLEMENT_DYNCREATE(CHNoiseForm, CHeloRowsForm)

BEGIN_MESSAGE_MAP(CHNoiseForm, CHeloRowsForm)
ON_CBN_SELCHANGE(IDC_HNPD_ID, OnIdentifierChange)
END_MESSAGE_MAP()

CHNoiseForm::CHNoiseForm()
    : CHeloRowsForm(IDD_HNPD_FORM, apx::noise::HeloNpdLayout(),
                    {IDC_HNPD_ID, {IDC_HNPD_TYPE, IDC_HNPD_MODE, IDC_HNPD_SIDE}, 559}) {}

// Without identifiers no row can be made, so the missing noise group message is shown and null is
// returned. When identifiers exist but none is selected, the first is selected so that the new row
// gets an identifier.
CStaticDoc::CTDbfObj* CHNoiseForm::NewRecordObject() {
    auto& ids = GetDlgItemAs<CComboBox>(IDC_HNPD_ID);
    if (ids.GetCount() == 0) {
        if (CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_NOISE_GROUP, IDS_INPUT_ERROR);
        return nullptr;
    }
    if (ids.GetCurSel() < 0) ids.SetCurSel(0);
    return CHeloRowsForm::NewRecordObject();
}

CString CHNoiseForm::RowText(const CTKeyedRow& row) const { return static_cast<const CTHNoise&>(row).GetDescription(); }

// ---- CDirectivForm

IMPLEMENT_DYNCREATE(CDirectivForm, CHeloRowsForm)

BEGIN_MESSAGE_MAP(CDirectivForm, CHeloRowsForm)
ON_CBN_SELCHANGE(IDC_DIR_ID, OnIdentifierChange)
END_MESSAGE_MAP()

CDirectivForm::CDirectivForm()
    : CHeloRowsForm(IDD_DIRECTIV_FORM, apx::noise::DirectivityLayout(), {IDC_DIR_ID, {IDC_DIR_GROUND, IDC_DIR_MODE}, 559}) {}

// Directivity rows are also editable while new, not only as user data.
bool CDirectivForm::IsEditable(const CTDbfObj* record) const {
    return Flagged(record, apx::core::kRecordUserData) || Flagged(record, apx::core::kRecordNew);
}

CString CDirectivForm::RowText(const CTKeyedRow& row) const {
    // The result joins the ground type and mode texts with "-". A code not found in its list gives
    // an empty part, so two unknown codes give "-".
    const auto text = [&row](int at) {
        const apx::core::CodeList& list = apx::core::StandardCodeList(row.Layout().letterLists[static_cast<std::size_t>(at)]);
        const int index = list.IndexOfCode(row.letters[static_cast<std::size_t>(at)]);
        return index >= 0 && index < list.GetCount() ? list.GetTextAt(index) : CString();
    };
    return text(0) + "-" + text(1);
}
