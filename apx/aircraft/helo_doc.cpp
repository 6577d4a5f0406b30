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

constexpr unsigned kIdentifierInUse = 12480;
constexpr int kHelicopters = apx::app::kListHelicopters;

const std::vector<const char*> kHeadings = {
    "HELO",       "DESCRIPTION", "C",          "E",          "R",          "DIAM  ",     "RPM   ",
    "MAXTOW ",    "NOISE ID    ", "DIRECTIV ID ", "W",        "B_LEFT_0  ", "B_LEFT_1  ", "B_LEFT_2  ",
    "B_CEN_0   ", "B_CEN_1   ",  "B_CEN_2   ", "B_RIG_0   ", "B_RIG_1   ", "B_RIG_2   ", "DB   ",
    "DB   ",      "DB_VR",       "DB   ",      "DB   ",      "DB   "};

CStudyDoc* Study() {
    const auto* app = dynamic_cast<const CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

CString KeyOf(const CStaticDoc::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return key;
}

bool IsStandIn(const std::string& docClass) { return apx::app::IsStandInFamily(CRuntimeClass::FromName(docClass.c_str())); }

}  // namespace

IMPLEMENT_DYNCREATE(CHeloDoc, CAPXDoc)

CHeloDoc::CHeloDoc() {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

CHeloDoc* CHeloDoc::GetHeloDoc(unsigned flags) {
    DocumentLists* lists = DocumentLists::Current();
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CHeloDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CHeloDoc), apx::app::kListStudy));
}

bool CHeloDoc::IsStudyLevel() const { return (m_locationFlags & apx::app::kLocationStudy) != 0; }

unsigned CHeloDoc::LevelFlags() const {
    if (IsStudyLevel()) return apx::app::kListStudy;
    return (m_locationFlags & apx::app::kLocationUser) ? apx::app::kListUser : apx::app::kListSystem;
}

CStaticDoc* CHeloDoc::IdentifierDoc(unsigned comboId) const {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    const char* docClass = comboId == kNoiseCombo ? "CHNoiseGroupDoc" : "CDirectivGroupDoc";
    return dynamic_cast<CStaticDoc*>(lists->FindOpenDocument(std::string(docClass), LevelFlags()));
}

unsigned CHeloDoc::ComboOf(const CAPXDoc* sender) const {
    if (dynamic_cast<const CHNoiseGroupDoc*>(sender) != nullptr) return kNoiseCombo;
    if (dynamic_cast<const CDirectivGroupDoc*>(sender) != nullptr) return kDirectivityCombo;
    return 0;
}

CStaticDoc::CTDbfObj* CHeloDoc::NewRecord(std::uint8_t flags, BOOL defaults) { return new CTHelo(flags, defaults != FALSE); }

CStaticDoc::CDbfObj* CHeloDoc::NewStoredRecord() { return new CHelo(apx::core::kRecordUserData); }

BOOL CHeloDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::aircraft::HeloRealFormat;
    const DbfFieldCheck code = DbfFieldCheck::Plain('C', 1);
    const DbfFieldCheck id = DbfFieldCheck::Plain('C', apx::aircraft::kAcftIdWidth);
    std::vector<DbfFieldCheck> fields = {id,
                                         DbfFieldCheck::Plain('C', apx::aircraft::kDescriptionWidth),
                                         code,
                                         code,
                                         DbfFieldCheck::Plain('N', 1, 0),
                                         DbfFieldCheck::Real(HeloRealFormat(6)),
                                         DbfFieldCheck::Real(HeloRealFormat(7)),
                                         DbfFieldCheck::Int(apx::aircraft::HeloWeightFormat()),
                                         id,
                                         id,
                                         code};
    for (int field = apx::aircraft::kFirstCoefficientField; field <= apx::aircraft::kHeloFieldCount; ++field)
        fields.push_back(DbfFieldCheck::Real(HeloRealFormat(field)));
    return CheckTableLayout(stream, fields);
}

BOOL CHeloDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed) return CAPXDoc::GetColumnHeading(out, field, layout);
    out.Empty();
    if (field < 1 || field > static_cast<int>(kHeadings.size())) return FALSE;
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CHeloDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

