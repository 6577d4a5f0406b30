/*
 * Edits the fixed points of the airplane and profile chosen in two combos, with the points listed
 * below them. The operation-mode combo decides where the thrust is taken from: a free edit for
 * approach and departure, or a combo of the thrusts of the noise identifier's level curves for
 * level points. Changing the airplane refills the profile combo, the thrust combo, the thrust unit
 * label and the list, in that order. Hints from the profile, airplane and curve documents refill
 * the same combos. CMilProfilePtForm differs only in its dialog template and in the edit-command
 * rules that Family() selects.
 */
#include "apx/profiles/profile_point_form.h"

#include <algorithm>
#include <cstdlib>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/doc_lists.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::profiles::CTProfilePt;

namespace {

using apx::profiles::rows::Trimmed;

// The static labels that receive the unit text of distance, altitude, speed and thrust.
constexpr int kDistanceLabel = 624, kAltitudeLabel = 618, kSpeedLabel = 619, kThrustLabel = 620;
// Maximum character counts of the point number edit and the flap edit.
constexpr int kNumberLimit = 3;
constexpr int kFlapLimit = 6;
// Positions in the operation-mode combo as OpModes fills it. kLevel is the position that switches
// the thrust input to the combo.
constexpr int kApproach = 0, kDepart = 1, kLevel = 2;
// The edits that ShowRecord clears when there is no point to show.
constexpr int kPointEdits[] = {IDC_POINT_NUMBER, IDC_POINT_DISTANCE, IDC_POINT_ALTITUDE,
                               IDC_POINT_SPEED};

// The civil form uses this military operation-kind list too, so both families share one set of
// mode positions.
const apx::core::CodeList& OpModes() {
    return apx::core::StandardCodeList(apx::core::CodeListId::MilitaryOperationKinds);
}

CString ThrustShown(const CTProfilePt& point) {
    CString text = point.thrust;
    // Military thrusts of every type are shown in the one military format.
    const int type =
        point.Family() == apx::noise::NpdFamily::Military ? -1 : point.GetThrustTypeIndex();
    // If the text cannot be normalized, the stored text is shown unchanged. The trimmed result is
    // also used as the search string in the thrust combo.
    if (apx::profiles::NormalizePointThrust(text, type < 0 ? apx::noise::kThrustOther : type) != 0)
        text = point.thrust;
    return Trimmed(text);
}

}  // namespace

IMPLEMENT_DYNCREATE(CProfilePtForm, CProfileRowForm)
IMPLEMENT_DYNCREATE(CMilProfilePtForm, CProfilePtForm)

BEGIN_MESSAGE_MAP(CProfilePtForm, CProfileRowForm)
ON_CBN_SELCHANGE(IDC_ACFT_COMBO, OnAircraftChanged)
ON_CBN_SELCHANGE(IDC_PROFILE_COMBO, OnProfileChanged)
ON_CBN_SELCHANGE(IDC_POINT_MODE, OnOpModeChanged)
END_MESSAGE_MAP()

CProfilePtForm::CProfilePtForm() : CProfilePtForm(IDD_PROFILE_POINT_FORM) {}

// The airplane combo is given to the base form as its owner combo.
CProfilePtForm::CProfilePtForm(unsigned dialogId) : CProfileRowForm(dialogId, IDC_ACFT_COMBO) {}

CMilProfilePtForm::CMilProfilePtForm() : CProfilePtForm(IDD_MIL_PROFILE_POINT_FORM) {}

apx::noise::NpdFamily CProfilePtForm::Family() const {
    const auto* doc = dynamic_cast<const CProfilePtDoc*>(GetDocument());
    // Falls back to Civil when the form has no fixed-point document.
    return doc != nullptr ? doc->Family() : apx::noise::NpdFamily::Civil;
}

CProfDoc* CProfilePtForm::Profiles() const {
    const auto* doc = dynamic_cast<const CProfilePtDoc*>(GetDocument());
    return doc != nullptr ? doc->Profiles() : nullptr;
}

// ---- Start

void CProfilePtForm::FillAirplaneCombo() {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_ACFT_COMBO);
    CString selected;
    // The selected text is read before the combo is cleared, so the same airplane can be selected
    // again after the refill.
    GetComboCurSelText(this, IDC_ACFT_COMBO, selected);
    combo.ResetContent();
    const apx::profiles::ProfileAirplanes airplanes(Family(), 1);
    for (const CString& id : airplanes.Ids()) {
        const int at = combo.AddString(Trimmed(id));
        // Each item keeps its airplane's noise-group result as item data. A negative result (no
        // noise group) is passed through long, so its sign survives the conversion to DWORD_PTR.
        combo.SetItemData(
            at, static_cast<DWORD_PTR>(static_cast<long>(airplanes.NoiseGroupTypes(id, nullptr))));
    }
    const int at = selected.IsEmpty() ? -1 : combo.FindStringExact(-1, selected);
    // The previous airplane is selected if it is still listed; otherwise the first airplane is.
    combo.SetCurSel(at >= 0 ? at : 0);
}

