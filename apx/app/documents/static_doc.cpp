/*
 * Implements the base table document. It opens a dbf table, or for a missing study table its empty
 * template, and reads each row through the text record NewRecord makes into a stored record
 * NewStoredRecord makes, kept in the key index m_index. On save it writes back the records marked
 * user data or modified. Location flags set from the path choose the title suffix, whether rows
 * are validated on read, and whether the table may be saved while a study is open. Optional
 * secondary keys keep reference counts per key; view hints, combo filling and error messages are
 * shared here by every derived table.
 */
#include "apx/app/documents/static_doc.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/stored_text.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

using apx::app::DocumentLists;
using apx::core::CDbfObj;
using apx::core::CTDbfObj;
using apx::core::kKeyWildcard;
namespace fs = std::filesystem;

namespace {

DocumentLists* Lists() { return DocumentLists::Current(); }

std::string KeyOf(const CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return key.str();
}

// The file's modification time, or the current time when stat fails.
std::int64_t FileTime(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 ? static_cast<std::int64_t>(st.st_mtime)
                                  : static_cast<std::int64_t>(std::time(nullptr));
}

// Fixed prefix of a key pattern: the text before its first wildcard.
CString PatternPrefix(const char* pattern) {
    CString prefix;
    apx::core::GetKeyPrefix(CString(pattern), prefix);
    return prefix;
}

}  // namespace

namespace apx::app {

// Example: for n = 3, i = 0, 1, 2 give kFirst, kMiddle and kLast; an n of 0 or 1 gives kOnly
// whatever i is.
int BatchOrigin(int i, int n) {
    if (n <= 1) return ChangeHint::kOnly;
    if (i == 0) return ChangeHint::kFirst;
    return i == n - 1 ? ChangeHint::kLast : ChangeHint::kMiddle;
}

}  // namespace apx::app

IMPLEMENT_DYNAMIC(CStaticDoc, CDocument)

BEGIN_MESSAGE_MAP(CStaticDoc, CDocument)
ON_COMMAND(ID_FILE_EXPORT_AS, OnFileExportAs)
END_MESSAGE_MAP()

CStaticDoc::CStaticDoc() : m_pTableStream(std::make_unique<apx::core::DbfStream>()) {}

// After deleting every stored record, the list entry is unlinked from this document and marked
// fileless when no file exists at the document's path.
CStaticDoc::~CStaticDoc() {
    m_index.DeleteAll();
    if (m_pEntry != nullptr) {
        m_pEntry->document = nullptr;
        std::error_code ec;
        m_pEntry->fileless = !fs::exists(apx::core::ExistingFile(m_strPathName.str()), ec);
    }
}

// ---- Location and title

void CStaticDoc::SetTitle(const char* title) {
    // A given title is used as it stands. A null title is built from the template's file-new name,
    // or else the file name without its extension, and then gets the location suffix.
    CString text;
    if (title != nullptr) {
        text = title;
    } else {
        if (m_pDocTemplate == nullptr ||
            !m_pDocTemplate->GetDocString(text, CDocTemplate::fileNewName)) {
            const std::string name = apx::app::FileNameOf(m_strPathName.str());
            // A name without a dot stays whole, since find_last_of gives npos.
            text = CString(name.substr(0, name.find_last_of('.')));
        }
        text = AppendLocationToTitle(text);
    }
    CDocument::SetTitle(text);
}

// A study table that is not a case file keeps its title. A case file gets " - [folder name]", a
// user table "[User data]", and anything else "[Standard data]".
CString CStaticDoc::AppendLocationToTitle(const CString& title) const {
    if (m_locationFlags & apx::app::kLocationStudy) {
        if (!(m_locationFlags & apx::app::kLocationCase)) return title;
        const std::string folder = apx::app::NormalPath(apx::app::FolderOf(m_strPathName.str()));
        return title + " - [" + CString(apx::app::FileNameOf(folder)) + "]";
    }
    if (m_locationFlags & apx::app::kLocationUser) return title + "[User data]";
    return title + "[Standard data]";
}

void CStaticDoc::SetDocumentPath(const char* path) {
    m_strPathName = path;
    DocumentLists* lists = Lists();
    // With no document lists, the table counts as user data.
    if (lists == nullptr) {
        m_locationFlags |= apx::app::kLocationUser;
        return;
    }
    // The flags here are only added to, never cleared. A study file whose folder is not the study
    // folder itself and names a setup key gets the further flags below.
    if (lists->IsStudyFile(path)) {
        m_locationFlags |= apx::app::kLocationStudy;
        const std::string folder =
            apx::app::NormalPath(apx::app::FolderOf(apx::app::NormalPath(path)));
        const std::string study = apx::app::NormalPath(lists->GetStudyPath());
        if (folder != study && lists->IsSetupKey(apx::app::FileNameOf(folder), true, true, true))
            m_locationFlags |= 0x07;
    } else if (!lists->IsSystemDataFile(path) && !lists->IsTemplateTableFile(path)) {
        m_locationFlags |= apx::app::kLocationUser;
    }
}

