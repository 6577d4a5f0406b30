/*
 * Edits the procedure steps of one airplane and profile, both picked in combos at the top of the
 * form. Choosing either one commits the shown step, refills the step list, and then refills the
 * step type, flap and thrust combos for the current record. The step types come from the profile's
 * operation. Flaps come from the open flap document's rows for the airplane. The thrust list drops
 * maximum settings that have no row in the airplane's jet or prop thrust document. ShowStepParams
 * shows, hides and captions the flap, thrust and three parameter controls. ValidateRecord reads
 * them back, copying hidden values from the stored step. Change hints from the profile and
 * airplane documents patch the two top combos one entry at a time.
 */
#include "apx/profiles/proc_step_form.h"

#include <algorithm>
#include <cstdlib>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/proc_step_doc.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/proc_step_rules.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using namespace apx::profiles;

namespace {

using apx::profiles::rows::Trimmed;

constexpr int kFlapLabel = 618, kThrustLabel = 619, kNumberLabel = 623, kStepLabel = 624;
// Edit and label ids are indexed by parameter number minus one. The third label is the one that
// can carry an NPD thrust unit.
constexpr int kParamEdits[] = {574, 575, 576};
constexpr int kParamLabels[] = {620, 621, 622};
// Stored as the flap id of a step whose type has no flaps, when there is no stored step to copy a
// flap id from.
constexpr const char* kNoFlapId = "-NONE-";

// Lookup of unit texts used to label the third parameter when it holds a thrust.
const apx::core::CodeList& NpdUnits() { return apx::core::StandardCodeList(apx::core::CodeListId::NpdThrustUnits); }

// Linear search that turns a combo's text back into a code-list index. Returns -1 when the text is
// absent, so the callers get -1 both for no selection and for an unknown text.
int IndexOfText(const apx::core::CodeList& list, const CString& text) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetTextAt(i) == text) return i;
    return -1;
}

// The text a parameter shows: thrusts in the airplane's unit when they fit it.
CString ParamShown(const CTProcStep& step, int param) {
    // params is zero-based while param runs from 1 to 3.
    CString text = step.params[static_cast<std::size_t>(param - 1)];
    // Only the third parameter can hold a thrust. Its text is normalized for the step's NPD thrust
    // type, and the raw text stays whenever normalization returns a nonzero code.
    if (param == 3 && IsThrustCaption(step.ParamCaption(3))) {
        CString own = text;
        if (NormalizeStepThrustText(own, step.GetNpdThrustTypeIndex()) == 0) text = own;
    }
    return Trimmed(text);
}

}  // namespace

// Lets the framework create the form from its runtime class.
IMPLEMENT_DYNCREATE(CProcStepForm, CProfileRowForm)

BEGIN_MESSAGE_MAP(CProcStepForm, CProfileRowForm)
ON_CBN_SELCHANGE(IDC_STEP_ACFT, OnAircraftChanged)
ON_CBN_SELCHANGE(kProfileCombo, OnProfileChanged)
ON_CBN_SELCHANGE(IDC_STEP_TYPE, OnStepTypeChanged)
ON_CBN_SELCHANGE(IDC_STEP_THRUST, OnThrustTypeChanged)
END_MESSAGE_MAP()

CProcStepForm::CProcStepForm() : CProfileRowForm(IDD_PROC_STEP_FORM, IDC_STEP_ACFT) {}

// ---- Start

void CProcStepForm::OnInitialUpdate() {
    // The airplane combo is filled and its first entry chosen before the profile combo, because
    // FillProfileCombo leaves the profile list empty while no airplane is chosen.
    FillAirplaneCombo();
    auto& airplanes = GetDlgItemAs<CComboBox>(IDC_STEP_ACFT);
    if (airplanes.GetCurSel() < 0 && airplanes.GetCount() > 0) airplanes.SetCurSel(0);
    FillProfileCombo();
    GetDlgItemAs<CEdit>(IDC_STEP_NUMBER).LimitText(kStepNumberWidth);
    for (std::size_t i = 0; i < 3; ++i) GetDlgItemAs<CEdit>(kParamEdits[i]).LimitText(kStepParamWidths[i]);
    // The base initialization runs after both top combos hold a choice. RefillChoices and
    // ShowRecord follow it because they read the current record.
    CProfileRowForm::OnInitialUpdate();
    RefillChoices(GetCurrentRecord());
    ShowRecord(nullptr);
}

// ---- The chosen airplane, profile and types

CString CProcStepForm::SelectedAirplane() const {
    CString id;
    // No selection yields an empty id, which the callers treat as no airplane chosen.
    if (GetComboCurSelText(this, IDC_STEP_ACFT, id) < 0) return CString();
    return apx::aircraft::NormalizedAirplaneId(id);
}

int CProcStepForm::SelectedOpType() const {
    const CString key = SelectedProfileKey();
    // The operation is the code at position kProfileAcftWidth of the profile key, right after the
    // airplane part. With no profile or an unknown code, departure is assumed.
    const int op = key.IsEmpty() ? -1 : StepOperationList().IndexOfCode(key.GetAt(kProfileAcftWidth));
    return op < 0 ? kOpDep : op;
}

