/*
 * Implements documents, templates and views. A document keeps the views showing it, and a template
 * keeps its documents and creates document and frame objects from runtime classes. A view created
 * with a document in its create context adds itself to that document. Opening runs
 * OpenDocumentFile, CreateNewDocument, CreateNewFrame, OnNewDocument or OnOpenDocument, then
 * InitialUpdateFrame. Links are undone from both sides: a view leaves its document, a document
 * leaves its template, and an auto-delete document closes itself once its last view leaves. Lists
 * are walked with POSITION values equal to index plus one.
 */
#include "platform/qt/docview.h"

#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "platform/base/string_source.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

namespace {

// Positions of the framework's lists are the index plus one, so 0 (null) ends a walk.
POSITION toPos(size_t index) { return reinterpret_cast<POSITION>(index + 1); }
size_t fromPos(POSITION pos) { return reinterpret_cast<size_t>(pos) - 1; }

template <class T>
T* nextOf(const std::vector<T*>& list, POSITION& pos) {
    const size_t i = fromPos(pos);
    T* item = i < list.size() ? list[i] : nullptr;
    // After the last item the position becomes null: with three views, toPos(2) returns the third
    // view and sets pos to null.
    pos = i + 1 < list.size() ? toPos(i + 1) : nullptr;
    return item;
}

// A form's scroll area asks for the whole form, so that its frame sizes itself to it.
class FormArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The hint is the form's own size plus both frame edges, so the frame can show the whole form
    // without scroll bars; CreateViewWidget sets NoFrame, which makes the frame width 0.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() != nullptr ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

CString untitledText() {
    const std::string s = apx::platform::loadString(AFX_IDS_UNTITLED);
    // Falls back to "Untitled" when no text is registered under AFX_IDS_UNTITLED.
    return s.empty() ? CString("Untitled") : CString(s);
}

}  // namespace

// ---- CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

CDocument::~CDocument() {
    if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
    m_strTitle = title;
    // Every view's frame refreshes its caption, so a frame holding two views of this document is
    // asked twice.
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* path, BOOL) {
    m_strPathName = path;
    CString name(path);
    // The title is the text after the last '/' or '\\'. "C:\\data/run.txt" gives slash 7 and the
    // title "run.txt". With no separator, ReverseFind gives -1 and Mid(0) keeps the whole path.
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    SetTitle(name.Mid(slash + 1));
}

void CDocument::AddView(CView* view) {
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    std::erase(m_viewList, view);
    view->m_pDocument = nullptr;
    // OnChangedViewList can close and delete an auto-delete document once its list is empty, so
    // this object may be gone after the call.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : toPos(0); }

CView* CDocument::GetNextView(POSITION& pos) const { return nextOf(m_viewList, pos); }

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // Runs over a copy so that an OnUpdate adding or removing views does not disturb the loop; the
    // sender is skipped.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char*) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // not deleted while its frames go
    // A copy is walked because destroying a frame takes its views out of m_viewList.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        // A view already gone, for instance a second view in a frame destroyed earlier in this
        // loop, is skipped.
        if (std::find(m_viewList.begin(), m_viewList.end(), view) == m_viewList.end()) continue;
        if (CFrameWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Deletion comes last, after DeleteContents, and only when auto-delete was on at entry.
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString text;
    text.Format("Save changes to %s?", m_strTitle.GetString());
    // Yes saves to the current path and reports the save's result, Cancel refuses the close, and
    // any other answer lets the document close unsaved.
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return OnSaveDocument(m_strPathName);
    default: return TRUE;
    }
}

// Only the frame holding all remaining views asks to save: when two frames show the document,
// closing the first returns TRUE without a prompt.
BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != frame) return TRUE;  // another frame still shows it
    return SaveModified();
}