// A case file lies exactly one folder below the study folder. Example: study "/s" and path
// "/s/case1/x.dbf" leave "case1/x.dbf", which holds one '/'.
BOOL CStaticDoc::IsCaseFile() const {
    DocumentLists* lists = Lists();
    if (lists == nullptr || !(m_locationFlags & apx::app::kLocationStudy)) return FALSE;
    const std::string study = apx::app::NormalPath(lists->GetStudyPath());
    const std::string path = apx::app::NormalPath(m_strPathName.str());
    // A path no longer than the study folder plus its separator cannot be below it.
    if (path.size() <= study.size() + 1) return FALSE;
    const std::string rest = path.substr(study.size() + 1);
    return std::count(rest.begin(), rest.end(), '/') == 1;
}

CString CStaticDoc::GetTemplateTablePath(const char* name) {
    DocumentLists* lists = Lists();
    // With no lists the folder is empty and the name is used alone; the name is appended straight
    // to the folder text.
    const std::string folder = lists != nullptr ? lists->Folders().sysDbf : std::string();
    return CString(folder + name);
}

// Setting the flag stamps the current time and the changed location flag. Clearing it clears only
// the flag; the last time is kept.
void CStaticDoc::SetModifiedTime(BOOL modified) {
    SetModifiedFlag(modified);
    if (modified) {
        m_modifiedTime = static_cast<std::int64_t>(std::time(nullptr));
        m_locationFlags |= apx::app::kLocationChanged;
    } else {
        m_locationFlags &= static_cast<std::uint8_t>(~apx::app::kLocationChanged);
    }
}

// ---- Open

void CStaticDoc::DeleteContents() {
    // A modified document keeps its records. ReloadFromFile clears the modified flag first, so its
    // records are dropped.
    if (!IsModified()) m_index.DeleteAll();
}

BOOL CStaticDoc::OnOpenDocument(const char* path) {
    if (path == nullptr) return FALSE;
    // Unsaved changes are saved before the open; a failed save stops it.
    if (IsModified() && !OnSaveDocument(nullptr)) return FALSE;
    DeleteContents();
    // A class with no relation entry is not opened.
    if (!TakeRelationKind()) return FALSE;

    std::FILE* file = nullptr;
    if (!OpenTableStream(path, file)) return FALSE;
    CWaitCursor wait;
    SetDocumentPath(path);
    // A user table is titled by its full path; any other table builds its title.
    SetTitle(m_locationFlags & apx::app::kLocationUser ? path : nullptr);
    const unsigned result = ReadTableFile(file);
    std::fclose(file);

    // A study or user table opens despite row errors: 0, a read failure or the user stopping,
    // refuses it, and any other error offers to keep a .err copy of the file. A system table opens
    // only when every row was read.
    if (m_locationFlags & (apx::app::kLocationStudy | apx::app::kLocationUser)) {
        if (result == 0) return FALSE;
        if (result != IDS_SUCCESS) OfferSaveOriginal(TRUE);
    } else if (result != IDS_SUCCESS) {
        return FALSE;
    }
    m_index.Rebalance(apx::core::RecordKeyTree::GetThreshold());
    // A study table read from its template has no file, so this is the current time.
    m_modifiedTime = FileTime(path);
    return TRUE;
}

// Stores the relation's level flags for this class name. No lists or no relation gives FALSE.
BOOL CStaticDoc::TakeRelationKind() {
    DocumentLists* lists = Lists();
    const apx::app::DocRelation* relation =
        lists != nullptr ? lists->Relations().FindByClass(GetRuntimeClass()->m_lpszClassName)
                         : nullptr;
    if (relation == nullptr) return FALSE;
    m_relationKind = relation->levelFlags;
    return TRUE;
}

// The byte stream lives only in this call, so the table stream is detached before returning. A
// refused header gives 0.
unsigned CStaticDoc::ReadTableFile(std::FILE* file) {
    apx::core::FileByteStream bytes(file);
    m_pTableStream->Attach(&m_streamOwner, &bytes);
    unsigned result = 0;
    if (ReadTableHeader(*m_pTableStream))
        result = ReadAllRecords(*m_pTableStream, m_locationFlags & apx::app::kLocationStudy);
    m_pTableStream->Attach(nullptr, nullptr);
    return result;
}