int CProcStepForm::SelectedStepType() const {
    CString text;
    // -1 when nothing is selected or when the text is not in the step type list.
    if (GetComboCurSelText(this, IDC_STEP_TYPE, text) < 0) return -1;
    return IndexOfText(StepTypeList(), text);
}

int CProcStepForm::SelectedThrustType() const {
    CString text;
    if (GetComboCurSelText(this, IDC_STEP_THRUST, text) < 0) return -1;
    return IndexOfText(StepThrustList(), text);
}

// The default null airplane asks about the chosen airplane.
int CProcStepForm::GetSelectedNpdType(const char* airplane) const { return OwnerThrustType(airplane); }

std::unique_ptr<CTProfileRow> CProcStepForm::NewKeyRow() const {
    // The row built with bDefaults false, so its key fields are blanks of their widths rather than
    // placeholders.
    return std::make_unique<CTProcStep>(apx::core::kRecordUserData, false);
}

bool CProcStepForm::PasteSuitsOwner(const CTProfileRow& row) const {
    // The pasted row's airplane and the chosen airplane must share one NPD thrust type.
    return GetSelectedNpdType(row.Aircraft()) == GetSelectedNpdType();
}

// ---- The lists

void CProcStepForm::FillAirplaneCombo() {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_ACFT);
    CString selected;
    // The selected text is kept across the refill. FindStringExact gives -1 when the airplane is
    // gone, and selecting -1 clears the choice.
    GetComboCurSelText(this, IDC_STEP_ACFT, selected);
    if (const auto* doc = dynamic_cast<const CProcStepDoc*>(GetTableDoc()))
        doc->FillKeyCombo(&combo, nullptr, CProcStepDoc::kAircraftCombo);
    else
        combo.ResetContent();
    // An empty previous choice leaves whatever selection the refill set.
    if (!selected.IsEmpty()) combo.SetCurSel(combo.FindStringExact(-1, selected));
}

void CProcStepForm::FillProfileCombo() {
    auto& combo = GetDlgItemAs<CComboBox>(kProfileCombo);
    CString selected = SelectedProfileText();
    // The current record's profile wins over the combo's text, so the list comes back on the shown
    // step's profile.
    if (const auto* step = dynamic_cast<const CTProcStep*>(GetCurrentRecord())) step->GetComboText(selected, kProfileCombo);
    combo.ResetContent();
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    const CString airplane = SelectedAirplane();
    // The combo stays empty without a profile document or a chosen airplane, and so do the step
    // lists that depend on it.
    if (profiles == nullptr || airplane.IsEmpty()) return;
    profiles->FillKeyCombo(&combo, airplane, apx::profiles::kProfileCombo);
    SelectText(kProfileCombo, selected);
}

void CProcStepForm::FillFlapCombo(const CTDbfObj* record) {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_FLAP);
    const auto* step = dynamic_cast<const CTProcStep*>(record);
    combo.ResetContent();
    // The step type comes from the record when one is given, else from the step type combo. That
    // combo must therefore be filled first when the record is null.
    const int stepType = step != nullptr ? step->GetStepTypeIndex() : SelectedStepType();
    const CString airplane = SelectedAirplane();
    if (airplane.IsEmpty() || !StepHasFlaps(stepType)) return;
    auto* lists = apx::app::DocumentLists::Current();
    const auto* flaps = lists != nullptr ? dynamic_cast<const CStaticDoc*>(lists->FindOpenDocument(
                                               RUNTIME_CLASS(CFlapDoc), apx::app::kListStudy))
                                         : nullptr;
    if (flaps == nullptr) return;
    std::vector<CStaticDoc::CDbfObj*> rows;
    // The search key is the airplane followed by kStepFlapWidth wildcards. Each found row's key
    // past the airplane width is a flap id, trimmed for the list.
    flaps->FindRecords(airplane + CString(apx::core::kKeyWildcard, kStepFlapWidth), rows);
    for (const CStaticDoc::CDbfObj* row : rows) combo.AddString(Trimmed(row->GetKey().Mid(kProfileAcftWidth)));
    // Without a record the empty text is selected.
    SelectText(IDC_STEP_FLAP, step != nullptr ? Trimmed(step->flapId) : CString());
}

void CProcStepForm::FillStepTypeCombo(const CTDbfObj* record) {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_TYPE);
    const auto* step = dynamic_cast<const CTProcStep*>(record);
    // The record's operation index can be negative for an unknown code, so it also falls back to
    // departure.
    int op = step != nullptr ? step->GetOpTypeIndex() : SelectedOpType();
    if (op < 0) op = kOpDep;
    StepTypeList().FillStepTypeCombo(combo, op);
    // The record's step type is selected, or the empty text without a record.
    SelectText(IDC_STEP_TYPE, step != nullptr ? StepTypeList().GetTextAt(step->GetStepTypeIndex()) : CString());
}

