/*
 * Implements the civil operation documents: the CivilOpsDocFamily traits that TOpsFamilyDoc
 * consults, and COpsDoc's handling of aircraft substitutions. A substitution identifier in a row
 * stands for the equivalent aircraft listed by the substitution table. Profile checks, profile
 * deletions and substitution edits therefore look through that list rather than at the row's own
 * text. The substitution, aircraft and profile documents are fetched at each call. A table that is
 * not open makes the substitution lookups give nothing and the profile checks fail or report.
 */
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
#include "apx/operations/ops_family_doc_impl.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::operations::CTDbfOps;
using apx::operations::IndexKeyOf;

namespace {

// Matched against the runtime class name, so the substitution document is recognised without a
// cast to its class.
constexpr const char* kSubstitutionDoc = "CAcftSubDoc";

// Takes its copy by value, so the caller's string is left as it was.
CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

// A null sender gives false. The name must match exactly, so a class derived from the substitution
// document has its own runtime name and is not recognised.
bool FromSubstitutions(const CAPXDoc* sender) {
    return sender != nullptr &&
           std::string(sender->GetRuntimeClass()->m_lpszClassName) == kSubstitutionDoc;
}

}  // namespace

namespace apx::operations {

// A substitution-document sender is accepted as an aircraft document.
// COpsDoc::RenameAircraftRecord later separates it from plain airplane edits with
// FromSubstitutions.
bool CivilOpsDocFamily::IsAircraftDoc(const CAPXDoc* sender) {
    return dynamic_cast<const CAcftDoc*>(sender) != nullptr || FromSubstitutions(sender);
}
const CAcftDoc* CivilOpsDocFamily::AircraftTable() { return CAcftDoc::GetAcftDoc(1); }
const CProfDoc* CivilOpsDocFamily::Profiles() { return CProfDoc::GetProfDoc(1); }
// Looks up the row's text as it stands, unlike the OpsDocFamilyOf default, which first reduces it
// with AircraftId.
bool CivilOpsDocFamily::HasAircraft(const CString& rowAircraft) {
    const CAcftDoc* airplanes = AircraftTable();
    return airplanes != nullptr && airplanes->HasKey(rowAircraft);
}
// The prefix is ignored: the civil list holds the aircraft table's identifiers and the
// substitutions regardless of what was asked.
int CivilOpsDocFamily::FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, const char*,
                                         unsigned controlId) {
    return apx::operations::FillAircraftCombo(reporter, combo, controlId);
}

// Explicit instantiations behind the extern template declarations in ops_doc.h.
template class TOpsFamilyDoc<CivilOpsDocFamily>;
template class TOpsRwyDocBase<COpsDoc, CTRwyOps>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(COpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(COpsRwyDoc, COpsDoc)

// ---- Related records

int apx::operations::SubstitutionAircraft(std::vector<CString>& out, const CString& id) {
    // Cleared first, so the returned count is this substitution's equivalents alone. It is 0 when
    // the table is not open.
    out.clear();
    if (const CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1))
        subs->GetEquivalents(AircraftId(id), out);
    return static_cast<int>(out.size());
}

// The result tells whether the table is open, not whether it holds any substitutions.
bool apx::operations::SubstitutionIds(std::vector<CString>& out) {
    out.clear();
    const CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1);
    // The qualified call uses CAPXDoc's key listing, not any override in the substitution
    // document.
    if (subs != nullptr) subs->CAPXDoc::GetKeyList(out, 1);
    return subs != nullptr;
}

int COpsDoc::GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const {
    return apx::operations::SubstitutionAircraft(out, id);
}

// An identifier that is empty after trimming blanks is rejected before the lookup. Otherwise the
// lookup uses the AircraftId form.
BOOL COpsDoc::IsSubstitution(const CString& id) const {
    const CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1);
    return subs != nullptr && !Trimmed(id).IsEmpty() &&
           subs->HasKey(apx::operations::AircraftId(id));
}

// Without all, walks the secondary key map, whose keys are the aircraft texts the rows name, and
// keeps the substitutions among them. With all, the whole substitution table is listed, whether
// rows name it or not.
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

// For example, a substitution with equivalents A then B gives {A, B}, and a plain airplane gives
// itself alone. A substitution without equivalents gives an empty list.
std::vector<CString> COpsDoc::AircraftStandingFor(const CString& id) const {
    std::vector<CString> aircraft;
    if (IsSubstitution(id))
        GetSubstitutionAircraft(aircraft, id);
    else
        aircraft.push_back(id);
    return aircraft;
}

int COpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile,
                                   BOOL firstOnly) {
    out.clear();
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    if (profiles == nullptr) {
        ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "profile.dbf");
        return 0;
    }
    const auto& prof = static_cast<const apx::profiles::CTProfile&>(profile);
    std::vector<CString> used;
    GetUsedSubstitutions(used, FALSE);
    // Only substitutions whose equivalents include the profile's aircraft can lose this profile.
    for (const CString& sub : used) {
        std::vector<CString> aircraft;
        GetSubstitutionAircraft(aircraft, sub);
        if (std::find(aircraft.begin(), aircraft.end(), prof.Aircraft()) == aircraft.end())
            continue;
        // Since key starts as an equivalent, GetProfileKeyOfProfile builds the profile's key with
        // that aircraft in place of the profile's own. The rows keep a profile if any equivalent's
        // key is still matched.
        const bool kept = std::any_of(aircraft.begin(), aircraft.end(), [&](const CString& id) {
            CString key = id;
            GetProfileKeyOfProfile(key, profile);
            return profiles->HasKeyMatch(key) != FALSE;
        });
        if (kept) continue;
        // A wildcard pattern is narrowed to the substitution and the profile's key parts. The
        // substitution is reported, by that pattern's index key, only if a stored row matches it.
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        pattern->SetAircraft(apx::operations::AircraftId(sub));
        pattern->SetFromProfile(profile);
        if (!MatchesAny(*pattern)) continue;
        out.push_back(IndexKeyOf(*pattern));
        // With firstOnly, at most one key is returned.
        if (firstOnly) break;
    }
    return static_cast<int>(out.size());
}

