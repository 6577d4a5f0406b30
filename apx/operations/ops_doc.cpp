#include "apx/operations/ops_doc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_form.h"
#include "apx/operations/ops_doc_support.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"

using apx::operations::CTDbfOps;
using apx::operations::CTRwyOps;
using apx::operations::IndexKeyOf;
using apx::operations::kNoProfilesForTypeText;

namespace {

constexpr const char* kSubstitutionDoc = "CAcftSubDoc";

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

bool FromSubstitutions(const CAPXDoc* sender) {
    return sender != nullptr && std::string(sender->GetRuntimeClass()->m_lpszClassName) == kSubstitutionDoc;
}

// The identifier an aircraft or substitution record names.
CString IdentifierOf(const apx::core::CTDbfObj* record) {
    if (const auto* acft = dynamic_cast<const apx::aircraft::CTAcft*>(record)) return acft->Id();
    CString key;
    record->GetKey(key);
    return key.Left(apx::operations::kAircraftWidth);
}

}  // namespace

IMPLEMENT_DYNAMIC(COpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(COpsRwyDoc, COpsDoc)

// ---- Related records

int apx::operations::SubstitutionAircraft(std::vector<CString>& out, const CString& id) {
    out.clear();
    if (const CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1)) subs->GetEquivalents(AircraftId(id), out);
    return static_cast<int>(out.size());
}

bool apx::operations::SubstitutionIds(std::vector<CString>& out) {
    out.clear();
    const CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1);
    if (subs != nullptr) subs->CAPXDoc::GetKeyList(out, 1);
    return subs != nullptr;
}

int COpsDoc::GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const {
    return apx::operations::SubstitutionAircraft(out, id);
}

BOOL COpsDoc::IsSubstitution(const CString& id) const {
    const CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1);
    return subs != nullptr && !Trimmed(id).IsEmpty() && subs->HasKey(apx::operations::AircraftId(id));
}

int COpsDoc::GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const {
    out.clear();
    if (all) {
        apx::operations::SubstitutionIds(out);
    } else if (m_pSecondaryKeys) {
        for (const auto& entry : *m_pSecondaryKeys)
            if (IsSubstitution(entry.first.c_str())) out.emplace_back(entry.first.c_str());
    }
    return static_cast<int>(out.size());
}

BOOL COpsDoc::HasProfileFor(const CTDbfOps& row) const {
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    if (profiles == nullptr) return FALSE;
    std::vector<CString> aircraft;
    if (IsSubstitution(row.Aircraft()))
        GetSubstitutionAircraft(aircraft, row.Aircraft());
    else
        aircraft.push_back(row.Aircraft());
    std::unique_ptr<CTDbfOps> probe(NewPatternRow(row.GetFlags()));
    probe->Copy(row);
    for (const CString& id : aircraft) {
        probe->SetAircraft(apx::operations::AircraftId(id));
        CString key;
        GetProfileKey(key, *probe);
        if (profiles->HasKeyMatch(key)) return TRUE;
    }
    return FALSE;
}

const CProfDoc* COpsDoc::ProfileTable() const { return CProfDoc::GetProfDoc(1); }

int COpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly) {
    out.clear();
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    if (profiles == nullptr) {
        ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "profile.dbf");
        return 0;
    }
    const auto& prof = static_cast<const apx::profiles::CTProfile&>(profile);
    std::vector<CString> used;
    GetUsedSubstitutions(used, FALSE);
    for (const CString& sub : used) {
        std::vector<CString> aircraft;
        GetSubstitutionAircraft(aircraft, sub);
        if (std::find(aircraft.begin(), aircraft.end(), prof.Aircraft()) == aircraft.end()) continue;
        const bool kept = std::any_of(aircraft.begin(), aircraft.end(), [&](const CString& id) {
            CString key = id;
            GetProfileKeyOfProfile(key, profile);
            return profiles->HasKeyMatch(key) != FALSE;
        });
        if (kept) continue;
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        pattern->SetAircraft(apx::operations::AircraftId(sub));
        pattern->SetFromProfile(profile);
        if (!MatchesAny(*pattern)) continue;
        out.push_back(IndexKeyOf(*pattern));
        if (firstOnly) break;
    }
    return static_cast<int>(out.size());
}

// ---- Lists

