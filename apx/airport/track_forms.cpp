/*
 * Form views for the track and track-segment tables. CStartForm is their common base: it fills the
 * start combo with the open runway ends plus the overflight pseudo-runway, kept last, and goes
 * read-only (blank and disabled) while the track document has a track editor view. CTrackForm
 * lists the tracks of the selected start and, in ValidateRecord, copies combo choices and text
 * boxes into the record, returning a number for the first missing field. CTrackSegForm lists the
 * segments of the selected start and track and changes its parameter captions, visibility and
 * carried-over values with the segment type. Both forms keep points tracks from hand editing and
 * leave them to the graphics editor.
 */
#include "apx/airport/track_forms.h"

#include <cstdlib>

#include "apx/airport/form_controls.h"
#include "apx/airport/layout_values.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/cases/case_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::airport::ControlText;
using apx::airport::CTTrack;
using apx::airport::CTTrackSeg;
using apx::airport::LimitText;
using apx::airport::ShowControl;

namespace {

// The points type's index in the segment type list, also the item data of its combo entry.
constexpr int kPointSegment = 3;

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

// The control is taken as a combo without a check; the id must name one.
CComboBox& Combo(const CWnd& form, int id) { return form.GetDlgItemAs<CComboBox>(id); }

// The combo's selected entry's text; empty without one.
CString Selection(const CWnd& form, int id) {
    // Empty when nothing is selected.
    CString text;
    CAPXFormView::GetComboCurSelText(&form, id, text);
    return text;
}

// The text of a choice and its letter.
CString TextOf(const apx::core::CodeList& list, char letter) {
    // Empty text when the letter is not in the list.
    const int index = list.IndexOfCode(letter);
    return index >= 0 ? list.GetTextAt(index) : CString();
}

CString WithUnit(const char* label, const apx::core::FieldFormat& format, bool metric) {
    // The label followed by the format's unit abbreviation in brackets, metric or not as asked.
    return CString(label) + " (" + CString(apx::core::UnitAbbreviation(format.GetUnit(metric))) + ")";
}

}  // namespace

// ---- CStartForm

IMPLEMENT_DYNAMIC(CStartForm, CLayoutForm)

BEGIN_MESSAGE_MAP(CStartForm, CLayoutForm)
ON_UPDATE_COMMAND_UI(ID_EDIT_COMMIT_RECORD, OnUpdateCommitRevert)
ON_UPDATE_COMMAND_UI(ID_EDIT_REVERT_RECORD, OnUpdateCommitRevert)
END_MESSAGE_MAP()

void CStartForm::FinishInitialUpdate(const CTrackDoc* tracks) {
    // Base initialization first; a form opened while the track editor view is open starts
    // read-only and shows nothing.
    CLayoutForm::OnInitialUpdate();
    if (tracks != nullptr && tracks->HasTrackEditorView()) SetReadOnly(TRUE);
    if (!m_bReadOnly) ShowRecord(nullptr);
}

void CStartForm::FillStartCombo() {
    CComboBox& combo = Combo(*this, IDC_RUNWAY_COMBO);
    combo.ResetContent();
    // Runway ends only when their document is open; the pseudo-runway is always added after them,
    // and the first entry is selected.
    if (const CRwyEndDoc* ends = CRwyEndDoc::GetOpen()) ends->FillKeyCombo(&combo, static_cast<const char*>(nullptr));
    combo.AddString(apx::airport::OverflightRunwayId());
    combo.SetCurSel(0);
}

CString CStartForm::SelectedStart() const {
    const CString text = Selection(*this, IDC_RUNWAY_COMBO);
    // Normalized to the runway-end width so it compares with stored runway fields; an empty
    // selection stays empty.
    return text.IsEmpty() ? text : apx::airport::NormalizedId(text, apx::airport::kEndIdWidth);
}

bool CStartForm::IsPseudoRunwaySelected() const { return SelectedStart() == apx::airport::OverflightRunwayId(); }

BOOL CStartForm::ReplaceComboString(int id, const char* oldText, const char* newText) {
    // Only the runway combo needs the pseudo-runway kept last.
    if (!CLayoutForm::ReplaceComboString(id, oldText, newText)) return FALSE;
    if (id != static_cast<int>(IDC_RUNWAY_COMBO)) return TRUE;
    CComboBox& combo = Combo(*this, id);
    const int pseudo = combo.FindStringExact(-1, apx::airport::OverflightRunwayId());
    // Nothing to do when the pseudo entry is absent or already last.
    if (pseudo < 0 || pseudo == combo.GetCount() - 1) return TRUE;
    const CString selected = Selection(*this, id);
    combo.DeleteString(static_cast<UINT>(pseudo));
    combo.AddString(apx::airport::OverflightRunwayId());
    // The selection is found again by text, or cleared when nothing was selected.
    combo.SetCurSel(selected.IsEmpty() ? -1 : combo.FindStringExact(-1, selected));
    return TRUE;
}

void CStartForm::EnableControls(BOOL enable) {
    CLayoutForm::EnableControls(enable);
    // The record list is usable only while a record is current.
    GetDlgItem(kRecordList)->EnableWindow(GetCurrentRecord() != nullptr);
}

