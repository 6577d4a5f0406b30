/*
 * Implements the forms that edit the coefficient tables one airplane at a time. CAirplaneRowsForm
 * fills its airplane combo from the civil airplane document, limited to the table's kind, and
 * lists only the rows of the chosen airplane. It sends airplane-document hints to that combo and
 * enables value controls only for user or new rows. Each derived form copies fields to its edits
 * in ShowRecord, reads them back in ValidateRecord and then applies the chosen airplane and code
 * through TakeChoices, which normalises the row last. NewRecordObject starts a row under the
 * selected airplane with its values cleared; OnInitialUpdate limits edit lengths before the base
 * fills the airplane combo, then fills the code combo and shows an empty form.
 */
#include "apx/aircraft/coefficient_forms.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::aircraft::CTFlap;
using apx::aircraft::CTJetThrust;
using apx::aircraft::CTJetThrustGeneral;
using apx::aircraft::CTPropThrust;

namespace {

// Edits in field order, at index field minus 3; the jet form uses the first five, and the general
// form uses all seven, the last two holding k1 and k2.
constexpr int kJetEdits[] = {549, 550, 551, 552, 553, 699, 698};  // fields 3 to 9
constexpr int kPropEdits[] = {554, 614};
constexpr int kFlapEdits[] = {545, 546, 547};
constexpr int kFlapOperation = 485;

CString Text(const CWnd& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    return text;
}

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

CComboBox& Combo(const CWnd& form, int id) { return form.GetDlgItemAs<CComboBox>(id); }

// The code of the combo's selection, by the list index the entry carries; 0 without one.
char SelectedCode(const CWnd& form, int id, const apx::core::CodeList& list) {
    // GetComboCurSel gives a negative index without a selection, which yields code 0.
    const int at = CAPXFormView::GetComboCurSel(&form, id);
    // The item data holds the index into the code list, not the visible position, so a combo
    // filled from part of the list still maps to the right code.
    return at < 0 ? '\0' : list.CodeAt(static_cast<int>(Combo(form, id).GetItemData(at)));
}

void SelectCode(CWnd& form, int id, const apx::core::CodeList& list, char code) {
    const int index = list.IndexOfCode(code);
    CComboBox& combo = Combo(form, id);
    // The selection is cleared first, so a code missing from the list leaves the combo empty; if
    // several items carried the index, the last one stays selected.
    combo.SetCurSel(-1);
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(combo.GetItemData(i)) == index) combo.SetCurSel(i);
}

// The airplane and the code the form's combo boxes choose, set on the row, which is then
// normalised: 0, or the field without a choice (1 the airplane, 2 the code).
template <class Row>
int TakeChoices(const CAirplaneRowsForm& form, Row& row, char& code, int comboId,
                const apx::core::CodeList& list) {
    const CString airplane = form.SelectedAirplane();
    // Returns 1 for no airplane before the row is touched.
    if (airplane.IsEmpty()) return 1;
    // The airplane is set before the code is checked, so a return of 2 leaves the new airplane on
    // a row that is not normalised.
    row.Airplane() = airplane;
    const char chosen = SelectedCode(form, comboId, list);
    if (chosen == '\0') return 2;
    code = chosen;
    // Normalize(true) runs only once both choices are on the row.
    row.Normalize(true);
    return 0;
}

bool IsUserOrNew(const apx::core::CTDbfObj* record) {
    // A null record, or one flagged neither user data nor new, counts as read-only.
    return record != nullptr && (record->GetFlags() & (apx::core::kRecordUserData | apx::core::kRecordNew)) != 0;
}

}  // namespace

// ---- CAirplaneRowsForm

