/*
 * Holds report text in a document and shows it in a read-only editor that does not wrap lines. The
 * document gathers text by appends or by reading a file, with CR LF pairs turned into LF. A view
 * copies the document's whole text on its first update. After that it only appends the texts
 * passed to OnUpdate, or empties itself on ID_EDIT_CLEAR. All views share one font, which Init
 * loads from the profile and Save writes back, and one last search, so Find Next in any view
 * repeats the last Find made in any of them.
 */
#include "apx/app/text_doc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <fstream>
#include <iterator>

#include "apx/res/ids.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/dialog.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/frame.h"
#include "apx/app/profile_mgr.h"
#include "platform/qt/qtutil.h"

namespace {

// Key under which the shared font is kept in the profile.
const char* const kFontName = "CEditViewRO";

// Function-local static, built on first use from the system's fixed-pitch font. Init may overwrite
// it with the profile's font, and Fonts... replaces it.
LOGFONT& sharedFont() {
    static LOGFONT font = AfxLogFontFromFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return font;
}

// Line ends as '\n': a CR before a LF is dropped.
CString withoutCarriageReturns(const char* text) {
    CString out(text);
    out.Replace("\r\n", "\n");
    return out;
}

// The last Find of the text views: what, and how.
struct FindState {
    CString text;
    bool matchCase = false;
    bool up = false;
};

// Shared by every text view and every Find dialog, so a search typed in one view is offered, and
// repeated, in all of them.
FindState& lastFind() {
    static FindState state;
    return state;
}

class CFindTextDlg : public CDialog {
public:
    explicit CFindTextDlg(CWnd* parent) : CDialog(IDD_TEXT_FIND, parent) {}
    BOOL OnInitDialog() override {
        SetDlgItemText(IDC_FIND_TEXT, lastFind().text);
        CheckDlgButton(IDC_FIND_MATCH_CASE, lastFind().matchCase ? 1 : 0);
        CheckDlgButton(IDC_FIND_UP, lastFind().up ? 1 : 0);
        return CDialog::OnInitDialog();
    }
    // An empty text leaves the dialog open and the last search unchanged, so DoModal answers IDOK
    // only with a text to find.
    void OnOK() override {
        CString text;
        GetDlgItemText(IDC_FIND_TEXT, text);
        if (text.IsEmpty()) return;
        lastFind() = {text, IsDlgButtonChecked(IDC_FIND_MATCH_CASE) != 0, IsDlgButtonChecked(IDC_FIND_UP) != 0};
        EndDialog(IDOK);
    }
};

}  // namespace

// ---- CTextDoc

IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

CTextDoc& CTextDoc::operator+=(char ch) {
    m_strText += ch;
    return *this;
}

CTextDoc& CTextDoc::operator+=(const char* text) {
    m_strText += text;
    return *this;
}

CTextDoc& CTextDoc::operator+=(const apx::core::CStringEx& text) { return *this += text.GetData(); }

// Takes the first view. Without a view and with TRUE, a frame is made from the template and given
// its initial update. With FALSE and a view, nothing is done and TRUE is returned.
BOOL CTextDoc::ActivateView(BOOL activate) {
    POSITION pos = GetFirstViewPosition();
    CView* view = pos != nullptr ? GetNextView(pos) : nullptr;
    if (view == nullptr) {
        // A document of a template whose window is made on request gets it now.
        CDocTemplate* tpl = GetDocTemplate();
        // tpl is used below only once a frame was made, and making one needs tpl.
        CFrameWnd* frame = activate && tpl != nullptr ? tpl->CreateNewFrame(this, nullptr) : nullptr;
        if (frame == nullptr) return FALSE;
        tpl->InitialUpdateFrame(frame, this, TRUE);
        return TRUE;
    }
    if (CFrameWnd* frame = view->GetParentFrame(); activate && frame != nullptr)
        frame->ActivateFrame(frame->IsIconic() ? SW_RESTORE : -1);
    return TRUE;
}

BOOL CTextDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    InitializeContents();
    return TRUE;
}

BOOL CTextDoc::OnOpenDocument(const char* path) {
    // Read in binary so the CR LF pairs reach withoutCarriageReturns. The text is replaced only
    // after the file was read whole and the framework's open succeeded.
    std::ifstream in(path, std::ios::binary);
    if (!in) return FALSE;
    // The bytes are handed on as a C string, so the text ends at the file's first NUL byte, if
    // there is one.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !CDocument::OnOpenDocument(path)) return FALSE;
    m_strText = withoutCarriageReturns(bytes.c_str());
    return TRUE;
}

// ---- CEditViewRO

IMPLEMENT_DYNCREATE(CEditViewRO, CView)

