/*
 * Implements the record handling shared by table documents: opening a table, merging in records
 * from standard and user copies, and adding, editing, renaming and deleting records, with each
 * change passed on to dependent tables. Each record exists as a text record (CTDbfObj) that views
 * edit and a stored record (CDbfObj) held in m_index in English units. A text record's source link
 * points at its stored record, and StoredToText converts stored to text in either unit system. A
 * change is checked, written to the index and the secondary keys, cascaded to children and clients
 * found through DocumentLists (which opens and closes dependants as needed), and then announced to
 * views with a ChangeHint; calls return a string id, or 0 on success. A paste brings along the
 * dependant rows of the copied records in a RecordFamily, which nested calls can read through
 * s_pastedFamily while InsertPastedRecords runs.
 */
#include "apx/app/documents/apx_doc.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/record_family.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

using apx::app::ChangeHint;
using apx::app::DocListEntry;
using apx::app::DocumentLists;
using apx::core::CDbfObj;
using apx::core::CTDbfObj;
namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kNotProcessed = apx::core::kRecordNotProcessed;

// Reaches the source link that the text record keeps for its stored record.
struct SourceLinkAccess : CTDbfObj {
    // A derived struct may name m_source, and the resulting pointer-to-member of type const
    // CDbfObj* CTDbfObj::* can be applied to any CTDbfObj object. SetSourceLink writes the link
    // this way.
    static constexpr const CDbfObj* CTDbfObj::*kLink = &SourceLinkAccess::m_source;
};

// Returns the record's key as a std::string, for messages.
std::string KeyOf(const CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return key.str();
}

bool Flagged(const CTDbfObj* record, std::uint8_t flag) { return (record->GetFlags() & flag) != 0; }
void AddFlags(CTDbfObj* record, std::uint8_t flags) {
    record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | flags));
}
void ClearFlags(CDbfObj* record, std::uint8_t flags) {
    record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() & ~flags));
}

// Stored records hold English units.
void FillStored(CDbfObj* stored, const CTDbfObj* text) {
    // The stored copy takes its values from the text record and loses its new-record mark. When
    // those values came in metric units, SetUnits(0) switches the stored record to English units.
    stored->SetFromText(text);
    ClearFlags(stored, apx::core::kRecordNew);
    if (stored->IsMetric()) stored->SetUnits(0);
}

}  // namespace

namespace apx::app {
// Writes the source link directly through the member pointer; passing null unlinks the text
// record.
void SetSourceLink(core::CTDbfObj* record, const core::CDbfObj* stored) {
    record->*SourceLinkAccess::kLink = stored;
}

// Fills a text record from a stored record in the requested units. When the stored record's units
// already match, it copies straight across. Otherwise the conversion runs on a fresh copy from
// NewStoredRecord, so the stored record itself is never passed to the converting call. The text
// record is then linked to the original stored record, not to the temporary copy that is freed on
// return.
void StoredToText(CStaticDoc& doc, const CDbfObj* stored, CTDbfObj* text, bool metric) {
    auto* record = const_cast<CDbfObj*>(stored);
    const std::unique_ptr<CDbfObj> copy(record->IsMetric() != metric ? doc.NewStoredRecord()
                                                                     : nullptr);
    if (copy == nullptr) {
        record->CopyToText(text, metric);
        return;
    }
    copy->Copy(*record);
    copy->CopyToText(text, metric);
    SetSourceLink(text, stored);
}
}  // namespace apx::app

IMPLEMENT_DYNAMIC(CAPXDoc, CStaticDoc)

// ---- Open and close

BOOL CAPXDoc::OnOpenDocument(const char* path) {
    CWaitCursor wait;
    // Standard records are merged only into a study-level table that is not a case file. After the
    // merge, the index is rebalanced once rather than after each insert.
    BOOL result = CStaticDoc::OnOpenDocument(path);
    if (result && (m_locationFlags & apx::app::kLocationStudy) && !IsCaseFile()) {
        result = RestoreStandardRecords();
        if (result) m_index.Rebalance(apx::core::RecordKeyTree::GetThreshold());
    }
    return result;
}

// Only the first view of this document that lies in the closing frame is checked. A form view must
// first commit its pending edit, and then a modified document asks to save. A frame that holds
// none of this document's views closes freely.
BOOL CAPXDoc::CanCloseFrame(CFrameWnd* frame) {
    for (CView* view : m_viewList) {
        if (view->GetParentFrame() != frame) continue;
        auto* table = dynamic_cast<apx::app::TableDocView*>(view);
        if (table != nullptr && table->GetTableViewKind() == apx::app::TableDocView::kFormView &&
            !table->CommitBeforeClose())
            return FALSE;
        return IsModified() ? SaveModified() : TRUE;
    }
    return TRUE;
}

BOOL CAPXDoc::CloseFormViews() {
    // Auto-delete is switched off, so that removing the last view does not delete the document in
    // the middle of the loop.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // The loop walks a copy of the list, because RemoveView changes m_viewList.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        auto* table = dynamic_cast<apx::app::TableDocView*>(view);
        if (table == nullptr || table->GetTableViewKind() != apx::app::TableDocView::kFormView)
            continue;
        // A form that cannot commit stops the whole close and the setting is put back; views
        // already removed stay removed.
        if (!table->CommitBeforeClose()) {
            m_bAutoDelete = autoDelete;
            return FALSE;
        }
        CFrameWnd* frame = view->GetParentFrame();
        RemoveView(view);
        if (frame != nullptr) frame->DestroyWindow();
    }
    // Once the forms are gone, a modified document is offered for saving, and that answer is the
    // result.
    const BOOL saved = SaveModified();
    m_bAutoDelete = autoDelete;
    return saved;
}

// ---- Standard and user records

BOOL CAPXDoc::RestoreStandardRecords() {
    // Only tables whose relation allows a standard copy take part. The system file is extracted to
    // a .tmp copy in the system data folder, merged as source 0, and the copy is deleted.
    if (!(m_relationKind & apx::app::kLevelStandard)) return FALSE;
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return FALSE;
    const std::string name = apx::app::FileNameOf(m_strPathName.str());
    const auto& extract = lists->GetSystemFileExtractor();
    // Without an extractor the step counts as an unrecoverable error. Any non-zero id is shown
    // together with the file name and the document title.
    const int id = extract ? extract(name, lists->Folders().sysData, "tmp")
                           : static_cast<int>(IDS_UNRECOVERABLE_ERROR);
    if (id != 0) {
        apx::core::ShowErrorMessage(static_cast<unsigned>(id), IDS_ARCHIVE_ERROR, name.c_str(),
                                    GetTitle());
        return FALSE;
    }
    // The merge result is kept, and the temporary copy is removed whether or not the merge worked.
    const BOOL merged = MergeRecordsFromDataDir(0);
    const fs::path copy =
        apx::core::ExistingFile(lists->Folders().sysData + fs::path(name).stem().string() + ".tmp");
    std::error_code ec;
    // Write permission is added first, so that removal also works on a read-only copy; errors
    // collect in ec and are ignored.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(copy, ec);
    return merged;
}

