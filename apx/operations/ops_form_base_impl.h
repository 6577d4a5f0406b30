/*
 * Implements the operation form templates. TOpsForm keys its record list on the selected aircraft.
 * It fills the profile combo with keys built from the aircraft, the operation code and nine
 * wildcards, and keeps the operation and profile combos in step with the current record and with
 * profile and aircraft document hints. TOpsRwyForm adds a runway combo, with the overflight runway
 * appended last, and a track combo, narrowing the list pattern, pastes and lookups to the selected
 * runway. The combos are filled in OnInitialUpdate before the base update runs, because listing
 * records reads their selections.
 */
#pragma once
// The members of the operation form templates; included where a family instantiates them.
#include <algorithm>
#include <memory>

#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/views/template_message_map.h"
#include "apx/operations/ops_form_base.h"
#include "apx/operations/ops_form_support.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

namespace apx::operations {

// The combo is emptied first and then filled with the keys beginning with runway plus operation
// code, so it holds only that runway's tracks. With no document, the combo is left as it was.
template <class Doc>
void OpsFormFamilyDefaults::FillTracks(const Doc* doc, CComboBox* combo, const CString& runway,
                                       char code, unsigned controlId) {
    if (doc == nullptr) return;
    combo->ResetContent();
    doc->FillKeyCombo(combo, runway + CString(code, 1), controlId);
}

// Routes aircraft and operation selection changes, and the Add Record command state, to the
// template's handlers.
BEGIN_TEMPLATE_MESSAGE_MAP((class Family), (TOpsForm<Family>), (CAPXFormView))
ON_CBN_SELCHANGE(kAircraftCombo, OnAircraftChange)
ON_CBN_SELCHANGE(kOperationCombo, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

template <class Family>
const CStaticDoc* TOpsForm<Family>::ProfileDoc() {
    return Doc::Family::Profiles();
}

template <class Family>
bool TOpsForm<Family>::IsProfileSender(const CDocument* sender) {
    return Doc::Family::IsProfileDoc(dynamic_cast<const CAPXDoc*>(sender));
}

template <class Family>
bool TOpsForm<Family>::IsAircraftSender(const CDocument* sender) {
    return Doc::Family::IsAircraftDoc(dynamic_cast<const CAPXDoc*>(sender));
}

template <class Family>
typename TOpsForm<Family>::Doc* TOpsForm<Family>::FamilyDoc() const {
    // Null when the view's document is not the family's Doc, which is why callers check it.
    return dynamic_cast<Doc*>(GetDocument());
}

template <class Family>
void TOpsForm<Family>::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const Row*>(record);
    if (row == nullptr) return;
    // The aircraft combo gets the row's bare aircraft, so entries are matched by identifier. Any
    // other control gets the row's own combo text.
    if (controlId == AircraftComboId())
        out = row->Aircraft();
    else
        row->GetComboText(out, static_cast<unsigned>(controlId));
}

template <class Family>
BOOL TOpsForm<Family>::GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const {
    // Reads the aircraft only when ShowsOperation accepts the selected operation for `code`;
    // otherwise it returns FALSE.
    return ShowsOperation(GetOpCode(), code) ? GetCurrentAircraft(out, pIsSub) : FALSE;
}

template <class Family>
BOOL TOpsForm<Family>::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    // The base form never reports a substitution.
    if (pIsSub != nullptr) *pIsSub = FALSE;
    return SelectedText(AircraftComboId(), out) ? TRUE : FALSE;
}

template <class Family>
bool TOpsForm<Family>::CurrentAircraftId(CString& out) const {
    CString text;
    if (!GetCurrentAircraft(text, nullptr)) return false;
    out = StripToIdentifier(text);
    return true;
}

template <class Family>
std::vector<CString> TOpsForm<Family>::CurrentAircraftIds() const {
    CString id;
    if (!CurrentAircraftId(id)) return {};
    return {id};
}

template <class Family>
bool TOpsForm<Family>::SelectedText(int id, CString& out) const {
    return SelectedComboText(this, id, out);
}

