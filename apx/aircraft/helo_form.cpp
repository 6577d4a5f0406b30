/*
 * Drives the helicopter record form by moving values between its controls and a CTHelo.
 * OnInitialUpdate fills the code combo boxes from their code lists and the noise and directivity
 * combo boxes from the identifier documents, and limits each edit to its field width. ShowRecord
 * copies a record's trimmed texts and codes into the controls and enables them only for records
 * flagged as user data. ValidateRecord copies them back and returns the number of the first field
 * that is blank or has no selection. OnLookupHint routes hints from the identifier documents to
 * the matching combo box.
 */
#include "apx/aircraft/helo_form.h"

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/helo_noise_docs.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::aircraft::CTHelo;

namespace {

// Pairs a dialog control with the record field number it shows, so the same tables drive filling,
// showing and validating.
struct FieldControl {
    int id;
    int field;
};
// Field 11, the wheels, is a check box rather than a combo box, so it is handled on its own.
constexpr FieldControl kCodeCombos[] = {{IDC_HELO_OWNER, 3}, {IDC_HELO_ENGINE, 4}, {IDC_HELO_ROTORS, 5}};
// The number edits in field order: diameter, rotor speed, weight, the coefficients (left,
// centre, right; B0, B1, B2 each) and the adjustments.
constexpr FieldControl kNumberEdits[] = {
    {IDC_HELO_DIAM, 6},       {IDC_HELO_RPM, 7},         {IDC_HELO_WEIGHT, 8},      {IDC_HELO_B_LEFT_0, 12},
    {IDC_HELO_B_LEFT_1, 13},  {IDC_HELO_B_LEFT_2, 14},   {IDC_HELO_B_CEN_0, 15},    {IDC_HELO_B_CEN_1, 16},
    {IDC_HELO_B_CEN_2, 17},   {IDC_HELO_B_RIG_0, 18},    {IDC_HELO_B_RIG_1, 19},    {IDC_HELO_B_RIG_2, 20},
    {IDC_HELO_VERT_ASC, 21},  {IDC_HELO_VERT_DES, 22},   {IDC_HELO_ACC_HOR, 23},    {IDC_HELO_ACC_CLM, 24},
    {IDC_HELO_DEC_HOR, 25},   {IDC_HELO_DEC_DES, 26}};
// These controls and the number edits are enabled only for records flagged as user data.
constexpr int kRecordControls[] = {IDC_HELO_ID,    IDC_HELO_DESC,  IDC_HELO_OWNER,       IDC_HELO_ENGINE,
                                   IDC_HELO_ROTORS, IDC_HELO_WHEELS, IDC_HELO_NOISE, IDC_HELO_DIRECTIVITY};

// Takes the text by value, so the caller's string keeps its blanks.
CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

// Field 8 is the integer weight; every other number edit uses its real format, so field 6 gets the
// width of RealFormat61.
int FieldWidth(int field) {
    return field == 8 ? apx::aircraft::HeloWeightFormat().GetWidth() : apx::aircraft::HeloRealFormat(field).GetWidth();
}

}  // namespace

IMPLEMENT_DYNCREATE(CHeloForm, CAPXFormView)

CHeloForm::CHeloForm() : CAPXFormView(IDD_HELO_FORM) {}

void CHeloForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    for (const FieldControl& c : kCodeCombos) apx::aircraft::HeloFieldList(c.field).FillCombo(GetDlgItemAs<CComboBox>(c.id));
    apx::core::StandardCodeList(apx::core::CodeListId::NoiseModels).FillCombo(GetDlgItemAs<CComboBox>(IDC_HELO_MODEL));
    const auto* doc = dynamic_cast<CHeloDoc*>(GetDocument());
    // Each combo box id is also the key used to ask the document for its identifier document and
    // to fill the combo box from it.
    for (unsigned comboId : {CHeloDoc::kNoiseCombo, unsigned{IDC_HELO_DIRECTIVITY}}) {
        auto& combo = GetDlgItemAs<CComboBox>(static_cast<int>(comboId));
        combo.ResetContent();
        if (const auto* ids = doc != nullptr ? dynamic_cast<const CHeloIdDoc*>(doc->IdentifierDoc(comboId)) : nullptr)
            ids->FillKeyCombo(&combo, comboId);
        // The first identifier is selected when the list has any; an empty list gets no selection
        // (-1).
        combo.SetCurSel(combo.GetCount() > 0 ? 0 : -1);
    }
    GetDlgItemAs<CEdit>(IDC_HELO_ID).LimitText(apx::aircraft::kAcftIdWidth);
    GetDlgItemAs<CEdit>(IDC_HELO_DESC).LimitText(apx::aircraft::kDescriptionWidth);
    for (const FieldControl& e : kNumberEdits) GetDlgItemAs<CEdit>(e.id).LimitText(FieldWidth(e.field));
    SetFieldUnitsLabel(IDC_HELO_DIAM_LABEL, IsMetricUnits(), apx::aircraft::HeloRealFormat(6));
    SetFieldUnitsLabel(IDC_HELO_WEIGHT_LABEL, IsMetricUnits(), apx::aircraft::HeloWeightFormat());
    // A null argument makes ShowRecord fall back to the current record, or clear the form when
    // there is none.
    ShowRecord(nullptr);
}

