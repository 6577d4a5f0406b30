/*
 * Runs the run-up record form. A combo of the study's airplanes chooses which run-ups the list
 * shows. Each combo item carries that airplane's packed noise-group types, so the thrust edit's
 * width and unit label follow the chosen airplane. A table pairs each value edit with a text
 * member of the editing row for showing and reading. Hints from the airplane document refresh the
 * item data, and thrust text is compared in its stored form, so normalizing alone does not count
 * as a change.
 */
#include "apx/operations/runup_form.h"

#include <vector>

#include "apx/aircraft/acft_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/operations/ops_rows.h"
#include "apx/operations/runup_doc.h"
#include "apx/operations/runup_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTRunUpOp;

namespace {

// Read text is cut to this length, in addition to each edit's own LimitText.
constexpr int kMaxEditText = 255;

// Pairs an edit control with the row's text member and the input width of that field's format.
struct ValueEdit {
    int id;
    CString CTRunUpOp::*text;
    int width;
};

// The order sets the field numbers that ValidateRecord returns: X blank gives 3, and night blank
// gives 10. The table is built once, on first use.
const std::vector<ValueEdit>& ValueEdits() {
    static const std::vector<ValueEdit> edits = {
        {IDC_RUNUP_X, &CTRunUpOp::x, apx::core::RealFormat36.GetWidth()},
        {IDC_RUNUP_Y, &CTRunUpOp::y, apx::core::RealFormat36.GetWidth()},
        {IDC_RUNUP_HEADING, &CTRunUpOp::heading, apx::core::RealFormat39.GetWidth()},
        {CRunupForm::kThrustEdit, &CTRunUpOp::thrust, apx::noise::NpdOtherThrustFormat().GetWidth()},
        {IDC_RUNUP_DURATION, &CTRunUpOp::duration, apx::core::RealFormat40.GetWidth()},
        {CRunupForm::kDayEdit, &CTRunUpOp::day, apx::operations::OpsCountFormat().GetWidth()},
        {CRunupForm::kEveningEdit, &CTRunUpOp::evening, apx::operations::OpsCountFormat().GetWidth()},
        {CRunupForm::kNightEdit, &CTRunUpOp::night, apx::operations::OpsCountFormat().GetWidth()}};
    return edits;
}

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

// There is no negative check here, so item data of -1 yields 255, the unknown type. 0x0203 gives
// 2.
int ThrustTypeOf(long packedTypes) { return static_cast<int>((packedTypes >> 8) & 0xFF); }

}  // namespace

IMPLEMENT_DYNCREATE(CRunupForm, CAPXFormView)
IMPLEMENT_DYNCREATE(CMilRunupForm, CRunupForm)

BEGIN_MESSAGE_MAP(CRunupForm, CAPXFormView)
ON_CBN_SELCHANGE(kAircraftCombo, OnAircraftChange)
END_MESSAGE_MAP()

CRunupForm::CRunupForm() : CAPXFormView(IDD_RUNUP_FORM) {}
CRunupForm::CRunupForm(UINT dialogId) : CAPXFormView(dialogId) {}
CMilRunupForm::CMilRunupForm() : CRunupForm(IDD_MIL_RUNUP_FORM) {}

// Null when the view's document is not a run-up document; the callers below check for that.
CRunupDoc* CRunupForm::RunupDoc() const { return dynamic_cast<CRunupDoc*>(GetDocument()); }

apx::noise::NpdFamily CRunupForm::Family() const {
    const CRunupDoc* doc = RunupDoc();
    return doc != nullptr ? doc->Family() : apx::noise::NpdFamily::Civil;
}

// ---- Start

void CRunupForm::FillAircraftCombo() {
    // Lists the airplane keys trimmed. Each item's data holds the packed types (-1 when unknown),
    // which SelectedThrustType reads back. Without a document, the combo stays empty.
    auto& combo = GetDlgItemAs<CComboBox>(kAircraftCombo);
    combo.ResetContent();
    const CRunupDoc* doc = RunupDoc();
    const CAcftDoc* airplanes = doc != nullptr ? doc->Airplanes() : nullptr;
    if (airplanes == nullptr) return;
    std::vector<CString> ids;
    airplanes->CAPXDoc::GetKeyList(ids, 1);
    for (const CString& id : ids) {
        const int at = combo.AddString(Trimmed(id));
        combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<long>(doc->NoiseGroupTypes(id))));
    }
    combo.SetCurSel(0);
}

void CRunupForm::OnInitialUpdate() {
    FillAircraftCombo();
    // The thrust limit set in this loop is replaced by UpdateThrustControls with the chosen
    // airplane's format.
    for (const ValueEdit& edit : ValueEdits()) GetDlgItemAs<CEdit>(edit.id).LimitText(edit.width);
    GetDlgItemAs<CEdit>(IDC_RUNUP_ID).LimitText(apx::operations::kRunupIdWidth);
    SetFieldUnitsLabel(IDC_RUNUP_X_LABEL, IsMetricUnits(), apx::core::RealFormat36);
    SetFieldUnitsLabel(IDC_RUNUP_Y_LABEL, IsMetricUnits(), apx::core::RealFormat36);
    UpdateThrustControls();
    CAPXFormView::OnInitialUpdate();
    // Null shows the current record, or clears the fields when there is none.
    ShowRecord(nullptr);
}

