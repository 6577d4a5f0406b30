/*
 * Implements the civil profile document and its military variant: key lists and combos, record
 * checks, and the cascade of changes between the airplanes above and the procedure steps and fixed
 * points below. An airplane delete or rename is first passed to each child document, opening any
 * that is closed. It is then applied to the profiles here with the child cascade held off. If a
 * step fails, it is undone in the children that had taken it. Replaced and deleted rows are noted
 * through ChangingScope so that HasKeyMatch ignores them when AcceptsCascade decides whether an
 * operations table must hear of a removed or renamed profile.
 */
#include "apx/profiles/profile_doc.h"

#include <algorithm>
#include <memory>
#include <string>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/row_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::profiles::CMilProfile;
using apx::profiles::CProfile;
using apx::profiles::CTMilProfile;
using apx::profiles::CTProfile;

namespace {

// Class names of the three operations documents whose cascades AcceptsCascade filters; it compares
// them with the class name it is passed.
constexpr const char* kGroupPercentages = "CGroupPctDoc";
constexpr const char* kFlightOperations = "COpsFltDoc";
constexpr const char* kAirportOperations = "COpsAprtDoc";

// Headings returned by Headings(); the trailing spaces are part of each string.
const std::vector<const char*> kHeadings = {"ACFT        ", "OP", "PROFILE ", "S", "WEIGHT "};

// The record's index key, the form that the wildcard patterns of HasKeyMatch are built from.
CString IndexKeyOf(const CStaticDoc::CTDbfObj* record) {
    CString key;
    record->GetIndexKey(key);
    return key;
}

// Replaces up to `count` characters from `from` with the key wildcard, stopping at the key's end.
// For a key of length 6 with from 5 and count 3, only character 5 changes.
CString WithWildcards(CString key, int from, int count) {
    for (int i = from; i < from + count && i < key.GetLength(); ++i)
        key.SetAt(i, apx::core::kKeyWildcard);
    return key;
}

}  // namespace

IMPLEMENT_DYNCREATE(CProfDoc, CAPXDoc)
IMPLEMENT_DYNCREATE(CMilProfDoc, CProfDoc)

CProfDoc::CProfDoc() : CProfDoc(apx::noise::NpdFamily::Civil) {}

CProfDoc::CProfDoc(apx::noise::NpdFamily family) : m_family(family) {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    // The airplanes with profiles.
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

// The family and the kLocationStudy bit of this document's location flags are what select the
// airplanes.
apx::profiles::ProfileAirplanes CProfDoc::Airplanes() const {
    return apx::profiles::ProfileAirplanes(m_family, m_locationFlags & apx::app::kLocationStudy);
}

// Tells a cascade that comes from this family's airplane document apart from one sent by any other
// document.
bool CProfDoc::IsAirplaneDoc(const CObject* doc) const {
    return apx::profiles::IsOfClass(doc, apx::profiles::FamilyOf(m_family).airplaneDoc);
}

// A profile's secondary key is its aircraft identifier, so the map records which airplanes have
// profiles. A null record gives an empty key.
CString CProfDoc::GetSecondaryKey(const CTDbfObj* record) const {
    return record != nullptr ? static_cast<const CTProfile*>(record)->Aircraft() : CString();
}

// Returns null unless bit 0 is set and a document list is current. Only study documents that are
// already open are searched.
CProfDoc* CProfDoc::GetProfDoc(unsigned flags) {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CProfDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CProfDoc), apx::app::kListStudy));
}

// A match counts only if it is not one of the stored rows in m_changing. For example, while the
// only profile matching the pattern is being deleted, this returns FALSE.
BOOL CProfDoc::HasKeyMatch(const char* pattern) const {
    std::vector<CDbfObj*> matches;
    m_index.FindMatches(pattern, matches);
    for (const CDbfObj* match : matches) {
        const bool changing =
            std::find(m_changing.begin(), m_changing.end(), match) != m_changing.end();
        if (!changing) return TRUE;
    }
    return FALSE;
}

// ---- Lists

int CProfDoc::GetKeyList(std::vector<CString>& out, int mode, const char* pattern) const {
    // Only control ids from kFullKeyCombo to IDC_STAGE_COMBO are served here. A null pattern gives
    // an empty list and 0.
    if (mode < static_cast<int>(apx::profiles::kFullKeyCombo) ||
        mode > static_cast<int>(IDC_STAGE_COMBO))
        return CAPXDoc::GetKeyList(out, mode);
    out.clear();
    std::vector<CDbfObj*> matches;
    if (pattern != nullptr) m_index.FindMatches(pattern, matches);
    for (const CDbfObj* match : matches) {
        // Each match's key is split into identifier and stage. In identifier-only mode, an
        // identifier with several stages appears once per stage.
        CTProfile row(match->GetFlags(), false);
        row.SplitKey(match->GetKey());
        if (mode == apx::profiles::kFullKeyCombo)
            out.push_back(row.profileId + CString(row.stage, 1));
        else if (mode == IDC_GROUP_PROFILE_COMBO)
            out.push_back(row.profileId);
        else
            out.push_back(CString(row.stage, 1));
    }
    return static_cast<int>(out.size());
}