void CProcStepForm::FillThrustCombo(const CTDbfObj* record) {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_THRUST);
    const auto* step = dynamic_cast<const CTProcStep*>(record);
    const int op = step != nullptr ? step->GetOpTypeIndex() : SelectedOpType();
    const int stepType = step != nullptr ? step->GetStepTypeIndex() : SelectedStepType();
    // The list first holds every thrust setting allowed for the operation and step type. Maximum
    // settings are then pruned only for kOpDep, kOpTgo and kOpCir.
    StepThrustList().FillStepThrustTypeCombo(combo, op, stepType);
    const CString airplane = SelectedAirplane();
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
    if (!airplane.IsEmpty() && airplanes != nullptr && (op == kOpDep || op == kOpTgo || op == kOpCir)) {
        // The maximum settings the airplane has no coefficients for are not offered.
        const int kind = airplanes->GetThrustTypeIndex(airplane);
        // A thrust kind of 0 selects the jet thrust document and 1 the prop one. Any other kind
        // prunes nothing.
        const CRuntimeClass* cls = kind == 0 ? RUNTIME_CLASS(CJetThrustDoc) : kind == 1 ? RUNTIME_CLASS(CPropThrustDoc) : nullptr;
        auto* lists = apx::app::DocumentLists::Current();
        const auto* thrusts =
            cls != nullptr && lists != nullptr ? dynamic_cast<const CStaticDoc*>(lists->FindOpenDocument(cls, apx::app::kListStudy))
                                               : nullptr;
        if (thrusts != nullptr) {
            // Jets check the settings from kThrMaxTakeOff through kThrMaxContinuous, and the
            // others through kThrMaxClimb.
            const int last = kind == 0 ? kThrMaxContinuous : kThrMaxClimb;
            for (int type = kThrMaxTakeOff; type <= last; ++type) {
                // A thrust row is keyed by the airplane plus the one-character setting code. When
                // that key exists, the setting stays in the list.
                if (thrusts->HasKey(airplane + CString(StepThrustList().CodeAt(type), 1))) continue;
                const int at = combo.FindStringExact(-1, StepThrustList().GetTextAt(type));
                if (at >= 0) combo.DeleteString(static_cast<UINT>(at));
            }
        }
    }
    // The record's thrust setting is selected. It stays unselected when pruning has removed it.
    SelectText(IDC_STEP_THRUST, step != nullptr ? StepThrustList().GetTextAt(step->GetThrustTypeIndex()) : CString());
}

void CProcStepForm::RefillChoices(const CTDbfObj* record) {
    // The step types are filled first, because the flap and thrust fillers read SelectedStepType
    // when the record is null.
    FillStepTypeCombo(record);
    FillFlapCombo(record);
    FillThrustCombo(record);
}

void CProcStepForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    // The base class fills the common fields. The three code-backed combos then take the list
    // texts of the step's codes, and the flap id is trimmed.
    CProfileRowForm::GetRecordText(out, record, controlId);
    const auto* step = dynamic_cast<const CTProcStep*>(record);
    if (step == nullptr) return;
    switch (controlId) {
    case IDC_STEP_FLAP: out = Trimmed(step->flapId); break;
    case IDC_STEP_TYPE: out = StepTypeList().GetTextAt(step->GetStepTypeIndex()); break;
    case IDC_STEP_THRUST: out = StepThrustList().GetTextAt(step->GetThrustTypeIndex()); break;
    default: break;
    }
}

// ---- Showing a step

void CProcStepForm::SetParamCaption(int labelId, unsigned captionId, int param) {
    // The caption text is a loaded string resource.
    SetDlgItemText(labelId, CString(apx::platform::loadString(captionId).c_str()));
    // These four captions get the caption alone and no units label.
    if (captionId == kCapClimbAngle || captionId == kCapDescentAngle || captionId == kCapStartThrust ||
        captionId == kCapAccelPercent)
        return;
    // Thrust captions get a unit only on the third label, and only when the airplane has an NPD
    // thrust type. Otherwise only the caption is shown.
    if (IsThrustCaption(captionId)) {
        const int type = GetSelectedNpdType();
        if (labelId == kParamLabels[2] && type >= 0) SetUnitsLabel(labelId, NpdUnits(), type);
        return;
    }
    // Any other caption gets a units label from the form's metric setting and the parameter's
    // format.
    SetFieldUnitsLabel(labelId, IsMetricUnits(), GetStepParamFormat(captionId, param));
}

