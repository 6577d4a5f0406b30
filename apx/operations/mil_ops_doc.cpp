#include "apx/operations/mil_ops_doc.h"

#include <memory>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/operations/mil_ops_form.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::operations::CTDbfMilOps;
using apx::operations::CTRwyMilOps;
using apx::operations::IndexKeyOf;
using apx::operations::KeyTextOf;
using apx::operations::kMsgFileMissing;
using apx::operations::kMsgNoProfile;
using apx::operations::kMsgServerFileMissing;

namespace {

constexpr unsigned kNoMilAirplane = 12680;

bool FromAirplanes(const CAPXDoc* sender) { return dynamic_cast<const CMilAcftDoc*>(sender) != nullptr; }
bool FromProfiles(const CAPXDoc* sender) { return dynamic_cast<const CMilProfDoc*>(sender) != nullptr; }

CString IdentifierOf(const apx::core::CTDbfObj& record) {
    if (const auto* acft = dynamic_cast<const apx::aircraft::CTAcft*>(&record)) return acft->Id();
    CString key;
    record.GetKey(key);
    return key.Left(apx::operations::kAircraftWidth);
}

const CMilProfDoc* Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

}  // namespace

IMPLEMENT_DYNAMIC(CMilOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(CMilOpsRwyDoc, CMilOpsDoc)

// ---- Related records

const CProfDoc* CMilOpsDoc::ProfileTable() const { return Profiles(); }

int CMilOpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj&, BOOL) {
    out.clear();
    if (Profiles() == nullptr) ShowDocError(kMsgServerFileMissing, IDS_DOCUMENT_ERROR, "milprofile.dbf");
    return 0;
}

// ---- Lists and checks

int CMilOpsDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kOpsAircraftCombo) {
        combo->ResetContent();
        const CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
        if (airplanes == nullptr) {
            ShowDocError(kMsgFileMissing, IDS_DOCUMENT_ERROR, "milacft.dbf");
            return 0;
        }
        std::vector<CString> ids;
        airplanes->CAPXDoc::GetKeyList(ids, 1);
        for (const CString& id : ids) combo->AddString(id);
        return combo->GetCount();
    }
    if (controlId >= kProfileCombo && controlId <= kProfileCombo + 2) {
        const CMilProfDoc* profiles = Profiles();
        if (profiles == nullptr) {
            ShowDocError(kMsgServerFileMissing, IDS_DOCUMENT_ERROR, "milprofile.dbf");
            return 0;
        }
        return profiles->FillKeyCombo(combo, prefix, controlId);
    }
    if (controlId == kRunwayCombo) return FillRunwayEndCombo(*this, combo, controlId);
    return CAPXDoc::FillKeyCombo(combo, prefix);
}

unsigned CMilOpsDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTDbfMilOps*>(record);
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    const CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
    if (airplanes == nullptr || !airplanes->HasKey(apx::operations::AircraftId(row->Aircraft()))) return kNoMilAirplane;
    CString key;
    GetProfileKey(key, *row);
    const CMilProfDoc* profiles = Profiles();
    if (profiles == nullptr || !profiles->CountRecordsWithKey(key, nullptr)) return kMsgNoProfile;
    return CAPXDoc::CheckKeyUnique(record);
}

namespace {

// The form's profile-list entry of a military profile key, or nothing when the form does not
// show the profile's airplane with the profile's operation.
CString ProfileEntryOfForm(const CMilOpsForm& form, const char* key) {
    apx::profiles::CTMilProfile profile(apx::core::kRecordUserData, false);
    profile.SplitKey(key);
    CString current;
    if (!form.GetAircraftForOpType(current, profile.opCode)) return CString();
    if (form.StripToIdentifier(current) != apx::operations::AircraftId(profile.Aircraft())) return CString();
    return profile.profileId + CString(profile.stage, 1);
}

}  // namespace