// A missing file is an error outside a study; inside one, its template is read instead when the
// table's folder exists.
BOOL CStaticDoc::OpenTableStream(const char* path, std::FILE*& file) {
    file = nullptr;
    const fs::path existing = apx::core::ExistingFile(path);
    std::error_code ec;
    if (!fs::is_regular_file(existing, ec)) {
        DocumentLists* lists = Lists();
        if (lists == nullptr || !lists->IsStudyFile(path)) {
            apx::core::ShowErrorMessage(IDS_FILE_DOES_NOT_EXIST, IDS_FILE_READ_ERROR, path,
                                        nullptr);
            return FALSE;
        }
        // A table whose folder is gone could not get its file.
        if (!fs::is_directory(apx::core::ExistingFile(fs::path(path).parent_path()), ec)) {
            apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_READ_ERROR, path,
                                        nullptr);
            return FALSE;
        }
        // Reading a study adds no table to it: the file is made when saved with a change.
        return OpenTemplateInstead(path, file);
    }
    const fs::path target = apx::core::ExistingFile(path);
    file = std::fopen(target.c_str(), "rb");
    if (file == nullptr) {
        apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_READ, IDS_FILE_READ_ERROR, path, nullptr);
        return FALSE;
    }
    // Exclusive use while reading; a table held by another process is reported.
    if (::flock(fileno(file), LOCK_EX | LOCK_NB) != 0) {
        std::fclose(file);
        file = nullptr;
        apx::core::ShowErrorMessage(IDS_FILE_IN_USE, IDS_FILE_READ_ERROR, path, GetTitle());
        return FALSE;
    }
    return TRUE;
}

// The empty template read in place of a missing study table: the table's fields, no records.
BOOL CStaticDoc::OpenTemplateInstead(const char* path, std::FILE*& file) {
    // The template has the same file name in the system table folder.
    const CString templatePath = GetTemplateTablePath(apx::app::FileNameOf(path).c_str());
    file = std::fopen(apx::core::ExistingFile(templatePath.str()).c_str(), "rb");
    if (file != nullptr) return TRUE;
    apx::core::ShowErrorMessage(IDS_FILE_DOES_NOT_EXIST, IDS_FILE_READ_ERROR, templatePath,
                                nullptr);
    return FALSE;
}

// The default check only compares the count read with the stream's field count and needs at least
// one field; derived documents replace it to check field types.
BOOL CStaticDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    const int fields = stream.ReadHeader();
    return fields > 0 && fields == stream.GetFieldCount();
}

BOOL CStaticDoc::CheckTableLayout(apx::core::DbfStream& stream,
                                  const std::vector<apx::core::DbfFieldCheck>& fields) const {
    const int read = stream.ReadHeader();
    return CheckReadLayout(stream, read, fields);
}

// Only a wrong field type names the field in the message; other failures show their message alone.
BOOL CStaticDoc::CheckReadLayout(const apx::core::DbfStream& stream, int read,
                                 const std::vector<apx::core::DbfFieldCheck>& fields) const {
    // A damaged table has had its message.
    if (stream.IsDamaged()) return FALSE;
    CString bad;
    const unsigned id = apx::core::CheckTableFields(stream, read, fields, &bad);
    if (id == 0) return TRUE;
    bad.TrimRight();
    ShowDocError(id, IDS_FILE_READ_ERROR,
                 id == IDS_INCORRECT_FIELD_TYPE ? bad.GetString() : nullptr);
    return FALSE;
}

// Layouts other than fixed use the base heading.
BOOL CStaticDoc::FixedColumnHeading(CString& out, int field, int layout,
                                    const std::vector<const char*>& headings) const {
    if (layout != apx::app::kLayoutFixed) return CStaticDoc::GetColumnHeading(out, field, layout);
    out.Empty();
    // A field outside the heading list gives an empty text and FALSE.
    if (field < 1 || field > static_cast<int>(headings.size())) return FALSE;
    out = headings[static_cast<std::size_t>(field - 1)];
    const int width = FixedColumnWidth(field, layout, TRUE, headings);
    // Example: heading "Key" in a column of width 8 gives left = 2 and 3 spaces on the right, "
    // Key   ". When the width equals the heading's length, no padding is added.
    const int left = (width - out.GetLength()) / 2;
    if (left > 0 || width > out.GetLength())
        out = CString(' ', left) + out + CString(' ', width - out.GetLength() - left);
    return TRUE;
}

int CStaticDoc::FixedColumnWidth(int field, int layout, BOOL withHeading,
                                 const std::vector<const char*>& headings) const {
    // In a fixed layout with headings, the width is at least the heading's length; e.g. a column
    // of 4 under "Group" becomes 5.
    const int width = CStaticDoc::GetColumnWidth(field, layout, FALSE);
    if (layout != apx::app::kLayoutFixed || !withHeading || field < 1 ||
        field > static_cast<int>(headings.size()))
        return width;
    return std::max(width,
                    static_cast<int>(std::strlen(headings[static_cast<std::size_t>(field - 1)])));
}

