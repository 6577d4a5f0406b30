#include "apx/operations/mil_flight_ops_form.h"

#include "apx/airport/track_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTMilFlightOp;

namespace {

constexpr unsigned kNoMilAirplane = 12680;
constexpr unsigned kNoRunwayEnd = 12687;
constexpr int kMaxEditText = 255;
constexpr int kCountEdits[] = {CMilFlightOpsForm::kDayEdit, CMilFlightOpsForm::kEveningEdit,
                               CMilFlightOpsForm::kNightEdit};

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMilFlightOpsForm, CMilOpsRwyForm)

CMilFlightOpsForm::CMilFlightOpsForm() : CMilOpsRwyForm(IDD_MIL_FLIGHT_OPS_FORM) {}

void CMilFlightOpsForm::OnInitialUpdate() {
    for (int id : kCountEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::operations::OpsCountFormat().GetWidth());
    CMilOpsRwyForm::OnInitialUpdate();
    if (GetCurrentRecord() == nullptr) ApplyOverflight();
}

void CMilFlightOpsForm::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTMilFlightOp*>(record != nullptr ? record : GetCurrentRecord());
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
    aircraft.SetCurSel(aircraft.FindString(-1, row->Aircraft()));
    auto& runways = GetDlgItemAs<CComboBox>(kRunwayCombo);
    runways.SetCurSel(runways.FindStringExact(-1, row->runway));
    CAPXFormView::ShowRecord(record);
    ApplyOverflight();
    const char shown = GetOpCode();
    SetOperationCombo(row->opCode);
    if (shown != row->opCode || GetDlgItemAs<CComboBox>(ProfileComboId()).GetCount() == 0) {
        FillProfileList(ProfileComboId());
        FillTrackList(kTrackCombo);
    }
    CString text;
    row->GetComboText(text, apx::operations::kProfileCombo);
    SelectOrFirst(ProfileComboId(), text);
    SelectOrFirst(kTrackCombo, row->track);
    EnableProfileControls();
    SetDlgItemText(kDayEdit, Trimmed(row->day));
    SetDlgItemText(kEveningEdit, Trimmed(row->evening));
    SetDlgItemText(kNightEdit, Trimmed(row->night));
}

int CMilFlightOpsForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTMilFlightOp*>(record);
    CString text;
    if (!GetCurrentAircraft(text)) return 1;
    row->SetAircraft(StripToIdentifier(text));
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

CStaticDoc::CTDbfObj* CMilFlightOpsForm::NewRecordObject() {
    const auto& aircraft = GetDlgItemAs<CComboBox>(kAircraftCombo);
    const auto& runways = GetDlgItemAs<CComboBox>(kRunwayCombo);
    const CStaticDoc* doc = GetTableDoc();
    if (aircraft.GetCount() == 0 || runways.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(aircraft.GetCount() == 0 ? kNoMilAirplane : kNoRunwayEnd, IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<CTMilFlightOp*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    CString text;
    aircraft.GetLBText(aircraft.GetCurSel() >= 0 ? aircraft.GetCurSel() : 0, text);
    row->SetAircraft(StripToIdentifier(text));
    runways.GetLBText(runways.GetCurSel() >= 0 ? runways.GetCurSel() : 0, text);
    row->runway = text;
    if (const char code = GetOpCode(); code != 0) row->opCode = code;
    row->day.Empty();
    return row;
}

BOOL CMilFlightOpsForm::IsLookupControl(int id, const CTDbfObj* record) {
    const auto control = static_cast<unsigned>(id);
    if (control >= apx::operations::kTrackSubCombo && control <= apx::operations::kTrackSubCombo + 2) {
        const auto* track = dynamic_cast<const apx::airport::CTTrack*>(record);
        CString runway;
        if (track == nullptr || !SelectedText(kRunwayCombo, runway)) return FALSE;
        return apx::operations::TrackOperation(track->operation) == apx::operations::TrackOperation(GetOpCode()) &&
               track->runway == runway;
    }
    if (control >= apx::operations::kProfileCombo && control <= apx::operations::kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
        CString aircraft;
        return profile != nullptr && GetOpCode() != 0 && profile->opCode == GetOpCode() &&
               GetCurrentAircraft(aircraft) && profile->Aircraft() == StripToIdentifier(aircraft);
    }
    return CMilOpsRwyForm::IsLookupControl(id, record);
}

BOOL CMilFlightOpsForm::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const CTMilFlightOp*>(record) != nullptr && CMilOpsRwyForm::IsRecordOfView(record);
}

BOOL CMilFlightOpsForm::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const CTMilFlightOp*>(record) != nullptr && CMilOpsRwyForm::PrepareRecordForPaste(record);
}
