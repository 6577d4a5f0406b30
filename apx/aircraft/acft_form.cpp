/*
 * Binds the airplane record to its dialog. Two tables map the code combo boxes and the numeric
 * edits to field ordinals, and CodeOf and NumberOf turn an ordinal into a reference into the
 * record, so showing and reading walk the same tables. OnInitialUpdate fills the combos and sets
 * the text limits before the first ShowRecord. ValidateRecord reads the fields back and returns
 * the ordinal of the first blank or unselected field, or 0. A fixed owner, when set, takes the
 * place of the owner combo throughout.
 */
#include "apx/aircraft/acft_form.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::aircraft::CTAcft;

namespace {

// The code combo boxes and the fields they show.
struct CodeCombo {
    int id;
    int field;
};
// The ordinals match the record's field specs. Ordinal 13, the coefficient type, is the one
// ValidateRecord lets stay unselected.
constexpr CodeCombo kCodeCombos[] = {{IDC_ACFT_WEIGHT, 3}, {IDC_ACFT_OWNER, 4}, {IDC_ACFT_ENGINE, 5},
                                     {IDC_ACFT_STAGE, 6},  {IDC_ACFT_ENGINES, 8}, {IDC_ACFT_COEF, 13}};
// The edits of the numeric fields.
struct NumberEdit {
    int id;
    int field;
};
constexpr NumberEdit kNumberEdits[] = {
    {IDC_ACFT_MGTW, 10}, {IDC_ACFT_MGLW, 11}, {IDC_ACFT_STOP, 12}, {IDC_ACFT_THRUST, 14}};
// The controls that are enabled only for the study's own records.
constexpr int kRecordControls[] = {IDC_ACFT_ID,     IDC_ACFT_DESC,  IDC_ACFT_WEIGHT, IDC_ACFT_OWNER,
                                   IDC_ACFT_ENGINE, IDC_ACFT_STAGE, IDC_ACFT_NOISE,  IDC_ACFT_MGTW,
                                   IDC_ACFT_MGLW,   IDC_ACFT_STOP,  IDC_ACFT_ENGINES, IDC_ACFT_THRUST,
                                   IDC_ACFT_COEF,   IDC_ACFT_ATR};

char& CodeOf(CTAcft& acft, int field) {
    switch (field) {
    case 3: return acft.weightClass;
    case 4: return acft.owner;
    case 5: return acft.engineType;
    case 6: return acft.noiseStage;
    case 8: return acft.engines;
    // Any other ordinal, which in the tables means 13, maps to the coefficient type.
    default: return acft.coefficientType;
    }
}

CString& NumberOf(CTAcft& acft, int field) {
    switch (field) {
    case 10: return acft.takeoffWeight;
    case 11: return acft.landingWeight;
    case 12: return acft.landingDistance;
    // Any other ordinal, which in the tables means 14, is the static thrust.
    default: return acft.staticThrust;
    }
}

CString Trimmed(CString text) {
    text.TrimLeft(' ');
    text.TrimRight(' ');
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAcftForm, CAPXFormView)

CAcftForm::CAcftForm() : CAcftForm(IDD_ACFT_FORM, '\0') {}

CAcftForm::CAcftForm(UINT idd, char fixedOwner) : CAPXFormView(idd), m_fixedOwner(fixedOwner) {}

void CAcftForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    // Each combo is filled from its field's code list, so a combo index is an index into that list
    // for IndexOfCode and CodeAt.
    for (const CodeCombo& c : kCodeCombos) apx::aircraft::AcftFieldList(c.field).FillCombo(GetDlgItemAs<CComboBox>(c.id));
    GetDlgItemAs<CEdit>(IDC_ACFT_ID).LimitText(apx::aircraft::kAcftIdWidth);
    GetDlgItemAs<CEdit>(IDC_ACFT_DESC).LimitText(apx::aircraft::kDescriptionWidth);
    for (const NumberEdit& e : kNumberEdits)
        GetDlgItemAs<CEdit>(e.id).LimitText(apx::aircraft::AcftFieldFormat(e.field).GetWidth());
    // The weight and stop distance labels follow the document's units; the static thrust edit gets
    // no units label.
    SetFieldUnitsLabel(IDC_ACFT_MGTW_LABEL, IsMetricUnits(), apx::aircraft::AcftFieldFormat(10));
    SetFieldUnitsLabel(IDC_ACFT_MGLW_LABEL, IsMetricUnits(), apx::aircraft::AcftFieldFormat(11));
    SetFieldUnitsLabel(IDC_ACFT_STOP_LABEL, IsMetricUnits(), apx::aircraft::AcftFieldFormat(12));
    auto& noise = GetDlgItemAs<CComboBox>(IDC_ACFT_NOISE);
    noise.ResetContent();
    // The combo stays empty when the document is not an airplane document or its noise document is
    // not open, and AddRecord then refuses.
    if (const auto* doc = dynamic_cast<CAcftDoc*>(GetDocument()))
        if (const auto* groups = dynamic_cast<const CNoiseGroupDoc*>(doc->NoiseDoc()))
            groups->FillKeyCombo(&noise, CNoiseGroupDoc::kNoiseCombo);
    ShowRecord(nullptr);
}

bool CAcftForm::IsOwnRecord(const CTDbfObj* record) const {
    return record != nullptr && (record->GetFlags() & apx::core::kRecordUserData) != 0;
}