void CProfilePtForm::OnInitialUpdate() {
    // The airplane combo is filled first, because the profile combo, the thrust combo and the unit
    // label all read its selection.
    FillAirplaneCombo();
    GetDlgItemAs<CEdit>(IDC_POINT_NUMBER).LimitText(kNumberLimit);
    // In the units shown: a metric speed may take more characters than knots.
    const bool metric = IsMetricUnits();
    GetDlgItemAs<CEdit>(IDC_POINT_DISTANCE)
        .LimitText(apx::profiles::PointDistanceFormat().GetTextWidth(metric));
    GetDlgItemAs<CEdit>(IDC_POINT_ALTITUDE)
        .LimitText(apx::profiles::PointAltitudeFormat().GetTextWidth(metric));
    GetDlgItemAs<CEdit>(IDC_POINT_SPEED)
        .LimitText(apx::profiles::PointSpeedFormat().GetTextWidth(metric));
    GetDlgItemAs<CEdit>(IDC_POINT_FLAP).LimitText(kFlapLimit);
    SetFieldUnitsLabel(kDistanceLabel, IsMetricUnits(), apx::profiles::PointDistanceFormat());
    SetFieldUnitsLabel(kAltitudeLabel, IsMetricUnits(), apx::profiles::PointAltitudeFormat());
    SetFieldUnitsLabel(kSpeedLabel, IsMetricUnits(), apx::profiles::PointSpeedFormat());
    auto& modes = GetDlgItemAs<CComboBox>(IDC_POINT_MODE);
    OpModes().FillCombo(modes);
    modes.SetCurSel(0);
    FillProfileCombo();
    FillThrustCombo();
    UpdateThrustUnit();
    // The mode controls are updated after the base initialization, so they follow the record that
    // the base leaves current.
    CProfileRowForm::OnInitialUpdate();
    UpdateOpModeControls(GetCurrentRecord());
}

// ---- The chosen airplane and profile

CString CProfilePtForm::SelectedAirplane() const {
    CString id;
    // An empty identifier stands for "no airplane chosen", and callers test for it.
    if (GetComboCurSelText(this, IDC_ACFT_COMBO, id) < 0) return CString();
    return apx::aircraft::NormalizedAirplaneId(id);
}

int CProfilePtForm::GetSelectedThrustType(const char* airplane) const {
    return OwnerThrustType(airplane);
}

std::unique_ptr<apx::profiles::CTProfileRow> CProfilePtForm::NewKeyRow() const {
    // A new key row is marked as user data and takes the form's family.
    return std::make_unique<CTProfilePt>(apx::core::kRecordUserData, false, Family());
}

bool CProfilePtForm::PasteSuitsOwner(const apx::profiles::CTProfileRow& row) const {
    // A pasted point is accepted only if its airplane has the same thrust type as the selected
    // airplane, because its thrust text is read in that unit.
    return GetSelectedThrustType(row.Aircraft()) == GetSelectedThrustType();
}

void CProfilePtForm::FillProfileCombo() {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_PROFILE_COMBO);
    combo.ResetContent();
    const CProfDoc* profiles = Profiles();
    const CString airplane = SelectedAirplane();
    // The combo stays empty when the profile document is closed or no airplane is chosen.
    // Otherwise the first profile is selected.
    if (profiles == nullptr || airplane.IsEmpty()) return;
    profiles->FillKeyCombo(&combo, airplane, IDC_PROFILE_COMBO);
    combo.SetCurSel(0);
}

