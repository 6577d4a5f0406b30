/*
 * Implements the form for editing helicopter procedure steps. A helicopter combo and a profile
 * combo choose the profile whose steps are listed. A step-type combo offers the types of that
 * profile's operation. Four edits hold duration, distance, altitude and speed, each shown only
 * when the type uses it. The combos must be filled in the order helicopter, profile, type, because
 * each fill reads the choice made in the one before. A change of choice commits the current step
 * first, and hints from the helicopter and profile documents refill both combos while keeping the
 * choice.
 */
#include "apx/profiles/helo_proc_step_form.h"

#include <algorithm>
#include <cstdlib>

#include "apx/aircraft/helo_doc.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/profiles/helo_proc_step_doc.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::profiles::CTHProcStep;
using apx::profiles::HeloStepParam;

namespace {

// The operation index used for the step types when no profile is chosen.
constexpr int kDep = 1;
// The starting text of every parameter of a new step.
constexpr const char* kNewParam = "0.";

// Ties each step parameter to the ids of its edit and its label.
struct ParamControls {
    HeloStepParam param;
    int edit;
    int label;
};
constexpr ParamControls kParams[] = {{HeloStepParam::Duration, 577, 881},
                                     {HeloStepParam::Distance, 877, 882},
                                     {HeloStepParam::Altitude, 880, 878},
                                     {HeloStepParam::Speed, 883, 879}};

}  // namespace

IMPLEMENT_DYNCREATE(CHProcStepForm, CProfileRowForm)

BEGIN_MESSAGE_MAP(CHProcStepForm, CProfileRowForm)
ON_CBN_SELCHANGE(IDC_HSTEP_HELO, OnHelicopterChanged)
ON_CBN_SELCHANGE(IDC_HSTEP_PROFILE, OnProfileChanged)
ON_CBN_SELCHANGE(IDC_HSTEP_TYPE, OnStepTypeChanged)
END_MESSAGE_MAP()

CHProcStepForm::CHProcStepForm() : CProfileRowForm(IDD_HSTEP_FORM, IDC_HSTEP_HELO) {}

// The key row the base form works with is a step flagged as user data.
std::unique_ptr<apx::profiles::CTProfileRow> CHProcStepForm::NewKeyRow() const {
    return std::make_unique<CTHProcStep>(apx::core::kRecordUserData, false);
}

// The owner shown for a row is its Aircraft() text.
CString CHProcStepForm::OwnerShown(const apx::profiles::CTProfileRow& row) const {
    return row.Aircraft();
}

// ---- Start

void CHProcStepForm::FillHelicopterCombo() {
    // Filled from the helicopter document's keys; while that document is closed the combo stays
    // empty.
    auto& combo = GetDlgItemAs<CComboBox>(IDC_HSTEP_HELO);
    combo.ResetContent();
    if (const CHeloDoc* doc = CHeloDoc::GetHeloDoc(1))
        doc->FillKeyCombo(&combo, static_cast<const char*>(nullptr));
}

// Profiles are listed only for a selected helicopter and an open profile document, and the first
// one is then selected.
void CHProcStepForm::FillProfileCombo() {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_HSTEP_PROFILE);
    combo.ResetContent();
    const CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
    const CString helicopter = SelectedHelicopter();
    if (profiles == nullptr || helicopter.IsEmpty()) return;
    profiles->FillKeyCombo(&combo, helicopter, IDC_HSTEP_PROFILE);
    combo.SetCurSel(0);
}

