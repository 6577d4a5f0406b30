/*
 * Shows a run's progress in two windows. CRStsDlg follows a standalone run: a one-second timer
 * refills the waiting and done scenario lists from the run manager, reads the running scenario and
 * case from the main frame's run state, and shows the phase and percentage from the progress file
 * that compute writes in the case folder. Abort, close and ShowRunEnd stop the timer; ShowRunEnd
 * also sets m_ended, after which timer ticks and Abort do nothing and Close destroys the window.
 * CRunMultiStsDlg follows a distributed run, with one row per profile server built from the run
 * state's cells, an overall percentage, and scenario lists rebuilt from the selection and its
 * statuses. A file-level pointer holds the CRStsDlg most recently constructed, for Current.
 */
#include "apx/run/run_status_dlgs.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/core/text/error_report.h"
#include "apx/res/ids.h"
#include "apx/run/console_launch.h"
#include "apx/run/result_merge.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_wait_dlgs.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/listbox.h"
#include "platform/qt/listctrl.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;
using namespace apx::run;

namespace apx::run {

// Parts runs write a file with the "_00" suffix; runningParts above 1 chooses it, both in
// ShowProgress and in DeleteProgressFile.
std::string ProgressFileName(const std::string& scenario, const std::string& caseId, bool parts) {
    // The file compute writes, in the letter case it has.
    return platform::namedFilePath(cases::StudyFolder() / scenario / caseId,
                                   parts ? "update_status_00.txt" : "update_status.txt")
        .string();
}

}  // namespace apx::run

namespace {

constexpr UINT_PTR kStatusTimer = 1;
// Set by each constructor and cleared only by the destructor of that same dialog, so destroying an
// older dialog does not clear a newer one.
CRStsDlg* g_current = nullptr;

::CScenarioDoc* Scenarios() {
    return dynamic_cast<::CScenarioDoc*>(
        apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
}

// The cases of the scenario's annualization table; empty when it cannot be opened.
std::vector<std::string> CasesOf(const CString& scenario) {
    ::CScenarioDoc* doc = Scenarios();
    return doc != nullptr ? doc->GetScenarioCases(scenario) : std::vector<std::string>();
}

// The phases whose percentage the window shows.
bool IsShownPhase(const std::string& phase) {
    // A first line in the progress file that is not one of these phases leaves the phase and
    // percentage text as they were.
    static const char* const kPhases[] = {"POPULATION POINT GRID", "CONTOUR GRID",
                                          "SCREENING POINT GRID",  "LOCATION POINT GRID",
                                          "FIXED POINT GRID",      "STANDARD POINT GRID",
                                          "DETAILED POINT GRID"};
    for (const char* p : kPhases)
        if (phase == p) return true;
    return false;
}

std::string RightTrimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

// ---- CRStsDlg

IMPLEMENT_DYNAMIC(CRStsDlg, CDialog)

BEGIN_MESSAGE_MAP(CRStsDlg, CDialog)
ON_COMMAND(IDC_RUN_ABORT, OnAbort)
ON_MESSAGE(kAbortRunMessage, OnAbortMessage)
ON_WM_TIMER()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CRStsDlg::CRStsDlg(CWnd* parent)
    : CDialog(IDD_RUN_STATUS, parent),
      m_runManager(
          dynamic_cast<RunManager*>(dynamic_cast<CStudyApp*>(AfxGetApp()) != nullptr
                                        ? dynamic_cast<CStudyApp*>(AfxGetApp())->GetRunManager()
                                        : nullptr)) {
    // Current returns this dialog until another one is constructed or this one is destroyed.
    g_current = this;
}

CRStsDlg::~CRStsDlg() {
    if (g_current == this) g_current = nullptr;
}

CRStsDlg* CRStsDlg::Current() { return g_current; }

BOOL CRStsDlg::CreateStatusWindow() { return Create(IDD_RUN_STATUS, m_pParentWnd); }

BOOL CRStsDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    RefreshRunLists(FALSE);
    CenterWindow();
    SetDlgItemText(IDC_RUN_PHASE, "Initializing...");
    StartStatusTimer();
    return result;
}

void CRStsDlg::ShowStatusWindow() {
    ShowWindow(SW_SHOW);
    SetFocus();
}

// Ticks every 1000 ms into OnTimer; DeleteProgressFile and ShowRunEnd kill it.
void CRStsDlg::StartStatusTimer() { m_timer = SetTimer(kStatusTimer, 1000); }

// With a nonzero close the window is destroyed and nothing is refilled. Otherwise 0 means a list
// control or the run manager is missing, and 1 means the lists were refilled.
int CRStsDlg::RefreshRunLists(BOOL close) {
    if (close) {
        DestroyWindow();
        return 1;
    }
    auto* waiting = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_WAITING));
    auto* done = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_DONE));
    if (waiting == nullptr || done == nullptr || m_runManager == nullptr) return 0;
    try {
        m_runManager->FillScenarioList(*waiting, TRUE);
        m_runManager->FillScenarioList(*done, FALSE);
    } catch (const apx::core::CSoftwareException&) {
        // Reported where raised; the lists show what was filled.
    }
    CString running;
    std::int16_t first = 0;
    std::int16_t second = 0;
    // When no scenario is running the labels keep their text; otherwise the case label shows the
    // scenario's first case from its table.
    if (m_runManager->GetRunningScenario(running, first, second, 0) < 0) return 1;
    SetDlgItemText(IDC_RUN_SCENARIO, running);
    m_scenario = running;
    const std::vector<std::string> cases = CasesOf(running);
    if (!cases.empty()) SetDlgItemText(IDC_RUN_CASE, Trimmed(cases.front().c_str()).c_str());
    return 1;
}

