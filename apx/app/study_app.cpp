#include "apx/app/study_app.h"

#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "apx/app/dialogs/export_as_dlg.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/table_printing.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/print_settings.h"
#include "apx/app/program_folders.h"
#include "apx/app/run_control.h"
#include "apx/app/single_instance.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/system_archive.h"
#include "apx/app/system_checks.h"
#include "apx/app/text_doc.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/app/views/record_clipboard.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/core/text/restricted_string.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

namespace {

constexpr int kOptionsSection = 3;
constexpr int kDefaultWidth = 1024;  // first start, no placement stored yet
constexpr int kDefaultHeight = 720;

std::string optionKey(unsigned id) { return apx::platform::loadString(id); }

// A start-up failure shown as an error; start-up stops.
BOOL showStartupError(unsigned messageId) {
    apx::core::ShowMessageBox(CString(apx::platform::loadString(messageId)),
                              apx::platform::loadString(IDS_ERROR).c_str(), nullptr,
                              MB_OK | MB_ICONSTOP);
    return FALSE;
}

}  // namespace

bool QuitAfterStartupRequested() {
    const char* v = std::getenv("APX_QUIT_AFTER_STARTUP");
    return v != nullptr && std::string(v) == "1";
}

BEGIN_MESSAGE_MAP(CStudyApp, CWinApp)
ON_COMMAND(ID_FILE_NEW_STUDY, OnFileNewStudy)
ON_COMMAND(ID_FILE_OPEN_STUDY, OnFileOpenStudy)
ON_COMMAND(ID_FILE_SAVE_STUDY, OnFileSaveStudy)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_STUDY, OnUpdateStudyOpen)
ON_COMMAND(ID_FILE_CLOSE_STUDY, OnFileCloseStudy)
ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE_STUDY, OnUpdateStudyOpen)
ON_COMMAND_RANGE(apx::app::kFirstRecentStudyCommand, apx::app::kLastRecentStudyCommand,
                 OnRecentStudy)
ON_COMMAND(ID_SETUP_STUDY, OnSetupStudy)
ON_COMMAND(ID_SETUP_CIVIL_AIRPLANES, OnSetupCivilAirplanes)
ON_COMMAND(ID_SETUP_SUBSTITUTIONS, OnSetupSubstitutions)
ON_COMMAND(ID_SETUP_HELICOPTERS, OnSetupHelicopters)
ON_COMMAND(ID_SETUP_MILITARY_AIRPLANES, OnSetupMilitaryAirplanes)
ON_COMMAND(ID_SETUP_GROUP_ASSIGNMENT, OnSetupGroupAssignment)
ON_COMMAND(ID_RUN_START, OnRunStart)
ON_UPDATE_COMMAND_UI(ID_RUN_START, OnUpdateRunStart)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_WINDOW_OPTIONS, OnWindowOptions)
ON_COMMAND(ID_SETUP_FILE_LOCATIONS, OnSetupFileLocations)
ON_COMMAND(ID_SETUP_ZONTRA_PARAMETERS, OnSetupZontraParameters)
END_MESSAGE_MAP()

CStudyApp::CStudyApp()
    : CWinApp("APX"),
      m_pDocLists(
          std::make_unique<apx::app::DocumentLists>(*this, apx::app::DefaultDocumentFolders())) {
    apx::app::DocumentLists::SetCurrent(m_pDocLists.get());
    m_pDocLists->SetOpenFinishedHook([this] {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
            frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    });
    m_pDocLists->SetSystemFileExtractor(
        [this](const std::string& name, const std::string& folder, const char* extension) -> int {
            // The archive stays in the read-only program folder; the table goes to `folder`,
            // the writable data folder, which a first start may not have made yet.
            apx::app::CSystemDataArchive& archive = apx::app::SystemDataArchive();
            if (m_strProgramFolder.empty() ||
                !archive.SetDirectory(m_strProgramFolder + apx::app::kSysDataFolder, true, nullptr))
                return IDS_ARCHIVE_MISSING;
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            return archive.ExtractSystemFileByName(name, &folder, extension);
        });
}

// The lists go before the templates (and their documents), clearing the documents' entries.
CStudyApp::~CStudyApp() = default;

BOOL CStudyApp::InitInstance() {
    // Windows platform and socket checks have no counterpart here.
    m_strProgramFolder = apx::app::ProgramFolder();
    if (m_strProgramFolder.empty()) return FALSE;
    m_pProfileMgr = std::make_unique<CProfileMgr>(AfxProfilePath().GetString());
    if (!LoadProfileSettings()) return FALSE;
    if (!EnsureSingleInstance()) return FALSE;
    if (!CreateMainFrame()) return FALSE;
    CreateRunManager();
    m_pCodeLists = std::make_unique<apx::core::CodeLists>();
    if (!LoadGraphicsMenus()) return showStartupError(IDS_RESOURCE_MISSING);
    if (const int error = RegisterDocTemplates(); error != 0) return showStartupError(error);
    if (!apx::app::CheckSystemFiles(TRUE, m_strProgramFolder)) return FALSE;
    ResetRecordClipboard();
    LoadCommonDialogSettings();
    if (!LoadViewFontsAndOptions()) return FALSE;
    OpenStartupStudy();
    m_exitStatus = 0;
    if (QuitAfterStartupRequested())
        QTimer::singleShot(0, [this] {
            if (m_pMainWnd != nullptr) m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT);
        });
    return TRUE;
}

