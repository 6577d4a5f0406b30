/*
 * Provides the base document for aircraft tables that keep the open study's aircraft list,
 * StudyList(), in step with their records. On opening at study level, each user-data record
 * missing from that list is either added to the list or dropped, as the user chooses. Adds,
 * pastes, deletions and key changes are then mirrored into the list. Deletions are refused when a
 * family that is not built yet holds the identifier. When a sender maps to an identifier combo
 * box, its additions, deletions and renames are applied to the matching identifier fields and to
 * the form views' combo boxes.
 */
#include "apx/aircraft/study_aircraft_doc.h"

#include <map>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

using apx::app::DocListEntry;

IMPLEMENT_DYNAMIC(CStudyAircraftDoc, CAPXDoc)

CStudyAircraftDoc::CStudyAircraftDoc() {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

// Null when the application is not a CStudyApp or no study is open; each caller then leaves the
// study list alone.
CStudyDoc* CStudyAircraftDoc::Study() {
    const auto* app = dynamic_cast<const CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

// Trims trailing blanks only, so "AB12  " becomes "AB12" and leading blanks stay.
CString CStudyAircraftDoc::TrimmedId(const CString& id) {
    CString trimmed = id;
    trimmed.TrimRight();
    return trimmed;
}

// The record must not be null.
CString CStudyAircraftDoc::KeyOf(const CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return key;
}

bool CStudyAircraftDoc::IsStandIn(const std::string& docClass) {
    return apx::app::IsStandInFamily(CRuntimeClass::FromName(docClass.c_str()));
}

bool CStudyAircraftDoc::IsStudyLevel() const {
    return (m_locationFlags & apx::app::kLocationStudy) != 0;
}

// ---- Open

BOOL CStudyAircraftDoc::OnOpenDocument(const char* path) {
    if (!CAPXDoc::OnOpenDocument(path)) return FALSE;
    // Tables below study level and case files are not checked against the study.
    if (!IsStudyLevel() || IsCaseFile()) return TRUE;
    return CheckStudyAircraft();
}

// Adds the identifier to this document's own study list; derived documents may also move it off
// other lists.
void CStudyAircraftDoc::KeepMissingAircraft(CStudyDoc& study, const CString& id) {
    study.AddAircraft(id, StudyList());
}

// Fixed-layout headings are numbered from 1, so field 1 reads Headings()[0]. Field 0 or a field
// past the last heading yields an empty text and FALSE.
BOOL CStudyAircraftDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed) return CAPXDoc::GetColumnHeading(out, field, layout);
    out.Empty();
    if (field < 1 || field > static_cast<int>(Headings().size())) return FALSE;
    out = Headings()[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CStudyAircraftDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, Headings());
}

// With no open study there is nothing to check, and the open succeeds.
BOOL CStudyAircraftDoc::CheckStudyAircraft() {
    CStudyDoc* study = Study();
    if (study == nullptr) return TRUE;
    std::vector<CDbfObj*> all;
    // Takes a snapshot of the records first, because dropping a record removes it from m_index
    // during the loop.
    m_index.GetAll(all);
    for (CDbfObj* record : all) {
        if (!record->HasFlag(apx::core::kRecordUserData)) continue;
        const CString id = record->GetKey();
        if (study->IsAircraftInStudy(id, StudyList()) != 0) continue;
        const MissingChoice choice = ResolveMissingAircraft(*study, id);
        // A stop notes the user's choice on the document lists and fails the open; a failed drop
        // fails it without that note.
        if (choice == MissingChoice::Stop) return StoppedByUser();
        if (choice == MissingChoice::Keep)
            KeepMissingAircraft(*study, id);
        else if (!DropStoredAircraft(record))
            return FALSE;
    }
    // Its only refusal is the user's No to keeping an identifier without a record.
    return study->RemoveMissingAircraft(this) ? TRUE : StoppedByUser();
}

// Always returns FALSE. When document lists are current, it first records there that the user
// stopped the open.
BOOL CStudyAircraftDoc::StoppedByUser() {
    if (apx::app::DocumentLists* lists = apx::app::DocumentLists::Current())
        lists->NoteOpenStoppedByUser();
    return FALSE;
}