void CAcftForm::ShowRecord(CTDbfObj* record) {
    auto* acft = dynamic_cast<CTAcft*>(record != nullptr ? record : GetCurrentRecord());
    auto& noise = GetDlgItemAs<CComboBox>(IDC_ACFT_NOISE);
    // With no record, the fields are blanked and the combos go to their first entry; the owner
    // combo goes to the fixed owner when there is one.
    if (acft == nullptr) {
        for (int id : {IDC_ACFT_ID, IDC_ACFT_DESC, IDC_ACFT_MGTW, IDC_ACFT_MGLW, IDC_ACFT_STOP, IDC_ACFT_THRUST})
            SetDlgItemText(id, "");
        for (const CodeCombo& c : kCodeCombos) GetDlgItemAs<CComboBox>(c.id).SetCurSel(0);
        if (m_fixedOwner != '\0')
            GetDlgItemAs<CComboBox>(IDC_ACFT_OWNER).SetCurSel(apx::aircraft::AcftFieldList(4).IndexOfCode(m_fixedOwner));
        noise.SetCurSel(0);
        CheckDlgButton(IDC_ACFT_ATR, BST_UNCHECKED);
        CAPXFormView::ShowRecord(nullptr);
        if (m_fixedOwner != '\0') GetDlgItem(IDC_ACFT_OWNER)->EnableWindow(FALSE);
        return;
    }
    CString id = acft->Id();
    id.TrimRight();
    SetDlgItemText(IDC_ACFT_ID, id);
    SetDlgItemText(IDC_ACFT_DESC, Trimmed(acft->description));
    for (const CodeCombo& c : kCodeCombos)
        GetDlgItemAs<CComboBox>(c.id).SetCurSel(apx::aircraft::AcftFieldList(c.field).IndexOfCode(CodeOf(*acft, c.field)));
    for (const NumberEdit& e : kNumberEdits) SetDlgItemText(e.id, Trimmed(NumberOf(*acft, e.field)));
    CheckDlgButton(IDC_ACFT_ATR, acft->thrustRestoration == 'Y' ? BST_CHECKED : BST_UNCHECKED);
    const bool isNew = (acft->GetFlags() & apx::core::kRecordNew) != 0;
    const int at = noise.FindStringExact(-1, acft->noiseId);
    noise.SetCurSel(at >= 0 || isNew ? at : -1);
    CAPXFormView::ShowRecord(record);
    const bool own = IsOwnRecord(acft);
    // Controls are editable only for records flagged as user data, and the coefficient type only
    // while such a record is also new.
    for (int control : kRecordControls) GetDlgItem(control)->EnableWindow(own);
    GetDlgItem(IDC_ACFT_COEF)->EnableWindow(own && isNew);
    // Disabled after the loop, which would otherwise enable the owner combo again.
    if (m_fixedOwner != '\0') GetDlgItem(IDC_ACFT_OWNER)->EnableWindow(FALSE);
}

int CAcftForm::ValidateRecord(CTDbfObj* record) {
    auto* acft = static_cast<CTAcft*>(record);
    CString text;
    GetDlgItemText(IDC_ACFT_ID, text);
    // A nonzero result is the ordinal of the first blank or unselected field: 1 for the
    // identifier, 7 for the noise identifier, and the tables' ordinals for the rest.
    if (apx::core::IsBlank(text)) return 1;
    acft->SetId(text);
    GetDlgItemText(IDC_ACFT_DESC, acft->description);
    for (const NumberEdit& e : kNumberEdits) {
        GetDlgItemText(e.id, text);
        if (apx::core::IsBlank(text)) return e.field;
        NumberOf(*acft, e.field) = text;
    }
    for (const CodeCombo& c : kCodeCombos) {
        // With a fixed owner the combo is never read; the fixed code is written on every commit.
        if (c.field == 4 && m_fixedOwner != '\0') {
            acft->owner = m_fixedOwner;
            continue;
        }
        const int at = GetComboCurSel(this, c.id);
        if (at < 0) {
            if (c.field == 13) continue;  // the record keeps its type
            return c.field;
        }
        CodeOf(*acft, c.field) = apx::aircraft::AcftFieldList(c.field).CodeAt(at);
    }
    acft->thrustRestoration = IsDlgButtonChecked(IDC_ACFT_ATR) ? 'Y' : 'N';
    if (GetComboCurSelText(this, IDC_ACFT_NOISE, text) < 0) return 7;
    acft->noiseId = text;
    acft->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CAcftForm::NewRecordObject() {
    auto* acft = dynamic_cast<CTAcft*>(CAPXFormView::NewRecordObject());
    if (acft == nullptr) return nullptr;
    acft->SetId("");
    acft->description.Empty();
    acft->takeoffWeight.Empty();
    acft->landingWeight.Empty();
    acft->landingDistance.Empty();
    acft->staticThrust.Empty();
    return acft;
}

void CAcftForm::AddRecord() {
    // An airplane needs a noise identifier, so adding is refused while the noise combo is empty.
    if (GetDlgItemAs<CComboBox>(IDC_ACFT_NOISE).GetCount() == 0) {
        if (CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_NOISE_CURVES, IDS_INPUT_ERROR);
        return;
    }
    CAPXFormView::AddRecord();
}

BOOL CAcftForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Only hints from a noise group document with id 0 are redirected. They get the noise combo's
    // id so the base updates that combo.
    if (dynamic_cast<CNoiseGroupDoc*>(sender) == nullptr || hint->id != 0) return CAPXFormView::OnLookupHint(sender, hint);
    ChangeHint forCombo = *hint;
    forCombo.id = IDC_ACFT_NOISE;
    return CAPXFormView::OnLookupHint(sender, &forCombo);
}
