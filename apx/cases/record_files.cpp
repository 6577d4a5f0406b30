/*
 * Deletes a case, scenario or output record together with the files of its study folder, and
 * prepares, checks and empties such folders. DeleteRecordWithFiles drives the deletion: it finds
 * the record's open document, cascades the deletion to client documents, write-checks the listed
 * files (or, for a folder kept as a link, only closes documents through it), closes documents on
 * the tables, deletes the files and the record, and finally removes the folder or the link. Every
 * step returns 0 or a message id, and the first non-zero id stops the chain. The file lists come
 * from string and template resources through AddString, AddTemplateFile and AddRunFiles.
 */
#include "apx/cases/record_files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <typeinfo>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_relations.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::cases {

namespace {

// An empty load counts as failure, so callers can chain calls with && and stop at the first name
// that is missing.
bool AddString(std::vector<std::string>& out, unsigned id) {
    std::string name = platform::loadString(id);
    if (name.empty()) return false;
    out.push_back(std::move(name));
    return true;
}

// The documents open on the file of `path` made by template `id`.
std::vector<CDocument*> DocumentsOn(unsigned id, const std::string& path) {
    std::vector<CDocument*> out;
    CWinApp* app = AfxGetApp();
    // Without an application object no template can be walked, so the list comes back empty.
    if (app == nullptr) return out;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* tpl = app->GetNextDocTemplate(pos);
        // Only documents of the template whose resource id is `id` are considered; every match is
        // collected, not just the first.
        if (tpl->GetResourceId() != id) continue;
        POSITION doc = tpl->GetFirstDocPosition();
        while (doc != nullptr) {
            CDocument* d = tpl->GetNextDoc(doc);
            if (app::SamePath(d->GetPathName().str(), path)) out.push_back(d);
        }
    }
    return out;
}

}  // namespace

bool AddTemplateFile(std::vector<std::string>& out, unsigned id) {
    // Part 3 of the template's string holds the table's file name; an empty part means the
    // template has none and nothing is appended.
    std::string name = app::TemplateStringPart(id, 3);
    if (name.empty()) return false;
    out.push_back(std::move(name));
    return true;
}

bool AddRunFiles(std::vector<std::string>& others) {
    // The names are appended in a fixed order, and the chain stops at the first one that cannot be
    // loaded, leaving the names before it in `others`.
    bool ok = AddString(others, IDS_RWY_TRK_BIN) && AddString(others, IDS_FLIGHT_PATH_NAME) &&
              AddString(others, IDS_CASE_ERROR_LOG);
    // The calc template's name goes into its own vector, so only the .txt name derived from it is
    // appended and not the table name itself.
    std::vector<std::string> calc;
    ok = ok && AddTemplateFile(calc, IDR_CALC_OPS_TEMPLATE);
    // The name is cut after its last dot and given a txt extension: "calcops.dbf" would give
    // "calcops.txt". With no dot, rfind gives npos, npos + 1 wraps to 0, and the result is just
    // "txt".
    if (ok) others.push_back(calc[0].substr(0, calc[0].rfind('.') + 1) + "txt");
    // For the grid and contour names, the base name is appended first and then three variants: a
    // base "grid" gives grid, grid.mn, grid.mx and grid.ta.
    for (unsigned id : {IDS_GRID, IDS_CONTOUR}) {
        ok = ok && AddString(others, id);
        if (!ok) break;
        // A copy is taken because the push_back calls below may reallocate the vector, and a
        // reference to back() would then dangle.
        const std::string base = others.back();
        for (const char* extension : {".mn", ".mx", ".ta"}) others.push_back(base + extension);
    }
    // The status file and the case input report's table close the list; the result is false if any
    // earlier step failed.
    return ok && AddString(others, IDS_STATUS_DAT) &&
           AddTemplateFile(others, IDR_CASE_INPUT_REPORT);
}