int apx::operations::FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, unsigned controlId) {
    combo->ResetContent();
    if (const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1)) {
        std::vector<CString> ids;
        airplanes->CAPXDoc::GetKeyList(ids, 1);
        for (const CString& id : ids) combo->AddString(apx::aircraft::AircraftComboText(id, controlId, "(s)"));
    } else {
        reporter.ShowDocError(IDS_FILE_DOES_NOT_EXIST, IDS_DOCUMENT_ERROR, "aircraft.dbf");
    }
    std::vector<CString> subs;
    SubstitutionIds(subs);
    for (const CString& sub : subs) {
        std::vector<CString> aircraft;
        SubstitutionAircraft(aircraft, sub);
        const CString first = aircraft.empty() ? CString() : Trimmed(aircraft.front());
        combo->AddString(AircraftId(sub) + " (" + first + ")");
    }
    return combo->GetCount();
}

int COpsDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kOpsAircraftCombo) return FillAircraftCombo(*this, combo, controlId);
    if (controlId >= kProfileCombo && controlId <= kProfileCombo + 2) {
        const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
        if (profiles == nullptr) {
            ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "profile.dbf");
            return 0;
        }
        return profiles->FillKeyCombo(combo, prefix, controlId);
    }
    return CAPXDoc::FillKeyCombo(combo, prefix);
}

// ---- Checks

unsigned COpsDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    if (IsSubstitution(row->Aircraft())) {
        std::vector<CString> aircraft;
        if (GetSubstitutionAircraft(aircraft, row->Aircraft()) == 0) return IDS_NO_CIVIL_AIRPLANE;
        bool found = false;
        for (auto it = aircraft.rbegin(); it != aircraft.rend() && !found; ++it) {
            std::unique_ptr<CTDbfOps> pattern(NewPatternRow(row->GetFlags()));
            pattern->CopyOpsBase(*row);
            pattern->SetAircraft(*it);
            CString key;
            GetProfileKey(key, *pattern);
            found = profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr);
        }
        if (!found) return IDS_NO_PROFILE;
    } else {
        const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
        if (airplanes == nullptr || !airplanes->HasKey(row->Aircraft())) return IDS_NO_CIVIL_AIRPLANE;
        CString key;
        GetProfileKey(key, *row);
        if (profiles == nullptr || !profiles->CountRecordsWithKey(key, nullptr)) return IDS_NO_PROFILE;
    }
    return CAPXDoc::CheckKeyUnique(record);
}

// ---- Changes of related documents

unsigned COpsDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    auto* row = static_cast<CTDbfOps*>(made.get());
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr || FromSubstitutions(sender)) {
        row->SetAircraft(IdentifierOf(record));
    } else if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        row->SetFromProfile(*record);
        row->SetAircraft(static_cast<const apx::profiles::CTProfile*>(record)->Aircraft());
    } else {
        return 0;
    }
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned COpsDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                       std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr || FromSubstitutions(sender))
        return DeleteAircraft(sender, IdentifierOf(keyRecord), notify, removed);
    if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        std::vector<CString> losing;
        if (RowsLoseProfile(*pattern, *keyRecord) || FindRowsLosingProfile(losing, *keyRecord, TRUE) > 0)
            return RefuseInUse();
        CString key;
        GetProfileKeyOfProfile(key, *keyRecord);
        const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
        if (notify && (profiles == nullptr || !profiles->HasKeyMatch(key))) {
            ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, pattern.get(), nullptr, 0};
            SendLookupHints(sender, hint);
        }
        return 0;
    }
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

namespace {

// The form's profile-list entry of a profile key (its identifier and stage), or nothing when
// the form's current aircraft for the profile's operation is not, nor stands for, the
// profile's aircraft.
CString ProfileEntryOfForm(const COpsDoc& doc, const COpsForm& form, const char* key) {
    apx::profiles::CTProfile profile(apx::core::kRecordUserData, false);
    profile.SplitKey(key);
    CString current;
    BOOL isSub = FALSE;
    if (!form.GetAircraftForOpType(current, profile.opCode, &isSub)) return CString();
    const CString id = apx::operations::StripToIdentifier(current);
    std::vector<CString> aircraft;
    if (isSub)
        doc.GetSubstitutionAircraft(aircraft, id);
    else
        aircraft.push_back(id);
    const CString wanted = apx::operations::AircraftId(profile.Aircraft());
    for (const CString& one : aircraft)
        if (apx::operations::AircraftId(one) == wanted) return profile.profileId + CString(profile.stage, 1);
    return CString();
}

}  // namespace

