/*
 * Implements the helicopter document's hooks for its study-aircraft and row-document bases.
 * GetHeloDoc and IdentifierDoc find open documents through the current DocumentLists.
 * IdentifierCombo and IdentifierField pair each identifier document with its combo box and with
 * the helicopter field it fills. Opening a missing helicopter and the duplicate check both consult
 * the study's substitution and civil lists. A key change first asks RefuseUnbuiltDependants about
 * the old key, then stores the record through CAPXDoc, and only when that succeeds hands the old
 * and new keys to FollowKeyChange.
 */
#include "apx/aircraft/helo_doc.h"

#include <memory>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/helo_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/study_app.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/helo_noise_docs.h"
#include "apx/res/ids.h"

using apx::aircraft::CHelo;
using apx::aircraft::CTHelo;
using apx::app::DocListEntry;
using apx::app::DocumentLists;
using apx::core::DbfFieldCheck;

namespace {

constexpr int kHelicopters = apx::app::kListHelicopters;

const std::vector<const char*> kHeadings = {"HELO",
                                            "DESCRIPTION",
                                            "C",
                                            "E",
                                            "R",
                                            "DIAM  ",
                                            "RPM   ",
                                            "MAXTOW ",
                                            "NOISE ID    ",
                                            "DIRECTIV ID ",
                                            "W",
                                            "B_LEFT_0  ",
                                            "B_LEFT_1  ",
                                            "B_LEFT_2  ",
                                            "B_CEN_0   ",
                                            "B_CEN_1   ",
                                            "B_CEN_2   ",
                                            "B_RIG_0   ",
                                            "B_RIG_1   ",
                                            "B_RIG_2   ",
                                            "DB   ",
                                            "DB   ",
                                            "DB_VR",
                                            "DB   ",
                                            "DB   ",
                                            "DB   "};

}  // namespace

IMPLEMENT_DYNCREATE(CHeloDoc, CStudyAircraftDoc)

CHeloDoc::CHeloDoc() = default;

int CHeloDoc::StudyList() const { return kHelicopters; }

CHeloDoc* CHeloDoc::GetHeloDoc(unsigned flags) {
    DocumentLists* lists = DocumentLists::Current();
    // Bit 0 of `flags` gates the lookup, and with no current lists there is nothing to search;
    // both cases return null. The search always uses the study level, kListStudy.
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CHeloDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CHeloDoc), apx::app::kListStudy));
}

CStaticDoc* CHeloDoc::IdentifierDoc(unsigned comboId) const {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    // Any combo other than kNoiseCombo is treated as the directivity combo. The document is found
    // by class name at this document's own LevelFlags().
    const char* docClass = comboId == kNoiseCombo ? "CHNoiseGroupDoc" : "CDirectivGroupDoc";
    return dynamic_cast<CStaticDoc*>(lists->FindOpenDocument(std::string(docClass), LevelFlags()));
}

unsigned CHeloDoc::IdentifierCombo(const CAPXDoc* sender) const {
    // A return of 0 means the sender is neither kind of identifier document.
    if (dynamic_cast<const CHNoiseGroupDoc*>(sender) != nullptr) return kNoiseCombo;
    if (dynamic_cast<const CDirectivGroupDoc*>(sender) != nullptr) return IDC_HELO_DIRECTIVITY;
    return 0;
}

CString* CHeloDoc::IdentifierField(CDbfObj* record, unsigned comboId) const {
    auto* helo = dynamic_cast<CHelo*>(record);
    if (helo == nullptr) return nullptr;
    // Returns the address of the record's own field, so the caller can read or rewrite the
    // identifier in place. Every combo other than kNoiseCombo selects directivityId.
    return comboId == kNoiseCombo ? &helo->noiseId : &helo->directivityId;
}

const std::vector<const char*>& CHeloDoc::Headings() const { return kHeadings; }

// ---- Open

CString CHeloDoc::MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const {
    const CString trimmed = TrimmedId(id);
    // The untrimmed id is checked against the lists; the trimmed one only appears in the message.
    // An id found in either list gets the use-anyway question, any other id the add question.
    if (study.IsAircraftInStudy(id, apx::app::kListSubstitutions) != 0 ||
        study.IsAircraftInStudy(id, apx::app::kListCivil) != 0)
        return " APX Helicopter " + trimmed +
               " is already used as a non-APX aircraft or substitution.\n" +
               "Do you want to use this APX helicopter anyway?";
    return "Helicopter " + trimmed + " is not part of your study." + " Do you want to add it now?";
}

void CHeloDoc::KeepMissingAircraft(CStudyDoc& study, const CString& id) {
    // Clears the identifier from the substitution and civil lists before adding it to the
    // helicopter list, matching the use-anyway question asked above.
    study.RemoveAircraft(id, apx::app::kListSubstitutions);
    study.RemoveAircraft(id, apx::app::kListCivil);
    study.AddAircraft(id, kHelicopters);
}

// ---- Record checks

unsigned CHeloDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The base duplicate test runs first, and its message wins. The list test applies only when a
    // study exists and this document is at study level.
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record); id != 0) return id;
    const CStudyDoc* study = Study();
    if (study == nullptr || !IsStudyLevel()) return 0;
    const CString key = KeyOf(record);
    if (study->IsAircraftInStudy(key, apx::app::kListSubstitutions) != 0 ||
        study->IsAircraftInStudy(key, apx::app::kListCivil) != 0)
        return IDS_DUPLICATE_KEY;
    return 0;
}

// ---- Editing

unsigned CHeloDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                const CTDbfObj* old) {
    const CDbfObj* stored = edited->GetSource();
    const CString before = stored != nullptr ? stored->GetKey() : CString();
    // Case is ignored: renaming "ab" to "AB" is not a key change, so neither the dependant check
    // nor FollowKeyChange runs. A record with no stored source never counts as a key change.
    const bool keyChanged = stored != nullptr && before.CompareNoCase(KeyOf(edited)) != 0;
    // The old key is checked before anything is saved, so a refusal returns its id with the record
    // still unsaved.
    if (keyChanged)
        if (const unsigned refused = RefuseUnbuiltDependants({before}); refused != 0)
            return refused;
    const unsigned id = CAPXDoc::UpdateRecord(view, edited, notify, senderLast, old);
    // FollowKeyChange runs only when the base update returned 0.
    if (id == 0 && keyChanged) FollowKeyChange(before, KeyOf(edited));
    return id;
}

BOOL CHeloDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                              const CTDbfObj* second) {
    // Only deletions sent by the CHProcStepDoc class are refused here; every other class and
    // change type goes to the base rule.
    if (changeType == apx::app::kChangeDeleted && std::string(docClass) == "CHProcStepDoc")
        return FALSE;
    return CStudyAircraftDoc::AcceptsCascade(docClass, changeType, record, second);
}

void CHeloDoc::ShowRenamedIdentifier(unsigned comboId, const CString& oldId, const CString& newId,
                                     const ChangedAircraft&) {
    // UpdateAllViews with no sender then refreshes every view, including the one that made the
    // change.
    ReplaceComboStringInViews(static_cast<int>(comboId), oldId, newId);
    UpdateAllViews(nullptr);
}