namespace {

// This is 1 MiB, compared in WarnIfLowSpace against the bytes available to unprivileged processes.
constexpr std::uint64_t kLowSpaceBytes = 1024 * 1024;

// The document of the record's family: the case, scenario or output-setup document.
CAPXDoc* DocumentOfRecord(const core::CTDbfObj* record) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    // A null result is reported by DeleteRecordWithFiles as an unrecoverable document error.
    if (lists == nullptr || record == nullptr) return nullptr;
    // The record's dynamic type chooses the document class; any record that is neither a case nor
    // a scenario is looked for as an output setup.
    const char* docClass = dynamic_cast<const CTCase*>(record) != nullptr       ? "CCaseDoc"
                           : dynamic_cast<const CTScenario*>(record) != nullptr ? "CScenarioDoc"
                                                                                : "COutputSetupDoc";
    auto* doc =
        dynamic_cast<CAPXDoc*>(lists->FindOpenDocument(std::string(docClass), app::kListStudy));
    if (doc == nullptr) return nullptr;
    // The output setups are the only other family with folders; their records are its own.
    const std::unique_ptr<core::CTDbfObj> own(doc->NewRecord(0, FALSE));
    return typeid(*own) == typeid(*record) ? doc : nullptr;
}

// Shows message `id` about `argument` under "<caption> - <document title>".
void ShowWithTitle(const CAPXDoc& doc, unsigned id, unsigned captionId,
                   const std::string& argument) {
    // The message text gets " (%s)" appended, so `argument` (a file or folder name) is shown after
    // it in parentheses.
    const std::string caption = platform::loadString(captionId) + " - " + doc.GetTitle().str();
    core::ShowMessageBox(CString(platform::loadString(id) + " (%s)"), caption.c_str(),
                         argument.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The listed files of the folder that exist, each checked writable: 0, or IDS_COULD_NOT_DELETE_FILE
// with the name of the first that is not. A listed name matches a file of the folder whatever the
// letter case, so the program's own files are never left for the user to be asked about.
unsigned CollectFiles(const fs::path& folder, const std::vector<std::string>& names,
                      std::vector<fs::path>& out, std::string& failed) {
    for (const std::string& name : names) {
        // Names that childPath rejects are skipped rather than failing, as are names with no
        // matching file and names that match something other than a regular file.
        if (!platform::childPath(folder, name)) continue;
        const auto path = platform::findNamedFile(folder, name);
        std::error_code ec;
        if (!path || !fs::is_regular_file(*path, ec)) continue;
        // Every file is checked with access(W_OK) before any is deleted. DeleteListedFiles
        // collects both lists first, so one read-only file stops the deletion while nothing has
        // been removed yet.
        if (::access(path->c_str(), W_OK) != 0) {
            failed = name;
            return IDS_COULD_NOT_DELETE_FILE;
        }
        out.push_back(*path);
    }
    return 0;
}

unsigned DeleteFiles(const std::vector<fs::path>& files, std::string& failed) {
    for (const fs::path& file : files) {
        std::error_code ec;
        // remove returns false when the file is already gone, and that also counts as a failure
        // here. The loop stops at the first failure, and the files before it stay deleted.
        if (fs::remove(file, ec) && !ec) continue;
        failed = file.filename().string();
        return IDS_COULD_NOT_DELETE_FILE;
    }
    return 0;
}

// The listed files of the folder are deleted, the documents open on `tables` closed first: 0,
// or the message id with the name of the file that stopped it.
unsigned DeleteListedFiles(const fs::path& folder, const std::vector<std::string>& tables,
                           const std::vector<std::string>& others, std::string& failed) {
    // Tables and other files are collected separately because only the tables have their documents
    // closed before deletion.
    std::vector<fs::path> closeFirst;
    std::vector<fs::path> files;
    unsigned id = CollectFiles(folder, tables, closeFirst, failed);
    // Each step runs only when the one before returned 0, so the id and the `failed` name of the
    // first failing step are what come back.
    if (id == 0) id = CollectFiles(folder, others, files, failed);
    if (id == 0) id = CloseDocumentsOn(closeFirst, failed);
    // The tables go to the front, so they are deleted first, once their documents are closed.
    files.insert(files.begin(), closeFirst.begin(), closeFirst.end());
    return id == 0 ? DeleteFiles(files, failed) : id;
}

// A record's folder kept as a link holds the analyst's files: none is deleted, only the
// documents open on the listed tables through the link are closed.
unsigned CloseTablesThroughLink(const fs::path& link, const std::vector<std::string>& tables,
                                std::string& failed) {
    std::vector<fs::path> paths;
    // The paths are formed under the link itself; `others` plays no part, since nothing is deleted
    // here.
    for (const std::string& name : tables) paths.push_back(link / name);
    return CloseDocumentsOn(paths, failed);
}

// The link that stood for the record's folder goes, never what it leads to.
void RemoveFolderLink(const CAPXDoc& doc, const fs::path& link) {
    std::error_code ec;
    // On a symlink, remove deletes only the link. A failure is only warned about, because the
    // record is already deleted by the time this runs.
    if (!fs::remove(link, ec) || ec)
        ShowWithTitle(doc, IDS_CANNOT_DELETE_DIRECTORY, IDS_WARNING_CAPTION, link.string());
}

// The folder's remaining files are offered for deletion one by one; a folder that keeps
// any stays, with a warning.
void RemoveRecordFolder(const CAPXDoc& doc, const fs::path& folder) {
    std::error_code ec;
    // A folder that is missing or is not a directory is left alone without a message.
    if (!fs::is_directory(folder, ec)) return;
    // Every file left is asked about, whatever folders lie beside it (an export's, say); they
    // stay, and the folder with them. A deletion that stopped has said why.
    if (core::DeleteDirectoryFiles(folder.c_str(), nullptr, true, true, true) != 0) return;
    // The folder is removed only after its files are dealt with; a non-zero id from the removal is
    // shown as a warning with the folder's path.
    if (const int id = core::RemoveDirectoryChecked(folder.c_str()); id != 0)
        ShowWithTitle(doc, static_cast<unsigned>(id), IDS_WARNING_CAPTION, folder.string());
}

// The mount point holding path: the nearest folder above it on another device.
std::string MountPointOf(const fs::path& path) {
    struct stat own {};
    // When `path` cannot be stat'ed, its own text is returned.
    if (::stat(path.c_str(), &own) != 0) return path.string();
    fs::path current = fs::absolute(path);
    // The loop walks upward while the parent has the same st_dev. It ends at the root, where
    // parent_path equals the path, or at the first parent that differs or cannot be stat'ed. For
    // /home/u/study on a /home mount, the walk stops at /home.
    while (current.has_parent_path() && current.parent_path() != current) {
        struct stat above {};
        if (::stat(current.parent_path().c_str(), &above) != 0 || above.st_dev != own.st_dev) break;
        current = current.parent_path();
    }
    return current.string();
}

CString TrimmedKey(const core::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    // Trailing blanks of the stored key are removed before the key is used as a folder name.
    key.TrimRight(' ');
    return key;
}

}  // namespace

unsigned CloseDocumentsOn(const std::vector<fs::path>& files, std::string& failed) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    for (const fs::path& file : files) {
        // A file with no open document, or with no document lists to search, counts as closed.
        CDocument* open = lists != nullptr ? lists->FindOpenDocByPath(file.string()) : nullptr;
        if (open == nullptr || lists->CloseDocWithDependants(open)) continue;
        failed = file.filename().string();
        return IDS_DOCUMENT_IN_USE;
    }
    return 0;
}