// The helicopter must be selected before FillProfileCombo reads it, and the profile before
// FillStepTypeCombo derives the operation from it. Edit widths follow each parameter format in the
// current units, and duration gets no units label.
void CHProcStepForm::OnInitialUpdate() {
    FillHelicopterCombo();
    GetDlgItemAs<CComboBox>(IDC_HSTEP_HELO).SetCurSel(0);
    FillProfileCombo();
    FillStepTypeCombo(nullptr);
    GetDlgItemAs<CEdit>(IDC_HSTEP_NUMBER).LimitText(apx::profiles::kStepNumberWidth);
    for (const ParamControls& p : kParams) {
        const apx::core::RealFieldFormat& format = apx::profiles::HeloStepParamFormat(p.param);
        GetDlgItemAs<CEdit>(p.edit).LimitText(format.GetTextWidth(IsMetricUnits()));
        if (p.param != HeloStepParam::Duration)
            SetFieldUnitsLabel(p.label, IsMetricUnits(), format);
    }
    CProfileRowForm::OnInitialUpdate();
    ShowRecord(nullptr);
}

// ---- The chosen helicopter and profile

CString CHProcStepForm::SelectedHelicopter() const {
    // The selected id normalised to the key width kProfileAcftWidth, or empty when nothing is
    // selected.
    CString id;
    if (GetComboCurSelText(this, IDC_HSTEP_HELO, id) < 0) return CString();
    return apx::core::NormalizedKey(id, apx::profiles::kProfileAcftWidth);
}

// ---- Step types and their parameters

void CHProcStepForm::FillStepTypeCombo(const CTDbfObj* record) {
    // The operation comes from the step. Without a step, it comes from the selected profile key's
    // character just after the helicopter part, or is kDep when no profile is chosen. The step's
    // own type is selected when listed, otherwise the first type, or none when the list is empty.
    const auto* step = dynamic_cast<const CTHProcStep*>(record);
    int operation = step != nullptr ? step->GetOperationIndex() : -1;
    if (step == nullptr) {
        const CString profile = SelectedProfileKey();
        operation = profile.IsEmpty() ? kDep
                                      : apx::profiles::HeloOperationList().IndexOfCode(
                                            profile.GetAt(apx::profiles::kProfileAcftWidth));
    }
    auto& combo = GetDlgItemAs<CComboBox>(IDC_HSTEP_TYPE);
    apx::profiles::HeloStepTypeList().FillHeloStepTypeCombo(combo, operation);
    int at = 0;
    if (step != nullptr)
        for (int i = 0; i < combo.GetCount(); ++i)
            if (static_cast<int>(combo.GetItemData(i)) == step->GetStepTypeIndex()) at = i;
    combo.SetCurSel(combo.GetCount() > 0 ? at : -1);
}

int CHProcStepForm::SelectedStepType() const {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_HSTEP_TYPE);
    const int at = combo.GetCurSel();
    // The item data holds the step-type index; -1 is returned when nothing is selected.
    return at < 0 ? -1 : static_cast<int>(combo.GetItemData(at));
}

// Each parameter's label and edit are shown or hidden together, as HeloStepUses decides for the
// type.
void CHProcStepForm::ShowParams(int stepType) {
    for (const ParamControls& p : kParams) {
        const int show = apx::profiles::HeloStepUses(stepType, p.param) ? SW_SHOW : SW_HIDE;
        GetDlgItem(p.label)->ShowWindow(show);
        GetDlgItem(p.edit)->ShowWindow(show);
    }
}

// ---- The list

// ---- Showing and reading a step