BOOL CAPXDoc::MergeUserDataRecords() { return MergeRecordsFromDataDir(apx::app::kLevelUser); }

// Reads another copy of this table and merges its records into m_index. Source 0 reads the
// standard .tmp copy from the system data folder and needs kLevelStandard in the relation.
// kLevelUser reads the same file name from the user data folder and needs kLevelUser in the
// relation. Any other source value, or a document outside a study, fails.
BOOL CAPXDoc::MergeRecordsFromDataDir(std::uint8_t source) {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr || !(m_locationFlags & apx::app::kLocationStudy)) return FALSE;
    if (source == 0 ? !(m_relationKind & apx::app::kLevelStandard)
                    : source != apx::app::kLevelUser || !(m_relationKind & apx::app::kLevelUser))
        return FALSE;
    const std::string name = apx::app::FileNameOf(m_strPathName.str());
    const std::string copy =
        source == 0 ? lists->Folders().sysData + fs::path(name).stem().string() + ".tmp"
                    : lists->Folders().usrData + name;
    // A missing copy simply fails, without a message.
    std::FILE* file = std::fopen(apx::core::ExistingFile(copy).c_str(), "rb");
    if (file == nullptr) return FALSE;

    // Messages name the copy while it is read; the document is put back afterwards.
    const CString path = m_strPathName;
    const CString title = GetTitle();
    const std::uint8_t location = m_locationFlags;
    // The document's own stream is set aside and a new one is attached to the copy.
    // ReadTableHeader and the record reads then work on the copy while the open table is left
    // alone.
    std::unique_ptr<apx::core::DbfStream> own = std::move(m_pTableStream);
    m_pTableStream = std::make_unique<apx::core::DbfStream>();
    SetDocumentPath(copy.c_str());
    SetTitle(nullptr);
    apx::core::FileByteStream bytes(file);
    m_pTableStream->Attach(&m_streamOwner, &bytes);
    BOOL result = ReadTableHeader(*m_pTableStream) ? ReadMergeRecords(source) : FALSE;
    // The stream is detached before the file closes, so it keeps no pointer to the byte stream
    // that lives on the stack.
    m_pTableStream->Attach(nullptr, nullptr);
    std::fclose(file);

    // Everything set aside is restored, including the location flags. The title is restored
    // through CDocument::SetTitle directly.
    m_pTableStream = std::move(own);
    m_strPathName = path;
    m_locationFlags = location;
    CDocument::SetTitle(title);
    // Records merged from user data mark the study as changed; a standard merge does not.
    if (result && source == apx::app::kLevelUser) SetModifiedTime(TRUE);
    return result;
}