void CProfilePtForm::FillThrustCombo() {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_POINT_THRUST_LIST);
    combo.ResetContent();
    const auto* doc = dynamic_cast<const CProfilePtDoc*>(GetDocument());
    CNoiseCurveDoc* curves = doc != nullptr ? doc->Curves() : nullptr;
    CString noiseId;
    // The combo stays empty without a curve document, without a noise group, or when the noise
    // identifier is not exactly kProfileAcftWidth characters long.
    if (curves == nullptr || doc->Airplanes().NoiseGroupTypes(SelectedAirplane(), &noiseId) < 0 ||
        noiseId.GetLength() != apx::profiles::kProfileAcftWidth)
        return;
    apx::noise::CTNoiseCurve pattern = apx::noise::CTNoiseCurve::Pattern(noiseId);
    // The same level mode code as the document's kLevelMode, so the combo lists exactly the
    // thrusts that the document checks.
    pattern.opMode = 'X';
    CString key;
    pattern.GetIndexKey(key);
    std::vector<CString> thrusts;
    curves->GetKeyList(thrusts, IDC_POINT_THRUST_LIST, key);
    for (const CString& thrust : thrusts) combo.AddString(Trimmed(thrust));
}

void CProfilePtForm::UpdateThrustUnit() {
    const int type = GetSelectedThrustType();
    const apx::noise::NpdFamily family = Family();
    SetUnitsLabel(kThrustLabel, apx::noise::ThrustTypeList(family),
                  type < 0 ? apx::noise::OtherThrustType(family) : type);
    const bool percent =
        family == apx::noise::NpdFamily::Civil && type == apx::noise::kThrustPercent;
    // Only civil percent thrusts are limited to 5 characters; every other type allows 9.
    GetDlgItemAs<CEdit>(IDC_POINT_THRUST).LimitText(percent ? 5 : 9);
}

void CProfilePtForm::UpdateOpModeControls(const CTDbfObj* record) {
    auto& modes = GetDlgItemAs<CComboBox>(IDC_POINT_MODE);
    const auto* point = dynamic_cast<const CTProfilePt*>(record);
    if (point != nullptr) {
        const int mode = OpModes().IndexOfCode(point->opMode);
        // A point whose mode code is not in the list is shown as a departure. Without a point, the
        // current selection is kept, or departure is used when nothing is selected.
        modes.SetCurSel(mode >= 0 ? mode : kDepart);
    } else if (modes.GetCurSel() < 0) {
        modes.SetCurSel(kDepart);
    }
    const bool level = modes.GetCurSel() == kLevel;
    GetDlgItem(IDC_POINT_THRUST_LIST)->ShowWindow(level ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_POINT_THRUST)->ShowWindow(level ? SW_HIDE : SW_SHOW);
    // The thrust edit keeps the point's text only while the combo still shows the point's own
    // mode, so switching the mode clears it.
    const bool sameMode =
        point != nullptr && OpModes().IndexOfCode(point->opMode) == modes.GetCurSel();
    SetDlgItemText(IDC_POINT_THRUST, sameMode && !level ? ThrustShown(*point) : CString());
    auto& thrusts = GetDlgItemAs<CComboBox>(IDC_POINT_THRUST_LIST);
    if (level) {
        // A level point selects its thrust in the combo. If the thrust is not there, or there is
        // no point, the first entry is selected.
        const int at = point != nullptr ? thrusts.FindStringExact(-1, ThrustShown(*point)) : -1;
        thrusts.SetCurSel(at >= 0 ? at : 0);
    }
    const bool editable = IsUserOrNew(GetCurrentRecord());
    // The thrust combo can be used only when it has entries, because a level point must take one
    // of them.
    GetDlgItem(IDC_POINT_THRUST_LIST)->EnableWindow(level && editable && thrusts.GetCount() > 0);
    GetDlgItem(IDC_POINT_THRUST)->EnableWindow(!level && editable);
}

// ---- The list

void CProfilePtForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    // The base text is computed first; only the thrust and mode columns are replaced here.
    CProfileRowForm::GetRecordText(out, record, controlId);
    const auto* point = dynamic_cast<const CTProfilePt*>(record);
    if (point == nullptr) return;
    switch (controlId) {
        case IDC_POINT_THRUST_LIST:
            out = ThrustShown(*point);
            break;
        case IDC_POINT_MODE:
            out = CString(point->opMode, 1);
            break;
        default:
            break;
    }
}

// ---- Showing and reading a point

void CProfilePtForm::ShowRecord(CTDbfObj* record) {
    // Without an argument, the current record is shown.
    auto* point = dynamic_cast<CTProfilePt*>(record != nullptr ? record : GetCurrentRecord());
    // With no point, the edits are cleared and departure is selected before the base shows the
    // empty record.
    if (point == nullptr) {
        for (int id : kPointEdits) SetDlgItemText(id, "");
        SetDlgItemText(IDC_POINT_THRUST, "");
        SetDlgItemText(IDC_POINT_FLAP, "");
        GetDlgItemAs<CComboBox>(IDC_POINT_MODE).SetCurSel(kDepart);
        UpdateOpModeControls(nullptr);
        CProfileRowForm::ShowRecord(record);
        return;
    }
    SetDlgItemText(IDC_POINT_NUMBER, Trimmed(point->pointNumber));
    SetDlgItemText(IDC_POINT_DISTANCE, Trimmed(point->distance));
    SetDlgItemText(IDC_POINT_ALTITUDE, Trimmed(point->altitude));
    SetDlgItemText(IDC_POINT_SPEED, Trimmed(point->speed));
    // The base shows its fields first, and the mode controls are updated after it.
    CProfileRowForm::ShowRecord(record);
    UpdateOpModeControls(point);
}