void CStartForm::SetReadOnly(BOOL on) {
    // A repeated call changes nothing, so edits are not reverted twice.
    if (on == m_bReadOnly) return;
    m_bReadOnly = on;
    if (on) {
        // Unsaved edits are reverted before the form is blanked and disabled.
        RevertRecord();
        ShowEmpty();
        EnableControls(FALSE);
    } else {
        ShowRecord(nullptr);
    }
}

CStaticDoc::CTDbfObj* CStartForm::RecordToShow(CTDbfObj* record) {
    // The given record, or the current one when none is given.
    CTDbfObj* shown = record != nullptr ? record : GetCurrentRecord();
    if (shown != nullptr && !m_bReadOnly) return shown;
    // With no record or while read-only, the form is blanked, the base shows nothing and controls
    // are disabled; callers then stop.
    ShowEmpty();
    CLayoutForm::ShowRecord(nullptr);
    EnableControls(FALSE);
    return nullptr;
}

void CStartForm::OnUpdateCommitRevert(CCmdUI* ui) {
    // Commit and revert stay off while read-only.
    if (m_bReadOnly)
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}

// ---- CTrackForm

IMPLEMENT_DYNCREATE(CTrackForm, CStartForm)

BEGIN_MESSAGE_MAP(CTrackForm, CStartForm)
ON_CBN_SELCHANGE(IDC_TRK_START, OnStartChange)
END_MESSAGE_MAP()

CTrackForm::CTrackForm() : CStartForm(IDD_TRACK_FORM) {}

void CTrackForm::OnInitialUpdate() {
    if (CStaticDoc* doc = GetTableDoc()) doc->SetTitle("Track Identifiers");
    // The start combo is filled first because the operation choices depend on the selected start.
    FillStartCombo();
    FillOperationCombo(SelectedStart());
    LimitText(*this, IDC_TRK_ID, apx::airport::kTrackIdWidth);
    apx::core::DigitList().FillCombo(Combo(*this, IDC_TRK_SUB));
    LimitText(*this, IDC_TRK_PERCENT, apx::core::RealFormat4.GetWidth());
    LimitText(*this, IDC_TRK_DELTA, apx::core::RealFormat13.GetWidth());
    // The delta unit is kept for the label ShowRecord builds for non-helipad starts.
    m_deltaUnit = apx::core::UnitAbbreviation(apx::core::RealFormat13.GetUnit(IsMetricUnits() != FALSE)).c_str();
    SetFieldUnitsLabel(IDC_TRK_DELTA_LABEL, IsMetricUnits(), apx::core::RealFormat13);
    // The type is never typed in; it follows the record.
    GetDlgItem(IDC_TRK_TYPE)->EnableWindow(FALSE);
    FinishInitialUpdate(dynamic_cast<const CTrackDoc*>(GetDocument()));
}

const apx::core::CodeList& CTrackForm::OperationsFor(const CString& runwayId) const {
    // Helipad starts take the helicopter operation list.
    return apx::airport::IsNotHelipadId(runwayId) ? apx::airport::OperationTypeList()
                                                  : apx::airport::HeloOperationList();
}

void CTrackForm::FillOperationCombo(const CString& runwayId) {
    CComboBox& combo = Combo(*this, IDC_TRK_OP);
    const apx::core::CodeList& list = OperationsFor(runwayId);
    if (&list == &apx::airport::OperationTypeList())
        list.FillComboMasked(combo, 0x0F);  // never "CIR"
    else
        list.FillCombo(combo);
    // "OVF" only on the pseudo-runway.
    const CString overflight = TextOf(list, apx::airport::OverflightLetter());
    // The overflight entry is added only for the pseudo-runway and removed for any other start;
    // its item data is its index in the list, read back by ValidateRecord.
    const int at = combo.FindStringExact(-1, overflight);
    const bool pseudo = runwayId == apx::airport::OverflightRunwayId();
    if (pseudo && at < 0)
        combo.AddString(overflight.str(), list.IndexOfCode(apx::airport::OverflightLetter()));
    else if (!pseudo && at >= 0)
        combo.DeleteString(static_cast<UINT>(at));
}

void CTrackForm::FillList(const CString* keyFilter) {
    // An explicit filter is used as given.
    if (keyFilter != nullptr) {
        CStartForm::FillList(keyFilter);
        return;
    }
    const CString start = SelectedStart();
    if (start.IsEmpty()) {
        ClearRecordList();
        return;
    }
    // A wildcard record with only the runway set yields a key pattern matching every track of the
    // start.
    CTTrack bound(apx::core::kKeyWildcard);
    bound.runway = start;
    CString pattern;
    bound.GetIndexKey(pattern);
    CStartForm::FillList(&pattern);
}

BOOL CTrackForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Changes from documents other than runway ends are ignored here.
    if (dynamic_cast<CRwyEndDoc*>(sender) == nullptr) return TRUE;
    // The hint is redirected to the runway combo before the base handles it.
    hint->id = IDC_RUNWAY_COMBO;
    return CStartForm::OnLookupHint(sender, hint);
}