void CDocument::OnChangedViewList() {
    // A document with auto-delete closes, and so deletes, itself as soon as its view list becomes
    // empty.
    if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

// ---- CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass), m_nIDResource(idResource),
      m_strDocStrings(apx::platform::loadString(idResource)) {}

CDocTemplate::~CDocTemplate() {
    const std::vector<CDocument*> docs = m_docList;
    for (CDocument* doc : docs) {
        // The back pointer is cleared first so the document's destructor does not call
        // RemoveDocument on this template while it is being torn down.
        doc->m_pDocTemplate = nullptr;
        delete doc;
    }
}

BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
    out.Empty();
    int start = 0;
    // The resource string holds '\n'-separated fields, and index n skips n newlines. For
    // "Run\nRunDoc\n", index 1 starts at 4, ends at 10 and gives "RunDoc". Too few fields or an
    // empty field answer FALSE.
    for (int i = 0; i < static_cast<int>(index); ++i) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0) return FALSE;
        ++start;
    }
    const int end = m_strDocStrings.Find('\n', start);
    out = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return out.IsEmpty() ? FALSE : TRUE;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match) {
    match = nullptr;
    for (CDocument* doc : m_docList) {
        // Paths are compared whole and without regard to case; a path matching no open document
        // still answers yesAttemptForeign.
        if (doc->GetPathName().CompareNoCase(path) == 0) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (m_pDocClass == nullptr) return nullptr;
    auto* doc = AfxDynamicDownCast<CDocument>(RUNTIME_CLASS(CDocument), m_pDocClass->CreateObject());
    // The new document is registered here, and the template's destructor deletes the documents
    // still registered.
    if (doc != nullptr) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*) {
    if (m_pFrameClass == nullptr) return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    // The frame class must yield a CMDIChildWnd; any other object is deleted and null returned.
    auto* frame = AfxDynamicDownCast<CMDIChildWnd>(RUNTIME_CLASS(CMDIChildWnd), obj);
    if (frame == nullptr) {
        delete obj;
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    // The create context gives the frame the document, view class and template, so the view it
    // builds can join the document.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, AfxGetMainWnd(), &context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
    CString name;
    if (GetDocString(name, docName)) {
        CString title;
        // The title is the document name followed by the count plus one, e.g. "Run" with two
        // earlier untitled documents gives "Run3".
        title.Format("%s%u", name.GetString(), m_nUntitledCount + 1);
        doc->SetTitle(title);
    } else {
        doc->SetTitle(untitledText());
    }
}

void CDocTemplate::AddDocument(CDocument* doc) {
    m_docList.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    std::erase(m_docList, doc);
    doc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const { return m_docList.empty() ? nullptr : toPos(0); }

CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const { return nextOf(m_docList, pos); }

// ---- CMultiDocTemplate

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) return nullptr;
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a frame that fails must not take the document along
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    // Deleting the document also removes it from this template through its destructor.
    if (frame == nullptr) {
        delete doc;
        return nullptr;
    }
    if (path == nullptr) SetDefaultTitle(doc);
    const BOOL opened = path == nullptr ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!opened) {
        frame->DestroyWindow();
        return nullptr;
    }
    // The untitled count grows only after a successful open, so a failed new document does not use
    // up a number.
    if (path == nullptr)
        ++m_nUntitledCount;
    else
        doc->SetPathName(path);
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// ---- CView

IMPLEMENT_DYNCREATE(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    // Leaving the document may delete it when this was its last view and auto-delete is on.
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
    // Walks up through any windows in between to the nearest ancestor that is a CFrameWnd.
    for (CWnd* w = GetParent(); w != nullptr; w = w->GetParent())
        if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, w)) return frame;
    return nullptr;
}

QWidget* CView::CreateViewWidget(QWidget* parent) { return new QWidget(parent); }

BOOL CView::Create(CFrameWnd* frame, CCreateContext* context) {
    QWidget* w = CreateViewWidget(frame != nullptr ? frame->GetWidget() : nullptr);
    AttachWidget(w, frame, 0xE900, false);  // the framework's first-pane id
    if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
    return TRUE;
}

void CView::OnDestroy() {
    // The frame's active view is cleared so it does not keep pointing at a destroyed view.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*) {
    if (activate && GetWidget() != nullptr) GetWidget()->setFocus(Qt::OtherFocusReason);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Commands the view does not handle go on to its document.
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CFormView

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT idTemplate) : m_nIDTemplate(idTemplate) {}

// Template controls go into the form inside the scroll area, so they scroll with it; until the
// form exists, the view's own widget is used.
QWidget* CFormView::GetClientWidget() const { return m_form != nullptr ? m_form : GetWidget(); }

const DlgTemplate* CFormView::GetFormTemplate(CCreateContext*) { return FindDialogTemplate(m_nIDTemplate); }

QWidget* CFormView::CreateViewWidget(QWidget* parent) {
    auto* area = new FormArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    m_form = new QWidget;
    area->setWidget(m_form);
    // m_pTemplate must already be set, which Create does before CView::Create builds this widget.
    // The form is sized from the template's width and height only, with its origin at 0.
    if (const DlgTemplate* tpl = m_pTemplate) {
        const QRect r = AfxTemplateUnits(*tpl).ToPixels(0, 0, tpl->cx, tpl->cy);
        m_form->resize(r.size());
        m_formSize = CSize(r.width(), r.height());
    }
    return area;
}

BOOL CFormView::Create(CFrameWnd* frame, CCreateContext* context) {
    m_pTemplate = GetFormTemplate(context);
    if (m_pTemplate == nullptr || !CView::Create(frame, context)) return FALSE;
    // Controls are created after the view widget exists, so GetClientWidget already returns the
    // form.
    AfxCreateTemplateControls(this, *m_pTemplate);
    return TRUE;
}
