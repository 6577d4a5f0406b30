/*
 * Holds the members of the group percents document template, shared by the civil, helicopter and
 * military families. A row's key is a group. Checks stand each aircraft of the group, read from
 * the study's open group assignment, in a pattern row and look up its profiles; tracks are looked
 * up by runway, operation and track. While the file is read, m_bReading makes CheckKeyUnique also
 * demand that the group be assigned. Changes sent by the group assignment become view hints that
 * reload or drop the group; a rename reaches the base only when no row names the old group.
 */
#pragma once
// The members of the group percents document template; included where a family
// instantiates it.
#include <algorithm>
#include <memory>

#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_doc_base.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/winapp.h"

namespace apx::operations {

namespace group_pct_doc {
inline constexpr unsigned kNoGroup = IDS_NO_GROUP;

// The sender is the group assignment exactly when it is a CGroupsDoc.
inline bool FromGroups(const CAPXDoc* sender) { return dynamic_cast<const CGroupsDoc*>(sender) != nullptr; }

// Gives the group of an assignment row; any other record, or null, gives an empty string.
inline CString GroupOf(const core::CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTGroups*>(record);
    return row != nullptr ? row->GetGroupId() : CString();
}
}  // namespace group_pct_doc

template <class Base, class Family>
core::CTDbfObj* TGroupPctDoc<Base, Family>::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new Row(flags, defaults != FALSE);
}

template <class Base, class Family>
core::CDbfObj* TGroupPctDoc<Base, Family>::NewStoredRecord() {
    return new typename Family::Record(core::kRecordUserData);
}

template <class Base, class Family>
typename TGroupPctDoc<Base, Family>::OpsRow* TGroupPctDoc<Base, Family>::NewPatternRow(std::uint8_t flags) const {
    // A pattern starts from the wildcard key and gets the caller's flags afterwards. Callers fill
    // the fields they match on and own the row they get.
    auto* row = new Row(core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

// ---- Related records

template <class Base, class Family>
void TGroupPctDoc<Base, Family>::GetProfileKey(CString& out, const OpsRow& row) const {
    const auto& pct = static_cast<const Row&>(row);
    // Key layout: the aircraft text, one operation character, the profile text, then one wildcard
    // character in place of any stage.
    out = pct.Aircraft() + CString(pct.opCode, 1) + pct.profile + CString(core::kKeyWildcard, 1);
}

template <class Base, class Family>
void TGroupPctDoc<Base, Family>::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    const auto& prof = static_cast<const profiles::CTProfile&>(profile);
    // If out arrives non-empty, its first kProfileAcftWidth characters are used as the aircraft in
    // place of the profile's own, so a caller can key the profile under another aircraft.
    const CString aircraft = out.IsEmpty() ? prof.Aircraft() : out.Left(profiles::kProfileAcftWidth);
    out = aircraft + CString(prof.opCode, 1) + prof.profileId + CString(core::kKeyWildcard, 1);
}

template <class Base, class Family>
BOOL TGroupPctDoc<Base, Family>::RowsLoseProfile(OpsRow& pattern, const CTDbfObj& profile) {
    // The pattern takes the profile's fields and its aircraft. FALSE tells the caller that no row
    // has to give the profile up.
    pattern.SetFromProfile(profile);
    pattern.SetAircraft(static_cast<const profiles::CTProfile&>(profile).Aircraft());
    return FALSE;
}

template <class Base, class Family>
void TGroupPctDoc<Base, Family>::GetTrackKey(CString& out, const RwyRow& row) const {
    // Built the same way as the key of a track record below, so that CheckKeyUnique can find a
    // row's track by counting records with that key.
    out = FlightTrackKey(static_cast<const Row&>(row));
}

template <class Base, class Family>
void TGroupPctDoc<Base, Family>::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    out = TrackKeyOf(static_cast<const airport::CTTrack&>(track));
}

template <class Base, class Family>
int TGroupPctDoc<Base, Family>::GetGroupAircraft(std::vector<CString>& out, const CString& group) const {
    // The list is cleared first, so without an open assignment the result is an empty list and 0.
    out.clear();
    if (const CGroupsDoc* groups = OpenGroupAssignment()) groups->GetGroupAircraft(out, group);
    return static_cast<int>(out.size());
}

template <class Base, class Family>
int TGroupPctDoc<Base, Family>::GetUsedGroups(std::vector<CString>& out, BOOL all) const {
    // Nothing is added. With all, the list is cleared; otherwise the caller's entries stay and
    // their count is returned.
    if (all) out.clear();
    return static_cast<int>(out.size());
}

// ---- Lists and checks

