#pragma once
// CWinApp: the program object. Keeps the document templates, routes the last link of the
// command chain, runs the idle update and reports exceptions that leave a handler.
#include <exception>
#include <vector>

#include "platform/qt/cmdtarget.h"

class CWnd;
class CDocTemplate;
class CDocument;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // One pass per emptied queue: updates the main frame's toolbar and status panes.
    virtual BOOL OnIdle(LONG count);
    // An exception that left a handler; the default shows it and the program goes on.
    virtual LRESULT ProcessWndProcException(std::exception_ptr e, const MSG* msg);
    // InitInstance, the event loop, ExitInstance; a QApplication must exist.
    virtual int Run();

    void AddDocTemplate(CDocTemplate* tpl);  // owned by the application
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // The document of the template that matches the path best, opened by that template.
    virtual CDocument* OpenDocumentFile(const char* path);
    // Every template's documents are asked to save, then closed; FALSE when one refuses.
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);

    // Hooks the idle pass to the event loop (done by Run; tests may call it).
    void InstallIdleHook();

protected:
    void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CDocTemplate*> m_templates;
    bool m_idleHooked = false;
};

CWinApp* AfxGetApp();
// Makes the framework's classes findable by name (document templates name their frame and
// view classes); the program calls it at start-up, before its templates are registered.
void AfxRegisterFrameworkClasses();
CWnd* AfxGetMainWnd();

// A message box through the program's sink, captioned with the application title.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = UINT(-1));

// The wait cursor; nested ones count.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