// The recent studies and the autosave setting.
BOOL CStudyApp::LoadProfileSettings() {
    if (!m_strRecentSection.LoadString(IDS_RECENT_STUDY_SECTION) || m_strRecentSection.IsEmpty())
        return FALSE;
    m_recent.Load([this](const std::string& key) -> std::optional<std::string> {
        CString value;
        if (!m_pProfileMgr->GetAppKeyString(m_strRecentSection, key.c_str(), value))
            return std::nullopt;
        return value.str();
    });
    CString options;
    if (!m_pProfileMgr->GetSectionName(options, kOptionsSection)) return FALSE;
    CString interval;
    if (m_pProfileMgr->GetAppKeyString(options, optionKey(IDS_BACKUP_INTERVAL_KEY).c_str(),
                                       interval))
        apx::app::ApplyBackupInterval(m_autosave, interval.str());
    return TRUE;
}

// One instance per profile. The lock is kept until the process ends, so two quick starts cannot
// both run.
BOOL CStudyApp::EnsureSingleInstance() {
    using apx::app::SingleInstance;
    m_instance = std::make_unique<SingleInstance>(apx::app::DefaultLockPath());
    const SingleInstance::Outcome outcome = m_instance->AcquireOrRaise(IDR_MAINFRAME);
    if (outcome == SingleInstance::Outcome::Acquired) return TRUE;
    m_instance.reset();
    // The running instance owns the profile: writing our copy back at exit would undo
    // what it has written since we read it.
    m_pProfileMgr.reset();
    if (outcome == SingleInstance::Outcome::Raised) m_exitStatus = 0;  // the running one carries on
    return FALSE;
}

// The main frame, shown where it was last placed, and the noise-at-cursor option.
BOOL CStudyApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
        frame->DestroyWindow();
        return FALSE;
    }
    AddRecentStudiesToMenu();
    m_pMainWnd = frame;
    CString extra;
    WINDOWPLACEMENT placement;
    CRect wanted(0, 0, kDefaultWidth, kDefaultHeight);
    int show = SW_SHOW;
    if (m_pProfileMgr->GetWndPosData(CMainFrame::kPlacementName, extra, placement, nullptr) &&
        placement.rcNormalPosition.Width() > 0 && placement.rcNormalPosition.Height() > 0) {
        wanted = placement.rcNormalPosition;
        // A placement stored as hidden would leave the program without a window.
        show = placement.showCmd == SW_HIDE ? SW_SHOW : static_cast<int>(placement.showCmd);
    }
    // A place on a screen that is gone, or partly off one, or larger than the screen, comes
    // back whole; once framed, with its frame's borders too.
    frame->MoveWindow(AfxFitOnScreen(wanted), FALSE);
    frame->ShowWindow(show);
    AfxFitFrameOnScreen(*frame, wanted);
    frame->UpdateWindow();
    m_instance->Listen([frame] { frame->BringToFront(); });
    CString options;
    int noise = 0;
    if (m_pProfileMgr->GetSectionName(options, kOptionsSection) &&
        m_pProfileMgr->GetAppKeyInt(options, optionKey(IDS_NOISE_AT_CURSOR_KEY).c_str(), noise))
        m_bNoiseAtCursor = noise == 1;
    return TRUE;
}

std::string CStudyApp::StudyToOpen(const std::vector<std::string>& args) const {
    std::string text = args.empty() ? std::string() : args.front();
    const auto trim = [&text](const char* set) {
        const size_t b = text.find_first_not_of(set);
        text = b == std::string::npos ? std::string()
                                      : text.substr(b, text.find_last_not_of(set) - b + 1);
    };
    trim(" ");
    trim("\"");
    if (text.empty()) return m_recent.Entry(0);
    const std::filesystem::path path(apx::platform::normalizeSeparators(text));
    apx::core::CPathName folder(path.parent_path().empty() ? "." : path.parent_path().c_str());
    if (!folder.IsValid()) return m_recent.Entry(0);
    folder.MakeAbsolute();
    if (folder.IsDirectory() != 1) return text;  // names nothing: reported as not found
    const std::string headerName = apx::core::CTableFileName(IDR_STUDY).GetData();
    // A folder or any other file opens nothing and says nothing.
    if (!apx::platform::equalsIgnoreCase(path.filename().string(), headerName)) return {};
    return apx::app::StudyHeaderFile(apx::app::WithSeparator(folder.GetData()) + headerName);
}

// The study named on the command line, else the one open when apx last ended.
void CStudyApp::OpenStartupStudy() {
    const std::string candidate = StudyToOpen(m_commandLine);
    if (candidate.empty()) return;
    if (apx::app::IsConvertibleStudy(candidate))
        ConvertAndOpenStudy(candidate);
    else if (apx::core::CPathName(candidate.c_str()).IsFile() == 1)
        OpenStudy(candidate);
    else
        apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, candidate.c_str(),
                                    nullptr);
}

