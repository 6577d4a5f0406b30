#include "apx/operations/helo_ops_doc.h"

#include <memory>

#include "apx/aircraft/helo_doc.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/helo_ops_form.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::operations::CTDbfOps;
using apx::operations::CTRwyOps;
using apx::operations::IndexKeyOf;
using apx::operations::KeyTextOf;
using apx::operations::kNoProfilesForTypeText;

namespace {

bool FromHelicopters(const CAPXDoc* sender) { return dynamic_cast<const CHeloDoc*>(sender) != nullptr; }
bool FromProfiles(const CAPXDoc* sender) { return dynamic_cast<const CHProfDoc*>(sender) != nullptr; }
bool FromHelipads(const CAPXDoc* sender) { return dynamic_cast<const CRwyEndDoc*>(sender) != nullptr; }
bool FromTracks(const CAPXDoc* sender) { return dynamic_cast<const CTrackDoc*>(sender) != nullptr; }

CString IdentifierOf(const apx::core::CTDbfObj& record) {
    return KeyTextOf(record).Left(apx::operations::kAircraftWidth);
}

const apx::profiles::CTProfile& AsProfile(const apx::core::CTDbfObj& row) {
    return static_cast<const apx::profiles::CTProfile&>(row);
}

const CHProfDoc* Profiles() { return CHProfDoc::GetHProfDoc(1); }

}  // namespace

IMPLEMENT_DYNAMIC(CHOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(COpsHelipadDoc, CHOpsDoc)

// ---- Related records

const CProfDoc* CHOpsDoc::ProfileTable() const { return Profiles(); }

int CHOpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj&, BOOL) {
    out.clear();
    return 0;
}

// ---- Lists and checks

int CHOpsDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kHelicopterCombo) {
        const CHeloDoc* helicopters = CHeloDoc::GetHeloDoc(1);
        if (helicopters == nullptr) {
            ShowDocError(IDS_FILE_DOES_NOT_EXIST, IDS_DOCUMENT_ERROR, "helicopter.dbf");
            return 0;
        }
        combo->ResetContent();
        std::vector<CString> ids;
        helicopters->CAPXDoc::GetKeyList(ids, 1);
        for (const CString& id : ids)
            if (prefix == nullptr || id.Find(prefix) == 0) combo->AddString(id);
        return combo->GetCount();
    }
    if (controlId >= kProfileCombo && controlId <= kProfileCombo + 2) {
        const CHProfDoc* profiles = Profiles();
        if (profiles == nullptr) {
            ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "prof_helo.dbf");
            return 0;
        }
        return profiles->FillKeyCombo(combo, prefix, controlId);
    }
    return CAPXDoc::FillKeyCombo(combo, prefix);
}

unsigned CHOpsDoc::CheckHelicopterAndProfile(const CTDbfOps& row) const {
    const CHeloDoc* helicopters = CHeloDoc::GetHeloDoc(1);
    if (helicopters == nullptr || !helicopters->HasKey(apx::operations::AircraftId(row.Aircraft())))
        return IDS_NO_HELICOPTER;
    CString key;
    GetProfileKey(key, row);
    const CHProfDoc* profiles = Profiles();
    return profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr) ? 0 : IDS_NO_PROFILE;
}

unsigned CHOpsDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    if (const unsigned id = CheckHelicopterAndProfile(*row); id != 0) return id;
    return CAPXDoc::CheckKeyUnique(record);
}

namespace {

// The form's profile-list entry of a profile key, or nothing when the form does not show
// the profile's helicopter with the profile's operation.
CString ProfileEntryOfForm(const CHOpsForm& form, const char* key) {
    apx::profiles::CTHProfile profile(apx::core::kRecordUserData, false);
    profile.SplitKey(key);
    CString current;
    if (!form.GetAircraftForOpType(current, profile.opCode, nullptr)) return CString();
    if (CHOpsForm::StripToIdentifier(current) != apx::operations::AircraftId(profile.Aircraft()))
        return CString();
    return profile.profileId + CString(profile.stage, 1);
}

}  // namespace