template <class Family>
void TOpsForm<Family>::SelectOrFirst(int id, const CString& text) {
    SelectTextOrFirst(this, id, text);
}

template <class Family>
void TOpsForm<Family>::FillPickList(int id) {
    if (id == ProfileComboId()) FillProfileList(id);
}

template <class Family>
void TOpsForm<Family>::RefillKeepingSelection(int id) {
    CString selected;
    SelectedText(id, selected);
    FillPickList(id);
    SelectOrFirst(id, selected);
    EnableProfileControls();
}

template <class Family>
char TOpsForm<Family>::GetOpCode() const {
    // Yields 0 when no operation is selected, a value every caller tests.
    return SelectedOperation(this, kOperationCombo, Family::Operations());
}

template <class Family>
void TOpsForm<Family>::SetOperationCombo(char code) {
    SelectOperation(this, kOperationCombo, code, Family::Operations());
}

// ---- Pick lists

template <class Family>
void TOpsForm<Family>::FillProfileList(int control) {
    CComboBox* combo = FormCombo(this, control);
    if (combo == nullptr) return;
    CString id;
    // With no aircraft selected there are no profiles to offer, so the combo is emptied.
    if (!CurrentAircraftId(id)) {
        combo->ResetContent();
        return;
    }
    // Without an operation or the documents, the combo keeps its previous content rather than
    // being emptied.
    if (GetOpCode() == 0 || FamilyDoc() == nullptr || ProfileDoc() == nullptr) return;
    FillProfilesOf(control, CurrentAircraftIds());
}

template <class Family>
void TOpsForm<Family>::FillProfilesOf(int control, const std::vector<CString>& aircraft) {
    CComboBox* combo = FormCombo(this, control);
    const char code = GetOpCode();
    Doc* doc = FamilyDoc();
    if (combo == nullptr || code == 0 || doc == nullptr) return;
    combo->ResetContent();
    for (const CString& one : aircraft) {
        // The prefix is the aircraft part, the operation code, then nine wildcards for the profile
        // and stage. For an aircraft X and code c this matches every profile key starting with X's
        // part followed by c.
        const CString prefix = AircraftId(one) + CString(code, 1) + CString(core::kKeyWildcard, 9);
        // Each aircraft's profiles are appended after the one reset. A substitution therefore
        // lists the profiles of all its aircraft.
        doc->FillKeyCombo(combo, prefix, static_cast<unsigned>(control));
    }
}

template <class Family>
void TOpsForm<Family>::RefreshProfileSelection() {
    const int control = ProfileComboId();
    // With no operation chosen, the profile list is emptied instead of filled.
    if (GetOpCode() == 0) {
        if (CComboBox* combo = FormCombo(this, control)) combo->ResetContent();
    } else {
        FillProfileList(control);
        CString text;
        // Selects the current record's profile when there is a record, and the first entry
        // otherwise.
        if (const CTDbfObj* row = GetCurrentRecord())
            row->GetComboText(text, static_cast<unsigned>(control));
        SelectOrFirst(control, text);
    }
    EnableProfileControls();
}

