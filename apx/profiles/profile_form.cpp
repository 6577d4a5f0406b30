/*
 * Record form for the profile identifiers of the civil family and, through CMilProfForm, the
 * military one. The aircraft combo at the top scopes everything: FillList turns the chosen
 * airplane into an index-key pattern, and NewRecordObject, PrepareRecordForPaste and
 * ValidateRecord write that airplane into the record. ShowRecord copies a record into the controls
 * and enables its fields only for user or new records. IsControlEnabled keeps the operation combo
 * locked to new records whenever the framework re-enables controls. Changes in the family's
 * airplane document arrive as lookup hints and are redirected to the aircraft combo.
 */
#include "apx/profiles/profile_form.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::profiles::CTProfile;

namespace {

// Profile identifier given to each record made by NewRecordObject until the user types another.
constexpr const char* kNewProfileId = "User";

// Standard records carry neither flag, so ShowRecord leaves their fields disabled.
bool IsUserOrNew(const apx::core::CTDbfObj* record) {
    return record != nullptr && (record->GetFlags() & (apx::core::kRecordUserData | apx::core::kRecordNew)) != 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CProfForm, CAPXFormView)
IMPLEMENT_DYNCREATE(CMilProfForm, CProfForm)

BEGIN_MESSAGE_MAP(CProfForm, CAPXFormView)
ON_CBN_SELCHANGE(IDC_ACFT_COMBO, OnAirplaneChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

CProfForm::CProfForm() : CProfForm(IDD_PROFILE_FORM, IDC_ACFT_COMBO) {}

// m_aircraftCombo is the control id that every airplane lookup, fill and hint redirect uses; both
// current constructors pass IDC_ACFT_COMBO.
CProfForm::CProfForm(UINT dialogId, int aircraftCombo) : CAPXFormView(dialogId), m_aircraftCombo(aircraftCombo) {}

CMilProfForm::CMilProfForm() : CProfForm(IDD_MIL_PROFILE_FORM, IDC_ACFT_COMBO) {}

// Falls back to civil when the view's document is not a CProfDoc.
apx::noise::NpdFamily CProfForm::Family() const {
    const auto* doc = dynamic_cast<const CProfDoc*>(GetDocument());
    return doc != nullptr ? doc->Family() : apx::noise::NpdFamily::Civil;
}

// Uses flags 1, so only an already open airplane document fills the combo. With none open, the
// combo stays empty and OnUpdateAddRecord keeps Add Record disabled.
void CProfForm::FillAircraftCombo() {
    auto& airplanes = GetDlgItemAs<CComboBox>(m_aircraftCombo);
    airplanes.ResetContent();
    if (const CAPXDoc* doc = apx::profiles::ProfileAirplanes(Family(), 1).Document())
        doc->FillKeyCombo(&airplanes, static_cast<const char*>(nullptr));
}

bool CProfForm::IsAircraftDocument(const CDocument* doc) const {
    return apx::profiles::IsOfClass(doc, apx::profiles::FamilyOf(Family()).airplaneDoc);
}

unsigned CProfForm::NoAircraftMessage() const { return IDS_NO_CIVIL_AIRPLANE; }

const apx::core::CodeList& CProfForm::Operations() const { return apx::profiles::ProfileOperationList(); }

// The airplane is filled and selected before the base initialisation, so a FillList(nullptr)
// reached from it already has an airplane to filter by. ShowRecord(nullptr) then shows the current
// record, or blanks.
void CProfForm::OnInitialUpdate() {
    FillAircraftCombo();
    GetDlgItemAs<CComboBox>(m_aircraftCombo).SetCurSel(0);
    Operations().FillCombo(GetDlgItemAs<CComboBox>(IDC_OP_COMBO));
    GetDlgItemAs<CEdit>(IDC_PROFILE_ID).LimitText(apx::profiles::kProfileIdWidth);
    GetDlgItemAs<CComboBox>(IDC_PROFILE_STAGE).LimitText(apx::profiles::kProfileIdWidth);
    if (const auto* doc = dynamic_cast<const CProfDoc*>(GetDocument()))
        doc->FillKeyCombo(&GetDlgItemAs<CComboBox>(IDC_PROFILE_STAGE), nullptr, CProfDoc::kStageCombo);
    GetDlgItemAs<CEdit>(IDC_PROFILE_WEIGHT).LimitText(apx::profiles::ProfileWeightFormat().GetWidth());
    SetFieldUnitsLabel(IDC_PROFILE_WEIGHT_LABEL, IsMetricUnits(), apx::profiles::ProfileWeightFormat());
    CAPXFormView::OnInitialUpdate();
    ShowRecord(nullptr);
}

// Empty when the combo has no selection.
CString CProfForm::SelectedAirplane() const {
    CString id;
    if (GetComboCurSelText(this, m_aircraftCombo, id) < 0) return CString();
    return apx::aircraft::NormalizedAirplaneId(id);
}

// A non-null filter passes through unchanged. A null filter means "the chosen airplane's
// profiles", expressed as the index key of AirplanePattern; with no airplane, the list is cleared
// instead.
void CProfForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    const CString airplane = SelectedAirplane();
    if (airplane.IsEmpty()) {
        ClearRecordList();
        return;
    }
    CString pattern;
    CTProfile::AirplanePattern(airplane).GetIndexKey(pattern);
    CAPXFormView::FillList(&pattern);
}

// A stage missing from the combo is added, except a blank, which is never added: 'X' is appended
// and selected, while ' ' leaves no selection and shows the blank as the edit text.
void CProfForm::SelectStage(char stage) {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_PROFILE_STAGE);
    const CString text(stage, 1);
    int at = combo.FindStringExact(-1, text);
    if (at < 0 && stage != ' ') at = combo.AddString(text);
    combo.SetCurSel(at);
    if (at < 0) combo.SetWindowText(text);
}

