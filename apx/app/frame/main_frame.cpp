/*
 * Implements the main frame. LoadFrame builds the menus, title, toolbar and status bar, reading
 * the bars' visibility and tooltip bits from the profile's window-layout section, and
 * PrepareToClose writes them and the placement back. Menu switching moves between the study and
 * no-study menus and reapplies the open study's aircraft type to every loaded menu. Run control's
 * messages go to the application's run manager and then refresh the status window, which lives in
 * one process-wide pointer made on first show and deleted on close. Commands the frame's own map
 * does not handle fall through to its CMainFrameCommands.
 */
#include "apx/app/frame/main_frame.h"

#include <QApplication>
#include <QMainWindow>
#include <QSessionManager>
#include <QWidget>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/frame_commands.h"
#include "apx/app/run_control.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/text_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/bars.h"
#include "platform/qt/dialog.h"
#include "platform/qt/print.h"

namespace {

// The toolbar's 16 places: file, record, edit commands and context help.
const UINT kToolbarButtons[] = {
    ID_FILE_NEW_STUDY,  ID_FILE_OPEN_STUDY,     ID_FILE_SAVE_STUDY,    ID_FILE_PRINT,
    ID_SEPARATOR,       ID_EDIT_COMMIT_RECORD,  ID_EDIT_REVERT_RECORD, ID_SEPARATOR,
    ID_EDIT_ADD_RECORD, ID_EDIT_DELETE_RECORDS, ID_SEPARATOR,          ID_EDIT_CUT,
    ID_EDIT_COPY,       ID_EDIT_PASTE,          ID_SEPARATOR,          ID_CONTEXT_HELP};

// The first entry is the stretching message pane; its width in kPaneWidths is never applied, since
// the loop in OnCreateBars starts at index 1.
const UINT kIndicators[] = {ID_SEPARATOR, CMainFrame::ID_INDICATOR_STATE,
                            CMainFrame::ID_INDICATOR_KIND, CMainFrame::ID_INDICATOR_COUNT,
                            CMainFrame::ID_INDICATOR_SPARE};
// Parallel to kIndicators entry by entry; both arrays must keep the same length, because
// OnCreateBars indexes this one by the other's size.
const int kPaneWidths[] = {0, 90, 100, 100, 50};

// The section index handed to GetSectionName both when the bars' state is read and when it is
// written.
constexpr int kWindowLayoutSection = 3;
// Only these two style bits go to or come from the profile; any other bits in a stored value are
// masked off.
constexpr DWORD kTipBits = CBRS_TOOLTIPS | CBRS_FLYBY;

// Owns the window through a raw pointer: ShowRunStatusDlg releases it from the run manager's
// unique_ptr, and CloseRunStatusDlg or PrepareToClose delete it and reset it to null.
RunStatusWindow* g_runStatusDlg = nullptr;

// Null when the running application is not a CStudyApp, so every caller checks it.
CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

RunControl* TheRunManager() {
    const CStudyApp* app = App();
    return app != nullptr ? app->GetRunManager() : nullptr;
}

// "CToolBar": "<shown>,<tip bits>"; no key: shown with both bits; no second field: both bits.
void ParseToolBarState(const CString* value, BOOL& shown, DWORD& bits) {
    shown = TRUE;
    bits = kTipBits;
    if (value == nullptr) return;
    CString first, second;
    CProfileMgr::ExtractSubString(first, *value, 0);
    first.TrimLeft();
    first.TrimRight();
    // Any non-empty first field other than "0" counts as shown. For example, " 1 ,3" trims to "1"
    // and shows the toolbar, while an empty first field hides it.
    shown = !first.IsEmpty() && first != "0";
    // The number is masked by kTipBits, so "1,0" keeps the toolbar shown with no tips; a field
    // that is not a number reads as 0 through atoi.
    if (CProfileMgr::ExtractSubString(second, *value, 1))
        bits = static_cast<DWORD>(atoi(second)) & kTipBits;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CLOSE()
ON_COMMAND_RANGE(apx::app::kAcftTypeCivil, apx::app::kAcftTypeHelicopter, OnAircraftType)
ON_COMMAND(ID_WINDOW_CLOSE_ALL, OnWindowCloseAll)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateWindowCommand)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateWindowCommand)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateWindowCommand)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_ALL, OnUpdateWindowCommand)
ON_UPDATE_COMMAND_UI(ID_VIEW_FONTS, OnUpdateFonts)
ON_MESSAGE(WM_RUN_JOBSTATUS, OnJobStatus)
ON_MESSAGE(WM_RUN_JOBFAILED, OnJobFailed)
ON_MESSAGE(WM_RUN_JOBDONE, OnJobDone)
ON_MESSAGE(WM_RUN_NOTIFY, OnRunNotify)
ON_MESSAGE(WM_SOCKET_NOTIFY, OnSocketMessage)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_commands(std::make_unique<CMainFrameCommands>(*this)) {}