template <class Family>
void TOpsForm<Family>::EnableProfileControls() {
    // The profile combo and its label are enabled only when profiles are offered and the form's
    // controls are enabled.
    const BOOL any = ComboCount(this, ProfileComboId()) > 0;
    for (int id : {ProfileComboId(), static_cast<int>(IDC_PROFILE_LABEL)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

// ---- Framework

template <class Family>
void TOpsForm<Family>::OnInitialUpdate() {
    if (CComboBox* operations = FormCombo(this, kOperationCombo)) {
        Family::Operations().FillCombo(*operations);
        // The first operation is selected as a default, then replaced by the current record's
        // operation when there is one.
        operations->SetCurSel(0);
        if (const auto* ops = dynamic_cast<const Row*>(GetCurrentRecord()))
            SetOperationCombo(ops->opCode);
    }
    const int aircraftId = AircraftComboId();
    if (CComboBox* aircraft = FormCombo(this, aircraftId);
        aircraft != nullptr && FamilyDoc() != nullptr) {
        // A null key fills every aircraft. The first entry is selected, or none when the list is
        // empty.
        FamilyDoc()->FillKeyCombo(aircraft, nullptr, static_cast<unsigned>(aircraftId));
        aircraft->SetCurSel(aircraft->GetCount() > 0 ? 0 : -1);
    }
    // The base update runs last, since the record list it fills reads the aircraft and operation
    // selections set above.
    CAPXFormView::OnInitialUpdate();
}

template <class Family>
bool TOpsForm<Family>::SetListPattern(Row& pattern) {
    CString id;
    if (!CurrentAircraftId(id)) return false;
    pattern.SetAircraft(id);
    return true;
}

template <class Family>
void TOpsForm<Family>::FillList(const CString* keyFilter) {
    // An explicit key filter is passed through unchanged. Only default listing is narrowed to the
    // selected aircraft.
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    Doc* doc = FamilyDoc();
    if (doc == nullptr) return;
    // The unique_ptr owns the pattern row and frees it on every return path.
    std::unique_ptr<Row> pattern(doc->NewPatternRow(core::kRecordUserData));
    // If SetListPattern fails (no aircraft, or for runway forms no runway), the record list is
    // cleared.
    if (!SetListPattern(*pattern)) {
        ClearRecordList();
        return;
    }
    CString key;
    // The pattern's index key becomes the filter. The list then holds the rows of the selected
    // aircraft, and of its runway in runway forms.
    pattern->GetIndexKey(key);
    CAPXFormView::FillList(&key);
    // After listing, the operation combo follows the current row's operation. The profile list is
    // then refilled for it.
    if (const auto* row = dynamic_cast<const Row*>(GetCurrentRecord());
        row != nullptr && row->opCode != GetOpCode())
        SetOperationCombo(row->opCode);
    FillProfileList(ProfileComboId());
}

template <class Family>
std::vector<CString> TOpsForm<Family>::AircraftShownFor(char code) const {
    const char current = GetOpCode();
    // Empty when no operation is selected or when it differs from `code`.
    if (current == 0 || current != code) return {};
    return CurrentAircraftIds();
}

template <class Family>
BOOL TOpsForm<Family>::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (IsProfileSender(sender)) {
        // Only the single or last hint of a batch may move the form to a replaced profile, so a
        // batch triggers this at most once.
        const bool lastChange =
            hint->origin == ChangeHint::kOnly || hint->origin == ChangeHint::kLast;
        if (hint->kind == ChangeHint::kReplaced && lastChange && hint->record != nullptr &&
            hint->second != nullptr && FollowReplacedProfile(*hint->record, *hint->second))
            return TRUE;
        // Any other profile change, or a replacement that does not concern the row on show,
        // refills the profile list keeping its selection.
        RefillKeepingSelection(ProfileComboId());
        return TRUE;
    }
    if (IsAircraftSender(sender)) {
        // The hint is copied with its id set to the aircraft combo, so the base updates that
        // combo. The caller's hint is left unchanged.
        ChangeHint forCombo = *hint;
        forCombo.id = static_cast<unsigned>(AircraftComboId());
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return CAPXFormView::OnLookupHint(sender, hint);
}

template <class Family>
bool TOpsForm<Family>::FollowReplacedProfile(const CTDbfObj& old, const CTDbfObj& replacement) {
    // Profile keys: aircraft, operation code, then the profile and its stage.
    constexpr int kAircraftWidth = 12, kProfileAt = 13, kProfileWidth = 9;
    const auto* row = dynamic_cast<const Row*>(GetCurrentRecord());
    CString oldKey, newKey;
    old.GetKey(oldKey);
    replacement.GetKey(newKey);
    if (row == nullptr || oldKey.GetLength() < kProfileAt + kProfileWidth ||
        newKey.GetLength() < kProfileAt + kProfileWidth)
        return false;
    const std::vector<CString> aircraft = CurrentAircraftIds();
    // Checks whether the old profile belongs to any aircraft the selected entry stands for, by
    // comparing its first 12 key characters.
    const bool ofShownAircraft = std::any_of(
        aircraft.begin(), aircraft.end(),
        [&](const CString& id) { return AircraftId(id) == oldKey.Left(kAircraftWidth); });
    CString rowProfile;
    row->GetComboText(rowProfile, static_cast<unsigned>(ProfileComboId()));
    // The row must fly the old profile: the same operation code at index 12 and the same profile
    // text at 13–21.
    if (!ofShownAircraft || row->opCode != oldKey[kAircraftWidth] ||
        rowProfile != oldKey.Mid(kProfileAt, kProfileWidth))
        return false;
    // The row on show flies the changed profile: its operation and profile follow the change.
    SetOperationCombo(newKey[kAircraftWidth]);
    FillProfileList(ProfileComboId());
    SelectOrFirst(ProfileComboId(), newKey.Mid(kProfileAt, kProfileWidth));
    EnableProfileControls();
    return true;
}

template <class Family>
BOOL TOpsForm<Family>::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const Row*>(record);
    if (row == nullptr) return FALSE;
    // Key pattern rows always count as rows of this view.
    if (IsKeyPattern(record)) return TRUE;
    CString id;
    // With no aircraft selected, a row belongs to the view only when the aircraft combo is empty.
    if (!CurrentAircraftId(id)) return ComboCount(this, AircraftComboId()) == 0;
    return id == row->Aircraft();
}

template <class Family>
bool TOpsForm<Family>::CurrentAircraftHasProfile(const Row& row) const {
    const CStaticDoc* profiles = ProfileDoc();
    CString id;
    // CurrentAircraftId is checked so that a form with no selection answers false.
    if (profiles == nullptr || !CurrentAircraftId(id)) return false;
    for (const CString& one : CurrentAircraftIds()) {
        const CString prefix =
            AircraftId(one) + CString(row.opCode, 1) + CString(core::kKeyWildcard, 9);
        // Stops at the first aircraft that has a profile with the row's operation code.
        if (profiles->CountRecordsWithKey(prefix, nullptr)) return true;
    }
    return false;
}

template <class Family>
BOOL TOpsForm<Family>::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<Row*>(record);
    const CStaticDoc* doc = GetTableDoc();
    CString id;
    // A paste is refused unless the table document is located in the study, an aircraft is
    // selected and that aircraft has a profile for the row's operation.
    if (row == nullptr || doc == nullptr || !(doc->GetLocationFlags() & app::kLocationStudy) ||
        !CurrentAircraftId(id) || !CurrentAircraftHasProfile(*row))
        return FALSE;
    // The user-data flag is always set. The modified flag is added only when the row is moved to a
    // different aircraft.
    std::uint8_t flags = row->GetFlags() | core::kRecordUserData;
    if (row->Aircraft() != id) flags |= core::kRecordModified;
    row->SetAircraft(id);
    row->SetFlags(flags);
    return TRUE;
}

template <class Family>
BOOL TOpsForm<Family>::IsControlEnabled(CWnd* child, BOOL enable) {
    // A control being disabled stays disabled. Only enabling is narrowed.
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == ProfileComboId() || id == IDC_PROFILE_LABEL)
        return ComboCount(this, ProfileComboId()) > 0;
    return enable;
}

