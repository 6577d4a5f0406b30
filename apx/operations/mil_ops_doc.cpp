#include "apx/operations/mil_ops_doc.h"

#include <map>
#include <memory>
#include <string>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/operations/mil_ops_rows.h"
#include "apx/operations/ops_doc_support.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::operations::CTDbfMilOps;
using apx::operations::CTRwyMilOps;

namespace {

constexpr unsigned kInUse = 12471;
constexpr unsigned kNoMilAirplane = 12680;
constexpr unsigned kNoProfile = 12685;
constexpr unsigned kNoTrack = 12688;
constexpr unsigned kFileMissing = 12323;
constexpr unsigned kServerFileMissing = 12326;

bool FromAirplanes(const CAPXDoc* sender) { return dynamic_cast<const CMilAcftDoc*>(sender) != nullptr; }
bool FromProfiles(const CAPXDoc* sender) { return dynamic_cast<const CMilProfDoc*>(sender) != nullptr; }

CString IdentifierOf(const apx::core::CTDbfObj& record) {
    if (const auto* acft = dynamic_cast<const apx::aircraft::CTAcft*>(&record)) return acft->Id();
    CString key;
    record.GetKey(key);
    return key.Left(apx::operations::kAircraftWidth);
}

CString IndexKey(const apx::core::CTDbfObj& row) {
    CString key;
    row.GetIndexKey(key);
    return key;
}

CString KeyOf(const apx::core::CTDbfObj& row) {
    CString key;
    row.GetKey(key);
    return key;
}

const CMilProfDoc* Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

}  // namespace

IMPLEMENT_DYNAMIC(CMilOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(CMilOpsRwyDoc, CMilOpsDoc)

CMilOpsDoc::CMilOpsDoc() { m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>(); }

CString CMilOpsDoc::GetSecondaryKey(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTDbfMilOps*>(record);
    return row != nullptr ? row->Aircraft() : CString();
}

int CMilOpsDoc::CountRowsOf(const CString& id) const {
    if (!m_pSecondaryKeys) return 0;
    const auto it = m_pSecondaryKeys->find(apx::operations::AircraftId(id).str());
    return it != m_pSecondaryKeys->end() ? it->second : 0;
}

BOOL CMilOpsDoc::MatchesAny(const CTDbfObj& pattern) const { return m_index.HasMatch(IndexKey(pattern)); }

// ---- Related records

int CMilOpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj&, BOOL) {
    out.clear();
    if (Profiles() == nullptr) ShowDocError(kServerFileMissing, IDS_DOCUMENT_ERROR, "milprofile.dbf");
    return 0;
}

BOOL CMilOpsDoc::RowsLoseProfile(CTDbfMilOps& pattern, const CTDbfObj& profile) {
    pattern.SetFromProfile(profile);
    pattern.SetAircraft(static_cast<const apx::profiles::CTProfile&>(profile).Aircraft());
    if (!MatchesAny(pattern)) return FALSE;
    const CMilProfDoc* profiles = Profiles();
    if (profiles == nullptr) return TRUE;
    CString key;
    GetProfileKeyOfProfile(key, profile);
    return !profiles->HasKeyMatch(key);
}

// ---- Lists and checks

int CMilOpsDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kOpsAircraftCombo) {
        combo->ResetContent();
        const CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
        if (airplanes == nullptr) {
            ShowDocError(kFileMissing, IDS_DOCUMENT_ERROR, "milacft.dbf");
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
            ShowDocError(kServerFileMissing, IDS_DOCUMENT_ERROR, "milprofile.dbf");
            return 0;
        }
        return profiles->FillKeyCombo(combo, prefix, controlId);
    }
    if (controlId == kRunwayCombo) {
        const CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
        if (ends == nullptr) {
            ShowDocError(kServerFileMissing, IDS_DOCUMENT_ERROR, "rwy_end.dbf");
            return 0;
        }
        return ends->FillKeyCombo(combo, controlId);
    }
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
    if (profiles == nullptr || !profiles->CountRecordsWithKey(key, nullptr)) return kNoProfile;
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
            rwy->runway = KeyOf(*record).Left(apx::operations::kRunwayWidth);
    } else {
        return 0;
    }
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned CMilOpsDoc::RefuseInUse() const {
    ShowDocError(kInUse, IDS_INPUT_ERROR, nullptr);
    return IDS_DEPENDENT_FAILED;
}

