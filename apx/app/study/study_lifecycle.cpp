// The study lifecycle of the application: a study made current (from a folder choice, the
// recent studies or the command line), saved, autosaved and closed again.
#include <QDir>
#include <filesystem>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kStudyTableLevels = 0x0D;  // study, case and scenario or output levels
// The id given to SetTimer, kept in m_nBackupTimerId so that KillTimer can stop the same timer.
constexpr UINT kAutosaveTimer = 101;
constexpr int kReadOnlyClearDepth = 2;  // the study folder's subfolders and theirs
constexpr int kRemovalDepth = 10;       // as deep as a conversion copies
// The conversion result for a user stop; it skips the failure box.
constexpr int kConversionStopped = -5;
constexpr int kConvertedWithErrors = 1;  // the conversion's own box has named the errors

bool IsFile(const std::string& path) {
    // The error_code overload reports a failure as false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void CouldNotOpen(const std::string& path) {
    apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, path.c_str(), nullptr);
}

// Clears the read-only attribute of every file of `folder` and, `depth` levels down, of its
// subfolders; a subfolder leading out of the study is not followed.
void ClearReadOnly(const fs::path& folder, int depth) {
    // An unreadable folder gives an empty iteration through ec rather than an exception, and each
    // permission failure is ignored.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) {
            // Only the owner write bit is added; the other permission bits stay as they were.
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        } else if (depth > 0 && entry.is_directory(ec)) {
            if (const auto child =
                    apx::platform::childPath(folder, entry.path().filename().string()))
                ClearReadOnly(*child, depth - 1);
        }
    }
}

std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Null when the main window is not a CMainFrame; every caller checks before using it.
CMainFrame* Frame(CWnd* wnd) { return dynamic_cast<CMainFrame*>(wnd); }

}  // namespace

// ---- Opening

BOOL CStudyApp::OpenStudy(const std::string& named) {
    // Only one study is open at a time; callers close the current one first.
    if (m_pOpenStudy != nullptr) return FALSE;
    // Resolving the letter case here makes the study's later saves go into the header file it
    // already has.
    const std::string headerPath = apx::app::StudyHeaderFile(named);
    CMainFrame* frame = Frame(m_pMainWnd);
    CString kept;
    // The title from before the open is kept so that the study suffix can replace an earlier one.
    if (frame != nullptr) frame->GetWindowText(kept);
    auto* study = dynamic_cast<CStudyDoc*>(OpenDocumentFile(headerPath.c_str()));
    if (study == nullptr) return FALSE;
    // Set before any step that can fail, so that AbandonStudy and CloseStudy find and close this
    // study.
    m_pOpenStudy = study;
    const std::string folder = study->GetStudyFolder();
    // The document lists learn the folder and units before any table document is opened by id
    // below.
    m_pDocLists->SetStudy(folder, study->GetHeader().units);

    // The previous study's log is closed; a new one is made in the study folder only when the
    // template string names one.
    apx::core::CloseErrorLog();
    m_pErrorLog.reset();
    const std::string log = apx::app::TemplateStringPart(IDR_APXERROR, 3);
    if (!log.empty())
        m_pErrorLog = std::make_unique<apx::core::CErrorLog>(
            apx::platform::namedFilePath(folder, log).string().c_str());

    UpdateRecentStudyList(headerPath);
    if (frame != nullptr && !frame->SetMenuState(CMainFrame::IDR_STUDYMENU, 0)) {
        // A failed menu switch abandons the study, so nothing it has read is saved.
        AbandonStudy();
        return FALSE;
    }
    if (frame != nullptr) {
        // Cuts an earlier suffix: the three characters before '[' are the " - " of " - [Study
        // ...]". For example, "APX - [Study /a]" has '[' at 6, so Left(3) gives "APX".
        const int bracket = kept.Find('[');
        const CString base = bracket < 0 ? kept : kept.Left(std::max(0, bracket - 3));
        frame->SetWindowText(base + " - [Study " + CString(WithoutTrailingSeparator(folder)) + "]");
    }
    // The study's files are made writable so that its documents can be saved over them.
    ClearReadOnly(folder, kReadOnlyClearDepth);

    // The scenario, case and output-setup tables open in that order, each only after the one
    // before has opened. When the output setup fails, the case table is closed with its
    // dependants, so no half-open set remains.
    bool opened = OpenDocumentById(apx::app::kListStudy, IDR_SCENARIO_TABLE) != nullptr;
    CStaticDoc* cases =
        opened ? OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE) : nullptr;
    opened = cases != nullptr &&
             OpenDocumentById(apx::app::kListStudy, IDR_OUTPUT_SETUP_TABLE) != nullptr;
    if (cases != nullptr && !opened) CloseDocWithDependants(cases);
    if (opened) {
        // Table files are registered, and the timer started, only once all three tables are open.
        RegisterTableFiles(m_pDocLists->GetStudyPath(), kStudyTableLevels);
        SetProcessLogMenus(GetGraphicsMenu(2));
        SetStudyMap();
        // Restarts autosave with the kept minutes; when autosave is enabled, SetBackupTimer also
        // saves the study at once.
        SetBackupTimer(m_autosave.minutes);
        return TRUE;
    }
    AbandonStudy();
    return FALSE;
}