template <class Family>
void TOpsForm<Family>::RevertRecord() {
    const auto* row = dynamic_cast<const Row*>(GetCurrentRecord());
    // For an existing row whose operation differs from the combo, the operation and profile
    // selections are restored before the base reverts the fields. New records keep the current
    // combos.
    if (row != nullptr && !IsCurrentRecordNew() && row->opCode != GetOpCode()) {
        SetOperationCombo(row->opCode);
        RefreshProfileSelection();
    }
    CAPXFormView::RevertRecord();
}

template <class Family>
void TOpsForm<Family>::OnAircraftChange() {
    // The aircraft combo change goes through the base lookup handling, which relists the records;
    // the profile controls are then re-enabled.
    OnLookupComboChange(AircraftComboId(), TRUE);
    EnableProfileControls();
}

template <class Family>
void TOpsForm<Family>::OnOperationChange() {
    RefreshProfileSelection();
}

template <class Family>
void TOpsForm<Family>::OnUpdateAddRecord(CCmdUI* ui) {
    // Add Record needs at least one profile to choose.
    ui->Enable(ComboCount(this, ProfileComboId()) > 0);
}

// ---- TOpsRwyForm

BEGIN_TEMPLATE_MESSAGE_MAP((class Family, class Base), (TOpsRwyForm<Family, Base>), (Base))
ON_CBN_SELCHANGE(kRunwayCombo, OnRunwayChange)
END_MESSAGE_MAP()