// Copies the controls into the record in field order and returns the number of the first field
// that is missing: 1 for the airplane or its thrust type, 2 for the profile, 5 to 8 for the edits,
// 10 for the mode and 9 for the thrust. For example, a blank altitude returns 7, after the number
// and distance have already been copied.
int CProfilePtForm::ValidateRecord(CTDbfObj* record) {
    auto* point = static_cast<CTProfilePt*>(record);
    const CString airplane = SelectedAirplane();
    const int type = GetSelectedThrustType();
    if (airplane.IsEmpty() || type < 0) return 1;
    point->SetAircraft(airplane);
    point->thrustType = apx::noise::ThrustTypeCode(Family(), type);
    const CString profile = SelectedProfileText();
    if (profile.IsEmpty()) return 2;
    point->SetKeyFromComboText(profile, IDC_PROFILE_COMBO);
    const struct {
        int id;
        CString* text;
        int field;
    } edits[] = {{IDC_POINT_NUMBER, &point->pointNumber, 5},
                 {IDC_POINT_DISTANCE, &point->distance, 6},
                 {IDC_POINT_ALTITUDE, &point->altitude, 7},
                 {IDC_POINT_SPEED, &point->speed, 8}};
    for (const auto& edit : edits) {
        CString text;
        GetDlgItemText(edit.id, text);
        if (apx::core::IsBlank(text)) return edit.field;
        *edit.text = text;
    }
    const int mode = GetComboCurSel(this, IDC_POINT_MODE);
    if (mode < 0) return 10;
    CString thrust;
    // A level point takes its thrust from the combo; the other modes take it from the edit.
    if (mode == kLevel)
        GetComboCurSelText(this, IDC_POINT_THRUST_LIST, thrust);
    else
        GetDlgItemText(IDC_POINT_THRUST, thrust);
    if (apx::core::IsBlank(thrust)) return 9;
    point->thrust = thrust;
    point->opMode = OpModes().CodeAt(mode);
    point->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CProfilePtForm::NewRecordObject() {
    const CStaticDoc* doc = GetTableDoc();
    // The "no airplane" message is shown only when the combo has no airplanes at all. An airplane
    // combo that simply has no selection fails without a message.
    if (SelectedAirplane().IsEmpty()) {
        if (GetDlgItemAs<CComboBox>(IDC_ACFT_COMBO).GetCount() == 0 && doc != nullptr)
            doc->ShowIdMessage(IDS_NO_CIVIL_AIRPLANE, IDS_INPUT_ERROR);
        return nullptr;
    }
    const CString profile = SelectedProfileKey();
    if (profile.IsEmpty()) {
        if (doc != nullptr) doc->ShowIdMessage(IDS_NO_PROFILE, IDS_INPUT_ERROR);
        return nullptr;
    }
    auto* point = dynamic_cast<CTProfilePt*>(CProfileRowForm::NewRecordObject());
    if (point == nullptr) return nullptr;
    point->SetProfileKey(profile);
    // The point number is the next one after the numbers in the list, limited by the point number
    // format's maximum.
    point->pointNumber.Format("%d", apx::profiles::NextListedNumber(
                                        RecordList(), apx::profiles::PointNumberFormat().GetMax()));
    point->distance.Empty();
    point->altitude.Empty();
    point->speed.Empty();
    point->thrust.Empty();
    // A new point starts as an approach when the point's operation code is 'A', and as a departure
    // otherwise.
    point->opMode = OpModes().CodeAt(point->opCode == 'A' ? kApproach : kDepart);
    return point;
}

BOOL CProfilePtForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child != nullptr ? child->GetDlgCtrlID() : 0;
    // The selection combos, the record list and static labels are always enabled, whatever the
    // record's state.
    if (id == IDC_ACFT_COMBO || id == IDC_PROFILE_COMBO || id == kRecordList ||
        dynamic_cast<CStatic*>(child) != nullptr)
        return TRUE;
    // The flap edit is never enabled.
    if (id == IDC_POINT_FLAP) return FALSE;
    const bool editable = enable && IsUserOrNew(GetCurrentRecord());
    const bool level = GetComboCurSel(this, IDC_POINT_MODE) == kLevel;
    // The thrust combo and the thrust edit follow the same rules as in UpdateOpModeControls, so
    // both paths agree.
    if (id == IDC_POINT_THRUST_LIST)
        return editable && level && GetDlgItemAs<CComboBox>(IDC_POINT_THRUST_LIST).GetCount() > 0;
    if (id == IDC_POINT_THRUST) return editable && !level;
    return editable;
}

