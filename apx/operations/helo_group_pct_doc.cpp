#include "apx/operations/helo_group_pct_doc.h"

#include <algorithm>
#include <memory>

#include "apx/airport/track_record.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_doc.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/operations/group_pct_record.h"
#include "apx/operations/helo_group_pct_record.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/winapp.h"

using apx::operations::CHGroupPct;
using apx::operations::CTHGroupPct;

namespace {

constexpr unsigned kGroupsTable = 10085;
constexpr unsigned kNoGroup = 13170;
constexpr unsigned kNoProfile = 12685;
constexpr int kHelicopterKind = 2;
// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"GRP", "PAD     ", " ", "TRACK   ", "PROFILE ", "PRCDAY", "PRCEVE", "PRCNGH"};

bool FromGroups(const CAPXDoc* sender) { return dynamic_cast<const CGroupsDoc*>(sender) != nullptr; }

CString GroupOf(const apx::core::CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTGroups*>(record);
    return row != nullptr ? row->GetGroupId() : CString();
}

}  // namespace

IMPLEMENT_DYNCREATE(CHGroupPctDoc, COpsHelipadDoc)

CStaticDoc::CTDbfObj* CHGroupPctDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTHGroupPct(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CHGroupPctDoc::NewStoredRecord() { return new CHGroupPct(apx::core::kRecordUserData); }

CHOpsDoc::CTDbfOps* CHGroupPctDoc::NewPatternRow(std::uint8_t flags) const {
    auto* row = new CTHGroupPct(apx::core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

void CHGroupPctDoc::GetProfileKey(CString& out, const CTDbfOps& row) const {
    const auto& pct = static_cast<const CTHGroupPct&>(row);
    out = pct.Aircraft() + CString(pct.opCode, 1) + pct.profile + CString(apx::core::kKeyWildcard, 1);
}

void CHGroupPctDoc::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    const auto& prof = static_cast<const apx::profiles::CTProfile&>(profile);
    const CString helicopter = out.IsEmpty() ? prof.Aircraft() : out.Left(apx::profiles::kProfileAcftWidth);
    out = helicopter + CString(prof.opCode, 1) + prof.profileId + CString(apx::core::kKeyWildcard, 1);
}

void CHGroupPctDoc::GetTrackKey(CString& out, const CTRwyOps& row) const {
    const auto& pct = static_cast<const CTHGroupPct&>(row);
    out = pct.runway + CString(pct.opCode, 1) + pct.track + CString(apx::core::kKeyWildcard, 1);
}

void CHGroupPctDoc::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    out = apx::operations::TrackKeyOf(static_cast<const apx::airport::CTTrack&>(track));
}

int CHGroupPctDoc::GetGroupAircraft(std::vector<CString>& out, const CString& group) const {
    out.clear();
    if (const CGroupsDoc* groups = CGroupPctDoc::OpenGroups()) groups->GetGroupAircraft(out, group);
    return static_cast<int>(out.size());
}

int CHGroupPctDoc::GetUsedGroups(std::vector<CString>& out, BOOL all) const {
    if (all) out.clear();
    return static_cast<int>(out.size());
}

// ---- Lists and checks

int CHGroupPctDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    if (controlId != kGroupCombo && controlId != apx::operations::kHelicopterCombo)
        return COpsHelipadDoc::FillKeyCombo(combo, prefix, controlId);
    CGroupsDoc* groups = CGroupPctDoc::OpenGroups();
    if (groups == nullptr) {
        combo->ResetContent();
        return 0;
    }
    return groups->FillGroupCombo(combo, kHelicopterKind);
}

unsigned CHGroupPctDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTHGroupPct*>(record);
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    if (m_bReading) {
        auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        const auto* groups =
            app != nullptr ? dynamic_cast<CGroupsDoc*>(app->OpenDocumentById(apx::app::kListStudy, kGroupsTable)) : nullptr;
        if (groups == nullptr || groups->GetGroupKind(row->Group()) < 0) return kNoGroup;
    }
    std::vector<CString> helicopters;
    if (GetGroupAircraft(helicopters, row->Group()) > 0) {
        const CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
        const bool found = std::any_of(helicopters.rbegin(), helicopters.rend(), [&](const CString& id) {
            std::unique_ptr<CTDbfOps> pattern(NewPatternRow(row->GetFlags()));
            pattern->CopyOpsBase(*row);
            pattern->SetAircraft(apx::operations::AircraftId(id));
            CString key;
            GetProfileKey(key, *pattern);
            return profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr) != FALSE;
        });
        if (!found) return kNoProfile;
    }
    // The rows' track is checked as in the other operation tables.
    if (const unsigned id = CheckTrack(*row); id != 0) return id;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CHGroupPctDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    m_bReading = true;
    const unsigned result = COpsHelipadDoc::ReadAllRecords(stream, recordFlags);
    m_bReading = false;
    return result;
}

BOOL CHGroupPctDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableLayout(stream, apx::operations::GroupPctTableLayout());
}

BOOL CHGroupPctDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CHGroupPctDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

// ---- Changes of the group assignment

unsigned CHGroupPctDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (!FromGroups(sender)) return COpsHelipadDoc::UpdateViewsWithHint(sender, record, notify);
    if (!notify || GetFirstViewPosition() == nullptr) return 0;
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    static_cast<CTHGroupPct*>(made.get())->SetAircraft(GroupOf(record));
    return CAPXDoc::UpdateViewsWithHint(sender, made.get(), notify);
}

unsigned CHGroupPctDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                             std::vector<CDbfObj*>* removed) {
    if (!FromGroups(sender)) return COpsHelipadDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    if (notify && keyRecord != nullptr)
        HintForms(sender, ChangeHint::kReload, const_cast<CTDbfObj*>(keyRecord), nullptr);
    return 0;
}

unsigned CHGroupPctDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                        BOOL notify) {
    if (!FromGroups(sender)) return COpsHelipadDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    if (notify && newKey != nullptr && oldKey != nullptr && GroupOf(newKey) != GroupOf(oldKey))
        HintForms(sender, ChangeHint::kReload, const_cast<CTDbfObj*>(oldKey), const_cast<CTDbfObj*>(newKey));
    return 0;
}
