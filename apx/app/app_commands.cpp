// The application's About box, its Options, the study's File Locations and Zontra
// Parameters, and the graphics library's folders.
#include "apx/app/dialogs/options_dlg.h"
#include "apx/app/dialogs/tools_dlgs.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/values/apx_map.h"
#include "graph/tracks/track_data_host.h"
#include "platform/base/safe_path.h"
#include "platform/qt/bars.h"

// Fills the graphics library's folders from the program folder and the open study. The case and
// output folders are set three ways: the study folder itself when the output-graphics name is
// blank, the named child folder with a trailing separator when childPath accepts the name, and
// empty when no study is open or the name is refused.
void CStudyApp::OnGraphInitPath(graph::GraphPaths& paths) const {
    CString name = m_strOutputGraphicsDir;
    name.TrimRight();
    paths.apxPath = m_strProgramFolder;
    paths.studyPath = GetStudyPath();
    // Clearing first means any branch that finds no folder leaves casePath empty, not the value
    // from an earlier call.
    paths.casePath.clear();
    // The output folder must lie inside the study: a name such as ".." gives none.
    if (paths.studyPath.empty()) {
    } else if (name.IsEmpty()) {
        paths.casePath = paths.studyPath;
    } else if (const auto folder = apx::platform::childPath(paths.studyPath, name.str())) {
        // Joining an empty part makes std::filesystem add a trailing separator, so "study/out"
        // becomes "study/out/".
        paths.casePath = (*folder / "").string();
    }
    paths.outputPath = paths.casePath;
    paths.map = apx::core::StudyMap();
}

void CStudyApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

// Gathers the options from the form-view statics and the application's members. The bar states are
// read only when the main window is a CFrameWnd that has those bars; otherwise the AppOptions
// defaults stay.
AppOptions CStudyApp::CurrentOptions() const {
    AppOptions o;
    o.confirmCommit = CAPXFormView::s_bConfirmCommit;
    o.confirmDelete = CAPXFormView::s_bConfirmDelete;
    o.autosave = m_autosave.enabled ? TRUE : FALSE;
    o.interval = m_autosave.minutes;
    o.noiseAtCursor = m_bNoiseAtCursor;
    o.disableWarnings = m_bDisableWarnings;
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) {
        if (CStatusBar* status = frame->GetStatusBar()) o.statusBar = status->IsVisible();
        if (CToolBar* tools = frame->GetToolBar()) {
            o.toolBar = tools->IsVisible();
            o.toolBarStyle = tools->GetBarStyle();
        }
    }
    return o;
}

void CStudyApp::OnWindowOptions() {
    COptionsDlg dlg(CurrentOptions());
    // Only OK applies the edited copy; Cancel changes nothing.
    if (dlg.DoModal() == IDOK) ApplyOptions(dlg.m_options);
}

void CStudyApp::ApplyOptions(const AppOptions& o) {
    if (o.autosave) {
        m_autosave.enabled = true;
        // The timer starts only when none runs and a study is open; without a study only the
        // interval is stored. A running timer is restarted only when the interval changes.
        if (m_nBackupTimerId == 0) {
            if (m_pOpenStudy != nullptr)
                SetBackupTimer(o.interval);
            else
                m_autosave.minutes = o.interval;
        } else if (o.interval != m_autosave.minutes) {
            SetBackupTimer(o.interval);
        }
    } else {
        // Stopping the timer saves the open study once more.
        if (m_nBackupTimerId != 0) SetBackupTimer(0);
        m_autosave.enabled = false;
    }
    CAPXFormView::s_bConfirmCommit = o.confirmCommit;
    CAPXFormView::s_bConfirmDelete = o.confirmDelete;
    m_bNoiseAtCursor = o.noiseAtCursor;
    m_bDisableWarnings = o.disableWarnings;
    // Without a frame window the bar settings are skipped, but the options above are already
    // stored.
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (frame == nullptr) return;
    if (CStatusBar* status = frame->GetStatusBar(); status != nullptr && status->IsVisible() != o.statusBar)
        status->Show(o.statusBar);
    if (CToolBar* tools = frame->GetToolBar()) {
        if (tools->IsVisible() != o.toolBar) tools->Show(o.toolBar);
        if (tools->GetBarStyle() != o.toolBarStyle) tools->SetBarStyle(o.toolBarStyle);
    }
}

void CStudyApp::OnSetupFileLocations() {
    // Both setup commands do nothing when no study is open.
    if (m_pOpenStudy == nullptr) return;
    CFileLocationsDlg dlg(m_pOpenStudy);
    dlg.DoModal();
}

void CStudyApp::OnSetupZontraParameters() {
    if (m_pOpenStudy == nullptr) return;
    CZontraDlg dlg(m_pOpenStudy);
    dlg.DoModal();
}
