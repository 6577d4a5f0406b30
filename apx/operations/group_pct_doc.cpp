#include "apx/operations/group_pct_doc.h"

#include <algorithm>
#include <memory>

#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/operations/group_pct_record.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/winapp.h"

using apx::operations::CGroupPct;
using apx::operations::CTGroupPct;

namespace {

constexpr unsigned kGroupsTable = 10085;
constexpr unsigned kNoGroup = 13170;
constexpr unsigned kNoProfile = 12685;
constexpr unsigned kNoTrack = 12688;
constexpr unsigned kServerFileMissing = 12326;
constexpr int kCivilKind = 0;
constexpr unsigned kGroupCombo = 626;
// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"GRP", "RWY     ", " ", "TRACK   ", "PROFILE ", "PRCDAY", "PRCEVE", "PRCNGH"};

bool FromGroups(const CAPXDoc* sender) { return dynamic_cast<const CGroupsDoc*>(sender) != nullptr; }

CString GroupOf(const apx::core::CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTGroups*>(record);
    return row != nullptr ? row->GetGroupId() : CString();
}

}  // namespace

IMPLEMENT_DYNCREATE(CGroupPctDoc, COpsRwyDoc)

CGroupsDoc* CGroupPctDoc::OpenGroups() {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    return lists != nullptr
               ? dynamic_cast<CGroupsDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CGroupsDoc), apx::app::kListStudy))
               : nullptr;
}

CStaticDoc::CTDbfObj* CGroupPctDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTGroupPct(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CGroupPctDoc::NewStoredRecord() { return new CGroupPct(apx::core::kRecordUserData); }

// ---- Related records

int CGroupPctDoc::GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const {
    out.clear();
    if (const CGroupsDoc* groups = OpenGroups()) groups->GetGroupAircraft(out, id);
    return static_cast<int>(out.size());
}

int CGroupPctDoc::GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const {
    if (all) out.clear();
    return static_cast<int>(out.size());
}

void CGroupPctDoc::GetProfileKey(CString& out, const CTDbfOps& row) const {
    const auto& pct = static_cast<const CTGroupPct&>(row);
    out = pct.Aircraft() + CString(pct.opCode, 1) + pct.profile + CString(apx::core::kKeyWildcard, 1);
}

void CGroupPctDoc::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    const auto& prof = static_cast<const apx::profiles::CTProfile&>(profile);
    const CString aircraft = out.IsEmpty() ? prof.Aircraft() : out.Left(apx::profiles::kProfileAcftWidth);
    out = aircraft + CString(prof.opCode, 1) + prof.profileId + CString(apx::core::kKeyWildcard, 1);
}

COpsDoc::CTDbfOps* CGroupPctDoc::NewPatternRow(std::uint8_t flags) const {
    auto* row = new CTGroupPct(apx::core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

BOOL CGroupPctDoc::RowsLoseProfile(CTDbfOps& pattern, const CTDbfObj& profile) {
    pattern.SetFromProfile(profile);
    pattern.SetAircraft(static_cast<const apx::profiles::CTProfile&>(profile).Aircraft());
    return FALSE;
}

void CGroupPctDoc::GetTrackKey(CString& out, const CTRwyOps& row) const {
    const auto& pct = static_cast<const CTGroupPct&>(row);
    out = pct.runway + CString(apx::operations::TrackOperation(pct.opCode), 1) + pct.track +
          CString(apx::core::kKeyWildcard, 1);
}

void CGroupPctDoc::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    const auto& trk = static_cast<const apx::airport::CTTrack&>(track);
    out = trk.runway + CString(trk.operation, 1) + trk.TrackId() + CString(apx::core::kKeyWildcard, 1);
}

// ---- Lists and checks

int CGroupPctDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    if (controlId != kGroupCombo && controlId != apx::operations::kOpsAircraftCombo)
        return COpsRwyDoc::FillKeyCombo(combo, prefix, controlId);
    CGroupsDoc* groups = OpenGroups();
    if (groups == nullptr) {
        combo->ResetContent();
        return 0;
    }
    return groups->FillGroupCombo(combo, kCivilKind);
}