unsigned CStaticDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // One text record is reused for every row; each row that is kept becomes a new stored record.
    std::unique_ptr<CTDbfObj> text(NewRecord(1, FALSE));
    text->SetFlags(recordFlags);
    unsigned result = IDS_SUCCESS;
    const bool study = (m_locationFlags & apx::app::kLocationStudy) != 0;
    for (int i = 0; i < stream.GetRecordCount(); ++i) {
        text->SetFlags(recordFlags);
        // A row that cannot be read stops the whole read with 0.
        if (!text->Read(&stream, -1)) return 0;
        int field = 0;
        unsigned id = 0;
        // Only study tables are checked: first the fields, then key uniqueness. A uniqueness error
        // names no field.
        if (study) {
            id = static_cast<unsigned>(text->Validate(true, &field));
            if (id == 0) {
                id = CheckKeyUnique(text.get());
                field = 0;
            }
        }
        if (id != 0) {
            // The user is asked whether to continue. No ends the read with 0; Yes skips the row
            // and keeps its message id as the result, which makes the open offer a backup.
            if (ShowRecordError(id, text.get(), IDS_FILE_READ_ERROR, field, i + 1,
                                IDS_CONTINUE_INPUT) == IDNO)
                return 0;
            result = id;
            if (recordFlags & apx::app::kLocationStudy) SetModifiedTime(TRUE);
            continue;
        }
        CDbfObj* stored = NewStoredRecord();
        stored->SetFromText(text.get());
        stored->SetFlags(static_cast<std::uint8_t>(text->GetFlags() | recordFlags));
        // When the index refuses the record, the stored copy is deleted and the row is dropped
        // without a message; OnRecordLoaded is then not called.
        if (m_index.Insert(stored) == nullptr) {
            delete stored;
            continue;
        }
        OnRecordLoaded(text.get());
    }
    return result;
}

// A Yes/No question captioned with the document title.
int CStaticDoc::Ask(unsigned textId, const std::string& argument) const {
    return apx::core::ShowMessageBox(CString(apx::platform::loadString(textId)), GetTitle(),
                                     argument.c_str(), MB_YESNO | MB_ICONQUESTION);
}

// Copies the table file to the same name with the extension .err. Without ask, an existing backup
// is replaced at once. With ask, the user may decline; the first copy then does not overwrite, and
// an existing backup brings a second question before it is replaced. Declining gives TRUE, a
// failed copy FALSE.
BOOL CStaticDoc::OfferSaveOriginal(BOOL ask) {
    const std::string path = apx::core::ExistingFile(m_strPathName.str()).string();
    if (ask && Ask(IDS_ERRORS_READING_FILE, path) == IDNO) return TRUE;
    // An earlier copy in another letter case is the one asked about and replaced.
    const std::string backup =
        apx::core::ExistingFile(fs::path(path).replace_extension("err")).string();
    std::error_code ec;
    // A copy over an earlier one replaces it whole, never writing through a link there.
    auto copy = [&](bool overwrite) {
        return overwrite ? apx::core::CopyFileWhole(path, backup)
                         : fs::copy_file(path, backup, fs::copy_options::none, ec) && !ec;
    };
    bool copied = copy(!ask);
    if (!copied && ask) {
        if (Ask(IDS_BACKUP_EXISTS, backup) == IDNO) return TRUE;
        copied = copy(true);
    }
    if (!copied)
        apx::core::ShowErrorMessage(IDS_COULD_NOT_CREATE_FILE, IDS_FILE_WRITE_ERROR, backup.c_str(),
                                    nullptr);
    return copied ? TRUE : FALSE;
}

// ---- Save

BOOL CStaticDoc::ReloadFromFile() {
    // The modified flag is cleared before the open, so unsaved changes are dropped rather than
    // saved. It is cleared again after, since rows refused on reading set it. Every view then gets
    // a reload hint with no sender.
    const CString path = GetPathName();
    SetModifiedFlag(FALSE);
    if (!OnOpenDocument(path)) return FALSE;
    SetModifiedFlag(FALSE);
    ChangeHint hint{ChangeHint::kReload, ChangeHint::kOnly, nullptr, nullptr, IDC_RECORD_LIST};
    UpdateViews(nullptr, &hint, FALSE);
    return TRUE;
}

BOOL CStaticDoc::SaveModified() { return IsModified() ? OnSaveDocument(nullptr) : TRUE; }

BOOL CStaticDoc::OnSaveDocument(const char* path) {
    // A null path means the document's own file.
    const CString target = path != nullptr ? CString(path) : m_strPathName;
    const bool own = apx::app::SamePath(target.str(), m_strPathName.str());
    // An unchanged document saved to its own path writes nothing; to any other path it is written.
    if (!IsModified() && own) return TRUE;
    DocumentLists* lists = Lists();
    // System and user tables are written only while no study is open.
    if (lists != nullptr && lists->IsStudyOpen() && !(m_locationFlags & apx::app::kLocationStudy))
        return FALSE;
    CWaitCursor wait;
    if (WriteAllRecords(target) != 0) return FALSE;  // the file is as it was; still modified
    // Only a save to its own path clears the modified state; a copy elsewhere leaves it set.
    if (own) SetModifiedTime(FALSE);
    return TRUE;
}