IMPLEMENT_DYNAMIC(CAirplaneRowsForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CAirplaneRowsForm, CAPXFormView)
ON_CBN_SELCHANGE(484, OnAirplaneChange)
ON_CBN_SELCHANGE(615, OnAirplaneChange)
ON_CBN_SELCHANGE(616, OnAirplaneChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

CAirplaneCoefficientDoc* CAirplaneRowsForm::CoefficientDoc() const {
    // Null when the document is not a coefficient document; every caller tests for it.
    return dynamic_cast<CAirplaneCoefficientDoc*>(GetDocument());
}

void CAirplaneRowsForm::OnInitialUpdate() {
    // The combo is emptied and refilled from airplane document 1: the flap form lists every
    // airplane, the thrust forms only their kind, chosen by passing the jet or propeller control
    // id.
    CComboBox& combo = Combo(*this, m_airplaneCombo);
    combo.ResetContent();
    const CAirplaneCoefficientDoc* doc = CoefficientDoc();
    if (const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1); airplanes != nullptr && doc != nullptr) {
        if (doc->AirplaneKind() == CAirplaneCoefficientDoc::kAnyAirplane)
            airplanes->FillKeyCombo(&combo, static_cast<const char*>(nullptr));
        else
            airplanes->FillKeyCombo(&combo, doc->AirplaneKind() == CAirplaneCoefficientDoc::kJetAirplanes
                                                ? IDC_JET_ACFT
                                                : IDC_PROP_ACFT);
    }
    // Selects the first airplane so SelectedAirplane has a value from the start; with an empty
    // combo nothing is selected.
    combo.SetCurSel(0);
    CAPXFormView::OnInitialUpdate();
}

CString CAirplaneRowsForm::SelectedAirplane() const {
    CString id;
    // A negative index means no selection; the empty result makes FillList clear the list and
    // TakeChoices report field 1.
    if (GetComboCurSelText(this, m_airplaneCombo, id) < 0) return CString();
    return apx::aircraft::NormalizedAirplaneId(id);
}

void CAirplaneRowsForm::FillList(const CString* keyFilter) {
    // An explicit filter is passed on unchanged.
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    const CString airplane = SelectedAirplane();
    const CAirplaneCoefficientDoc* doc = CoefficientDoc();
    // With no airplane or no coefficient document the list is cleared instead of showing every
    // row.
    if (airplane.IsEmpty() || doc == nullptr) {
        ClearRecordList();
        return;
    }
    CString pattern;
    // The airplane's search record gives the index-key pattern, so only that airplane's rows are
    // listed.
    doc->NewSearchRecord(airplane)->GetIndexKey(pattern);
    CAPXFormView::FillList(&pattern);
}

void CAirplaneRowsForm::ShowRecord(CTDbfObj* record) {
    CAPXFormView::ShowRecord(record);
    // Controls are enabled whenever a record is given or one is current; with neither, they stay
    // as the base ShowRecord left them.
    if (record != nullptr || GetCurrentRecord() != nullptr) EnableControls(TRUE);
}

void CAirplaneRowsForm::ShowFirstChoices(int codeCombo) {
    // Clearing the form resets the code combo but keeps the chosen airplane, reselecting the first
    // one only when none is selected.
    Combo(*this, codeCombo).SetCurSel(0);
    if (Combo(*this, m_airplaneCombo).GetCurSel() < 0) Combo(*this, m_airplaneCombo).SetCurSel(0);
}

void CAirplaneRowsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const CAirplaneCoefficientDoc* doc = CoefficientDoc();
    if (record == nullptr || doc == nullptr) return;
    // The row list shows the derived form's RowText, the airplane combo the row's normalised
    // identifier, and any other control empty text.
    if (controlId == kRecordList)
        out = RowText(record);
    else if (controlId == m_airplaneCombo)
        out = apx::aircraft::NormalizedAirplaneId(doc->AirplaneOf(record));
}

BOOL CAirplaneRowsForm::IsRecordOfView(const CTDbfObj* record) {
    const CAirplaneCoefficientDoc* doc = CoefficientDoc();
    // The comparison ignores case, so a row of "abc" belongs to the view when "ABC" is selected.
    return doc != nullptr && doc->AirplaneOf(record).CompareNoCase(SelectedAirplane()) == 0;
}