BOOL CAPXDoc::ReadMergeRecords(std::uint8_t source) {
    // One text record is reused for every row read. Each row is checked, and the check's outcome
    // chooses among storing the row, skipping it, aborting, or asking the user.
    std::unique_ptr<CTDbfObj> text(NewRecord(1, FALSE));
    const unsigned caption = source == 0 ? IDS_SYSTEM_FILE_READ_ERROR : IDS_USER_FILE_READ_ERROR;
    for (int i = 0; i < m_pTableStream->GetRecordCount(); ++i) {
        // The source level is written into the flags before each read.
        text->SetFlags(source);
        if (!text->Read(m_pTableStream.get(), -1)) return FALSE;
        unsigned id = 0;
        // User rows get a full field validation first. Any error is shown against its row number
        // (i + 1) and field, and that row then counts as IDS_VALIDATION_ERROR.
        if (source == apx::app::kLevelUser) {
            int field = 0;
            if (const int invalid = text->Validate(true, &field); invalid != 0) {
                ShowRecordError(static_cast<unsigned>(invalid), text.get(),
                                IDS_USER_FILE_READ_ERROR, field, i + 1, 0);
                id = IDS_VALIDATION_ERROR;
            }
        }
        // The base ValidateRecord only checks that the key is not already in the table.
        if (id == 0) id = ValidateRecord(text.get());
        if (id == 0) {
            CDbfObj* stored = NewStoredRecord();
            stored->SetFromText(text.get());
            // In the stored copy of a user row, the kLevelUser bit is replaced by kRecordUserData.
            if (source == apx::app::kLevelUser)
                stored->SetFlags(static_cast<std::uint8_t>(
                    (stored->GetFlags() & ~apx::app::kLevelUser) | apx::core::kRecordUserData));
            // A row the index refuses is dropped without a message. Only rows that went in are
            // reported to OnRecordLoaded.
            if (m_index.Insert(stored) == nullptr)
                delete stored;
            else
                OnRecordLoaded(text.get());
            continue;
        }
        // Example: a user-file row whose key the study already holds gets IDS_DUPLICATE_KEY here
        // and is skipped, so the study's own row stays.
        if (id == IDS_RECORD_NOT_NEEDED || id == IDS_DUPLICATE_KEY)
            continue;  // the study's own record wins
        // A missing substitution aircraft stops the merge after a message naming the record's key.
        if (id == IDS_NO_SUBSTITUTION_AIRCRAFT) {
            apx::core::ShowMessageBox(CString(apx::platform::loadString(id)), nullptr,
                                      KeyOf(text.get()).c_str(), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // Any other error asks the user. The question is the error text without its placeholders,
        // plus the key, under a caption naming the file kind and the document. No stops the merge;
        // Yes skips the row and marks the document modified.
        const std::string question = apx::core::WithoutPlaceholders(apx::platform::loadString(id)) +
                                     " (" + KeyOf(text.get()) + ")" +
                                     apx::platform::loadString(IDS_CONTINUE_INPUT);
        const std::string title = apx::platform::loadString(caption) + "(" + GetTitle().str() + ")";
        if (apx::platform::showMessage(question, title, MB_YESNO | MB_ICONQUESTION) == IDNO)
            return FALSE;
        SetModifiedTime(TRUE);
    }
    return TRUE;
}

// The base check is key uniqueness alone, returning its string id or 0.
unsigned CAPXDoc::ValidateRecord(CTDbfObj* record) { return CheckKeyUnique(record); }

// ---- Editing

void CAPXDoc::MarkEdited(CTDbfObj* record, bool rename) const {
    AddFlags(record, apx::core::kRecordModified);
    if (rename) {
        if (m_locationFlags & apx::app::kLocationStudy) AddFlags(record, 0x05);
    } else if (m_locationFlags & 0x07) {
        AddFlags(record, 0x07);
    }
}

// Steps run in this order: mark, validate the fields, check the key, store, update the secondary
// keys, link the text record, cascade to children and then to clients, and only then tell the
// views. A failed cascade undoes the secondary keys, removes and frees the stored record, and
// unlinks the text record.
unsigned CAPXDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    MarkEdited(record, false);
    int field = 0;
    unsigned id = static_cast<unsigned>(record->Validate(false, &field));
    if (id == 0) id = CheckKeyUnique(record);
    if (id != 0) {
        // A duplicate key is reported without a field, since no single field is wrong.
        ShowRecordError(id, record, IDS_INPUT_ERROR, id == IDS_DUPLICATE_KEY ? 0 : field, 0, 0);
        return id;
    }
    CDbfObj* stored = NewStoredRecord();
    FillStored(stored, record);
    if (m_index.Insert(stored) == nullptr) {
        delete stored;
        // The index refused the record, so the record is freed and the error shown.
        ShowDocError(IDS_TREE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_TREE_ERROR;
    }
    UpdateSecondaryKeys(nullptr, record);
    SetModifiedTime(TRUE);
    apx::app::SetSourceLink(record, stored);
    id =
        CascadeChange(apx::app::kChangeAdded, apx::app::kRelationChildren, record, nullptr, notify);
    if (id == 0)
        id = CascadeChange(apx::app::kChangeAdded, apx::app::kRelationClients, record, nullptr,
                           notify);
    if (id == 0) {
        if (notify) {
            ChangeHint hint{ChangeHint::kAdded, ChangeHint::kOnly, record, nullptr,
                            IDC_RECORD_LIST};
            UpdateViews(sender, &hint, senderLast);
        }
        // Only edits that come from a view are reported through OnFormRecordStored.
        if (sender != nullptr) OnFormRecordStored(record);
        return 0;
    }
    UpdateSecondaryKeys(record, nullptr);
    delete m_index.Remove(stored);
    apx::app::SetSourceLink(record, nullptr);
    // IDS_DEPENDENT_FAILED is returned without a message; other ids are shown as input errors.
    if (id != IDS_DEPENDENT_FAILED) ShowDocError(id, IDS_INPUT_ERROR, nullptr);
    return id;
}

// Sources are the copied originals, paired with the records, during a paste. Without the child
// cascade they are ignored and the paste becomes a plain add.
unsigned CAPXDoc::InsertRecords(CView* /*sender*/, Records& records, BOOL notify,
                                Records* sources) {
    if (!m_bChildCascade) sources = nullptr;
    OpenedDependants opened;
    // The dependants that rows will be copied into are opened first. Unless the derived class
    // keeps them open, the ones opened here are recorded and closed after storing.
    if (sources != nullptr &&
        !OpenDependants(PasteDependants(), false, KeepsPasteDependantsOpen() ? nullptr : &opened)) {
        // If they cannot be opened, nothing is stored and every record is marked not processed.
        for (CTDbfObj* record : records) AddFlags(record, kNotProcessed);
        return IDS_RELATED_CHILD_NOT_OPENED;
    }
    const unsigned id = StoreRecords(records, notify, sources);
    CloseDependants(opened);
    return id;
}

// ---- Families of copied records

unsigned CAPXDoc::ReadFamilies(const Records& records, apx::app::RecordFamily& family) {
    // Without the child cascade a paste copies no rows along.
    const std::vector<std::string> classes =
        m_bChildCascade ? PasteDependants() : std::vector<std::string>{};
    // Runs before a copy. For each dependant class of a paste, it opens the class if needed and
    // copies the rows belonging to each copied record into family, so that a later paste can
    // recreate them.
    DocumentLists* lists = DocumentLists::Current();
    // No classes, no records or no document lists gives an empty family and success.
    if (classes.empty() || records.empty() || lists == nullptr) return 0;
    OpenedDependants opened;
    if (!OpenDependants(classes, false, &opened)) return IDS_RELATED_CHILD_NOT_OPENED;
    for (const std::string& docClass : classes) {
        // A family not built yet holds no rows.
        if (apx::app::IsStandInFamily(CRuntimeClass::FromName(docClass.c_str()))) continue;
        // A class whose document is not open at this level adds no table to the family.
        auto* doc = dynamic_cast<CAPXDoc*>(lists->FindOpenDocument(docClass, LevelFlags()));
        if (doc == nullptr) continue;
        family.AddTable(docClass);
        for (const CTDbfObj* record : records) doc->ReadFamilyRows(*record, docClass, family);
    }
    CloseDependants(opened);
    return 0;
}

void CAPXDoc::ReadFamilyRows(const CTDbfObj& parent, const std::string& docClass,
                             apx::app::RecordFamily& family) {
    // The parent's key, padded with wildcards, selects the dependant rows. A pattern without
    // wildcards is an exact lookup; otherwise every match is collected.
    const CString pattern = DependantPattern(&parent);
    std::vector<CDbfObj*> rows;
    if (pattern.Find(apx::core::kKeyWildcard) < 0) {
        if (CDbfObj* one = FindRecord(pattern)) rows.push_back(one);
    } else {
        m_index.FindMatches(pattern, rows);
    }
    for (const CDbfObj* row : rows) {
        std::unique_ptr<CTDbfObj> text(NewRecord(1, FALSE));
        // Rows are copied in English units (metric is false).
        apx::app::StoredToText(*this, row, text.get(), false);
        // The stored row may be gone (a Cut) or its study closed by the time of the paste.
        apx::app::SetSourceLink(text.get(), nullptr);
        // Each row is filed under its class and its stored key.
        family.AddRow(docClass, row->GetKey().str(), std::move(text));
    }
}

// s_pastedFamily is saved and restored around the insert. Nested pastes each see their own family,
// and the pointer does not outlive the call.
unsigned CAPXDoc::InsertPastedRecords(CView* sender, Records& records, Records& sources,
                                      const apx::app::RecordFamily& family) {
    const apx::app::RecordFamily* outer = s_pastedFamily;
    s_pastedFamily = &family;
    const unsigned id = InsertRecords(sender, records, TRUE, &sources);
    s_pastedFamily = outer;
    return id;
}

// During a paste, a dependant reads the copied family's rows that match pattern instead of its own
// table. Outside a paste, or for a class the family does not hold, it reads its own records as
// usual. FALSE means nothing matched.
BOOL CAPXDoc::GetCopySources(std::vector<std::unique_ptr<CTDbfObj>>& out, const char* pattern) {
    const std::string docClass = GetRuntimeClass()->m_lpszClassName;
    if (s_pastedFamily == nullptr || !s_pastedFamily->HoldsTable(docClass))
        return GetRecords(nullptr, out, pattern);
    out.clear();
    for (const CTDbfObj* row : s_pastedFamily->Matching(docClass, pattern)) {
        out.emplace_back(NewRecord(1, FALSE));
        out.back()->Copy(*row);
    }
    return out.empty() ? FALSE : TRUE;
}

unsigned CAPXDoc::StoreRecords(Records& records, BOOL notify, Records* sources) {
    // The new mark is cleared on every record still to be processed before any record is stored.
    for (CTDbfObj* record : records)
        if (!Flagged(record, kNotProcessed))
            record->SetFlags(
                static_cast<std::uint8_t>(record->GetFlags() & ~apx::core::kRecordNew));
    // accepted holds each stored record, followed by its source when sources are given. Records
    // {A, B} with sources {A0, B0} give {A, A0, B, B0}, which are the pairs the child cascade
    // expects.
    unsigned result = 0;
    Records accepted;
    const int n = static_cast<int>(records.size());
    for (int i = 0; i < n; ++i) {
        CTDbfObj* record = records[static_cast<std::size_t>(i)];
        if (Flagged(record, kNotProcessed)) continue;
        // A duplicate is flagged and reported, and the batch goes on. The result becomes
        // IDS_NOT_ALL_PROCESSED unless a cascade fails.
        if (CheckKeyUnique(record) != 0) {
            AddFlags(record, kNotProcessed);
            ShowRecordError(IDS_DUPLICATE_KEY, record, IDS_INPUT_ERROR, 0, 0, 0);
            result = IDS_NOT_ALL_PROCESSED;
            continue;
        }
        // Stored from the record in its own units (an included or pasted record in English
        // units as it is); the views hear of it in the document's units, converted from a copy
        // (a value turned into them and back would keep their rounding).
        CDbfObj* stored = NewStoredRecord();
        FillStored(stored, record);
        // Example: a record typed in English units in a metric document is stored as typed. The
        // text record is then rewritten in metric, converted from a copy of the stored record.
        const bool metric = UsesMetricUnits();
        if (Flagged(record, apx::core::kRecordMetric) != metric)
            apx::app::StoredToText(*this, stored, record, metric);
        unsigned failure = 0;
        if (m_index.Insert(stored) == nullptr) {
            delete stored;
            failure = IDS_TREE_ERROR;
        } else if (!UpdateSecondaryKeys(nullptr, record)) {
            delete m_index.Remove(stored);
            failure = IDS_UNRECOVERABLE_ERROR;
        }
        // An index or secondary-key failure stops the batch. This record and every record after it
        // are marked not processed, while the earlier ones stay stored.
        if (failure != 0) {
            ShowDocError(failure, IDS_DOCUMENT_ERROR, nullptr);
            for (int j = i; j < n; ++j)
                AddFlags(records[static_cast<std::size_t>(j)], kNotProcessed);
            return failure;
        }
        apx::app::SetSourceLink(record, stored);
        SetModifiedTime(TRUE);
        if (notify) {
            // BatchOrigin(i, n) tells the views where in the batch this hint falls.
            ChangeHint hint{ChangeHint::kAdded, apx::app::BatchOrigin(i, n), record, nullptr,
                            IDC_RECORD_LIST};
            UpdateViews(nullptr, &hint, TRUE);
        }
        accepted.push_back(record);
        if (sources != nullptr) accepted.push_back((*sources)[static_cast<std::size_t>(i)]);
    }
    // When nothing was stored no cascade runs, and the result is 0 or IDS_NOT_ALL_PROCESSED.
    if (accepted.empty()) return result;
    // Children get pairs during a paste and plain adds otherwise. Clients then get every record;
    // CascadeChanges skips those flagged not processed.
    unsigned id =
        CascadeChanges(sources != nullptr ? apx::app::kChangePastedPair : apx::app::kChangeAdded,
                       apx::app::kRelationChildren, accepted, notify);
    if (id == 0)
        id = CascadeChanges(apx::app::kChangeAdded, apx::app::kRelationClients, records, notify);
    // A cascade error takes precedence over the partial-processing result.
    return id != 0 ? id : result;
}

// Forwards an added-record hint to this document's views only when notify is set, and always
// returns 0.
unsigned CAPXDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    if (notify) {
        ChangeHint hint{ChangeHint::kAdded, ChangeHint::kOnly, record, nullptr, 0};
        SendLookupHints(sender, hint);
    }
    return 0;
}

unsigned CAPXDoc::DeleteRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    // A record with no source link has no stored record in this table, so there is nothing to
    // delete.
    const CDbfObj* stored = record->GetSource();
    if (stored == nullptr) {
        ShowDocError(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_DOCUMENT_ERROR;
    }
    // Dependants are handled first, clients and then children, before the record leaves the index.
    // A refusal returns with the table unchanged.
    unsigned id = CascadeChange(apx::app::kChangeDeleted, apx::app::kRelationClients, record,
                                nullptr, notify);
    if (id == 0)
        id = CascadeChange(apx::app::kChangeDeleted, apx::app::kRelationChildren, record, nullptr,
                           notify);
    if (id != 0) return id;
    // removed is freed only after the views have heard of the deletion.
    CDbfObj* removed = m_index.Remove(stored);
    if (removed == nullptr || !UpdateSecondaryKeys(record, nullptr)) {
        id = removed == nullptr ? IDS_TREE_ERROR : IDS_UNRECOVERABLE_ERROR;
        ShowDocError(id, IDS_DOCUMENT_ERROR, nullptr);
        return id;
    }
    SetModifiedTime(TRUE);
    // Before the views are told: the sender frees its record as it hears of it.
    apx::app::SetSourceLink(record, nullptr);
    if (notify) {
        ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, record, nullptr, IDC_RECORD_LIST};
        UpdateViews(sender, &hint, senderLast);
    }
    delete removed;
    return 0;
}

