/*
 * Implements a read-only form that evaluates a general thrust row of the open table for the chosen
 * airplane. All inputs, the ISA switch and the last result live in one static State, so they
 * persist across views and reopenings. Calculate is the central path: it optionally refreshes the
 * ISA temperature, then reads each box through ReadInput into State in English units and builds a
 * typed record from the current row. It passes that record to ComputeGeneralThrust with the
 * altitude raised by the airport elevation, and ShowResult prints pounds plus an optional
 * percentage. Selecting an airplane, changing a document or pressing the ISA checkbox recalculates
 * silently; only the Calculate button reports errors.
 */
#include "apx/aircraft/thrust_calculator.h"

#include <cmath>
#include <cstdlib>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/thrust_calculation.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/frame.h"

using apx::aircraft::CTJetThrustGeneral;

namespace {

// Dialog control ids. The Label ids are static texts that carry the units and are quoted by name
// in input error messages.
constexpr int kAirplane = 615;
constexpr int kAltitude = 560, kAltitudeLabel = 618;
constexpr int kTemperature = 561, kTemperatureLabel = 619;
constexpr int kSpeed = 559, kSpeedLabel = 624;
constexpr int kPower = 564, kPowerLabel = 622, kPowerType = 621;
constexpr int kIsa = 667;
constexpr int kCalculate = 774;
constexpr int kThrust = 562, kPercent = 563;

const apx::core::RealFieldFormat& SpeedFormat() { return apx::core::RealFormat18; }
const apx::core::RealFieldFormat& AltitudeFormat() { return apx::core::RealFormat16; }
const apx::core::RealFieldFormat& TemperatureFormat() { return apx::core::RealFormat42; }
const apx::core::RealFieldFormat& EprFormat() { return apx::core::RealFormat6; }
const apx::core::RealFieldFormat& N1Format() { return apx::core::RealFormat7; }
const apx::core::RealFieldFormat& PercentFormat() { return apx::core::RealFormat5; }

// Returns null for the power box and any other control. ShowQuantity dereferences the result, so
// it may only be given speed, altitude or temperature.
const apx::core::RealFieldFormat* FormatOf(int controlId) {
    switch (controlId) {
    case kSpeed: return &SpeedFormat();
    case kAltitude: return &AltitudeFormat();
    case kTemperature: return &TemperatureFormat();
    default: return nullptr;
    }
}

// Rounds half away from zero. For example, RoundedTo(48.25, 1) scales to 482.5, rounds to 483 and
// gives 48.3.
double RoundedTo(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(x * scale) / scale;  // halves away from zero
}

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

// Null when the application is not a CStudyApp or has no open study, which makes the view fall
// back to English units and zero elevation.
const CStudyDoc* OpenStudy() {
    const auto* app = dynamic_cast<const CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CThrustCalculator, CJetThrustGeneralForm)

BEGIN_MESSAGE_MAP(CThrustCalculator, CJetThrustGeneralForm)
ON_CBN_SELCHANGE(kAirplane, OnAirplaneSelected)
ON_BN_CLICKED(kCalculate, OnCalculate)
ON_BN_CLICKED(kIsa, OnIsaClicked)
ON_EN_KILLFOCUS(kAltitude, OnAltitudeLeft)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(57604, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_COMMIT_RECORD, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_REVERT_RECORD, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(33018, OnUpdateBlankPane)
ON_UPDATE_COMMAND_UI(33019, OnUpdateBlankPane)
ON_UPDATE_COMMAND_UI(33020, OnUpdateBlankPane)
END_MESSAGE_MAP()

CThrustCalculator::State& CThrustCalculator::CalculatorState() {
    // One State for every calculator view, created on first use and kept until the program ends.
    static State state;
    return state;
}

CThrustCalculator::CThrustCalculator() : CJetThrustGeneralForm(IDD_THRUST_CALCULATOR) {}

bool CThrustCalculator::Metric() const {
    const CStudyDoc* study = OpenStudy();
    return study != nullptr && study->GetHeader().units == 1;
}

double CThrustCalculator::AirportElevation() const {
    const CStudyDoc* study = OpenStudy();
    if (study == nullptr) return 0.0;
    const double elevation = study->GetHeader().elevation;
    // The study stores the elevation in metres when its units are metric, and the calculation
    // always needs feet.
    return Metric() ? apx::core::ConvertUnits(elevation, apx::core::kUnitM, apx::core::kUnitFt) : elevation;
}

void CThrustCalculator::OnInitialUpdate() {
    State& state = CalculatorState();
    // The stored airplane is matched case-insensitively as a prefix of each combo entry. When
    // nothing matches, the first entry is taken, and with an empty list the selection is cleared.
    CComboBox& combo = GetDlgItemAs<CComboBox>(kAirplane);
    combo.ResetContent();
    if (const auto* doc = dynamic_cast<const CJetThrustGeneralDoc*>(GetDocument()))
        doc->FillKeyCombo(&combo, static_cast<unsigned>(kAirplane));
    int at = -1;
    for (int i = 0; i < combo.GetCount() && at < 0 && !state.airplane.IsEmpty(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (entry.Left(state.airplane.GetLength()).CompareNoCase(state.airplane) == 0) at = i;
    }
    if (at < 0 && combo.GetCount() > 0) at = 0;
    combo.SetCurSel(at);
    // The full entry text replaces the stored airplane, so later prefix matches and PercentageText
    // use the complete text.
    if (at >= 0)
        combo.GetLBText(at, state.airplane);
    else
        state.airplane.Empty();
    // The units labels are set before the base initialisation and are chosen by the study's unit
    // system.
    const bool metric = Metric();
    SetFieldUnitsLabel(kSpeedLabel, metric, SpeedFormat());
    SetFieldUnitsLabel(kAltitudeLabel, metric, AltitudeFormat());
    SetFieldUnitsLabel(kTemperatureLabel, metric, TemperatureFormat());
    CAPXFormView::OnInitialUpdate();
    // Null selects the view's current record.
    ShowRecord(nullptr);
}

void CThrustCalculator::EnableControls(BOOL) {
    // The argument is ignored: inputs stay enabled and outputs stay disabled whatever the caller
    // asks. The temperature box is locked while ISA supplies the value.
    GetDlgItem(kTemperature)->EnableWindow(!CalculatorState().isa);
    for (int id : {kAirplane, kAltitude, kSpeed, kPower, kIsa, kCalculate}) GetDlgItem(id)->EnableWindow(TRUE);
    for (int id : {kThrust, kPercent, kRecordList, 613}) GetDlgItem(id)->EnableWindow(FALSE);
}

// Nothing is written. The current record is returned as is.
CStaticDoc::CTDbfObj* CThrustCalculator::CommitRecord(BOOL) { return GetCurrentRecord(); }

void CThrustCalculator::ShowQuantity(int controlId, double englishValue) {
    const apx::core::RealFieldFormat& format = *FormatOf(controlId);
    const bool metric = Metric();
    CString text;
    // State holds English units, so the value is converted to metric for display only when the
    // study is metric.
    format.Format(text, format.ConvertValue(englishValue, false, metric), metric);
    SetDlgItemText(controlId, Trimmed(text));
}

void CThrustCalculator::ShowRecord(CTDbfObj* record) {
    const State& state = CalculatorState();
    const auto* row = dynamic_cast<const CTJetThrustGeneral*>(record != nullptr ? record : GetCurrentRecord());
    // The power-setting type comes from the row's setting code: -1 without a row or for a code the
    // list does not know.
    const int type = row != nullptr ? apx::aircraft::PowerSettingList().IndexOfCode(row->setting) : -1;
    SetDlgItemText(kPowerType, type >= 0 ? apx::aircraft::PowerSettingList().GetTextAt(type) : CString());
    ShowQuantity(kAltitude, state.altitude);
    ShowQuantity(kSpeed, state.speed);
    ShowQuantity(kTemperature, state.temperature);
    CheckDlgButton(kIsa, state.isa ? BST_CHECKED : BST_UNCHECKED);
    // The power setting with its format's two decimals, so that it reads back as stored.
    CString power;
    (type == 1 ? N1Format() : EprFormat()).Format(power, state.power, false);
    SetDlgItemText(kPower, Trimmed(power));
    EnableControls(TRUE);
    // Showing a record clears any earlier result until Calculate runs again.
    ShowResult(FALSE);
}

// Replaces the first %s of the resource message with the label's current text, titles the box with
// the frame caption and returns focus to the bad control.
void CThrustCalculator::ReportInputError(unsigned messageId, int labelId, int controlId) {
    CString label;
    GetDlgItemText(labelId, label);
    std::string text = apx::platform::loadString(messageId);
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, label.str());
    CString title;
    if (CFrameWnd* frame = GetParentFrame()) frame->GetWindowText(title);
    apx::platform::showMessage(text, title.str(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* box = GetDlgItem(controlId)) box->SetFocus();
}

// Parse returns 0 for valid text or a message id otherwise. State changes only on success and is
// stored as float. Controls without a check return TRUE untouched.
BOOL CThrustCalculator::ReadInput(int controlId, BOOL showErrors) {
    State& state = CalculatorState();
    CString text;
    GetDlgItemText(controlId, text);
    int id = 0;
    int label = 0;
    if (const apx::core::RealFieldFormat* format = FormatOf(controlId)) {
        label = controlId == kSpeed ? kSpeedLabel : controlId == kAltitude ? kAltitudeLabel : kTemperatureLabel;
        const bool metric = Metric();
        id = format->Parse(text, metric);
        if (id == 0) {
            // Converts from the display units (metric when the study is) to English units for
            // storage.
            const auto value = static_cast<float>(format->ConvertValue(std::atof(text), metric, false));
            (controlId == kSpeed ? state.speed : controlId == kAltitude ? state.altitude : state.temperature) = value;
        }
    } else if (controlId == kPower) {
        label = kPowerLabel;
        const auto* row = dynamic_cast<const CTJetThrustGeneral*>(GetCurrentRecord());
        // -2 marks a missing row and is reported as a data error. -1 marks a setting outside the
        // list and is reported as an invalid value.
        const int type = row != nullptr ? apx::aircraft::PowerSettingList().IndexOfCode(row->setting) : -2;
        if (type == -2) {
            id = IDS_DATA_ERROR;
        } else if (type < 0) {
            id = IDS_VALUE_INVALID;
        } else {
            id = (type == 1 ? N1Format() : EprFormat()).Parse(text, false);
            // Power is stored as entered, with no unit conversion.
            if (id == 0) state.power = static_cast<float>(std::atof(text));
        }
    } else {
        return TRUE;
    }
    if (id == 0) return TRUE;
    if (showErrors) ReportInputError(static_cast<unsigned>(id), label, controlId);
    return FALSE;
}

// Needs a valid altitude. On failure, the altitude error is followed by an ISA failure message and
// the temperature is left as it was.
BOOL CThrustCalculator::ComputeIsaTemperature(BOOL showErrors) {
    if (!ReadInput(kAltitude, showErrors)) {
        if (showErrors)
            apx::platform::showMessage(apx::platform::loadString(IDS_ISA_FAILED), apx::platform::loadString(IDS_DATA_ERROR),
                                       MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Only GetTemperature is used below, and it reads neither the pressure nor lapseFromReference.
    const apx::aircraft::StandardAtmosphere sea{0.0, 59.0, 29.92, 1};
    State& state = CalculatorState();
    // State keeps the altitude above the airport, so the elevation is added to measure from sea
    // level.
    const double isa = sea.GetTemperature(state.altitude + AirportElevation(), false);
    // Rounded in Fahrenheit to the temperature format's decimals, so the stored value matches what
    // the box shows.
    state.temperature = static_cast<float>(RoundedTo(isa, TemperatureFormat().GetDecimals()));
    ShowQuantity(kTemperature, state.temperature);
    return TRUE;
}

BOOL CThrustCalculator::Calculate(BOOL showErrors) {
    State& state = CalculatorState();
    // The result is not checked: the loop below reads the altitude again and stops there on the
    // same error.
    if (state.isa) ComputeIsaTemperature(showErrors);
    // With ISA on the computed temperature stands: the box shows it only within its range.
    for (int id : {kSpeed, kAltitude, kTemperature, kPower}) {
        if (id == kTemperature && state.isa) continue;
        if (!ReadInput(id, showErrors)) return FALSE;
    }
    const CTDbfObj* current = GetCurrentRecord();
    // Without a current row there is nothing to evaluate, so the result is zeroed and the output
    // boxes are blanked.
    if (current == nullptr) {
        state.result = 0.0f;
        ShowResult(FALSE);
        return FALSE;
    }
    apx::aircraft::CJetThrustGeneral row(apx::core::kRecordUserData);
    // Copies the current table row into a typed record whose text coefficients
    // ComputeGeneralThrust reads.
    row.SetFromText(current);
    const double thrust =
        apx::aircraft::ComputeGeneralThrust(row, state.altitude + AirportElevation(), state.speed, state.temperature,
                                            state.power);
    // Stored in whole pounds. For example, 12345.6 becomes 12346.
    state.result = static_cast<float>(std::round(static_cast<float>(thrust)));
    ShowResult(TRUE);
    return TRUE;
}

CString CThrustCalculator::PercentageText() const {
    const State& state = CalculatorState();
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
    // Every missing piece below yields an empty text, which ShowResult turns into a hidden percent
    // box.
    if (state.airplane.IsEmpty() || airplanes == nullptr) return CString();
    const CString id = apx::aircraft::NormalizedAirplaneId(state.airplane);
    CString noiseId;
    if (airplanes->GetNoiseGroupTypes(id, &noiseId) < 0) return CString();
    // A percentage is shown only for airplanes whose noise group expresses thrust in percent.
    if (CNoiseGroupDoc::GetThrustTypeIndex(airplanes->NoiseDoc(), noiseId) != apx::noise::kThrustPercent)
        return CString();
    const auto* airplane = dynamic_cast<const apx::aircraft::CAcft*>(airplanes->FindRecord(id));
    if (airplane == nullptr) return CString();
    // Without a static thrust the percentage is infinite, outside the range: the unit alone.
    if (airplane->staticThrust == 0) return " %";
    // The percentage is rounded to one decimal. For example, 20000 lb against a static thrust of
    // 25000 lb gives 80.0.
    const double percent = RoundedTo(state.result / airplane->staticThrust * 100.0, 1);
    CString text;
    double checked = percent;
    // The range check works on a copy, so the printed value is the one computed. A value outside
    // the range leaves only the unit.
    if (PercentFormat().CheckRange(&checked, false, false)) PercentFormat().Format(text, percent, false);
    return text + " %";
}

void CThrustCalculator::ShowResult(BOOL haveResult) {
    CString thrust, percent;
    if (haveResult) {
        // Result is already a whole number, so the long format loses nothing.
        apx::core::LongFormat9.Format(thrust, static_cast<long>(CalculatorState().result), false);
        thrust += " lb";
        percent = PercentageText();
    }
    SetDlgItemText(kThrust, thrust);
    SetDlgItemText(kPercent, percent);
    // The percent box is hidden whenever it has nothing to show, including when there is no
    // result.
    GetDlgItem(kPercent)->ShowWindow(percent.IsEmpty() ? SW_HIDE : SW_SHOW);
}

void CThrustCalculator::OnAirplaneSelected() {
    State& state = CalculatorState();
    // A negative return means no selection, which clears the stored airplane.
    if (GetComboCurSelText(this, kAirplane, state.airplane) < 0) state.airplane.Empty();
    OnLookupComboChange(kAirplane, TRUE);
    // Silent, because a selection change should not raise error boxes about other inputs.
    Calculate(FALSE);
}

// The only path that reports input errors to the user.
void CThrustCalculator::OnCalculate() { Calculate(TRUE); }

void CThrustCalculator::OnIsaClicked() {
    State& state = CalculatorState();
    state.isa = IsDlgButtonChecked(kIsa) ? TRUE : FALSE;
    if (state.isa) {
        // ISA is accepted only with a valid altitude. Otherwise the box is unchecked again and the
        // temperature box stays usable.
        if (ComputeIsaTemperature(TRUE)) {
            Calculate(FALSE);
        } else {
            CheckDlgButton(kIsa, BST_UNCHECKED);
            state.isa = FALSE;
        }
    }
    // Turning ISA off keeps the last computed temperature as an editable starting value.
    GetDlgItem(kTemperature)->EnableWindow(!state.isa);
}

void CThrustCalculator::OnAltitudeLeft() {
    // Keeps the ISA temperature in step with the altitude as soon as the box loses focus, without
    // error messages.
    if (CalculatorState().isa) ComputeIsaTemperature(FALSE);
}

BOOL CThrustCalculator::OnDocHint(CView* sender, ChangeHint* hint) {
    // Added or deleted records change the set of airplanes, so the combo is refreshed from the
    // aircraft document instead of the base handling.
    if (hint->kind == ChangeHint::kAdded || hint->kind == ChangeHint::kDeleted) {
        ChangeHint forCombo = *hint;
        forCombo.id = kAirplane;
        CAPXFormView::OnLookupHint(CAcftDoc::GetAcftDoc(1), &forCombo);
    } else {
        CJetThrustGeneralForm::OnDocHint(sender, hint);
    }
    // Every hint ends with a silent recalculation, since the current row or airplane may have
    // changed.
    Calculate(FALSE);
    return TRUE;
}

// Printing, record editing and clipboard commands have no meaning in this view.
void CThrustCalculator::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

// Enabled but empty, so those status panes show nothing while the calculator is active.
void CThrustCalculator::OnUpdateBlankPane(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText("");
}