// ---- Open

BOOL CHeloDoc::OnOpenDocument(const char* path) {
    if (!CAPXDoc::OnOpenDocument(path)) return FALSE;
    if (!IsStudyLevel() || IsCaseFile()) return TRUE;
    return CheckStudyHelicopters();
}

BOOL CHeloDoc::CheckStudyHelicopters() {
    CStudyDoc* study = Study();
    if (study == nullptr) return TRUE;
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (CDbfObj* record : all) {
        if (!record->HasFlag(apx::core::kRecordUserData)) continue;
        const CString id = record->GetKey();
        if (study->IsAircraftInStudy(id, kHelicopters) != 0) continue;
        CString trimmed = id;
        trimmed.TrimRight();
        const bool elsewhere = study->IsAircraftInStudy(id, apx::app::kListSubstitutions) != 0 ||
                               study->IsAircraftInStudy(id, apx::app::kListCivil) != 0;
        const CString question = elsewhere ? " APX Helicopter " + trimmed +
                                                 " is already used as a non-APX aircraft or substitution.\n" +
                                                 "Do you want to use this APX helicopter anyway?"
                                           : "Helicopter " + trimmed + " is not part of your study." +
                                                 " Do you want to add it now?";
        if (apx::core::ShowMessageBox(question, GetTitle(), nullptr, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES) {
            study->RemoveAircraft(id, apx::app::kListSubstitutions);
            study->RemoveAircraft(id, apx::app::kListCivil);
            study->AddAircraft(id, kHelicopters);
            continue;
        }
        CTHelo text(record->GetFlags(), false);
        record->CopyToText(&text, false);
        if (m_index.Remove(record) == nullptr || !UpdateSecondaryKeys(&text, nullptr)) return FALSE;
        delete record;
    }
    return study->RemoveMissingAircraft(this);
}

// ---- Record checks

unsigned CHeloDoc::CheckKeyUnique(const CTDbfObj* record) const {
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record); id != 0) return id;
    const CStudyDoc* study = Study();
    if (study == nullptr || !IsStudyLevel()) return 0;
    const CString key = KeyOf(record);
    if (study->IsAircraftInStudy(key, apx::app::kListSubstitutions) != 0 ||
        study->IsAircraftInStudy(key, apx::app::kListCivil) != 0)
        return IDS_DUPLICATE_KEY;
    return 0;
}

unsigned CHeloDoc::ValidateRecord(CTDbfObj* record) {
    const CStudyDoc* study = Study();
    if (study == nullptr || study->IsAircraftInStudy(KeyOf(record), kHelicopters) == 0) return IDS_RECORD_NOT_NEEDED;
    return CheckKeyUnique(record);
}

// ---- Editing: the study's helicopter list follows

unsigned CHeloDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    const unsigned id = CAPXDoc::AddRecord(sender, record, notify, senderLast);
    if (CStudyDoc* study = Study(); id == 0 && study != nullptr && IsStudyLevel())
        study->AddAircraft(KeyOf(record), kHelicopters);
    return id;
}

unsigned CHeloDoc::InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) {
    const unsigned id = CAPXDoc::InsertRecords(sender, records, notify, sources);
    if (CStudyDoc* study = Study(); sources != nullptr && study != nullptr && IsStudyLevel())
        for (const CTDbfObj* record : records)
            if (!(record->GetFlags() & apx::core::kRecordNotProcessed)) study->AddAircraft(KeyOf(record), kHelicopters);
    return id;
}

unsigned CHeloDoc::DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) {
    std::vector<CString> ids;
    for (const CTDbfObj* record : records) ids.push_back(KeyOf(record));
    if (const unsigned refused = RefuseUnbuiltDependants(ids); refused != 0) return refused;
    const unsigned id = CAPXDoc::DeleteRecords(sender, records, notify, senderLast);
    CStudyDoc* study = Study();
    if (study == nullptr || !IsStudyLevel()) return id;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool processed = !(records[i]->GetFlags() & apx::core::kRecordNotProcessed);
        if (sender == nullptr ? processed : id == 0) study->RemoveAircraft(ids[i], kHelicopters);
    }
    return id;
}