// Cascades run for the whole batch before anything is removed. When a cascade fails, nothing is
// deleted, but the derived follow-up still runs.
unsigned CAPXDoc::DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) {
    unsigned id =
        CascadeChanges(apx::app::kChangeDeleted, apx::app::kRelationClients, records, notify);
    if (id == 0)
        id = CascadeChanges(apx::app::kChangeDeleted, apx::app::kRelationChildren, records, notify);
    if (id != 0) {
        if (id != IDS_DEPENDENT_FAILED) ShowDocError(id, IDS_INPUT_ERROR, nullptr);
        if (const FollowUp followUp = AfterRecordsDeleted(sender, records, id, notify)) followUp();
        return id;
    }
    std::size_t deleted = 0;
    // Records are removed one at a time, and deleted counts those finished. A record whose
    // secondary keys cannot be updated is put back into the index, and any failure marks that
    // record and every later one not processed.
    for (; deleted < records.size(); ++deleted) {
        CTDbfObj* record = records[deleted];
        const CDbfObj* stored = record->GetSource();
        CDbfObj* removed = stored != nullptr ? m_index.Remove(stored) : nullptr;
        if (removed != nullptr && !UpdateSecondaryKeys(record, nullptr)) {
            m_index.Insert(removed);
            removed = nullptr;
            id = IDS_UNRECOVERABLE_ERROR;
        } else if (removed == nullptr) {
            id = stored == nullptr ? IDS_UNRECOVERABLE_ERROR : IDS_TREE_ERROR;
        }
        if (id != 0) {
            ShowDocError(id, IDS_DOCUMENT_ERROR, nullptr);
            for (std::size_t j = deleted; j < records.size(); ++j)
                AddFlags(records[j], kNotProcessed);
            break;
        }
        SetModifiedTime(TRUE);
        apx::app::SetSourceLink(record, nullptr);
        delete removed;
    }
    // Asked now: the sender frees each record as it hears of it, and hears of it last.
    const FollowUp followUp = AfterRecordsDeleted(sender, records, id, notify);
    // Only the records actually deleted are announced, numbered within that count.
    if (notify)
        for (std::size_t i = 0; i < deleted; ++i) {
            ChangeHint hint{ChangeHint::kDeleted,
                            apx::app::BatchOrigin(static_cast<int>(i), static_cast<int>(deleted)),
                            records[i], nullptr, IDC_RECORD_LIST};
            UpdateViews(sender, &hint, senderLast);
        }
    if (followUp) followUp();
    return id;
}

