/*
 * Edits one case record at a time in a form view. OnInitialUpdate sizes the edit boxes by the
 * field widths in the user's units and then shows the current record. ShowRecord copies a record's
 * texts into the controls, and ValidateRecord copies them back, returning the number of the first
 * required field left blank. The identifier box is enabled only for a record not yet stored, the
 * creation box never, and the humidity box and its label follow the NPD check box. Deleting is
 * refused for a stored case that a scenario lists; otherwise it always asks first.
 */
#include "apx/cases/case_form.h"

#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"

using apx::cases::CTCase;
namespace fmt = apx::cases::fmt;

namespace {

// Every edit box ShowRecord blanks when there is no case to show; the check box is left as it is.
constexpr int kEdits[] = {IDC_CASE_ID,          IDC_CASE_DESCRIPTION, IDC_CASE_CREATED,
                          IDC_CASE_TEMPERATURE, IDC_CASE_PRESSURE,    IDC_CASE_HUMIDITY,
                          IDC_CASE_HEADWIND};

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CCaseForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CCaseForm, CAPXFormView)
ON_BN_CLICKED(IDC_CASE_MODIFY_NPD, OnModifyNpdClicked)
END_MESSAGE_MAP()

CCaseForm::CCaseForm() : CAPXFormView(IDD_CASE_FORM) {}

void CCaseForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    // The limits match the table's field widths: 40 characters for the identifier, 80 for the
    // description and 15 for the creation time.
    GetDlgItemAs<CEdit>(IDC_CASE_ID).LimitText(apx::cases::kKeyWidth);
    GetDlgItemAs<CEdit>(IDC_CASE_DESCRIPTION).LimitText(apx::cases::kDescriptionWidth);
    GetDlgItemAs<CEdit>(IDC_CASE_CREATED).LimitText(apx::cases::kDateWidth);
    // The creation time comes from the record and is never typed; IsControlEnabled keeps this box
    // disabled even when the base view enables controls.
    GetDlgItem(IDC_CASE_CREATED)->EnableWindow(FALSE);
    // The weather in the units shown: a metric headwind takes more characters than knots.
    const BOOL metric = IsMetricUnits();
    GetDlgItemAs<CEdit>(IDC_CASE_TEMPERATURE).LimitText(fmt::kTemperature.GetTextWidth(metric));
    GetDlgItemAs<CEdit>(IDC_CASE_PRESSURE).LimitText(fmt::kPressure.GetTextWidth(metric));
    GetDlgItemAs<CEdit>(IDC_CASE_HEADWIND).LimitText(fmt::kHeadwind.GetTextWidth(metric));
    // Humidity has one width in both unit systems, so it takes no units flag.
    GetDlgItemAs<CEdit>(IDC_CASE_HUMIDITY).LimitText(fmt::kHumidity.GetWidth());
    SetFieldUnitsLabel(IDC_CASE_TEMP_LABEL, metric, fmt::kTemperature);
    SetFieldUnitsLabel(IDC_CASE_PRESSURE_LABEL, metric, fmt::kPressure);
    SetFieldUnitsLabel(IDC_CASE_HEADWIND_LABEL, metric, fmt::kHeadwind);
    // A null record makes ShowRecord fall back to the view's current record.
    ShowRecord(nullptr);
}

// Returns 0 on success, otherwise the table field number of the first problem: 1 for a missing
// case or blank identifier, 3 for a blank creation time, then 4, 5, 7 or 8. Each text is written
// into the record before its check, so a failed check leaves the earlier fields already updated.
int CCaseForm::ValidateRecord(CTDbfObj* record) {
    auto* kase = dynamic_cast<CTCase*>(record);
    if (kase == nullptr) return 1;
    CString id;
    GetDlgItemText(IDC_CASE_ID, id);
    if (Trimmed(id).IsEmpty()) return 1;
    GetDlgItemText(IDC_CASE_CREATED, kase->created);
    if (Trimmed(kase->created).IsEmpty()) return 3;
    // Field order of the table: temperature 4, pressure 5, humidity 7, headwind 8.
    const std::pair<int, CString*> required[] = {{IDC_CASE_TEMPERATURE, &kase->temperature},
                                                 {IDC_CASE_PRESSURE, &kase->pressure},
                                                 {IDC_CASE_HUMIDITY, &kase->humidity},
                                                 {IDC_CASE_HEADWIND, &kase->headwind}};
    const int fields[] = {4, 5, 7, 8};
    for (int i = 0; i < 4; ++i) {
        GetDlgItemText(required[i].first, *required[i].second);
        if (Trimmed(*required[i].second).IsEmpty()) return fields[i];
    }
    // The key is set only once every required field has passed.
    kase->SetKey(id, true);
    GetDlgItemText(IDC_CASE_DESCRIPTION, kase->description);
    kase->modifyNpd = IsDlgButtonChecked(IDC_CASE_MODIFY_NPD) ? 'Y' : 'N';
    // Pads the stored texts to their field widths.
    kase->Normalize(true);
    return 0;
}

