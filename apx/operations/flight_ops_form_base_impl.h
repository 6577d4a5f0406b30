#pragma once
// The members of the flight operations form template; included where a family instantiates it.
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_ops_form_base.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

namespace apx::operations {

namespace flight_form {
inline constexpr int kMaxEditText = 255;
inline CString Trimmed(CString text) {
    core::TrimBlanks(text);
    return text;
}
}  // namespace flight_form

template <class Base, class Row>
void TFlightOpsForm<Base, Row>::OnInitialUpdate() {
    for (int id : {kDayEdit, kEveningEdit, kNightEdit})
        this->template GetDlgItemAs<CEdit>(id).LimitText(OpsCountFormat().GetWidth());
    Base::OnInitialUpdate();
    if (this->GetCurrentRecord() == nullptr) this->ApplyOverflight();
}

template <class Base, class Row>
void TFlightOpsForm<Base, Row>::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<Row*>(record != nullptr ? record : this->GetCurrentRecord());
    if (row == nullptr) {
        for (int id : {static_cast<int>(Base::kAircraftCombo), this->ProfileComboId(), static_cast<int>(Base::kTrackCombo)}) {
            auto& combo = this->template GetDlgItemAs<CComboBox>(id);
            if (combo.GetCurSel() < 0 && combo.GetCount() > 0) combo.SetCurSel(0);
        }
        for (int id : {kDayEdit, kEveningEdit, kNightEdit}) this->SetDlgItemText(id, "");
        CAPXFormView::ShowRecord(record);
        this->EnableProfileControls();
        return;
    }
    auto& aircraft = this->template GetDlgItemAs<CComboBox>(Base::kAircraftCombo);
    int at = aircraft.FindString(-1, row->Aircraft());
    if (at < 0) {
        CString text;
        row->GetComboText(text, Base::kAircraftCombo);
        at = aircraft.FindStringExact(-1, text);
    }
    aircraft.SetCurSel(at);
    auto& runways = this->template GetDlgItemAs<CComboBox>(Base::kRunwayCombo);
    runways.SetCurSel(runways.FindStringExact(-1, row->runway));
    CAPXFormView::ShowRecord(record);
    this->ApplyOverflight();
    const char shown = this->GetOpCode();
    this->SetOperationCombo(row->opCode);
    if (RefillsListsFor(shown, *row)) {
        this->FillProfileList(this->ProfileComboId());
        this->FillTrackList(Base::kTrackCombo);
    }
    CString text;
    row->GetComboText(text, kProfileCombo);
    this->SelectOrFirst(this->ProfileComboId(), text);
    this->SelectOrFirst(Base::kTrackCombo, row->track);
    this->EnableProfileControls();
    this->SetDlgItemText(kDayEdit, flight_form::Trimmed(row->day));
    this->SetDlgItemText(kEveningEdit, flight_form::Trimmed(row->evening));
    this->SetDlgItemText(kNightEdit, flight_form::Trimmed(row->night));
}

template <class Base, class Row>
int TFlightOpsForm<Base, Row>::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<Row*>(record);
    CString text;
    if (!this->CurrentAircraftId(text)) return 1;
    row->SetAircraft(text);
    const char code = this->GetOpCode();
    if (code == 0) return 2;
    row->opCode = code;
    if (!this->SelectedText(this->ProfileComboId(), text)) return 3;
    row->SetKeyFromComboText(text, kProfileCombo);
    if (!this->SelectedText(Base::kRunwayCombo, text)) return 5;
    row->runway = text;
    if (!this->SelectedText(Base::kTrackCombo, text)) return 6;
    row->track = text;
    CString* counts[] = {&row->day, &row->evening, &row->night};
    const int edits[] = {kDayEdit, kEveningEdit, kNightEdit};
    for (int i = 0; i < 3; ++i) {
        this->GetDlgItemText(edits[i], text);
        if (flight_form::Trimmed(text).IsEmpty()) return kDayField + i;
        *counts[i] = text.Left(flight_form::kMaxEditText);
    }
    row->Normalize(true);
    return 0;
}

template <class Base, class Row>
core::CTDbfObj* TFlightOpsForm<Base, Row>::NewRecordObject() {
    const auto& aircraft = this->template GetDlgItemAs<CComboBox>(Base::kAircraftCombo);
    const auto& runways = this->template GetDlgItemAs<CComboBox>(Base::kRunwayCombo);
    const CStaticDoc* doc = this->GetTableDoc();
    if (aircraft.GetCount() == 0 || runways.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(aircraft.GetCount() == 0 ? m_noAirplaneId : IDS_NO_RUNWAY_END, IDS_INPUT_ERROR,
                              nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<Row*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    CString text;
    aircraft.GetLBText(aircraft.GetCurSel() >= 0 ? aircraft.GetCurSel() : 0, text);
    row->SetAircraft(Base::Traits::AircraftOfText(text));
    runways.GetLBText(runways.GetCurSel() >= 0 ? runways.GetCurSel() : 0, text);
    row->runway = text;
    if (const char code = this->GetOpCode(); code != 0) row->opCode = code;
    row->day.Empty();
    return row;
}

template <class Base, class Row>
BOOL TFlightOpsForm<Base, Row>::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const Row*>(record) != nullptr && Base::IsRecordOfView(record);
}

template <class Base, class Row>
BOOL TFlightOpsForm<Base, Row>::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const Row*>(record) != nullptr && Base::PrepareRecordForPaste(record);
}

}  // namespace apx::operations