// Base hook for derived documents to return work to run after a batch delete; null means there is
// none.
CAPXDoc::FollowUp CAPXDoc::AfterRecordsDeleted(CView*, const Records&, unsigned, BOOL) {
    return nullptr;
}

// Chains two follow-ups so they run in order. When either one is empty, the other is returned as
// it is.
CAPXDoc::FollowUp CAPXDoc::Then(FollowUp first, FollowUp then) {
    if (!first) return then;
    if (!then) return first;
    return [first = std::move(first), then = std::move(then)] {
        first();
        then();
    };
}

// Builds the key pattern for the records that depend on keyRecord. Example: the index key "AB", in
// a table whose root record's key is five characters long, becomes "AB" followed by three
// wildcards. In an empty table the width is 0 and the key is used as it is.
CString CAPXDoc::DependantPattern(const CTDbfObj* keyRecord) const {
    CString pattern;
    keyRecord->GetIndexKey(pattern);
    // A parent's key is the first part of its dependants' keys.
    const CDbfObj* any = m_index.GetRootRecord();
    const int width = any != nullptr ? any->GetKey().GetLength() : 0;
    if (pattern.GetLength() < width)
        pattern += CString(apx::core::kKeyWildcard, width - pattern.GetLength());
    return pattern;
}

// Deletes every record whose key starts with keyRecord's key, after cascading the deletion to this
// table's own children. When removed is given, the removed records go there and the caller owns
// them; otherwise they are freed here.
unsigned CAPXDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                       std::vector<CDbfObj*>* removed) {
    const unsigned id = CascadeChange(apx::app::kChangeDeleted, apx::app::kRelationChildren,
                                      const_cast<CTDbfObj*>(keyRecord), nullptr, notify);
    if (id != 0) return id;
    const CString pattern = DependantPattern(keyRecord);
    std::vector<CDbfObj*> matches;
    if (pattern.Find(apx::core::kKeyWildcard) < 0) {
        if (CDbfObj* one = FindRecord(pattern)) matches.push_back(one);
    } else {
        m_index.FindMatches(pattern, matches);
    }
    std::vector<CDbfObj*> taken;
    for (CDbfObj* match : matches) {
        // If one removal fails, the records already taken are put back and the table is left as it
        // was.
        if (m_index.Remove(match) == nullptr) {
            ShowDocError(IDS_TREE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
            for (CDbfObj* record : taken) m_index.Insert(record);
            return IDS_TREE_ERROR;
        }
        taken.push_back(match);
    }
    // Lookup views hear of each removed record as a text copy in the document's units. When
    // nothing matched, they still hear once, through the parent's key record.
    if (notify) {
        const int n = static_cast<int>(taken.size());
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<CTDbfObj> copy(NewRecord(1, FALSE));
            apx::app::StoredToText(*this, taken[static_cast<std::size_t>(i)], copy.get(),
                                   UsesMetricUnits());
            ChangeHint hint{ChangeHint::kDeleted, apx::app::BatchOrigin(i, n), copy.get(), nullptr,
                            0};
            SendLookupHints(sender, hint);
        }
        if (n == 0) {
            ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly,
                            const_cast<CTDbfObj*>(keyRecord), nullptr, 0};
            SendLookupHints(sender, hint);
        }
    }
    if (!taken.empty()) SetModifiedTime(TRUE);
    if (removed != nullptr)
        removed->insert(removed->end(), taken.begin(), taken.end());
    else
        for (CDbfObj* record : taken) delete record;
    return 0;
}