BOOL CMilOpsDoc::ReplaceComboStringInViews(int id, const char* oldText, const char* newText) {
    if (id != static_cast<int>(apx::profiles::kFullKeyCombo))
        return CAPXDoc::ReplaceComboStringInViews(id, oldText, newText);
    const char* oldKey = apx::core::IsBlank(oldText) ? nullptr : oldText;
    const char* newKey = apx::core::IsBlank(newText) ? nullptr : newText;
    if (oldKey == nullptr && newKey == nullptr) return TRUE;
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        auto* form = dynamic_cast<CMilOpsForm*>(view);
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

unsigned CMilOpsDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    auto* row = static_cast<CTDbfMilOps*>(made.get());
    if (FromAirplanes(sender)) {
        row->SetAircraft(IdentifierOf(*record));
    } else if (FromProfiles(sender)) {
        row->SetFromProfile(*record);
        row->SetAircraft(static_cast<const apx::profiles::CTProfile*>(record)->Aircraft());
    } else if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        // The hint names the new runway end, as the runway list takes it up.
        if (auto* rwy = dynamic_cast<CTRwyMilOps*>(row))
            rwy->runway = KeyTextOf(*record).Left(apx::operations::kRunwayWidth);
    } else {
        return 0;
    }
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned CMilOpsDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                          std::vector<CDbfObj*>* removed) {
    if (FromAirplanes(sender)) return DeleteAircraft(sender, IdentifierOf(*keyRecord), notify, removed);
    if (FromProfiles(sender)) {
        std::unique_ptr<CTDbfMilOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        std::vector<CString> losing;
        if (RowsLoseProfile(*pattern, *keyRecord) || FindRowsLosingProfile(losing, *keyRecord, TRUE) > 0)
            return RefuseInUse();
        CString key;
        GetProfileKeyOfProfile(key, *keyRecord);
        const CMilProfDoc* profiles = Profiles();
        if (notify && (profiles == nullptr || !profiles->HasKeyMatch(key))) {
            ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, pattern.get(), nullptr, apx::app::kRecordListId};
            SendLookupHints(sender, hint);
        }
        return 0;
    }
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned CMilOpsDoc::RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile,
                                   BOOL notify) {
    CString oldKey, newKey;
    GetProfileKeyOfProfile(oldKey, oldProfile);
    GetProfileKeyOfProfile(newKey, newProfile);
    if (oldKey == newKey) return 0;
    // The rows reaching the profile through another aircraft (none here), then its own.
    std::vector<CString> keys;
    FindRowsLosingProfile(keys, oldProfile, FALSE);
    std::vector<std::unique_ptr<CTDbfMilOps>> froms;
    for (const CString& key : keys) {
        std::unique_ptr<CTDbfMilOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        pattern->SetKey(key, false);
        pattern->SetFromProfile(oldProfile);
        froms.push_back(std::move(pattern));
    }
    std::unique_ptr<CTDbfMilOps> own(NewPatternRow(apx::core::kRecordUserData));
    if (RowsLoseProfile(*own, oldProfile)) froms.push_back(std::move(own));
    for (const auto& from : froms) {
        std::unique_ptr<CTDbfMilOps> to(NewPatternRow(apx::core::kRecordUserData));
        to->Copy(*from);
        to->SetFromProfile(newProfile);
        if (const unsigned id = RenameRows(sender, *to, *from, notify); id != 0) return id;
    }
    return 0;
}

unsigned CMilOpsDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (FromAirplanes(sender)) return RenameAircraft(sender, IdentifierOf(*newKey), IdentifierOf(*oldKey), notify);
    if (FromProfiles(sender)) return RenameProfile(sender, *newKey, *oldKey, notify);
    // Changes of other tables reach no row.
    return 0;
}

// ---- CMilOpsRwyDoc

unsigned CMilOpsRwyDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTRwyMilOps*>(record);
    const unsigned id = CMilOpsDoc::CheckKeyUnique(record);
    if (row == nullptr || id != 0) return id;
    return CheckTrack(*row);
}

unsigned CMilOpsRwyDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                             std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) return DeleteRunwayEnd(sender, *keyRecord, notify, removed);
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) return DeleteTrack(sender, *keyRecord, notify, removed);
    return CMilOpsDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned CMilOpsRwyDoc::RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack,
                                    BOOL notify) {
    using namespace apx::operations;
    std::unique_ptr<CTRwyMilOps> before(NewRwyPattern());
    std::unique_ptr<CTRwyMilOps> after(NewRwyPattern());
    before->SetFromTrack(oldTrack);
    after->SetFromTrack(newTrack);
    if (IndexKeyOf(*before) == IndexKeyOf(*after)) return 0;
    CString oldKey;
    GetTrackKey(oldKey, *before);
    if (apx::operations::TrackTableMatches(oldKey)) return 0;
    // Rows keep the operation their profile flies: a retyped track in use is refused.
    if (before->opCode != after->opCode) return TrackInUse(*before) ? RefuseInUse() : 0;
    if (const unsigned id = RenameRows(sender, *after, *before, notify); id != 0) return id;
    if (before->opCode != kTouchAndGoCode) return 0;
    // Circuits fly the touch-and-go track under its new runway or identifier.
    before->opCode = after->opCode = kCircuitCode;
    return RenameRows(sender, *after, *before, notify);
}

unsigned CMilOpsRwyDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                        BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) return RenameRunwayEnd(sender, *newKey, *oldKey, notify);
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) return RenameTrack(sender, *newKey, *oldKey, notify);
    return CMilOpsDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}
