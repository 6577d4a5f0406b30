// Run > Run Start: the run servers are connected first when they are not yet, then the run
// manager lets the user choose the scenarios and runs them.
#include "apx/app/frame/main_frame.h"
#include "apx/app/run_control.h"
#include "apx/app/study_app.h"
#include "platform/qt/cmdtarget.h"

void CStudyApp::OnRunStart() {
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (frame != nullptr && !frame->RunState().serversConnected) frame->ConnectRunServers();
    if (m_pRunManager) m_pRunManager->RunStartCommand();
}

void CStudyApp::OnUpdateRunStart(CCmdUI* ui) { ui->Enable(!m_pRunManager || !m_pRunManager->IsRunning()); }