BOOL CAirplaneRowsForm::PrepareRecordForPaste(CTDbfObj* record) {
    const CAirplaneCoefficientDoc* doc = CoefficientDoc();
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
    const CString selected = SelectedAirplane();
    // A paste needs a coefficient document, airplane document 1, a selected airplane and a study
    // table.
    if (doc == nullptr || airplanes == nullptr || selected.IsEmpty() ||
        !(doc->GetLocationFlags() & apx::app::kLocationStudy))
        return FALSE;
    // The pasted row's own airplane must be stored with a kind the table takes before the row is
    // moved to the selected airplane.
    const int kind = airplanes->GetThrustTypeIndex(doc->AirplaneOf(record));
    if (kind < 0 || !doc->TakesKind(kind)) return FALSE;
    // Only a moved row is flagged as user data and modified; this comparison is case-sensitive, so
    // a difference in case alone also moves and flags it.
    if (doc->AirplaneOf(record) != selected) {
        doc->SetAirplaneOf(record, selected);
        record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordUserData |
                                                   apx::core::kRecordModified));
    }
    return TRUE;
}

BOOL CAirplaneRowsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Hints from any document other than the civil airplane document return TRUE at once.
    if (dynamic_cast<CAcftDoc*>(sender) == nullptr) return TRUE;
    // A copy of the hint is retargeted at this form's airplane combo, leaving the caller's hint
    // unchanged.
    ChangeHint forCombo = *hint;
    forCombo.id = static_cast<unsigned>(m_airplaneCombo);
    return CAPXFormView::OnLookupHint(sender, &forCombo);
}

// An airplane of the table's kind, or one no longer stored.
BOOL CAirplaneRowsForm::IsLookupControl(int id, const CTDbfObj* record) {
    const CAirplaneCoefficientDoc* doc = CoefficientDoc();
    if (id != m_airplaneCombo || doc == nullptr || record == nullptr) return CAPXFormView::IsLookupControl(id, record);
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
    // Example: in the propeller form a jet airplane (kind 0) is refused, while an airplane no
    // longer stored (kind -1) is accepted.
    const int kind = airplanes != nullptr ? airplanes->GetThrustTypeIndex(doc->AirplaneOf(record)) : -1;
    return kind < 0 || doc->TakesKind(kind);
}

CStaticDoc::CTDbfObj* CAirplaneRowsForm::NewRecordObject() {
    CComboBox& combo = Combo(*this, m_airplaneCombo);
    // With no airplanes no row can be created: the table document shows the error and null is
    // returned.
    if (combo.GetCount() == 0) {
        if (const CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_CIVIL_AIRPLANE, IDS_INPUT_ERROR);
        return nullptr;
    }
    // Falls back to the first airplane, so a new row always gets an owner.
    if (combo.GetCurSel() < 0) combo.SetCurSel(0);
    CTDbfObj* record = CAPXFormView::NewRecordObject();
    if (const CAirplaneCoefficientDoc* doc = CoefficientDoc(); record != nullptr && doc != nullptr)
        doc->SetAirplaneOf(record, SelectedAirplane());
    return record;
}

BOOL CAirplaneRowsForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child->GetDlgCtrlID();
    if (id == m_airplaneCombo || id == kRecordList || dynamic_cast<CStatic*>(child) != nullptr) return TRUE;
    if (dynamic_cast<CButton*>(child) != nullptr) return FALSE;  // the frame around the values
    // Value controls follow the requested state only for user or new rows, so other stored rows
    // stay read-only.
    return enable && IsUserOrNew(GetCurrentRecord());
}

// Each of the three airplane combo ids leads to the lookup change of this form's own combo.
void CAirplaneRowsForm::OnAirplaneChange() { OnLookupComboChange(m_airplaneCombo, TRUE); }

void CAirplaneRowsForm::OnUpdateAddRecord(CCmdUI* ui) {
    // Adding needs at least one airplane and a list holding no more than MaxRows() rows.
    ui->Enable(Combo(*this, m_airplaneCombo).GetCount() > 0 && RecordList().GetCount() <= MaxRows());
}

