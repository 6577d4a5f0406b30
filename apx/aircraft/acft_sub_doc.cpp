/*
 * Implements the substitution document: it answers key and combo queries for the equivalent combo
 * (IDC_ACFT_COMBO) and the operations combo, checks each row against the civil airplane document
 * of the same level, and follows that document's adds, deletes and renames. Airplanes() finds or
 * opens that document, IsAirplane builds on it, and CheckKeyUnique uses IsAirplane to refuse keys
 * and, while m_checkEquivalents is set, equivalents. OnOpenDocument and ValidateRecord raise
 * m_checkEquivalents around their checks, so equivalents are tested only during reads and
 * validation. Edits that drop equivalents cascade to client documents, and key renames are
 * followed after the base update.
 */
#include "apx/aircraft/acft_sub_doc.h"

#include <algorithm>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_settings.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::aircraft::CAcftSub;
using apx::aircraft::CTAcftSub;
using apx::app::DocumentLists;

namespace {

// Twelve column headings in field order: the key, the description, then an airplane and percent
// heading for each of the five equivalents.
const std::vector<const char*> kHeadings = {"SUB",   "DESCRIPTION", "ACFT1", " PCT1",
                                            "ACFT2", " PCT2",       "ACFT3", " PCT3",
                                            "ACFT4", " PCT4",       "ACFT5", " PCT5"};

// A null record or one of another class gives null, so every caller tests the result instead of
// relying on the cast.
const CAcftSub* Substitution(const CStaticDoc::CDbfObj* record) {
    return dynamic_cast<const CAcftSub*>(record);
}

// The standard airplanes whose absence stops a merge.
bool IsMergeStopper(CString id) {
    // Stored equivalents are padded to the 12-character width, so trailing blanks are trimmed
    // before the compare.
    id.TrimRight();
    return id == "CNA206" || id == "CNA20T";
}

}  // namespace

IMPLEMENT_DYNCREATE(CAcftSubDoc, CStudyAircraftDoc)

CAcftSubDoc::CAcftSubDoc() = default;

// Bit 0 of `flags` asks for the document; the search covers only the study list's open documents,
// and null comes back when no document lists exist.
CAcftSubDoc* CAcftSubDoc::GetAcftSubDoc(unsigned flags) {
    DocumentLists* lists = DocumentLists::Current();
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CAcftSubDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CAcftSubDoc), apx::app::kListStudy));
}

// The study list that ValidateRecord and the open-time study check test each substitution key
// against.
int CAcftSubDoc::StudyList() const { return apx::app::kListSubstitutions; }

// Only a sender whose runtime class is exactly CAcftDoc (not a derived class) drives the
// equivalent combo; a null or other sender gets 0, which sends the three cascade methods below
// back to the base behavior.
unsigned CAcftSubDoc::IdentifierCombo(const CAPXDoc* sender) const {
    return dynamic_cast<const CAcftDoc*>(sender) != nullptr &&
                   sender->GetRuntimeClass() == RUNTIME_CLASS(CAcftDoc)
               ? IDC_ACFT_COMBO
               : 0;
}

// No record field is handed out for a combo; RenameRecordKey below rewrites the matching
// equivalents itself.
CString* CAcftSubDoc::IdentifierField(CDbfObj*, unsigned) const { return nullptr; }

// An open civil airplane document is returned first; otherwise it is opened with its parents from
// the study folder plus the airplane template's file part, but only when this document lives in
// the study folder.
CAcftDoc* CAcftSubDoc::Airplanes() const {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    if (CAcftDoc* doc = CAcftDoc::GetAcftDoc(1)) return doc;
    // The study's substitutions need the study's airplanes: they are opened first.
    const std::string study = apx::app::FolderOf(lists->GetStudyPath());
    // An empty study path or a folder other than the study's gives null instead of opening the
    // study's airplanes for another level.
    if (study.empty() || !apx::app::SamePath(m_levelFolder, study)) return nullptr;
    return dynamic_cast<CAcftDoc*>(
        lists->OpenDocWithParents(study + apx::app::TemplateStringPart(IDR_AIRPLANE_TEMPLATE, 3)));
}

