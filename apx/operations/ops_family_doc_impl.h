/*
 * Shared template bodies for operations documents. TOpsFamilyDoc handles changes sent by aircraft
 * and profile documents, and TOpsRwyDocBase adds runway-end and track senders on top of a Base,
 * passing every other case down to Base. Senders are told apart by Family predicates or
 * dynamic_cast. Deletes are refused through RefuseInUse while rows still use the key. Renames are
 * carried out by RenameRows on pattern rows built by NewPatternRow or NewRwyPattern. Check methods
 * return a string resource id, and 0 means the check passed.
 */
#pragma once
// The definitions of TOpsFamilyDoc and TOpsRwyDocBase; each family instantiates them in
// its own document file.
#include <algorithm>
#include <memory>
#include <vector>

#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/operations/ops_family_doc.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace apx::operations {

template <class Family, class AircraftDocT, class ProfileDocT>
int OpsDocFamilyOf<Family, AircraftDocT, ProfileDocT>::FillAircraftCombo(const CStaticDoc& reporter,
                                                                         CComboBox* combo,
                                                                         const char* prefix,
                                                                         unsigned) {
    // A family listing every aircraft empties its list even when the table is not open.
    if constexpr (Family::kListsEveryAircraft) {
        combo->ResetContent();
        // Passing nullptr in place of the caller's prefix means FillAircraftIds never sees that
        // prefix for these families.
        prefix = nullptr;
    }
    return FillAircraftIds(reporter, combo, Family::AircraftTable(), Family::kAircraftTable,
                           prefix);
}

// ---- TOpsFamilyDoc: lists and checks

template <class Family>
int TOpsFamilyDoc<Family>::FillKeyCombo(CComboBox* combo, const char* prefix,
                                        unsigned controlId) const {
    // Dispatch is by control id. The aircraft combo goes to the family. The three ids
    // kProfileCombo to kProfileCombo + 2 go to the profile document. Any other id goes to CAPXDoc,
    // whose version takes no control id.
    if (controlId == Family::kAircraftCombo)
        return Family::FillAircraftCombo(*this, combo, prefix, controlId);
    if (controlId >= kProfileCombo && controlId <= kProfileCombo + 2) {
        const CProfDoc* profiles = Family::Profiles();
        // With no profile document, the error names the profile table and the combo is left
        // unfilled, returning 0.
        if (profiles == nullptr) {
            this->ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, Family::kProfileTable);
            return 0;
        }
        return profiles->FillKeyCombo(combo, prefix, controlId);
    }
    return CAPXDoc::FillKeyCombo(combo, prefix);
}

template <class Family>
int TOpsFamilyDoc<Family>::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj&, BOOL) {
    // This body ignores the record and flag and always returns 0 with an empty list. DeleteProfile
    // then relies on RowsLoseProfile alone, and RenameProfile gets no extra keys from here.
    out.clear();
    if constexpr (Family::kReportsClosedProfileTable) {
        if (Family::Profiles() == nullptr)
            this->ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, Family::kProfileTable);
    }
    return 0;
}

template <class Family>
unsigned TOpsFamilyDoc<Family>::CheckAircraftAndProfile(const Row& row) const {
    // The aircraft is checked before the profile, so a row lacking both reports kNoAircraft. A
    // missing profile document counts the same as no record with the key and yields
    // IDS_NO_PROFILE.
    if (!Family::HasAircraft(row.Aircraft())) return Family::kNoAircraft;
    CString key;
    this->GetProfileKey(key, row);
    const CProfDoc* profiles = Family::Profiles();
    return profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr) ? 0 : IDS_NO_PROFILE;
}

template <class Family>
unsigned TOpsFamilyDoc<Family>::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const Row*>(record);
    // Records that are not this family's Row skip the aircraft and profile checks. Rows must pass
    // them before the base uniqueness check runs.
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    if (const unsigned id = CheckAircraftAndProfile(*row); id != 0) return id;
    return CAPXDoc::CheckKeyUnique(record);
}