int CTrackForm::ValidateRecord(CTDbfObj* record) {
    auto* track = static_cast<CTTrack*>(record);
    const CString start = SelectedStart();
    // Codes 1 to 7 name the first missing or invalid field: start, operation, id, sub-track,
    // percent, type, delta.
    if (start.IsEmpty()) return 1;
    track->runway = start;
    const int op = GetComboCurSel(this, IDC_TRK_OP);
    if (op < 0) return 2;
    // The operation's item data indexes the list chosen for the start, so helipad and runway codes
    // map correctly.
    track->operation = OperationsFor(start).CodeAt(static_cast<int>(Combo(*this, IDC_TRK_OP).GetItemData(op)));
    const CString id = ControlText(*this, IDC_TRK_ID);
    if (id.IsEmpty()) return 3;
    track->SetTrackId(id);
    const int sub = GetComboCurSel(this, IDC_TRK_SUB);
    if (sub < 0) return 4;
    // The sub-track combo index is the digit: index 3 stores '3'.
    track->subTrack = static_cast<char>('0' + sub);
    track->percent = ControlText(*this, IDC_TRK_PERCENT);
    if (track->percent.IsEmpty()) return 5;
    const CString type = Trimmed(ControlText(*this, IDC_TRK_TYPE));
    // The type text must equal one of the first two entries of the track type list.
    const int typeIndex = type == apx::airport::TrackTypeList().GetTextAt(0)   ? 0
                          : type == apx::airport::TrackTypeList().GetTextAt(1) ? 1
                                                                                : -1;
    if (typeIndex < 0) return 6;
    track->trackType = apx::airport::TrackTypeList().CodeAt(typeIndex);
    track->delta = ControlText(*this, IDC_TRK_DELTA);
    if (track->delta.IsEmpty()) return 7;
    // Normalized only once every field is set.
    track->Normalize(true);
    return 0;
}

void CTrackForm::ShowDeltaControls(bool show) {
    ShowControl(*this, IDC_TRK_DELTA_LABEL, show);
    // The label follows `show`; the edit box is also hidden for a helipad points track.
    ShowControl(*this, IDC_TRK_DELTA, show && !m_bHelipadPoints);
}

void CTrackForm::ShowEmpty() {
    CComboBox& start = Combo(*this, IDC_TRK_START);
    // A start is selected when none is, so the blank form has one.
    if (start.GetCurSel() < 0) start.SetCurSel(0);
    const bool pseudo = IsPseudoRunwaySelected();
    FillOperationCombo(SelectedStart());
    const apx::core::CodeList& list = OperationsFor(SelectedStart());
    // The pseudo-runway preselects the overflight operation and a points type; any other start its
    // first operation and a vectors type.
    Combo(*this, IDC_TRK_OP).SelectString(-1, pseudo ? TextOf(list, apx::airport::OverflightLetter()) : list.GetTextAt(0));
    SetDlgItemText(IDC_TRK_TYPE, TextOf(apx::airport::TrackTypeList(),
                                        pseudo ? apx::airport::PointsLetter() : apx::airport::VectorsLetter()));
    ShowDeltaControls(!pseudo);
    // Text fields blanked and sub-track 0 selected.
    for (int id : {IDC_TRK_ID, IDC_TRK_PERCENT, IDC_TRK_DELTA}) SetDlgItemText(id, "");
    Combo(*this, IDC_TRK_SUB).SetCurSel(0);
}

void CTrackForm::ShowRecord(CTDbfObj* record) {
    auto* track = static_cast<CTTrack*>(RecordToShow(record));
    if (track == nullptr) return;
    // The operation combo is refilled for the record's runway before its operation is selected.
    FillOperationCombo(track->runway);
    Combo(*this, IDC_TRK_START).SetCurSel(Combo(*this, IDC_TRK_START).FindStringExact(-1, track->runway));
    Combo(*this, IDC_TRK_OP).SelectString(-1, TextOf(OperationsFor(track->runway), track->operation));
    CString id = track->TrackId();
    // The stored id is blank-padded; trailing blanks are dropped for display.
    id.TrimRight(' ');
    SetDlgItemText(IDC_TRK_ID, id);
    // A sub-track that is not a digit leaves the combo unselected.
    Combo(*this, IDC_TRK_SUB).SetCurSel(apx::airport::IsDigit(track->subTrack) ? track->subTrack - '0' : -1);
    SetDlgItemText(IDC_TRK_PERCENT, track->percent);
    SetDlgItemText(IDC_TRK_TYPE, TextOf(apx::airport::TrackTypeList(), track->trackType));
    SetDlgItemText(IDC_TRK_DELTA, track->delta);
    const bool helipad = !apx::airport::IsNotHelipadId(track->runway);
    // Kept for ShowDeltaControls and IsControlEnabled, which hide and disable the delta for such
    // tracks.
    m_bHelipadPoints = helipad && track->IsPointsTrack();
    // Helipad tracks label the field as a direction, others as a delta distance in the stored
    // unit.
    SetDlgItemText(IDC_TRK_DELTA_LABEL, helipad ? CString("Direction (deg)") : "Delta Distance (" + m_deltaUnit + ")");
    ShowDeltaControls(!track->IsOnPseudoRunway());
    CStartForm::ShowRecord(record);
    // Controls are enabled after the base has shown the record, so their state reflects it.
    EnableControls(TRUE);
}

