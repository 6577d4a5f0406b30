/*
 * Holds the members of the flight operations form template, one body shared by each form family
 * and row type. ShowRecord moves a row into the controls in order: the aircraft and runway
 * selections, the base form's fields, the operation, the profile and track lists, then the three
 * period counts. ValidateRecord reads the controls back in much the same order. It writes each
 * field into the row as it goes and stops at the first control left unset, returning a nonzero
 * code. NewRecordObject seeds a new row from the current selections, so that the row lists as it
 * will be stored.
 */
#pragma once
// The members of the flight operations form template; included where a family instantiates it.
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/flight_ops_form_base.h"
#include "apx/operations/ops_form_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

namespace apx::operations {

template <class Base, class Row>
void TFlightOpsForm<Base, Row>::OnInitialUpdate() {
    // Each count edit is limited to the width of the count format before the base fills the
    // controls, so no typed count is wider than that format.
    for (int id : kCountEdits)
        this->template GetDlgItemAs<CEdit>(id).LimitText(OpsCountFormat().GetWidth());
    Base::OnInitialUpdate();
    // A form opened with no current record still gets the ApplyOverflight step that ShowRecord
    // takes for every row it shows.
    if (this->GetCurrentRecord() == nullptr) this->ApplyOverflight();
}

template <class Base, class Row>
void TFlightOpsForm<Base, Row>::ShowRecord(CTDbfObj* record) {
    // A null argument means the current record. A record of another type casts to null and takes
    // the no-row branch.
    auto* row = dynamic_cast<Row*>(record != nullptr ? record : this->GetCurrentRecord());
    if (row == nullptr) {
        // With no row of this type, the aircraft, profile and track lists and the count edits go
        // to ShowNoPeriodRow. The base then shows the null or foreign record, and the profile
        // controls are enabled to match.
        ShowNoPeriodRow(this,
                        {static_cast<int>(Base::kAircraftCombo), this->ProfileComboId(),
                         static_cast<int>(Base::kTrackCombo)},
                        kCountEdits);
        CAPXFormView::ShowRecord(record);
        this->EnableProfileControls();
        return;
    }
    auto& aircraft = this->template GetDlgItemAs<CComboBox>(Base::kAircraftCombo);
    // FindString matches the aircraft id as a prefix. If that fails, the row's own text for the
    // aircraft list is looked up exactly. If both miss, at stays -1, which SetCurSel takes as no
    // selection.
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
    // The operation shown before this row must be read before SetOperationCombo replaces it. Read
    // afterwards, it would always equal the row's own code, and the military form would never
    // refill its lists.
    const char shown = this->GetOpCode();
    this->SetOperationCombo(row->opCode);
    // The lists are refilled before the row's profile and track are selected, so that the
    // selection is made in the lists that fit the row's operation.
    if (RefillsListsFor(shown, *row)) {
        this->FillProfileList(this->ProfileComboId());
        this->FillTrackList(Base::kTrackCombo);
    }
    CString text;
    row->GetComboText(text, kProfileCombo);
    this->SelectOrFirst(this->ProfileComboId(), text);
    this->SelectOrFirst(Base::kTrackCombo, row->track);
    this->EnableProfileControls();
    // The counts go last, after the profile controls have been enabled for the row.
    ShowPeriodTexts(this, kCountEdits, row->day, row->evening, row->night);
}

template <class Base, class Row>
int TFlightOpsForm<Base, Row>::ValidateRecord(CTDbfObj* record) {
    // Callers must pass a Row, since the cast is not checked. Codes: 1 aircraft, 2 operation, 3
    // profile, 5 runway, 6 track, then the failing count field; 0 means every field was read.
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
    // A nonzero result from ReadPeriodTexts is returned as it stands, as the code of the count
    // field that failed.
    if (const int field =
            ReadPeriodTexts(this, kCountEdits, row->day, row->evening, row->night, kDayField))
        return field;
    // The row is normalized only once every field has been read successfully.
    row->Normalize(true);
    return 0;
}

template <class Base, class Row>
core::CTDbfObj* TFlightOpsForm<Base, Row>::NewRecordObject() {
    const auto& aircraft = this->template GetDlgItemAs<CComboBox>(Base::kAircraftCombo);
    const auto& runways = this->template GetDlgItemAs<CComboBox>(Base::kRunwayCombo);
    const CStaticDoc* doc = this->GetTableDoc();
    // If both lists are empty, the aircraft message wins. Without a document, no message is shown,
    // but null is still returned.
    if (aircraft.GetCount() == 0 || runways.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(aircraft.GetCount() == 0 ? m_noAirplaneId : IDS_NO_RUNWAY_END,
                              IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    // The base creates the blank record. A record of another type is refused with null.
    auto* row = dynamic_cast<Row*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    row->SetAircraft(Base::Traits::AircraftOfText(SelectedOrFirstEntry(aircraft)));
    row->runway = SelectedOrFirstEntry(runways);
    // An operation code of 0 means none is selected, and the blank record keeps its own code.
    if (const char code = this->GetOpCode(); code != 0) row->opCode = code;
    // The profile and track the form shows for it, so that its row in the list reads as the
    // record does, not with the placeholder values of a blank record.
    const CString profile =
        SelectedOrFirstEntry(this->template GetDlgItemAs<CComboBox>(this->ProfileComboId()));
    // An empty profile or track list leaves the blank record's own value in place.
    if (!profile.IsEmpty()) row->SetKeyFromComboText(profile, kProfileCombo);
    const CString track =
        SelectedOrFirstEntry(this->template GetDlgItemAs<CComboBox>(Base::kTrackCombo));
    if (!track.IsEmpty()) row->track = track;
    // Only the day count is emptied; the evening and night counts stay as the blank record has
    // them.
    row->day.Empty();
    return row;
}

template <class Base, class Row>
BOOL TFlightOpsForm<Base, Row>::IsRecordOfView(const CTDbfObj* record) {
    // The row type is checked first, so the base only ever sees rows of this form's type.
    return dynamic_cast<const Row*>(record) != nullptr && Base::IsRecordOfView(record);
}

template <class Base, class Row>
BOOL TFlightOpsForm<Base, Row>::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const Row*>(record) != nullptr && Base::PrepareRecordForPaste(record);
}

}  // namespace apx::operations