// Shows a task-modal Yes/No box titled with the document title; only Yes keeps the aircraft.
bool CStudyAircraftDoc::AskMissingAircraft(const CStudyDoc& study, const CString& id) {
    return apx::core::ShowMessageBox(MissingAircraftQuestion(study, id), GetTitle(), nullptr,
                                     MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

CStudyAircraftDoc::MissingChoice CStudyAircraftDoc::ResolveMissingAircraft(CStudyDoc& study,
                                                                           const CString& id) {
    // This resolution yields only Keep or Drop.
    return AskMissingAircraft(study, id) ? MissingChoice::Keep : MissingChoice::Drop;
}

// A text copy is made before removal because UpdateSecondaryKeys needs the old record's text, with
// null for the new one. The record is deleted only when both the index removal and the secondary
// key update succeed.
bool CStudyAircraftDoc::DropStoredAircraft(CDbfObj* record) {
    std::unique_ptr<CTDbfObj> text(NewRecord(record->GetFlags(), FALSE));
    record->CopyToText(text.get(), false);
    if (m_index.Remove(record) == nullptr || !UpdateSecondaryKeys(text.get(), nullptr))
        return false;
    delete record;
    return true;
}

unsigned CStudyAircraftDoc::ValidateRecord(CTDbfObj* record) {
    const CStudyDoc* study = Study();
    // A record whose key is not on the study's list, or any record while no study is open, is
    // refused as not needed before its key is checked for uniqueness.
    if (study == nullptr || study->IsAircraftInStudy(KeyOf(record), StudyList()) == 0)
        return IDS_RECORD_NOT_NEEDED;
    return CheckKeyUnique(record);
}

// ---- Editing: the study's list follows

unsigned CStudyAircraftDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify,
                                      BOOL senderLast) {
    const unsigned id = CAPXDoc::AddRecord(sender, record, notify, senderLast);
    // The key joins the study list only when the base add returned 0 and the table is at study
    // level.
    if (CStudyDoc* study = Study(); id == 0 && study != nullptr && IsStudyLevel())
        study->AddAircraft(KeyOf(record), StudyList());
    return id;
}

unsigned CStudyAircraftDoc::InsertRecords(CView* sender, Records& records, BOOL notify,
                                          Records* sources) {
    const unsigned id = CAPXDoc::InsertRecords(sender, records, notify, sources);
    // Only when sources are given. Each record not flagged as not processed is added, whatever id
    // the base returned.
    if (CStudyDoc* study = Study(); sources != nullptr && study != nullptr && IsStudyLevel())
        for (const CTDbfObj* record : records)
            if (!(record->GetFlags() & apx::core::kRecordNotProcessed))
                study->AddAircraft(KeyOf(record), StudyList());
    return id;
}

unsigned CStudyAircraftDoc::DeleteRecords(CView* sender, Records& records, BOOL notify,
                                          BOOL senderLast) {
    // Keys are collected before the base deletes the records; a nonzero refusal returns before
    // anything is deleted.
    std::vector<CString> ids;
    for (const CTDbfObj* record : records) ids.push_back(KeyOf(record));
    if (const unsigned refused = RefuseUnbuiltDependants(ids); refused != 0) return refused;
    return CAPXDoc::DeleteRecords(sender, records, notify, senderLast);
}

CStudyAircraftDoc::FollowUp CStudyAircraftDoc::AfterRecordsDeleted(CView* sender,
                                                                   const Records& records,
                                                                   unsigned id, BOOL notify) {
    // Without a sender, each record's processed flag decides; with one, the returned id must be 0.
    // In both cases the key must also be gone from the table.
    FollowUp followUp = CAPXDoc::AfterRecordsDeleted(sender, records, id, notify);
    if (Study() == nullptr || !IsStudyLevel()) return followUp;
    std::vector<CString> gone;
    for (const CTDbfObj* record : records) {
        const bool processed = !(record->GetFlags() & apx::core::kRecordNotProcessed);
        // A refused deletion can leave records flagged as processed; the list follows the table.
        if ((sender == nullptr ? processed : id == 0) && !HasKey(KeyOf(record)))
            gone.push_back(KeyOf(record));
    }
    if (gone.empty()) return followUp;
    // The removal runs after the base follow-up and looks up the study again when it runs, so it
    // does nothing if no study is open by then.
    return Then(std::move(followUp), [this, gone = std::move(gone)] {
        if (CStudyDoc* study = Study())
            for (const CString& key : gone) study->RemoveAircraft(key, StudyList());
    });
}

void CStudyAircraftDoc::FollowKeyChange(const CString& before, const CString& after) {
    // The old key is removed before the new one is added; this is skipped with no study or below
    // study level.
    if (CStudyDoc* study = Study(); study != nullptr && IsStudyLevel()) {
        study->RemoveAircraft(before, StudyList());
        study->AddAircraft(after, StudyList());
    }
}

// Every family counts as holding aircraft rows here.
bool CStudyAircraftDoc::HoldsAircraftRows(const std::string&) const { return true; }

// Searches the child and client families related by deletion, but only those not built yet. Each
// id, with trailing blanks trimmed, is looked up in the family's table file. The first hit shows
// an error naming that file and returns IDS_DOCUMENT_ERROR; 0 means no family holds any of the
// ids.
unsigned CStudyAircraftDoc::RefuseUnbuiltDependants(const std::vector<CString>& ids) {
    std::vector<DocListEntry*> entries, clients;
    CAPXDoc::GetRelatedDocEntries(entries, apx::app::kChangeDeleted, apx::app::kRelationChildren);
    CAPXDoc::GetRelatedDocEntries(clients, apx::app::kChangeDeleted, apx::app::kRelationClients);
    entries.insert(entries.end(), clients.begin(), clients.end());
    for (const DocListEntry* entry : entries) {
        if (!IsStandIn(entry->docClass) || !HoldsAircraftRows(entry->docClass)) continue;
        for (CString id : ids) {
            id.TrimRight();
            if (!apx::app::TableHoldsFirstField(entry->path, id.str())) continue;
            apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_DOCUMENT_ERROR,
                                        apx::app::FileNameOf(entry->path).c_str(), GetTitle());
            return IDS_DOCUMENT_ERROR;
        }
    }
    return 0;
}

