#pragma once
// The registered table files of the program in three lists (the open study's tables, the
// system-data tables and the user-data tables), the path tests that choose a list, and the
// opening and closing of table documents in the order of their relations: a table opens
// after its parent and servers and closes after its clients and children. The application
// object owns one and makes it current; table documents and other code reach it through
// DocumentLists::Current().
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apx/app/doc_relations.h"
#include "platform/base/object.h"

class CDocument;
class CWinApp;
class CStaticDoc;

namespace apx::app {

// The registration of one table file.
struct DocListEntry {
    std::string path;
    CDocument* document = nullptr;  // null while the table is not open
    std::string docClass;
    // The table had no file when its document closed: it reads as its template, it is not gone.
    bool fileless = false;
};
using DocList = std::vector<std::unique_ptr<DocListEntry>>;
// Whether a closed table's file, which the study had, is gone from disk: such a table is not
// opened again to take a change (its rows may come back).
bool IsGoneFromDisk(const DocListEntry& entry);

// List flags: 1 the study list, 0x80 the user-data list, anything else the system-data list.
inline constexpr unsigned kListStudy = 0x01;
inline constexpr unsigned kListUser = 0x80;
inline constexpr unsigned kListSystem = 0x00;

// Folders, each with a trailing '/'. System-data tables are extracted from the archive
// into sysData, which is writable; sysDbf holds the empty template tables; installedSysData
// the system-data tables installed with the program (read only), which a table of sysData
// not extracted yet stands for.
struct DocumentFolders {
    std::string sysData;
    std::string sysDbf;
    std::string usrData;
    std::string installedSysData;
};

// The standard folders of a program folder and its writable data folder.
DocumentFolders DefaultDocumentFolders();

// Extracts a table of the system-data archive into `folder` (with the extension replaced
// by `extension` when not null): 0 or the archive's message id.
using SystemFileExtractor = std::function<int(const std::string& fileName,
                                              const std::string& folder, const char* extension)>;

class DocumentLists {
public:
    DocumentLists(CWinApp& app, DocumentFolders folders);
    ~DocumentLists();
    DocumentLists(const DocumentLists&) = delete;
    DocumentLists& operator=(const DocumentLists&) = delete;

    static DocumentLists* Current();
    static void SetCurrent(DocumentLists* lists);

    CWinApp& App() const { return m_app; }
    DocRelationMap& Relations() { return m_relations; }
    const DocumentFolders& Folders() const { return m_folders; }
    void SetSystemFileExtractor(SystemFileExtractor extractor) { m_extract = std::move(extractor); }
    // Called when the outermost open by path ends (the main frame shows its idle text).
    void SetOpenFinishedHook(std::function<void()> hook) { m_openFinished = std::move(hook); }
    const SystemFileExtractor& GetSystemFileExtractor() const { return m_extract; }
    // A document whose open fails because the user answered its question No tells it here:
    // the caller of an open that the count passed has nothing more to say.
    void NoteOpenStoppedByUser() { ++m_openStopsByUser; }
    unsigned long OpenStopsByUser() const { return m_openStopsByUser; }

    // The open study: its folder (empty: none) and unit system (0 English, 1 metric).
    void SetStudy(const std::string& folder, int units);
    bool IsStudyOpen() const { return !m_studyPath.empty(); }
    // The study folder with a trailing '/'; empty without a study.
    const std::string& GetStudyPath() const { return m_studyPath; }
    int GetStudyUnits() const { return m_studyUnits; }
    // Forgets the study's registrations (their documents must be closed).
    void ClearStudyList() { m_study.clear(); }

    // --- Path tests (components compared without regard to case; '\' counts as '/')
    bool IsStudyFile(const std::string& path) const;
    bool IsSystemDataFile(const std::string& path) const;
    bool IsUserDataFile(const std::string& path) const;
    bool IsTemplateTableFile(const std::string& path) const;
    // In a subfolder of the study named by a case, scenario or output-setup record.
    bool IsCaseLevelFile(const std::string& path) const;
    // Whether `name`, padded to the key width, is a key of the open case, scenario or
    // output-setup document (documents not open are skipped).
    bool IsSetupKey(const std::string& name, bool cases, bool scenarios, bool outputs) const;

