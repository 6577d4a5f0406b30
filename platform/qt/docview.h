#pragma once
// Documents, document templates and views of a multi-document program.
// - A template creates documents, frames and views by class from its resource id, whose
//   string holds the document strings separated by '\n'.
// - A document outlives its frames unless it deletes itself with its last view
//   (m_bAutoDelete).
// - Commands reach the active view, then its document (CView::OnCmdMsg).
#include <string>
#include <vector>

#include "platform/qt/wnd.h"

class CDocTemplate;
class CFrameWnd;
class CView;
class CDC;
class CMenu;
class CPrintInfo;
struct DlgTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* path, BOOL addToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    // Tells every view but the sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* path);
    virtual BOOL OnSaveDocument(const char* path);
    // Destroys the frames of its views, then deletes itself when m_bAutoDelete is set.
    virtual void OnCloseDocument();
    virtual BOOL SaveModified();
    // Whether `frame` may close: asks to save when it shows the document's last view.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void PreCloseFrame(CFrameWnd*) {}
    virtual void OnChangedViewList();

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;
};

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign,
                      yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    // Part `index` of the template string; FALSE when it is empty.
    virtual BOOL GetDocString(CString& out, DocStringIndex index) const;
    // yesAlreadyOpen for an open document of that path (compared without case), else
    // yesAttemptForeign; subclasses refine.
    virtual Confidence MatchDocType(const char* path, CDocument*& match);

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* doc);

    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& pos) const;

    // The menu the frames of this template's documents show; null: the main frame's.
    CMenu* m_hMenuShared = nullptr;
    UINT m_nUntitledCount = 0;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

protected:
    UINT m_nIDResource;
    CString m_strDocStrings;
    std::vector<CDocument*> m_docList;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    // A new document with a frame and a view; NULL path makes an untitled one.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
};

// A plain view (an empty window) is what a template without a view class of its own shows.
class CView : public CWnd {
    DECLARE_DYNCREATE(CView)
public:
    CView();
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;
    // Creates the view's widget inside `frame` and joins the document of the context.
    virtual BOOL Create(CFrameWnd* frame, CCreateContext* context);
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(CDC*) {}
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    // The print loop's steps (platform/qt/print.h). A view that prints answers TRUE from
    // OnPreparePrinting, usually through DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo*) { return FALSE; }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    // When printing with no known last page, only the first page is printed.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    // The print dialog of a job (none in a preview); FALSE cancels the job. A job that makes
    // a PDF starts from a file of its own, named after the job in GetPrintFolder(), and
    // replaces a file only when the user says so.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // What a print job of the view is called (its PDF's title, the preview's caption, its
    // file's name): the document's title.
    virtual CString GetPrintJobTitle() const;
    // Where the job's PDF goes: the document's folder; the home folder without one.
    virtual std::string GetPrintFolder() const;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CDocument* m_pDocument = nullptr;

protected:
    // The widget a view shows; a plain widget by default.
    virtual QWidget* CreateViewWidget(QWidget* parent);
    void PostNcDestroy() override { delete this; }
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// A form: a dialog template's controls inside a scrollable view.
class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT idTemplate);
    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The template's size in pixels.
    CSize GetFormSize() const { return m_formSize; }
    QWidget* GetClientWidget() const override;
    BOOL Create(CFrameWnd* frame, CCreateContext* context) override;

protected:
    // The template the form shows: by default the registered one of its id. A form made at
    // run time (from what the document holds) gives its own, which must outlive the view;
    // null fails the creation.
    virtual const DlgTemplate* GetFormTemplate(CCreateContext* context);
    QWidget* CreateViewWidget(QWidget* parent) override;
    UINT m_nIDTemplate;

private:
    CSize m_formSize;
    QWidget* m_form = nullptr;
    const DlgTemplate* m_pTemplate = nullptr;
};
