#pragma once
// CMainFrame: the program's one top-level window. A multiple-document frame with the menu
// bar in its states (no study 10000, study open 101; the graphics and process-log windows
// bring 102 to 104), the toolbar and the five status panes, whose layout it keeps in the
// profile. It receives run control's messages for the application's run manager and shows
// the status dialog of a local run, switches the Aircraft menus between the aircraft types
// and opens the study's tables for its menu commands.
#include <memory>
#include <mutex>
#include <vector>

#include "apx/app/frame/frame_menus.h"
#include "apx/app/frame/run_servers.h"
#include "apx/core/tables/sorted_key_array.h"
#include "platform/qt/frame.h"

class CStaticDoc;
class RunStatusWindow;
class CMainFrameCommands;

// Run control's messages to the main frame.
enum : UINT {
    WM_RUN_JOBSTATUS = 1125,  // job index, status value
    WM_RUN_JOBFAILED = 1126,  // scenario position, code
    WM_RUN_JOBDONE = 1130,    // scenario position
    WM_RUN_NOTIFY = 1131,     // two integers
};

// The run state the Run Start dialog and run control share through the frame.
struct MainFrameRunState {
    BOOL dispatch = TRUE;  // run control may start its next dispatcher pass
    std::int64_t distributedStart = 0;
    std::int64_t distributedEnd = 0;
    std::vector<BYTE> scenarioStatus;        // 0 waiting, 1 running, 2 done, 16 failed
    std::vector<CString> selectedScenarios;  // identifiers padded to 40, in selection order
    BOOL aborted = FALSE;                    // set by every Abort
    std::int64_t runStart = 0;               // seconds; 0 when not taken
    std::int64_t runEnd = 0;
    BOOL standalone = TRUE;  // 1 local run, 0 distributed
    BOOL multithreaded = FALSE;
    BOOL serversConnected = FALSE;
    CString runningScenario;
    CString runningCase;
    int runningParts = 1;       // the processes the running case is computed in
    int computeResult = 75300;  // the last compute's code; 75300 is success
    BOOL runFailed = FALSE;
    int counters[10] = {};
    apx::core::SortedKeyArray casesToRun{10, true, 'S'};
    int cellCount = 0;            // the cells of the distributed case in use
    int kindCells[5] = {};        // its cells of contour, standard, detailed, population, location
    long long contourPoints = 0;  // the points of its fixed contour grid
    std::vector<RunJobCell> cells;  // RunServerState::kMaxCells of them
    CString sharePath;              // the case's flight-path file from the study folder's parent
};

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    static constexpr UINT IDR_STUDYMENU = 101;
    // The profile name of the frame's placement.
    static constexpr const char* kPlacementName = "CMainFrame";
    static constexpr const char* kWindowClassName = "__wcnCMainFrameAPX50";
    // The status panes after the message pane: record state, data kind or row count,
    // count or selection, and one never written.
    static constexpr UINT ID_INDICATOR_STATE = 33018;
    static constexpr UINT ID_INDICATOR_KIND = 33019;
    static constexpr UINT ID_INDICATOR_COUNT = 33020;
    static constexpr UINT ID_INDICATOR_SPARE = 33021;

    CMainFrame();
    ~CMainFrame() override;

    // The study menu, the window with its title and icon, the no-study menu and the
    // accelerators of `idResource`, then the toolbar and status bar as the profile left
    // them; FALSE when any is missing.
    BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;

    // Between the study menu (101) and the no-study menu (10000); with a study open its
    // aircraft type is applied. FALSE for another id or an accelerator table that cannot be
    // loaded, and when no menu was shown before.
    BOOL SetMenuState(UINT menuId, UINT accelId);
    UINT GetCurrentMenuId() const { return m_nCurrentMenu; }
    CMenu* GetStudyMenu() { return &m_studyMenu; }
    CMenu* GetNoStudyMenu() { return m_pNoStudyMenu; }
    // The recent-study entries of the no-study menu's File popup.
    void UpdateRecentStudyMenu();
    // The aircraft-type switch on the shown menu, menus 102 to 104 and both frame menus.
    void SwitchAircraftType(apx::app::AircraftType type);
    // Run by the child frames when the last child is deactivated.
    void RebuildWindowMenu();

    // The index of the pane; 0 is the message pane. Empty text shows two blanks; panes
    // widen to fit and never narrow. -1 for an unknown pane.
    int SetPaneText(UINT paneId, const char* text);

    void ShowRunStatusDlg();
    void CloseRunStatusDlg();
    // The run has ended: its status window, shown if it was not, says how and stays open.
    void EndRunStatusDlg(const CString& outcome);
    // The status window's lists again from the run state.
    void RefreshRunStatus();
    // The local run's status dialog while it exists (one for the process).
    static RunStatusWindow* GetRunStatusDlg();

    // A study table by its template string, in a subfolder of the study when given, with
    // a window of that template when asked; the failure to open is reported.
    CStaticDoc* OpenTableDocument(UINT templateId, const char* subfolder, BOOL withView);

    // Closes the study (asking as it does) and keeps the bars' state and the placement in
    // the profile; FALSE keeps everything open, as it does behind a modal wait.
    BOOL PrepareToClose();
    BOOL OnQueryEndSession() { return PrepareToClose(); }
    // The print preview's flag, set while the framework shows it.
    void OnSetPreviewMode(BOOL entering) override;
    BOOL IsPreviewMode() const { return m_bPreview; }
    // File > Print Setup: the page setup of the program's printer.
    void OnFilePrintSetup();

    // Brings the window (and its active modal dialog) to the front, restoring it when
    // minimised: what a second start asks of the running one.
    void BringToFront();

    // The frame's own handlers, then the table-opening menu commands.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    CMainFrameCommands& Commands() { return *m_commands; }

    MainFrameRunState& RunState() { return m_run; }

    // The run servers (frame/run_servers.cpp). Closes every connection and connects the
    // servers of the profile again: TRUE when at least one connection was made.
    BOOL ConnectRunServers();
    // Sends the text with its zero byte to server `index`; an empty text sends the last one
    // again. Nothing happens for a server without a connection.
    void SendToServer(const CString& text, int index);
    LRESULT OnSocketMessage(WPARAM code, LPARAM data);
    RunServerState& Servers() { return m_servers; }
    // A distributed job of `cellCount` cells numbered from 0, all waiting, for run manager
    // `runs`; the job's earlier replies are forgotten. `jobPath` becomes the share path.
    void BeginDistributedJob(const CString& jobPath, int cellCount, RunControl* runs);
    // The distributed job is over: replies change nothing any more.
    void EndDistributedJob();
    // Servers that closed lose their cells. A cell sent `staleSeconds` ago or more that its
    // server has not called running, and a cell a server has held for `holdSeconds` or more
    // however often it spoke, waits again for another server; the server is used no more.
    void RecallCells(std::int64_t now, std::int64_t staleSeconds, std::int64_t holdSeconds);
    // Run by a server socket that is about to delete itself.
    void ForgetServerSocket(const CServerSocket* socket);
    // Held by run control's dispatcher while it works on its copy of the job cells.
    std::mutex& DispatcherLock() { return m_dispatcherLock; }