// What an open that failed part way has read is never saved: the study's files stay as
// they were.
void CStudyApp::AbandonStudy() {
    // Clearing the modified flags keeps SaveModified from asking about tables during the close.
    // Setting m_bSaveOnClose to false makes CloseStudy skip SaveStudy.
    for (const auto& entry : m_pDocLists->ListForFlags(apx::app::kListStudy))
        if (entry->document != nullptr) entry->document->SetModifiedFlag(FALSE);
    if (CStudyDoc* study = m_pOpenStudy) {
        study->SetModifiedFlag(FALSE);
        m_bSaveOnClose = false;
    }
    CloseStudy();
    // Restored after the close, so that later closes save again.
    m_bSaveOnClose = true;
}

// The process-log windows show menu 104 while a study is open and the no-study menu
// otherwise; the other templates keep the menus they were made with.
void CStudyApp::SetProcessLogMenus(CMenu* menu) {
    // Each process-log template gets the menu for the windows it makes later; an already active
    // process-log window is switched below.
    for (CDocTemplate* tpl : m_processLogTemplates) tpl->m_hMenuShared = menu;
    CMainFrame* frame = Frame(m_pMainWnd);
    CMDIChildWnd* child = frame != nullptr ? frame->MDIGetActive() : nullptr;
    CDocument* doc = child != nullptr ? child->GetActiveDocument() : nullptr;
    // The frame's menu changes only when the active child's document belongs to one of these
    // templates.
    if (doc == nullptr || std::find(m_processLogTemplates.begin(), m_processLogTemplates.end(),
                                    doc->GetDocTemplate()) == m_processLogTemplates.end())
        return;
    frame->MDISetMenu(menu, nullptr);
    frame->DrawMenuBar();
}

// Without a recent study the home folder: the program folder holds no studies, it is
// read-only while the program runs.
std::string CStudyApp::StartFolderForStudies() const {
    // Entry 1 is tried when entry 0 is empty.
    const std::string& recent = !m_recent.Entry(0).empty() ? m_recent.Entry(0) : m_recent.Entry(1);
    return recent.empty() ? QDir::homePath().toStdString()
                          : WithoutTrailingSeparator(apx::app::FolderOf(recent));
}