// ---- The chosen airplane

CString CRunupForm::SelectedAircraft() const {
    CString text;
    // No selection gives an empty id, which the callers read as no airplane chosen.
    if (GetComboCurSelText(this, kAircraftCombo, text) < 0) return CString();
    return apx::operations::AircraftId(text);
}

int CRunupForm::SelectedThrustType() const {
    const auto& combo = GetDlgItemAs<CComboBox>(kAircraftCombo);
    const int at = combo.GetCurSel();
    return at < 0 ? -1 : ThrustTypeOf(static_cast<long>(combo.GetItemData(at)));
}

void CRunupForm::UpdateThrustControls() {
    const int type = SelectedThrustType();
    const apx::noise::NpdFamily family = Family();
    const bool civil = family == apx::noise::NpdFamily::Civil;
    // Only civil pounds and percent have their own thrust format. Military types, civil "other"
    // and unknown (255) use the "other" width. The label is picked from the family's list by the
    // type index.
    const bool typed = civil && (type == apx::noise::kThrustPounds || type == apx::noise::kThrustPercent);
    GetDlgItemAs<CEdit>(kThrustEdit).LimitText(typed ? apx::noise::GetNpdThrustFormat(type).GetWidth()
                                                     : apx::noise::NpdOtherThrustFormat().GetWidth());
    SetUnitsLabel(kThrustLabel, apx::noise::ThrustTypeList(family), type);
}

void CRunupForm::OnAircraftChange() {
    // The base lookup handling runs first; then the thrust controls follow the new airplane.
    OnLookupComboChange(kAircraftCombo, TRUE);
    UpdateThrustControls();
}

// ---- The list

void CRunupForm::FillList(const CString* keyFilter) {
    // An explicit filter goes to the base. Otherwise the list is filtered by the chosen aircraft's
    // wildcard pattern, and it is cleared when there is no document or no airplane.
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    const CRunupDoc* doc = RunupDoc();
    const CString aircraft = SelectedAircraft();
    if (doc == nullptr || aircraft.IsEmpty()) {
        ClearRecordList();
        return;
    }
    CString pattern;
    doc->Pattern(aircraft)->GetIndexKey(pattern);
    CAPXFormView::FillList(&pattern);
}

void CRunupForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTRunUpOp*>(record);
    // The combo shows the trimmed aircraft and the list shows the run-up id. A record that is not
    // a run-up gives empty combo text.
    if (controlId == kAircraftCombo)
        out = row != nullptr ? Trimmed(row->aircraft) : CString();
    else if (controlId == kRecordList && row != nullptr)
        out = row->RunupId();
    else
        CAPXFormView::GetRecordText(out, record, controlId);
}

BOOL CRunupForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTRunUpOp*>(record);
    // A record belongs to the view only if it is of the form's family and the chosen aircraft, so
    // changing the combo changes which records count.
    return row != nullptr && row->Family() == Family() && row->aircraft == SelectedAircraft();
}

BOOL CRunupForm::IsLookupControl(int id, const CTDbfObj* record) {
    return id == kAircraftCombo && dynamic_cast<const CTRunUpOp*>(record) != nullptr;
}

BOOL CRunupForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    const CRunupDoc* doc = RunupDoc();
    // Only hints from the family's airplane document are handled here, retargeted at the combo.
    // The earlier selection is kept so that a delete which moves the selection can be noticed.
    if (doc == nullptr || sender != doc->Airplanes() || hint == nullptr) return CAPXFormView::OnLookupHint(sender, hint);
    auto& combo = GetDlgItemAs<CComboBox>(kAircraftCombo);
    const int chosen = combo.GetCurSel();
    hint->id = kAircraftCombo;
    CAPXFormView::OnLookupHint(sender, hint);
    const bool last = hint->origin == ChangeHint::kOnly || hint->origin == ChangeHint::kLast;
    // A replaced hint carries its new row in `second`. Item data is refreshed only on the only or
    // the last hint of a batch.
    const auto* row = dynamic_cast<const CTRunUpOp*>(hint->kind == ChangeHint::kReplaced ? hint->second : hint->record);
    if (hint->kind == ChangeHint::kAdded && last && row != nullptr) {
        const int at = combo.FindStringExact(-1, Trimmed(row->aircraft));
        if (at >= 0) combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<long>(doc->NoiseGroupTypes(row->aircraft))));
        // The first airplane added to an empty combo also sets up the thrust controls.
        if (combo.GetCount() == 1) UpdateThrustControls();
    } else if (hint->kind == ChangeHint::kDeleted) {
        if (combo.GetCurSel() != chosen) UpdateThrustControls();
    } else if (hint->kind == ChangeHint::kReplaced && last && row != nullptr) {
        const int at = combo.FindStringExact(-1, Trimmed(row->aircraft));
        if (at >= 0) {
            // Packs the index into the second byte so ThrustTypeOf reads it back; index 2 is
            // stored as 512.
            combo.SetItemData(at, static_cast<DWORD_PTR>(static_cast<long>(row->ThrustTypeIndex()) * 256));
            if (at == combo.GetCurSel()) UpdateThrustControls();
        }
    }
    return TRUE;
}