void CRStsDlg::OnTimer(UINT id) {
    const MainFrameRunState* state = TheRunState();
    if (id != kStatusTimer || state == nullptr || m_ended) return;
    // The lists follow the run as its scenarios wait, run and end.
    RefreshRunLists(FALSE);
    const CString runningCase = Trimmed(state->runningCase).c_str();
    const CString runningScenario = Trimmed(state->runningScenario).c_str();
    // m_changes counts the ticks on which the running case or scenario differs from the one last
    // seen. OnClose compares this count with the scenario's number of cases.
    if (runningCase != m_case || runningScenario != m_scenario) ++m_changes;
    m_case = runningCase;
    if (auto* waiting = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_WAITING))) {
        // The refill can put the running scenario back among the waiting ones, so it is taken out
        // again here.
        const int at = waiting->FindStringExact(-1, runningScenario);
        if (at >= 0) waiting->DeleteString(static_cast<UINT>(at));
    }
    SetDlgItemText(IDC_RUN_CASE, runningCase);
    SetDlgItemText(IDC_RUN_SCENARIO, runningScenario);
    m_scenario = runningScenario;
    ShowProgress();
}

void CRStsDlg::ShowProgress() {
    const MainFrameRunState* state = TheRunState();
    std::ifstream file(ProgressFileName(m_scenario.str(), m_case.str(),
                                        state != nullptr && state->runningParts > 1));
    if (!file) return;
    std::string phase;
    std::string percent;
    std::getline(file, phase);
    std::getline(file, percent);
    // The phase is cut to 254 characters and its trailing spaces, CRs and tabs are removed, so a
    // line ending with CR LF still matches a phase name.
    phase = RightTrimmed(phase.substr(0, 254));
    if (!IsShownPhase(phase)) return;
    SetDlgItemText(IDC_RUN_PHASE, phase.c_str());
    char text[16];
    // atoi turns text that is not a number into 0; any int fits in the 16-byte buffer.
    std::snprintf(text, sizeof text, "%d", std::atoi(percent.substr(0, 254).c_str()));
    SetDlgItemText(IDC_RUN_PERCENT, text);
}

void CRStsDlg::DeleteProgressFile() {
    // The timer is stopped first so that no tick calls ShowProgress after the file is gone.
    KillTimer(kStatusTimer);
    m_timer = 0;
    const MainFrameRunState* state = TheRunState();
    if (state == nullptr) return;
    const fs::path file = ProgressFileName(Trimmed(state->runningScenario),
                                           Trimmed(state->runningCase), state->runningParts > 1);
    // Through the case folder opened below the study: a link in its place leads nowhere.
    OpenStudyFolder(file.parent_path()).Remove(file.filename().string());
}

