// Class records, command routing, update handlers, posted messages, exceptions in
// handlers, and documents with their frames.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/bars.h"
#include "platform/qt/frame.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

// Handlers append their names here, and tests compare the exact sequence. g_nextTitle is set by
// Open and read by OnNewDocument.
std::vector<std::string> g_log;
const char* g_nextTitle = "";

// ID_NOT_X is handled by each class in the chain except X; ID_ALL is handled by all five. The menu
// template uses the plain numbers 9050, 9051, 9099 and 9001, which are these enumerators.
enum : UINT {
    ID_VIEW_ONLY = 9001, ID_DOC_ONLY, ID_CHILD_ONLY, ID_MAIN_ONLY, ID_APP_ONLY,
    ID_ALL = 9010, ID_NOT_VIEW, ID_NOT_DOC, ID_NOT_CHILD,
    ID_CHECKED = 9050, ID_REFUSED, ID_NOBODY = 9099, ID_THROWS = 9070, ID_PANE = 9060,
    WM_TEST = WM_USER + 1,
};

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
public:
    // The title is set before the base call; Open sets it again afterwards.
    BOOL OnNewDocument() override {
        m_strTitle = g_nextTitle;
        return CDocument::OnNewDocument();
    }

protected:
    void OnDoc() { g_log.push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
ON_COMMAND(ID_DOC_ONLY, OnDoc)
ON_COMMAND(ID_ALL, OnDoc)
ON_COMMAND(ID_NOT_VIEW, OnDoc)
ON_COMMAND(ID_NOT_CHILD, OnDoc)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
protected:
    void OnView() { g_log.push_back("view"); }
    // Both checks and renames the ID_CHECKED item when its menu opens.
    void OnUpdateChecked(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText("Renamed");
    }
    // ID_REFUSED has a view command handler, yet this update handler disables it.
    void OnUpdateRefused(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdatePane(CCmdUI* ui) { ui->SetText("Rows: 3"); }
    // The exception is expected to end up in CRouteApp::ProcessWndProcException, not to stop the
    // program.
    void OnThrow() { throw std::runtime_error("handler failed"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
ON_COMMAND(ID_VIEW_ONLY, OnView)
ON_COMMAND(ID_ALL, OnView)
ON_COMMAND(ID_NOT_DOC, OnView)
ON_COMMAND(ID_NOT_CHILD, OnView)
ON_COMMAND(ID_CHECKED, OnView)
ON_COMMAND(ID_REFUSED, OnView)
ON_COMMAND(ID_THROWS, OnThrow)
ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_REFUSED, OnUpdateRefused)
ON_UPDATE_COMMAND_UI(ID_PANE, OnUpdatePane)
END_MESSAGE_MAP()

class CRouteChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CRouteChild)
public:
    // Logs the change with the document's title before calling the base. The activation test
    // expects "deactivate A" before "activate B".
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
        g_log.push_back(std::string(activate ? "activate " : "deactivate ") +
                        GetActiveDocument()->GetTitle().GetString());
        CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    }

protected:
    void OnChild() { g_log.push_back("child"); }
    LRESULT OnTest(WPARAM w, LPARAM) {
        g_log.push_back("child post " + std::to_string(w));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CRouteChild, CMDIChildWnd)
ON_WM_MDIACTIVATE()
ON_COMMAND(ID_CHILD_ONLY, OnChild)
ON_COMMAND(ID_ALL, OnChild)
ON_COMMAND(ID_NOT_VIEW, OnChild)
ON_COMMAND(ID_NOT_DOC, OnChild)
ON_MESSAGE(WM_TEST, OnTest)
END_MESSAGE_MAP()

class CRouteMain : public CMDIFrameWnd {
protected:
    void OnMain() { g_log.push_back("main"); }
    LRESULT OnTest(WPARAM w, LPARAM) {
        g_log.push_back("main post " + std::to_string(w));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteMain, CMDIFrameWnd)
ON_COMMAND(ID_MAIN_ONLY, OnMain)
ON_COMMAND(ID_ALL, OnMain)
ON_COMMAND(ID_NOT_VIEW, OnMain)
ON_COMMAND(ID_NOT_DOC, OnMain)
ON_COMMAND(ID_NOT_CHILD, OnMain)
ON_MESSAGE(WM_TEST, OnTest)
END_MESSAGE_MAP()

class CRouteApp : public CWinApp {
public:
    std::vector<std::string> exceptions;
    // Rethrows to reach the message of a std::exception and records it, then returns 0 for the
    // failed message.
    LRESULT ProcessWndProcException(std::exception_ptr e, const MSG*) override {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            exceptions.push_back(ex.what());
        }
        return 0;
    }

protected:
    void OnApp() { g_log.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
ON_COMMAND(ID_APP_ONLY, OnApp)
ON_COMMAND(ID_ALL, OnApp)
END_MESSAGE_MAP()

constexpr const char* kMenu = R"(
menu 9100
  popup "&Test"
    item 9050 "&Checked"
    item 9051 "&Refused"
    separator
    item 9099 "&Nobody"
    item 9001 "&View"
  end
end
)";

class Routing : public ::testing::Test {
protected:
    // Menu 9100 must be registered before LoadFrame(9100) uses it. The template reuses id 9100 for
    // its child frames.
    void SetUp() override {
        g_log.clear();
        RegisterMenuResources(kMenu);
        main = new CRouteMain;
        ASSERT_TRUE(main->LoadFrame(9100));
        tpl = new CMultiDocTemplate(9100, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteChild),
                                    RUNTIME_CLASS(CRouteView));
        app.AddDocTemplate(tpl);
        main->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // Closes documents without asking (FALSE) before destroying the main frame. It then runs
        // Qt's deferred deletions so nothing lingers into the next test.
        app.CloseAllDocuments(FALSE);
        main->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // OpenDocumentFile(nullptr) makes a new document together with a child frame and view. The
    // title is set explicitly again after creation.
    CDocument* Open(const char* title) {
        g_nextTitle = title;
        CDocument* doc = tpl->OpenDocumentFile(nullptr);
        doc->SetTitle(title);
        return doc;
    }
    CRouteApp app;
    CRouteMain* main = nullptr;
    CMultiDocTemplate* tpl = nullptr;
};

TEST(ClassRecords, KindOfCreationAndNames) {
    EXPECT_TRUE(RUNTIME_CLASS(CRouteView)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(RUNTIME_CLASS(CRouteView)->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    EXPECT_STREQ(RUNTIME_CLASS(CMDIChildWnd)->m_lpszClassName, "CMDIChildWnd");
    // Lookup by name fails until AfxRegisterClasses. Registering the same class twice, as the next
    // line does, is accepted.
    EXPECT_EQ(CRuntimeClass::FromName("CRouteDoc"), nullptr) << "found by name only once registered";
    AfxRegisterClasses({RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteDoc)});
    EXPECT_EQ(CRuntimeClass::FromName("CRouteDoc"), RUNTIME_CLASS(CRouteDoc));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    // CDocument has no creation support, so CreateObject gives nullptr, while CRouteDoc does and
    // gives a new object.
    EXPECT_EQ(RUNTIME_CLASS(CDocument)->CreateObject(), nullptr) << "not dynamically creatable";
    CObject* doc = RUNTIME_CLASS(CRouteDoc)->CreateObject();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_EQ(doc->GetRuntimeClass(), RUNTIME_CLASS(CRouteDoc));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CView, doc), nullptr);
    delete doc;
}

// Commands try view, document, child, main frame, then the application, and the first handler
// wins. So ID_ALL goes to the view, ID_NOT_VIEW to the document, and ID_NOT_DOC and ID_NOT_CHILD
// to the view.
TEST_F(Routing, CommandsGoViewDocumentChildMainApplication) {
    Open("A");
    const std::pair<UINT, const char*> cases[] = {
        {ID_VIEW_ONLY, "view"}, {ID_DOC_ONLY, "doc"}, {ID_CHILD_ONLY, "child"},
        {ID_MAIN_ONLY, "main"}, {ID_APP_ONLY, "app"}, {ID_ALL, "view"},
        {ID_NOT_VIEW, "doc"},   {ID_NOT_DOC, "view"}, {ID_NOT_CHILD, "view"},
    };
    for (const auto& [id, handler] : cases) {
        g_log.clear();
        EXPECT_TRUE(main->SendMessage(WM_COMMAND, id)) << id;
        EXPECT_EQ(g_log, std::vector<std::string>{handler}) << id;
    }
    g_log.clear();
    // An id with no handler anywhere makes SendMessage return false, and nothing is logged.
    EXPECT_FALSE(main->SendMessage(WM_COMMAND, ID_NOBODY));
    EXPECT_TRUE(g_log.empty());
}

// With no child frame, there is no view or document to ask. ID_VIEW_ONLY goes unhandled, and
// ID_ALL reaches the main frame before the application.
TEST_F(Routing, WithoutAChildCommandsReachOnlyMainAndApplication) {
    EXPECT_FALSE(main->SendMessage(WM_COMMAND, ID_VIEW_ONLY));
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_ALL));
    EXPECT_EQ(g_log, std::vector<std::string>{"main"});
}