// ---- Showing and reading a run-up

void CRunupForm::ShowRecord(CTDbfObj* record) {
    // With no record given, the current record is shown. With none, or a record that is not a
    // run-up, the id and value edits are cleared.
    const auto* row = dynamic_cast<const CTRunUpOp*>(record != nullptr ? record : GetCurrentRecord());
    if (row == nullptr) {
        SetDlgItemText(IDC_RUNUP_ID, "");
        for (const ValueEdit& edit : ValueEdits()) SetDlgItemText(edit.id, "");
        CAPXFormView::ShowRecord(record);
        return;
    }
    auto& combo = GetDlgItemAs<CComboBox>(kAircraftCombo);
    // An aircraft missing from the combo finds -1, which leaves nothing selected.
    combo.SetCurSel(combo.FindStringExact(-1, Trimmed(row->aircraft)));
    SetDlgItemText(IDC_RUNUP_ID, Trimmed(row->RunupId()));
    for (const ValueEdit& edit : ValueEdits()) SetDlgItemText(edit.id, Trimmed(row->*edit.text));
    // Replaces the raw trimmed thrust that the loop wrote with the row's shown thrust.
    SetDlgItemText(kThrustEdit, row->ThrustShown());
    CAPXFormView::ShowRecord(record);
}

// Returns 0 when every field is filled. Otherwise it returns the 1-based number of the first blank
// field: 1 is the aircraft, 2 the run-up id, and 3 to 10 the value edits. The aircraft and thrust
// code are already on the row when a later field fails.
int CRunupForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTRunUpOp*>(record);
    const CString aircraft = SelectedAircraft();
    if (aircraft.IsEmpty()) {
        row->aircraft.Empty();
        return 1;
    }
    row->aircraft = aircraft;
    row->thrustCode = apx::noise::ThrustTypeCode(Family(), SelectedThrustType());
    CString text;
    GetDlgItemText(IDC_RUNUP_ID, text);
    if (apx::core::IsBlank(text)) return 2;
    row->SetRunupId(text.Left(kMaxEditText));
    int field = 3;
    for (const ValueEdit& edit : ValueEdits()) {
        GetDlgItemText(edit.id, text);
        if (apx::core::IsBlank(text)) return field;
        row->*edit.text = text.Left(kMaxEditText);
        ++field;
    }
    const CString typed = row->thrust;
    // Normalize covers every field, but the thrust keeps the typed text; AskCommitIfChanged
    // normalizes it only to compare.
    row->Normalize(true);
    row->thrust = typed;
    return 0;
}

CStaticDoc::CTDbfObj* CRunupForm::NewRecordObject() {
    auto& combo = GetDlgItemAs<CComboBox>(kAircraftCombo);
    const CRunupDoc* doc = RunupDoc();
    // With no airplane, no record is made and the family's message is shown. With no selection,
    // the first airplane is chosen.
    if (combo.GetCount() == 0) {
        if (doc != nullptr) doc->ShowDocError(doc->NoAirplaneMessage(), IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    if (combo.GetCurSel() < 0) combo.SetCurSel(0);
    auto* row = dynamic_cast<CTRunUpOp*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    row->aircraft = SelectedAircraft();
    row->thrustCode = apx::noise::ThrustTypeCode(Family(), SelectedThrustType());
    row->SetRunupId(CString());
    // Only these fields are emptied; duration, evening and night are not cleared here.
    for (CString* text : {&row->x, &row->y, &row->heading, &row->thrust, &row->day}) text->Empty();
    return row;
}

BOOL CRunupForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTRunUpOp*>(record);
    const CString aircraft = SelectedAircraft();
    // A paste is refused across families, with no chosen airplane, or when the thrust-type index
    // differs, because the thrust is in that airplane's unit.
    if (row == nullptr || row->Family() != Family() || aircraft.IsEmpty() ||
        row->ThrustTypeIndex() != SelectedThrustType())
        return FALSE;
    // Pasting onto another airplane rewrites the aircraft and flags the row as user data and
    // modified.
    if (row->aircraft != aircraft) {
        row->aircraft = aircraft;
        row->SetFlags(static_cast<std::uint8_t>(row->GetFlags() | apx::core::kRecordUserData |
                                                apx::core::kRecordModified));
    }
    return TRUE;
}

BOOL CRunupForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    auto* row = const_cast<CTRunUpOp*>(dynamic_cast<const CTRunUpOp*>(record));
    if (row == nullptr) return CAPXFormView::AskCommitIfChanged(record, ask);
    // The stored form replaces the thrust only for the base comparison and is then restored. If
    // normalizing fails, the typed text is compared.
    const CString typed = row->thrust;
    CString stored = typed;
    if (row->NormalizeStoredThrust(stored) == 0) row->thrust = stored;
    const BOOL changed = CAPXFormView::AskCommitIfChanged(record, ask);
    row->thrust = typed;
    return changed;
}