BOOL CStudyApp::NewOrOpenStudy(BOOL newStudy) {
    // An open study is saved first; a failed save stops before the folder dialog is shown.
    if (m_pOpenStudy != nullptr && !SaveStudy(nullptr)) return FALSE;
    const std::string folder =
        apx::app::ChooseStudyFolder(newStudy, StartFolderForStudies(), m_pMainWnd);
    if (folder.empty()) return FALSE;
    const std::string header = apx::app::StudyHeaderFile(
        apx::app::WithSeparator(folder) + apx::app::TemplateStringPart(IDR_STUDY, 3));
    const std::string settings = apx::app::StudySettingsPath(header);
    // The folder choice of a new study refuses a study that is there already.
    if (newStudy && Exists(header)) {
        apx::core::ShowErrorMessage(IDS_FILE_ALREADY_EXISTS, IDS_CANNOT_START_CONVERSION,
                                    header.c_str(), nullptr);
        return FALSE;
    }
    // With a study open it is closed; without one, flags 0 closes the stray documents that are not
    // tables. A refused close stops here.
    if (!(m_pOpenStudy != nullptr ? CloseStudy() : CloseStudyDocuments(0))) return FALSE;

    // A new study opens even without files, because OnOpenDocument makes them; an existing study
    // needs both files.
    if (newStudy || (IsFile(header) && IsFile(settings))) {
        if (OpenStudy(header)) return TRUE;
        CouldNotOpen(header);
        return FALSE;
    }
    std::error_code ec;
    // The cases are tested in order: a folder named like the header, then a settings file without
    // its header, then a settings file beside a header that is not a regular file.
    if (fs::is_directory(header, ec) || (Exists(settings) && !Exists(header))) {
        CouldNotOpen(header);  // a settings file alone is no study
        return FALSE;
    }
    if (Exists(settings)) {
        CouldNotOpen(settings);
        return FALSE;
    }
    // A header whose first two bytes cannot be read is not treated as a study at all.
    if (ReadStudyVersion(header) < 0) {
        CouldNotOpen(header);
        return FALSE;
    }
    // Only a header that the installed conversion accepts is converted; any other is reported by
    // its version.
    if (apx::app::IsConvertibleStudy(header)) return ConvertAndOpenStudy(header);
    apx::app::ReportHeaderWithoutSettings(header);
    return FALSE;
}