int CTrackForm::GetSelectedRecords(Records& out, UINT commandId) {
    CStartForm::GetSelectedRecords(out, commandId);
    // Only deletion is filtered.
    if (commandId != ID_EDIT_DELETE_RECORDS) return static_cast<int>(out.size());
    const std::size_t before = out.size();
    // Points tracks are dropped from deletion; a message is shown once when any were dropped.
    std::erase_if(out, [](const CTDbfObj* r) { return static_cast<const CTTrack*>(r)->IsPointsTrack(); });
    if (out.size() != before) {
        const CStaticDoc* doc = GetTableDoc();
        apx::platform::showMessage(apx::platform::loadString(IDS_USE_INPUT_GRAPHICS), doc != nullptr ? doc->GetTitle().str() : "",
                                   MB_OK | MB_ICONEXCLAMATION);
    }
    return static_cast<int>(out.size());
}

void CTrackForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* track = dynamic_cast<const CTTrack*>(record);
    // List entries read operation, id and sub-track joined by dashes, with the id still
    // blank-padded.
    if (controlId == kRecordList && track != nullptr)
        out = CString(track->operation, 1) + "-" + track->TrackId() + "-" + CString(track->subTrack, 1);
    else if (controlId == static_cast<int>(IDC_RUNWAY_COMBO) && record != nullptr)
        out = track != nullptr ? track->runway : [record] {
            CString key;
            record->GetKey(key);
            return key;
        }();
}

CStaticDoc::CTDbfObj* CTrackForm::NewRecordObject() {
    const CString start = SelectedStart();
    // A new track needs a selected start; without one a message is shown and nothing is made.
    if (start.IsEmpty()) {
        if (const CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_RUNWAY_END, IDS_INPUT_ERROR);
        return nullptr;
    }
    auto* track = static_cast<CTTrack*>(CStartForm::NewRecordObject());
    if (track == nullptr) return nullptr;
    track->runway = start;
    // The new track gets the selected start and a blank id.
    track->SetTrackId("");
    return track;
}

BOOL CTrackForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* track = dynamic_cast<const CTTrack*>(record);
    // Only tracks of the selected start belong to this view.
    return track != nullptr && track->runway == SelectedStart();
}

BOOL CTrackForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* track = static_cast<CTTrack*>(record);
    const CString start = SelectedStart();
    // A pasted vector track takes the selected real start and is flagged modified; points tracks
    // and pasting onto no start or the pseudo-runway keep the runway.
    if (!track->IsPointsTrack() && !start.IsEmpty() && !IsPseudoRunwaySelected()) {
        track->runway = start;
        track->SetFlags(static_cast<std::uint8_t>(track->GetFlags() | apx::core::kRecordModified));
    }
    return TRUE;
}

BOOL CTrackForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    // The delta is hidden for overflights: what is stored stands.
    auto* edited = const_cast<CTTrack*>(static_cast<const CTTrack*>(record));
    // Only overflights with a current record get the stored delta copied in before the base
    // compares.
    if (const auto* current = static_cast<const CTTrack*>(GetCurrentRecord());
        current != nullptr && edited->operation == apx::airport::OverflightLetter())
        edited->delta = current->delta;
    return CStartForm::AskCommitIfChanged(record, ask);
}

BOOL CTrackForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child->GetDlgCtrlID();
    const auto* track = static_cast<const CTTrack*>(GetCurrentRecord());
    // Editing needs an enabled form, a current record and a writable form.
    const bool active = enable && track != nullptr && !m_bReadOnly;
    switch (id) {
    case IDC_TRK_ID:
    // Id and sub-track are editable for vector tracks only.
    case IDC_TRK_SUB: return active && !track->IsPointsTrack();
    // The operation can be chosen only while the record is new.
    case IDC_TRK_OP: return active && (track->GetFlags() & apx::core::kRecordNew) != 0;
    case IDC_TRK_TYPE: return FALSE;
    case IDC_TRK_PERCENT: return active;
    // The delta is locked on the pseudo-runway and for helipad points tracks.
    case IDC_TRK_DELTA: return active && !IsPseudoRunwaySelected() && !m_bHelipadPoints;
    case kRecordList: return track != nullptr;
    // Field labels follow the same rule as editing; every other control follows `enable`.
    default: return apx::airport::IsOneOf(id, {IDC_TRK_ID_LABEL, IDC_TRK_SUB_LABEL, IDC_TRK_OP_LABEL, IDC_TRK_TYPE_LABEL,
                                 IDC_TRK_PERCENT_LABEL, IDC_TRK_DELTA_LABEL})
                        ? active
                        : enable;
    }
}

bool CTrackForm::EditingAllowed() const {
    // No editing while read-only, without a start or on the pseudo-runway.
    return !m_bReadOnly && !SelectedStart().IsEmpty() && !IsPseudoRunwaySelected();
}

void CTrackForm::OnStartChange() {
    // A refused combo change leaves the form as it was.
    if (!OnLookupComboChange(IDC_TRK_START, TRUE)) return;
    ShowRecord(nullptr);
}

// ---- CTrackSegForm

