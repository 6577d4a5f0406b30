#pragma once
// CStudyApp: the application object of apx. Starts the program in a fixed order (profile,
// recent studies, autosave setting, single instance, main frame, code lists, document
// templates, system checks, the study named on the command line) and writes its settings
// back at exit. Table documents are found and opened through it, after their owners.
#include <memory>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/startup_settings.h"
#include "apx/core/values/code_list.h"
#include "apx/app/profile_mgr.h"
#include "platform/qt/winapp.h"

namespace apx::app {
class SingleInstance;
}

class CDocTemplate;
class CStaticDoc;

class CStudyApp : public CWinApp {
public:
    CStudyApp();
    ~CStudyApp() override;

    // The program's arguments after its name (set before Run).
    void SetCommandLine(std::vector<std::string> args) { m_commandLine = std::move(args); }

    BOOL InitInstance() override;
    int ExitInstance() override;  // always 1

    // How the process ends: 0 after a normal run or when a running instance took over,
    // 1 when start-up stopped.
    int ExitStatus() const { return m_exitStatus; }

    const std::string& GetProgramFolder() const { return m_strProgramFolder; }
    CProfileMgr* GetProfileMgr() const { return m_pProfileMgr.get(); }
    const apx::core::CodeLists* GetCodeLists() const { return m_pCodeLists.get(); }
    const apx::app::AutosaveSetting& GetAutosave() const { return m_autosave; }
    BOOL IsNoiseAtCursorOn() const { return m_bNoiseAtCursor; }
    BOOL AreWarningsDisabled() const { return m_bDisableWarnings; }

    // Recent studies (Open Study and Close Study report here).
    void UpdateRecentStudyList(const std::string& path) { m_recent.UpdateRecentStudyList(path); }
    BOOL GetRecentStudy(int position, std::string& out) const { return m_recent.GetRecentStudy(position, out); }
    const apx::app::RecentStudyList& GetRecentStudies() const { return m_recent; }

    // The registered table files and the relations; documents reach them through
    // DocumentLists::Current() as well.
    apx::app::DocumentLists& GetDocumentLists() { return *m_pDocLists; }
    // The process-log templates 10047, 10048 and 10049, in that order (not owned).
    const std::vector<CDocTemplate*>& GetProcessLogTemplates() const { return m_processLogTemplates; }

    // Finding and opening table documents. Flags: 1 the study list, 0x80 the user-data
    // list, anything else the system-data list; `opened` becomes 1 when the call opened
    // the document, 0 when it was open already.
    CDocument* FindOpenDocument(const CRuntimeClass* cls, UINT flags) {
        return m_pDocLists->FindOpenDocument(cls, flags);
    }
    CDocument* FindOpenDocByPath(const std::string& path) { return m_pDocLists->FindOpenDocByPath(path); }
    CDocument* OpenDocWithParents(const std::string& path) { return m_pDocLists->OpenDocWithParents(path); }
    CDocument* FindOrOpenDocument(const std::string& path, int* opened) {
        return m_pDocLists->FindOrOpenDocument(path, opened);
    }
    CStaticDoc* OpenDocumentByFileName(UINT flags, const std::string& name, const char* subfolder = nullptr,
                                       int* opened = nullptr) {
        return m_pDocLists->OpenDocumentByFileName(flags, name, subfolder, opened);
    }
    CStaticDoc* OpenDocumentById(UINT flags, UINT id, const char* subfolder = nullptr, int* opened = nullptr) {
        return m_pDocLists->OpenDocumentById(flags, id, subfolder, opened);
    }
    CStaticDoc* OpenDocumentByClass(UINT flags, const CRuntimeClass* cls, const char* subfolder = nullptr,
                                    int* opened = nullptr) {
        return m_pDocLists->OpenDocumentByClass(flags, cls, subfolder, opened);
    }
    CDocument* OpenStandardDataDocument(const std::string& path) {
        return m_pDocLists->OpenStandardDataDocument(path);
    }
    BOOL CloseDocWithDependants(CDocument* doc) { return m_pDocLists->CloseDocWithDependants(doc); }
    int GetRelatedDocEntries(const CStaticDoc* doc, int kind, std::vector<apx::app::DocListEntry*>& out,
                             const CRuntimeClass* filter = nullptr) {
        return m_pDocLists->GetRelatedDocEntries(doc, kind, out, filter);
    }
    BOOL GetLevelFlags(BYTE* out, const CRuntimeClass* cls) const {
        return m_pDocLists->GetLevelFlags(out, cls);
    }

    // Path tests (components compared without regard to case).
    BOOL IsStudyFile(const std::string& path) const { return m_pDocLists->IsStudyFile(path); }
    BOOL IsUserDataFile(const std::string& path) const { return m_pDocLists->IsUserDataFile(path); }
    BOOL IsSystemDataFile(const std::string& path) const { return m_pDocLists->IsSystemDataFile(path); }
    BOOL IsTemplateTableFile(const std::string& path) const {
        return m_pDocLists->IsTemplateTableFile(path);
    }
    BOOL IsCaseLevelFile(const std::string& path) const { return m_pDocLists->IsCaseLevelFile(path); }

    // The open study's folder with a trailing separator (empty without a study) and the
    // path of a study table by its template id.
    std::string GetStudyPath() const { return m_pDocLists->GetStudyPath(); }
    BOOL GetStudyTablePath(UINT id, const char* subfolder, std::string& out) const {
        return m_pDocLists->GetStudyTablePath(id, subfolder, out);
    }

    // The study start-up asked to open (recorded until the study document exists).
    const std::string& GetRequestedStudy() const { return m_strRequestedStudy; }

    // The study header path start-up opens for these arguments; empty for none.
    std::string StudyToOpen(const std::vector<std::string>& args) const;

private:
    BOOL LoadProfileSettings();
    BOOL EnsureSingleInstance();
    BOOL CreateMainFrame();
    void OpenStartupStudy();
    void SaveProfileSettings();

    // Steps that belong to parts of the program not built yet; each does little now.
    void AddRecentStudiesToMenu();
    void CreateRunManager();
    BOOL LoadGraphicsMenus();
    int RegisterDocTemplates();
    void ResetRecordClipboard();
    BOOL LoadViewFontsAndOptions();
    void SaveViewFontsAndOptions();
    void SetBackupTimer(int minutes);
    BOOL OpenStudy(const std::string& path);

    std::unique_ptr<apx::core::CodeLists> m_pCodeLists;
    BOOL m_bNoiseAtCursor = TRUE;
    BOOL m_bDisableWarnings = FALSE;
    std::string m_strProgramFolder;
    std::unique_ptr<CProfileMgr> m_pProfileMgr;
    apx::app::AutosaveSetting m_autosave;
    int m_nBackupTimerId = 0;
    CString m_strRecentSection;
    apx::app::RecentStudyList m_recent;

    std::unique_ptr<apx::app::DocumentLists> m_pDocLists;
    std::vector<CDocTemplate*> m_processLogTemplates;

    std::unique_ptr<apx::app::SingleInstance> m_instance;
    std::vector<std::string> m_commandLine;
    std::string m_strRequestedStudy;
    int m_exitStatus = 1;
};

// Tests only: with APX_QUIT_AFTER_STARTUP=1 the program runs unattended (message boxes take
// their default button) and closes its main window as soon as its event loop runs.
bool QuitAfterStartupRequested();