// ---- Lists

int apx::operations::FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo,
                                       unsigned controlId) {
    // The combo is emptied before the aircraft table is checked, so a closed table leaves only the
    // substitutions listed. Each substitution shows as its identifier and its first equivalent,
    // trimmed. For example, S with equivalents A then B reads "S (A)", and S without equivalents
    // reads "S ()".
    combo->ResetContent();
    if (const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1)) {
        std::vector<CString> ids;
        airplanes->CAPXDoc::GetKeyList(ids, 1);
        for (const CString& id : ids)
            combo->AddString(apx::aircraft::AircraftComboText(id, controlId, "(s)"));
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

// ---- Checks

unsigned COpsDoc::CheckAircraftAndProfile(const CTDbfOps& row) const {
    // A plain airplane takes the family check. A substitution is checked through its equivalents
    // instead.
    if (!IsSubstitution(row.Aircraft())) return TOpsFamilyDoc::CheckAircraftAndProfile(row);
    std::vector<CString> aircraft;
    // A substitution with no equivalents fails as a missing civil airplane.
    if (GetSubstitutionAircraft(aircraft, row.Aircraft()) == 0) return Family::kNoAircraft;
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    // Walks the equivalents from the last to the first and accepts at the first whose profile key
    // has records. The order decides only where the search stops, not the result.
    for (auto it = aircraft.rbegin(); it != aircraft.rend(); ++it) {
        // CopyOpsBase carries the row's other fields into the pattern, so only the aircraft
        // differs from the row.
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(row.GetFlags()));
        pattern->CopyOpsBase(row);
        pattern->SetAircraft(*it);
        CString key;
        GetProfileKey(key, *pattern);
        // With the profile table closed, no equivalent can pass, and the row gets IDS_NO_PROFILE.
        if (profiles != nullptr && profiles->CountRecordsWithKey(key, nullptr)) return 0;
    }
    return IDS_NO_PROFILE;
}

// ---- Changes of related documents

unsigned COpsDoc::RenameAircraftRecord(CAPXDoc* sender, const CTDbfObj& now, const CTDbfObj& before,
                                       BOOL notify) {
    // Both records must be substitution records sent by the substitution document. Any other
    // change takes the family's plain identifier rename.
    const auto* after = dynamic_cast<const apx::aircraft::CTAcftSub*>(&now);
    const auto* old = dynamic_cast<const apx::aircraft::CTAcftSub*>(&before);
    if (!FromSubstitutions(sender) || after == nullptr || old == nullptr)
        return TOpsFamilyDoc::RenameAircraftRecord(sender, now, before, notify);
    // dropped means the old record has equivalents the new one lacks; added means the reverse.
    // Only dropped can strand rows, so only it is checked.
    const bool dropped = !old->GetDroppedEquivalents(*after).empty();
    const bool added = !after->GetDroppedEquivalents(*old).empty();
    if (dropped) {
        // Every row of the old substitution must keep a profile through one of the new aircraft.
        std::vector<CDbfObj*> rows;
        std::unique_ptr<CTDbfOps> pattern(NewPatternRow(apx::core::kRecordUserData));
        pattern->SetAircraft(
            apx::operations::AircraftId(apx::operations::AircraftOfRecord(before)));
        m_index.FindMatches(IndexKeyOf(*pattern), rows);
        const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
        for (CDbfObj* stored : rows) {
            // Each stored row is copied into a text record, so its aircraft can be swapped for the
            // tests without touching the stored row.
            std::unique_ptr<CTDbfObj> text(NewRecord(stored->GetFlags(), FALSE));
            stored->CopyToText(text.get(), false);
            auto* row = static_cast<CTDbfOps*>(text.get());
            bool kept = false;
            // The row is kept when any used identifier of the new record gives a profile key the
            // table matches. A closed profile table keeps none, so the change is refused.
            for (const CString& id : after->UsedIds()) {
                row->SetAircraft(id);
                CString key;
                GetProfileKey(key, *row);
                kept = kept || (profiles != nullptr && profiles->HasKeyMatch(key));
            }
            if (!kept) {
                ShowDocError(IDS_NO_PROFILE, IDS_INPUT_ERROR, nullptr);
                // Refused before any rename, so the key map and the rows stay as they were.
                return IDS_DEPENDENT_FAILED;
            }
        }
    }
    // RenameAircraft returns 0 without work when both identifiers have the same AircraftId form. A
    // failure id is passed on unchanged.
    if (const unsigned id = RenameAircraft(sender, apx::operations::AircraftOfRecord(now),
                                           apx::operations::AircraftOfRecord(before), notify);
        id != 0)
        return id;
    // kReplaced is sent for a new identifier and kReload for changed equivalents. An edit doing
    // both sends both hints.
    if (notify &&
        apx::operations::AircraftOfRecord(now) != apx::operations::AircraftOfRecord(before))
        HintForms(sender, ChangeHint::kReplaced, const_cast<CTDbfObj*>(&now),
                  const_cast<CTDbfObj*>(&before));
    if (notify && (dropped || added))
        HintForms(sender, ChangeHint::kReload, const_cast<CTDbfObj*>(&now),
                  const_cast<CTDbfObj*>(&before));
    return 0;
}