// The status window a run left open goes with the frame it belongs to.
CMainFrame::~CMainFrame() { CloseRunStatusDlg(); }

// ---- Creation

BOOL CMainFrame::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
    // The study menu is loaded first so that SetMenuState can switch to it. A missing icon for
    // idResource fails the load before any window exists.
    if (!m_studyMenu.LoadMenu(IDR_STUDYMENU)) return FALSE;
    if (FindImageResource(ImageKind::Icon, idResource) == nullptr) return FALSE;
    if (!CMDIFrameWnd::LoadFrame(idResource, style, parent, context)) return FALSE;
    GetWidget()->setObjectName(kWindowClassName);
    // Field 0 of the template string of idResource gives the window title.
    SetWindowText(apx::app::TemplateStringPart(idResource, 0).c_str());
    m_nAccelId = idResource;
    // The menu the base frame loaded from idResource becomes the no-study menu, and the current id
    // records that this is the menu shown.
    m_pNoStudyMenu = GetDefaultMenu();
    m_nCurrentMenu = idResource;
    if (!OnCreateBars()) return FALSE;
    // A session that ends asks the study first, as a close of the window does.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, GetWidget(),
                     [this](QSessionManager& session) {
                         AfxDispatch([&] {
                             // Cancelling the session is how a refused close (PrepareToClose
                             // returning FALSE) keeps the session from ending.
                             if (!OnQueryEndSession()) session.cancel();
                         });
                     });
    return TRUE;
}

// The toolbar and the status bar, each shown as the profile says.
BOOL CMainFrame::OnCreateBars() {
    if (!CreateToolBar(kToolbarButtons, static_cast<int>(std::size(kToolbarButtons))) ||
        !GetToolBar()->LoadBitmap(IDR_MAINFRAME))
        return FALSE;
    if (!CreateStatusBar(kIndicators, static_cast<int>(std::size(kIndicators)))) return FALSE;
    // Index 0, the message pane, keeps its default info; panes 1 to 4 get their ids and fixed
    // widths.
    for (int i = 1; i < static_cast<int>(std::size(kIndicators)); ++i)
        GetStatusBar()->SetPaneInfo(i, kIndicators[i], 0, kPaneWidths[i]);

    // These defaults (both bars shown, both tip bits) stand when there is no profile, no section
    // or no stored key.
    BOOL toolbarShown = TRUE;
    DWORD bits = kTipBits;
    BOOL statusShown = TRUE;
    const CStudyApp* app = App();
    CProfileMgr* profile = app != nullptr ? app->GetProfileMgr() : nullptr;
    CString section;
    if (profile != nullptr && profile->GetSectionName(section, kWindowLayoutSection)) {
        CString value;
        // A missing CToolBar key passes null, which ParseToolBarState reads as shown with both
        // bits.
        const bool stored = profile->GetAppKeyString(section, "CToolBar", value);
        ParseToolBarState(stored ? &value : nullptr, toolbarShown, bits);
        int shown = 1;
        // Any non-zero stored value shows the status bar; a missing key leaves it shown.
        if (profile->GetAppKeyInt(section, "CStatusBar", shown)) statusShown = shown != 0;
    }
    GetToolBar()->SetBarStyle(bits);
    GetToolBar()->Show(toolbarShown);
    GetStatusBar()->Show(statusShown);
    return TRUE;
}

// ---- Menu states

