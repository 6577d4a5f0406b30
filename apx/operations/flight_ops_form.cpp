#include "apx/operations/flight_ops_form.h"

#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/ops_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/airport/track_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTFlightOp;

namespace {

constexpr unsigned kNoCivilAirplane = 12676;
constexpr unsigned kNoRunwayEnd = 12687;
constexpr int kMaxEditText = 255;
constexpr int kCountEdits[] = {CFlightOpsForm::kDayEdit, CFlightOpsForm::kEveningEdit, CFlightOpsForm::kNightEdit};

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CFlightOpsForm, COpsRwyForm)

CFlightOpsForm::CFlightOpsForm() : COpsRwyForm(IDD_FLIGHT_OPS_FORM) {}

void CFlightOpsForm::OnInitialUpdate() {
    for (int id : kCountEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::operations::OpsCountFormat().GetWidth());
    COpsRwyForm::OnInitialUpdate();
    if (GetCurrentRecord() == nullptr) ApplyOverflight();
}

void CFlightOpsForm::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTFlightOp*>(record != nullptr ? record : GetCurrentRecord());
    if (row == nullptr) {
        for (int id : {kAircraftCombo, ProfileComboId(), kTrackCombo}) {
            auto& combo = GetDlgItemAs<CComboBox>(id);
            if (combo.GetCurSel() < 0 && combo.GetCount() > 0) combo.SetCurSel(0);
        }
        for (int id : kCountEdits) SetDlgItemText(id, "");
        CAPXFormView::ShowRecord(record);
        EnableProfileControls();
        return;
    }
    auto& aircraft = GetDlgItemAs<CComboBox>(kAircraftCombo);
    int at = aircraft.FindString(-1, row->Aircraft());
    if (at < 0) {
        CString text;
        row->GetComboText(text, kAircraftCombo);
        at = aircraft.FindStringExact(-1, text);
    }
    aircraft.SetCurSel(at);
    auto& runways = GetDlgItemAs<CComboBox>(kRunwayCombo);
    runways.SetCurSel(runways.FindStringExact(-1, row->runway));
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

int CFlightOpsForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTFlightOp*>(record);
    CString text;
    if (!SelectedText(kAircraftCombo, text)) return 1;
    row->SetAircraft(apx::operations::StripToIdentifier(text));
    const char code = GetOpCode();
    if (code == 0) return 2;
    row->opCode = code;
    if (!SelectedText(ProfileComboId(), text)) return 3;
    row->SetKeyFromComboText(text, apx::operations::kProfileCombo);
    if (!SelectedText(kRunwayCombo, text)) return 5;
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

CStaticDoc::CTDbfObj* CFlightOpsForm::NewRecordObject() {
    const auto& aircraft = GetDlgItemAs<CComboBox>(kAircraftCombo);
    const auto& runways = GetDlgItemAs<CComboBox>(kRunwayCombo);
    const CStaticDoc* doc = GetTableDoc();
    if (aircraft.GetCount() == 0 || runways.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(aircraft.GetCount() == 0 ? kNoCivilAirplane : kNoRunwayEnd, IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<CTFlightOp*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    CString text;
    aircraft.GetLBText(aircraft.GetCurSel() >= 0 ? aircraft.GetCurSel() : 0, text);
    row->SetAircraft(apx::operations::StripToIdentifier(text));
    runways.GetLBText(runways.GetCurSel() >= 0 ? runways.GetCurSel() : 0, text);
    row->runway = text;
    if (const char code = GetOpCode(); code != 0) row->opCode = code;
    row->day.Empty();
    return row;
}

BOOL CFlightOpsForm::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const CTFlightOp*>(record) != nullptr && COpsRwyForm::IsRecordOfView(record);
}

BOOL CFlightOpsForm::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const CTFlightOp*>(record) != nullptr && COpsRwyForm::PrepareRecordForPaste(record);
}