unsigned CMilOpsDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                          std::vector<CDbfObj*>* removed) {
    std::unique_ptr<CTDbfMilOps> pattern(NewPatternRow(apx::core::kRecordUserData));
    if (FromAirplanes(sender)) {
        pattern->SetAircraft(apx::operations::AircraftId(IdentifierOf(*keyRecord)));
        if (MatchesAny(*pattern)) return RefuseInUse();
        return CAPXDoc::DeleteRecordsWithKey(sender, pattern.get(), notify, removed);
    }
    if (FromProfiles(sender)) {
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

unsigned CMilOpsDoc::RenameAircraft(CAPXDoc* sender, const CString& newId, const CString& oldId, BOOL notify) {
    const CString from = apx::operations::AircraftId(oldId);
    const CString to = apx::operations::AircraftId(newId);
    if (from == to) return 0;
    std::unique_ptr<CTDbfMilOps> before(NewPatternRow(apx::core::kRecordUserData));
    std::unique_ptr<CTDbfMilOps> after(NewPatternRow(apx::core::kRecordUserData));
    before->SetAircraft(from);
    after->SetAircraft(to);
    return apx::operations::RenameCountedKey(m_pSecondaryKeys.get(), from, to, *this,
                                             [&] { return RenameRows(sender, *after, *before, notify); });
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
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    if (tracks == nullptr) {
        ShowDocError(kServerFileMissing, IDS_DOCUMENT_ERROR, "track.dbf");
        return IDS_DOCUMENT_ERROR;
    }
    CString key;
    GetTrackKey(key, *row);
    return tracks->CountRecordsWithKey(key, nullptr) ? 0 : kNoTrack;
}

BOOL CMilOpsRwyDoc::TrackInUse(CTRwyMilOps& pattern) const {
    using namespace apx::operations;
    if (MatchesAny(pattern)) return TRUE;
    if (pattern.opCode != kTouchAndGoCode) return FALSE;
    pattern.opCode = kCircuitCode;
    const BOOL circuits = MatchesAny(pattern);
    pattern.opCode = kTouchAndGoCode;
    return circuits;
}

unsigned CMilOpsRwyDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                             std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        std::unique_ptr<CTDbfMilOps> made(NewPatternRow(apx::core::kRecordUserData));
        auto* pattern = static_cast<CTRwyMilOps*>(made.get());
        pattern->runway = apx::operations::RunwayId(KeyOf(*keyRecord));
        if (MatchesAny(*pattern)) return RefuseInUse();
        return CAPXDoc::DeleteRecordsWithKey(sender, pattern, notify, removed);
    }
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) return DeleteTrack(sender, *keyRecord, notify, removed);
    return CMilOpsDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned CMilOpsRwyDoc::DeleteTrack(CAPXDoc* sender, const CTDbfObj& track, BOOL notify,
                                    std::vector<CDbfObj*>* removed) {
    std::unique_ptr<CTDbfMilOps> made(NewPatternRow(apx::core::kRecordUserData));
    auto* pattern = static_cast<CTRwyMilOps*>(made.get());
    pattern->SetFromTrack(track);
    CString key;
    GetTrackKey(key, *pattern);
    // Another track of the same key still serves the rows.
    if (const CTrackDoc* tracks = CTrackDoc::GetOpen(); tracks != nullptr && tracks->HasKeyMatch(key)) return 0;
    if (TrackInUse(*pattern)) return RefuseInUse();
    return CAPXDoc::DeleteRecordsWithKey(sender, pattern, notify, removed);
}

unsigned CMilOpsRwyDoc::RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack,
                                    BOOL notify) {
    using namespace apx::operations;
    std::unique_ptr<CTDbfMilOps> madeOld(NewPatternRow(apx::core::kRecordUserData));
    std::unique_ptr<CTDbfMilOps> madeNew(NewPatternRow(apx::core::kRecordUserData));
    auto* before = static_cast<CTRwyMilOps*>(madeOld.get());
    auto* after = static_cast<CTRwyMilOps*>(madeNew.get());
    before->SetFromTrack(oldTrack);
    after->SetFromTrack(newTrack);
    if (IndexKey(*before) == IndexKey(*after)) return 0;
    CString oldKey;
    GetTrackKey(oldKey, *before);
    if (const CTrackDoc* tracks = CTrackDoc::GetOpen(); tracks != nullptr && tracks->HasKeyMatch(oldKey)) return 0;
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
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        std::unique_ptr<CTDbfMilOps> before(NewPatternRow(apx::core::kRecordUserData));
        std::unique_ptr<CTDbfMilOps> after(NewPatternRow(apx::core::kRecordUserData));
        static_cast<CTRwyMilOps*>(before.get())->runway = apx::operations::RunwayId(KeyOf(*oldKey));
        static_cast<CTRwyMilOps*>(after.get())->runway = apx::operations::RunwayId(KeyOf(*newKey));
        return RenameRows(sender, *after, *before, notify);
    }
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) return RenameTrack(sender, *newKey, *oldKey, notify);
    return CMilOpsDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}