BOOL CStaticDoc::SaveModifiedInto(const apx::platform::FolderHandle& folder) {
    if (!IsModified()) return TRUE;
    // The file keeps the document's file name inside the given folder.
    const std::string name = fs::path(m_strPathName.str()).filename().string();
    CWaitCursor wait;
    const unsigned result = WriteRecordsWith(
        folder.PathOf(name).c_str(), [&](int count, const apx::core::DbfRecordWriter& write) {
            return apx::core::SaveTableFile(folder, name, *m_pTableStream, &m_streamOwner, count,
                                            write);
        });
    if (result != 0) return FALSE;
    SetModifiedTime(FALSE);
    return TRUE;
}

unsigned CStaticDoc::WriteAllRecords(const char* target) {
    // A table read from its template gets its file now, named in lower case.
    const fs::path file = apx::core::TableFileForWriting(target);
    return WriteRecordsWith(target, [&](int count, const apx::core::DbfRecordWriter& write) {
        return apx::core::SaveTableFile(file, *m_pTableStream, &m_streamOwner, count, write);
    });
}

unsigned CStaticDoc::WriteRecordsWith(const char* target, const TableSaver& save) {
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    std::vector<CDbfObj*> written;
    // Records with neither the user data nor the modified flag stay out of the file.
    for (CDbfObj* record : all)
        if (record->HasFlag(apx::core::kRecordUserData) ||
            record->HasFlag(apx::core::kRecordModified))
            written.push_back(record);
    OrderForWriting(written);
    // One text record is reused: for written entry i it is filled from stored record i and written
    // with its checks.
    std::unique_ptr<CTDbfObj> text(NewRecord(1, FALSE));
    const unsigned result =
        save(static_cast<int>(written.size()), [&](apx::core::DbfStream& stream, int i) {
            text->SetFromRecord(written[static_cast<std::size_t>(i)]);
            return text->WriteChecked(&stream);
        });
    switch (result) {
        case 0:
            // After a full write, every written record counts as user data and no longer as
            // modified.
            for (CDbfObj* record : written)
                record->SetFlags(
                    static_cast<std::uint8_t>((record->GetFlags() | apx::core::kRecordUserData) &
                                              ~apx::core::kRecordModified));
            return 0;
        // Each failure shows its own message, and its id is returned, so callers take any nonzero
        // result as a failed save.
        case IDS_CANNOT_WRITE_HEADER:
            ShowDocError(IDS_CANNOT_WRITE_HEADER, IDS_FILE_WRITE_ERROR, nullptr);
            break;
        case IDS_NOT_ALL_PROCESSED:
            apx::core::ShowErrorMessage(IDS_NOT_ALL_PROCESSED, IDS_FILE_WRITE_ERROR, nullptr,
                                        GetTitle());
            break;
        default:
            apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_WRITE, IDS_FILE_WRITE_ERROR, target,
                                        GetTitle());
            break;
    }
    return result;
}

void CStaticDoc::OnCloseDocument() {
    m_bAutoDelete = TRUE;
    CDocument::OnCloseDocument();
}

// ---- Key queries

BOOL CStaticDoc::HasKey(const char* key) const {
    CDbfObj* found = nullptr;
    // A null key is never found.
    return key != nullptr && m_index.Lookup(key, found);
}

CDbfObj* CStaticDoc::FindRecord(const char* key) const {
    CDbfObj* found = nullptr;
    return key != nullptr && m_index.Lookup(key, found) ? found : nullptr;
}

int CStaticDoc::FindRecords(const char* pattern, std::vector<CDbfObj*>& out) const {
    out.clear();
    return pattern == nullptr ? 0 : m_index.FindMatches(pattern, out);
}

BOOL CStaticDoc::CountRecordsWithKey(const char* pattern, int* count) const {
    // A null count only asks whether any record matches.
    if (count == nullptr) return m_index.HasMatch(pattern);
    std::vector<CDbfObj*> matches;
    *count = m_index.FindMatches(pattern, matches);
    return *count > 0;
}

BOOL CStaticDoc::KeyExists(const char* key) const {
    // With secondary keys, a key exists when it is counted there, not when the index holds it.
    if (m_pSecondaryKeys) return m_pSecondaryKeys->count(key) > 0;
    return HasKey(key);
}

unsigned CStaticDoc::CheckKeyUnique(const CTDbfObj* record) const {
    return HasKey(KeyOf(record).c_str()) ? IDS_DUPLICATE_KEY : 0;
}

// Source 0 lists the secondary keys, if any are kept, and source 1 every key of the index; any
// other source gives an empty list.
int CStaticDoc::GetKeyList(std::vector<CString>& out, int source) const {
    out.clear();
    if (source == 0 && m_pSecondaryKeys) {
        for (const auto& entry : *m_pSecondaryKeys) out.emplace_back(entry.first);
    } else if (source == 1) {
        std::vector<CDbfObj*> all;
        m_index.GetAll(all);
        for (const CDbfObj* record : all) out.push_back(record->GetKey());
    }
    return static_cast<int>(out.size());
}

