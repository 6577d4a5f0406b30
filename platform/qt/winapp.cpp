/*
 * Runs the application object and keeps it reachable through a global, from which AfxGetApp,
 * AfxGetMainWnd and the message-box title are taken. Run calls InitInstance, installs an idle hook
 * on the Qt dispatcher, runs the Qt event loop and finally calls ExitInstance. The object owns its
 * document templates and opens, saves and closes documents by walking them. Exceptions from window
 * procedures are shown in stop boxes, and wait cursors push and pop Qt's override cursor.
 */
#include "platform/qt/winapp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <stdexcept>

#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/docview.h"
#include "platform/qt/frame.h"

namespace {
// Holds the most recently constructed CWinApp. It is cleared only when that same object is
// destroyed.
CWinApp* g_app = nullptr;

// Prefers a non-empty ID_APP_TITLE string, then the application name, and otherwise returns an
// empty string when no app exists.
CString appTitle() {
    const std::string title = apx::platform::loadString(ID_APP_TITLE);
    if (!title.empty()) return CString(title);
    return g_app != nullptr ? g_app->m_pszAppName : CString();
}
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
    for (CDocTemplate* tpl : m_templates) delete tpl;
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

BOOL CWinApp::OnIdle(LONG) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
    // The idle hook below ignores this return value.
    return FALSE;
}

LRESULT CWinApp::ProcessWndProcException(std::exception_ptr e, const MSG*) {
    std::string text;
    try {
        // The exception is rethrown only to read its message; exceptions not derived from
        // std::exception get a fixed text.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        text = ex.what();
    } catch (...) {
        text = "unknown exception";
    }
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONSTOP);
    return 0;
}

void AfxReportDispatchException() {
    // Relies on std::current_exception, so this must be called while an exception is being
    // handled.
    if (g_app != nullptr)
        g_app->ProcessWndProcException(std::current_exception(), nullptr);
    else
        apx::platform::showMessage("unhandled exception", "", MB_OK | MB_ICONSTOP);
}

void CWinApp::InstallIdleHook() {
    // The guard keeps a second call from connecting again, which would run OnIdle twice each time
    // the loop blocks.
    if (m_idleHooked) return;
    m_idleHooked = true;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     qApp, [this] { AfxDispatch([this] { OnIdle(0); }); });
}

int CWinApp::Run() {
    // If InitInstance fails, the event loop is skipped but ExitInstance still runs and supplies
    // the exit code.
    if (!InitInstance()) return ExitInstance();
    InstallIdleHook();
    QApplication::exec();
    return ExitInstance();
}

void CWinApp::AddDocTemplate(CDocTemplate* tpl) { m_templates.push_back(tpl); }

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    // A POSITION holds the index plus one, so null can mark the end. The first position is 1.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(std::size_t{1});
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    const std::size_t i = reinterpret_cast<std::size_t>(pos) - 1;
    CDocTemplate* tpl = i < m_templates.size() ? m_templates[i] : nullptr;
    // Example with 3 templates: position 1 gives index 0 and next position 2; position 3 gives
    // index 2 and next null.
    pos = i + 1 < m_templates.size() ? reinterpret_cast<POSITION>(i + 2) : nullptr;
    return tpl;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (CDocTemplate* tpl : m_templates) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence c = tpl->MatchDocType(path, open);
        // A document that is already open is returned at once, without looking at later templates.
        if (c == CDocTemplate::yesAlreadyOpen) return open;
        if (c > bestMatch) {  // the first template of the best confidence wins
            bestMatch = c;
            best = tpl;
        }
    }
    // Returns null when no template reports any confidence above noAttempt.
    return best != nullptr ? best->OpenDocumentFile(path) : nullptr;
}

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* tpl : m_templates)
        for (POSITION pos = tpl->GetFirstDocPosition(); pos != nullptr;)
            if (!tpl->GetNextDoc(pos)->SaveModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL) {
    for (CDocTemplate* tpl : m_templates) {
        std::vector<CDocument*> docs;
        // Documents are collected before any is closed, so closing one, which may change the
        // template's list, does not disturb the walk.
        for (POSITION pos = tpl->GetFirstDocPosition(); pos != nullptr;) docs.push_back(tpl->GetNextDoc(pos));
        for (CDocument* doc : docs) {
            // Auto-delete is forced on, so OnCloseDocument also deletes each document.
            doc->m_bAutoDelete = TRUE;
            doc->OnCloseDocument();
        }
    }
}

void CWinApp::OnAppExit() {
    // Exit goes through the main window's WM_CLOSE handling rather than ending the loop directly.
    if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    // A null text is shown as an empty string, and the caption is always the application title.
    return apx::platform::showMessage(text != nullptr ? text : "", appTitle().str(), type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT) {
    // The prompt id is looked up as a string resource.
    return AfxMessageBox(apx::platform::loadString(idPrompt).c_str(), type);
}

CWaitCursor::CWaitCursor() {
    // Does nothing when no QApplication exists. Qt stacks override cursors, which is what lets
    // wait cursors nest.
    if (qApp != nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor() {
    if (qApp != nullptr) QApplication::restoreOverrideCursor();
}
