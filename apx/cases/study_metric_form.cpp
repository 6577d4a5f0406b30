/*
 * Edits one noise metric: the two code combos and the text limits are set once, ShowRecord copies
 * a record's texts into the controls, and ValidateRecord copies them back. The record controls are
 * enabled only for records flagged as user data or new. The 10 log (T) box and its label are shown
 * only for the first metric-family code, and changing the type updates the current record at once.
 * Delete and Cut test only the user-data flag, so a new record can be editable while those
 * commands stay disabled.
 */
#include "apx/cases/study_metric_form.h"

#include "apx/cases/case_fields.h"
#include "apx/cases/study_metric.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::cases::CTStudyMetric;
using apx::core::CodeListId;

namespace {

// kEdits are the boxes cleared when no record is shown; kRecordControls adds the two combos and is
// the set enabled and disabled together.
constexpr int kEdits[] = {IDC_METRIC_NAME, IDC_METRIC_DAY, IDC_METRIC_EVENING, IDC_METRIC_NIGHT, IDC_METRIC_10LOG};
constexpr int kRecordControls[] = {IDC_METRIC_NAME, IDC_METRIC_FAMILY, IDC_METRIC_TYPE, IDC_METRIC_DAY,
                                   IDC_METRIC_EVENING, IDC_METRIC_NIGHT, IDC_METRIC_10LOG};

bool IsRecordControl(int id) {
    for (int c : kRecordControls)
        if (c == id) return true;
    return false;
}

}  // namespace

IMPLEMENT_DYNCREATE(CStudyMetricForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CStudyMetricForm, CAPXFormView)
ON_CBN_SELCHANGE(IDC_METRIC_TYPE, OnTypeChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateUserRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateUserRecordCommand)
END_MESSAGE_MAP()

CStudyMetricForm::CStudyMetricForm() : CAPXFormView(IDD_STUDY_METRIC) {}

void CStudyMetricForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    apx::cases::List(CodeListId::NoiseWeightings).FillCombo(GetDlgItemAs<CComboBox>(IDC_METRIC_FAMILY));
    apx::cases::List(CodeListId::MetricFamilies).FillCombo(GetDlgItemAs<CComboBox>(IDC_METRIC_TYPE));
    namespace fmt = apx::cases::fmt;
    // Six, the key width of the table's specs.
    GetDlgItemAs<CEdit>(IDC_METRIC_NAME).LimitText(6);
    for (int id : {IDC_METRIC_DAY, IDC_METRIC_EVENING, IDC_METRIC_NIGHT})
        GetDlgItemAs<CEdit>(id).LimitText(fmt::kMultiplier.GetWidth());
    GetDlgItemAs<CEdit>(IDC_METRIC_10LOG).LimitText(fmt::kTimeConstant.GetWidth());
    // With a null argument ShowRecord falls back to the current record, or shows blanks when there
    // is none.
    ShowRecord(nullptr);
}

bool CStudyMetricForm::IsEditable(const CTDbfObj* record) {
    // Either flag makes a record editable; a null record never is.
    return record != nullptr && (record->GetFlags() & (apx::core::kRecordUserData | apx::core::kRecordNew)) != 0;
}

BOOL CStudyMetricForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // Controls outside the record set keep the state the framework asks for.
    if (child != nullptr && IsRecordControl(child->GetDlgCtrlID())) return enable && IsEditable(GetCurrentRecord());
    return enable;
}

void CStudyMetricForm::ShowTimeConstant(char type) {
    const int show = type == apx::cases::CodeAt(CodeListId::MetricFamilies, 0) ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_METRIC_10LOG)->ShowWindow(show);
    GetDlgItem(IDC_METRIC_10LOG_LABEL)->ShowWindow(show);
}