void ReloadDocumentOn(const fs::path& file) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    // Only a CStaticDoc is reloaded; any other kind of document open on the file is left as it is.
    if (auto* open = lists != nullptr
                         ? dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(file.string()))
                         : nullptr)
        open->ReloadFromFile();
}

bool WarnIfLowSpace(const std::string& folder) {
    struct statvfs fsInfo {};
    if (::statvfs(folder.c_str(), &fsInfo) != 0) return false;
    // Free space is f_bavail blocks of f_frsize bytes. For example, 200 blocks of 4096 bytes give
    // 819200 bytes, which is below 1048576, so a warning is shown. A failed statvfs gives no
    // warning and returns false.
    const std::uint64_t available = static_cast<std::uint64_t>(fsInfo.f_bavail) * fsInfo.f_frsize;
    if (available >= kLowSpaceBytes) return false;
    core::ShowMessageBox(CString("Available disk space is low; less than 1Mb free on %s."),
                         platform::loadString(IDS_WARNING_CAPTION).c_str(),
                         MountPointOf(folder).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

unsigned DeleteRecordWithFiles(CView* sender, core::CTDbfObj* record,
                               const std::vector<std::string>& tables,
                               const std::vector<std::string>& others,
                               const std::function<void(const fs::path& folder)>& recordRemoved) {
    CAPXDoc* doc = DocumentOfRecord(record);
    if (doc == nullptr) {
        core::ShowErrorMessage(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR, nullptr, nullptr);
        return IDS_DOCUMENT_ERROR;
    }
    // With both lists empty, nothing is deleted at all, not even the record, and 0 is returned.
    if (tables.empty() && others.empty()) return 0;
    // An empty result means the trimmed key does not name a study entry; nothing has been changed
    // yet at this point.
    const auto folder = StudyChildEntry(TrimmedKey(record));
    if (!folder) {
        doc->ShowDocError(IDS_NOT_A_DIRECTORY_NAME, IDS_DOCUMENT_ERROR,
                          TrimmedKey(record).GetString());
        return IDS_NOT_A_DIRECTORY_NAME;
    }
    CAPXDoc::Records one{record};
    // The deletion is cascaded to client documents first. IDS_DEPENDENT_FAILED is returned without
    // a message of its own here, while every other id is shown.
    unsigned id = doc->CascadeChanges(app::kChangeDeleted, app::kRelationClients, one, TRUE);
    if (id != 0) {
        if (id != IDS_DEPENDENT_FAILED) doc->ShowDocError(id, IDS_DOCUMENT_ERROR, nullptr);
        return id;
    }
    // Whether the folder is a link is decided before anything is removed, and it chooses both the
    // file step and the final cleanup.
    const bool link = IsLink(*folder);
    std::string failed;
    id = link ? CloseTablesThroughLink(*folder, tables, failed)
              : DeleteListedFiles(*folder, tables, others, failed);
    if (id != 0) {
        ShowWithTitle(*doc, id, IDS_FILE_ERROR, failed);
        return id;
    }
    // The qualified call runs CAPXDoc's DeleteRecords rather than an override in the document's
    // class. After it, `record` may be freed, which is why the folder was resolved earlier.
    id = doc->CAPXDoc::DeleteRecords(sender, one, TRUE, TRUE);
    if (id != 0) {
        if (id != IDS_DEPENDENT_FAILED) doc->ShowDocError(id, IDS_DOCUMENT_ERROR, nullptr);
        return id;
    }
    if (link) {
        RemoveFolderLink(*doc, *folder);
        return 0;
    }
    // recordRemoved runs while the folder's remaining files are still present, before the user is
    // asked about them.
    if (recordRemoved) recordRemoved(*folder);
    RemoveRecordFolder(*doc, *folder);
    return 0;
}

void RemoveResultFolder(const fs::path& folder) {
    std::error_code ec;
    // Unlike RemoveRecordFolder, nothing is asked and failures of the calls below are ignored.
    if (IsLink(folder)) {
        fs::remove(folder, ec);
        return;
    }
    if (!fs::is_directory(folder, ec)) return;
    core::DeleteDirectoryFiles(folder.c_str(), nullptr, false, false);
    core::RemoveDirectoryChecked(folder.c_str());
}

unsigned PrepareFolder(const fs::path& folder) {
    std::error_code ec;
    // An existing directory is kept. Otherwise only one level is created with create_directory, so
    // a missing parent makes this fail with IDS_CANNOT_CREATE_DIRECTORY.
    if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec))
        return IDS_CANNOT_CREATE_DIRECTORY;
    // The folder needs read, write and search permission to count as prepared.
    return ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0 ? 0 : IDS_DIRECTORY_NOT_WRITABLE;
}