    // --- Lists
    // The list of a path; a path in none of the three places is reported and gets the
    // system-data list.
    DocList& GetDocListForPath(const std::string& path);
    DocList& ListForFlags(unsigned flags);
    DocList& ListOfDocument(const CStaticDoc* doc);
    DocListEntry* FindEntry(const std::string& path);
    // Appends an entry when the file is a table of the relation map that may live there.
    // The new entry's index, else -1; `list` receives the chosen list (may be null).
    int RegisterTableFile(const std::string& path, DocList** list = nullptr);
    bool TableFileBelongsToStudy(const DocRelation& relation, const std::string& path) const;
    // Registers the table files of `folder` (flags 0: its .dbf files; with flags also the
    // subfolders named by an output-setup record, for bits 0x0D, or else by a case, for
    // bits 0x05, each only when it stays inside the folder). The number of files
    // registered or registered before.
    int RegisterTableFiles(const std::string& folder, unsigned flags);
    // Entries of the entry's list related by `kind`, optionally of one class only.
    int GetRelatedOpenDocs(const DocListEntry& entry, int kind, std::vector<DocListEntry*>& out,
                           const CRuntimeClass* filter = nullptr);
    int GetRelatedDocEntries(const CStaticDoc* doc, int kind, std::vector<DocListEntry*>& out,
                             const CRuntimeClass* filter = nullptr);
    BOOL GetLevelFlags(std::uint8_t* out, const CRuntimeClass* cls) const;

    // --- Finding and opening
    CDocument* FindOpenDocument(const CRuntimeClass* cls, unsigned flags);
    CDocument* FindOpenDocument(const std::string& docClass, unsigned flags);
    CDocument* FindOpenDocByPath(const std::string& path);
    CDocument* OpenDocWithParents(const std::string& path);
    CDocument* FindOrOpenDocument(const std::string& path, int* opened);
    // A table of the user-data or system-data folder only; a system table is extracted
    // afresh from the archive first.
    CDocument* OpenStandardDataDocument(const std::string& path);
    // The folder by flags, then an optional subfolder of the study (a case, scenario or
    // output name that must stay inside the study folder), then the file name.
    CStaticDoc* OpenDocumentByFileName(unsigned flags, const std::string& name,
                                       const char* subfolder, int* opened);
    CStaticDoc* OpenDocumentById(unsigned flags, unsigned id, const char* subfolder, int* opened);
    CStaticDoc* OpenDocumentByClass(unsigned flags, const CRuntimeClass* cls, const char* subfolder,
                                    int* opened);
    BOOL CloseDocWithDependants(CDocument* doc);
    // The documents open now, in every list.
    std::set<CDocument*> OpenDocuments() const;
    // Closes a document opened for a change with the dependants opened along with it. A
    // document of `keep` (open before the change) stays open, and so does every document one
    // of whose open dependants stays: the user's windows never close under a cascade.
    BOOL CloseOpenedForChange(CDocument* doc, const std::set<CDocument*>& keep);
    // out = study folder [+ subfolder] + the table file of template `id`, in the letter case
    // the study has it.
    BOOL GetStudyTablePath(unsigned id, const char* subfolder, std::string& out) const;
    // The folder for `flags` plus a safe subfolder, with a trailing '/'; empty when refused.
    std::string FolderFor(unsigned flags, const char* subfolder) const;

private:
    enum class CloseResult { kRefused, kClosed, kKept };
    CloseResult CloseUnlessKept(CDocument* doc, const std::set<CDocument*>& keep);
    bool FindListForPath(const std::string& path, DocList*& list);
    void RemoveEntry(DocList& list, const DocListEntry* entry);
    CDocument* OpenEntry(DocList& list, DocListEntry& entry);
    // Opens the table of class `cls` related to `entry`: a registered one, else its path.
    CDocument* OpenRelated(DocList& list, const DocListEntry& entry, const DocRelation& relation,
                           const std::string& cls, int kind);
    std::string RelatedTablePath(const DocListEntry& entry, const DocRelation& relation,
                                 const std::string& cls) const;
    CDocument* OpenTable(DocListEntry& entry);

    CWinApp& m_app;
    DocumentFolders m_folders;
    DocRelationMap m_relations;
    DocList m_study;
    DocList m_system;
    DocList m_user;
    std::string m_studyPath;
    int m_studyUnits = 0;
    SystemFileExtractor m_extract;
    int m_openNesting = 0;
    unsigned long m_openStopsByUser = 0;
    std::function<void()> m_openFinished;
};

// Path helpers: '\' taken as '/', made absolute and normal, without a trailing '/'.
std::string NormalPath(const std::string& path);
// The last component of a path (after '/' or '\').
std::string FileNameOf(const std::string& path);
// The folder part of a path with a trailing '/'.
std::string FolderOf(const std::string& path);
// Whether two paths name one file as the file system compares them: the same normal path,
// or spellings that differ in case only and lead to one existing file.
bool SamePath(const std::string& a, const std::string& b);
// Blank padding to the width of case and scenario keys.
std::string PadKey(const std::string& name, int width = 40);

}  // namespace apx::app