BEGIN_MESSAGE_MAP(CEditViewRO, CView)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
ON_COMMAND(ID_VIEW_FONTS, OnSelFont)
END_MESSAGE_MAP()

BOOL CEditViewRO::Init(CProfileMgr& profile) {
    // Fills the shared font from the profile under kFontName before any view widget is built with
    // it.
    profile.GetFontData(kFontName, sharedFont());
    return TRUE;
}

void CEditViewRO::Save(CProfileMgr& profile) { profile.WriteFontData(kFontName, sharedFont()); }

namespace {

// A report is read a page at a time: the window opens about 80 columns by 30 lines.
class ReportTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // 82 widths of 'M' for about 80 columns and 30 line spacings, each plus twice the frame and a
    // scroll bar's width. With an 8-pixel M, 16-pixel lines, a 1-pixel frame and a 16-pixel bar,
    // that is 8·82+18 = 674 by 16·30+18 = 498.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        return {metrics.horizontalAdvance(QLatin1Char('M')) * 82 + frame, metrics.lineSpacing() * 30 + frame};
    }
};

}  // namespace

// Each new view takes the shared font as it is now, so a font chosen in one view reaches views
// created later.
QWidget* CEditViewRO::CreateViewWidget(QWidget* parent) {
    auto* edit = new ReportTextEdit(parent);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(AfxFontFromLogFont(sharedFont()));
    return edit;
}

QPlainTextEdit* CEditViewRO::editor() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

// Inserts through a cursor of its own at the document's end, not through the editor's cursor. A
// view without its widget ignores the text.
void CEditViewRO::append(const char* text) {
    QPlainTextEdit* edit = editor();
    if (edit == nullptr) return;
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(toQ(withoutCarriageReturns(text)));
}

// The editor is emptied first so the document's text is not shown twice if the view already held
// some.
void CEditViewRO::OnInitialUpdate() {
    if (QPlainTextEdit* edit = editor()) edit->clear();
    if (auto* doc = DYNAMIC_DOWNCAST(CTextDoc, GetDocument())) append(doc->GetText());
    // A search starts at the top of the text.
    if (QPlainTextEdit* edit = editor()) edit->moveCursor(QTextCursor::Start);
}

void CEditViewRO::OnUpdate(const apx::core::CStringEx& text) { append(text.GetData()); }

void CEditViewRO::OnUpdate(UINT id, void*) {
    if (QPlainTextEdit* edit = editor(); edit != nullptr && id == ID_EDIT_CLEAR) edit->clear();
}

void CEditViewRO::GetWindowText(CString& text) const {
    text = editor() != nullptr ? fromQ(editor()->toPlainText()) : CString();
}

// selectedText separates paragraphs with U+2029, which becomes CR LF for the clipboard. Without a
// selection, or when the clipboard cannot be opened, nothing is copied.
void CEditViewRO::OnEditCopy() {
    if (QPlainTextEdit* edit = editor(); edit != nullptr && edit->textCursor().hasSelection()) {
        QString text = edit->textCursor().selectedText();
        text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        if (!AfxOpenClipboard(this)) return;
        AfxEmptyClipboard();
        AfxSetClipboardText(fromQ(text));
        AfxCloseClipboard();
    }
}

void CEditViewRO::OnEditSelectAll() {
    if (QPlainTextEdit* edit = editor()) edit->selectAll();
}

void CEditViewRO::OnEditFind() {
    CFindTextDlg dialog(this);
    if (dialog.DoModal() == IDOK) findNext();
}

void CEditViewRO::OnEditRepeat() {
    // With no text searched yet, Find Next asks for one as Find... does; otherwise it searches
    // again with the stored case and direction.
    if (lastFind().text.IsEmpty())
        OnEditFind();
    else
        findNext();
}

// QPlainTextEdit::find searches from the editor's cursor in the chosen direction and selects the
// match. A failed search leaves the selection as it was and beeps.
void CEditViewRO::findNext() {
    QPlainTextEdit* edit = editor();
    if (edit == nullptr) return;
    QTextDocument::FindFlags flags;
    if (lastFind().matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (lastFind().up) flags |= QTextDocument::FindBackward;
    if (!edit->find(toQ(lastFind().text), flags)) MessageBeep(0);
}

// CF_SCREENFONTS | CF_EFFECTS asks for screen fonts with effects. On OK only this view's editor
// takes the font now; other open views keep theirs until their widget is built again.
void CEditViewRO::OnSelFont() {
    CFontDialog dialog(&sharedFont(), CF_SCREENFONTS | CF_EFFECTS, this);
    if (dialog.DoModal() != IDOK) return;
    sharedFont() = dialog.m_lf;
    if (QPlainTextEdit* edit = editor()) edit->setFont(AfxFontFromLogFont(sharedFont()));
}