// False whenever no airplane document can be had, so at a non-study level with none open no
// identifier counts as an airplane.
bool CAcftSubDoc::IsAirplane(const CString& id) const {
    const CAcftDoc* airplanes = Airplanes();
    return airplanes != nullptr && airplanes->HasKey(id);
}

// ---- Getters

BOOL CAcftSubDoc::KeyExists(const char* key, unsigned controlId) const {
    const CString id = key;
    // Here the key is an airplane: true when any stored substitution has it among its equivalents.
    // Holds compares exactly, so the key must be padded like the stored identifiers.
    if (controlId == IDC_ACFT_COMBO) {
        std::vector<CDbfObj*> all;
        m_index.GetAll(all);
        return std::any_of(all.begin(), all.end(), [&](const CDbfObj* r) {
            const CAcftSub* sub = Substitution(r);
            return sub != nullptr && sub->Holds(id);
        });
    }
    // The operations combo lists substitutions and civil airplanes together, so either kind of key
    // counts.
    if (controlId == IDC_OPS_ACFT_COMBO) return HasKey(id) || IsAirplane(id);
    return CAPXDoc::KeyExists(key);
}

bool CAcftSubDoc::GetEquivalents(const CString& subId, std::vector<CString>& out) const {
    out.clear();
    const CAcftSub* sub = Substitution(FindRecord(subId));
    // An unknown substitution leaves `out` empty and returns false; blank and -NONE- slots are
    // skipped, the slot order kept.
    if (sub == nullptr) return false;
    for (const auto& e : sub->equivalents)
        if (apx::aircraft::IsUsedEquivalent(e.id)) out.push_back(e.id);
    return true;
}

int CAcftSubDoc::GetKeyList(std::vector<CString>& out, unsigned controlId,
                            const CString& subId) const {
    // Every other control gets the base list of this document's keys.
    if (controlId != IDC_ACFT_COMBO) return CAPXDoc::GetKeyList(out, 1);
    out.clear();
    std::vector<CDbfObj*> subs;
    // An empty subId gathers every substitution; exactly 12 characters looks up one; any other
    // length returns 0 with `out` cleared. A 12-character key that is not stored also gives 0.
    if (subId.IsEmpty()) {
        m_index.GetAll(subs);
    } else if (subId.GetLength() == apx::aircraft::kAcftIdWidth) {
        if (CDbfObj* one = FindRecord(subId)) subs.push_back(one);
    } else {
        return 0;
    }
    for (const CDbfObj* record : subs) {
        std::vector<CString> ids;
        GetEquivalents(record->GetKey(), ids);
        // Duplicates across substitutions are kept once, in first-seen order: A {B737, A320} and B
        // {A320, MD80} give B737, A320, MD80.
        for (const CString& id : ids)
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    return static_cast<int>(out.size());
}

int CAcftSubDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    if (controlId != IDC_ACFT_COMBO) return CAPXDoc::FillKeyCombo(combo, nullptr);
    const CAcftDoc* airplanes = Airplanes();
    const int count = airplanes != nullptr ? airplanes->FillKeyCombo(combo, nullptr) : 0;
    combo->InsertString(-1, apx::aircraft::PaddedNone());  // last, though the box is sorted
    // The count includes -NONE-, so with no airplane document it is 1; the form's AddRecord treats
    // fewer than two entries as no airplane to choose.
    return count + 1;
}

const std::vector<const char*>& CAcftSubDoc::Headings() const { return kHeadings; }

// ---- Open

CString CAcftSubDoc::MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const {
    const CString trimmed = TrimmedId(id);
    // A key already on the study's civil list asks whether to continue reading; any other asks
    // whether to add the substitution to the study.
    if (study.IsAircraftInStudy(id, apx::app::kListCivil) != 0)
        return "Aircraft substitution " + trimmed + " is already listed as an APX aircraft.\n" +
               "Do you want to continue file input.?";
    return "Substitution " + trimmed +
           " is not part of your study. Do you want to add                         it now?";
}