void CProcStepForm::ShowStepParams(int opType, int stepType, const CTDbfObj* record) {
    const auto* step = dynamic_cast<const CTProcStep*>(record);
    const auto* current = dynamic_cast<const CTProcStep*>(GetCurrentRecord());
    // The flap label and combo are shown together, only for step types that have flaps.
    const bool flaps = StepHasFlaps(stepType);
    GetDlgItem(IDC_STEP_FLAP)->ShowWindow(flaps ? SW_SHOW : SW_HIDE);
    GetDlgItem(kFlapLabel)->ShowWindow(flaps ? SW_SHOW : SW_HIDE);
    if (flaps) {
        CString flap;
        // Without a record, the stored step's flap is kept only when its own type also has flaps.
        // Switching between two flap types therefore keeps the stored flap.
        if (step != nullptr)
            flap = Trimmed(step->flapId);
        else if (current != nullptr && StepHasFlaps(current->GetStepTypeIndex()))
            flap = Trimmed(current->flapId);
        auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_FLAP);
        // A flap missing from the combo triggers a refill before it is selected.
        if (!flap.IsEmpty() && combo.FindStringExact(-1, flap) < 0) FillFlapCombo(step);
        SelectText(IDC_STEP_FLAP, flap);
    }
    // A hidden thrust combo leaves thrustType at kThrNone, and the parameter captions then use
    // kThrNone.
    const bool thrust = StepUsesThrustType(opType, stepType);
    GetDlgItem(IDC_STEP_THRUST)->ShowWindow(thrust ? SW_SHOW : SW_HIDE);
    GetDlgItem(kThrustLabel)->ShowWindow(thrust ? SW_SHOW : SW_HIDE);
    int thrustType = kThrNone;
    if (thrust) {
        auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_THRUST);
        if (step != nullptr) {
            const CString name = StepThrustList().GetTextAt(step->GetThrustTypeIndex());
            if (combo.FindStringExact(-1, name) < 0) FillThrustCombo(step);
            SelectText(IDC_STEP_THRUST, name);
        } else if (combo.GetCurSel() < 0 && combo.GetCount() > 0) {
            combo.SetCurSel(0);
        }
        thrustType = SelectedThrustType();
    }
    for (int p = 1; p <= 3; ++p) {
        const int edit = kParamEdits[p - 1], label = kParamLabels[p - 1];
        // The caption depends on the parameter, step type, operation and thrust. A caption that
        // IsStepCaption rejects hides both the edit and its label.
        const unsigned caption = GetStepParamCaption(p, stepType, opType, thrustType);
        const bool shown = IsStepCaption(caption);
        GetDlgItem(edit)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        GetDlgItem(label)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        if (!shown) continue;
        CString text;
        // Without a record, the stored step's value is shown only when its caption for this
        // parameter matches. Otherwise the edit is cleared, so a value never lands in a field of
        // another meaning.
        if (step != nullptr)
            text = ParamShown(*step, p);
        else if (current != nullptr && current->ParamCaption(p) == caption)
            text = ParamShown(*current, p);
        SetDlgItemText(edit, text);
        SetParamCaption(label, caption, p);
    }
}

void CProcStepForm::ShowRecord(CTDbfObj* record) {
    // A null record means the form's current record.
    auto* step = dynamic_cast<CTProcStep*>(record != nullptr ? record : GetCurrentRecord());
    if (step == nullptr) {
        SetDlgItemText(IDC_STEP_NUMBER, "");
    } else {
        const CString airplane = Trimmed(step->Aircraft());
        CString profile;
        step->GetComboText(profile, kProfileCombo);
        // The profile and flap lists are rebuilt only when the step belongs to another airplane
        // than the chosen one.
        const bool airplaneChanged = Trimmed(SelectedAirplane()) != airplane;
        if (airplaneChanged) {
            SelectText(IDC_STEP_ACFT, airplane);
            FillProfileCombo();
            FillFlapCombo(step);
        }
        const bool profileChanged = SelectedProfileText() != profile;
        if (profileChanged) SelectText(kProfileCombo, profile);
        // A new airplane or profile refills both the step types and the thrusts. Otherwise the
        // thrusts are refilled only when the step type differs, because the thrust list depends on
        // it.
        if (profileChanged || airplaneChanged) {
            FillStepTypeCombo(step);
            FillThrustCombo(step);
        } else if (SelectedStepType() != step->GetStepTypeIndex()) {
            FillThrustCombo(step);
        }
        SelectText(IDC_STEP_TYPE, StepTypeList().GetTextAt(step->GetStepTypeIndex()));
        SetDlgItemText(IDC_STEP_NUMBER, Trimmed(step->stepNumber));
    }
    // Without a step, the captions follow the step type combo.
    const int stepType = step != nullptr ? step->GetStepTypeIndex() : SelectedStepType();
    ShowStepParams(SelectedOpType(), stepType, step);
    CProfileRowForm::ShowRecord(record);
    // All controls are disabled while there is no step.
    EnableControls(step != nullptr);
}

// ---- Reading a step

