/*
 * Keeps three lists of registered table files (study, system data and user data), each entry
 * holding a normalized path, its open document or null, and its document class. A path is placed
 * in a list by the folder it lies in. A file is registered only when the relation table knows its
 * lower-case name and the relation's level flags fit where it lies. Opening a document first opens
 * its parent and servers through the same lists, registering them on the way, and closing one
 * first closes its open clients and children. One instance can be made current for the process
 * through g_current.
 */
#include "apx/app/doc_lists.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/program_folders.h"
#include "apx/app/system_archive.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"
#include "platform/qt/winapp.h"

namespace apx::app {

namespace {

DocumentLists* g_current = nullptr;

// A plain missing file is not a symlink and gives false; only a link whose target cannot be
// reached gives true.
bool LeadsNowhere(const std::filesystem::path& entry) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(entry, ec)) &&
           !std::filesystem::exists(std::filesystem::status(entry, ec));
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether `path` lies in `folder` or below it (both normal, compared ignoring case).
bool IsBelow(const std::string& folder, const std::string& path) {
    if (folder.empty()) return false;
    const std::string f = Lower(folder);
    const std::string p = Lower(path);
    // Example: folder "/a/b" contains "/a/b/x.dbf" but not "/a/bc/x.dbf", because the character
    // after the prefix must be '/', and not "/a/b" itself, because the path must be longer.
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

std::string Trim(const std::string& text) {
    // Only spaces are trimmed; a text made only of spaces gives an empty string.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Example: with working folder "/w", "study/cases/../" becomes "/w/study/" after normalizing and
// then "/w/study" once trailing slashes go. A root of one character keeps its slash. If absolute()
// fails, the unmodified path is normalized instead.
std::string NormalPath(const std::string& path) {
    if (path.empty()) return {};
    std::filesystem::path p(platform::normalizeSeparators(path));
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(p, ec);
    std::string out = (ec ? p : abs).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    // Example: "a/b.dbf" gives "a/", keeping the separator, while FileNameOf gives "b.dbf"; a path
    // with no separator has an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsGoneFromDisk(const DocListEntry& entry) {
    std::error_code ec;
    // Only unopened entries that should have a file count; an open document or a fileless entry is
    // never reported as gone.
    return entry.document == nullptr && !entry.fileless &&
           !std::filesystem::exists(core::ExistingFile(entry.path), ec);
}

bool SamePath(const std::string& a, const std::string& b) {
    const std::string first = NormalPath(a), second = NormalPath(b);
    // Equal normal forms match at once; otherwise the paths must at least be equal when case is
    // ignored.
    if (first == second) return true;
    // Spellings that differ in case are one file only where the file system says so: a name
    // written in another case than the file on disk is found by the lookup that ignores case.
    if (!platform::equalsIgnoreCase(first, second)) return false;
    std::error_code ec;
    const std::filesystem::path one = core::ExistingFile(first), other = core::ExistingFile(second);
    // A table without its file yet: both spellings name the file it gets when saved.
    if (!std::filesystem::exists(one, ec) && !std::filesystem::exists(other, ec))
        return core::TableFileForWriting(first) == core::TableFileForWriting(second);
    // Both must exist and be the same file; one existing and one missing is not a match.
    return std::filesystem::exists(one, ec) && std::filesystem::exists(other, ec) &&
           std::filesystem::equivalent(one, other, ec);
}

// Shorter names are padded with blanks to width; longer ones are returned whole, not cut.
std::string PadKey(const std::string& name, int width) {
    std::string key = name;
    if (static_cast<int>(key.size()) < width)
        key.append(static_cast<std::size_t>(width) - key.size(), ' ');
    return key;
}

// The user data (the airport database, points to merge) is the program folder's, only read.
DocumentFolders DefaultDocumentFolders() {
    return {DataFolder() + kSysDataFolder + "/", ProgramFolder() + kSysDbfFolder + "/",
            ProgramFolder() + kUsrDataFolder + "/", ProgramFolder() + kSysDataFolder + "/"};
}

DocumentLists::DocumentLists(CWinApp& app, DocumentFolders folders)
    : m_app(app), m_folders(std::move(folders)) {
    // The default extraction returns 0 on success and a message id otherwise, which is how
    // OpenTable and OpenStandardDataDocument read it.
    m_extract = [](const std::string& name, const std::string& folder, const char* extension) {
        return SystemDataArchive().ExtractSystemFileByName(name, &folder, extension);
    };
}

DocumentLists::~DocumentLists() {
    // The entries die with the lists, so each open table loses its pointer back to its entry
    // first.
    for (DocList* list : {&m_study, &m_system, &m_user})
        for (auto& entry : *list)
            if (auto* doc = dynamic_cast<CStaticDoc*>(entry->document))
                doc->SetRegistrationEntry(nullptr);
    if (g_current == this) g_current = nullptr;
}

DocumentLists* DocumentLists::Current() { return g_current; }
void DocumentLists::SetCurrent(DocumentLists* lists) { g_current = lists; }

void DocumentLists::SetStudy(const std::string& folder, int units) {
    // Stored with exactly one trailing '/' so that file names can be appended directly; an empty
    // folder leaves it empty.
    m_studyPath = folder.empty() ? std::string() : NormalPath(folder) + "/";
    m_studyUnits = units;
}

// ---- Path tests

bool DocumentLists::IsStudyFile(const std::string& path) const {
    // Files in subfolders at any depth count, but the study folder itself does not.
    return IsStudyOpen() && IsBelow(NormalPath(m_studyPath), NormalPath(path));
}

// Only files whose own folder is that folder count, ignoring case; files in its subfolders do not.
static bool DirectlyIn(const std::string& folder, const std::string& path) {
    const std::string p = NormalPath(path);
    return !folder.empty() &&
           platform::equalsIgnoreCase(NormalPath(FolderOf(p)), NormalPath(folder));
}

bool DocumentLists::IsSystemDataFile(const std::string& path) const {
    return DirectlyIn(m_folders.sysData, path);
}
bool DocumentLists::IsUserDataFile(const std::string& path) const {
    return DirectlyIn(m_folders.usrData, path);
}
bool DocumentLists::IsTemplateTableFile(const std::string& path) const {
    return DirectlyIn(m_folders.sysDbf, path);
}

bool DocumentLists::IsCaseLevelFile(const std::string& path) const {
    // A file directly in the study folder is not case level; its folder's name must be the key of
    // an open case, scenario or output setup document.
    if (!IsStudyFile(path)) return false;
    const std::string folder = NormalPath(FolderOf(NormalPath(path)));
    if (platform::equalsIgnoreCase(folder, NormalPath(m_studyPath))) return false;
    return IsSetupKey(FileNameOf(folder), true, true, true);
}

bool DocumentLists::IsSetupKey(const std::string& name, bool cases, bool scenarios,
                               bool outputs) const {
    // The const_cast is needed because FindOpenDocument is not const. Only the study list is
    // searched, and only the first entry of each class, which gives null and is skipped if that
    // entry is not open.
    auto* self = const_cast<DocumentLists*>(this);
    const std::string key = PadKey(name);
    const std::pair<bool, const char*> docs[] = {
        {cases, "CCaseDoc"}, {scenarios, "CScenarioDoc"}, {outputs, "COutputSetupDoc"}};
    for (const auto& [wanted, cls] : docs) {
        if (!wanted) continue;
        auto* doc = dynamic_cast<CStaticDoc*>(self->FindOpenDocument(std::string(cls), kListStudy));
        if (doc != nullptr && doc->HasKey(key.c_str())) return true;
    }
    return false;
}

// ---- Lists

bool DocumentLists::FindListForPath(const std::string& path, DocList*& list) {
    // The study is tested first, so when folders nest, a study file wins over user or system; user
    // is tested before system.
    if (IsStudyFile(path))
        list = &m_study;
    else if (IsUserDataFile(path))
        list = &m_user;
    else if (IsSystemDataFile(path))
        list = &m_system;
    else {
        // A path outside every known folder still gets the system list, so callers always receive
        // a list, but the result is false.
        list = &m_system;
        return false;
    }
    return true;
}

DocList& DocumentLists::GetDocListForPath(const std::string& path) {
    DocList* list = nullptr;
    // The error is shown, but the system list is still returned and the caller goes on using it.
    if (!FindListForPath(path, list))
        core::AskQuestion(IDS_UNRECOVERABLE_ERROR, IDS_UNKNOWN_ERROR, nullptr,
                          MB_OK | MB_ICONEXCLAMATION);
    return *list;
}

DocList& DocumentLists::ListForFlags(unsigned flags) {
    // Exact equality is required, so a value with several bits set falls through to the system
    // list.
    if (flags == kListStudy) return m_study;
    if (flags == kListUser) return m_user;
    return m_system;
}

DocList& DocumentLists::ListOfDocument(const CStaticDoc* doc) {
    // A null document or one without a location bit gives the system list.
    const std::uint8_t location = doc != nullptr ? doc->GetLocationFlags() : 0;
    if (location & kLocationStudy) return m_study;
    if (location & kLocationUser) return m_user;
    return m_system;
}

DocListEntry* DocumentLists::FindEntry(const std::string& path) {
    DocList* list = nullptr;
    FindListForPath(path, list);
    // Only the list chosen for the path is searched; SamePath lets different spellings of one file
    // match.
    for (auto& entry : *list)
        if (SamePath(entry->path, path)) return entry.get();
    return nullptr;
}

void DocumentLists::RemoveEntry(DocList& list, const DocListEntry* entry) {
    // The entry is destroyed here, so any pointer to it, including a document's registration
    // pointer, must already be out of use.
    std::erase_if(list,
                  [entry](const std::unique_ptr<DocListEntry>& e) { return e.get() == entry; });
}

bool DocumentLists::TableFileBelongsToStudy(const DocRelation& relation,
                                            const std::string& path) const {
    const std::uint8_t flags = relation.levelFlags;
    const auto all = [flags](std::uint8_t bits) { return (flags & bits) == bits; };
    // The masks are tested in order 0x0D, 0x05, 0x0B. Any flags holding all the bits of 0x0D also
    // hold all of 0x05, so the 0x0D test must come first. In the study folder itself, a file
    // belongs unless all bits of 0x05 are set.
    if (IsStudyFile(path)) {
        if (!(flags & kLevelStudy)) return false;
        const std::string folder = NormalPath(FolderOf(NormalPath(path)));
        if (platform::equalsIgnoreCase(folder, NormalPath(m_studyPath))) return !all(0x05);
        const std::string name = FileNameOf(folder);
        if (all(0x0D)) return IsSetupKey(name, false, false, true);
        if (all(0x05)) return IsSetupKey(name, true, false, false);
        if (all(0x0B)) return IsSetupKey(name, false, true, false);
        return false;
    }
    if (IsSystemDataFile(path)) return (flags & kLevelStandard) != 0;
    if (IsUserDataFile(path)) return (flags & kLevelUser) != 0;
    return false;
}

int DocumentLists::RegisterTableFile(const std::string& path, DocList** listOut) {
    DocList* list = nullptr;
    const bool placed = FindListForPath(path, list);
    // listOut is set even when the path lies outside every folder, and then points at the system
    // list.
    if (listOut != nullptr) *listOut = list;
    if (!placed) return -1;
    // Relation keys are lower case; table files are found in any case.
    const DocRelation* relation = m_relations.Find(Lower(FileNameOf(path)));
    if (relation == nullptr || !TableFileBelongsToStudy(*relation, path)) return -1;
    // The entry keeps the normalized path and starts with no document; the index returned is its
    // position in that list.
    list->push_back(std::make_unique<DocListEntry>(
        DocListEntry{NormalPath(path), nullptr, relation->docClass}));
    return static_cast<int>(list->size()) - 1;
}

int DocumentLists::RegisterTableFiles(const std::string& folder, unsigned flags) {
    const std::string base = NormalPath(folder);
    DocList* list = nullptr;
    // A file name is appended because FindListForPath places files below a folder, not the folder
    // itself.
    if (!FindListForPath(base + "/x", list))
        core::AskQuestion(IDS_UNRECOVERABLE_ERROR, IDS_UNKNOWN_ERROR, nullptr,
                          MB_OK | MB_ICONEXCLAMATION);
    int count = 0;
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        // Subfolders are entered only at the top level: the nested call gets flags 0, so inside it
        // a directory fails the regular-file test and is skipped.
        if (flags != 0 && entry.is_directory(ec)) {
            const bool outputs = (flags & 0x0D) != 0 && IsSetupKey(name, false, false, true);
            const bool cases =
                !outputs && (flags & 0x05) != 0 && IsSetupKey(name, true, false, false);
            if (!outputs && !cases) continue;
            if (const auto child = platform::childPath(base, name))
                count += RegisterTableFiles(child->string(), 0);
            continue;
        }
        // The extension is compared in lower case, so ".DBF" files are accepted.
        if (!entry.is_regular_file(ec) || Lower(entry.path().extension().string()) != ".dbf")
            continue;
        const std::string path = base + "/" + name;
        if (m_relations.Find(Lower(name)) == nullptr) continue;
        bool present = false;
        for (const auto& e : *list) present = present || SamePath(e->path, path);
        // A file already in the list is counted as well as one newly registered.
        if (present || RegisterTableFile(path) >= 0) ++count;
    }
    return count;
}

int DocumentLists::GetRelatedOpenDocs(const DocListEntry& entry, int kind,
                                      std::vector<DocListEntry*>& out,
                                      const CRuntimeClass* filter) {
    out.clear();
    const DocRelation* relation = m_relations.FindByClass(entry.docClass);
    if (relation == nullptr) return 0;
    DocList* list = nullptr;
    FindListForPath(entry.path, list);
    // Entries of the related classes are collected whether or not they are open, so document may
    // be null; the filter compares class names.
    for (const std::string& cls : relation->ClassesOf(kind)) {
        if (filter != nullptr && cls != filter->m_lpszClassName) continue;
        for (auto& other : *list)
            if (other->docClass == cls) out.push_back(other.get());
    }
    return static_cast<int>(out.size());
}

int DocumentLists::GetRelatedDocEntries(const CStaticDoc* doc, int kind,
                                        std::vector<DocListEntry*>& out,
                                        const CRuntimeClass* filter) {
    out.clear();
    for (auto& entry : ListOfDocument(doc))
        if (entry->document == doc) return GetRelatedOpenDocs(*entry, kind, out, filter);
    return 0;
}

BOOL DocumentLists::GetLevelFlags(std::uint8_t* out, const CRuntimeClass* cls) const {
    if (cls == nullptr) return FALSE;
    const DocRelation* relation = m_relations.FindByClass(cls->m_lpszClassName);
    if (relation == nullptr) return FALSE;
    *out = relation->levelFlags;
    return TRUE;
}

// ---- Finding and opening

CDocument* DocumentLists::FindOpenDocument(const std::string& docClass, unsigned flags) {
    // The first entry of the class decides, so this returns null when that entry is unopened, even
    // if a later entry of the class is open.
    for (auto& entry : ListForFlags(flags))
        if (entry->docClass == docClass) return entry->document;
    return nullptr;
}

CDocument* DocumentLists::FindOpenDocument(const CRuntimeClass* cls, unsigned flags) {
    return cls == nullptr ? nullptr : FindOpenDocument(std::string(cls->m_lpszClassName), flags);
}

CDocument* DocumentLists::FindOpenDocByPath(const std::string& path) {
    DocListEntry* entry = FindEntry(path);
    return entry != nullptr ? entry->document : nullptr;
}

CDocument* DocumentLists::OpenDocWithParents(const std::string& path) {
    // The counter guard calls m_openFinished once, when the outermost call returns, after every
    // nested open of parents and servers and on every return path.
    struct Nesting {
        DocumentLists& lists;
        explicit Nesting(DocumentLists& l) : lists(l) { ++lists.m_openNesting; }
        ~Nesting() {
            if (--lists.m_openNesting == 0 && lists.m_openFinished) lists.m_openFinished();
        }
    } nesting(*this);
    DocList& list = GetDocListForPath(path);
    for (auto& entry : list)
        if (SamePath(entry->path, path)) return OpenEntry(list, *entry);
    // An unregistered path is registered and opened by a second call, which then finds the entry;
    // if the open fails, the new entry is removed again.
    DocList* registered = nullptr;
    const int index = RegisterTableFile(path, &registered);
    if (index < 0) return nullptr;
    const DocListEntry* added = (*registered)[static_cast<std::size_t>(index)].get();
    CDocument* doc = OpenDocWithParents(path);
    if (doc == nullptr) RemoveEntry(*registered, added);
    return doc;
}

CDocument* DocumentLists::OpenEntry(DocList& list, DocListEntry& entry) {
    const DocRelation* relation = m_relations.FindByClass(entry.docClass);
    if (relation == nullptr) return nullptr;
    // The parent comes first, then the servers in order; the first failure stops the rest and
    // leaves the table itself unopened.
    bool failed = false;
    if (!relation->parent.empty())
        failed = OpenRelated(list, entry, *relation, relation->parent, kRelationParent) == nullptr;
    for (const std::string& server : relation->servers) {
        if (failed) break;
        failed = OpenRelated(list, entry, *relation, server, kRelationServers) == nullptr;
    }
    if (!failed && entry.document == nullptr) OpenTable(entry);
    return failed ? nullptr : entry.document;
}

CDocument* DocumentLists::OpenRelated(DocList& list, const DocListEntry& entry,
                                      const DocRelation& relation, const std::string& cls,
                                      int kind) {
    std::vector<std::string> paths;
    for (auto& other : list)
        if (other->docClass == cls) paths.push_back(other->path);
    // A parent must be unique; a server is the first registered one.
    const bool useRegistered = kind == kRelationParent ? paths.size() == 1 : !paths.empty();
    const std::string path = useRegistered ? paths.front() : RelatedTablePath(entry, relation, cls);
    return path.empty() ? nullptr : OpenDocWithParents(path);
}

std::string DocumentLists::RelatedTablePath(const DocListEntry& entry, const DocRelation& relation,
                                            const std::string& cls) const {
    std::string file;
    const DocRelation* other = m_relations.FindByClass(cls, &file);
    if (other == nullptr) return {};
    // Equal level flags put the related table beside the entry. Otherwise a study-level relation
    // looks in the study folder (empty without a study), and any other looks in the system data
    // folder.
    if (other->levelFlags == relation.levelFlags) return FolderOf(entry.path) + file;
    if (relation.levelFlags & kLevelStudy)
        return IsStudyOpen() ? m_studyPath + file : std::string();
    return m_folders.sysData + file;
}

CDocument* DocumentLists::OpenTable(DocListEntry& entry) {
    // The file name is lower-cased before opening, and the document is opened under that spelling.
    const std::string path = FolderOf(entry.path) + Lower(FileNameOf(entry.path));
    if (IsSystemDataFile(path)) {
        // A system data file is first extracted from the archive; a non-zero id means failure and
        // is shown with the path.
        const int id = m_extract ? m_extract(FileNameOf(path), FolderOf(path), nullptr)
                                 : IDS_UNRECOVERABLE_ERROR;
        if (id != 0) {
            core::ShowErrorMessage(static_cast<unsigned>(id), IDS_ARCHIVE_ERROR, path.c_str(),
                                   nullptr);
            return nullptr;
        }
    }
    entry.document = m_app.OpenDocumentFile(path.c_str());
    // The table keeps a pointer to its entry, which the destructor clears.
    if (auto* doc = dynamic_cast<CStaticDoc*>(entry.document)) doc->SetRegistrationEntry(&entry);
    return entry.document;
}

CDocument* DocumentLists::FindOrOpenDocument(const std::string& path, int* opened) {
    if (DocListEntry* entry = FindEntry(path); entry != nullptr && entry->document != nullptr) {
        if (opened != nullptr) *opened = 0;
        return entry->document;
    }
    CDocument* doc = OpenDocWithParents(path);
    // *opened is 1 only when this call opened the document, and 0 both when it was already open
    // and when opening failed.
    if (opened != nullptr) *opened = doc != nullptr ? 1 : 0;
    return doc;
}

CDocument* DocumentLists::OpenStandardDataDocument(const std::string& path) {
    const bool user = IsUserDataFile(path);
    // Study files are refused; only user and system data are handled.
    if (!user && !IsSystemDataFile(path)) return nullptr;
    DocList& list = user ? m_user : m_system;
    DocListEntry* entry = nullptr;
    for (auto& e : list)
        if (SamePath(e->path, path)) entry = e.get();
    if (entry == nullptr) {
        const int index = RegisterTableFile(path);
        if (index < 0) return nullptr;
        const DocListEntry* added = list[static_cast<std::size_t>(index)].get();
        CDocument* doc = OpenStandardDataDocument(path);
        if (doc == nullptr) RemoveEntry(list, added);
        return doc;
    }
    if (entry->document != nullptr) return entry->document;
    if (!user) {
        const std::filesystem::path file =
            platform::namedFilePath(FolderOf(path), FileNameOf(path));
        std::error_code ec;
        const bool installed =
            !m_folders.installedSysData.empty() &&
            std::filesystem::is_regular_file(
                platform::namedFilePath(m_folders.installedSysData, FileNameOf(path)), ec);
        const bool present = std::filesystem::is_regular_file(file, ec);
        // A system file is opened only if it is present or the installed system data folder has a
        // copy.
        if (!installed && !present) return nullptr;
        // Owner write is added first; if the file still lacks it afterwards, it is reported as
        // read-only and not opened.
        if (present)
            std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
        if (present && (std::filesystem::status(file, ec).permissions() &
                        std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
            core::ShowErrorMessage(IDS_SYSTEM_FILE_READ_ONLY, IDS_ARCHIVE_ERROR, path.c_str(),
                                   nullptr);
            return nullptr;
        }
        const int id = m_extract ? m_extract(FileNameOf(path), FolderOf(path), nullptr)
                                 : IDS_UNRECOVERABLE_ERROR;
        if (id != 0) {
            core::ShowErrorMessage(static_cast<unsigned>(id), IDS_ARCHIVE_ERROR, path.c_str(),
                                   nullptr);
            return nullptr;
        }
    }
    entry->document = m_app.OpenDocumentFile(path.c_str());
    if (auto* doc = dynamic_cast<CStaticDoc*>(entry->document)) doc->SetRegistrationEntry(entry);
    return entry->document;
}

std::string DocumentLists::FolderFor(unsigned flags, const char* subfolder) const {
    std::string folder;
    // Unlike ListForFlags, bits are tested here: study, then user, then system.
    if (flags & kListStudy)
        folder = m_studyPath;
    else if (flags & kListUser)
        folder = m_folders.usrData;
    else
        folder = m_folders.sysData;
    if (folder.empty() || subfolder == nullptr) return folder;
    std::string name = Trim(subfolder);
    // One leading separator is dropped, so "/case1" and "case1" name the same subfolder.
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.erase(0, 1);
    if (name.empty()) return folder;
    // A case, scenario or output name becomes a folder: it must stay inside. A link there that
    // leads nowhere (its disk away) cannot be shown to, and nothing is read through it.
    const auto child = platform::childPath(folder, name);
    // An empty result means refusal, and callers treat an empty folder as failure.
    return child && !LeadsNowhere(*child) ? child->string() + "/" : std::string();
}

CStaticDoc* DocumentLists::OpenDocumentByFileName(unsigned flags, const std::string& name,
                                                  const char* subfolder, int* opened) {
    const std::string folder = FolderFor(flags, subfolder);
    if (folder.empty() || name.empty()) return nullptr;
    const std::string path = folder + name;
    CDocument* doc =
        opened != nullptr ? FindOrOpenDocument(path, opened) : OpenDocWithParents(path);
    return dynamic_cast<CStaticDoc*>(doc);
}

CStaticDoc* DocumentLists::OpenDocumentById(unsigned flags, unsigned id, const char* subfolder,
                                            int* opened) {
    // The file name is part 3 of the template string; if that part is empty, nothing is opened.
    const std::string name = TemplateStringPart(id, 3);
    return name.empty() ? nullptr : OpenDocumentByFileName(flags, name, subfolder, opened);
}

CStaticDoc* DocumentLists::OpenDocumentByClass(unsigned flags, const CRuntimeClass* cls,
                                               const char* subfolder, int* opened) {
    std::string file;
    if (cls == nullptr || m_relations.FindByClass(cls->m_lpszClassName, &file) == nullptr)
        return nullptr;
    return OpenDocumentByFileName(flags, file, subfolder, opened);
}

BOOL DocumentLists::CloseDocWithDependants(CDocument* doc) {
    if (doc == nullptr) return FALSE;
    // An empty keep set means only a fully closed document gives TRUE.
    return CloseUnlessKept(doc, {}) == CloseResult::kClosed;
}

std::set<CDocument*> DocumentLists::OpenDocuments() const {
    std::set<CDocument*> open;
    for (const DocList* list : {&m_study, &m_system, &m_user})
        for (const auto& entry : *list)
            if (entry->document != nullptr) open.insert(entry->document);
    return open;
}

BOOL DocumentLists::CloseOpenedForChange(CDocument* doc, const std::set<CDocument*>& keep) {
    // TRUE unless a close was refused, so a document kept open because of keep also counts as
    // success.
    return CloseUnlessKept(doc, keep) != CloseResult::kRefused;
}

DocumentLists::CloseResult DocumentLists::CloseUnlessKept(CDocument* doc,
                                                          const std::set<CDocument*>& keep) {
    // Open clients and children are closed first, depth first; a refusal anywhere stops
    // everything, and a kept dependant keeps this document open too.
    if (doc == nullptr || keep.count(doc) != 0) return CloseResult::kKept;
    auto* table = dynamic_cast<CStaticDoc*>(doc);
    DocList& list = ListOfDocument(table);
    DocListEntry* entry = nullptr;
    for (auto& e : list)
        if (e->document == doc) entry = e.get();
    bool dependantKept = false;
    if (entry != nullptr) {
        for (int kind : {kRelationClients, kRelationChildren}) {
            std::vector<DocListEntry*> dependants;
            GetRelatedOpenDocs(*entry, kind, dependants);
            for (DocListEntry* dependant : dependants) {
                if (dependant->document == nullptr) continue;
                const CloseResult result = CloseUnlessKept(dependant->document, keep);
                if (result == CloseResult::kRefused) return result;
                dependantKept = dependantKept || result == CloseResult::kKept;
            }
        }
    }
    if (dependantKept) return CloseResult::kKept;
    // A table asks through its form views; any other document asks to save its changes.
    const BOOL agreed = table != nullptr ? table->CloseFormViews() : doc->SaveModified();
    if (!agreed) return CloseResult::kRefused;
    doc->OnCloseDocument();
    return CloseResult::kClosed;
}

BOOL DocumentLists::GetStudyTablePath(unsigned id, const char* subfolder, std::string& out) const {
    // out is cleared, so it stays empty whenever FALSE is returned.
    out.clear();
    const std::string name = TemplateStringPart(id, 3);
    if (!IsStudyOpen() || name.empty()) return FALSE;
    const std::string folder = FolderFor(kListStudy, subfolder);
    if (folder.empty()) return FALSE;
    // The table in any letter case; its own name when the study has none.
    out = platform::namedFilePath(folder, name).string();
    return TRUE;
}

}  // namespace apx::app