template <class Family>
BOOL TOpsFamilyDoc<Family>::HasProfileFor(const Row& row) const {
    const CProfDoc* profiles = Family::Profiles();
    if (profiles == nullptr) return FALSE;
    // The probe takes the row's own flags and is a copy, so substituting aircraft never touches
    // the caller's row.
    std::unique_ptr<Row> probe(this->NewPatternRow(row.GetFlags()));
    probe->Copy(row);
    // Each aircraft id from AircraftStandingFor is tried in turn, and the loop stops at the first
    // profile key match. An empty list gives FALSE.
    for (const CString& id : AircraftStandingFor(row.Aircraft())) {
        probe->SetAircraft(AircraftId(id));
        CString key;
        this->GetProfileKey(key, *probe);
        if (profiles->HasKeyMatch(key)) return TRUE;
    }
    return FALSE;
}

template <class Family>
CString TOpsFamilyDoc<Family>::ProfileEntryOf(const OpsProfileListView& form,
                                              const char* key) const {
    // The key is split into a profile row so its aircraft, operation, profile id and stage can be
    // read separately.
    typename Family::ProfileRow profile(core::kRecordUserData, false);
    profile.SplitKey(key);
    const CString wanted = AircraftId(profile.Aircraft());
    // AircraftId is applied to both sides so the comparison uses the same form of the id. The
    // entry is the profile id followed by one stage character: profile id "A" with stage '2' gives
    // "A2". An empty result means the form does not show that aircraft, and the caller skips it.
    for (const CString& shown : form.AircraftShownFor(profile.opCode))
        if (AircraftId(shown) == wanted) return profile.profileId + CString(profile.stage, 1);
    return CString();
}

template <class Family>
BOOL TOpsFamilyDoc<Family>::ReplaceComboStringInViews(int id, const char* oldText,
                                                      const char* newText) {
    if (id != static_cast<int>(profiles::kFullKeyCombo))
        return CAPXDoc::ReplaceComboStringInViews(id, oldText, newText);
    // Blank texts count as absent. When both are absent there is nothing to replace, and TRUE is
    // returned at once.
    const char* oldKey = core::IsBlank(oldText) ? nullptr : oldText;
    const char* newKey = core::IsBlank(newText) ? nullptr : newText;
    if (oldKey == nullptr && newKey == nullptr) return TRUE;
    // The loop runs over a copy of the view list, so views added or removed by the calls below do
    // not disturb it.
    const std::vector<CView*> views = this->m_viewList;
    for (CView* view : views) {
        auto* form = dynamic_cast<OpsProfileListView*>(view);
        if (form == nullptr) continue;
        const CString removed = oldKey != nullptr ? ProfileEntryOf(*form, oldKey) : CString();
        const CString added = newKey != nullptr ? ProfileEntryOf(*form, newKey) : CString();
        // The old entry is removed before the new one is added. The first failure returns FALSE,
        // and views already handled keep their changes.
        if (!removed.IsEmpty() && !form->ReplaceProfileEntry(removed, nullptr)) return FALSE;
        if (!added.IsEmpty() && !form->ReplaceProfileEntry(nullptr, added)) return FALSE;
    }
    return TRUE;
}

// ---- TOpsFamilyDoc: changes of related documents