template <class Base, class Family>
int TGroupPctDoc<Base, Family>::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    // Both the group list and the family's key list receive the groups; every other control is
    // filled by the base.
    if (controlId != kGroupCombo && controlId != Family::kKeyCombo) return Base::FillKeyCombo(combo, prefix, controlId);
    CGroupsDoc* groups = OpenGroupAssignment();
    if (groups == nullptr) {
        // Without an assignment, the list is emptied, so it shows no stale groups.
        combo->ResetContent();
        return 0;
    }
    return groups->FillGroupCombo(combo, Family::kKind);
}

template <class Base, class Family>
unsigned TGroupPctDoc<Base, Family>::CheckKeyUnique(const CTDbfObj* record) const {
    using namespace group_pct_doc;
    // Records of other types get only the base's check.
    const auto* row = dynamic_cast<const Row*>(record);
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    // Only rows read from the file must name an assigned group. The assignment is found through
    // the application here, and a negative kind means the group is not in it.
    if (m_bReading) {
        auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        const auto* groups =
            app != nullptr ? dynamic_cast<CGroupsDoc*>(app->OpenDocumentById(app::kListStudy, IDR_GROUPS_TABLE)) : nullptr;
        if (groups == nullptr || groups->GetGroupKind(row->Group()) < 0) return kNoGroup;
    }
    // Some aircraft of the group must have a profile of the row's operation; the row's own
    // profile identifier is not asked for.
    std::vector<CString> aircraft;
    // A group with no aircraft skips the profile check. Otherwise, for a group holding A and B,
    // the pattern copies the row's operation fields, takes A's id, and its key is counted; the
    // first hit stops the search. With no profile document, nothing is found and IDS_NO_PROFILE
    // results.
    if (GetGroupAircraft(aircraft, row->Group()) > 0) {
        const CStaticDoc* profiles = Family::Profiles();
        const bool found = std::any_of(aircraft.rbegin(), aircraft.rend(), [&](const CString& id) {
            std::unique_ptr<OpsRow> pattern(NewPatternRow(row->GetFlags()));
            pattern->CopyOpsBase(*row);
            pattern->SetAircraft(AircraftId(id));
            CString key;
            GetProfileKey(key, *pattern);
            return profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr) != FALSE;
        });
        if (!found) return IDS_NO_PROFILE;
    }
    // The helicopter family skips this check at compile time. A missing track document fails
    // before any key is built.
    if (Family::kChecksTrack) {
        const CTrackDoc* tracks = CTrackDoc::GetOpen();
        if (tracks == nullptr) return IDS_SERVER_FILE_MISSING;
        CString key;
        GetTrackKey(key, *row);
        if (!tracks->CountRecordsWithKey(key, nullptr)) return IDS_NO_TRACK;
    }
    // The duplicate key check comes last, after the group, profile and track checks.
    return CAPXDoc::CheckKeyUnique(record);
}

template <class Base, class Family>
unsigned TGroupPctDoc<Base, Family>::ReadAllRecords(core::DbfStream& stream, std::uint8_t recordFlags) {
    // The flag is set only around the base read, so rows entered later are not held to the
    // assignment check.
    m_bReading = true;
    const unsigned result = Base::ReadAllRecords(stream, recordFlags);
    m_bReading = false;
    return result;
}

template <class Base, class Family>
BOOL TGroupPctDoc<Base, Family>::ReadTableHeader(core::DbfStream& stream) {
    return this->CheckTableLayout(stream, GroupPctTableLayout());
}

template <class Base, class Family>
std::vector<const char*> TGroupPctDoc<Base, Family>::Headings() const {
    // Shown as they stand in the fixed-width listing.
    return {"GRP", Family::SiteHeading(), " ", "TRACK   ", "PROFILE ", "PRCDAY", "PRCEVE", "PRCNGH"};
}