// ---- Changes of the choices

void CProfilePtForm::OnAircraftChanged() {
    // If the pending edit cannot be committed, the airplane change goes no further.
    if (!CommitBeforeChoice(IDC_ACFT_COMBO)) return;
    FillProfileCombo();
    FillThrustCombo();
    // With no level thrusts for the new airplane, the mode switches to departure, because a level
    // point could not get a thrust.
    if (GetDlgItemAs<CComboBox>(IDC_POINT_THRUST_LIST).GetCount() == 0)
        GetDlgItemAs<CComboBox>(IDC_POINT_MODE).SetCurSel(kDepart);
    UpdateThrustUnit();
    FillList(nullptr);
    ShowRecord(nullptr);
}

void CProfilePtForm::OnProfileChanged() { OnLookupComboChange(IDC_PROFILE_COMBO, TRUE); }

void CProfilePtForm::OnOpModeChanged() { UpdateOpModeControls(nullptr); }

void CProfilePtForm::RefillProfileCombo() {
    // The chosen profile is kept if it still exists after the refill; otherwise the first profile
    // stays selected.
    const CString selected = SelectedProfileText();
    FillProfileCombo();
    auto& combo = GetDlgItemAs<CComboBox>(IDC_PROFILE_COMBO);
    const int at = combo.FindStringExact(-1, selected);
    if (at >= 0) combo.SetCurSel(at);
}

BOOL CProfilePtForm::OnDocHint(CView* sender, ChangeHint* hint) {
    // A reload that did not come from a view can change the profiles, so the profile combo is
    // refilled before the base handles the hint.
    if (hint->kind == ChangeHint::kReload && sender == nullptr) RefillProfileCombo();
    return CProfileRowForm::OnDocHint(sender, hint);
}

// Profile changes refill only the profile combo. Airplane changes, curve changes and hints aimed
// at the thrust combo (which the document's NPD and noise identifier hints use) refill the
// thrusts, the unit label and the mode controls.
BOOL CProfilePtForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        RefillProfileCombo();
        return TRUE;
    }
    const bool airplanes =
        apx::profiles::IsOfClass(sender, apx::profiles::FamilyOf(Family()).airplaneDoc);
    if (airplanes || dynamic_cast<CNoiseCurveDoc*>(sender) != nullptr ||
        hint->id == IDC_POINT_THRUST_LIST) {
        if (airplanes) FillAirplaneCombo();
        FillThrustCombo();
        UpdateThrustUnit();
        UpdateOpModeControls(GetCurrentRecord());
    }
    return TRUE;
}

// The edit commands follow the point's kind, and never touch a civil reserved profile.
void CProfilePtForm::OnUpdateEditCommand(CCmdUI* ui) {
    // Military points: without a current record the commands are left as they are. Standard points
    // are disabled, and Add needs both an airplane and a profile.
    if (Family() == apx::noise::NpdFamily::Military) {
        const CTDbfObj* current = GetCurrentRecord();
        if (current == nullptr) return;
        if (!IsUserOrNew(current))
            ui->Enable(FALSE);
        else if (ui->m_nID == ID_EDIT_ADD_RECORD)
            ui->Enable(GetDlgItemAs<CComboBox>(IDC_ACFT_COMBO).GetCount() > 0 &&
                       GetDlgItemAs<CComboBox>(IDC_PROFILE_COMBO).GetCount() > 0);
        else
            OnUpdateRecordCommand(ui);
        return;
    }
    // A reserved civil profile disables every edit command.
    if (IsChosenProfileReserved()) {
        ui->Enable(FALSE);
        return;
    }
    if (GetCurrentRecord() == nullptr) {
        // Without a current record only Add is decided, and it needs a chosen profile.
        if (ui->m_nID == ID_EDIT_ADD_RECORD) ui->Enable(!SelectedProfileKey().IsEmpty());
        return;
    }
    if (!IsUserOrNew(GetCurrentRecord()))
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}