void CRStsDlg::ShowRunEnd(const CString& outcome) {
    KillTimer(kStatusTimer);
    m_timer = 0;
    // From here on OnTimer and OnAbort do nothing and OnClose destroys the window.
    m_ended = TRUE;
    RefreshRunLists(FALSE);
    for (int id : {IDC_RUN_SCENARIO, IDC_RUN_CASE, IDC_RUN_PHASE, IDC_RUN_PERCENT})
        SetDlgItemText(id, "");
    // An edit's lines end with CR LF.
    CString lines = outcome;
    lines.Replace("\n", "\r\n");
    SetDlgItemText(IDC_RUN_OUTCOME, lines);
    if (CWnd* text = GetDlgItem(IDC_RUN_OUTCOME)) text->ShowWindow(SW_SHOW);
    if (CWnd* abort = GetDlgItem(IDC_RUN_ABORT)) abort->ShowWindow(SW_HIDE);
    if (CWnd* close = GetDlgItem(IDCANCEL)) {
        close->ShowWindow(SW_SHOW);
        close->SetFocus();
    }
}

void CRStsDlg::OnAbort() {
    if (m_ended) return;
    // The steps run in order: the progress file goes, the aborted flag is set (PumpMessages
    // returns it), every console process is terminated, and any modal message still open is
    // closed.
    DeleteProgressFile();
    if (MainFrameRunState* state = TheRunState()) state->aborted = TRUE;
    ConsoleProcessList::Instance().TerminateAll();
    if (ModalMessageDlg().IsModalRunning()) ModalMessageDlg().EndDialog(IDOK);
}

LRESULT CRStsDlg::OnAbortMessage(WPARAM, LPARAM) {
    OnAbort();
    return 0;
}

void CRStsDlg::OnClose() {
    if (m_ended) {
        // The run is over: the window goes, the next run makes a new one.
        DestroyWindow();
        return;
    }
    const MainFrameRunState* state = TheRunState();
    if (state != nullptr) {
        const std::vector<std::string> cases = CasesOf(state->runningScenario);
        // Every case of the scenario has run: it moves to the done list.
        if (!cases.empty() && static_cast<std::int32_t>(cases.size()) == m_changes) {
            const std::string scenario = Trimmed(state->runningScenario);
            auto* waiting = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_WAITING));
            auto* done = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_DONE));
            if (done != nullptr) done->AddString(scenario.c_str());
            if (waiting != nullptr) {
                const int at = waiting->FindStringExact(-1, scenario.c_str());
                if (at >= 0) waiting->DeleteString(static_cast<UINT>(at));
            }
            m_changes = 0;
        }
    }
    DeleteProgressFile();
    if (ModalMessageDlg().IsModalRunning()) ModalMessageDlg().EndDialog(IDCANCEL);
}

// Runs pending Qt events so the window stays responsive. It returns 1 once an abort has set the
// run state's flag, so a polling caller can stop.
int CRStsDlg::PumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const MainFrameRunState* state = TheRunState();
    return state != nullptr && state->aborted ? 1 : 0;
}

// ---- CRunMultiStsDlg

namespace {

// The host name of an address up to its first dot; the address itself when the lookup fails.
std::string ShortHostName(const std::string& address) {
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(address));
    std::string name = info.error() == QHostInfo::NoError ? info.hostName().toStdString() : address;
    const size_t dot = name.find('.');
    // An address that stays an address keeps its dots.
    if (dot != std::string::npos && dot > 0 && name != address) name.erase(dot);
    return name;
}

CProfileMgr* Profile() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetProfileMgr() : nullptr;
}

int ServerCount() {
    int count = 0;
    if (CProfileMgr* profile = Profile())
        profile->GetAppKeyInt("APXServers", "NumberOfServers", count);
    return count;
}

}  // namespace

IMPLEMENT_DYNAMIC(CRunMultiStsDlg, CDialog)

BEGIN_MESSAGE_MAP(CRunMultiStsDlg, CDialog)
ON_BN_CLICKED(IDC_RUN_ABORT, OnAbort)
END_MESSAGE_MAP()

CRunMultiStsDlg::CRunMultiStsDlg(CWnd* mainFrame) : CDialog(IDD_RUN_MULTI_STATUS, mainFrame) {}

BOOL CRunMultiStsDlg::OnInitDialog() {
    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_RUN_SERVERS))) {
        CRect area;
        list->GetClientRect(&area);
        // Four equal columns share the client width: 400 pixels give 100 each.
        const int width = area.Width() / 4;
        int column = 0;
        for (const char* heading : {"Servers", "Current Cell", "Cells Completed", "Status"})
            list->InsertColumn(column++, heading, LVCFMT_CENTER, width);
    }
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(kProgressBarId))) {
        bar->SetRange(0, 100);
        bar->SetStep(1);
    }
    RefreshServerList();
    CenterWindow();
    return CDialog::OnInitDialog();
}