int CProfDoc::FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const {
    // The profile and key-list branches append without clearing, so they report only the strings
    // they added, counted from `before`.
    const int before = combo->GetCount();
    // The aircraft combo is cleared and refilled, so its result is the full count.
    if (controlId == kAircraftCombo) return FillAircraftWithProfiles(combo, Airplanes().Document());
    if (controlId == apx::profiles::kProfileCombo) {
        if (filter == nullptr) return 0;
        CString pattern;
        CTProfile::AirplanePattern(filter).GetIndexKey(pattern);
        std::vector<CDbfObj*> matches;
        m_index.FindMatches(pattern, matches);
        for (CDbfObj* match : matches) {
            // The family's own row, whose operation texts the combo shows.
            std::unique_ptr<CTDbfObj> row(
                const_cast<CProfDoc*>(this)->NewRecord(match->GetFlags(), FALSE));
            static_cast<CTProfile*>(row.get())->SplitKey(match->GetKey());
            CString text;
            row->GetComboText(text, apx::profiles::kProfileCombo);
            combo->AddString(text);
        }
        return combo->GetCount() - before;
    }
    // Unlike the other branches, this one clears the combo and returns the total count.
    if (controlId == kStageCombo) {
        combo->ResetContent();
        for (const CString& stage : m_stageList) combo->AddString(stage);
        return combo->GetCount();
    }
    if (controlId >= apx::profiles::kFullKeyCombo && controlId <= IDC_STAGE_COMBO) {
        std::vector<CString> texts;
        GetKeyList(texts, static_cast<int>(controlId), filter);
        // The exact-match test keeps an identifier shared by several stages to a single entry.
        for (const CString& text : texts)
            if (combo->FindStringExact(-1, text) < 0) combo->AddString(text);
        return combo->GetCount() - before;
    }
    // Any other control goes to the base, which is not given the control id.
    return CAPXDoc::FillKeyCombo(combo, filter);
}

int CProfDoc::FillAircraftWithProfiles(CComboBox* combo, const CAPXDoc* aircraft) const {
    // Cleared first, so a null airplane document leaves an empty combo and returns 0.
    combo->ResetContent();
    if (aircraft == nullptr) return 0;
    std::vector<CString> ids;
    // The explicit CAPXDoc:: qualifier takes the base's mode-1 key list of the airplane document,
    // skipping any override. An airplane is listed only if at least one profile carries its key.
    aircraft->CAPXDoc::GetKeyList(ids, 1);
    for (const CString& id : ids) {
        CString pattern;
        CTProfile::AirplanePattern(id).GetIndexKey(pattern);
        if (CountRecordsWithKey(pattern, nullptr)) combo->AddString(id);
    }
    return combo->GetCount();
}

// ---- Table

const std::vector<const char*>& CProfDoc::Headings() const { return kHeadings; }

// ---- Checks

unsigned CProfDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The airplane test applies only while the airplane document is open; otherwise only
    // uniqueness is checked.
    if (const apx::profiles::ProfileAirplanes airplanes = Airplanes();
        airplanes.IsOpen() && !airplanes.Has(static_cast<const CTProfile*>(record)->Aircraft()))
        return IDS_NO_CIVIL_AIRPLANE;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CProfDoc::ValidateRecord(CTDbfObj* record) {
    const unsigned id = CheckKeyUnique(record);
    // A missing parent and a missing airplane both come back as IDS_RECORD_NOT_NEEDED; any other
    // result passes through unchanged.
    return id == IDS_NO_PARENT || id == IDS_NO_CIVIL_AIRPLANE ? IDS_RECORD_NOT_NEEDED : id;
}

void CProfDoc::OnRecordLoaded(const CTDbfObj* record) {
    CAPXDoc::OnRecordLoaded(record);
    // A reserved identifier renamed while the table was read is saved under its new name.
    if (static_cast<const CTProfile*>(record)->WasRenamed()) SetModifiedTime(TRUE);
}

// ---- Changes

unsigned CProfDoc::InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) {
    // Records that are not civil or military profile rows are passed on unmarked.
    for (CTDbfObj* record : records)
        if (auto* profile = dynamic_cast<CTProfile*>(record)) profile->MarkReservedId();
    return CAPXDoc::InsertRecords(sender, records, notify, sources);
}