void CHProcStepForm::ShowRecord(CTDbfObj* record) {
    // With no step the fields are cleared and the types refilled from the selected profile; the
    // base still gets the original argument.
    auto* step = dynamic_cast<CTHProcStep*>(record != nullptr ? record : GetCurrentRecord());
    if (step == nullptr) {
        SetDlgItemText(IDC_HSTEP_NUMBER, "");
        for (const ParamControls& p : kParams) SetDlgItemText(p.edit, "");
        FillStepTypeCombo(nullptr);
        ShowParams(SelectedStepType());
        CProfileRowForm::ShowRecord(record);
        return;
    }
    auto& helicopters = GetDlgItemAs<CComboBox>(IDC_HSTEP_HELO);
    const int at = helicopters.FindStringExact(-1, step->Helicopter());
    // The helicopter combo moves only when the step's helicopter is listed and not already
    // selected, so profiles are refilled only when needed.
    if (at >= 0 && at != helicopters.GetCurSel()) {
        helicopters.SetCurSel(at);
        FillProfileCombo();
    }
    CString profile;
    step->GetComboText(profile, IDC_HSTEP_PROFILE);
    auto& profiles = GetDlgItemAs<CComboBox>(IDC_HSTEP_PROFILE);
    // The profile is selected only if its combo text is found; otherwise the current choice stays.
    if (const int row = profiles.FindStringExact(-1, profile); row >= 0) profiles.SetCurSel(row);
    SetDlgItemText(IDC_HSTEP_NUMBER, Trimmed(step->stepNumber));
    FillStepTypeCombo(step);
    for (const ParamControls& p : kParams) SetDlgItemText(p.edit, Trimmed(step->Param(p.param)));
    ShowParams(step->GetStepTypeIndex());
    CProfileRowForm::ShowRecord(record);
}

// Returns 0 or the first failing item: 1 with no helicopter, 3 with a helicopter but no profile,
// then the step number field, the type field, and each used parameter that is blank. Unused
// parameters keep their old text. The step is normalised with numbers only after every check
// passes.
int CHProcStepForm::ValidateRecord(CTDbfObj* record) {
    auto* step = static_cast<CTHProcStep*>(record);
    const CString profile = SelectedProfileKey();
    if (profile.IsEmpty()) return SelectedHelicopter().IsEmpty() ? 1 : 3;
    step->SetProfileKey(profile);
    CString number;
    GetDlgItemText(IDC_HSTEP_NUMBER, number);
    if (apx::core::IsBlank(number)) return apx::profiles::kStepNumberField;
    step->stepNumber = number;
    const int type = SelectedStepType();
    if (type < 0) return apx::profiles::kStepTypeField;
    step->stepType = apx::profiles::HeloStepTypeList().CodeAt(type);
    for (const ParamControls& p : kParams) {
        if (!apx::profiles::HeloStepUses(type, p.param)) continue;
        CString text;
        GetDlgItemText(p.edit, text);
        if (apx::core::IsBlank(text)) return static_cast<int>(p.param);
        step->Param(p.param) = text;
    }
    step->Normalize(true);
    return 0;
}

// A new step needs a chosen profile; without one, a message says whether the helicopter or the
// profile is missing, and null is returned.
CStaticDoc::CTDbfObj* CHProcStepForm::NewRecordObject() {
    const CStaticDoc* doc = GetTableDoc();
    const CString profile = SelectedProfileKey();
    if (profile.IsEmpty()) {
        if (doc != nullptr)
            doc->ShowIdMessage(SelectedHelicopter().IsEmpty() ? IDS_NO_HELICOPTER : IDS_NO_PROFILE,
                               IDS_INPUT_ERROR);
        return nullptr;
    }
    auto* step = dynamic_cast<CTHProcStep*>(CProfileRowForm::NewRecordObject());
    if (step == nullptr) return nullptr;
    step->SetProfileKey(profile);
    const int type = SelectedStepType();
    if (type >= 0) step->stepType = apx::profiles::HeloStepTypeList().CodeAt(type);
    // The number NextListedNumber gives for the listed records, bounded by the step-number
    // format's maximum.
    step->stepNumber.Format(
        "%d", apx::profiles::NextListedNumber(RecordList(),
                                              apx::profiles::HeloStepNumberFormat().GetMax()));
    // Normalised without numbers before each parameter is set to "0.", so those texts stay exactly
    // as set.
    step->Normalize(false);
    for (HeloStepParam param : apx::profiles::kHeloStepParams) step->Param(param) = kNewParam;
    return step;
}