int CRunMultiStsDlg::RefreshServerList() {
    const MainFrameRunState* state = TheRunState();
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_RUN_SERVERS));
    if (state == nullptr || list == nullptr) return 1;
    SetDlgItemInt(IDC_RUN_CELLS, static_cast<UINT>(state->cellCount));
    list->DeleteAllItems();
    const int servers = ServerCount();
    // Capping at the vector's size keeps the index in range when cellCount is larger than the
    // cells held.
    const int cells = std::min<int>(state->cellCount, static_cast<int>(state->cells.size()));
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    int total = 0;
    for (int i = 0; i < servers; ++i) {
        CString address;
        char key[24];
        std::snprintf(key, sizeof key, "Server%d", i);
        // Server addresses are read from keys Server0 to ServerN-1 of the profile; a row is added
        // even when the address is empty.
        if (Profile() != nullptr) Profile()->GetAppKeyString("APXServers", key, address);
        const int row = list->InsertItem(i, ShortHostName(address.str()).c_str());
        int completed = 0;
        // A cell counts for the server whose connection carried its reply: servers that
        // share an address stay apart.
        for (int c = 0; c < cells; ++c) {
            const RunJobCell& cell = state->cells[static_cast<size_t>(c)];
            if (cell.server != i) continue;
            if (cell.state == kCellRunning) {
                // The current cell is shown 1-based: cell index 4 appears as 5.
                list->SetItemText(row, 1, std::to_string(c + 1).c_str());
                list->SetItemText(row, 3, "Running");
            } else if (cell.state == kCellDone) {
                ++completed;
                ++total;
            } else if (CellFailed(cell.state)) {
                list->SetItemText(row, 3, "Error ");
            }
        }
        // A server the frame marks unavailable shows "Error " even when its cells have all
        // succeeded.
        if (frame != nullptr && i < static_cast<int>(frame->Servers().servers.size()) &&
            !frame->Servers().servers[static_cast<size_t>(i)]->available)
            list->SetItemText(row, 3, "Error ");
        list->SetItemText(row, 2, std::to_string(completed).c_str());
        SetDlgItemInt(IDC_RUN_CELLS_DONE, static_cast<UINT>(total));
    }
    // Example: 10 cells done out of 40 give 25; with no cells the value is 0 rather than a
    // division by zero.
    const int percent = state->cellCount > 0 ? total * 100 / state->cellCount : 0;
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(kProgressBarId))) bar->SetPos(percent);
    SetDlgItemInt(IDC_RUN_PERCENT_DONE, static_cast<UINT>(percent));
    // The case folder's name: the share path's last folder before "flight.pth".
    std::string share = state->sharePath.str();
    const size_t file = share.find_last_of("\\/");
    // Example: "study/S01/flight.pth" loses "/flight.pth" and then shows "S01"; a path with no
    // separator shows as empty.
    share.erase(file == std::string::npos ? 0 : file);
    const size_t folder = share.find_last_of("\\/");
    SetDlgItemText(IDC_RUN_SCENARIO,
                   (folder == std::string::npos ? share : share.substr(folder + 1)).c_str());
    auto* waiting = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_WAITING));
    auto* done = dynamic_cast<CListBox*>(GetDlgItem(IDC_RUN_DONE));
    if (waiting == nullptr || done == nullptr) return 1;
    waiting->ResetContent();
    done->ResetContent();
    // Scenarios pair with statuses by index up to the shorter vector; a status that is neither
    // done nor waiting puts the scenario in neither list.
    for (size_t i = 0; i < state->selectedScenarios.size() && i < state->scenarioStatus.size();
         ++i) {
        const std::string id = Trimmed(state->selectedScenarios[i]);
        if (state->scenarioStatus[i] == kDone)
            done->AddString(id.c_str());
        else if (state->scenarioStatus[i] == kWaiting)
            waiting->AddString(id.c_str());
    }
    return 1;
}

void CRunMultiStsDlg::OnAbort() {
    // Every server is told to abort before the hidden message dialog is ended and the result code
    // is set, and the dialog closes as cancelled.
    RunManager::SendToEveryServer("ClientAbort");
    HiddenModalMessageDlg().OnAbort();
    if (MainFrameRunState* state = TheRunState()) state->computeResult = 406;
    EndDialog(IDCANCEL);
}