int CStaticDoc::FillKeyCombo(CComboBox* combo, const char* pattern) const {
    combo->ResetContent();
    // With secondary keys, the pattern is ignored and every counted key is listed.
    if (m_pSecondaryKeys) {
        for (const auto& entry : *m_pSecondaryKeys) combo->AddString(entry.first.c_str());
        return combo->GetCount();
    }
    std::vector<CDbfObj*> records;
    if (pattern == nullptr)
        m_index.GetAll(records);
    else
        m_index.FindMatches(pattern, records);
    // Keys are shown without the pattern's fixed text: a pattern whose text before its wildcard is
    // "AB" shows key "ABC1" as "C1".
    const int cut = pattern != nullptr ? PatternPrefix(pattern).GetLength() : 0;
    for (const CDbfObj* record : records) combo->AddString(record->GetKey().Mid(cut).GetString());
    return combo->GetCount();
}

BOOL CStaticDoc::GetRecords(CView* view, std::vector<std::unique_ptr<CTDbfObj>>& out,
                            const char* pattern) {
    const bool metric = view != nullptr && IsViewMetric(view);
    std::vector<CDbfObj*> records;
    // An empty pattern gives nothing.
    if (pattern != nullptr && *pattern == '\0') return FALSE;
    // A pattern without the wildcard is one exact key and appends at most one record. A null
    // pattern gives every record.
    if (pattern != nullptr && std::string(pattern).find(kKeyWildcard) == std::string::npos) {
        CDbfObj* record = FindRecord(pattern);
        if (record == nullptr) return FALSE;
        out.emplace_back(NewRecord(1, FALSE));
        apx::app::StoredToText(*this, record, out.back().get(), metric);
        return TRUE;
    }
    if (pattern == nullptr)
        m_index.GetAll(records);
    else
        m_index.FindMatches(pattern, records);
    // out is resized to the match count: entries already there are reused, new slots get fresh
    // text records, and extra entries are dropped.
    out.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!out[i]) out[i].reset(NewRecord(1, FALSE));
        apx::app::StoredToText(*this, records[i], out[i].get(), metric);
    }
    return records.empty() ? FALSE : TRUE;
}

// Finds the first stored record, in index order, whose trimmed first field equals first ignoring
// case, and returns all its fields trimmed; no match gives an empty list.
std::vector<std::string> CStaticDoc::StoredRowFields(const std::string& first) {
    std::vector<CDbfObj*> records;
    m_index.GetAll(records);
    const std::unique_ptr<CTDbfObj> text(NewRecord(1, FALSE));
    const auto field = [this](int n) {
        CString value;
        m_pTableStream->GetFieldText(n, value);
        value.TrimRight();
        return value.str();
    };
    for (CDbfObj* record : records) {
        record->CopyToText(text.get(), FALSE);
        // The field texts are obtained by writing each record into the table stream, so the
        // stream's current row is overwritten.
        text->Write(m_pTableStream.get());
        if (!apx::platform::equalsIgnoreCase(field(1), first)) continue;
        std::vector<std::string> fields;
        for (int n = 1; n <= m_pTableStream->GetFieldCount(); ++n) fields.push_back(field(n));
        return fields;
    }
    return {};
}

BOOL CStaticDoc::GetStoredRecord(CTDbfObj* out, const CTDbfObj* keyRecord) const {
    // The record's source is used when it has one; otherwise its key looks up the stored record.
    // The text is filled in the units flagged on keyRecord.
    const CDbfObj* stored = keyRecord->GetSource();
    if (stored == nullptr) stored = FindRecord(KeyOf(keyRecord).c_str());
    if (stored == nullptr) return FALSE;
    apx::app::StoredToText(const_cast<CStaticDoc&>(*this), stored, out,
                           (keyRecord->GetFlags() & apx::core::kRecordMetric) != 0);
    return TRUE;
}

// ---- Secondary keys

BOOL CStaticDoc::UpdateKeyRefCount(std::map<std::string, int>& map, const char* oldKey,
                                   const char* newKey) {
    // A null key or one of only spaces counts as absent.
    const auto blank = [](const char* key) {
        return key == nullptr || std::string(key).find_first_not_of(' ') == std::string::npos;
    };
    const bool hasOld = !blank(oldKey);
    const bool hasNew = !blank(newKey);
    BOOL found = TRUE;
    // With both an old and a new key, the old count moves whole to the new key and is added to any
    // count already there: e.g. {A:2, B:1} with A renamed to B gives {B:3}. With an old key only,
    // the count drops by one and the entry goes at zero.
    if (hasOld) {
        const auto it = map.find(oldKey);
        if (it == map.end()) {
            found = FALSE;
        } else if (hasNew) {
            const int count = it->second;
            map.erase(it);
            map[newKey] += count;
            return TRUE;
        } else if (--it->second <= 0) {
            map.erase(it);
        }
    }
    // A new key alone gains one reference. When an old key was given but was not counted, FALSE is
    // returned and no new key is added.
    if (hasNew && !hasOld) ++map[newKey];
    return found;
}

