#pragma once
// CStudyApp: the application object of apx. Starts the program in a fixed order (profile,
// recent studies, autosave setting, single instance, main frame, code lists, system
// checks, the study named on the command line) and writes its settings back at exit.
#include <memory>
#include <string>
#include <vector>

#include "apx/app/startup_settings.h"
#include "apx/core/code_list.h"
#include "platform/qt/profile.h"
#include "platform/qt/winapp.h"

namespace apx::app {
class SingleInstance;
}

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

    std::unique_ptr<apx::app::SingleInstance> m_instance;
    std::vector<std::string> m_commandLine;
    std::string m_strRequestedStudy;
    int m_exitStatus = 1;
};

// Tests only: with APX_QUIT_AFTER_STARTUP=1 the program runs unattended (message boxes take
// their default button) and closes its main window as soon as its event loop runs.
bool QuitAfterStartupRequested();