// ---- CJetThrustForm

IMPLEMENT_DYNCREATE(CJetThrustForm, CAirplaneRowsForm)

CJetThrustForm::CJetThrustForm() : CAirplaneRowsForm(IDD_JET_THRUST_FORM, 615) {}

const apx::core::CodeList& CJetThrustForm::SettingList() const { return apx::aircraft::ThrustTypeList(); }

void CJetThrustForm::OnInitialUpdate() {
    // In the plain jet form, which shows fields 3 to 7, field 3 gets one character less than its
    // format width; the general form keeps the full width.
    for (int field = 3; field <= LastValueField(); ++field)
        GetDlgItemAs<CEdit>(kJetEdits[field - 3]).LimitText(apx::aircraft::GeneralFieldFormat(field).GetWidth() -
                                                             (field == 3 && LastValueField() == 7 ? 1 : 0));
    CAirplaneRowsForm::OnInitialUpdate();
    // A last field of 7 selects the thrust-type fill with false; the general form's power settings
    // use a plain FillCombo.
    if (LastValueField() == 7)
        SettingList().FillThrustTypeCombo(Combo(*this, IDC_THRUST_SETTING), false);
    else
        SettingList().FillCombo(Combo(*this, IDC_THRUST_SETTING));
    // Starts with an empty form and the first choices.
    ShowRecord(nullptr);
}

CString CJetThrustForm::RowText(const CTDbfObj* record) const {
    const char setting = static_cast<const CTJetThrust*>(record)->setting;
    const int index = SettingList().IndexOfCode(setting);
    // A setting missing from the list is shown as its raw character.
    return index >= 0 ? SettingList().GetTextAt(index) : CString(setting, 1);
}

void CJetThrustForm::ShowRecord(CTDbfObj* record) {
    auto* jet = static_cast<CTJetThrust*>(record != nullptr ? record : GetCurrentRecord());
    if (jet == nullptr) {
        for (int field = 3; field <= LastValueField(); ++field) SetDlgItemText(kJetEdits[field - 3], "");
        ShowFirstChoices(IDC_THRUST_SETTING);
    } else {
        for (int field = 3; field <= LastValueField(); ++field) {
            // Fields 3 to 7 are left-trimmed for display; fields 8 and 9 are shown as stored.
            CString text = *jet->Value(field);
            if (field < 8) text.TrimLeft(' ');
            SetDlgItemText(kJetEdits[field - 3], text);
        }
        SelectCode(*this, IDC_THRUST_SETTING, SettingList(), jet->setting);
    }
    CAirplaneRowsForm::ShowRecord(record);
}

int CJetThrustForm::ValidateRecord(CTDbfObj* record) {
    auto* jet = static_cast<CTJetThrust*>(record);
    // Only fields 3 to 7 are read here, each cut to 255 characters; the general form reads fields
    // 8 and 9 itself before calling this.
    for (int field = 3; field <= 7; ++field) *jet->Value(field) = Text(*this, kJetEdits[field - 3]).Left(255);
    return TakeChoices(*this, *jet, jet->setting, IDC_THRUST_SETTING, SettingList());
}

CStaticDoc::CTDbfObj* CJetThrustForm::NewRecordObject() {
    auto* jet = static_cast<CTJetThrust*>(CAirplaneRowsForm::NewRecordObject());
    if (jet == nullptr) return nullptr;
    // The new row takes its setting from FirstUnusedSetting, given its current setting, and its
    // values are cleared.
    jet->setting = FirstUnusedSetting<CTJetThrust>(jet->setting);
    for (int field = 3; field <= 7; ++field) jet->Value(field)->Empty();
    return jet;
}

// ---- CJetThrustGeneralForm

IMPLEMENT_DYNCREATE(CJetThrustGeneralForm, CJetThrustForm)