BOOL CHOpsDoc::ReplaceComboStringInViews(int id, const char* oldText, const char* newText) {
    if (id != static_cast<int>(apx::profiles::kFullKeyCombo))
        return CAPXDoc::ReplaceComboStringInViews(id, oldText, newText);
    const char* oldKey = apx::core::IsBlank(oldText) ? nullptr : oldText;
    const char* newKey = apx::core::IsBlank(newText) ? nullptr : newText;
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        auto* form = dynamic_cast<CHOpsForm*>(view);
        if (form == nullptr) continue;
        const CString removed = oldKey != nullptr ? ProfileEntryOfForm(*form, oldKey) : CString();
        const CString added = newKey != nullptr ? ProfileEntryOfForm(*form, newKey) : CString();
        const int combo = form->ProfileComboId();
        if (!removed.IsEmpty() && !form->ReplaceComboString(combo, removed, nullptr)) return FALSE;
        if (!added.IsEmpty() && !form->ReplaceComboString(combo, nullptr, added)) return FALSE;
    }
    return TRUE;
}

// ---- Changes of related documents

unsigned CHOpsDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (!FromHelicopters(sender) && !FromProfiles(sender)) return CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    auto* row = static_cast<CTDbfOps*>(made.get());
    if (FromHelicopters(sender)) {
        row->SetAircraft(IdentifierOf(*record));
    } else {
        row->SetFromProfile(*record);
        row->SetAircraft(AsProfile(*record).Aircraft());
    }
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned CHOpsDoc::DeleteProfile(CAPXDoc* sender, const CTDbfObj& profile, BOOL notify) {
    std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
    // Rows keep their profile: one that they use is not deleted.
    if (RowsLoseProfile(*pattern, profile)) return RefuseInUse();
    CString key;
    GetProfileKeyOfProfile(key, profile);
    const CHProfDoc* profiles = Profiles();
    if (notify && (profiles == nullptr || !profiles->HasKeyMatch(key))) {
        ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, pattern.get(), nullptr, apx::app::kRecordListId};
        SendLookupHints(sender, hint);
    }
    return 0;
}

unsigned CHOpsDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                        std::vector<CDbfObj*>* removed) {
    if (keyRecord != nullptr && FromHelicopters(sender))
        return DeleteAircraft(sender, IdentifierOf(*keyRecord), notify, removed);
    if (keyRecord != nullptr && FromProfiles(sender)) return DeleteProfile(sender, *keyRecord, notify);
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned CHOpsDoc::RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile,
                                 BOOL notify) {
    CString oldKey, newKey;
    GetProfileKeyOfProfile(oldKey, oldProfile);
    GetProfileKeyOfProfile(newKey, newProfile);
    if (oldKey == newKey) return 0;
    std::unique_ptr<CTDbfOps> from(NewPatternRow(apx::core::kRecordUserData));
    if (RowsLoseProfile(*from, oldProfile)) {
        if (const unsigned id = CheckProfileRetype(*from, newProfile); id != 0) return id;
        std::unique_ptr<CTDbfOps> to(NewPatternRow(apx::core::kRecordUserData));
        to->Copy(*from);
        to->SetFromProfile(newProfile);
        if (const unsigned id = RenameRows(sender, *to, *from, notify); id != 0) return id;
    }
    if (!notify) return 0;
    // The forms showing the old profile's helicopter and operation replace its entry.
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        auto* form = dynamic_cast<CHOpsForm*>(GetNextView(pos));
        CString shown;
        if (form == nullptr || !form->GetAircraftForOpType(shown, AsProfile(oldProfile).opCode, nullptr)) continue;
        std::unique_ptr<CTDbfOps> before(NewPatternRow(apx::core::kRecordUserData));
        std::unique_ptr<CTDbfOps> after(NewPatternRow(apx::core::kRecordUserData));
        before->SetAircraft(CHOpsForm::StripToIdentifier(shown));
        after->SetAircraft(CHOpsForm::StripToIdentifier(shown));
        before->SetFromProfile(oldProfile);
        after->SetFromProfile(newProfile);
        ChangeHint hint{ChangeHint::kReplaced, ChangeHint::kOnly, after.get(), before.get(), 0};
        form->OnLookupHint(sender, &hint);
    }
    return 0;
}