BOOL CMainFrame::SetMenuState(UINT menuId, UINT accelId) {
    // Only the two frame menus are accepted. Asking for the menu already shown succeeds without
    // redrawing or loading accelerators.
    if (menuId != IDR_STUDYMENU && menuId != IDR_MAINFRAME) return FALSE;
    if (menuId == m_nCurrentMenu) return TRUE;
    CMenu* target = menuId == IDR_STUDYMENU ? &m_studyMenu : m_pNoStudyMenu;
    if (target == nullptr || !target->IsLoaded()) return FALSE;
    // Refreshing the recent studies before the no-study menu goes up keeps its File popup current.
    if (menuId == IDR_MAINFRAME) UpdateRecentStudyMenu();
    CMenu* previous = MDISetMenu(target, nullptr);
    SetDefaultMenu(target);
    m_nCurrentMenu = menuId;
    // The open study's header holds its aircraft menu type. Applying it here brings the newly
    // shown menu in line with the study, and SwitchAircraftType writes the same type back.
    if (const CStudyApp* app = App(); app != nullptr && app->GetOpenStudy() != nullptr)
        SwitchAircraftType(
            apx::app::AircraftTypeOfMenuType(app->GetOpenStudy()->GetHeader().acftMenuType));
    DrawMenuBar();
    if (accelId != 0) {
        if (!LoadAccelTable(accelId)) return FALSE;
        m_nAccelId = accelId;
    }
    // TRUE only when a menu was shown before. The switch itself has happened either way.
    return previous != nullptr ? TRUE : FALSE;
}

void CMainFrame::UpdateRecentStudyMenu() {
    // The recent-study items live in the first popup (File) of the no-study menu.
    CMenu* file = m_pNoStudyMenu != nullptr ? m_pNoStudyMenu->GetSubMenu(0) : nullptr;
    const CStudyApp* app = App();
    if (file == nullptr || app == nullptr) return;
    apx::app::UpdateRecentStudyItems(*file, [app](int position, std::string& path) {
        return app->GetRecentStudy(position, path) != FALSE;
    });
    // The bar is redrawn only when the no-study menu is on screen; otherwise the change shows when
    // that menu next goes up.
    if (GetMenu() == m_pNoStudyMenu) DrawMenuBar();
}

void CMainFrame::SwitchAircraftType(apx::app::AircraftType type) {
    std::vector<CMenu*> menus = {GetMenu()};
    CStudyApp* app = App();
    // Graphics menus 0 to 2 join the list. Null or unloaded menus, such as ones not made yet, are
    // skipped below.
    for (int i = 0; app != nullptr && i < 3; ++i) menus.push_back(app->GetGraphicsMenu(i));
    menus.push_back(&m_studyMenu);
    menus.push_back(m_pNoStudyMenu);
    for (CMenu* menu : menus)
        if (menu != nullptr && menu->IsLoaded()) apx::app::SwitchAircraftMenu(*menu, type);
    // Storing the type in the open study's header lets SetMenuState reapply it when the menus
    // change.
    if (app != nullptr && app->GetOpenStudy() != nullptr)
        app->GetOpenStudy()->GetHeader().acftMenuType = apx::app::AircraftMenuType(type);
    DrawMenuBar();
}

void CMainFrame::OnAircraftType(UINT id) {
    // Any id in the command range other than the military or helicopter id maps to Civil.
    const apx::app::AircraftType type =
        id == apx::app::kAcftTypeMilitary     ? apx::app::AircraftType::Military
        : id == apx::app::kAcftTypeHelicopter ? apx::app::AircraftType::Helicopter
                                              : apx::app::AircraftType::Civil;
    SwitchAircraftType(type);
}

void CMainFrame::RebuildWindowMenu() {
    CMenu resource;
    CMenu* bar = GetMenu();
    // A fresh copy of the current state's menu resource is what the Window popup is rebuilt from.
    // The MDI window menu is set only when the rebuild returns a popup.
    if (bar == nullptr || !resource.LoadMenu(m_nCurrentMenu)) return;
    if (CMenu* popup = apx::app::RebuildWindowMenu(*bar, resource)) MDISetMenu(nullptr, popup);
    DrawMenuBar();
}

// ---- Status bar

int CMainFrame::SetPaneText(UINT paneId, const char* text) {
    CStatusBar* bar = GetStatusBar();
    // CommandToIndex maps a pane id to its position. It gives -1 with no status bar, or for an id
    // that is not in kIndicators.
    const int index = bar != nullptr ? bar->CommandToIndex(paneId) : -1;
    if (index < 0) return -1;
    if (index == 0) {
        // Pane 0 goes through SetMessageText, and repaint paints at once instead of waiting for
        // the event loop.
        SetMessageText(text != nullptr ? text : "");
        if (GetWidget() != nullptr) GetWidget()->repaint();
    } else {
        bar->SetPaneText(index, text);
    }
    return index;
}

// ---- Run control

RunStatusWindow* CMainFrame::GetRunStatusDlg() { return g_runStatusDlg; }