unsigned CAPXDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                               const CTDbfObj* old) {
    // old is the record as shown before the edit. When it is not given, it is rebuilt from the
    // stored record in the edited record's units.
    CDbfObj* stored = const_cast<CDbfObj*>(edited->GetSource());
    std::unique_ptr<CTDbfObj> made;
    if (old == nullptr && stored != nullptr) {
        made.reset(NewRecord(1, FALSE));
        apx::app::StoredToText(*this, stored, made.get(),
                               Flagged(edited, apx::core::kRecordMetric));
        old = made.get();
    }
    // An edit needs a linked stored record and an old version that is not marked as a new record.
    if (stored == nullptr || old == nullptr || Flagged(old, apx::core::kRecordNew)) {
        ShowDocError(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_UNRECOVERABLE_ERROR;
    }
    int field = 0;
    if (const int invalid = edited->Validate(false, &field); invalid != 0) {
        ShowRecordError(static_cast<unsigned>(invalid), edited, IDS_INPUT_ERROR, field, 0, 0);
        return static_cast<unsigned>(invalid);
    }
    // Uniqueness is checked before MarkEdited changes the flags. The result only matters when the
    // key changes.
    const unsigned unique = CheckKeyUnique(edited);
    MarkEdited(edited, false);
    // When the key is unchanged (compared ignoring case), the stored record is updated in place
    // and the index is not touched.
    if (CString(KeyOf(edited)).CompareNoCase(stored->GetKey()) == 0) {
        StoreEdit(stored, edited, old);
    } else {
        if (unique != 0) {
            ShowRecordError(unique, edited, IDS_INPUT_ERROR, 0, 0, 0);
            return unique;
        }
        auto* previous = const_cast<CTDbfObj*>(old);
        // For a new key, clients and then children rename their references first. Only then is the
        // stored record taken out, updated and reinserted under its new key, after which the
        // secondary keys follow.
        unsigned id = CascadeChange(apx::app::kChangeRenamed, apx::app::kRelationClients, edited,
                                    previous, notify);
        if (id == 0)
            id = CascadeChange(apx::app::kChangeRenamed, apx::app::kRelationChildren, edited,
                               previous, notify);
        if (id != 0) {
            if (id != IDS_DEPENDENT_FAILED) ShowDocError(id, IDS_INPUT_ERROR, nullptr);
            return id;
        }
        m_index.Remove(stored);
        StoreEdit(stored, edited, old);
        if (m_index.Insert(stored) == nullptr) {
            ShowDocError(IDS_TREE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
            return IDS_TREE_ERROR;
        }
        UpdateSecondaryKeys(old, edited);
    }
    SetModifiedTime(TRUE);
    if (notify) {
        // The replaced hint carries both versions, the old one first.
        ChangeHint hint{ChangeHint::kReplaced, ChangeHint::kOnly, const_cast<CTDbfObj*>(old),
                        edited, IDC_RECORD_LIST};
        UpdateViews(view, &hint, senderLast);
    }
    if (view != nullptr) OnFormRecordStored(edited);
    return 0;
}

void CAPXDoc::StoreEdit(CDbfObj* stored, const CTDbfObj* edited, const CTDbfObj* shown) {
    // Unless both the edited and the shown version are metric, the edit is stored directly. When
    // both are metric, fields are merged one by one in English units, so that a field left as
    // shown keeps its stored value instead of taking on rounding from a metric round trip.
    if (!Flagged(edited, apx::core::kRecordMetric) || !Flagged(shown, apx::core::kRecordMetric)) {
        FillStored(stored, edited);
        return;
    }
    // Field by field in English units: what the user changed converted once from what was
    // typed, what was left as shown as it is stored.
    const std::unique_ptr<CDbfObj> typed(NewStoredRecord());
    // Turns a text record into English-unit text through a single temporary stored record.
    const auto inEnglish = [&typed](const CTDbfObj* text, CTDbfObj* out) {
        typed->SetFromText(text);
        typed->SetUnits(0);
        typed->CopyToText(out, false);
    };
    const std::unique_ptr<CTDbfObj> merged(NewRecord(1, FALSE));
    const std::unique_ptr<CTDbfObj> shownHere(NewRecord(1, FALSE));
    const std::unique_ptr<CTDbfObj> kept(NewRecord(1, FALSE));
    inEnglish(edited, merged.get());
    inEnglish(shown, shownHere.get());
    apx::app::StoredToText(*this, stored, kept.get(), false);
    // merged receives the field-by-field merge built from the edited and shown versions, the shown
    // version's English form, and the stored values.
    merged->KeepUneditedFields(*edited, *shown, *shownHere, *kept);
    FillStored(stored, merged.get());
}

unsigned CAPXDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                  BOOL notify) {
    // Renames a parent key inside this dependant table: every record whose key starts with oldKey
    // takes the new key's leading part. This table's own children are renamed first. The matching
    // records are then removed without notice or further cascade, rekeyed, and reinserted.
    unsigned id =
        CascadeChange(apx::app::kChangeRenamed, apx::app::kRelationChildren,
                      const_cast<CTDbfObj*>(newKey), const_cast<CTDbfObj*>(oldKey), notify);
    if (id != 0) return id;
    std::vector<CDbfObj*> removed;
    removed.reserve(10);
    const BOOL childCascade = m_bChildCascade;
    // The child cascade is off during the delete, because the children were already renamed above
    // and must not also hear of a deletion.
    m_bChildCascade = FALSE;
    id = DeleteRecordsWithKey(this, oldKey, FALSE, &removed);
    m_bChildCascade = childCascade;
    if (id != 0) return id;
    // With no matching records, lookup views still get one replaced hint for the key itself.
    if (removed.empty()) {
        ChangeHint hint{ChangeHint::kReplaced, ChangeHint::kOnly, const_cast<CTDbfObj*>(oldKey),
                        const_cast<CTDbfObj*>(newKey), 0};
        SendLookupHints(sender, hint);
        return 0;
    }
    CString mask, oldIndex;
    newKey->GetIndexKey(mask);
    oldKey->GetIndexKey(oldIndex);
    const float threshold = apx::core::RecordKeyTree::GetThreshold();
    // Unless the old index key starts with a wildcard, the tree threshold is changed for the
    // reinserts. It is restored, and the tree rebalanced once, afterwards.
    if (oldIndex.GetAt(0) != apx::core::kKeyWildcard) apx::core::RecordKeyTree::SetThreshold(2.0f);
    const int n = static_cast<int>(removed.size());
    for (int i = 0; i < n; ++i) {
        CDbfObj* record = removed[static_cast<std::size_t>(i)];
        std::unique_ptr<CTDbfObj> before(NewRecord(1, FALSE));
        std::unique_ptr<CTDbfObj> after(NewRecord(1, FALSE));
        record->CopyToText(before.get(), false);
        record->CopyToText(after.get(), false);
        CString key = record->GetKey();
        // The new key's index key is applied as a mask over each record's full key, and the rest
        // of that key is kept.
        apx::core::ApplyKeyMask(mask, key);
        after->SetKey(key, false);
        MarkEdited(after.get(), true);
        FillStored(record, after.get());
        // A record the index refuses is freed and the error kept, but the loop goes on with the
        // remaining records.
        if (m_index.Insert(record) == nullptr) {
            delete record;
            ShowDocError(IDS_TREE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
            id = IDS_TREE_ERROR;
            continue;
        }
        if (notify) {
            ChangeHint hint{ChangeHint::kReplaced, apx::app::BatchOrigin(i, n), before.get(),
                            after.get(), 0};
            SendLookupHints(sender, hint);
        }
    }
    apx::core::RecordKeyTree::SetThreshold(threshold);
    m_index.Rebalance(threshold);
    return id;
}

// ---- Dependent tables opened for a change

unsigned CAPXDoc::LevelFlags() const {
    // A study location comes first, then a user location; anything else uses the system list.
    if (m_locationFlags & apx::app::kLocationStudy) return apx::app::kListStudy;
    return (m_locationFlags & apx::app::kLocationUser) ? apx::app::kListUser
                                                       : apx::app::kListSystem;
}

// Collects, breadth first, every class reachable through children links from this class, then
// removes this class from the front. Example: A with children B and C, where B also has child C,
// gives {B, C}.
std::vector<std::string> CAPXDoc::RelationDescendants() const {
    std::vector<std::string> classes;
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return classes;
    classes.push_back(GetRuntimeClass()->m_lpszClassName);
    // The relation map has no cycles; a class reached twice is listed once.
    for (std::size_t i = 0; i < classes.size(); ++i)
        if (const apx::app::DocRelation* relation = lists->Relations().FindByClass(classes[i]))
            for (const std::string& child : relation->children)
                if (std::find(classes.begin(), classes.end(), child) == classes.end())
                    classes.push_back(child);
    classes.erase(classes.begin());
    return classes;
}

bool CAPXDoc::OpenDependants(const std::vector<std::string>& classes, bool skipGone,
                             OpenedDependants* opened) {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr || classes.empty()) return true;
    if (opened != nullptr) opened->openBefore = lists->OpenDocuments();
    const unsigned level = LevelFlags();
    for (const std::string& docClass : classes) {
        const CRuntimeClass* cls = CRuntimeClass::FromName(docClass.c_str());
        // A family not built yet holds no rows.
        if (apx::app::IsStandInFamily(cls) || lists->FindOpenDocument(cls, level) != nullptr)
            continue;
        std::string file;
        if (skipGone && lists->Relations().FindByClass(docClass, &file) != nullptr)
            if (const DocListEntry* entry =
                    lists->FindEntry(lists->FolderFor(level, nullptr) + file);
                entry != nullptr && apx::app::IsGoneFromDisk(*entry))
                continue;
        int wasOpened = 0;
        CStaticDoc* doc = lists->OpenDocumentByClass(level, cls, nullptr, &wasOpened);
        if (doc == nullptr) {
            // On failure, the documents opened so far are closed again before the error is shown.
            if (opened != nullptr) CloseDependants(*opened);
            ShowDocError(IDS_RELATED_CHILD_NOT_OPENED, IDS_DOCUMENT_ERROR, nullptr);
            return false;
        }
        // Only documents opened here are recorded, so closing them never touches one that was
        // already open.
        if (wasOpened != 0 && opened != nullptr) opened->documents.push_back(doc);
    }
    return true;
}

void CAPXDoc::CloseDependants(OpenedDependants& opened) {
    DocumentLists* lists = DocumentLists::Current();
    // Documents are closed in the reverse order of opening, and CloseOpenedForChange gets the set
    // that was open before.
    for (auto it = opened.documents.rbegin(); it != opened.documents.rend(); ++it)
        lists->CloseOpenedForChange(*it, opened.openBefore);
    opened.documents.clear();
}

// ---- Views of dependent documents

void CAPXDoc::SendLookupHints(CAPXDoc* sender, ChangeHint& hint) {
    // The loop walks a copy of the view list, because a view may change the list while it handles
    // the hint.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) SendLookupHintToView(view, sender, &hint);
}

BOOL CAPXDoc::SendLookupHintToView(CView* view, CAPXDoc* sender, ChangeHint* hint) {
    auto* table = dynamic_cast<apx::app::TableDocView*>(view);
    if (table == nullptr) return FALSE;
    // Row views take only reload hints, other table views take every hint, and views that are not
    // table views take none.
    if (table->GetTableViewKind() == apx::app::TableDocView::kRowView &&
        hint->kind != ChangeHint::kReload)
        return FALSE;
    return table->OnLookupHint(sender, hint);
}

// ---- Cascades

int CAPXDoc::GetRelatedDocEntries(std::vector<DocListEntry*>& out, int /*changeType*/, int kind) {
    // changeType is not used here. The related entries come from DocumentLists by relation kind,
    // and the count found is returned, or 0 when there are no lists.
    DocumentLists* lists = DocumentLists::Current();
    out.clear();
    return lists != nullptr ? lists->GetRelatedDocEntries(this, kind, out) : 0;
}

BOOL CAPXDoc::AcceptsCascade(const char* /*docClass*/, int changeType, const CTDbfObj*,
                             const CTDbfObj*) {
    // Pasted pairs are accepted only while the child cascade is on; every other change is always
    // accepted.
    return changeType == apx::app::kChangePastedPair ? m_bChildCascade : TRUE;
}

unsigned CAPXDoc::PassChange(CAPXDoc* doc, int changeType, CTDbfObj* record, CTDbfObj* second,
                             BOOL notify) {
    // Maps a change onto the dependant: adds and pasted pairs become RelatedRecordAdded, deletions
    // become DeleteRecordsWithKey, and renames become RenameRecordKey. Any other type does nothing
    // and returns 0.
    switch (changeType) {
        case apx::app::kChangeAdded:
        case apx::app::kChangePastedPair:
            return doc->RelatedRecordAdded(this, record, second, notify);
        case apx::app::kChangeDeleted:
            return doc->DeleteRecordsWithKey(this, record, notify, nullptr);
        case apx::app::kChangeRenamed:
            return doc->RenameRecordKey(this, record, second, notify);
        default:
            return 0;
    }
}

// Returns the entry's open document. When open is requested and the document is closed, it is
// opened along with its parents, and opened tells the caller to close it later. A document that is
// not a CAPXDoc yields null.
CAPXDoc* CAPXDoc::DependantDocument(DocListEntry& entry, bool open, bool& opened) {
    opened = false;
    CDocument* doc = entry.document;
    if (doc == nullptr && open) {
        DocumentLists* lists = DocumentLists::Current();
        doc = lists != nullptr ? lists->OpenDocWithParents(entry.path) : nullptr;
        opened = doc != nullptr;
    }
    return dynamic_cast<CAPXDoc*>(doc);
}

namespace {
// Only children and clients cascade, each under its own switch; the parent and server kinds never
// do.
bool CascadeAllowed(const CAPXDoc& doc, int kind) {
    if (kind == apx::app::kRelationChildren) return doc.m_bChildCascade;
    if (kind == apx::app::kRelationClients) return doc.m_bClientCascade;
    return false;
}
}  // namespace

// Opens a closed dependant unless its file is gone from disk.
CAPXDoc* CAPXDoc::ExistingDependant(DocListEntry& entry, bool& opened) {
    return DependantDocument(entry, !apx::app::IsGoneFromDisk(entry), opened);
}

// Passes one change to each related document of a kind. AcceptsCascade is asked once per class and
// the answer is cached. An addition never opens a closed dependant, so only open ones hear of it;
// deletions and renames open it unless its file is gone.
unsigned CAPXDoc::CascadeChange(int changeType, int kind, CTDbfObj* record, CTDbfObj* second,
                                BOOL notify) {
    if (!CascadeAllowed(*this, kind)) return 0;
    std::vector<DocListEntry*> entries;
    GetRelatedDocEntries(entries, changeType, kind);
    std::map<std::string, bool> accepts;
    for (DocListEntry* entry : entries) {
        auto it = accepts.find(entry->docClass);
        if (it == accepts.end())
            it = accepts
                     .emplace(entry->docClass,
                              AcceptsCascade(entry->docClass.c_str(), changeType, record, second))
                     .first;
        if (!it->second) continue;
        const bool wasOpen = entry->document != nullptr;
        // The set of documents open now lets CloseOpenedForChange close only what this step
        // opened.
        const std::set<CDocument*> openBefore = DocumentLists::Current()->OpenDocuments();
        bool opened = false;
        CAPXDoc* doc = changeType == apx::app::kChangeAdded
                           ? DependantDocument(*entry, false, opened)
                           : ExistingDependant(*entry, opened);
        if (doc == nullptr) {
            // An entry that was open, or an addition, is skipped. Any other missing document fails
            // the change with the child or client error.
            if (wasOpen || changeType == apx::app::kChangeAdded) continue;  // nothing to tell
            return kind == apx::app::kRelationChildren ? IDS_RELATED_CHILD_NOT_OPENED
                                                       : IDS_RELATED_CLIENT_NOT_OPENED;
        }
        const unsigned id = PassChange(doc, changeType, record, second, notify);
        if (opened) DocumentLists::Current()->CloseOpenedForChange(doc, openBefore);
        // The first error stops the cascade, after any document opened for it has been closed.
        if (id != 0) return id;
    }
    return 0;
}

// Batch form of CascadeChange: records are grouped per dependant class once, then handed over one
// at a time. For renames and pasted pairs the records come in pairs (new and old, or record and
// source), so the index steps by two, and the test i + step <= size leaves an odd tail unread.
unsigned CAPXDoc::CascadeChanges(int changeType, int kind, Records& records, BOOL notify) {
    if (!CascadeAllowed(*this, kind)) return 0;
    const bool pairs =
        changeType == apx::app::kChangeRenamed || changeType == apx::app::kChangePastedPair;
    std::vector<DocListEntry*> entries;
    GetRelatedDocEntries(entries, changeType, kind);
    std::map<std::string, Records> collected;
    for (DocListEntry* entry : entries) {
        // Several entries may share a class, and that class's records are collected only for its
        // first entry.
        if (collected.count(entry->docClass)) continue;
        Records& mine = collected[entry->docClass];
        const std::size_t step = pairs ? 2 : 1;
        for (std::size_t i = 0; i + step <= records.size(); i += step) {
            CTDbfObj* second = pairs ? records[i + 1] : nullptr;
            if (Flagged(records[i], kNotProcessed) ||
                !AcceptsCascade(entry->docClass.c_str(), changeType, records[i], second))
                continue;
            mine.push_back(records[i]);
            if (pairs) mine.push_back(second);
        }
    }
    // A pasted pair reaches the dependant as an addition, with the source as the second record.
    const int passed =
        changeType == apx::app::kChangePastedPair ? apx::app::kChangeAdded : changeType;
    for (DocListEntry* entry : entries) {
        const Records& mine = collected[entry->docClass];
        if (mine.empty()) continue;
        const bool gone = apx::app::IsGoneFromDisk(*entry);
        const bool wasOpen = entry->document != nullptr;
        const std::set<CDocument*> openBefore = DocumentLists::Current()->OpenDocuments();
        bool opened = false;
        // As in CascadeChange, an addition never opens a dependant. Other changes open it unless
        // its file is gone, and a gone file is skipped rather than failing the change.
        CAPXDoc* doc = DependantDocument(*entry, passed != apx::app::kChangeAdded && !gone, opened);
        if (doc == nullptr) {
            if (wasOpen || gone || passed == apx::app::kChangeAdded) continue;
            return kind == apx::app::kRelationChildren ? IDS_RELATED_CHILD_NOT_OPENED
                                                       : IDS_RELATED_CLIENT_NOT_OPENED;
        }
        unsigned id = 0;
        const std::size_t step = pairs ? 2 : 1;
        // Records flagged not processed, whether earlier or by a dependant along the way, are
        // skipped, and the first error stops this document.
        for (std::size_t i = 0; i + step <= mine.size() && id == 0; i += step) {
            if (Flagged(mine[i], kNotProcessed)) continue;
            id = PassChange(doc, passed, mine[i], pairs ? mine[i + 1] : nullptr, notify);
        }
        if (opened) DocumentLists::Current()->CloseOpenedForChange(doc, openBefore);
        if (id != 0) return id;
    }
    return 0;
}