namespace {

// Each value is the string id of its caption.
enum ParamCaption { kDistance = IDS_DISTANCE, kTurnAngle = IDS_TURN_ANGLE_DEG, kTurnRadius = IDS_TURN_RADIUS, kXValue = IDS_X_VALUE, kYValue = IDS_Y_VALUE };

CString Caption(ParamCaption id) { return apx::platform::loadString(id).c_str(); }

// Types 1 and 2 are the two turn types; 0 is a straight leg and 3 a point.
bool IsTurn(int type) { return type == 1 || type == 2; }

CString PointsName() { return apx::airport::SegmentTypeList().GetTextAt(kPointSegment); }

}  // namespace

IMPLEMENT_DYNCREATE(CTrackSegForm, CStartForm)

BEGIN_MESSAGE_MAP(CTrackSegForm, CStartForm)
ON_CBN_SELCHANGE(IDC_SEG_START, OnStartChange)
ON_CBN_SELCHANGE(IDC_SEG_TRACK, OnTrackChange)
ON_CBN_SELCHANGE(IDC_SEG_TYPE, OnTypeChange)
END_MESSAGE_MAP()

CTrackSegForm::CTrackSegForm() : CStartForm(IDD_TRACK_SEG_FORM) {}

void CTrackSegForm::OnInitialUpdate() {
    // The start combo is filled before the track combo, which lists that start's tracks.
    FillStartCombo();
    FillTrackCombo();
    apx::airport::SegmentTypeList().FillCombo(Combo(*this, IDC_SEG_TYPE));
    LimitText(*this, IDC_SEG_NUMBER, apx::airport::kSegmentNumberWidth);
    LimitText(*this, IDC_SEG_PARAM1, apx::airport::CoordinateFormat().GetWidth());
    LimitText(*this, IDC_SEG_PARAM2, apx::airport::CoordinateFormat().GetWidth());
    // Read-only is decided by the open track document, not by this form's document.
    FinishInitialUpdate(CTrackDoc::GetOpen());
}

void CTrackSegForm::FillTrackCombo() {
    CComboBox& combo = Combo(*this, IDC_SEG_TRACK);
    combo.ResetContent();
    const auto* doc = dynamic_cast<const CTrackSegDoc*>(GetDocument());
    const CString start = SelectedStart();
    // Tracks come only from the segment document and only for a selected start; the first is
    // selected, or none when empty.
    if (doc != nullptr && !start.IsEmpty()) doc->FillKeyCombo(&combo, start, IDC_SEG_TRACK);
    combo.SetCurSel(combo.GetCount() > 0 ? 0 : -1);
}

bool CTrackSegForm::IsPointsTrackSelected() const {
    const int at = GetComboCurSel(this, IDC_SEG_TRACK);
    // Item data 1 marks a points track entry.
    return at >= 0 && Combo(*this, IDC_SEG_TRACK).GetItemData(at) == 1;
}

void CTrackSegForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CStartForm::FillList(keyFilter);
        return;
    }
    const CString start = SelectedStart(), track = Selection(*this, IDC_SEG_TRACK);
    if (start.IsEmpty() || track.IsEmpty()) {
        ClearRecordList();
        return;
    }
    // The track's operation, id and sub-track are parsed from the combo text and copied into a
    // wildcard segment, so the pattern matches that track's segments.
    CTTrack parts(apx::core::kRecordUserData, false);
    parts.SetKeyFromComboText(track, IDC_SEG_TRACK);
    CTTrackSeg bound(apx::core::kKeyWildcard);
    bound.runway = start;
    bound.SetTrackParts(parts);
    CString pattern;
    bound.GetIndexKey(pattern);
    CStartForm::FillList(&pattern);
}

BOOL CTrackSegForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    const bool fromEnds = dynamic_cast<CRwyEndDoc*>(sender) != nullptr;
    const auto* bound = dynamic_cast<const CTTrackSeg*>(hint->record);
    // A segment added for a track of the selected start puts that track in the combo if missing,
    // marked as points when the segment is a point.
    if (!fromEnds && hint->kind == ChangeHint::kAdded && bound != nullptr) {
        // A track added to the selected start.
        if (bound->runway != SelectedStart()) return TRUE;
        CString text;
        GetRecordText(text, bound, IDC_SEG_TRACK);
        CComboBox& combo = Combo(*this, IDC_SEG_TRACK);
        if (combo.FindStringExact(-1, text) < 0) {
            const int at = combo.AddString(text);
            combo.SetItemData(at, bound->segType == apx::airport::SegmentLetter(kPointSegment) ? 1 : 0);
        }
        // The first track of a start is selected and listed at once.
        if (combo.GetCount() == 1) {
            combo.SetCurSel(0);
            FillList(nullptr);
            ShowRecord(nullptr);
        }
        return TRUE;
    }
    if (fromEnds && hint->kind == ChangeHint::kDeleted) {
        // True when the deleted runway end was the selected start; its key's leading end-id part
        // is compared.
        const bool selected = Selection(*this, IDC_SEG_START) == [hint] {
            CString key;
            hint->record->GetKey(key);
            return key.Left(apx::airport::kEndIdWidth);
        }();
        // A null new text removes the deleted end from the start combo.
        CStartForm::ReplaceComboString(IDC_SEG_START, [hint] {
            CString key;
            hint->record->GetKey(key);
            return key.Left(apx::airport::kEndIdWidth);
        }(), nullptr);
        // Only a deleted selected start refills the track combo and list.
        if (selected) {
            FillTrackCombo();
            FillList(nullptr);
            ShowRecord(nullptr);
        }
        return TRUE;
    }
    // Tracks of other starts change nothing here.
    if (!fromEnds && bound != nullptr && bound->runway != SelectedStart()) return TRUE;
    // Other changes are passed to the base for the start or track combo.
    hint->id = fromEnds ? IDC_SEG_START : IDC_SEG_TRACK;
    return CStartForm::OnLookupHint(sender, hint);
}