// The choice combos, the list and static labels stay enabled. Any other control is enabled only
// when asked and when the current step is user data or new.
BOOL CHProcStepForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child != nullptr ? child->GetDlgCtrlID() : 0;
    if (id == IDC_HSTEP_HELO || id == IDC_HSTEP_PROFILE || id == kRecordList ||
        dynamic_cast<CStatic*>(child) != nullptr)
        return TRUE;
    return enable && IsUserOrNew(GetCurrentRecord());
}

// ---- Changes of the choices

void CHProcStepForm::OnHelicopterChanged() {
    // The step is committed under its own profile first; a failed commit keeps it.
    if (!CommitBeforeChoice(IDC_HSTEP_HELO)) return;
    // Profiles are refilled for the new helicopter before the list, which follows the chosen
    // profile.
    FillProfileCombo();
    FillList(nullptr);
    ShowRecord(nullptr);
}

void CHProcStepForm::OnProfileChanged() {
    // The same commit rule as a helicopter change; a failed commit leaves the old list shown.
    if (!CommitBeforeChoice(IDC_HSTEP_PROFILE)) return;
    FillList(nullptr);
    ShowRecord(nullptr);
}

// Only visibility changes; the parameter texts stay until a step is shown.
void CHProcStepForm::OnStepTypeChanged() { ShowParams(SelectedStepType()); }

BOOL CHProcStepForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CHeloDoc*>(sender) == nullptr && dynamic_cast<CHProfDoc*>(sender) == nullptr)
        return CProfileRowForm::OnLookupHint(sender, hint);
    // A helicopter or profile came, went or changed: both combos follow, keeping the choice.
    const CString helicopter = SelectedHelicopter(), profile = SelectedProfileText();
    // The helicopter falls back to the first entry when the old one is gone. The profile is
    // reselected only if it is still listed; otherwise the first profile stays selected.
    FillHelicopterCombo();
    auto& helicopters = GetDlgItemAs<CComboBox>(IDC_HSTEP_HELO);
    const int at = helicopters.FindStringExact(-1, helicopter);
    helicopters.SetCurSel(at >= 0 ? at : 0);
    FillProfileCombo();
    auto& profiles = GetDlgItemAs<CComboBox>(IDC_HSTEP_PROFILE);
    if (const int row = profiles.FindStringExact(-1, profile); row >= 0) profiles.SetCurSel(row);
    FillList(nullptr);
    ShowRecord(nullptr);
    return TRUE;
}

BOOL CHProcStepForm::OnDocHint(CView* sender, ChangeHint* hint) {
    const BOOL handled = CProfileRowForm::OnDocHint(sender, hint);
    // After a reload, the profile list and the current step's type list are rebuilt from the new
    // data.
    if (hint != nullptr && hint->kind == ChangeHint::kReload) {
        FillProfileCombo();
        FillStepTypeCombo(GetCurrentRecord());
    }
    return handled;
}

// The edit commands touch user steps only; Add Record needs a helicopter and a profile.
void CHProcStepForm::OnUpdateEditCommand(CCmdUI* ui) {
    // With no current step only Add Record is decided, enabled when a profile is chosen; other
    // commands keep their state.
    const CTDbfObj* current = GetCurrentRecord();
    if (current == nullptr) {
        if (ui->m_nID == ID_EDIT_ADD_RECORD) ui->Enable(!SelectedProfileKey().IsEmpty());
        return;
    }
    // With a step, Add Record also needs both combos to be non-empty. Other commands are disabled
    // for stored steps and left to the base for user or new ones.
    if (ui->m_nID == ID_EDIT_ADD_RECORD) {
        ui->Enable(IsUserOrNew(current) && GetDlgItemAs<CComboBox>(IDC_HSTEP_HELO).GetCount() > 0 &&
                   GetDlgItemAs<CComboBox>(IDC_HSTEP_PROFILE).GetCount() > 0);
        return;
    }
    if (!IsUserOrNew(current))
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}