CString CStaticDoc::GetSecondaryKey(const CTDbfObj* record) const {
    // By default the secondary key is the record's key; a null record gives an empty key.
    return record != nullptr ? CString(KeyOf(record)) : CString();
}

// A replacement passes both records, while a load or an addition passes only the added one.
BOOL CStaticDoc::UpdateSecondaryKeys(const CTDbfObj* removed, const CTDbfObj* added) {
    if (!m_pSecondaryKeys) return TRUE;
    const CString oldKey = GetSecondaryKey(removed);
    const CString newKey = GetSecondaryKey(added);
    if (removed != nullptr) UpdateKeyRefCount(*m_pSecondaryKeys, oldKey, nullptr);
    if (added != nullptr && !UpdateKeyRefCount(*m_pSecondaryKeys, nullptr, newKey)) {
        if (removed != nullptr) UpdateKeyRefCount(*m_pSecondaryKeys, nullptr, oldKey);
        return FALSE;
    }
    return TRUE;
}

void CStaticDoc::OnRecordLoaded(const CTDbfObj* record) {
    if (m_pSecondaryKeys) UpdateSecondaryKeys(nullptr, record);
}

// ---- Views

int CStaticDoc::UpdateViews(CView* sender, ChangeHint* hint, BOOL senderLast) {
    // The loop runs over a copy of the view list, so a view opening or closing while it handles a
    // hint does not disturb it. With senderLast, the sender gets the hint after all others, and
    // its answer is returned; otherwise the result is 0.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != sender) SendHintToView(view, hint, sender);
    return senderLast && sender != nullptr ? SendHintToView(sender, hint, sender) : 0;
}

BOOL CStaticDoc::SendHintToView(CView* view, ChangeHint* hint, CView* sender) {
    auto* target = dynamic_cast<apx::app::TableDocView*>(view);
    if (target == nullptr) return FALSE;
    // Row views take only reload hints.
    if (target->GetTableViewKind() == apx::app::TableDocView::kRowView &&
        hint->kind != ChangeHint::kReload)
        return FALSE;
    return target->OnDocHint(sender, hint);
}

BOOL CStaticDoc::IsViewMetric(CView* view) const {
    const auto* target = dynamic_cast<const apx::app::TableDocView*>(view);
    // A view that is not a table view uses the document's units.
    return target != nullptr ? target->IsViewMetric() : UsesMetricUnits();
}

BOOL CStaticDoc::UsesMetricUnits() const {
    DocumentLists* lists = Lists();
    // Only study tables can be metric, and only when the study's units are 1.
    return (m_locationFlags & apx::app::kLocationStudy) && lists != nullptr &&
           lists->GetStudyUnits() == 1;
}

CView* CStaticDoc::GetViewOfClass(const CRuntimeClass* cls) const {
    // A null class gives the first view.
    for (CView* view : m_viewList)
        if (cls == nullptr || view->IsKindOf(cls)) return view;
    return nullptr;
}

BOOL CStaticDoc::ReplaceComboStringInViews(int id, const char* oldText, const char* newText) {
    if (apx::core::IsBlank(oldText)) oldText = nullptr;
    if (apx::core::IsBlank(newText)) newText = nullptr;
    // Blank texts count as absent, and with both absent there is nothing to replace.
    if (oldText == nullptr && newText == nullptr) return TRUE;
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        auto* form = dynamic_cast<apx::app::TableDocView*>(view);
        if (form == nullptr || form->GetTableViewKind() != apx::app::TableDocView::kFormView)
            continue;
        // Only form views with a control of that id are asked. The first refusal returns FALSE and
        // leaves the forms already changed as they are.
        if (view->GetDlgItem(id) != nullptr && !form->ReplaceComboString(id, oldText, newText))
            return FALSE;
    }
    return TRUE;
}

CDocTemplate* CStaticDoc::FindDocTemplate(unsigned id) const {
    // Id 0 is the document's own template.
    if (id == 0) return m_pDocTemplate;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? apx::app::FindTemplateById(*app, id) : nullptr;
}

CString CStaticDoc::GetFrameTitleText(unsigned id) const {
    const std::string text = id != 0 ? apx::platform::loadString(id) : std::string();
    // An id with no string, or whose template is not found, gives the document title.
    CDocTemplate* tpl = text.empty() ? nullptr : FindDocTemplate(id);
    if (tpl == nullptr) return GetTitle();
    CString title;
    if (!tpl->GetDocString(title, CDocTemplate::fileNewName))
        title = apx::app::TemplateStringPart(id, 2);
    return AppendLocationToTitle(title);
}

void CStaticDoc::SetFrameTitle(CView* view, unsigned id) {
    if (CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr)
        frame->SetWindowText(GetFrameTitleText(id));
}