unsigned PrepareAddedRecordFolder(CAPXDoc& doc, CView* sender, core::CTDbfObj* record, BOOL notify,
                                  BOOL senderLast) {
    // An empty result means the key cannot name a study folder, and that is reported as
    // IDS_CANNOT_CREATE_DIRECTORY.
    const auto path = StudyChildFolder(TrimmedKey(record));
    const unsigned id = path ? PrepareFolder(*path) : IDS_CANNOT_CREATE_DIRECTORY;
    if (id == 0) {
        // The low-space warning does not change the result.
        WarnIfLowSpace(path->string());
        return 0;
    }
    // Without a path, the trimmed key is shown in its place.
    ShowWithTitle(doc, id, IDS_INPUT_ERROR, path ? path->string() : TrimmedKey(record).str());
    CAPXDoc::Records one{record};
    // The record was already added, so a failure removes it again through CAPXDoc's own
    // DeleteRecords, passing on the caller's notify and ordering flags.
    doc.CAPXDoc::DeleteRecords(sender, one, notify, senderLast);
    return id;
}

bool CloseReportsIn(const std::string& folder) {
    std::vector<std::string> report;
    // With no report name there is nothing to close, and that counts as success.
    if (!AddTemplateFile(report, IDR_CASE_INPUT_REPORT)) return true;
    const std::string path = folder + "/" + report[0];
    for (CDocument* doc : DocumentsOn(IDR_CASE_INPUT_REPORT, path)) doc->OnCloseDocument();
    // A second lookup decides the result, so any document still open after OnCloseDocument makes
    // it false.
    return DocumentsOn(IDR_CASE_INPUT_REPORT, path).empty();
}