template <class Family, class Base>
TOpsRwyForm<Family, Base>::TOpsRwyForm(UINT idTemplate) : Base(idTemplate) {
    // The overflight name is the operation list's text for the overflight code, and the overflight
    // runway is derived from it. Both are empty when the code is not in the list.
    const auto& list = CivilOperationList();
    const int at = list.IndexOfCode(kOverflightCode);
    m_overflightName = at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
    m_overflightRunway = RunwayId(m_overflightName);
}

template <class Family, class Base>
bool TOpsRwyForm<Family, Base>::IsOverflightSelected() const {
    CString runway;
    // The overflight runway is recognised by its text, so a document runway with the same text
    // would match too.
    return this->SelectedText(kRunwayCombo, runway) && runway == m_overflightRunway;
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::FillTrackList(int control) {
    CComboBox* combo = FormCombo(this, control);
    if (combo == nullptr) return;
    CString runway;
    // With no runway selected, the track list is emptied.
    if (!this->SelectedText(kRunwayCombo, runway)) {
        combo->ResetContent();
        return;
    }
    const char code = this->GetOpCode();
    // With no operation, the track combo keeps its previous content.
    if (code != 0)
        Family::FillTracks(this->FamilyDoc(), combo, runway, code, static_cast<unsigned>(control));
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::RefreshProfileSelection() {
    // Tracks are handled before the base refresh. The base then refreshes profiles and calls the
    // virtual EnableProfileControls, which reaches this class's override and so covers the track
    // controls as well.
    if (this->GetOpCode() == 0) {
        if (CComboBox* combo = FormCombo(this, kTrackCombo)) combo->ResetContent();
    } else {
        FillTrackList(kTrackCombo);
        CString text;
        // The row's track text is read with the kTrackSubCombo id, not with kTrackCombo.
        if (const CTDbfObj* row = this->GetCurrentRecord()) row->GetComboText(text, kTrackSubCombo);
        this->SelectOrFirst(kTrackCombo, text);
    }
    Base::RefreshProfileSelection();
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::EnableProfileControls() {
    Base::EnableProfileControls();
    // The track combo and its label follow the same rule as the profile controls: enabled only
    // when tracks are offered and the form is enabled.
    const BOOL any = ComboCount(this, kTrackCombo) > 0;
    for (int id : {static_cast<int>(kTrackCombo), static_cast<int>(IDC_TRACK_LABEL)})
        if (CWnd* control = this->GetDlgItem(id))
            control->EnableWindow(any && this->m_bControlsEnabled);
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::ApplyOverflight() {
    // ApplyOverflightChoice receives whether the overflight runway is selected, along with the
    // overflight operation's name.
    ApplyOverflightChoice(this, Base::kOperationCombo, IsOverflightSelected(), m_overflightName);
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::OnInitialUpdate() {
    if (CComboBox* runways = FormCombo(this, kRunwayCombo);
        runways != nullptr && this->FamilyDoc() != nullptr) {
        runways->ResetContent();
        this->FamilyDoc()->FillKeyCombo(runways, nullptr, kRunwayCombo);
        // The overflight runway is appended after the document's runways, so it is the last entry.
        // The first runway is selected.
        runways->AddString(m_overflightRunway);
        runways->SetCurSel(0);
    }
    // The base update runs after the runway combo is filled, since the list pattern reads the
    // runway selection.
    Base::OnInitialUpdate();
}

template <class Family, class Base>
bool TOpsRwyForm<Family, Base>::SetListPattern(Row& pattern) {
    if (!Base::SetListPattern(pattern)) return false;
    CComboBox* runways = FormCombo(this, kRunwayCombo);
    // With no runways nothing is listed. When none is selected, the first runway is selected
    // before the pattern reads it.
    if (runways == nullptr || runways->GetCount() == 0) return false;
    if (runways->GetCurSel() < 0) runways->SetCurSel(0);
    CString runway;
    this->SelectedText(kRunwayCombo, runway);
    // The family's Row must be its RwyRow for this static_cast to hold.
    static_cast<RwyRow&>(pattern).runway = runway;
    return true;
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::FillPickList(int id) {
    if (id == kTrackCombo)
        FillTrackList(id);
    else
        Base::FillPickList(id);
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::FillList(const CString* keyFilter) {
    Base::FillList(keyFilter);
    // The track list is refilled only for default listing, matching the base's handling of key
    // filters.
    if (keyFilter == nullptr) FillTrackList(kTrackCombo);
}

template <class Family, class Base>
BOOL TOpsRwyForm<Family, Base>::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Track document changes refill the track list keeping its selection. Runway document changes
    // are retargeted to the runway combo, as aircraft hints are in TOpsForm.
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) {
        this->RefillKeepingSelection(kTrackCombo);
        return TRUE;
    }
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = kRunwayCombo;
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    // The operation is recorded before the base handling, because FollowReplacedProfile may switch
    // it.
    const char shown = this->GetOpCode();
    const BOOL done = Base::OnLookupHint(sender, hint);
    if (this->IsProfileSender(sender) && this->GetOpCode() != shown) {
        // The operation followed a changed profile: the tracks are those of the new operation.
        FillTrackList(kTrackCombo);
        CString text;
        if (const CTDbfObj* row = this->GetCurrentRecord()) row->GetComboText(text, kTrackSubCombo);
        this->SelectOrFirst(kTrackCombo, text);
        EnableProfileControls();
    }
    return done;
}

template <class Family, class Base>
BOOL TOpsRwyForm<Family, Base>::ReplaceComboString(int id, const char* oldText,
                                                   const char* newText) {
    CComboBox* runways = FormCombo(this, kRunwayCombo);
    if (id != kRunwayCombo || runways == nullptr)
        return Base::ReplaceComboString(id, oldText, newText);
    // The overflight runway stays last.
    CString selected;
    this->SelectedText(kRunwayCombo, selected);
    // The overflight runway is removed before the replacement and re-added after, so it stays
    // last. If it was selected, its new last position is selected again.
    const int at = runways->FindStringExact(-1, m_overflightRunway);
    if (at >= 0) runways->DeleteString(static_cast<UINT>(at));
    const BOOL done = Base::ReplaceComboString(id, oldText, newText);
    runways->AddString(m_overflightRunway);
    if (selected == m_overflightRunway) runways->SetCurSel(runways->GetCount() - 1);
    return done;
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const RwyRow*>(record);
    // The runway combo shows the row's runway. Every other control goes to the base.
    if (controlId == kRunwayCombo && row != nullptr)
        out = row->runway;
    else
        Base::GetRecordText(out, record, controlId);
}

template <class Family, class Base>
BOOL TOpsRwyForm<Family, Base>::IsRecordOfView(const CTDbfObj* record) {
    // The aircraft test comes first; the runway test only narrows it.
    if (!Base::IsRecordOfView(record)) return FALSE;
    const auto* row = dynamic_cast<const RwyRow*>(record);
    if (row == nullptr) return FALSE;
    if (IsKeyPattern(record)) return TRUE;
    CString runway;
    // With no runway selected, a row belongs to the view only when the runway combo is empty.
    if (!this->SelectedText(kRunwayCombo, runway)) return ComboCount(this, kRunwayCombo) == 0;
    return row->runway == runway;
}

template <class Family, class Base>
BOOL TOpsRwyForm<Family, Base>::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<RwyRow*>(record);
    CString runway;
    if (row == nullptr || !this->SelectedText(kRunwayCombo, runway)) return FALSE;
    // A paste cannot move a row between the overflight runway and a real runway, in either
    // direction.
    if ((row->runway == m_overflightRunway) != (runway == m_overflightRunway)) return FALSE;
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    // The prefix is the runway, the family's track code for the row's operation, then nine
    // wildcards. At least one such track must exist for the paste.
    const CString prefix = runway + CString(Base::DocFamily::TrackCode(row->opCode), 1) +
                           CString(core::kKeyWildcard, 9);
    if (tracks == nullptr || !tracks->CountRecordsWithKey(prefix, nullptr)) return FALSE;
    // The base checks run after the runway checks and set the aircraft. The runway is written only
    // if the base accepts.
    if (!Base::PrepareRecordForPaste(record)) return FALSE;
    if (row->runway != runway) {
        row->runway = runway;
        row->SetFlags(row->GetFlags() | core::kRecordModified);
    }
    return TRUE;
}

template <class Family, class Base>
BOOL TOpsRwyForm<Family, Base>::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    // The operation combo is locked while the overflight runway is selected.
    if (id == Base::kOperationCombo) return !IsOverflightSelected();
    if (id == kTrackCombo || id == IDC_TRACK_LABEL) return ComboCount(this, kTrackCombo) > 0;
    return Base::IsControlEnabled(child, enable);
}

template <class Family, class Base>
BOOL TOpsRwyForm<Family, Base>::IsLookupControl(int id, const CTDbfObj* record) {
    const auto control = static_cast<unsigned>(id);
    const char code = this->GetOpCode();
    // The three consecutive ids starting at kTrackSubCombo count as track controls. Their records
    // must be tracks of the selected runway.
    if (control >= kTrackSubCombo && control <= kTrackSubCombo + 2) {
        const auto* track = dynamic_cast<const airport::CTTrack*>(record);
        CString runway;
        if (track == nullptr || !this->SelectedText(kRunwayCombo, runway) ||
            track->runway != runway)
            return FALSE;
        // Families that do not list tracks by operation accept any track of the runway once an
        // operation is chosen.
        if (!Family::kTracksOfOperation) return code != 0;
        return TrackOperation(track->operation) == TrackOperation(code);
    }
    // The three ids starting at kProfileCombo accept only profiles whose operation code equals the
    // selected one.
    if (control >= kProfileCombo && control <= kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const profiles::CTProfile*>(record);
        return profile != nullptr && code != 0 && profile->opCode == code;
    }
    return Base::IsLookupControl(id, record);
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::OnRunwayChange() {
    // Nothing more is done when the base combo-change handling returns FALSE.
    if (!this->OnLookupComboChange(kRunwayCombo, TRUE)) return;
    ApplyOverflight();
    // With no current record, an operation is selected if none is. The track and profile lists are
    // then refilled with their first entries selected.
    if (this->GetCurrentRecord() == nullptr) {
        CComboBox* operations = FormCombo(this, Base::kOperationCombo);
        if (operations != nullptr && operations->GetCurSel() < 0) operations->SetCurSel(0);
        FillTrackList(kTrackCombo);
        this->SelectOrFirst(kTrackCombo, CString());
        this->FillProfileList(this->ProfileComboId());
        this->SelectOrFirst(this->ProfileComboId(), CString());
    }
    EnableProfileControls();
}

template <class Family, class Base>
void TOpsRwyForm<Family, Base>::OnUpdateAddRecord(CCmdUI* ui) {
    // Add Record needs both a track and a profile to choose.
    ui->Enable(ComboCount(this, kTrackCombo) > 0 && ComboCount(this, this->ProfileComboId()) > 0);
}

}  // namespace apx::operations