void CStudyMetricForm::ShowRecord(CTDbfObj* record) {
    if (record == nullptr) record = GetCurrentRecord();
    auto* metric = dynamic_cast<CTStudyMetric*>(record);
    auto& family = GetDlgItemAs<CComboBox>(IDC_METRIC_FAMILY);
    auto& type = GetDlgItemAs<CComboBox>(IDC_METRIC_TYPE);
    // With no metric the combos keep their selection, or take their first entry, and the edit
    // boxes are cleared.
    if (metric == nullptr) {
        if (family.GetCurSel() < 0) family.SetCurSel(0);
        if (type.GetCurSel() < 0) type.SetCurSel(0);
        for (int id : kEdits) SetDlgItemText(id, "");
    } else {
        SetDlgItemText(IDC_METRIC_NAME, metric->GetName());
        SetDlgItemText(IDC_METRIC_DAY, metric->dayMultiplier);
        SetDlgItemText(IDC_METRIC_EVENING, metric->eveningMultiplier);
        SetDlgItemText(IDC_METRIC_NIGHT, metric->nightMultiplier);
        SetDlgItemText(IDC_METRIC_10LOG, metric->timeConstant);
        family.SetCurSel(apx::cases::IndexOfCode(CodeListId::NoiseWeightings, metric->family));
        type.SetCurSel(apx::cases::IndexOfCode(CodeListId::MetricFamilies, metric->type));
        ShowTimeConstant(metric->type);
    }
    CAPXFormView::ShowRecord(record);
    const BOOL editable = IsEditable(metric) ? TRUE : FALSE;
    // Runs after the base's ShowRecord, so the record controls end up as IsEditable decides.
    for (int id : kRecordControls) GetDlgItem(id)->EnableWindow(editable);
}

int CStudyMetricForm::ValidateRecord(CTDbfObj* record) {
    auto* metric = dynamic_cast<CTStudyMetric*>(record);
    // Codes: 1 for no metric or a blank name, 2 for no type, 3 for no family. The record is left
    // untouched until all three pass.
    if (metric == nullptr) return 1;
    CString name;
    GetDlgItemText(IDC_METRIC_NAME, name);
    name.TrimLeft();
    name.TrimRight();
    // The name was trimmed on both sides, so a name of only blanks counts as empty.
    if (name.IsEmpty()) return 1;
    const int type = GetComboCurSel(this, IDC_METRIC_TYPE);
    if (type < 0) return 2;
    const int family = GetComboCurSel(this, IDC_METRIC_FAMILY);
    if (family < 0) return 3;
    metric->SetName(name);
    metric->type = apx::cases::CodeAt(CodeListId::MetricFamilies, type);
    metric->family = apx::cases::CodeAt(CodeListId::NoiseWeightings, family);
    GetDlgItemText(IDC_METRIC_DAY, metric->dayMultiplier);
    GetDlgItemText(IDC_METRIC_EVENING, metric->eveningMultiplier);
    GetDlgItemText(IDC_METRIC_NIGHT, metric->nightMultiplier);
    GetDlgItemText(IDC_METRIC_10LOG, metric->timeConstant);
    // The texts are normalised only after all of them have been copied back.
    metric->Normalize(true);
    return 0;
}

apx::core::CTDbfObj* CStudyMetricForm::NewRecordObject() {
    CTDbfObj* record = CAPXFormView::NewRecordObject();
    if (auto* metric = dynamic_cast<CTStudyMetric*>(record)) {
        // A new record starts with a blank name and blank numbers, unlike the constructor's
        // defaults; its two codes keep their defaults.
        metric->SetName("");
        metric->dayMultiplier.Empty();
        metric->eveningMultiplier.Empty();
        metric->nightMultiplier.Empty();
        metric->timeConstant.Empty();
    }
    return record;
}

void CStudyMetricForm::OnTypeChange() {
    auto* metric = dynamic_cast<CTStudyMetric*>(GetCurrentRecord());
    if (metric == nullptr) return;
    // The type is written into the record at once, before ValidateRecord, so the box follows the
    // combo immediately.
    metric->type = apx::cases::CodeAt(CodeListId::MetricFamilies, GetComboCurSel(this, IDC_METRIC_TYPE));
    ShowTimeConstant(metric->type);
}

void CStudyMetricForm::OnUpdateUserRecordCommand(CCmdUI* ui) {
    const CTDbfObj* record = GetCurrentRecord();
    ui->Enable(record != nullptr && (record->GetFlags() & apx::core::kRecordUserData) != 0);
}