CJetThrustGeneralForm::CJetThrustGeneralForm() : CJetThrustForm(IDD_GENERAL_THRUST_FORM) {}

const apx::core::CodeList& CJetThrustGeneralForm::SettingList() const { return apx::aircraft::PowerSettingList(); }

void CJetThrustGeneralForm::OnInitialUpdate() { CJetThrustForm::OnInitialUpdate(); }

int CJetThrustGeneralForm::ValidateRecord(CTDbfObj* record) {
    auto* general = static_cast<CTJetThrustGeneral*>(record);
    // k1 and k2 come from the sixth and seventh edits, cut to 255 characters.
    general->k1 = Text(*this, kJetEdits[5]).Left(255);
    general->k2 = Text(*this, kJetEdits[6]).Left(255);
    // A blank k1 or k2 returns field 8 or 9 before the shared fields and choices are read.
    if (apx::core::IsBlank(general->k1)) return 8;
    if (apx::core::IsBlank(general->k2)) return 9;
    return CJetThrustForm::ValidateRecord(record);
}

CStaticDoc::CTDbfObj* CJetThrustGeneralForm::NewRecordObject() {
    // Calls CAirplaneRowsForm directly, so CJetThrustForm's setting choice is bypassed.
    auto* general = static_cast<CTJetThrustGeneral*>(CAirplaneRowsForm::NewRecordObject());
    if (general == nullptr) return nullptr;
    // A new general row always starts with setting 'E'; CheckKeyUnique refuses it when the
    // airplane already has an 'N' row.
    general->setting = 'E';
    for (int field = 3; field <= 9; ++field) general->Value(field)->Empty();
    return general;
}

// ---- CPropThrustForm

IMPLEMENT_DYNCREATE(CPropThrustForm, CAirplaneRowsForm)

CPropThrustForm::CPropThrustForm() : CAirplaneRowsForm(IDD_PROP_THRUST_FORM, 616) {}

void CPropThrustForm::OnInitialUpdate() {
    // Both edits are limited to the widths of fields 3 and 4.
    GetDlgItemAs<CEdit>(kPropEdits[0]).LimitText(apx::aircraft::PropFieldFormat(3).GetWidth());
    GetDlgItemAs<CEdit>(kPropEdits[1]).LimitText(apx::aircraft::PropFieldFormat(4).GetWidth());
    CAirplaneRowsForm::OnInitialUpdate();
    // true selects the propeller form of the thrust-type fill, against false in the plain jet
    // form.
    apx::aircraft::ThrustTypeList().FillThrustTypeCombo(Combo(*this, IDC_THRUST_SETTING), true);
    ShowRecord(nullptr);
}

CString CPropThrustForm::RowText(const CTDbfObj* record) const {
    const int index = apx::aircraft::ThrustTypeList().IndexOfCode(static_cast<const CTPropThrust*>(record)->setting);
    return apx::aircraft::ThrustTypeList().GetTextAt(index);
}

void CPropThrustForm::ShowRecord(CTDbfObj* record) {
    auto* prop = static_cast<CTPropThrust*>(record != nullptr ? record : GetCurrentRecord());
    if (prop == nullptr) {
        for (int id : kPropEdits) SetDlgItemText(id, "");
        ShowFirstChoices(IDC_THRUST_SETTING);
    } else {
        SetDlgItemText(kPropEdits[0], prop->efficiency);
        SetDlgItemText(kPropEdits[1], prop->power);
        SelectCode(*this, IDC_THRUST_SETTING, apx::aircraft::ThrustTypeList(), prop->setting);
    }
    CAirplaneRowsForm::ShowRecord(record);
}

int CPropThrustForm::ValidateRecord(CTDbfObj* record) {
    auto* prop = static_cast<CTPropThrust*>(record);
    // Efficiency and power are cut to 255 characters before TakeChoices sets the airplane and
    // setting.
    prop->efficiency = Text(*this, kPropEdits[0]).Left(255);
    prop->power = Text(*this, kPropEdits[1]).Left(255);
    return TakeChoices(*this, *prop, prop->setting, IDC_THRUST_SETTING,
                       apx::aircraft::ThrustTypeList());
}

