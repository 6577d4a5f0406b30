// The application's About box, its Options and the study's File Locations and Zontra
// Parameters.
#include "apx/app/dialogs/options_dlg.h"
#include "apx/app/dialogs/tools_dlgs.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/views/apx_form_view.h"
#include "platform/qt/bars.h"

void CStudyApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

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
    if (dlg.DoModal() == IDOK) ApplyOptions(dlg.m_options);
}

void CStudyApp::ApplyOptions(const AppOptions& o) {
    if (o.autosave) {
        m_autosave.enabled = true;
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
    if (m_pOpenStudy == nullptr) return;
    CFileLocationsDlg dlg(m_pOpenStudy);
    dlg.DoModal();
}

void CStudyApp::OnSetupZontraParameters() {
    if (m_pOpenStudy == nullptr) return;
    CZontraDlg dlg(m_pOpenStudy);
    dlg.DoModal();
}