int CProcStepForm::ValidateRecord(CTDbfObj* record) {
    // Returns 0, or the field that failed: 1 for the airplane, 3 for the profile, 5 for the
    // number, 6 for the step type, 7 for the flap, 8 for the thrust, and kFirstParamField plus p
    // minus 1 for a parameter.
    auto* step = static_cast<CTProcStep*>(record);
    // A new step keeps nothing of a stored one for what the form does not show.
    const auto* current = dynamic_cast<const CTProcStep*>(GetCurrentRecord());
    // A current record that is itself new has nothing stored to copy.
    if (current != nullptr && (current->GetFlags() & apx::core::kRecordNew)) current = nullptr;
    const CString airplane = SelectedAirplane();
    if (airplane.IsEmpty()) return 1;
    const CString profile = SelectedProfileKey();
    if (profile.IsEmpty()) return 3;
    step->SetProfileKey(profile);
    // With no NPD type, -1 is clamped to index 0's code.
    step->npdThrustType = apx::noise::GetNpdThrustTypeCode(std::max(0, GetSelectedNpdType()));
    CString number;
    GetDlgItemText(IDC_STEP_NUMBER, number);
    if (apx::core::IsBlank(number)) return 5;
    step->stepNumber = number;
    const int stepType = SelectedStepType();
    if (stepType < 0) return 6;
    step->stepType = StepTypeList().CodeAt(stepType);
    if (!StepHasFlaps(stepType)) {
        // A step type without flaps keeps the stored flap id, or kNoFlapId for a new step.
        step->flapId = current != nullptr ? current->flapId : CString(kNoFlapId);
    } else {
        CString flap;
        if (GetComboCurSelText(this, IDC_STEP_FLAP, flap) < 0) return 7;
        step->flapId = Trimmed(flap);
        // The typed flap is padded to kStepFlapWidth.
        apx::core::PadRight(step->flapId, kStepFlapWidth, ' ');
    }
    const int op = SelectedOpType();
    int thrust = kThrNone;
    // A hidden thrust combo keeps the stored setting. A new step of an idle type gets
    // kThrIdleApproach, and any other new step stays at kThrNone.
    if (StepUsesThrustType(op, stepType)) {
        const int chosen = SelectedThrustType();
        thrust = chosen < 0 ? kThrNone : chosen;
    } else if (current != nullptr) {
        thrust = current->GetThrustTypeIndex();
    } else if (stepType == kStepLevelIdle || stepType == kStepDescendIdle) {
        thrust = kThrIdleApproach;
    }
    // This happens only when the stored step's thrust code is not in the list.
    if (thrust < 0) return 8;
    step->thrustType = StepThrustList().CodeAt(thrust);
    CString typedThrust;
    for (int p = 1; p <= 3; ++p) {
        CString& text = step->params[static_cast<std::size_t>(p - 1)];
        const unsigned caption = GetStepParamCaption(p, stepType, op, thrust);
        // Hidden parameters keep the stored text. A new step gets the formatted default of the
        // parameter's format instead.
        if (!IsStepCaption(caption)) {
            if (current != nullptr) {
                text = current->params[static_cast<std::size_t>(p - 1)];
            } else {
                const auto& format = GetStepParamFormat(caption, p);
                format.Format(text, format.GetDefault(), IsMetricUnits() != FALSE);
            }
            continue;
        }
        CString typed;
        GetDlgItemText(kParamEdits[p - 1], typed);
        // A blank visible parameter fails on its own field number.
        if (apx::core::IsBlank(typed)) return kFirstParamField + p - 1;
        // The third parameter keeps the typed thrust text untouched, so its own layout survives
        // into the record.
        if (p == 3 && IsThrustCaption(caption)) {
            typedThrust = typed;
            text = typed;
        } else {
            text = Trimmed(typed);
            // Other parameters are trimmed and then padded on the left to the width of their
            // format, which right-justifies them.
            apx::core::PadLeft(text, static_cast<std::uint8_t>(GetStepParamFormat(caption, p).GetWidth()), ' ');
        }
    }
    // Normalize(true) justifies every parameter to its column width, so the typed thrust is put
    // back after it.
    step->Normalize(true);
    // The document checks the thrust in the airplane's unit as typed.
    if (!typedThrust.IsEmpty()) step->params[2] = typedThrust;
    return 0;
}