int CTrackSegForm::ValidateRecord(CTDbfObj* record) {
    auto* segment = static_cast<CTTrackSeg*>(record);
    const CString start = SelectedStart();
    // Codes 1, 2 and 5 to 8 name the first missing field: start, track, number, type, first and
    // second parameter.
    if (start.IsEmpty()) return 1;
    segment->runway = start;
    const CString track = Selection(*this, IDC_SEG_TRACK);
    if (track.IsEmpty()) return 2;
    CTTrack parts(apx::core::kRecordUserData, false);
    parts.SetKeyFromComboText(track, IDC_SEG_TRACK);
    segment->SetTrackParts(parts);
    const CString number = ControlText(*this, IDC_SEG_NUMBER);
    if (number.IsEmpty()) return 5;
    segment->SetNumber(number);
    const int type = SelectedType();
    if (type < 0) return 6;
    segment->segType = apx::airport::SegmentLetter(type);
    segment->param1 = Trimmed(ControlText(*this, IDC_SEG_PARAM1));
    if (segment->param1.IsEmpty()) return 7;
    // A straight leg has no visible second parameter, so a formatted zero coordinate is stored.
    if (type == 0) {
        segment->param2 = apx::cases::FormatReal(apx::airport::CoordinateFormat(), 0.0, IsMetricUnits() != FALSE);
    } else {
        segment->param2 = ControlText(*this, IDC_SEG_PARAM2);
        if (segment->param2.IsEmpty()) return 8;
    }
    segment->Normalize(false);
    // After normalizing, each parameter is right-justified to the width of its field for the type;
    // a straight leg's second uses the coordinate width.
    apx::cases::RightJustify(segment->param1, apx::airport::FirstParamFormat(type).GetWidth());
    apx::cases::RightJustify(segment->param2, type == 0 ? apx::airport::CoordinateFormat().GetWidth()
                                                        : apx::airport::SecondParamFormat(type).GetWidth());
    return 0;
}

int CTrackSegForm::SelectedType() const {
    const int at = GetComboCurSel(this, IDC_SEG_TYPE);
    // The type is the entry's item data, not its position, because the points entry is inserted
    // and removed.
    return at < 0 ? -1 : static_cast<int>(Combo(*this, IDC_SEG_TYPE).GetItemData(at));
}

void CTrackSegForm::SelectType(int type) {
    CComboBox& combo = Combo(*this, IDC_SEG_TYPE);
    const int points = combo.FindStringExact(-1, PointsName());
    // The points entry is present only while a points segment is shown, inserted at its list
    // position with its item data.
    if (type == kPointSegment && points < 0) {
        const int at = combo.InsertString(kPointSegment, PointsName());
        combo.SetItemData(at, kPointSegment);
    } else if (type != kPointSegment && points >= 0) {
        combo.DeleteString(static_cast<UINT>(points));
    }
    // Selected by the type's text in the list.
    combo.SelectString(-1, apx::airport::SegmentTypeList().GetTextAt(type));
}

void CTrackSegForm::ShowEmpty() {
    SetDlgItemText(IDC_SEG_NUMBER, "");
    // A blank form on the pseudo-runway shows a points segment, elsewhere a straight leg.
    const int type = IsPseudoRunwaySelected() ? kPointSegment : 0;
    SelectType(type);
    SetParamControls(type);
}

void CTrackSegForm::ShowRecord(CTDbfObj* record) {
    auto* segment = static_cast<CTTrackSeg*>(RecordToShow(record));
    if (segment == nullptr) return;
    // A record of another start refills the combos and list and shows the selection's record
    // instead.
    if (segment->runway != SelectedStart()) {
        // Only records of the selection are shown: the selection's records instead.
        if (m_bShowing) return;
        m_bShowing = true;
        FillTrackCombo();
        FillList(nullptr);
        ShowRecord(nullptr);
        m_bShowing = false;
        return;
    }
    CString track;
    GetRecordText(track, segment, IDC_SEG_TRACK);
    Combo(*this, IDC_SEG_TRACK).SetCurSel(Combo(*this, IDC_SEG_TRACK).FindStringExact(-1, track));
    SetDlgItemText(IDC_SEG_NUMBER, segment->Number());
    SelectType(segment->TypeIndex());
    CStartForm::ShowRecord(record);
    EnableControls(TRUE);
    // Called after the base has made the record current, since it reads the current record's type.
    SetParamControls(segment->TypeIndex());
}