// Shows the current record when none is passed. With no profile, the controls go to defaults but
// an existing airplane selection is kept. The airplane id is trimmed right to match combo entries,
// and a miss keeps the previous selection. Enabling runs after the base ShowRecord, so the
// per-record state here is the last word.
void CProfForm::ShowRecord(CTDbfObj* record) {
    auto* profile = dynamic_cast<CTProfile*>(record != nullptr ? record : GetCurrentRecord());
    auto& airplanes = GetDlgItemAs<CComboBox>(m_aircraftCombo);
    auto& operations = GetDlgItemAs<CComboBox>(IDC_OP_COMBO);
    if (profile == nullptr) {
        if (airplanes.GetCurSel() < 0) airplanes.SetCurSel(0);
        operations.SetCurSel(0);
        SetDlgItemText(IDC_PROFILE_ID, "");
        SetDlgItemText(IDC_PROFILE_WEIGHT, "");
        auto& stages = GetDlgItemAs<CComboBox>(IDC_PROFILE_STAGE);
        stages.SetCurSel(stages.GetCount() > 0 ? 0 : -1);
        CAPXFormView::ShowRecord(record);
        return;
    }
    CString id = profile->Aircraft();
    id.TrimRight();
    const int at = airplanes.FindStringExact(-1, id);
    if (at >= 0) airplanes.SetCurSel(at);
    operations.SetCurSel(Operations().IndexOfCode(profile->opCode));
    CString name = profile->profileId;
    name.TrimRight();
    SetDlgItemText(IDC_PROFILE_ID, name);
    SelectStage(profile->stage);
    CString weight = profile->weight;
    apx::core::TrimBlanks(weight);
    SetDlgItemText(IDC_PROFILE_WEIGHT, weight);
    CAPXFormView::ShowRecord(record);
    const bool editable = IsUserOrNew(profile);
    for (int control : {IDC_PROFILE_ID, IDC_PROFILE_STAGE, IDC_PROFILE_WEIGHT}) GetDlgItem(control)->EnableWindow(editable);
    GetDlgItem(IDC_OP_COMBO)->EnableWindow((profile->GetFlags() & apx::core::kRecordNew) != 0);
}

// Returns 0, or 1 to 5 for the first failing field: airplane, operation, id, stage, weight. Fields
// are written into the record as they pass, so a failure leaves the earlier ones already changed.
// A blank weight keeps the record's weight; a weight whose atol is 0, such as "0" or "abc", is
// rejected.
int CProfForm::ValidateRecord(CTDbfObj* record) {
    auto* profile = static_cast<CTProfile*>(record);
    const CString airplane = SelectedAirplane();
    if (airplane.IsEmpty()) return 1;
    profile->SetAircraft(airplane);
    const int op = GetComboCurSel(this, IDC_OP_COMBO);
    if (op < 0) return 2;
    profile->opCode = Operations().CodeAt(op);
    CString id;
    GetDlgItemText(IDC_PROFILE_ID, id);
    if (id.IsEmpty()) return 3;
    profile->profileId = id;
    CString stage;
    GetDlgItemText(IDC_PROFILE_STAGE, stage);
    if (stage.IsEmpty()) return 4;
    profile->stage = stage.GetAt(0);
    CString weight;
    GetDlgItemText(IDC_PROFILE_WEIGHT, weight);
    if (!apx::core::IsBlank(weight)) {
        if (std::atol(weight) == 0) return 5;
        profile->weight = weight;
    }
    // Normalize runs only after every check passes.
    profile->Normalize(true);
    return 0;
}