CStaticDoc::CTDbfObj* CProcStepForm::NewRecordObject() {
    const CStaticDoc* doc = GetTableDoc();
    // Each missing prerequisite shows an input error and creates nothing: an airplane, a profile,
    // and flaps when the chosen step type needs them.
    if (SelectedAirplane().IsEmpty()) {
        if (doc != nullptr) doc->ShowIdMessage(IDS_NO_CIVIL_AIRPLANE, IDS_INPUT_ERROR);
        return nullptr;
    }
    const CString profile = SelectedProfileKey();
    if (profile.IsEmpty()) {
        if (doc != nullptr) doc->ShowIdMessage(IDS_NO_PROFILE, IDS_INPUT_ERROR);
        return nullptr;
    }
    const int stepType = SelectedStepType();
    auto& flaps = GetDlgItemAs<CComboBox>(IDC_STEP_FLAP);
    if (StepHasFlaps(stepType) && flaps.GetCount() == 0) {
        if (doc != nullptr) doc->ShowIdMessage(IDS_NO_FLAPS, IDS_INPUT_ERROR);
        return nullptr;
    }
    // The base class builds the row, and this form fills in the choices from the combos.
    auto* step = dynamic_cast<CTProcStep*>(CProfileRowForm::NewRecordObject());
    if (step == nullptr) return nullptr;
    step->SetProfileKey(profile);
    if (stepType >= 0) step->stepType = StepTypeList().CodeAt(stepType);
    const int thrust = SelectedThrustType();
    // A missing thrust choice is stored as kThrNone.
    step->thrustType = StepThrustList().CodeAt(thrust < 0 ? kThrNone : thrust);
    if (StepHasFlaps(stepType)) {
        // The first flap is chosen when none is selected. The combo is non-empty here, because of
        // the check above.
        if (flaps.GetCurSel() < 0) flaps.SetCurSel(0);
        CString flap;
        flaps.GetLBText(flaps.GetCurSel(), flap);
        step->flapId = flap;
    }
    // The number is the next one after the listed numbers, bounded by the number format's maximum.
    step->stepNumber.Format("%d", NextListedNumber(RecordList(), static_cast<int>(StepNumberFormat().GetMax())));
    // The parameters start empty, and the user must type them.
    for (CString& param : step->params) param.Empty();
    step->npdThrustType = apx::noise::GetNpdThrustTypeCode(std::max(0, GetSelectedNpdType()));
    // Normalize(false) normalizes only the key.
    step->Normalize(false);
    return step;
}

BOOL CProcStepForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    const auto* current = dynamic_cast<const CTProcStep*>(GetCurrentRecord());
    const auto* edited = dynamic_cast<const CTProcStep*>(record);
    // Only a stored step is compared. New steps and missing records go straight to the base
    // prompt.
    if (current != nullptr && edited != nullptr && !(current->GetFlags() & apx::core::kRecordNew)) {
        CTProcStep before(*current), after(*edited);
        // The NPD thrust type is copied from the edited step, so a change of it never counts as an
        // edit.
        before.npdThrustType = after.npdThrustType;
        if (IsThrustCaption(after.ParamCaption(3))) {
            for (CTProcStep* step : {&before, &after}) {
                CString text = step->params[2];
                // Both thrust texts are normalized with kThrustOther. Two layouts of one value
                // then compare equal, and a text that fails to normalize is compared as it is.
                if (NormalizeStepThrustText(text, apx::noise::kThrustOther) == 0) step->params[2] = text;
            }
        }
        // Equal copies return FALSE with no prompt.
        if (before.IsEqual(&after)) return FALSE;
    }
    return CProfileRowForm::AskCommitIfChanged(record, ask);
}

// ---- Enabling

BOOL CProcStepForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child != nullptr ? child->GetDlgCtrlID() : 0;
    // The airplane and profile combos stay enabled even without a step, so another owner can be
    // chosen.
    if (id == IDC_STEP_ACFT || id == kProfileCombo) return TRUE;
    const auto* step = dynamic_cast<const CTProcStep*>(GetCurrentRecord());
    if (step == nullptr) return FALSE;
    if (id == kRecordList) return TRUE;
    // Fields are editable only when enabling is asked for and the step is user data or new.
    const bool editable = enable && IsUserOrNew(step);
    const int op = SelectedOpType(), stepType = SelectedStepType();
    switch (id) {
    case kNumberLabel:
    case kStepLabel: return TRUE;
    case IDC_STEP_NUMBER:
    case IDC_STEP_TYPE: return editable;
    case kFlapLabel: return StepHasFlaps(stepType);
    case IDC_STEP_FLAP: return editable && StepHasFlaps(stepType);
    // The thrust label follows whether the thrust combo has any entries, not whether it is shown.
    case kThrustLabel: return GetDlgItemAs<CComboBox>(IDC_STEP_THRUST).GetCount() > 0;
    case IDC_STEP_THRUST: return editable && GetDlgItemAs<CComboBox>(IDC_STEP_THRUST).GetCount() > 0;
    default: break;
    }
    for (int p = 1; p <= 3; ++p) {
        if (id != kParamEdits[p - 1] && id != kParamLabels[p - 1]) continue;
        // A parameter's edit and label are enabled only when its caption is real. The label is
        // then enabled even for a step that is not editable.
        const bool real = IsStepCaption(GetStepParamCaption(p, stepType, op, SelectedThrustType() < 0 ? kThrNone : SelectedThrustType()));
        return real && (id == kParamLabels[p - 1] || editable);
    }
    // Remaining static controls stay enabled, and all other controls follow the editable flag.
    return dynamic_cast<CStatic*>(child) != nullptr ? TRUE : editable;
}

// ---- Changes of the choices

void CProcStepForm::OnAircraftChanged() {
    // The step is committed under its own airplane first; a failed commit keeps it.
    if (!CommitBeforeChoice(IDC_STEP_ACFT)) return;
    // The profile selection is cleared before the list is rebuilt for the new airplane.
    GetDlgItemAs<CComboBox>(kProfileCombo).SetCurSel(-1);
    FillProfileCombo();
    // The step list is refilled before the choices and the shown step, because both read the
    // current record.
    FillList(nullptr);
    RefillChoices(GetCurrentRecord());
    ShowRecord(nullptr);
}