template <class Family>
unsigned TOpsFamilyDoc<Family>::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record,
                                                    BOOL notify) {
    const bool fromAircraft = Family::IsAircraftDoc(sender);
    // Senders other than aircraft and profile documents go to CAPXDoc or are ignored, depending on
    // kPassesOtherSenders.
    if (!fromAircraft && !Family::IsProfileDoc(sender))
        return Family::kPassesOtherSenders ? CAPXDoc::UpdateViewsWithHint(sender, record, notify)
                                           : 0;
    // The hint is restated as a fresh operations row carrying the sender's aircraft, and profile
    // fields when the sender is the profile document. Views therefore receive a row of this
    // document's own kind; the row is owned by made until return.
    std::unique_ptr<CTDbfObj> made(this->NewRecord(core::kRecordUserData, FALSE));
    auto* row = static_cast<Row*>(made.get());
    if (fromAircraft) {
        row->SetAircraft(AircraftOfRecord(*record));
    } else {
        row->SetFromProfile(*record);
        // The record is read as a CTProfile here, relying on IsProfileDoc having matched the
        // sender.
        row->SetAircraft(static_cast<const profiles::CTProfile*>(record)->Aircraft());
    }
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

template <class Family>
unsigned TOpsFamilyDoc<Family>::DeleteProfile(CAPXDoc* sender, const CTDbfObj& profile,
                                              BOOL notify) {
    std::unique_ptr<Row> pattern(this->NewPatternRow(core::kRecordUserData));
    std::vector<CString> losing;
    // Any row still relying on the profile makes the delete refuse. Otherwise nothing is deleted
    // in this document.
    if (this->RowsLoseProfile(*pattern, profile) ||
        this->FindRowsLosingProfile(losing, profile, TRUE) > 0)
        return this->RefuseInUse();
    CString key;
    this->GetProfileKeyOfProfile(key, profile);
    const CProfDoc* profiles = Family::Profiles();
    // Forms are told of the deletion only when no profile record still carries the key, or the
    // profile document is absent. If another record shares the key, the forms keep the entry.
    if (notify && (profiles == nullptr || !profiles->HasKeyMatch(key)))
        this->HintForms(sender, app::ChangeHint::kDeleted, pattern.get(), nullptr);
    return 0;
}

template <class Family>
unsigned TOpsFamilyDoc<Family>::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord,
                                                     BOOL notify, std::vector<CDbfObj*>* removed) {
    // A null key record always goes to CAPXDoc, as does a sender that is neither an aircraft nor a
    // profile document.
    if (keyRecord != nullptr && Family::IsAircraftDoc(sender))
        return this->DeleteAircraft(sender, AircraftOfRecord(*keyRecord), notify, removed);
    if (keyRecord != nullptr && Family::IsProfileDoc(sender))
        return DeleteProfile(sender, *keyRecord, notify);
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

template <class Family>
unsigned TOpsFamilyDoc<Family>::RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile,
                                              const CTDbfObj& oldProfile, BOOL notify) {
    CString oldKey, newKey;
    this->GetProfileKeyOfProfile(oldKey, oldProfile);
    this->GetProfileKeyOfProfile(newKey, newProfile);
    // Equal old and new keys leave the rows as they are.
    if (oldKey == newKey) return 0;
    // The rows that would lose the old profile follow it to the new one: those that reach it
    // through another aircraft (civil substitutions; none elsewhere), then the profile's own.
    std::vector<CString> keys;
    this->FindRowsLosingProfile(keys, oldProfile, FALSE);
    std::vector<std::unique_ptr<Row>> froms;
    for (const CString& key : keys) {
        std::unique_ptr<Row> pattern(this->NewPatternRow(core::kRecordUserData));
        pattern->SetKey(key, false);
        pattern->SetFromProfile(oldProfile);
        froms.push_back(std::move(pattern));
    }
    std::unique_ptr<Row> own(this->NewPatternRow(core::kRecordUserData));
    // The profile's own pattern joins the list only when rows would lose the old profile;
    // otherwise it is dropped at scope end.
    if (this->RowsLoseProfile(*own, oldProfile)) froms.push_back(std::move(own));
    // Every pattern is checked before any row is renamed, so a failed check changes nothing.
    if (const unsigned id = CheckProfileRetype(froms, newProfile); id != 0) return id;
    // Renames run in list order and stop at the first nonzero id. Patterns already renamed stay
    // renamed.
    for (const auto& from : froms) {
        std::unique_ptr<Row> to(this->NewPatternRow(core::kRecordUserData));
        // The target keeps the source pattern's aircraft and takes its profile fields from the new
        // profile.
        to->SetAircraft(from->Aircraft());
        to->SetFromProfile(newProfile);
        if (const unsigned id = this->RenameRows(sender, *to, *from, notify); id != 0) return id;
    }
    if (notify && Family::kHintsRenamedProfile) HintRenamedProfile(sender, newProfile, oldProfile);
    return 0;
}

