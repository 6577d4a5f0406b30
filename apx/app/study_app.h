#pragma once
// CStudyApp: the application object of apx. Starts the program in a fixed order (profile,
// recent studies, autosave setting, single instance, main frame, run manager, code lists,
// menus, document templates, system checks, the study named on the command line) and
// writes its settings back at exit. Table documents are found and opened through it, after
// their owners. It makes a study current and lets it go again (study/study_lifecycle.cpp):
// at most one study is open at a time.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/startup_settings.h"
#include "apx/core/values/code_list.h"
#include "apx/app/profile_mgr.h"
#include "platform/qt/menu.h"
#include "platform/qt/winapp.h"

namespace apx::app {
class SingleInstance;
}
namespace apx::core {
class CErrorLog;
}
namespace graph {
struct GraphPaths;
}

struct AppOptions;
class CDocTemplate;
class CStaticDoc;
class CStudyDoc;
class CView;
class RunControl;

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
    void SetNoiseAtCursor(BOOL on) { m_bNoiseAtCursor = on; }
    BOOL AreWarningsDisabled() const { return m_bDisableWarnings; }
    // The Options dialog's "Disable confirmation on warnings"; not kept in the profile.
    void SetWarningsDisabled(BOOL disabled) { m_bDisableWarnings = disabled; }

    // Recent studies (Open Study and Close Study report here).
    void UpdateRecentStudyList(const std::string& path) { m_recent.UpdateRecentStudyList(path); }
    BOOL GetRecentStudy(int position, std::string& out) const { return m_recent.GetRecentStudy(position, out); }
    const apx::app::RecentStudyList& GetRecentStudies() const { return m_recent; }

    // The registered table files and the relations; documents reach them through
    // DocumentLists::Current() as well.
    apx::app::DocumentLists& GetDocumentLists() { return *m_pDocLists; }
    // The process-log templates IDR_TEXT_CONVERSION, IDR_RADAR_TRACKS and IDR_STUDY_VERSION, in that order (not owned).
    const std::vector<CDocTemplate*>& GetProcessLogTemplates() const { return m_processLogTemplates; }
    // The process-log window of that template: its open document brought to the front and
    // restarted, else a new untitled one; null when none can be made.
    CDocument* OpenTemplateDocument(UINT templateId);
    // How an open log restarts (askOptions: the options asked and the run made again; else
    // only its text shown again); set by the family of the logs.
    using LogRestartHandler = void (*)(CDocument& doc, BOOL askOptions);
    static void SetLogRestartHandler(LogRestartHandler handler);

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

    // The study header path start-up opens for these arguments; empty for none.
    std::string StudyToOpen(const std::vector<std::string>& args) const;

    // ---- The study
    CStudyDoc* GetOpenStudy() const { return m_pOpenStudy; }
    // Makes the study of that header file current; FALSE when one is open already or it
    // cannot be opened (then no study is open).
    BOOL OpenStudy(const std::string& headerPath);
    // File > New Study (TRUE) and File > Open Study (FALSE): a folder chosen and opened.
    BOOL NewOrOpenStudy(BOOL newStudy);
    // A study of the previous version converted into a new folder, which is then opened.
    BOOL ConvertAndOpenStudy(const std::string& previousHeader);
    // The recent-study commands 33024 to 33028.
    BOOL OpenRecentStudy(UINT id);
    // Every open document of the study saved to its own path, or into `folder`.
    BOOL SaveStudy(const char* folder);
    // Closes the study's documents, saves and closes the study and resets the frame; FALSE
    // (the study still open) when a document refuses or the save fails.
    BOOL CloseStudy();
    // Closes the open table documents whose level flags share a bit with `flags` and every
    // document that is neither a table nor the study.
    BOOL CloseStudyDocuments(BYTE flags);
    // The study map on the open study's origin, cleared without a study.
    BOOL SetStudyMap();
    // The study's ambient grid (ambient.bin): 0 near the study, 1 too far, -1 none readable.
    int CheckAmbientFileNearStudy();
    // Starts (minutes > 0) or stops (0) the autosave timer when autosave is on, saving the
    // open study first.
    BOOL SetBackupTimer(int minutes);
    int GetBackupTimerId() const { return m_nBackupTimerId; }
    // Registers the table files of a folder of the study (with flags, the case and output
    // subfolders as well); the number registered or present.
    int RegisterTableFiles(const std::string& folder, unsigned flags) {
        return m_pDocLists->RegisterTableFiles(folder, flags);
    }
    // The views of every open document, of a document class and a view class when given.
    int CollectViews(std::vector<CView*>& out, const CRuntimeClass* docClass, const CRuntimeClass* viewClass) const;

    // Which cases, scenarios or outputs a command works on: the list dialog over the open
    // table; an empty table warns and opens its setup window. `names` is emptied first and
    // takes the chosen keys as stored; TRUE when it is not empty.
    BOOL SelectCases(std::vector<CString>& names);
    BOOL SelectScenarios(std::vector<CString>& names);
    BOOL SelectOutputs(std::vector<CString>& names);

    // Menus 102 (input graphics), 103 (output graphics) and 104 (process logs with a study).
    CMenu* GetGraphicsMenu(int index) { return index >= 0 && index < 3 ? &m_graphicsMenus[index] : nullptr; }
    RunControl* GetRunManager() const { return m_pRunManager.get(); }
    // The output folder name the next output-graphics window shows (Output Graphics).
    void SetOutputGraphicsDir(const CString& name) { m_strOutputGraphicsDir = name; }
    // Command 1081 of the graphics library: the program, study, case and output folders and
    // the study map (app_commands.cpp).
    void OnGraphInitPath(graph::GraphPaths& paths) const;
    // Tests put a recording stand-in in place of the program's.
    void SetRunManager(std::unique_ptr<RunControl> runs);

    // The Options dialog's settings as they are now, and applied after its OK: autosave
    // started, restarted or stopped (stopping saves the open study), the bars shown or
    // hidden, the tool bar's tips and fly-by texts, and the application's options.
    AppOptions CurrentOptions() const;
    void ApplyOptions(const AppOptions& options);