void CTrackSegForm::SetParamControls(int type) {
    const bool metric = IsMetricUnits() != FALSE;
    const auto* current = static_cast<const CTTrackSeg*>(GetCurrentRecord());
    // -1 when no record is current; the old type decides which values carry over.
    const int old = current != nullptr ? current->TypeIndex() : -1;
    const auto defaultOf = [metric](const apx::core::RealFieldFormat& format) {
        // Angles are formatted without metric conversion; other defaults follow the units setting.
        return apx::cases::FormatReal(format, format.GetDefault(), metric && &format != &apx::airport::AngleFormat());
    };
    const auto currentOr = [current](CString CTTrackSeg::*param) { return current != nullptr ? current->*param : CString(); };
    CString first, second;
    if (type == 0) {
        SetDlgItemText(IDC_SEG_PARAM1_LABEL, WithUnit(Caption(kDistance), apx::airport::DistanceFormat(), metric));
        ShowControl(*this, IDC_SEG_PARAM2_LABEL, false);
        ShowControl(*this, IDC_SEG_PARAM2, false);
        // The hidden second parameter keeps the stored value, or a default coordinate without a
        // record.
        second = current != nullptr ? current->param2 : defaultOf(apx::airport::CoordinateFormat());
        if (old == 0) {
            first = currentOr(&CTTrackSeg::param1);
        } else if (IsTurn(old)) {
            // A turn's old type means a record is current, so its radius is used directly.
            first = current->param2;  // the radius becomes the length
        } else {
            first = defaultOf(apx::airport::DistanceFormat());
        }
        LimitText(*this, IDC_SEG_PARAM1, apx::airport::DistanceFormat().GetWidth());
    } else if (IsTurn(type)) {
        SetDlgItemText(IDC_SEG_PARAM1_LABEL, Caption(kTurnAngle));
        SetDlgItemText(IDC_SEG_PARAM2_LABEL, WithUnit(Caption(kTurnRadius), apx::airport::DistanceFormat(), metric));
        ShowControl(*this, IDC_SEG_PARAM2_LABEL, true);
        ShowControl(*this, IDC_SEG_PARAM2, true);
        // Values are kept when switching between the two turn types or showing the same type.
        if (IsTurn(old) || old == type) {
            first = currentOr(&CTTrackSeg::param1);
            second = currentOr(&CTTrackSeg::param2);
        } else {
            LimitText(*this, IDC_SEG_PARAM1, apx::airport::AngleFormat().GetWidth());
            LimitText(*this, IDC_SEG_PARAM2, apx::airport::DistanceFormat().GetWidth());
            first = defaultOf(apx::airport::AngleFormat());
            // The length becomes the radius.
            second = old == 0 ? current->param1 : defaultOf(apx::airport::DistanceFormat());
        }
    } else {
        // Points segments show X and Y with their stored values or blanks.
        SetDlgItemText(IDC_SEG_PARAM1_LABEL, WithUnit(Caption(kXValue), apx::airport::CoordinateFormat(), metric));
        SetDlgItemText(IDC_SEG_PARAM2_LABEL, WithUnit(Caption(kYValue), apx::airport::CoordinateFormat(), metric));
        ShowControl(*this, IDC_SEG_PARAM2_LABEL, true);
        ShowControl(*this, IDC_SEG_PARAM2, true);
        first = currentOr(&CTTrackSeg::param1);
        second = currentOr(&CTTrackSeg::param2);
    }
    SetDlgItemText(IDC_SEG_PARAM1, first);
    SetDlgItemText(IDC_SEG_PARAM2, second);
}

void CTrackSegForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    if (record == nullptr) return;
    const auto* segment = dynamic_cast<const CTTrackSeg*>(record);
    const auto* track = dynamic_cast<const CTTrack*>(record);
    // List entries show the segment number.
    if (controlId == kRecordList && segment != nullptr) {
        out = segment->Number();
    } else if (controlId == IDC_SEG_START) {
        if (segment != nullptr)
            out = segment->runway;
        else if (track != nullptr)
            out = track->runway;
        else
            record->GetKey(out);
    } else if (controlId == IDC_SEG_TRACK) {
        if (segment != nullptr)
            out = CString(segment->operation, 1) + "-" + segment->trackId + "-" + CString(segment->subTrack, 1);
        else if (track != nullptr)
            track->GetComboText(out, IDC_SEG_TRACK);
    }
}

CStaticDoc::CTDbfObj* CTrackSegForm::NewRecordObject() {
    auto* segment = static_cast<CTTrackSeg*>(CStartForm::NewRecordObject());
    if (segment == nullptr) return nullptr;
    const CString start = SelectedStart();
    if (!start.IsEmpty()) {
        segment->runway = start;
        // The track combo is refilled when nothing is selected, so a new segment gets a track if
        // the start has one.
        if (GetComboCurSel(this, IDC_SEG_TRACK) < 0) FillTrackCombo();
        const CString track = Selection(*this, IDC_SEG_TRACK);
        if (track.IsEmpty()) {
            // Without a track the new record is freed here and a message is shown.
            delete segment;
            if (const CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_TRACK, IDS_INPUT_ERROR);
            return nullptr;
        }
        CTTrack parts(apx::core::kRecordUserData, false);
        parts.SetKeyFromComboText(track, IDC_SEG_TRACK);
        segment->SetTrackParts(parts);
    }
    CString number;
    // Numbered one past the listed segments, right-justified: with 4 listed, "5" padded to the
    // number width.
    number.Format("%d", RecordList().GetCount() + 1);
    apx::cases::RightJustify(number, apx::airport::kSegmentNumberWidth);
    segment->SetNumber(number);
    segment->param1.Empty();
    segment->param2.Empty();
    return segment;
}