TEST_F(Routing, MenuUpdateHandlersRunWhenTheMenuOpens) {
    Open("A");
    QMenu* menu = static_cast<QMainWindow*>(main->GetWidget())->menuBar()->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    // Emitting aboutToShow runs the update handlers. Index 2 of the five actions is the separator.
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(items[0]->text(), "Renamed");
    EXPECT_FALSE(items[1]->isEnabled()) << "its update handler refuses";
    EXPECT_FALSE(items[3]->isEnabled()) << "nobody handles it";
    EXPECT_TRUE(items[4]->isEnabled()) << "a command handler without update handler";
    items[4]->trigger();
    EXPECT_EQ(g_log.back(), "view");
}

TEST_F(Routing, IdleUpdatesToolbarAndPanes) {
    // ID_SEPARATOR gives a spacer button and a plain status pane 0; pane 1 is ID_PANE.
    const UINT buttons[] = {ID_VIEW_ONLY, ID_SEPARATOR, ID_NOBODY};
    const UINT panes[] = {ID_SEPARATOR, ID_PANE};
    main->CreateToolBar(buttons, 3);
    main->CreateStatusBar(panes, 2);
    // Before any view exists, idle updates disable ID_VIEW_ONLY and leave pane 1 empty. After
    // Open, the view's handlers enable it and fill the pane.
    app.OnIdle(0);
    EXPECT_FALSE(main->GetToolBar()->GetAction(ID_VIEW_ONLY)->isEnabled()) << "no view yet";
    CString text;
    main->GetStatusBar()->GetPaneText(1, text);
    EXPECT_STREQ(text, "");
    Open("A");
    app.OnIdle(0);
    EXPECT_TRUE(main->GetToolBar()->GetAction(ID_VIEW_ONLY)->isEnabled());
    EXPECT_FALSE(main->GetToolBar()->GetAction(ID_NOBODY)->isEnabled());
    main->GetStatusBar()->GetPaneText(1, text);
    EXPECT_STREQ(text, "Rows: 3");
    // A pane widens to fit and never narrows.
    const int wide = main->GetStatusBar()->GetPaneWidth(1);
    main->GetStatusBar()->SetPaneText(1, "x");
    EXPECT_EQ(main->GetStatusBar()->GetPaneWidth(1), wide);
}

