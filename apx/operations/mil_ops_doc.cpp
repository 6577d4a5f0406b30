#include "apx/operations/mil_ops_doc.h"

#include <memory>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::operations::CTDbfMilOps;
using apx::operations::CTRwyMilOps;
using apx::operations::IndexKeyOf;
using apx::operations::KeyTextOf;

namespace {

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
    if (Profiles() == nullptr) ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "milprofile.dbf");
    return 0;
}

// ---- Lists and checks

int CMilOpsDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kOpsAircraftCombo) {
        combo->ResetContent();
        const CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
        if (airplanes == nullptr) {
            ShowDocError(IDS_FILE_DOES_NOT_EXIST, IDS_DOCUMENT_ERROR, "milacft.dbf");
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
            ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "milprofile.dbf");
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
    if (airplanes == nullptr || !airplanes->HasKey(apx::operations::AircraftId(row->Aircraft()))) return IDS_NO_MIL_AIRPLANE;
    CString key;
    GetProfileKey(key, *row);
    const CMilProfDoc* profiles = Profiles();
    if (profiles == nullptr || !profiles->CountRecordsWithKey(key, nullptr)) return IDS_NO_PROFILE;
    return CAPXDoc::CheckKeyUnique(record);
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
    std::vector<CString> throughOthers;
    FindRowsLosingProfile(throughOthers, oldProfile, FALSE);
    std::unique_ptr<CTDbfMilOps> from(NewPatternRow(apx::core::kRecordUserData));
    if (!RowsLoseProfile(*from, oldProfile)) return 0;
    std::unique_ptr<CTDbfMilOps> to(NewPatternRow(apx::core::kRecordUserData));
    to->Copy(*from);
    to->SetFromProfile(newProfile);
    return RenameRows(sender, *to, *from, notify);
}

unsigned CMilOpsDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (FromAirplanes(sender)) return RenameAircraft(sender, IdentifierOf(*newKey), IdentifierOf(*oldKey), notify);
    if (FromProfiles(sender)) return RenameProfile(sender, *newKey, *oldKey, notify);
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