unsigned UpdateStoredRecord(CAPXDoc& doc, core::CTDbfObj* edited, BOOL notify) {
    CString key;
    edited->GetIndexKey(key);
    core::CDbfObj* stored = doc.FindRecord(key);
    if (stored == nullptr) return IDS_UNRECOVERABLE_ERROR;
    // Validate(false, ...) is the short check; its non-zero id is returned without any message.
    if (const int id = edited->Validate(false, nullptr)) return static_cast<unsigned>(id);
    // A text record made by the document takes the stored values, giving the old version for the
    // comparison and for the views' hint.
    std::unique_ptr<core::CTDbfObj> old(doc.NewRecord(1, FALSE));
    stored->CopyToText(old.get(), stored->IsMetric());
    if (edited->IsEqual(old.get())) return 0;
    // The flags are read before SetFromText and written back with kRecordModified added, so
    // whatever SetFromText leaves in them does not matter.
    const std::uint8_t flags = stored->GetFlags();
    stored->SetFromText(edited);
    stored->SetFlags(static_cast<std::uint8_t>(flags | core::kRecordModified));
    doc.SetModifiedTime(TRUE);
    if (notify) {
        // The views get a kReplaced hint carrying the old and the new text records, sent with no
        // sender view.
        app::ChangeHint hint{app::ChangeHint::kReplaced, app::ChangeHint::kOnly, old.get(), edited,
                             IDC_RECORD_LIST};
        doc.UpdateViews(nullptr, &hint, FALSE);
    }
    return 0;
}

unsigned DeleteFolderRecords(CAPXDoc& doc, CAPXDoc::Records& records, const RecordRemover& remove) {
    unsigned result = 0;
    // Once a report cannot be closed, this turns false and every later record is skipped without
    // calling `remove`.
    bool reportsClosed = true;
    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i) {
        core::CTDbfObj* record = records[i];
        if (record == nullptr) continue;
        CString key;
        record->GetKey(key);
        key.TrimRight(' ');
        const auto folder = StudyChildEntry(key);
        // Reports are closed before `remove` runs, because the report file lies in the record's
        // folder.
        if (reportsClosed && folder && !CloseReportsIn(folder->string())) {
            doc.ShowDocError(IDS_DOCUMENT_IN_USE, IDS_DOCUMENT_ERROR, nullptr);
            result = IDS_DOCUMENT_IN_USE;
            reportsClosed = false;
        }
        if (!reportsClosed) continue;
        if (remove(record) == 0) continue;
        result = IDS_NOT_ALL_PROCESSED;
        // The question is asked only when records remain after this one. No stops the loop; Yes
        // goes on, and the result stays IDS_NOT_ALL_PROCESSED unless a later report failure
        // replaces it.
        if (i + 1 < n && core::ShowMessageBox(CString(platform::loadString(IDS_FAILED_TO_DELETE)),
                                              platform::loadString(IDS_DOCUMENT_ERROR).c_str(),
                                              key.GetString(), MB_YESNO | MB_ICONQUESTION) == IDNO)
            break;
    }
    return result;
}

}  // namespace apx::cases