// The text is empty unless a case below sets it. On the aircraft combo, a non-profile record is an
// airplane row of the airplane table and contributes its key. A profile gives its combo text to
// the record list and its airplane to the aircraft combo.
void CProfForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* profile = dynamic_cast<const CTProfile*>(record);
    if (controlId == m_aircraftCombo && profile == nullptr && record != nullptr) {
        // An aircraft row of the aircraft table, added or renamed there.
        record->GetKey(out);
        return;
    }
    if (profile == nullptr) return;
    if (controlId == kRecordList)
        profile->GetComboText(out, apx::profiles::kProfileCombo);
    else if (controlId == m_aircraftCombo)
        out = profile->Aircraft();
}

// Refuses with the family's message when no airplane is chosen. A new record gets the chosen
// airplane, the "User" id and an empty weight; a base record that is not a CTProfile yields null.
CStaticDoc::CTDbfObj* CProfForm::NewRecordObject() {
    if (SelectedAirplane().IsEmpty()) {
        if (const CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(NoAircraftMessage(), IDS_INPUT_ERROR);
        return nullptr;
    }
    auto* profile = dynamic_cast<CTProfile*>(CAPXFormView::NewRecordObject());
    if (profile == nullptr) return nullptr;
    profile->SetAircraft(SelectedAirplane());
    profile->profileId = kNewProfileId;
    profile->weight.Empty();
    return profile;
}

// Both sides are normalised airplane ids, so padding differences do not hide a profile of the
// chosen airplane.
BOOL CProfForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* profile = dynamic_cast<const CTProfile*>(record);
    return profile != nullptr && apx::aircraft::NormalizedAirplaneId(profile->Aircraft()) == SelectedAirplane();
}

// Paste is refused unless the record is a profile, the table sits in the study and an airplane is
// chosen. A profile pasted from another airplane is moved to the chosen one and flagged as
// modified user data.
BOOL CProfForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* profile = dynamic_cast<CTProfile*>(record);
    const CStaticDoc* doc = GetTableDoc();
    const CString selected = SelectedAirplane();
    if (profile == nullptr || doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) ||
        selected.IsEmpty())
        return FALSE;
    if (apx::aircraft::NormalizedAirplaneId(profile->Aircraft()) != selected) {
        profile->SetAircraft(selected);
        profile->SetFlags(static_cast<std::uint8_t>(profile->GetFlags() | apx::core::kRecordUserData |
                                                    apx::core::kRecordModified));
    }
    return TRUE;
}

// Hints from documents other than the family's airplane document are acknowledged untouched.
// Airplane hints are copied and retargeted at the aircraft combo, leaving the caller's hint
// unchanged.
BOOL CProfForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (!IsAircraftDocument(sender)) return TRUE;
    ChangeHint forCombo = *hint;
    forCombo.id = m_aircraftCombo;
    return CAPXFormView::OnLookupHint(sender, &forCombo);
}

// The operation can be chosen only for a record not yet committed.
BOOL CProfForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // Only a request to enable is overridden; disabling, and any request with no current record,
    // passes through.
    if (child != nullptr && child->GetDlgCtrlID() == IDC_OP_COMBO && enable && GetCurrentRecord() != nullptr)
        return (GetCurrentRecord()->GetFlags() & apx::core::kRecordNew) != 0;
    return enable;
}

// Changing the airplane runs the base lookup-combo handling for the aircraft combo.
void CProfForm::OnAirplaneChange() { OnLookupComboChange(m_aircraftCombo, TRUE); }

// Add Record needs at least one airplane in the combo.
void CProfForm::OnUpdateAddRecord(CCmdUI* ui) { ui->Enable(GetDlgItemAs<CComboBox>(m_aircraftCombo).GetCount() > 0); }