protected:
    BOOL OnCreateBars();
    void OnClose();
    void OnAircraftType(UINT id);
    void OnWindowCloseAll();
    void OnUpdateWindowCommand(CCmdUI* ui);
    void OnUpdateFonts(CCmdUI* ui);
    LRESULT OnJobStatus(WPARAM index, LPARAM value);
    LRESULT OnJobFailed(WPARAM position, LPARAM code);
    LRESULT OnJobDone(WPARAM position, LPARAM);
    LRESULT OnRunNotify(WPARAM first, LPARAM second);
    DECLARE_MESSAGE_MAP()

private:
    void CloseRunServers();
    // A reply moves its cell on; the status file, the status dialog, the completion and the
    // next dispatch follow once the replies that came together are taken.
    void HandleServerReply(int server, const std::string& text);
    // The server gave back a cell it was sent; after kMaxReturnedCells it is used no more.
    void CellReturned(int server);
    void CatchUpWithReplies();
    // Asks for CatchUpWithReplies once the messages queued now are handled.
    void CatchUpLater();
    RunJobCell* FindCell(int number);
    ServerEntry* Server(int index);
    void ServerClosed(int server);
    void WriteComputeStatus() const;
    void CompleteDistributedJob();
    void SendJob(const ServerJob& job);
    CMenu m_studyMenu;
    CMenu* m_pNoStudyMenu = nullptr;
    UINT m_nCurrentMenu = 0;
    UINT m_nAccelId = 0;
    BOOL m_bPreview = FALSE;
    MainFrameRunState m_run;
    RunServerState m_servers;
    std::mutex m_dispatcherLock;
    std::unique_ptr<CMainFrameCommands> m_commands;
};