BOOL CTrackSegForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* segment = dynamic_cast<const CTTrackSeg*>(record);
    // A segment belongs when its start and its track text both match the selection.
    if (segment == nullptr || segment->runway != SelectedStart()) return FALSE;
    CString track;
    GetRecordText(track, segment, IDC_SEG_TRACK);
    return track == Selection(*this, IDC_SEG_TRACK);
}

BOOL CTrackSegForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* segment = static_cast<CTTrackSeg*>(record);
    const CString track = Selection(*this, IDC_SEG_TRACK);
    // Points segments, and pastes with no start, the pseudo-runway, no track or a points track,
    // keep their fields.
    if (segment->TypeIndex() == kPointSegment || SelectedStart().IsEmpty() || IsPseudoRunwaySelected() ||
        track.IsEmpty() || IsPointsTrackSelected())
        return TRUE;
    CTTrack parts(apx::core::kRecordUserData, false);
    parts.SetKeyFromComboText(track, IDC_SEG_TRACK);
    // A segment of another operation is not moved onto the selected track.
    if (parts.operation != segment->operation) return TRUE;
    segment->runway = SelectedStart();
    segment->SetTrackParts(parts);
    // Moved to the selected track and flagged modified.
    segment->SetFlags(static_cast<std::uint8_t>(segment->GetFlags() | apx::core::kRecordModified));
    return TRUE;
}

BOOL CTrackSegForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    // PARAM2 is hidden for a straight leg: what is stored stands.
    auto* edited = const_cast<CTTrackSeg*>(static_cast<const CTTrackSeg*>(record));
    // Only a straight leg with a current record keeps its stored second parameter.
    if (const auto* current = static_cast<const CTTrackSeg*>(GetCurrentRecord());
        current != nullptr && edited->TypeIndex() == 0)
        edited->param2 = current->param2;
    return CStartForm::AskCommitIfChanged(record, ask);
}

void CTrackSegForm::SetStartLabel() {
    const CString start = SelectedStart();
    const char* label = "Runway";
    // The pseudo-runway has no label; helipad starts are labelled "Helipad", others "Runway".
    if (IsPseudoRunwaySelected())
        label = "";
    else if (!start.IsEmpty() && !apx::airport::IsNotHelipadId(start))
        label = "Helipad";
    SetDlgItemText(IDC_SEG_START_LABEL, label);
}

void CTrackSegForm::EnableControls(BOOL enable) {
    // The label is refreshed with every enable change.
    CStartForm::EnableControls(enable);
    SetStartLabel();
}

BOOL CTrackSegForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child->GetDlgCtrlID();
    const bool active = enable && GetCurrentRecord() != nullptr && !m_bReadOnly;
    if (id == kRecordList) return GetCurrentRecord() != nullptr;
    if (apx::airport::IsOneOf(id, {IDC_SEG_TYPE_LABEL, IDC_SEG_NUMBER_LABEL, IDC_SEG_PARAM1_LABEL, IDC_SEG_PARAM2_LABEL}))
        return active;
    if (apx::airport::IsOneOf(id, {IDC_SEG_TYPE, IDC_SEG_NUMBER, IDC_SEG_PARAM1, IDC_SEG_PARAM2}))
        return active && SelectedType() >= 0 && SelectedType() != kPointSegment;
    return enable;
}

bool CTrackSegForm::EditingAllowed() const {
    // Editing needs at least one track, a writable form and a vector track.
    return Combo(*this, IDC_SEG_TRACK).GetCount() > 0 && !m_bReadOnly && !IsPointsTrackSelected();
}

bool CTrackSegForm::AddingAllowed() const { return !m_bReadOnly && !IsPointsTrackSelected(); }

void CTrackSegForm::OnStartChange() {
    // A refused combo change leaves the form as it was.
    if (!OnLookupComboChange(IDC_SEG_START, TRUE)) return;
    FillTrackCombo();
    FillList(nullptr);
    ShowRecord(nullptr);
    // With no record shown, the parameters are laid out for the selected track's kind.
    if (GetCurrentRecord() == nullptr) SetParamControls(IsPointsTrackSelected() ? kPointSegment : 0);
}

void CTrackSegForm::OnTrackChange() {
    if (!OnLookupComboChange(IDC_SEG_TRACK, TRUE)) return;
    const auto* current = static_cast<const CTTrackSeg*>(GetCurrentRecord());
    EnableControls(current != nullptr);
    // A points track always lays out X and Y; otherwise the current record's type or a straight
    // leg.
    SetParamControls(IsPointsTrackSelected() ? kPointSegment : current != nullptr ? current->TypeIndex() : 0);
}

void CTrackSegForm::OnTypeChange() {
    EnableControls(GetCurrentRecord() != nullptr);
    // Parameters follow the newly chosen type, carrying values from the current record where
    // SetParamControls allows.
    SetParamControls(SelectedType());
}