template <class Family>
void TOpsFamilyDoc<Family>::HintRenamedProfile(CAPXDoc* sender, const CTDbfObj& newProfile,
                                               const CTDbfObj& oldProfile) {
    // The forms showing an aircraft with the old profile's operation replace its entry.
    const char code = static_cast<const profiles::CTProfile&>(oldProfile).opCode;
    // The view list is copied before iterating. Views that are not OpsProfileListView yield an
    // empty list and are skipped.
    const std::vector<CView*> views = this->m_viewList;
    for (CView* view : views) {
        const auto* form = dynamic_cast<const OpsProfileListView*>(view);
        const std::vector<CString> shown =
            form != nullptr ? form->AircraftShownFor(code) : std::vector<CString>();
        if (shown.empty()) continue;
        std::unique_ptr<Row> before(this->NewPatternRow(core::kRecordUserData));
        std::unique_ptr<Row> after(this->NewPatternRow(core::kRecordUserData));
        // Only the first aircraft the form shows for the operation is used to build the before and
        // after rows.
        before->SetAircraft(shown.front());
        after->SetAircraft(shown.front());
        before->SetFromProfile(oldProfile);
        after->SetFromProfile(newProfile);
        // The kReplaced hint carries the new row first and the old row second, and is aimed at
        // IDC_RECORD_LIST.
        app::ChangeHint hint{app::ChangeHint::kReplaced, app::ChangeHint::kOnly, after.get(),
                             before.get(), IDC_RECORD_LIST};
        this->SendLookupHintToView(view, sender, &hint);
    }
}

template <class Family>
unsigned TOpsFamilyDoc<Family>::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                                const CTDbfObj* oldKey, BOOL notify) {
    // A missing old or new record ends the rename with 0 and no change.
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (Family::IsAircraftDoc(sender))
        return RenameAircraftRecord(sender, *newKey, *oldKey, notify);
    if (Family::IsProfileDoc(sender)) return RenameProfile(sender, *newKey, *oldKey, notify);
    return Family::kPassesOtherSenders ? CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify)
                                       : 0;
}

// ---- TOpsRwyDocBase

template <class Base, class RwyRow>
CString TOpsRwyDocBase<Base, RwyRow>::TrackPrefixOf(const char* prefix) {
    // A null prefix gives an empty key. Only the character just after the runway part is
    // translated by Family::TrackCode: if kRunwayWidth were 4, a six-character prefix has its
    // index-4 character translated, while a four-character one is returned unchanged.
    CString key = prefix != nullptr ? CString(prefix) : CString();
    if (key.GetLength() > kRunwayWidth)
        key.SetAt(kRunwayWidth, Family::TrackCode(key.GetAt(kRunwayWidth)));
    return key;
}