TEST_F(Routing, PostsKeepOneOrderAcrossWindowsAndThreads) {
    Open("A");
    CWnd* child = main->MDIGetActive();
    g_log.clear();
    // Posts from the main thread and from a worker go to two windows. Joining before post 4 fixes
    // the order, and delivery follows it.
    main->PostMessage(WM_TEST, 1);
    child->PostMessage(WM_TEST, 2);
    std::thread worker([&] { main->PostMessage(WM_TEST, 3); });
    worker.join();
    child->PostMessage(WM_TEST, 4);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g_log, (std::vector<std::string>{"main post 1", "child post 2", "main post 3", "child post 4"}));
}

TEST_F(Routing, APostToADestroyedWindowIsDropped) {
    Open("A");
    CWnd* child = main->MDIGetActive();
    // The post is queued before the frame closes, so by delivery time its window is gone.
    child->PostMessage(WM_TEST, 1);
    child->SendMessage(WM_CLOSE);  // the document deletes itself with its last frame
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child post 1"), 0);
}

struct CountedPayload {
    // Counts destructor runs; it is reset just before the post so only that payload is counted.
    static inline int freed = 0;
    ~CountedPayload() { ++freed; }
};

TEST_F(Routing, APayloadNoWindowTakesIsFreed) {
    Open("A");
    CWnd* child = main->MDIGetActive();
    const HWND gone = child->GetSafeHwnd();
    child->SendMessage(WM_CLOSE);
    CountedPayload::freed = 0;
    // The handle belongs to a frame closed above, so the payload has no window to take it and is
    // destroyed once.
    AfxPostWindowMessage(gone, WM_TEST, 1, std::make_unique<CountedPayload>());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CountedPayload::freed, 1) << "delivered to no window";
}

