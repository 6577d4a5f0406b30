#include "apx/operations/helo_flight_ops_form.h"

#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTFlightOp;

namespace {

constexpr unsigned kNoHelicopter = 12679;
constexpr unsigned kNoRunwayEnd = 12687;
constexpr int kMaxEditText = 255;
constexpr int kCountEdits[] = {CHeloOpsForm::kDayEdit, CHeloOpsForm::kEveningEdit, CHeloOpsForm::kNightEdit};

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CHeloOpsForm, COpsHelipadForm)

CHeloOpsForm::CHeloOpsForm() : COpsHelipadForm(IDD_HELO_OPS_FORM) {}

void CHeloOpsForm::OnInitialUpdate() {
    for (int id : kCountEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::operations::OpsCountFormat().GetWidth());
    COpsHelipadForm::OnInitialUpdate();
    if (GetCurrentRecord() == nullptr) ApplyOverflight();
}

void CHeloOpsForm::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTFlightOp*>(record != nullptr ? record : GetCurrentRecord());
    if (row == nullptr) {
        for (int id : {kHelicopterCombo, ProfileComboId(), kTrackCombo}) {
            auto& combo = GetDlgItemAs<CComboBox>(id);
            if (combo.GetCurSel() < 0 && combo.GetCount() > 0) combo.SetCurSel(0);
        }
        for (int id : kCountEdits) SetDlgItemText(id, "");
        CAPXFormView::ShowRecord(record);
        EnableProfileControls();
        return;
    }
    auto& helicopters = GetDlgItemAs<CComboBox>(kHelicopterCombo);
    helicopters.SetCurSel(helicopters.FindString(-1, row->Aircraft()));
    auto& helipads = GetDlgItemAs<CComboBox>(kHelipadCombo);
    helipads.SetCurSel(helipads.FindStringExact(-1, row->runway));
    CAPXFormView::ShowRecord(record);
    ApplyOverflight();
    SetOperationCombo(row->opCode);
    FillProfileList(ProfileComboId());
    FillTrackList(kTrackCombo);
    CString text;
    row->GetComboText(text, apx::operations::kProfileCombo);
    SelectOrFirst(ProfileComboId(), text);
    SelectOrFirst(kTrackCombo, row->track);
    EnableProfileControls();
    SetDlgItemText(kDayEdit, Trimmed(row->day));
    SetDlgItemText(kEveningEdit, Trimmed(row->evening));
    SetDlgItemText(kNightEdit, Trimmed(row->night));
}

int CHeloOpsForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTFlightOp*>(record);
    CString text;
    if (!SelectedText(kHelicopterCombo, text)) return 1;
    row->SetAircraft(StripToIdentifier(text));
    const char code = GetOpCode();
    if (code == 0) return 2;
    row->opCode = code;
    if (!SelectedText(ProfileComboId(), text)) return 3;
    row->SetKeyFromComboText(text, apx::operations::kProfileCombo);
    if (!SelectedText(kHelipadCombo, text)) return 5;
    row->runway = text;
    if (!SelectedText(kTrackCombo, text)) return 6;
    row->track = text;
    CString* counts[] = {&row->day, &row->evening, &row->night};
    for (int i = 0; i < 3; ++i) {
        GetDlgItemText(kCountEdits[i], text);
        if (Trimmed(text).IsEmpty()) return apx::operations::kDayField + i;
        *counts[i] = text.Left(kMaxEditText);
    }
    row->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CHeloOpsForm::NewRecordObject() {
    const auto& helicopters = GetDlgItemAs<CComboBox>(kHelicopterCombo);
    const auto& helipads = GetDlgItemAs<CComboBox>(kHelipadCombo);
    const CStaticDoc* doc = GetTableDoc();
    if (helicopters.GetCount() == 0 || helipads.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(helicopters.GetCount() == 0 ? kNoHelicopter : kNoRunwayEnd, IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<CTFlightOp*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    CString text;
    helicopters.GetLBText(helicopters.GetCurSel() >= 0 ? helicopters.GetCurSel() : 0, text);
    row->SetAircraft(StripToIdentifier(text));
    helipads.GetLBText(helipads.GetCurSel() >= 0 ? helipads.GetCurSel() : 0, text);
    row->runway = text;
    if (const char code = GetOpCode(); code != 0) row->opCode = code;
    row->day.Empty();
    return row;
}

BOOL CHeloOpsForm::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const CTFlightOp*>(record) != nullptr && COpsHelipadForm::IsRecordOfView(record);
}

BOOL CHeloOpsForm::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const CTFlightOp*>(record) != nullptr && COpsHelipadForm::PrepareRecordForPaste(record);
}