CFrameWnd* CStaticDoc::ActivateViewOfTemplate(CDocTemplate* tpl) {
    for (CView* view : m_viewList) {
        // Exactly the template's class: a view derived from it belongs to another template.
        if (tpl->m_pViewClass == nullptr || view->GetRuntimeClass() != tpl->m_pViewClass) continue;
        CFrameWnd* frame = view->GetParentFrame();
        if (frame == nullptr) continue;
        // A minimized MDI child is restored before it is activated.
        if (auto* child = dynamic_cast<CMDIChildWnd*>(frame); child != nullptr && child->IsIconic())
            child->MDIRestore();
        frame->ActivateFrame();
        return frame;
    }
    // With no view of that class, a new frame is made.
    return OpenViewOfTemplate(tpl);
}

CFrameWnd* CStaticDoc::OpenViewOfTemplate(CDocTemplate* tpl) {
    CFrameWnd* frame = tpl->CreateNewFrame(this, nullptr);
    if (frame != nullptr) tpl->InitialUpdateFrame(frame, this, TRUE);
    return frame;
}

// ---- Messages

void CStaticDoc::ShowDocError(unsigned textId, unsigned captionId, const char* argument) const {
    // Missing caption or message strings fall back to the general ones. When even the
    // unknown-error text is missing, only a fixed message is shown.
    std::string caption = apx::platform::loadString(captionId);
    if (caption.empty()) caption = apx::platform::loadString(IDS_DOCUMENT_ERROR);
    std::string text = apx::platform::loadString(textId);
    if (text.empty()) text = apx::platform::loadString(IDS_UNKNOWN_ERROR);
    if (text.empty()) {
        apx::platform::showMessage("Fatal application error. Please exit program.", "", MB_OK);
        return;
    }
    apx::core::ShowMessageBox(CString(text), (caption + " -" + GetTitle().str()).c_str(), argument,
                              MB_OK | MB_ICONEXCLAMATION);
}

int CStaticDoc::ShowRecordError(unsigned textId, const CTDbfObj* record, unsigned captionId,
                                int field, int recordNumber, unsigned questionId) {
    std::string caption = apx::platform::loadString(captionId);
    if (caption.empty()) caption = apx::platform::loadString(IDS_DOCUMENT_ERROR);
    std::string message = apx::platform::loadString(textId);
    if (message.empty()) message = apx::platform::loadString(IDS_UNKNOWN_ERROR);
    // The message starts with the record's key; a nonzero record number and a question are added
    // on lines of their own.
    std::string text = "Error in record: " + KeyOf(record) + "\n" + message;
    if (recordNumber != 0) text += "\nRecord # " + std::to_string(recordNumber);
    const std::string question =
        questionId != 0 ? apx::platform::loadString(questionId) : std::string();
    if (!question.empty()) text += "\n" + question;
    CString argument;
    if (field != 0) {
        // Required-value messages name only the field; the others get the argument
        // FormatFieldError builds.
        if (textId == IDS_VALUE_REQUIRED || textId == IDS_VALID_VALUE_REQUIRED)
            argument = FieldName(field);
        else
            FormatFieldError(textId, argument, record, field);
    }
    // Only the continue question makes a Yes/No box, so only then can the answer be IDNO.
    const unsigned type =
        questionId == IDS_CONTINUE_INPUT ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION;
    return apx::core::ShowMessageBox(CString(text), (caption + " -" + GetTitle().str()).c_str(),
                                     argument.IsEmpty() ? nullptr : argument.GetString(), type);
}

CString CStaticDoc::FieldName(int field) const {
    CString name;
    m_pTableStream->GetFieldName(name, field);
    name.TrimRight();
    return name;
}

void CStaticDoc::FormatFieldError(unsigned textId, CString& out, const CTDbfObj* record,
                                  int field) {
    out.Empty();
    // A field outside the table's fields gives an empty argument.
    if (field <= 0 || field > m_pTableStream->GetFieldCount()) return;
    const CString name = FieldName(field);
    const bool numeric = textId == IDS_VALUE_ABOVE_MAXIMUM || textId == IDS_VALUE_BELOW_MINIMUM;
    // A text that names the value ("The value %s is invalid.") gets it, whatever the range.
    const bool namesValue = textId == IDS_VALUE_INVALID || textId == IDS_VALUE_INVALID_TYPE ||
                            textId == IDS_FIRST_APPROACH_POINT || textId == IDS_NEGATIVE_DEPARTURE;
    const CString range = namesValue ? CString() : record->GetRangeText(field);
    if (!range.IsEmpty()) {
        // With a range text, above-maximum and below-minimum messages get the field and its range;
        // the others name the field only.
        out = numeric ? " field " + name + "  should be between " + range : " field " + name;
        return;
    }
    // The record is written into the table stream to read the field's value as text for the
    // message.
    const_cast<CTDbfObj*>(record)->Write(m_pTableStream.get());
    CString value;
    m_pTableStream->GetFieldText(field, value);
    out = apx::core::FieldMessageArgument(textId, value, name);
}