TEST_F(Routing, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
    Open("A");
    g_log.clear();
    // Both are queued. The throwing handler is reported, and the next message is still delivered.
    main->PostMessage(WM_COMMAND, ID_THROWS);
    main->PostMessage(WM_COMMAND, ID_VIEW_ONLY);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(app.exceptions, std::vector<std::string>{"handler failed"});
    EXPECT_EQ(g_log, std::vector<std::string>{"view"});
}

TEST_F(Routing, ActivationTellsTheOldFrameFirstAndDocumentsMayOutliveFrames) {
    CDocument* a = Open("A");
    // Turning auto-delete off lets A survive the closing of its last frame. Opening B then
    // deactivates A's frame first.
    a->m_bAutoDelete = FALSE;
    g_log.clear();
    CDocument* b = Open("B");
    EXPECT_EQ(g_log, (std::vector<std::string>{"deactivate A", "activate B"}));
    // Closing B's frame takes B along; closing A's frame leaves A without views.
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    // Only A is left in the template's list, so the position runs out after one document.
    POSITION pos = tpl->GetFirstDocPosition();
    EXPECT_EQ(tpl->GetNextDoc(pos), a);
    EXPECT_EQ(pos, nullptr) << "B is gone";
    (void)b;
    ASSERT_NE(main->MDIGetActive(), nullptr);
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(a->GetFirstViewPosition(), nullptr);
    pos = tpl->GetFirstDocPosition();
    EXPECT_EQ(tpl->GetNextDoc(pos), a) << "A stays open without a window";
}

TEST(DocStrings, PartsSplitOnNewLines) {
    struct StringsTemplate : CMultiDocTemplate {
        StringsTemplate() : CMultiDocTemplate(0, nullptr, nullptr, nullptr) {
            // The leading newline makes windowTitle empty. GetDocString returns false for an empty
            // part and true otherwise, as the loop checks case by case.
            m_strDocStrings = "\nAircraft\nCivil Aircraft\naircraft.dbf\n.dbf";
        }
    } tpl;
    const std::pair<CDocTemplate::DocStringIndex, const char*> cases[] = {
        {CDocTemplate::windowTitle, ""}, {CDocTemplate::docName, "Aircraft"},
        {CDocTemplate::fileNewName, "Civil Aircraft"}, {CDocTemplate::filterName, "aircraft.dbf"},
        {CDocTemplate::filterExt, ".dbf"},
    };
    for (const auto& [index, text] : cases) {
        CString out;
        EXPECT_EQ(tpl.GetDocString(out, index), *text != '\0');
        EXPECT_STREQ(out, text);
    }
}

}  // namespace