protected:
    void OnFileNewStudy();
    void OnFileOpenStudy();
    void OnFileSaveStudy();
    void OnFileCloseStudy();
    void OnRecentStudy(UINT id);
    void OnUpdateStudyOpen(CCmdUI* ui);
    // The Setup menu: the study, its four aircraft lists and the aircraft groups.
    void OnSetupStudy();
    void OnSetupCivilAirplanes();
    void OnSetupSubstitutions();
    void OnSetupHelicopters();
    void OnSetupMilitaryAirplanes();
    void OnSetupGroupAssignment();
    // Run > Run Start (run_start_command.cpp); enabled while no run is in progress.
    void OnRunStart();
    void OnUpdateRunStart(CCmdUI* ui);
    // About, Window > Options, Setup > File Locations and Setup > Zontra Parameters
    // (app_commands.cpp).
    void OnAppAbout();
    void OnWindowOptions();
    void OnSetupFileLocations();
    void OnSetupZontraParameters();
    DECLARE_MESSAGE_MAP()

private:
    BOOL LoadProfileSettings();
    BOOL EnsureSingleInstance();
    BOOL CreateMainFrame();
    void OpenStartupStudy();
    void SaveProfileSettings();

    void AddRecentStudiesToMenu();
    void CreateRunManager();
    BOOL LoadGraphicsMenus();
    int RegisterDocTemplates();
    void LoadCommonDialogSettings();
    void SaveCommonDialogSettings();
    // Steps that belong to parts of the program not built yet; each does little now.
    void ResetRecordClipboard();
    BOOL LoadViewFontsAndOptions();
    void SaveViewFontsAndOptions();

    // Study lifecycle helpers.
    // Closes a study whose open failed part way without saving anything of it.
    void AbandonStudy();
    void SetProcessLogMenus(CMenu* menu);
    std::string StartFolderForStudies() const;
    static void OnAutosaveTick(HWND, UINT, UINT_PTR, DWORD);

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
    std::array<CMenu, 3> m_graphicsMenus;
    std::unique_ptr<RunControl> m_pRunManager;

    CStudyDoc* m_pOpenStudy = nullptr;
    CString m_strOutputGraphicsDir;
    std::unique_ptr<apx::core::CErrorLog> m_pErrorLog;
    // Off while a study whose open failed is closed: nothing of it is saved.
    bool m_bSaveOnClose = true;

    std::unique_ptr<apx::app::SingleInstance> m_instance;
    std::vector<std::string> m_commandLine;
    int m_exitStatus = 1;
};

// Tests only: with APX_QUIT_AFTER_STARTUP=1 the program runs unattended (message boxes take
// their default button) and closes its main window as soon as its event loop runs.
bool QuitAfterStartupRequested();