BOOL CAcftSubDoc::OnOpenDocument(const char* path) {
    // The folder is set before Airplanes() so its study-level test sees this document's level; the
    // call opens the airplanes before the rows are read, so CheckKeyUnique can find them.
    m_levelFolder = apx::app::FolderOf(path);
    Airplanes();
    // Equivalents are checked only while the rows are read; the flag is reset whether or not the
    // open succeeded.
    m_checkEquivalents = true;
    const BOOL opened = CAPXDoc::OnOpenDocument(path);
    m_checkEquivalents = false;
    if (!opened) return FALSE;
    // The study check runs only for a study-level document that is not a case file.
    if (!IsStudyLevel() || IsCaseFile()) return TRUE;
    return CheckStudyAircraft();
}

CStudyAircraftDoc::MissingChoice CAcftSubDoc::ResolveMissingAircraft(CStudyDoc& study,
                                                                     const CString& id) {
    // A substitution that is also a listed airplane leaves this document; any other joins
    // the study's substitutions. No stops the open either way.
    const bool isAirplane = study.IsAircraftInStudy(id, apx::app::kListCivil) != 0;
    if (!AskMissingAircraft(study, id)) return MissingChoice::Stop;
    return isAirplane ? MissingChoice::Drop : MissingChoice::Keep;
}

// ---- Record checks

unsigned CAcftSubDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The base duplicate-key test comes first; then a key that is also a civil airplane is
    // refused, since the operations combo lists both kinds under one key.
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record); id != 0) return id;
    const auto* sub = static_cast<const CTAcftSub*>(record);
    if (IsAirplane(KeyOf(sub))) return IDS_DUPLICATE_KEY;
    // The first used equivalent that is no airplane decides the message; CNA206 and CNA20T get
    // their own message id.
    if (!m_checkEquivalents) return 0;
    for (const CString& id : sub->UsedIds())
        if (!IsAirplane(id))
            return IsMergeStopper(id) ? IDS_NO_SUBSTITUTION_AIRCRAFT : IDS_NO_CIVIL_AIRPLANE;
    return 0;
}

unsigned CAcftSubDoc::ValidateRecord(CTDbfObj* record) {
    const CStudyDoc* study = Study();
    // With no study, or a key missing from the study's substitution list, the row is reported as
    // not needed before any other check.
    if (study == nullptr || study->IsAircraftInStudy(KeyOf(record), StudyList()) == 0)
        return IDS_RECORD_NOT_NEEDED;
    // Equivalents are forced on for this check and the previous flag restored, so a call made
    // during an open keeps the open's state.
    const bool was = m_checkEquivalents;
    m_checkEquivalents = true;
    const unsigned id = CheckKeyUnique(record);
    m_checkEquivalents = was;
    return id;
}

// ---- Editing

unsigned CAcftSubDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                   const CTDbfObj* old) {
    const CDbfObj* stored = edited->GetSource();
    // A row with no stored source, or one still flagged new, returns 1 without touching the stored
    // row.
    if (stored == nullptr || (edited->GetFlags() & apx::core::kRecordNew)) return 1;
    // The previous text is taken from `old` when given, else from the stored row, so the
    // comparisons below see the row as it was before this edit.
    CTAcftSub previous(stored->GetFlags(), false);
    if (old != nullptr)
        previous.Copy(*old);
    else
        const_cast<CDbfObj*>(stored)->CopyToText(&previous, false);
    auto* now = static_cast<CTAcftSub*>(edited);
    const CString before = KeyOf(&previous);
    const CString after = KeyOf(now);
    // With the key unchanged, dropped equivalents in either direction cascade to clients as a
    // rename: previous {B737, A320} and now {B737, MD80} drop A320 one way and MD80 the other. A
    // failed cascade stops the update.
    if (before == after && (!now->GetDroppedEquivalents(previous).empty() ||
                            !previous.GetDroppedEquivalents(*now).empty()))
        if (const unsigned id = CascadeChange(apx::app::kChangeRenamed, apx::app::kRelationClients,
                                              edited, &previous, notify);
            id != 0)
            return id;
    const unsigned id = CAPXDoc::UpdateRecord(view, edited, notify, senderLast, &previous);
    // A changed key is followed only after the base update has succeeded.
    if (id == 0 && before != after) FollowKeyChange(before, after);
    return id;
}