void CProcStepForm::OnProfileChanged() {
    // A failed commit leaves the old profile chosen and the form unchanged.
    if (!CommitBeforeChoice(kProfileCombo)) return;
    FillList(nullptr);
    RefillChoices(GetCurrentRecord());
    ShowRecord(nullptr);
}

void CProcStepForm::OnStepTypeChanged() {
    const int stepType = SelectedStepType();
    // The flap combo is filled only when it is empty and an airplane and profile are chosen.
    if (!SelectedAirplane().IsEmpty() && !SelectedProfileKey().IsEmpty() && StepHasFlaps(stepType) &&
        GetDlgItemAs<CComboBox>(IDC_STEP_FLAP).GetCount() == 0)
        FillFlapCombo(nullptr);
    // The thrust list depends on the step type, so it is rebuilt. The stored step's setting is
    // then reselected when it is still offered.
    FillThrustCombo(nullptr);
    if (const auto* current = dynamic_cast<const CTProcStep*>(GetCurrentRecord())) {
        auto& thrusts = GetDlgItemAs<CComboBox>(IDC_STEP_THRUST);
        const int at = thrusts.FindStringExact(-1, StepThrustList().GetTextAt(current->GetThrustTypeIndex()));
        if (at >= 0) thrusts.SetCurSel(at);
    }
    // A null record makes the captions and values follow the combos, keeping stored values only
    // where the captions match.
    ShowStepParams(SelectedOpType(), stepType, nullptr);
    EnableControls(GetCurrentRecord() != nullptr);
}

void CProcStepForm::OnThrustTypeChanged() {
    ShowStepParams(SelectedOpType(), SelectedStepType(), nullptr);
    // A new thrust type can change the parameter captions and which parameters are shown.
    EnableControls(GetCurrentRecord() != nullptr);
}

void CProcStepForm::RefreshChosen() {
    // The list is refilled first, because the choices and the shown step use the current record.
    FillList(nullptr);
    RefillChoices(GetCurrentRecord());
    ShowRecord(nullptr);
}

namespace {

// The airplane and profile-list text of a profile or step row; false for a row that names
// no single profile (a pattern).
bool ProfileEntryOf(const apx::core::CTDbfObj* row, CString& airplane, CString& text) {
    if (const auto* profile = dynamic_cast<const CTProfile*>(row)) {
        airplane = Trimmed(profile->Aircraft());
        profile->GetComboText(text, kProfileCombo);
    } else if (const auto* step = dynamic_cast<const CTProfileRow*>(row)) {
        airplane = Trimmed(step->Aircraft());
        step->GetComboText(text, kProfileCombo);
    } else {
        return false;
    }
    // A wildcard in either the airplane or the profile text marks a pattern row.
    return text.Find(apx::core::kKeyWildcard) < 0 && airplane.Find(apx::core::kKeyWildcard) < 0;
}

}  // namespace

void CProcStepForm::ProfileEntryChanged(const ChangeHint& hint) {
    // A replacement counts as both a leaving entry and a coming one.
    const bool leaves = hint.kind == ChangeHint::kDeleted || hint.kind == ChangeHint::kReplaced;
    const bool comes = hint.kind == ChangeHint::kAdded || hint.kind == ChangeHint::kReplaced;
    CString oldOwner, oldText, newOwner, newText;
    // Any pattern row leads to a full refill of the profile combo and the choices.
    if ((leaves && !ProfileEntryOf(hint.record, oldOwner, oldText)) ||
        (comes && !ProfileEntryOf(hint.kind == ChangeHint::kAdded ? hint.record : hint.second, newOwner, newText))) {
        FillProfileCombo();
        RefreshChosen();
        return;
    }
    const CString airplane = Trimmed(SelectedAirplane()), selected = SelectedProfileText();
    auto& combo = GetDlgItemAs<CComboBox>(kProfileCombo);
    bool chosen = false;
    // Only entries of the chosen airplane are in the combo. For example, renaming the selected
    // profile A to B deletes A and sets chosen, adds B, and then selects B and refreshes.
    if (leaves && oldOwner == airplane) {
        if (const int at = combo.FindStringExact(-1, oldText); at >= 0) {
            chosen = oldText == selected;
            combo.DeleteString(static_cast<UINT>(at));
        }
    }
    if (comes && newOwner == airplane && combo.FindStringExact(-1, newText) < 0) combo.AddString(newText);
    // When the deleted entry was not the selection and a selection remains, nothing else changes.
    if (!chosen && combo.GetCurSel() >= 0) return;
    // The chosen profile went: its new name, else the first, is chosen.
    SelectText(kProfileCombo, chosen && comes ? newText : CString());
    RefreshChosen();
}