template <class Base, class Family>
BOOL TGroupPctDoc<Base, Family>::GetColumnHeading(CString& out, int field, int layout) const {
    const std::vector<const char*> headings = Headings();
    // Fields are numbered from 1. Field 2 takes the family's site heading, for example "RWY     "
    // for the civil family. A field outside 1 to 8, or a layout other than fixed, goes to the
    // base.
    if (layout != app::kLayoutFixed || field < 1 || field > static_cast<int>(headings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = headings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

template <class Base, class Family>
int TGroupPctDoc<Base, Family>::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    // Widths come from the same headings, so the columns line up with their headings.
    return this->FixedColumnWidth(field, layout, withHeading, Headings());
}

// ---- Changes of the group assignment

template <class Base, class Family>
void TGroupPctDoc<Base, Family>::HintViews(CAPXDoc* sender, int kind, const CTDbfObj* record,
                                           const CTDbfObj* second) {
    // The hint is sent to the lookup views with the kOnly scope; the records are passed without
    // const.
    app::ChangeHint hint{kind, app::ChangeHint::kOnly, const_cast<CTDbfObj*>(record), const_cast<CTDbfObj*>(second),
                         0};
    this->SendLookupHints(sender, hint);
}

template <class Base, class Family>
unsigned TGroupPctDoc<Base, Family>::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (!group_pct_doc::FromGroups(sender)) return Base::UpdateViewsWithHint(sender, record, notify);
    // With no notification wanted, or no view open, there is nothing to hint, and the change
    // succeeds.
    if (!notify || this->GetFirstViewPosition() == nullptr) return 0;
    // The views get a blank row whose aircraft key is the changed group, not the assignment record
    // itself.
    std::unique_ptr<CTDbfObj> made(NewRecord(core::kRecordUserData, FALSE));
    if (!made) return IDS_UNRECOVERABLE_ERROR;
    static_cast<Row*>(made.get())->SetAircraft(group_pct_doc::GroupOf(record));
    return CAPXDoc::UpdateViewsWithHint(sender, made.get(), notify);
}

template <class Base, class Family>
unsigned TGroupPctDoc<Base, Family>::AssignmentDeleted(CAPXDoc* sender, const CTDbfObj& assignment, BOOL notify) {
    // A deletion names the aircraft only: its group is the stored assignment's.
    CString group = group_pct_doc::GroupOf(&assignment);
    // The deleted assignment's key is looked up in the stored assignment. If found, the stored
    // group overrides the group the deleted record carries.
    CString deleted;
    assignment.GetKey(deleted);
    if (const CGroupsDoc* groups = OpenGroupAssignment())
        if (const auto* stored = dynamic_cast<const CGroups*>(groups->FindRecord(deleted))) stored->GetGroupId(group);
    if (IsBlankText(group) || !notify) return 0;
    std::vector<CString> aircraft;
    GetGroupAircraft(aircraft, group);
    // The deleted aircraft may still be listed in the assignment, so it is removed first. For
    // group G holding A and B, deleting A leaves B, and the views reload. Deleting G's only member
    // sends a deletion hint for a pattern keyed G to the record list.
    aircraft.erase(std::remove(aircraft.begin(), aircraft.end(), deleted), aircraft.end());
    if (!aircraft.empty()) {
        HintViews(sender, app::ChangeHint::kReload, &assignment, nullptr);
        return 0;
    }
    std::unique_ptr<OpsRow> pattern(NewPatternRow(core::kRecordUserData));
    pattern->SetAircraft(group);
    app::ChangeHint hint{app::ChangeHint::kDeleted, app::ChangeHint::kOnly, pattern.get(), nullptr,
                         IDC_RECORD_LIST};
    this->SendLookupHints(sender, hint);
    return 0;
}

template <class Base, class Family>
unsigned TGroupPctDoc<Base, Family>::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                                          std::vector<CDbfObj*>* removed) {
    if (!group_pct_doc::FromGroups(sender)) return Base::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    // A deletion without a key record changes nothing.
    return keyRecord != nullptr ? AssignmentDeleted(sender, *keyRecord, notify) : 0;
}

template <class Base, class Family>
unsigned TGroupPctDoc<Base, Family>::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                                     BOOL notify) {
    using group_pct_doc::GroupOf;
    if (!group_pct_doc::FromGroups(sender)) return Base::RenameRecordKey(sender, newKey, oldKey, notify);
    // A rename that keeps the aircraft in the same group leaves the views alone.
    if (newKey == nullptr || oldKey == nullptr) return 0;
    const CString newGroup = GroupOf(newKey), oldGroup = GroupOf(oldKey);
    if (newGroup == oldGroup) return 0;
    // Moving an aircraft to no group is handled as its deletion from the old group.
    if (IsBlankText(newGroup)) return AssignmentDeleted(sender, *oldKey, notify);
    auto reload = [&] {
        HintViews(sender, app::ChangeHint::kReload, oldKey, newKey);
        return 0u;
    };
    // An aircraft newly put in a group, or an old group that still has rows, only reloads the
    // views. Otherwise the base renames first, and the views reload only if it succeeds; any error
    // id is passed on.
    if (IsBlankText(oldGroup) || this->CountRowsOf(oldGroup) > 0) return reload();
    const unsigned id = Base::RenameRecordKey(sender, newKey, oldKey, notify);
    return id == 0 ? reload() : id;
}

}  // namespace apx::operations