unsigned CHOpsDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (FromHelicopters(sender)) return RenameAircraft(sender, IdentifierOf(*newKey), IdentifierOf(*oldKey), notify);
    if (FromProfiles(sender)) return RenameProfile(sender, *newKey, *oldKey, notify);
    return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}

// ---- COpsHelipadDoc

int COpsHelipadDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kHelipadCombo) return FillRunwayEndCombo(*this, combo, controlId);
    // A helicopter operation flies tracks of its own type.
    if (controlId >= kTrackSubCombo && controlId <= kTrackSubCombo + 2)
        return FillTrackComboOf(*this, combo, prefix != nullptr ? CString(prefix) : CString(), controlId);
    return CHOpsDoc::FillKeyCombo(combo, prefix, controlId);
}

unsigned COpsHelipadDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTRwyOps*>(record);
    if (row == nullptr) return CHOpsDoc::CheckKeyUnique(record);
    if (const unsigned id = CheckHelicopterAndProfile(*row); id != 0) return id;
    if (const unsigned id = CheckTrack(*row); id != 0) return id;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned COpsHelipadDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (!FromHelipads(sender) && !FromTracks(sender)) return CHOpsDoc::UpdateViewsWithHint(sender, record, notify);
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    auto* row = static_cast<CTRwyOps*>(made.get());
    if (FromHelipads(sender))
        row->runway = IdentifierOf(*record).Left(apx::operations::kRunwayWidth);
    else
        row->SetFromTrack(*record);
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned COpsHelipadDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                              std::vector<CDbfObj*>* removed) {
    if (keyRecord != nullptr && FromHelipads(sender)) return DeleteRunwayEnd(sender, *keyRecord, notify, removed);
    if (keyRecord != nullptr && FromTracks(sender)) return DeleteTrack(sender, *keyRecord, notify, removed);
    return CHOpsDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned COpsHelipadDoc::CheckProfileRetype(const CTDbfOps& pattern, const CTDbfObj& newProfile) {
    return CheckTracksForProfile(pattern, newProfile);
}

unsigned COpsHelipadDoc::RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack,
                                     BOOL notify) {
    std::unique_ptr<CTRwyOps> before(NewRwyPattern());
    std::unique_ptr<CTRwyOps> after(NewRwyPattern());
    before->SetFromTrack(oldTrack);
    after->SetFromTrack(newTrack);
    if (IndexKeyOf(*before) == IndexKeyOf(*after)) return 0;
    CString oldKey;
    GetTrackKey(oldKey, *before);
    if (apx::operations::TrackTableMatches(oldKey)) {
        CString newKey;
        GetTrackKey(newKey, *after);
        if (notify && !apx::operations::TrackTableMatches(newKey) && GetFirstViewPosition() != nullptr)
            HintForms(sender, ChangeHint::kAdded, after.get(), nullptr);
        return 0;
    }
    if (before->opCode != after->opCode) {
        // Every row of the track keeps a profile with the new operation type.
        const CHProfDoc* profiles = Profiles();
        std::vector<std::unique_ptr<CTDbfObj>> rows;
        GetRecords(nullptr, rows, IndexKeyOf(*before));
        for (const auto& row : rows) {
            std::unique_ptr<CTDbfObj> probe(NewRecord(apx::core::kRecordUserData, FALSE));
            probe->Copy(*row);
            auto* ops = static_cast<CTRwyOps*>(probe.get());
            ops->opCode = after->opCode;
            CString key;
            GetProfileKey(key, *ops);
            if (profiles == nullptr || !profiles->HasKeyMatch(key)) {
                apx::core::ShowMessageBox(kNoProfilesForTypeText, GetTitle(), nullptr, MB_OK | MB_ICONEXCLAMATION);
                return IDS_OPERATION_CANNOT_COMPLETED_BECAUSE;
            }
        }
    }
    return RenameRows(sender, *after, *before, notify);
}

unsigned COpsHelipadDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                         BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (FromHelipads(sender)) return RenameRunwayEnd(sender, *newKey, *oldKey, notify);
    if (FromTracks(sender)) return RenameTrack(sender, *newKey, *oldKey, notify);
    return CHOpsDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}