template <class Base, class RwyRow>
int TOpsRwyDocBase<Base, RwyRow>::FillKeyCombo(CComboBox* combo, const char* prefix,
                                               unsigned controlId) const {
    if (controlId == Family::kRunwayCombo) return FillRunwayEndCombo(*this, combo, controlId);
    // The three track sub-combos from kTrackSubCombo are handled only for families that follow
    // tracks. Their prefix is passed through TrackPrefixOf first.
    if (Family::kFollowsTracks && controlId >= kTrackSubCombo && controlId <= kTrackSubCombo + 2)
        return FillTrackComboOf(*this, combo, TrackPrefixOf(prefix), controlId);
    return Base::FillKeyCombo(combo, prefix, controlId);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const RwyRow*>(record);
    if (row == nullptr) return Base::CheckKeyUnique(record);
    // Runway rows run aircraft, profile and track checks, then go straight to CAPXDoc's uniqueness
    // check rather than Base's, which would repeat the aircraft and profile check.
    if (const unsigned id = this->CheckAircraftAndProfile(*row); id != 0) return id;
    if (const unsigned id = CheckTrack(*row); id != 0) return id;
    return CAPXDoc::CheckKeyUnique(record);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record,
                                                           BOOL notify) {
    const bool fromEnds = dynamic_cast<CRwyEndDoc*>(sender) != nullptr;
    // Track senders are taken up only when the family follows tracks. Runway-end senders always
    // are, and everything else goes to Base.
    const bool fromTracks = Family::kFollowsTracks && dynamic_cast<CTrackDoc*>(sender) != nullptr;
    if (!fromEnds && !fromTracks) return Base::UpdateViewsWithHint(sender, record, notify);
    std::unique_ptr<CTDbfObj> made(this->NewRecord(core::kRecordUserData, FALSE));
    auto* row = static_cast<RwyRow*>(made.get());
    // The hint names the new runway end as the runway list takes it up.
    if (fromEnds)
        row->runway = KeyTextOf(*record).Left(kRunwayWidth);
    else
        row->SetFromTrack(*record);
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::DeleteRecordsWithKey(CAPXDoc* sender,
                                                            const CTDbfObj* keyRecord, BOOL notify,
                                                            std::vector<CDbfObj*>* removed) {
    if (keyRecord != nullptr && dynamic_cast<CRwyEndDoc*>(sender) != nullptr)
        return DeleteRunwayEnd(sender, *keyRecord, notify, removed);
    // Unlike the hint path, track deletions are routed here whether or not the family follows
    // tracks.
    if (keyRecord != nullptr && dynamic_cast<CTrackDoc*>(sender) != nullptr)
        return DeleteTrack(sender, *keyRecord, notify, removed);
    return Base::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                                       const CTDbfObj* oldKey, BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr)
        return RenameRunwayEnd(sender, *newKey, *oldKey, notify);
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr)
        return RenameTrack(sender, *newKey, *oldKey, notify);
    return Base::RenameRecordKey(sender, newKey, oldKey, notify);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::CheckProfileRetype(
    const std::vector<std::unique_ptr<Row>>& patterns, const CTDbfObj& newProfile) {
    // With the flag off, a profile retype never checks tracks. With it on, the first failing
    // pattern's id is returned.
    if (!Family::kChecksTracksOnProfileRetype) return 0;
    for (const auto& pattern : patterns)
        if (const unsigned id = CheckTracksForProfile(*pattern, newProfile); id != 0) return id;
    return 0;
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::CheckTracksForProfile(const Row& pattern,
                                                             const CTDbfObj& newProfile) {
    const char code = static_cast<const profiles::CTProfile&>(newProfile).opCode;
    // A profile of the same operation leaves the track keys unchanged, so no check is needed.
    if (pattern.opCode == code) return 0;
    std::vector<std::unique_ptr<CTDbfObj>> rows;
    this->GetRecords(nullptr, rows, IndexKeyOf(pattern));
    for (const auto& row : rows) {
        // Each stored row is copied before its operation code is changed. The check never alters
        // the rows themselves.
        std::unique_ptr<CTDbfObj> probe(this->NewRecord(core::kRecordUserData, FALSE));
        probe->Copy(*row);
        auto* ops = static_cast<RwyRow*>(probe.get());
        ops->opCode = code;
        CString key;
        GetTrackKey(key, *ops);
        // The first row whose retyped track key is not in the track table shows the message and
        // stops the check.
        if (!TrackTableHolds(key)) {
            core::ShowMessageBox(kNoTracksForTypeText, this->GetTitle(), nullptr,
                                 MB_OK | MB_ICONEXCLAMATION);
            return IDS_NO_TRACKS_FOR_TYPE;
        }
    }
    return 0;
}

template <class Base, class RwyRow>
BOOL TOpsRwyDocBase<Base, RwyRow>::TrackInUse(RwyRow& pattern) const {
    if (this->MatchesAny(pattern)) return TRUE;
    // A touch-and-go track also counts as used when circuit rows match it. The pattern's code is
    // switched to the circuit code for that test and restored before returning.
    if (pattern.opCode != kTouchAndGoCode) return FALSE;
    pattern.opCode = kCircuitCode;
    const BOOL circuits = this->MatchesAny(pattern);
    pattern.opCode = kTouchAndGoCode;
    return circuits;
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::DeleteRunwayEnd(CAPXDoc* sender, const CTDbfObj& end,
                                                       BOOL notify,
                                                       std::vector<CDbfObj*>* removed) {
    std::unique_ptr<RwyRow> pattern(NewRwyPattern());
    // The pattern carries only the runway of the end record. Any matching row makes the delete
    // refuse.
    pattern->runway = RunwayOfRecord(end);
    if (this->MatchesAny(*pattern)) return this->RefuseInUse();
    return CAPXDoc::DeleteRecordsWithKey(sender, pattern.get(), notify, removed);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::RenameRunwayEnd(CAPXDoc* sender, const CTDbfObj& newEnd,
                                                       const CTDbfObj& oldEnd, BOOL notify) {
    std::unique_ptr<RwyRow> before(NewRwyPattern());
    std::unique_ptr<RwyRow> after(NewRwyPattern());
    before->runway = RunwayOfRecord(oldEnd);
    after->runway = RunwayOfRecord(newEnd);
    // RenameRows takes the new pattern first and the old one second.
    return this->RenameRows(sender, *after, *before, notify);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::DeleteTrack(CAPXDoc* sender, const CTDbfObj& track,
                                                   BOOL notify, std::vector<CDbfObj*>* removed) {
    std::unique_ptr<RwyRow> pattern(NewRwyPattern());
    pattern->SetFromTrack(track);
    CString key;
    GetTrackKey(key, *pattern);
    // When the track table still matches the key, another sub-track keeps the track, and the
    // delete ends with 0 and no change.
    if (TrackTableMatches(key)) return 0;
    if (TrackInUse(*pattern)) return this->RefuseInUse();
    return CAPXDoc::DeleteRecordsWithKey(sender, pattern.get(), notify, removed);
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack,
                                                   const CTDbfObj& oldTrack, BOOL notify) {
    std::unique_ptr<RwyRow> before(NewRwyPattern());
    std::unique_ptr<RwyRow> after(NewRwyPattern());
    before->SetFromTrack(oldTrack);
    after->SetFromTrack(newTrack);
    // A rename that leaves the index key unchanged affects no rows.
    if (IndexKeyOf(*before) == IndexKeyOf(*after)) return 0;
    CString oldKey;
    GetTrackKey(oldKey, *before);
    if (TrackTableMatches(oldKey)) {
        // Another sub-track keeps the rows on the old track; the forms learn of the new one.
        CString newKey;
        GetTrackKey(newKey, *after);
        // Forms hear of the new track only when following tracks and notifying, the sender has no
        // record with the new key, and the document has at least one view.
        if (Family::kFollowsTracks && notify && !sender->CountRecordsWithKey(newKey, nullptr) &&
            this->GetFirstViewPosition() != nullptr)
            this->HintForms(sender, app::ChangeHint::kAdded, after.get(), nullptr);
        return 0;
    }
    // The retype check runs before any row is renamed.
    if (const unsigned id = CheckRetypedTrack(*before, *after); id != 0) return id;
    if (const unsigned id = this->RenameRows(sender, *after, *before, notify); id != 0) return id;
    // Circuits fly the touch-and-go track under its new runway or identifier.
    if (before->opCode == kTouchAndGoCode && after->opCode == kTouchAndGoCode) {
        // Both patterns are switched in place to the circuit code so the circuit rows move with
        // the touch-and-go rows. For example, a touch-and-go track moved to another runway renames
        // its touch-and-go rows first, then its circuit rows.
        before->opCode = after->opCode = kCircuitCode;
        return this->RenameRows(sender, *after, *before, notify);
    }
    return 0;
}

template <class Base, class RwyRow>
unsigned TOpsRwyDocBase<Base, RwyRow>::CheckRetypedTrack(const RwyRow& before,
                                                         const RwyRow& after) {
    // An unchanged operation code needs no check.
    if (before.opCode == after.opCode) return 0;
    if (!Family::kFollowsTracks) {
        std::unique_ptr<RwyRow> pattern(NewRwyPattern());
        pattern->Copy(before);
        // For families that do not follow tracks, any row on the old track, counting circuits for
        // touch-and-go, refuses the retype.
        return TrackInUse(*pattern) ? this->RefuseInUse() : 0;
    }
    if (before.opCode == kTouchAndGoCode) {
        // Circuit rows would be left on a track that is no longer touch-and-go.
        std::unique_ptr<RwyRow> circuits(NewRwyPattern());
        circuits->Copy(before);
        circuits->opCode = kCircuitCode;
        // Circuit rows can only sit on a touch-and-go track, so any that match refuse the retype.
        if (this->MatchesAny(*circuits)) return this->RefuseInUse();
    }
    std::vector<std::unique_ptr<CTDbfObj>> rows;
    this->GetRecords(nullptr, rows, IndexKeyOf(before));
    for (const auto& row : rows) {
        std::unique_ptr<CTDbfObj> probe(this->NewRecord(core::kRecordUserData, FALSE));
        probe->Copy(*row);
        auto* ops = static_cast<RwyRow*>(probe.get());
        ops->opCode = after.opCode;
        // Each stored row on the old track, retyped to the new code, must still find a profile
        // through HasProfileFor. The first that cannot shows the message and returns the id.
        if (!this->HasProfileFor(*ops)) {
            core::ShowMessageBox(kNoProfilesForTypeText, this->GetTitle(), nullptr,
                                 MB_OK | MB_ICONEXCLAMATION);
            return IDS_OPERATION_CANNOT_COMPLETED_BECAUSE;
        }
    }
    return 0;
}

}  // namespace apx::operations