void CCaseForm::ShowHumidity(bool show) {
    GetDlgItem(IDC_CASE_HUMIDITY)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_CASE_HUMIDITY_LABEL)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CCaseForm::ShowRecord(CTDbfObj* record) {
    // With no record given, the current one is shown.
    if (record == nullptr) record = GetCurrentRecord();
    const auto* kase = dynamic_cast<const CTCase*>(record);
    // Without a case the form is blanked and the identifier locked.
    if (kase == nullptr) {
        GetDlgItem(IDC_CASE_ID)->EnableWindow(FALSE);
        for (int id : kEdits) SetDlgItemText(id, "");
    } else {
        const bool isNew = (kase->GetFlags() & apx::core::kRecordNew) != 0;
        // Only a record not yet stored may take a new identifier.
        GetDlgItem(IDC_CASE_ID)->EnableWindow(isNew ? TRUE : FALSE);
        CString key;
        kase->GetKey(key);
        SetDlgItemText(IDC_CASE_ID, key);
        SetDlgItemText(IDC_CASE_DESCRIPTION, Trimmed(kase->description));
        SetDlgItemText(IDC_CASE_CREATED, kase->created);
        SetDlgItemText(IDC_CASE_TEMPERATURE, kase->temperature);
        SetDlgItemText(IDC_CASE_PRESSURE, kase->pressure);
        SetDlgItemText(IDC_CASE_HUMIDITY, kase->humidity);
        SetDlgItemText(IDC_CASE_HEADWIND, kase->headwind);
        CheckDlgButton(IDC_CASE_MODIFY_NPD, kase->modifyNpd == 'Y' ? BST_CHECKED : BST_UNCHECKED);
        ShowHumidity(kase->modifyNpd == 'Y');
        // Focus goes to the identifier when it is still blank, for example on a record from
        // NewRecordObject, and otherwise to the description.
        GetDlgItem(Trimmed(key).IsEmpty() ? IDC_CASE_ID : IDC_CASE_DESCRIPTION)->SetFocus();
    }
    CAPXFormView::ShowRecord(record);
}

apx::core::CTDbfObj* CCaseForm::NewRecordObject() {
    // The base view builds the record. A case then loses the default identifier and description
    // its constructor gave it, so the user types both.
    CTDbfObj* record = CAPXFormView::NewRecordObject();
    if (auto* kase = dynamic_cast<CTCase*>(record)) {
        kase->ClearKey();
        kase->description.Empty();
    }
    return record;
}

BOOL CCaseForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // A null child gives id 0, so the requested state is returned unchanged.
    const int id = child != nullptr ? child->GetDlgCtrlID() : 0;
    if (id == IDC_CASE_CREATED) return FALSE;
    // A stored case keeps its identifier: the case folder is named after it.
    if (id == IDC_CASE_ID) return enable && IsCurrentRecordNew();
    return enable;
}

// Returns the trimmed key of the first scenario, in the key list's order, whose case list holds
// the trimmed identifier exactly. Returns empty when the scenario table cannot be found or opened,
// or when no scenario lists the case.
CString CCaseForm::FindScenarioOfCase(const CString& caseId) {
    auto* scenarios = dynamic_cast<CScenarioDoc*>(
        apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    if (scenarios == nullptr) return {};
    const std::string wanted = Trimmed(caseId).str();
    std::vector<CString> keys;
    scenarios->GetKeyList(keys, 1);
    for (const CString& key : keys)
        for (const std::string& c : scenarios->GetScenarioCases(key))
            if (c == wanted) return Trimmed(key);
    return {};
}

void CCaseForm::DeleteRecords() {
    const CTDbfObj* current = GetCurrentRecord();
    if (current == nullptr) return;
    // A record not yet stored cannot be listed by a scenario, so only stored ones are looked up.
    if (!IsCurrentRecordNew()) {
        CString key;
        current->GetKey(key);
        const CString scenario = FindScenarioOfCase(key);
        if (!scenario.IsEmpty()) {
            apx::core::ShowMessageBox("\"" + Trimmed(key) + "\" belongs to the scenario \"" +
                                          scenario + "\" and cannot be deleted.",
                                      nullptr, nullptr, MB_OK);
            return;
        }
    }
    // Deleting a case takes its folder with it: the question is always asked.
    const BOOL confirm = s_bConfirmDelete;
    // The shared flag is forced on for this call and then set back, so other forms keep their own
    // setting.
    s_bConfirmDelete = TRUE;
    CAPXFormView::DeleteRecords();
    s_bConfirmDelete = confirm;
}

// Shows or hides the humidity as the box is ticked or cleared.
void CCaseForm::OnModifyNpdClicked() { ShowHumidity(IsDlgButtonChecked(IDC_CASE_MODIFY_NPD) != 0); }