unsigned CGroupPctDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTGroupPct*>(record);
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    if (m_bReading) {
        auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        const auto* groups =
            app != nullptr ? dynamic_cast<CGroupsDoc*>(app->OpenDocumentById(apx::app::kListStudy, kGroupsTable)) : nullptr;
        if (groups == nullptr || groups->GetGroupKind(row->Group()) < 0) return kNoGroup;
    }
    std::vector<CString> aircraft;
    if (GetSubstitutionAircraft(aircraft, row->Group()) > 0) {
        const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
        const bool found = std::any_of(aircraft.rbegin(), aircraft.rend(), [&](const CString& id) {
            std::unique_ptr<CTDbfOps> pattern(NewPatternRow(row->GetFlags()));
            pattern->CopyOpsBase(*row);
            pattern->SetAircraft(apx::operations::AircraftId(id));
            CString key;
            GetProfileKey(key, *pattern);
            return profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr) != FALSE;
        });
        if (!found) return kNoProfile;
    }
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    if (tracks == nullptr) return kServerFileMissing;
    CString key;
    GetTrackKey(key, *row);
    if (!tracks->CountRecordsWithKey(key, nullptr)) return kNoTrack;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CGroupPctDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    m_bReading = true;
    const unsigned result = COpsRwyDoc::ReadAllRecords(stream, recordFlags);
    m_bReading = false;
    return result;
}

BOOL CGroupPctDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableLayout(stream, apx::operations::GroupPctTableLayout());
}

BOOL CGroupPctDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CGroupPctDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

// ---- Changes of the group assignment

unsigned CGroupPctDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (!FromGroups(sender) || !notify || GetFirstViewPosition() == nullptr)
        return COpsRwyDoc::UpdateViewsWithHint(sender, record, notify);
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    if (!made) return IDS_UNRECOVERABLE_ERROR;
    auto* row = static_cast<CTGroupPct*>(made.get());
    row->SetAircraft(GroupOf(record));
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned CGroupPctDoc::AssignmentDeleted(CAPXDoc* sender, const CTDbfObj& assignment, BOOL notify) {
    // A deletion names the aircraft only: its group is the stored assignment's.
    CString group = GroupOf(&assignment);
    CString deleted;
    assignment.GetKey(deleted);
    if (const CGroupsDoc* groups = OpenGroups())
        if (const auto* stored = dynamic_cast<const CGroups*>(groups->FindRecord(deleted))) stored->GetGroupId(group);
    if (apx::operations::IsBlankText(group) || !notify) return 0;
    std::vector<CString> aircraft;
    GetSubstitutionAircraft(aircraft, group);
    aircraft.erase(std::remove(aircraft.begin(), aircraft.end(), deleted), aircraft.end());
    if (!aircraft.empty()) {
        HintForms(sender, ChangeHint::kReload, const_cast<CTDbfObj*>(&assignment), nullptr);
        return 0;
    }
    std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
    pattern->SetAircraft(group);
    ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, pattern.get(), nullptr, apx::app::kRecordListId};
    SendLookupHints(sender, hint);
    return 0;
}

unsigned CGroupPctDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                            std::vector<CDbfObj*>* removed) {
    if (!FromGroups(sender)) return COpsRwyDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    return keyRecord != nullptr ? AssignmentDeleted(sender, *keyRecord, notify) : 0;
}

unsigned CGroupPctDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    if (!FromGroups(sender)) return COpsRwyDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    if (newKey == nullptr || oldKey == nullptr) return 0;
    const CString newGroup = GroupOf(newKey), oldGroup = GroupOf(oldKey);
    if (newGroup == oldGroup) return 0;
    if (apx::operations::IsBlankText(newGroup)) return AssignmentDeleted(sender, *oldKey, notify);
    auto reload = [&] {
        HintForms(sender, ChangeHint::kReload, const_cast<CTDbfObj*>(oldKey), const_cast<CTDbfObj*>(newKey));
        return 0u;
    };
    if (apx::operations::IsBlankText(oldGroup) || CountRowsOf(oldGroup) > 0) return reload();
    const unsigned id = COpsRwyDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    return id == 0 ? reload() : id;
}