void CMainFrame::ShowRunStatusDlg() {
    // There are three cases. With no window yet, one is made from the run manager. A window whose
    // status window exists restarts its timer. One whose status window the user closed has it made
    // again. With no run manager, nothing is shown.
    if (g_runStatusDlg == nullptr) {
        RunControl* runs = TheRunManager();
        if (runs == nullptr) return;
        g_runStatusDlg = runs->MakeRunStatusWindow(this).release();
        g_runStatusDlg->CreateStatusWindow();
    } else if (g_runStatusDlg->HasStatusWindow()) {
        g_runStatusDlg->StartStatusTimer();
    } else {
        g_runStatusDlg->CreateStatusWindow();  // the user closed it
    }
    g_runStatusDlg->ShowStatusWindow();
}

void CMainFrame::EndRunStatusDlg(const CString& outcome) {
    // Showing or remaking the window first means the outcome is never lost because the user had
    // closed it.
    ShowRunStatusDlg();
    if (g_runStatusDlg != nullptr) g_runStatusDlg->ShowRunEnd(outcome);
}

void CMainFrame::CloseRunStatusDlg() {
    if (g_runStatusDlg == nullptr) return;
    // The lists are refreshed with TRUE one last time before the window is deleted.
    g_runStatusDlg->RefreshRunLists(TRUE);
    delete g_runStatusDlg;
    g_runStatusDlg = nullptr;
}

void CMainFrame::RefreshRunStatus() {
    if (g_runStatusDlg != nullptr) g_runStatusDlg->RefreshRunLists(FALSE);
}

LRESULT CMainFrame::OnJobStatus(WPARAM index, LPARAM value) {
    RunControl* runs = TheRunManager();
    // The run manager's answer goes back to the sender, or 0 with no run manager. The status
    // window is refreshed either way.
    const LRESULT result =
        runs != nullptr ? runs->SetJobStatus(static_cast<int>(index), static_cast<int>(value)) : 0;
    RefreshRunStatus();
    return result;
}

LRESULT CMainFrame::OnJobFailed(WPARAM position, LPARAM code) {
    if (RunControl* runs = TheRunManager())
        runs->OnJobEnded(static_cast<int>(position), 16, static_cast<int>(code));
    RefreshRunStatus();
    return 0;
}

LRESULT CMainFrame::OnJobDone(WPARAM position, LPARAM) {
    if (RunControl* runs = TheRunManager()) runs->OnJobEnded(static_cast<int>(position), 2, 0);
    return 0;
}

LRESULT CMainFrame::OnRunNotify(WPARAM first, LPARAM second) {
    RunControl* runs = TheRunManager();
    const LRESULT result =
        runs != nullptr ? runs->OnRunNotify(static_cast<int>(first), static_cast<int>(second)) : 0;
    RefreshRunStatus();
    return result;
}

// ---- Tables

CStaticDoc* CMainFrame::OpenTableDocument(UINT templateId, const char* subfolder, BOOL withView) {
    CStudyApp* app = App();
    // Field 3 of the template string is the table's file name. Without it, or without an
    // application, no table is opened and nothing is reported.
    const std::string file = apx::app::TemplateStringPart(templateId, 3);
    if (app == nullptr || file.empty()) return nullptr;
    const std::string folder = app->GetDocumentLists().FolderFor(apx::app::kListStudy, subfolder);
    const std::string path = folder.empty() ? file : folder + file;
    // The count of opens the user stopped is sampled before opening. A change afterwards means the
    // user declined, not that the open failed.
    const unsigned long stops = app->GetDocumentLists().OpenStopsByUser();
    // An empty folder skips the open, which leads to the error message naming the bare file.
    auto* doc = folder.empty() ? nullptr : dynamic_cast<CStaticDoc*>(app->OpenDocWithParents(path));
    if (doc == nullptr) {
        // A table the user chose not to open is no file that could not be opened.
        if (app->GetDocumentLists().OpenStopsByUser() == stops)
            apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, ID_APP_TITLE, path.c_str(),
                                        nullptr);
        return nullptr;
    }
    if (!withView) return doc;
    // If no template matches the view, the document just opened is closed again with its
    // dependants, and null comes back with no message.
    CDocTemplate* tpl = apx::app::FindTemplateById(*app, templateId);
    if (tpl == nullptr) {
        app->CloseDocWithDependants(doc);
        return nullptr;
    }
    doc->ActivateViewOfTemplate(tpl);
    return doc;
}