// ---- Cascades from the civil airplanes

unsigned CAcftSubDoc::RefuseInForms() {
    // Shows the in-use message and returns IDS_DEPENDENT_FAILED, so the sender's change fails.
    ShowIdMessage(IDS_SUBSTITUTION_IN_USE, IDS_DOCUMENT_ERROR);
    return IDS_DEPENDENT_FAILED;
}

namespace {
// The equivalent combo's control id in the int form ReplaceComboStringInViews takes.
constexpr int kEquivalentId = static_cast<int>(IDC_ACFT_COMBO);
}

// For the airplane document's hint, only an open form is touched: with notify its equivalent combo
// gets the airplane's key as a new entry (no old text), and a refusal fails the sender. No row
// changes.
unsigned CAcftSubDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (IdentifierCombo(sender) == 0) return CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    if (notify && HasFormView() &&
        !ReplaceComboStringInViews(kEquivalentId, nullptr, KeyOf(record)))
        return RefuseInForms();
    return 0;
}

unsigned CAcftSubDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                           std::vector<CDbfObj*>* removed) {
    if (IdentifierCombo(sender) == 0)
        return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    const CString id = KeyOf(keyRecord);
    // An airplane that any substitution holds as an equivalent cannot be deleted; `removed` is
    // left untouched on every path.
    if (KeyExists(id, IDC_ACFT_COMBO)) {
        ShowIdMessage(IDS_SUBSTITUTION_IN_USE, IDS_INPUT_ERROR);
        return IDS_DEPENDENT_FAILED;
    }
    if (notify && HasFormView() && !ReplaceComboStringInViews(kEquivalentId, id, nullptr))
        return RefuseInForms();
    return 0;
}

unsigned CAcftSubDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                      const CTDbfObj* oldKey, BOOL notify) {
    if (IdentifierCombo(sender) == 0)
        return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    const CString oldId = KeyOf(oldKey);
    const CString newId = KeyOf(newKey);
    // Identical keys change nothing.
    if (oldId == newId) return 0;
    // The forms' combo is renamed even without notify, before any row is changed, so a refusal
    // leaves every row as it was.
    if (HasFormView() && !ReplaceComboStringInViews(kEquivalentId, oldId, newId))
        return RefuseInForms();
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    ChangedAircraft changed;
    for (CDbfObj* record : all) {
        auto* sub = dynamic_cast<CAcftSub*>(record);
        if (sub == nullptr || !sub->Holds(oldId)) continue;
        std::unique_ptr<CTDbfObj> before(NewRecord(record->GetFlags(), FALSE));
        record->CopyToText(before.get(), false);
        // Bits 0x05 are set on the row's flags before the after copy is taken, so only that copy
        // carries them.
        record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | 0x05));
        // The rename compares without case, while Holds above selected the row by an exact
        // compare.
        for (auto& e : sub->equivalents)
            if (e.id.CompareNoCase(oldId) == 0) e.id = newId;
        std::unique_ptr<CTDbfObj> after(NewRecord(record->GetFlags(), FALSE));
        record->CopyToText(after.get(), false);
        changed.emplace_back(std::move(before), std::move(after));
    }
    // Before and after copies of each changed row are collected; the modified time is set only
    // when some row changed, and with notify the pairs go to ShowRenamedIdentifier.
    if (!changed.empty()) SetModifiedTime(TRUE);
    if (notify) ShowRenamedIdentifier(IDC_ACFT_COMBO, oldId, newId, changed);
    return 0;
}