int CStudyApp::ExitInstance() {
    if (m_pProfileMgr) {
        SaveCommonDialogSettings();
        SaveViewFontsAndOptions();
        for (int i = 0; i < apx::app::RecentStudyList::kCount; ++i)
            m_pProfileMgr->WriteAppKeyString(m_strRecentSection, std::to_string(i + 1).c_str(),
                                             m_recent.Entry(i).c_str());
    }
    SetBackupTimer(0);
    SaveProfileSettings();
    apx::app::RecordClipboard::Get().Clear();
    apx::core::CStringEx::SetBlockCache(false);
    m_instance.reset();
    return 1;
}

void CStudyApp::SaveProfileSettings() {
    CString options;
    if (!m_pProfileMgr || !m_pProfileMgr->GetSectionName(options, kOptionsSection)) return;
    m_pProfileMgr->WriteAppKeyString(options, optionKey(IDS_BACKUP_INTERVAL_KEY).c_str(),
                                     apx::app::FormatBackupInterval(m_autosave).c_str());
    m_pProfileMgr->WriteAppKeyInt(options, optionKey(IDS_NOISE_AT_CURSOR_KEY).c_str(),
                                  m_bNoiseAtCursor ? 1 : 0);
    m_pProfileMgr->Flush();
}

void CStudyApp::AddRecentStudiesToMenu() {
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->UpdateRecentStudyMenu();
}

void CStudyApp::CreateRunManager() { m_pRunManager = RunControl::Make(); }

void CStudyApp::SetRunManager(std::unique_ptr<RunControl> runs) { m_pRunManager = std::move(runs); }

// Menus 102 (input graphics), 103 (output graphics), 104 (process logs with a study).
BOOL CStudyApp::LoadGraphicsMenus() {
    for (size_t i = 0; i < m_graphicsMenus.size(); ++i)
        if (!m_graphicsMenus[i].LoadMenu(102 + static_cast<UINT>(i))) return FALSE;
    return TRUE;
}

// The document templates and the relation map: 0, or the message id of the failure.
int CStudyApp::RegisterDocTemplates() {
    apx::app::TemplateMenus menus;
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
        menus.study = frame->GetStudyMenu();
        menus.frame = frame->GetNoStudyMenu();
    }
    menus.inputGraphics = &m_graphicsMenus[0];
    menus.outputGraphics = &m_graphicsMenus[1];
    return apx::app::RegisterDocTemplates(*this, m_pDocLists->Relations(), menus,
                                          &m_processLogTemplates);
}

namespace {
CStudyApp::LogRestartHandler g_logRestart = nullptr;
}  // namespace

void CStudyApp::SetLogRestartHandler(LogRestartHandler handler) { g_logRestart = handler; }

CDocument* CStudyApp::OpenTemplateDocument(UINT templateId) {
    CDocTemplate* tpl = apx::app::FindTemplateById(*this, templateId);
    if (tpl == nullptr) return nullptr;
    POSITION pos = tpl->GetFirstDocPosition();
    if (pos == nullptr) return tpl->OpenDocumentFile(nullptr, TRUE);
    CDocument* doc = tpl->GetNextDoc(pos);
    if (auto* text = dynamic_cast<CTextDoc*>(doc)) text->ActivateView(TRUE);
    // The study conversion's log is only refilled; the other logs run again.
    if (g_logRestart != nullptr) g_logRestart(*doc, templateId != IDR_STUDY_VERSION);
    return doc;
}

// The choices the common dialogs remember between runs; table jobs print through the
// program's print dialog.
void CStudyApp::LoadCommonDialogSettings() {
    apx::app::SetTablePrintDialog(apx::app::RunTablePrintDialog);
    if (!m_pProfileMgr) return;
    apx::app::ExportSettings::Remembered().Load(*m_pProfileMgr);
    apx::app::LoadPrintSettings(m_pProfileMgr.get());
}

void CStudyApp::SaveCommonDialogSettings() {
    if (!m_pProfileMgr) return;
    apx::app::ExportSettings::Remembered().Save(*m_pProfileMgr);
    apx::app::SavePrintSettings(m_pProfileMgr.get());
}

// ---- Steps whose subsystems are not built yet. Each is called where start-up calls it
// ---- and does only what is safe without its subsystem.

void CStudyApp::ResetRecordClipboard() { apx::app::RecordClipboard::Get().SetClass(nullptr); }

// STUB: the text-view fonts come with their views.
BOOL CStudyApp::LoadViewFontsAndOptions() {
    CAPXRowView::LoadFont(m_pProfileMgr.get());
    CAPXFormView::LoadRecordOptions(m_pProfileMgr.get());
    return TRUE;
}
void CStudyApp::SaveViewFontsAndOptions() {
    CAPXRowView::SaveFont(m_pProfileMgr.get());
    CAPXFormView::SaveRecordOptions(m_pProfileMgr.get());
}