BOOL CStudyApp::ConvertAndOpenStudy(const std::string& previousHeader) {
    // The trailing separator is removed so that the notice names a sibling folder: "/s/old" gives
    // "/s/old_APX7.0".
    const std::string folder = WithoutTrailingSeparator(apx::app::FolderOf(previousHeader));
    CString version;
    GetStudyVersionText(version, apx::app::kStudyVersion);
    const std::string notice = "APX will convert your APX 6 study to APX " + version.str() +
                               ".\nAPX will create a new study in '" + folder + "_APX" +
                               version.str() + "'.\nYour version 6 study will remain in '" +
                               folder +
                               "'.\nYou must re-run the new study to generate output records.";
    apx::core::ShowMessageBox(CString(notice), nullptr, nullptr, MB_OK);
    std::string newFolder;
    std::string failedLog;
    StudyHeader settings;
    // A fresh header with its defaults, its version set to the current one, is passed to the
    // conversion.
    settings.version = apx::app::kStudyVersion;
    const int result =
        apx::app::GetStudyConverter()(previousHeader, newFolder, settings, failedLog);
    // A conversion with errors still opens the new study, but without the success box, since its
    // own box has named the errors.
    if (result == 0 || result == kConvertedWithErrors) {
        if (result == 0) {
            const std::string success =
                "Your study was successfully converted to APX " + version.str() + ".";
            apx::core::ShowMessageBox(CString(success), "Success", nullptr, MB_OK);
        }
        // The new study's header name is built like that of any opened folder and goes through the
        // same letter-case lookup.
        const std::string header = apx::app::StudyHeaderFile(
            apx::app::WithSeparator(newFolder) + apx::app::TemplateStringPart(IDR_STUDY, 3));
        if (OpenStudy(header)) return TRUE;
        CouldNotOpen(header);
        return FALSE;
    }
    // Only a folder the conversion made is removed; a stopped conversion made none or
    // leaves nothing half written.
    if (!newFolder.empty()) {
        std::error_code ec;
        // Read-only files are cleared down to the conversion's depth first; Exists is checked
        // afterwards because remove_all can fail part way.
        ClearReadOnly(newFolder, kRemovalDepth);
        fs::remove_all(newFolder, ec);
        if (ec || Exists(newFolder))
            apx::core::ShowErrorMessage(IDS_CANNOT_DELETE_DIRECTORY, IDS_ERROR, newFolder.c_str(),
                                        nullptr);
    }
    // A stop by the user shows no failure box.
    if (result != kConversionStopped) {
        CString failed;
        failed.Format(apx::platform::loadString(IDS_FAILED_TO_CONVERT_STUDY).c_str(),
                      previousHeader.c_str());
        // The log names the errors that made it fail; the box says where it is.
        if (!failedLog.empty())
            failed += ("\nThe conversion log is \"" + failedLog + "\".").c_str();
        apx::core::ShowMessageBox(failed, apx::platform::loadString(IDS_ERROR).c_str(), nullptr,
                                  MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
}

BOOL CStudyApp::OpenRecentStudy(UINT id) {
    // When entry 0 is empty, the id 33024 maps to entry 1; otherwise it maps to entry 0.
    const int index = static_cast<int>(id) - (m_recent.Entry(0).empty() ? 33023 : 33024);
    // Returning TRUE for an id with no entry means the command was handled, with nothing done.
    if (index < 0 || index >= apx::app::RecentStudyList::kCount) return TRUE;
    const std::string entry = apx::app::StudyHeaderFile(m_recent.Entry(index));
    if (entry.empty()) return TRUE;
    if (m_pOpenStudy != nullptr) {
        // Choosing the study that is already open only saves it; it is not closed and reopened.
        if (apx::app::SamePath(apx::app::FolderOf(entry), m_pOpenStudy->GetStudyFolder())) {
            SaveStudy(nullptr);
            return TRUE;
        }
        if (!CloseStudy()) return FALSE;
    }
    const std::string settings = apx::app::StudySettingsPath(entry);
    // Each missing file is reported separately, the settings file first.
    if (IsFile(entry) && IsFile(settings)) return OpenStudy(entry);
    if (!IsFile(settings)) CouldNotOpen(settings);
    if (!IsFile(entry)) CouldNotOpen(entry);
    return FALSE;
}

// ---- Saving

BOOL CStudyApp::SaveStudy(const char* folder) {
    // With no study there is nothing to save, which counts as success.
    if (m_pOpenStudy == nullptr) return TRUE;
    CWaitCursor wait;
    for (POSITION t = GetFirstDocTemplatePosition(); t != nullptr;) {
        CDocTemplate* tpl = GetNextDocTemplate(t);
        for (POSITION d = tpl->GetFirstDocPosition(); d != nullptr;) {
            CDocument* doc = tpl->GetNextDoc(d);
            // Output graphics are never saved with the study; a document without a file has
            // nothing to save to.
            if (std::string(doc->GetRuntimeClass()->m_lpszClassName) == "COutDoc" ||
                doc->GetPathName().IsEmpty())
                continue;
            const std::string own = doc->GetPathName().str();
            // A null folder saves each file in place. Otherwise the file keeps its name in the new
            // folder: "/s/a/scen.dat" with folder "/b" goes to "/b/scen.dat".
            const std::string target =
                folder == nullptr ? own
                                  : apx::app::WithSeparator(folder) + apx::app::FileNameOf(own);
            // The first failed save stops the loop, and the documents after it stay unsaved.
            if (!doc->OnSaveDocument(target.c_str())) return FALSE;
        }
    }
    return TRUE;
}

// ---- Closing

BOOL CStudyApp::CloseStudyDocuments(BYTE flags) {
    const auto tableOf = [](CDocument* doc) { return dynamic_cast<CStaticDoc*>(doc); };
    // At study level the tables' form views close first, so a refusal stops before any document
    // has closed.
    if (flags & apx::app::kLevelStudy) {
        for (POSITION t = GetFirstDocTemplatePosition(); t != nullptr;) {
            auto* tpl = dynamic_cast<CMDTNoView*>(GetNextDocTemplate(t));
            for (POSITION d = tpl != nullptr ? tpl->GetFirstDocPosition() : nullptr;
                 d != nullptr;) {
                CStaticDoc* table = tableOf(tpl->GetNextDoc(d));
                if (table != nullptr && (table->GetRelationKind() & flags) &&
                    !table->CloseFormViews())
                    return FALSE;
            }
        }
    }
    // Closing one document may close others: look again from the start after each.
    for (;;) {
        CDocument* next = nullptr;
        for (POSITION t = GetFirstDocTemplatePosition(); t != nullptr && next == nullptr;) {
            CDocTemplate* tpl = GetNextDocTemplate(t);
            for (POSITION d = tpl->GetFirstDocPosition(); d != nullptr && next == nullptr;) {
                CDocument* doc = tpl->GetNextDoc(d);
                CStaticDoc* table = tableOf(doc);
                // A table is taken when its relation kind shares a bit with flags; any other
                // document is taken unless it is the study itself.
                if (table != nullptr ? (table->GetRelationKind() & flags) != 0
                                     : doc != m_pOpenStudy)
                    next = doc;
            }
        }
        if (next == nullptr) return TRUE;
        if (tableOf(next) != nullptr) {
            if (!CloseDocWithDependants(next)) return FALSE;
        } else {
            // A refused save prompt stops the close; setting m_bAutoDelete makes OnCloseDocument
            // delete the document.
            if (!next->SaveModified()) return FALSE;
            next->m_bAutoDelete = TRUE;
            next->OnCloseDocument();
        }
    }
}

BOOL CStudyApp::CloseStudy() {
    if (CStudyDoc* study = m_pOpenStudy) {
        // The study-level tables close first, then every other document apart from the study.
        if (!CloseStudyDocuments(apx::app::kLevelStudy) || !CloseStudyDocuments(0)) return FALSE;
        const BOOL autoDelete = study->m_bAutoDelete;
        // m_bAutoDelete is set so that OnCloseDocument deletes the study; after a failed save it
        // is restored, leaving the study as it was.
        study->m_bAutoDelete = TRUE;
        if (m_bSaveOnClose && !SaveStudy(nullptr)) {
            study->m_bAutoDelete = autoDelete;
            return FALSE;
        }
        UpdateRecentStudyList(study->GetPathName().str());
        m_pOpenStudy = nullptr;
        study->OnCloseDocument();
        // The document lists return to the no-study state, with units 0.
        m_pDocLists->ClearStudyList();
        m_pDocLists->SetStudy(std::string(), 0);
    }
    // A refused close keeps the study with its error log.
    apx::core::CloseErrorLog();
    m_pErrorLog.reset();
    if (CMainFrame* frame = Frame(m_pMainWnd)) {
        // The process-log menus change only when the frame took the no-study menu.
        if (frame->SetMenuState(IDR_MAINFRAME, 0)) SetProcessLogMenus(frame->GetNoStudyMenu());
        frame->SetWindowText(apx::platform::loadString(IDR_MAINFRAME).c_str());
    }
    // With autosave enabled, this stops the timer; m_pOpenStudy is already null, so no save
    // happens.
    SetBackupTimer(0);
    // With no study open, the map reverts to a default-constructed one with no origin set.
    SetStudyMap();
    return TRUE;
}

// ---- Study map and autosave

BOOL CStudyApp::SetStudyMap() {
    apx::core::ApxMap map;
    if (m_pOpenStudy != nullptr)
        map.SetOrigin(m_pOpenStudy->GetHeader().origin.lat, m_pOpenStudy->GetHeader().origin.lon,
                      true);
    apx::core::StudyMap() = map;
    return TRUE;
}

BOOL CStudyApp::SetBackupTimer(int minutes) {
    // With autosave disabled nothing happens, and a running timer is not stopped either.
    if (!m_autosave.enabled) return TRUE;
    // Every call saves the open study first; the result of that save is ignored.
    if (m_pOpenStudy != nullptr) SaveStudy(nullptr);
    if (minutes > 0) {
        if (m_pMainWnd == nullptr ||
            m_pMainWnd->SetTimer(kAutosaveTimer, static_cast<UINT>(minutes) * 60000u,
                                 &CStudyApp::OnAutosaveTick) == 0) {
            apx::core::ShowMessageBox(CString(apx::platform::loadString(IDS_RESOURCE_MISSING)),
                                      nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        m_nBackupTimerId = kAutosaveTimer;
        // The minutes are kept, so that OpenStudy's SetBackupTimer(m_autosave.minutes) resumes the
        // same interval.
        m_autosave.minutes = minutes;
        return TRUE;
    }
    // Zero or negative minutes stop a running timer; KillTimer failing gives FALSE and keeps the
    // id.
    if (m_nBackupTimerId != 0) {
        if (m_pMainWnd != nullptr &&
            !m_pMainWnd->KillTimer(static_cast<UINT_PTR>(m_nBackupTimerId)))
            return FALSE;
        m_nBackupTimerId = 0;
    }
    return TRUE;
}

// A tick of the autosave timer; what it says is shown only when the save worked.
void CStudyApp::OnAutosaveTick(HWND, UINT, UINT_PTR, DWORD) {
    // A static timer callback, so the application is found through AfxGetApp.
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app == nullptr || app->m_pOpenStudy == nullptr || !app->SaveStudy(nullptr)) return;
    if (CMainFrame* frame = Frame(app->m_pMainWnd))
        frame->SetPaneText(ID_SEPARATOR, "Study autosave completed");
}

// ---- Views

int CStudyApp::CollectViews(std::vector<CView*>& out, const CRuntimeClass* docClass,
                            const CRuntimeClass* viewClass) const {
    out.clear();
    for (POSITION t = GetFirstDocTemplatePosition(); t != nullptr;) {
        CDocTemplate* tpl = GetNextDocTemplate(t);
        for (POSITION d = tpl->GetFirstDocPosition(); d != nullptr;) {
            CDocument* doc = tpl->GetNextDoc(d);
            // A null docClass or viewClass lets every document or view through.
            if (docClass != nullptr && !doc->IsKindOf(docClass)) continue;
            for (POSITION v = doc->GetFirstViewPosition(); v != nullptr;) {
                CView* view = doc->GetNextView(v);
                if (viewClass == nullptr || view->IsKindOf(viewClass)) out.push_back(view);
            }
        }
    }
    return static_cast<int>(out.size());
}

// ---- Commands

void CStudyApp::OnFileNewStudy() {
    // The setup runs only when the new study actually opened.
    if (!NewOrOpenStudy(TRUE) || m_pOpenStudy == nullptr) return;
    m_pOpenStudy->SetupStudy(TRUE);
    // The map is refreshed because Study Setup may have changed the origin.
    SetStudyMap();
}

void CStudyApp::OnFileOpenStudy() { NewOrOpenStudy(FALSE); }

void CStudyApp::OnFileSaveStudy() {
    if (m_pOpenStudy != nullptr) SaveStudy(nullptr);
}

void CStudyApp::OnFileCloseStudy() {
    if (!CloseStudy()) return;
    UpdateRecentStudyList(std::string());
    // Without a study no record is shown: none is modified either.
    if (CMainFrame* frame = Frame(m_pMainWnd)) {
        for (UINT pane : {CMainFrame::ID_INDICATOR_STATE, CMainFrame::ID_INDICATOR_KIND,
                          CMainFrame::ID_INDICATOR_COUNT})
            frame->SetPaneText(pane, "");
    }
}

void CStudyApp::OnRecentStudy(UINT id) { OpenRecentStudy(id); }

// The study commands are enabled only while a study is open.
void CStudyApp::OnUpdateStudyOpen(CCmdUI* ui) { ui->Enable(m_pOpenStudy != nullptr); }