BOOL COpsDoc::ReplaceComboStringInViews(int id, const char* oldText, const char* newText) {
    if (id != static_cast<int>(apx::profiles::kFullKeyCombo))
        return CAPXDoc::ReplaceComboStringInViews(id, oldText, newText);
    const char* oldKey = apx::core::IsBlank(oldText) ? nullptr : oldText;
    const char* newKey = apx::core::IsBlank(newText) ? nullptr : newText;
    if (oldKey == nullptr && newKey == nullptr) return TRUE;
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        auto* form = dynamic_cast<COpsForm*>(view);
        if (form == nullptr) continue;
        const CString removed = oldKey != nullptr ? ProfileEntryOfForm(*this, *form, oldKey) : CString();
        const CString added = newKey != nullptr ? ProfileEntryOfForm(*this, *form, newKey) : CString();
        const int combo = form->ProfileComboId();
        if (!removed.IsEmpty() && !form->ReplaceComboString(combo, removed, nullptr)) return FALSE;
        if (!added.IsEmpty() && !form->ReplaceComboString(combo, nullptr, added)) return FALSE;
    }
    return TRUE;
}

unsigned COpsDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (FromSubstitutions(sender)) return ChangeSubstitution(sender, *newKey, *oldKey, notify);
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr)
        return RenameAircraft(sender, IdentifierOf(newKey), IdentifierOf(oldKey), notify);
    if (dynamic_cast<CProfDoc*>(sender) == nullptr) return 0;
    // The rows that would lose the old profile follow it to the new one.
    std::vector<CString> patterns;
    FindRowsLosingProfile(patterns, *oldKey, FALSE);
    std::unique_ptr<CTDbfOps> own(NewPatternRow(apx::core::kRecordUserData));
    std::vector<std::unique_ptr<CTDbfOps>> froms;
    for (const CString& key : patterns) {
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        pattern->SetKey(key, false);
        pattern->SetFromProfile(*oldKey);
        froms.push_back(std::move(pattern));
    }
    if (RowsLoseProfile(*own, *oldKey)) froms.push_back(std::move(own));
    if (const unsigned id = CheckProfileRetype(froms, *newKey); id != 0) return id;
    for (const auto& from : froms) {
        std::unique_ptr<CTDbfOps> to(NewPatternRow(apx::core::kRecordUserData));
        to->SetAircraft(from->Aircraft());
        to->SetFromProfile(*newKey);
        if (const unsigned id = RenameRows(sender, *to, *from, notify); id != 0) return id;
    }
    return 0;
}

unsigned COpsDoc::ChangeSubstitution(CAPXDoc* sender, const CTDbfObj& now, const CTDbfObj& before, BOOL notify) {
    const auto* after = dynamic_cast<const apx::aircraft::CTAcftSub*>(&now);
    const auto* old = dynamic_cast<const apx::aircraft::CTAcftSub*>(&before);
    if (after == nullptr || old == nullptr) return RenameAircraft(sender, IdentifierOf(&now), IdentifierOf(&before), notify);
    const bool dropped = !old->GetDroppedEquivalents(*after).empty();
    const bool added = !after->GetDroppedEquivalents(*old).empty();
    if (dropped) {
        // Every row of the old substitution must keep a profile through one of the new aircraft.
        std::vector<CDbfObj*> rows;
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        pattern->SetAircraft(apx::operations::AircraftId(IdentifierOf(&before)));
        m_index.FindMatches(IndexKeyOf(*pattern), rows);
        const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
        for (CDbfObj* stored : rows) {
            std::unique_ptr<CTDbfObj> text(NewRecord(stored->GetFlags(), FALSE));
            stored->CopyToText(text.get(), false);
            auto* row = static_cast<CTDbfOps*>(text.get());
            bool kept = false;
            for (const CString& id : after->UsedIds()) {
                row->SetAircraft(id);
                CString key;
                GetProfileKey(key, *row);
                kept = kept || (profiles != nullptr && profiles->HasKeyMatch(key));
            }
            if (!kept) {
                ShowDocError(IDS_NO_PROFILE, IDS_INPUT_ERROR, nullptr);
                return IDS_DEPENDENT_FAILED;
            }
        }
    }
    if (const unsigned id = RenameAircraft(sender, IdentifierOf(&now), IdentifierOf(&before), notify); id != 0) return id;
    if (notify && IdentifierOf(&now) != IdentifierOf(&before))
        HintForms(sender, ChangeHint::kReplaced, const_cast<CTDbfObj*>(&now), const_cast<CTDbfObj*>(&before));
    if (notify && (dropped || added))
        HintForms(sender, ChangeHint::kReload, const_cast<CTDbfObj*>(&now), const_cast<CTDbfObj*>(&before));
    return 0;
}

unsigned COpsDoc::CheckProfileRetype(const std::vector<std::unique_ptr<CTDbfOps>>&, const CTDbfObj&) { return 0; }

// ---- COpsRwyDoc

int COpsRwyDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    using namespace apx::operations;
    if (controlId == kRunwayCombo) return FillRunwayEndCombo(*this, combo, controlId);
    if (controlId >= kTrackSubCombo && controlId <= kTrackSubCombo + 2) {
        CString key = prefix != nullptr ? CString(prefix) : CString();
        if (key.GetLength() > kRunwayWidth) key.SetAt(kRunwayWidth, TrackOperation(key.GetAt(kRunwayWidth)));
        return FillTrackComboOf(*this, combo, key, controlId);
    }
    return COpsDoc::FillKeyCombo(combo, prefix, controlId);
}

unsigned COpsRwyDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTRwyOps*>(record);
    if (row == nullptr) return COpsDoc::CheckKeyUnique(record);
    const unsigned id = COpsDoc::CheckKeyUnique(record);
    return id != 0 ? id : CheckTrack(*row);
}

unsigned COpsRwyDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    std::unique_ptr<CTDbfObj> made(NewRecord(apx::core::kRecordUserData, FALSE));
    auto* row = static_cast<CTRwyOps*>(made.get());
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr)
        row->runway = IdentifierOf(record).Left(apx::operations::kRunwayWidth);
    else if (dynamic_cast<CTrackDoc*>(sender) != nullptr)
        row->SetFromTrack(*record);
    else
        return COpsDoc::UpdateViewsWithHint(sender, record, notify);
    return CAPXDoc::UpdateViewsWithHint(sender, row, notify);
}

unsigned COpsRwyDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                          std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) return DeleteRunwayEnd(sender, *keyRecord, notify, removed);
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) return DeleteTrack(sender, *keyRecord, notify, removed);
    return COpsDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned COpsRwyDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    if (newKey == nullptr || oldKey == nullptr) return 0;
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) return RenameRunwayEnd(sender, *newKey, *oldKey, notify);
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) return RenameTrack(sender, *newKey, *oldKey, notify);
    return COpsDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}

unsigned COpsRwyDoc::CheckProfileRetype(const std::vector<std::unique_ptr<CTDbfOps>>& patterns,
                                        const CTDbfObj& newProfile) {
    for (const auto& pattern : patterns)
        if (const unsigned id = CheckTracksForProfile(*pattern, newProfile); id != 0) return id;
    return 0;
}

unsigned COpsRwyDoc::RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack, BOOL notify) {
    using namespace apx::operations;
    std::unique_ptr<CTRwyOps> before(NewRwyPattern());
    std::unique_ptr<CTRwyOps> after(NewRwyPattern());
    before->SetFromTrack(oldTrack);
    after->SetFromTrack(newTrack);
    if (IndexKeyOf(*before) == IndexKeyOf(*after)) return 0;
    CString oldKey;
    GetTrackKey(oldKey, *before);
    if (TrackTableMatches(oldKey)) {
        CString newKey;
        GetTrackKey(newKey, *after);
        if (notify && !sender->CountRecordsWithKey(newKey, nullptr) && GetFirstViewPosition() != nullptr)
            HintForms(sender, ChangeHint::kAdded, after.get(), nullptr);
        return 0;
    }
    if (const unsigned id = CheckRetypedTrack(*before, *after); id != 0) return id;
    if (const unsigned id = RenameRows(sender, *after, *before, notify); id != 0) return id;
    // Circuits fly the touch-and-go track under its new runway or identifier.
    if (before->opCode == kTouchAndGoCode && after->opCode == kTouchAndGoCode) {
        before->opCode = after->opCode = kCircuitCode;
        return RenameRows(sender, *after, *before, notify);
    }
    return 0;
}

unsigned COpsRwyDoc::CheckRetypedTrack(const CTRwyOps& before, const CTRwyOps& after) {
    using namespace apx::operations;
    if (before.opCode == after.opCode) return 0;
    if (before.opCode == kTouchAndGoCode) {
        // Circuit rows would be left on a track that is no longer touch-and-go.
        std::unique_ptr<CTRwyOps> circuits(NewRwyPattern());
        circuits->Copy(before);
        circuits->opCode = kCircuitCode;
        if (MatchesAny(*circuits)) return RefuseInUse();
    }
    std::vector<std::unique_ptr<CTDbfObj>> rows;
    GetRecords(nullptr, rows, IndexKeyOf(before));
    for (const auto& row : rows) {
        std::unique_ptr<CTDbfObj> probe(NewRecord(apx::core::kRecordUserData, FALSE));
        probe->Copy(*row);
        auto* ops = static_cast<CTRwyOps*>(probe.get());
        ops->opCode = after.opCode;
        if (!HasProfileFor(*ops)) {
            apx::core::ShowMessageBox(kNoProfilesForTypeText, GetTitle(), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return IDS_OPERATION_CANNOT_COMPLETED_BECAUSE;
        }
    }
    return 0;
}