// ---- Window commands

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The frame's own message map gets the first chance; only ids it leaves unhandled reach the
    // commands object.
    if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_commands != nullptr && m_commands->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnWindowCloseAll() {
    // The active child is closed over and over. If a close leaves the same child active, it
    // refused, and the loop stops instead of spinning forever.
    for (CMDIChildWnd* child = MDIGetActive(); child != nullptr;) {
        child->SendMessage(WM_CLOSE);
        CMDIChildWnd* next = MDIGetActive();
        if (next == child) break;  // it refused to close
        child = next;
    }
}

void CMainFrame::OnUpdateWindowCommand(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMainFrame::OnUpdateFonts(CCmdUI* ui) {
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child != nullptr ? child->GetActiveView() : nullptr;
    // Row views come with their own family.
    ui->Enable(view != nullptr && view->IsKindOf(RUNTIME_CLASS(CEditViewRO)));
}

// ---- Closing

BOOL CMainFrame::PrepareToClose() {
    // Behind a modal wait (a run computing, a dialog asking) the study stays open: the loop
    // that waits works on its documents and on the run's windows.
    if (CDialog::WaitsBehindModal(*this)) return FALSE;
    if (m_bPreview) SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    // The status window is deleted without the final list refresh that CloseRunStatusDlg does.
    delete g_runStatusDlg;
    g_runStatusDlg = nullptr;
    CStudyApp* app = App();
    // If the study refuses to close, nothing is written and the frame stays open. With no
    // application, the close goes ahead.
    if (app != nullptr && !app->CloseStudy()) return FALSE;
    CProfileMgr* profile = app != nullptr ? app->GetProfileMgr() : nullptr;
    CString section;
    // Without a profile or its section, the close still goes ahead; only the layout goes unsaved.
    if (profile == nullptr || !profile->GetSectionName(section, kWindowLayoutSection)) return TRUE;
    CString toolbar;
    // This is written as "<shown>,<masked tip bits>", the form ParseToolBarState reads back.
    toolbar.Format("%c,%d", GetToolBar()->IsVisible() ? '1' : '0',
                   static_cast<int>(GetToolBar()->GetBarStyle() & kTipBits));
    profile->WriteAppKeyString(section, "CToolBar", toolbar);
    profile->WriteAppKeyInt(section, "CStatusBar", GetStatusBar()->IsVisible() ? 1 : 0);
    WINDOWPLACEMENT placement;
    if (QWidget* w = GetWidget()) {
        placement.showCmd = w->isMaximized()   ? SW_SHOWMAXIMIZED
                            : w->isMinimized() ? SW_SHOWMINIMIZED
                                               : SW_SHOWNORMAL;
        // The frame's place, as the window is put back (MoveWindow), with the window's size
        // as far as the screen holds it with the frame: a size past the screen is not kept.
        const QRect r = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
        // normalGeometry is the client area. Subtracting the client's offset inside the frame
        // gives the outer position. For example, a client at (108,131) with an offset of (8,31)
        // puts the frame at (100,100).
        const QPoint at = r.topLeft() - (w->geometry().topLeft() - w->frameGeometry().topLeft());
        // The client size is fitted together with the frame's extra size. Only the fitted width
        // and height are kept, so the position stays at `at`.
        const CRect fitted =
            AfxFitOnScreen(CRect(at.x(), at.y(), at.x() + r.width(), at.y() + r.height()),
                           w->frameGeometry().size() - w->geometry().size());
        placement.rcNormalPosition =
            CRect(at.x(), at.y(), at.x() + fitted.Width(), at.y() + fitted.Height());
    }
    profile->WriteWndPosData(kPlacementName, CString(), placement, nullptr);
    return TRUE;
}

void CMainFrame::OnClose() {
    // A refused close also keeps the servers connected.
    if (!PrepareToClose()) return;
    // Every server index is sent AppAbort before the connections close; SendToServer does nothing
    // for one without a connection.
    for (size_t i = 0; i < m_servers.servers.size(); ++i)
        SendToServer("AppAbort", static_cast<int>(i));
    CloseRunServers();
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnSetPreviewMode(BOOL entering) { m_bPreview = entering; }

void CMainFrame::OnFilePrintSetup() { AfxPrintSetup(); }

void CMainFrame::BringToFront() {
    QWidget* window = GetWidget();
    if (window == nullptr) return;
    // A minimised window is restored first, because raising it alone would leave it minimised.
    if (window->isMinimized()) window->showNormal();
    window->raise();
    QWidget* popup = QApplication::activeModalWidget();
    // A modal dialog other than the frame is raised above it and takes the activation, so input
    // goes to the dialog rather than to the blocked frame.
    if (popup != nullptr && popup != window) popup->raise();
    (popup != nullptr ? popup : window)->activateWindow();
}