unsigned CProfDoc::DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) {
    // For the length of the base delete, the deleted rows are excluded from HasKeyMatch, so
    // AcceptsCascade can see whether any other profile still serves an operations row.
    ChangingScope scope(*this, records);
    return CAPXDoc::DeleteRecords(sender, records, notify, senderLast);
}

unsigned CProfDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                const CTDbfObj* old) {
    // Returns 1 for a row with no stored source, or for a new one, since there is no stored key to
    // compare.
    if (edited->GetSource() == nullptr || (edited->GetFlags() & apx::core::kRecordNew)) return 1;
    // The stored row is rebuilt as text in the edited row's units, so the two keys compare like
    // for like.
    std::unique_ptr<CTDbfObj> stored(NewRecord(1, FALSE));
    apx::app::StoredToText(*this, edited->GetSource(), stored.get(),
                           (edited->GetFlags() & apx::core::kRecordMetric) != 0);
    CString before, after;
    stored->GetKey(before);
    edited->GetKey(after);
    // Only a key change, ignoring case, touches the secondary keys.
    if (before.CompareNoCase(after) != 0) {
        // Only asked here: the base update moves the secondary keys itself.
        if (!UpdateSecondaryKeys(stored.get(), edited)) {
            ShowIdMessage(IDS_PROFILES_IN_USE, IDS_DOCUMENT_ERROR);
            return IDS_PROFILES_IN_USE;
        }
        // Moves the keys back, so the base update finds them as they were and moves them itself.
        UpdateSecondaryKeys(edited, stored.get());
    }
    ChangingScope scope(*this, {stored.get()});
    // When no old row is given, the stored copy stands in as the old row for the base update.
    return CAPXDoc::UpdateRecord(view, edited, notify, senderLast,
                                 old != nullptr ? old : stored.get());
}

// The child documents of a change, opened when closed; false when one cannot be opened
// (those opened here are closed again).
bool CProfDoc::OpenChildren(int changeType, std::vector<OpenChild>& out) {
    std::vector<apx::app::DocListEntry*> entries;
    GetRelatedDocEntries(entries, changeType, apx::app::kRelationChildren);
    for (apx::app::DocListEntry* entry : entries) {
        bool opened = false;
        // ExistingDependant sets `opened` when it had to open the child. On the first child that
        // cannot be had, the ones opened so far are closed.
        CAPXDoc* doc = ExistingDependant(*entry, opened);
        if (doc == nullptr) {
            CloseOpened(out);
            return false;
        }
        out.push_back({doc, opened});
    }
    return true;
}

// Only children that OpenChildren opened are closed, together with their dependants; those already
// open stay open.
void CProfDoc::CloseOpened(const std::vector<OpenChild>& children) {
    for (const OpenChild& child : children)
        if (child.opened) apx::app::DocumentLists::Current()->CloseDocWithDependants(child.doc);
}

unsigned CProfDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                        std::vector<CDbfObj*>* removed) {
    // Cascades from any document other than this family's airplane document take the base path.
    if (!IsAirplaneDoc(sender))
        return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    std::vector<OpenChild> dependants;
    if (!OpenChildren(apx::app::kChangeDeleted, dependants)) return IDS_RELATED_CHILD_NOT_OPENED;
    auto* airplane = const_cast<CTDbfObj*>(keyRecord);
    unsigned id = 0;
    // `failed` stays at the size when every child succeeds. In that case, a failure of the profile
    // delete gives the airplane back to all of them; for example, with 3 children, all three are
    // told.
    std::size_t failed = dependants.size();
    // The loop stops at the first child that refuses the delete.
    for (std::size_t i = 0; i < dependants.size() && id == 0; ++i) {
        id = PassChange(dependants[i].doc, apx::app::kChangeDeleted, airplane, nullptr, notify);
        if (id != 0) failed = i;
    }
    if (id == 0)
        id = WithoutChildCascade(
            [&] { return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed); });
    if (id != 0)
        for (std::size_t i = 0; i < dependants.size(); ++i)
            if (i != failed)
                dependants[i].doc->RelatedRecordAdded(sender, airplane, nullptr, notify);
    // The opened children are closed whether or not the delete succeeded.
    CloseOpened(dependants);
    return id;
}