CStaticDoc::CTDbfObj* CPropThrustForm::NewRecordObject() {
    auto* prop = static_cast<CTPropThrust*>(CAirplaneRowsForm::NewRecordObject());
    if (prop == nullptr) return nullptr;
    // Same start as the jet form: a setting from FirstUnusedSetting and both values cleared.
    prop->setting = FirstUnusedSetting<CTPropThrust>(prop->setting);
    prop->efficiency.Empty();
    prop->power.Empty();
    return prop;
}

// ---- CFlapForm

IMPLEMENT_DYNCREATE(CFlapForm, CAirplaneRowsForm)

CFlapForm::CFlapForm() : CAirplaneRowsForm(IDD_FLAP_FORM, 484) {}

void CFlapForm::OnInitialUpdate() {
    // The flap identifier is limited to kFlapIdWidth and the three coefficients to the flap
    // coefficient width.
    GetDlgItemAs<CEdit>(IDC_FLAP_ID).LimitText(apx::aircraft::kFlapIdWidth);
    for (int id : kFlapEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::aircraft::FlapCoefficientFormat().GetWidth());
    CAirplaneRowsForm::OnInitialUpdate();
    apx::aircraft::FlapOperationList().FillComboMasked(Combo(*this, kFlapOperation), 0x03);  // DEP and APP
    ShowRecord(nullptr);
}

CString CFlapForm::RowText(const CTDbfObj* record) const {
    // Rows are listed by their flap identifier with blanks trimmed.
    return Trimmed(static_cast<const CTFlap*>(record)->FlapId());
}

void CFlapForm::ShowRecord(CTDbfObj* record) {
    auto* flap = static_cast<CTFlap*>(record != nullptr ? record : GetCurrentRecord());
    if (flap == nullptr) {
        SetDlgItemText(IDC_FLAP_ID, "");
        for (int id : kFlapEdits) SetDlgItemText(id, "");
        ShowFirstChoices(kFlapOperation);
    } else {
        SetDlgItemText(IDC_FLAP_ID, Trimmed(flap->FlapId()));
        // Coefficients are fields 4 to 6, shown in kFlapEdits in that order.
        for (int i = 0; i < 3; ++i) SetDlgItemText(kFlapEdits[i], flap->Coefficient(4 + i));
        SelectCode(*this, kFlapOperation, apx::aircraft::FlapOperationList(), flap->operation);
    }
    CAirplaneRowsForm::ShowRecord(record);
}

int CFlapForm::ValidateRecord(CTDbfObj* record) {
    auto* flap = static_cast<CTFlap*>(record);
    const CString id = Text(*this, IDC_FLAP_ID);
    // An empty identifier is refused as field 3 without touching the row; one of blanks only
    // clears the row's identifier and normalises it before refusing.
    if (id.IsEmpty()) return 3;
    if (apx::core::IsBlank(id)) {
        flap->SetFlapId("");
        flap->Normalize(true);
        return 3;
    }
    // The identifier and coefficients go on the row before TakeChoices, so a missing airplane or
    // operation still leaves them set.
    flap->SetFlapId(id);
    for (int i = 0; i < 3; ++i) flap->Coefficient(4 + i) = Text(*this, kFlapEdits[i]).Left(255);
    return TakeChoices(*this, *flap, flap->operation, kFlapOperation,
                       apx::aircraft::FlapOperationList());
}

CStaticDoc::CTDbfObj* CFlapForm::NewRecordObject() {
    auto* flap = static_cast<CTFlap*>(CAirplaneRowsForm::NewRecordObject());
    if (flap == nullptr) return nullptr;
    // A new flap row starts with no identifier and empty coefficients; its operation stays as
    // created.
    flap->SetFlapId("");
    for (int field = 4; field <= 6; ++field) flap->Coefficient(field).Empty();
    return flap;
}