void CHeloForm::ShowRecord(CTDbfObj* record) {
    auto* helo = dynamic_cast<CTHelo*>(record != nullptr ? record : GetCurrentRecord());
    // With no helicopter, the texts and the check box are cleared; the combo boxes keep their
    // selections.
    if (helo == nullptr) {
        for (int id : {IDC_HELO_ID, IDC_HELO_DESC}) SetDlgItemText(id, "");
        for (const FieldControl& e : kNumberEdits) SetDlgItemText(e.id, "");
        CheckDlgButton(IDC_HELO_WHEELS, BST_UNCHECKED);
        CAPXFormView::ShowRecord(nullptr);
        return;
    }
    SetDlgItemText(IDC_HELO_ID, Trimmed(helo->Id()));
    SetDlgItemText(IDC_HELO_DESC, Trimmed(helo->description));
    for (const FieldControl& c : kCodeCombos)
        GetDlgItemAs<CComboBox>(c.id).SetCurSel(apx::aircraft::HeloFieldList(c.field).IndexOfCode(helo->Code(c.field)));
    for (const FieldControl& e : kNumberEdits) SetDlgItemText(e.id, Trimmed(helo->Number(e.field)));
    CheckDlgButton(IDC_HELO_WHEELS, helo->wheels == 'Y' ? BST_CHECKED : BST_UNCHECKED);
    auto& noise = GetDlgItemAs<CComboBox>(IDC_HELO_NOISE);
    // Searches the whole list; an identifier that is not listed gives CB_ERR, which leaves no
    // selection.
    noise.SetCurSel(noise.FindStringExact(-1, helo->noiseId));
    auto& directivity = GetDlgItemAs<CComboBox>(IDC_HELO_DIRECTIVITY);
    directivity.SetCurSel(directivity.FindStringExact(-1, helo->directivityId));
    CAPXFormView::ShowRecord(record);
    const bool own = (helo->GetFlags() & apx::core::kRecordUserData) != 0;
    for (int control : kRecordControls) GetDlgItem(control)->EnableWindow(own);
    for (const FieldControl& e : kNumberEdits) GetDlgItem(e.id)->EnableWindow(own);
    // The model combo box is disabled even for the study's own records.
    GetDlgItem(IDC_HELO_MODEL)->EnableWindow(FALSE);
}

// Returns 0 on success; otherwise it returns the number of the first failing field in field order.
// A blank key returns 1, and the description never fails. Fields read before a failure are already
// written into the record.
int CHeloForm::ValidateRecord(CTDbfObj* record) {
    auto* helo = static_cast<CTHelo*>(record);
    CString text;
    GetDlgItemText(IDC_HELO_ID, text);
    if (apx::core::IsBlank(text)) return 1;
    helo->SetId(text);
    GetDlgItemText(IDC_HELO_DESC, helo->description);
    for (const FieldControl& c : kCodeCombos) {
        const int at = GetComboCurSel(this, c.id);
        if (at < 0) return c.field;
        helo->Code(c.field) = apx::aircraft::HeloFieldList(c.field).CodeAt(at);
    }
    helo->wheels = IsDlgButtonChecked(IDC_HELO_WHEELS) ? 'Y' : 'N';
    for (const FieldControl& e : kNumberEdits) {
        // kNumberEdits is in field order, so the loop stops at the first field past 8 and fields
        // 12 to 26 are read after the identifiers 9 and 10.
        if (e.field > 8) break;
        GetDlgItemText(e.id, text);
        if (apx::core::IsBlank(text)) return e.field;
        helo->Number(e.field) = text;
    }
    // No selected noise identifier is reported as field 9, and no directivity identifier as field
    // 10.
    if (GetComboCurSelText(this, IDC_HELO_NOISE, text) < 0) return 9;
    helo->noiseId = text;
    if (GetComboCurSelText(this, IDC_HELO_DIRECTIVITY, text) < 0) return 10;
    helo->directivityId = text;
    for (const FieldControl& e : kNumberEdits) {
        if (e.field <= 8) continue;
        GetDlgItemText(e.id, text);
        if (apx::core::IsBlank(text)) return e.field;
        helo->Number(e.field) = text;
    }
    helo->Normalize(true);
    return 0;
}

BOOL CHeloForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    int combo = 0;
    if (dynamic_cast<CHNoiseGroupDoc*>(sender) != nullptr) combo = IDC_HELO_NOISE;
    if (dynamic_cast<CDirectivGroupDoc*>(sender) != nullptr) combo = IDC_HELO_DIRECTIVITY;
    // A hint that already names a control, or one from any other sender, passes through unchanged.
    if (combo == 0 || hint->id != 0) return CAPXFormView::OnLookupHint(sender, hint);
    // The copy carries the combo box id, so the caller's hint is left as it was.
    ChangeHint forCombo = *hint;
    forCombo.id = static_cast<unsigned>(combo);
    return CAPXFormView::OnLookupHint(sender, &forCombo);
}