BOOL CStudyAircraftDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                                       const CTDbfObj* second) {
    // A family not built yet holds nothing of an aircraft that may change: those that do
    // were refused before the change began.
    if (IsStandIn(docClass) && changeType != apx::app::kChangeAdded &&
        changeType != apx::app::kChangePastedPair)
        return FALSE;
    // Additions and pasted pairs still reach unbuilt families through the base check.
    return CAPXDoc::AcceptsCascade(docClass, changeType, record, second);
}

// ---- Cascades from the identifier documents

bool CStudyAircraftDoc::HasFormView() const {
    for (CView* view : m_viewList)
        if (dynamic_cast<CAPXFormView*>(view) != nullptr) return true;
    return false;
}

// A combo of 0 means the sender is not an identifier document. Otherwise the new identifier is
// only added to the form views' combo boxes, as old null and new key; the records are not touched.
unsigned CStudyAircraftDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    const unsigned combo = IdentifierCombo(sender);
    if (combo == 0) return CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    // Without notify or a form view, the addition succeeds with nothing to update.
    if (notify && HasFormView() &&
        !ReplaceComboStringInViews(static_cast<int>(combo), nullptr, KeyOf(record))) {
        ShowIdMessage(IDS_IDENTIFIER_IN_USE, IDS_DOCUMENT_ERROR);
        return IDS_DEPENDENT_FAILED;
    }
    return 0;
}

// The sender's identifier is refused while any record's field for that combo box holds it.
// Otherwise only the combo box string is removed; no record is deleted here.
unsigned CStudyAircraftDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord,
                                                 BOOL notify, std::vector<CDbfObj*>* removed) {
    const unsigned combo = IdentifierCombo(sender);
    if (combo == 0) return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    const CString id = KeyOf(keyRecord);
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (CDbfObj* record : all)
        if (const CString* field = IdentifierField(record, combo);
            field != nullptr && *field == id) {
            ShowIdMessage(IDS_IDENTIFIER_IN_USE, IDS_INPUT_ERROR);
            return IDS_DEPENDENT_FAILED;
        }
    if (notify && HasFormView() &&
        !ReplaceComboStringInViews(static_cast<int>(combo), id, nullptr)) {
        ShowIdMessage(IDS_IDENTIFIER_IN_USE, IDS_DOCUMENT_ERROR);
        return IDS_DEPENDENT_FAILED;
    }
    return 0;
}

// For each record whose identifier field equals the old id, the text before and after the change
// is kept, and the record is flagged as modified. Since the after copy is made from the new flags,
// it carries that flag. The modified time is set only when a record changed. The result is always
// 0.
unsigned CStudyAircraftDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                            const CTDbfObj* oldKey, BOOL notify) {
    const unsigned combo = IdentifierCombo(sender);
    if (combo == 0) return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    const CString oldId = KeyOf(oldKey);
    const CString newId = KeyOf(newKey);
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    ChangedAircraft changed;
    for (CDbfObj* record : all) {
        CString* field = IdentifierField(record, combo);
        if (field == nullptr || *field != oldId) continue;
        std::unique_ptr<CTDbfObj> before(NewRecord(record->GetFlags(), FALSE));
        apx::app::StoredToText(*this, record, before.get(), UsesMetricUnits());
        *field = newId;
        record->SetFlags(
            static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordModified));
        std::unique_ptr<CTDbfObj> after(NewRecord(record->GetFlags(), FALSE));
        apx::app::StoredToText(*this, record, after.get(), UsesMetricUnits());
        changed.emplace_back(std::move(before), std::move(after));
    }
    if (!changed.empty()) SetModifiedTime(TRUE);
    if (notify) ShowRenamedIdentifier(combo, oldId, newId, changed);
    return 0;
}

// Sends one replaced hint per changed record for the record list, marking each hint as item i of n
// in the batch; three changes give hints 0, 1 and 2 of 3. The combo box strings are replaced after
// the list.
void CStudyAircraftDoc::ShowRenamedIdentifier(unsigned comboId, const CString& oldId,
                                              const CString& newId,
                                              const ChangedAircraft& changed) {
    if (!HasFormView()) return;
    const int n = static_cast<int>(changed.size());
    for (int i = 0; i < n; ++i) {
        const auto& [before, after] = changed[static_cast<std::size_t>(i)];
        ChangeHint hint{ChangeHint::kReplaced, apx::app::BatchOrigin(i, n), before.get(),
                        after.get(), IDC_RECORD_LIST};
        UpdateViews(nullptr, &hint, FALSE);
    }
    ReplaceComboStringInViews(static_cast<int>(comboId), oldId, newId);
}