unsigned CProfDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                   BOOL notify) {
    // Cascades from other senders, and calls missing either key, take the base path.
    if (!IsAirplaneDoc(sender) || newKey == nullptr || oldKey == nullptr)
        return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    std::vector<OpenChild> dependants;
    if (!OpenChildren(apx::app::kChangeRenamed, dependants)) return IDS_RELATED_CHILD_NOT_OPENED;
    auto* now = const_cast<CTDbfObj*>(newKey);
    auto* before = const_cast<CTDbfObj*>(oldKey);
    unsigned id = 0;
    std::size_t done = 0;
    // Afterwards `done` counts the children that took the new key. With 3 children where child 1
    // fails, done is 1, and only child 0 is renamed back.
    for (; done < dependants.size(); ++done)
        if ((id = PassChange(dependants[done].doc, apx::app::kChangeRenamed, now, before,
                             notify)) != 0)
            break;
    if (id == 0)
        id = WithoutChildCascade(
            [&] { return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify); });
    // The children that took the new identifier give it back.
    if (id != 0)
        for (std::size_t i = 0; i < done; ++i)
            PassChange(dependants[i].doc, apx::app::kChangeRenamed, before, now, notify);
    CloseOpened(dependants);
    return id;
}

unsigned CProfDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source,
                                      BOOL notify) {
    // The views are hinted first, and any nonzero result ends the call.
    const unsigned told = CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    // Profiles are copied only for an airplane from the airplane document that was copied from a
    // known source.
    if (told != 0 || !IsAirplaneDoc(sender) || record == nullptr || source == nullptr) return told;
    CString addedId, fromId;
    record->GetKey(addedId);
    source->GetKey(fromId);
    return CopyProfilesOf(fromId, addedId, notify);
}

unsigned CProfDoc::CopyProfilesOf(const CString& from, const CString& to, BOOL notify) {
    CString pattern;
    CTProfile::AirplanePattern(from).GetIndexKey(pattern);
    // Each copy is moved to the new airplane and normalized before it is inserted.
    const auto moveTo = [&](CTDbfObj& copy) {
        static_cast<CTProfile&>(copy).SetAircraft(to);
        copy.Normalize(true);
    };
    return InsertCopiesOf(*this, pattern, moveTo, notify, true);
}

BOOL CProfDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                              const CTDbfObj* second) {
    // A pasted pair follows m_bChildCascade alone, so it is refused while WithoutChildCascade
    // holds the cascade off.
    if (changeType == apx::app::kChangePastedPair) return m_bChildCascade;
    // The military operations keep no profile groups of their own.
    if (m_family == apx::noise::NpdFamily::Military) return TRUE;
    const std::string cls = docClass;
    const bool operations =
        cls == kGroupPercentages || cls == kFlightOperations || cls == kAirportOperations;
    // Only the three operations documents are filtered; every other class is told.
    if (!operations) return TRUE;
    const auto* now = dynamic_cast<const CTProfile*>(record);
    if (now == nullptr) return TRUE;
    // The key is the aircraft, one operation character, the identifier, then the stage in its last
    // character.
    const int idStart = apx::profiles::kProfileAcftWidth + 1;
    const int stageAt = apx::profiles::kProfileKeyWidth - 1;
    if (changeType == apx::app::kChangeDeleted) {
        const CString key = IndexKeyOf(now);
        // A deleted profile reaches the group percentages only if no other stored profile shares
        // its key apart from the stage. It reaches the airport operations only if none shares it
        // apart from the identifier. Flight operations are always told.
        if (cls == kGroupPercentages) return !HasKeyMatch(WithWildcards(key, stageAt, 1));
        if (cls == kAirportOperations)
            return !HasKeyMatch(WithWildcards(key, idStart, apx::profiles::kProfileIdWidth));
        return TRUE;
    }
    const auto* before = dynamic_cast<const CTProfile*>(second);
    // Only a rename that keeps the operation code is filtered; every other change is passed on.
    if (changeType != apx::app::kChangeRenamed || before == nullptr ||
        before->opCode != now->opCode)
        return TRUE;
    const CString old = IndexKeyOf(before);
    // The old key with its identifier wildcarded: the group percentages hear of a new identifier
    // only if no remaining profile still serves them.
    if (cls == kGroupPercentages && before->profileId != now->profileId)
        return !HasKeyMatch(WithWildcards(old, idStart, apx::profiles::kProfileIdWidth));
    // The next-to-last character: the identifier's last, not the stage.
    if (cls == kAirportOperations && before->stage != now->stage)
        return !HasKeyMatch(WithWildcards(old, stageAt - 1, 1));
    return TRUE;
}

// ---- Military profiles

CMilProfDoc::CMilProfDoc() : TRowDoc(apx::noise::NpdFamily::Military) {}

CMilProfDoc* CMilProfDoc::GetMilProfDoc(unsigned flags) {
    // Looked up by class name among the study documents, with the caller's flags.
    return dynamic_cast<CMilProfDoc*>(apx::profiles::FindStudyDoc("CMilProfDoc", flags));
}