unsigned CHeloDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast, const CTDbfObj* old) {
    const CDbfObj* stored = edited->GetSource();
    const CString before = stored != nullptr ? stored->GetKey() : CString();
    const bool keyChanged = stored != nullptr && before.CompareNoCase(KeyOf(edited)) != 0;
    if (keyChanged)
        if (const unsigned refused = RefuseUnbuiltDependants({before}); refused != 0) return refused;
    const unsigned id = CAPXDoc::UpdateRecord(view, edited, notify, senderLast, old);
    if (CStudyDoc* study = Study(); id == 0 && keyChanged && study != nullptr && IsStudyLevel()) {
        study->RemoveAircraft(before, kHelicopters);
        study->AddAircraft(KeyOf(edited), kHelicopters);
    }
    return id;
}

unsigned CHeloDoc::RefuseUnbuiltDependants(const std::vector<CString>& ids) {
    std::vector<DocListEntry*> entries, clients;
    CAPXDoc::GetRelatedDocEntries(entries, apx::app::kChangeDeleted, apx::app::kRelationChildren);
    CAPXDoc::GetRelatedDocEntries(clients, apx::app::kChangeDeleted, apx::app::kRelationClients);
    entries.insert(entries.end(), clients.begin(), clients.end());
    for (const DocListEntry* entry : entries) {
        if (!IsStandIn(entry->docClass)) continue;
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

BOOL CHeloDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record, const CTDbfObj* second) {
    // A family not built yet holds nothing of a helicopter that may change: those that do
    // were refused before the change began.
    if (IsStandIn(docClass) && changeType != apx::app::kChangeAdded && changeType != apx::app::kChangePastedPair)
        return FALSE;
    return CAPXDoc::AcceptsCascade(docClass, changeType, record, second);
}

// ---- Cascades from the identifier documents

BOOL CHeloDoc::ReplaceInForms(unsigned comboId, const char* oldId, const char* newId) {
    BOOL ok = TRUE;
    for (CView* view : m_viewList)
        if (auto* form = dynamic_cast<CAPXFormView*>(view))
            ok = form->ReplaceComboString(static_cast<int>(comboId), oldId, newId) && ok;
    return ok;
}

unsigned CHeloDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    const unsigned combo = ComboOf(sender);
    if (combo == 0) return CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    if (notify && !ReplaceInForms(combo, nullptr, KeyOf(record))) {
        ShowIdMessage(kIdentifierInUse, IDS_DOCUMENT_ERROR);
        return IDS_DEPENDENT_FAILED;
    }
    return 0;
}

unsigned CHeloDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                        std::vector<CDbfObj*>* removed) {
    const unsigned combo = ComboOf(sender);
    if (combo == 0) return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    const CString id = KeyOf(keyRecord);
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (const CDbfObj* record : all)
        if (const auto* helo = dynamic_cast<const CHelo*>(record);
            helo != nullptr && (combo == kNoiseCombo ? helo->noiseId : helo->directivityId) == id) {
            ShowIdMessage(kIdentifierInUse, IDS_INPUT_ERROR);
            return IDS_DEPENDENT_FAILED;
        }
    if (notify) ReplaceInForms(combo, id, nullptr);
    return 0;
}

unsigned CHeloDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    const unsigned combo = ComboOf(sender);
    if (combo == 0) return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    const CString oldId = KeyOf(oldKey);
    const CString newId = KeyOf(newKey);
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    bool changed = false;
    for (CDbfObj* record : all) {
        auto* helo = dynamic_cast<CHelo*>(record);
        if (helo == nullptr) continue;
        CString& field = combo == kNoiseCombo ? helo->noiseId : helo->directivityId;
        if (field != oldId) continue;
        field = newId;
        helo->SetFlags(static_cast<std::uint8_t>(helo->GetFlags() | apx::core::kRecordModified));
        changed = true;
    }
    if (changed) SetModifiedTime(TRUE);
    if (notify) {
        ReplaceInForms(combo, oldId, newId);
        UpdateAllViews(nullptr);
    }
    return 0;
}
