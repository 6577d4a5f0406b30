#pragma once
// The text document of the process logs and its read-only view.
// - CTextDoc keeps its text as one 8-bit buffer with '\n' line ends; appended texts are
//   taken as they are. Reading a file turns CR LF line ends into '\n'.
// - CEditViewRO shows the document's text when it first appears and afterwards only what
//   it is told: OnUpdate with a text appends it, OnUpdate with ID_EDIT_CLEAR empties it.
//   The user may select and copy but not edit. All such views share one font, kept in the
//   profile by Init and Save.
#include "apx/core/text/string_ex.h"
#include "platform/qt/docview.h"

class CProfileMgr;
class QPlainTextEdit;

class CTextDoc : public CDocument {
    DECLARE_DYNCREATE(CTextDoc)
public:
    CTextDoc& operator+=(char ch);
    CTextDoc& operator+=(const char* text);
    CTextDoc& operator+=(const apx::core::CStringEx& text);
    const CString& GetText() const { return m_strText; }

    // With TRUE brings the frame of the first view to the front (restored when iconic); a
    // document without a view gets a window of its template. FALSE when it has none.
    BOOL ActivateView(BOOL activate);
    // Writes the opening text of a fresh document; nothing by default.
    virtual void InitializeContents() {}

    void DeleteContents() override { m_strText.Empty(); }
    // The framework's new document, then InitializeContents.
    BOOL OnNewDocument() override;
    // The file's bytes become the text; FALSE when it cannot be read.
    BOOL OnOpenDocument(const char* path) override;

private:
    CString m_strText;
};

class CEditViewRO : public CView {
    DECLARE_DYNCREATE(CEditViewRO)
public:
    // The views' font from the profile (a fixed-pitch font when none is stored); FALSE
    // stops the program's start.
    static BOOL Init(CProfileMgr& profile);
    static void Save(CProfileMgr& profile);

    using CView::OnUpdate;
    // Appends the text to the shown text.
    virtual void OnUpdate(const apx::core::CStringEx& text);
    // ID_EDIT_CLEAR empties the view; other ids do nothing.
    virtual void OnUpdate(UINT id, void* param);
    // Shows the document's text.
    void OnInitialUpdate() override;
    // The shown text, lines separated by '\n'.
    void GetWindowText(CString& text) const override;

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;
    // Copies the selection with CR LF line ends.
    void OnEditCopy();
    void OnEditSelectAll();
    // Find... asks for the text and finds it; Find Next finds the last text again from the
    // selection on (Find... when there is none). A text not found beeps.
    void OnEditFind();
    void OnEditRepeat();
    // View > Fonts...: the font of every such view from now on, kept in the profile.
    void OnSelFont();
    DECLARE_MESSAGE_MAP()

private:
    QPlainTextEdit* editor() const;
    void findNext();
    void append(const char* text);
};