void CProcStepForm::AirplaneEntryChanged(const ChangeHint& hint) {
    const bool leaves = hint.kind == ChangeHint::kDeleted || hint.kind == ChangeHint::kReplaced;
    const bool comes = hint.kind == ChangeHint::kAdded || hint.kind == ChangeHint::kReplaced;
    // Any row that is not a CTAcft makes the cast null, which triggers the full refill below.
    const auto* gone = leaves ? dynamic_cast<const apx::aircraft::CTAcft*>(hint.record) : nullptr;
    const auto* come = comes ? dynamic_cast<const apx::aircraft::CTAcft*>(
                                   hint.kind == ChangeHint::kAdded ? hint.record : hint.second)
                             : nullptr;
    if ((leaves && gone == nullptr) || (comes && come == nullptr)) {
        FillAirplaneCombo();
        FillProfileCombo();
        RefreshChosen();
        return;
    }
    auto& combo = GetDlgItemAs<CComboBox>(IDC_STEP_ACFT);
    const CString selected = Trimmed(SelectedAirplane());
    bool chosen = false;
    if (gone != nullptr) {
        if (const int at = combo.FindStringExact(-1, Trimmed(gone->Id())); at >= 0) {
            // chosen is set when the removed airplane was the selected entry.
            chosen = at == combo.GetCurSel();
            combo.DeleteString(static_cast<UINT>(at));
        }
    }
    if (come != nullptr) {
        // Listed while its noise is in pounds or percent; the entry carries that unit.
        const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
        const int type = CNoiseGroupDoc::GetThrustTypeIndex(airplanes != nullptr ? airplanes->NoiseDoc() : nullptr,
                                                            come->noiseId);
        // Only airplanes whose noise group uses pounds or percent are listed. Airplanes of any
        // other type only leave the combo.
        if (type == apx::noise::kThrustPounds || type == apx::noise::kThrustPercent) {
            const CString id = Trimmed(come->Id());
            int at = combo.FindStringExact(-1, id);
            if (at < 0) at = combo.AddString(id);
            // The item data holds the NPD thrust type shifted left by 8 bits.
            combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<long>(type << 8)));
            // The new entry is selected when it replaces the chosen airplane or when it carries
            // the chosen airplane's id.
            if (chosen || id == selected) {
                combo.SetCurSel(at);
                chosen = true;
            }
        }
    }
    // The lists stay as they are when the selection is untouched. Otherwise the first airplane is
    // chosen when none is, and the profiles and steps are rebuilt.
    if (!chosen && combo.GetCurSel() >= 0) return;
    if (combo.GetCurSel() < 0 && combo.GetCount() > 0) combo.SetCurSel(0);
    FillProfileCombo();
    RefreshChosen();
}

BOOL CProcStepForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Changes in the profile and airplane documents patch the top combos. Changes from any other
    // sender refill the step choices.
    if (dynamic_cast<CProfDoc*>(sender) != nullptr)
        ProfileEntryChanged(*hint);
    else if (dynamic_cast<CAcftDoc*>(sender) != nullptr)
        AirplaneEntryChanged(*hint);
    else
        RefillChoices(GetCurrentRecord());
    // The parameters are always re-shown from the current record, because any of the lists may
    // have changed.
    ShowStepParams(SelectedOpType(), SelectedStepType(), GetCurrentRecord());
    return TRUE;
}

BOOL CProcStepForm::OnDocHint(CView* sender, ChangeHint* hint) {
    // Only a reload that comes from no view refills the lists here. Every hint still goes on to
    // the base class.
    if (hint != nullptr && hint->kind == ChangeHint::kReload && sender == nullptr) {
        const CString selected = SelectedProfileText();
        FillProfileCombo();
        // The step types depend on the chosen profile's operation, so they are refilled when the
        // reload changed the selection.
        if (SelectedProfileText() != selected) FillStepTypeCombo(nullptr);
        RefillChoices(GetCurrentRecord());
    }
    return CProfileRowForm::OnDocHint(sender, hint);
}

// The edit commands follow the step's kind, and never touch a reserved profile.
void CProcStepForm::OnUpdateEditCommand(CCmdUI* ui) {
    // While the chosen profile is reserved, every edit command is disabled.
    if (IsChosenProfileReserved()) {
        ui->Enable(FALSE);
        return;
    }
    const CTDbfObj* current = GetCurrentRecord();
    // Adding needs a non-empty airplane list and profile list, and either no current step or a
    // current step that is user data or new.
    if (ui->m_nID == ID_EDIT_ADD_RECORD) {
        const bool lists = GetDlgItemAs<CComboBox>(IDC_STEP_ACFT).GetCount() > 0 &&
                           GetDlgItemAs<CComboBox>(kProfileCombo).GetCount() > 0;
        ui->Enable(lists && (current == nullptr || IsUserOrNew(current)));
        return;
    }
    if (current == nullptr) {
        OnUpdateRecordCommand(ui);
        return;
    }
    // Steps that are neither user data nor new are read-only, so their edit commands are disabled.
    if (!IsUserOrNew(current))
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}
