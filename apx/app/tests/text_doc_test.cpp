// The text document and its read-only view: reading a file with mixed line ends, the view
// refusing edits, appending and clearing only when told, the opening text of a new
// document, and the shared font kept in the profile.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "platform/base/testing/temp_dir.h"
#include "platform/qt/frame.h"
#include "apx/app/profile_mgr.h"
#include "platform/qt/testing/fwtest.h"
#include "apx/app/text_doc.h"
#include "platform/qt/winapp.h"
#include "platform/qt/fontdlg.h"
#include "apx/res/ids.h"

namespace {

// Used by the logs template. A new document of this class starts with the one opening line added
// by InitializeContents.
class CLogDoc : public CTextDoc {
    DECLARE_DYNCREATE(CLogDoc)
public:
    void InitializeContents() override { *this += "Results of text conversion.\n"; }
};
IMPLEMENT_DYNCREATE(CLogDoc, CTextDoc)

class TextDocument : public ::testing::Test {
protected:
    // Opens the main frame from resource 9300 and registers two templates that share CEditViewRO.
    // The files template opens CTextDoc from disk, and the logs template creates new CLogDoc
    // documents.
    void SetUp() override {
        dir = apx::testing::freshTestDir("platform_qt", "textdoc");
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(9300));
        main->ShowWindow(SW_SHOW);
        files = new CMultiDocTemplate(9300, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CEditViewRO));
        logs = new CMultiDocTemplate(9301, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CEditViewRO));
        app.AddDocTemplate(files);
        app.AddDocTemplate(logs);
    }
    // Closes documents without asking to save, then delivers pending deferred deletes so that
    // widgets released with deleteLater are freed before the next test.
    void TearDown() override {
        app.CloseAllDocuments(FALSE);
        main->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns a document's first view, cast without a check to CEditViewRO, so it is only usable
    // with documents of these templates.
    static CEditViewRO* ViewOf(CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        return static_cast<CEditViewRO*>(doc->GetNextView(pos));
    }
    static CString Shown(CEditViewRO* view) {
        CString text;
        view->GetWindowText(text);
        return text;
    }
    std::filesystem::path dir;
    CWinApp app{"test"};
    CMDIFrameWnd* main = nullptr;
    CMultiDocTemplate* files = nullptr;
    CMultiDocTemplate* logs = nullptr;
};

// CRLF and LF both end lines, and the document and view text holds LF only.
TEST_F(TextDocument, AFileWithCrLfAndLfLinesOpensIntoAViewThatRefusesEdits) {
    const std::filesystem::path path = dir / "version.txt";
    std::ofstream(path, std::ios::binary) << "first\r\nsecond\nthird\r\n\r\nlast";
    auto* doc = dynamic_cast<CTextDoc*>(app.OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetText(), "first\nsecond\nthird\n\nlast");
    EXPECT_STREQ(doc->GetTitle(), "version.txt");
    CEditViewRO* view = ViewOf(doc);
    EXPECT_STREQ(Shown(view), "first\nsecond\nthird\n\nlast");

    auto* edit = static_cast<QPlainTextEdit*>(view->GetWidget());
    // Typing, Backspace, Return and pasting are all sent to the focused editor. None of them may
    // alter the text or mark the document modified.
    edit->setFocus();
    QTest::keyClicks(edit, "typed");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    QGuiApplication::clipboard()->setText("pasted");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_STREQ(Shown(view), "first\nsecond\nthird\n\nlast") << "the user cannot change the text";
    EXPECT_FALSE(doc->IsModified());

    // Select All and Copy reach the view through the command chain.
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_EDIT_COPY));
    // Copy turns each LF back into CRLF on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first\r\nsecond\r\nthird\r\n\r\nlast");
}

// A failed open leaves no document in the template and no active child frame.
TEST_F(TextDocument, AMissingFileOpensNoDocument) {
    EXPECT_EQ(app.OpenDocumentFile((dir / "missing.txt").c_str()), nullptr);
    EXPECT_EQ(files->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

// The opening text reaches the view once. Later += calls change only the document's text; the view
// changes only through OnUpdate.
TEST_F(TextDocument, TheViewShowsTheOpeningTextThenOnlyWhatItIsTold) {
    auto* doc = static_cast<CLogDoc*>(logs->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    CEditViewRO* view = ViewOf(doc);
    EXPECT_STREQ(Shown(view), "Results of text conversion.\n");

    *doc += "Converted 3 record(s).\n";
    *doc += '\t';
    // Both a string and a single character can be appended with +=.
    EXPECT_STREQ(doc->GetText(), "Results of text conversion.\nConverted 3 record(s).\n\t");
    EXPECT_STREQ(Shown(view), "Results of text conversion.\n") << "the document does not push its text";

    apx::core::CStringEx line;
    line.Assign("a line\r\nand more");
    // OnUpdate with a CStringEx appends it to what is shown, right after the existing trailing
    // newline, and converts CRLF to LF.
    view->OnUpdate(line);
    EXPECT_STREQ(Shown(view), "Results of text conversion.\na line\nand more");
    view->OnUpdate(IDS_LOG_COMPLETED, nullptr);
    EXPECT_STREQ(Shown(view), "Results of text conversion.\na line\nand more") << "other ids change nothing";
    // ID_EDIT_CLEAR empties the view but not the document; DeleteContents then empties the
    // document's text.
    view->OnUpdate(ID_EDIT_CLEAR, nullptr);
    EXPECT_STREQ(Shown(view), "");
    doc->DeleteContents();
    EXPECT_STREQ(doc->GetText(), "");
}

// The second new document takes the active frame, so ActivateView must bring the first one's frame
// back and return TRUE. A document with no view returns FALSE.
TEST_F(TextDocument, ActivateViewBringsTheFirstViewsFrameToTheFront) {
    CDocument* first = logs->OpenDocumentFile(nullptr);
    logs->OpenDocumentFile(nullptr);
    ASSERT_NE(main->MDIGetActive(), ViewOf(first)->GetParentFrame());
    EXPECT_TRUE(static_cast<CTextDoc*>(first)->ActivateView(TRUE));
    EXPECT_EQ(main->MDIGetActive(), ViewOf(first)->GetParentFrame());

    CTextDoc viewless;
    EXPECT_FALSE(viewless.ActivateView(TRUE));
}

// One font is shared by all CEditViewRO views and stored under the "CEditViewRO" key. A height of
// -17 gives a pixel size of 17, and weight 700 gives Bold.
TEST_F(TextDocument, TheViewsFontComesFromTheProfileAndGoesBack) {
    const std::string path = (dir / "apx.ini").string();
    LOGFONT stored;
    stored.lfHeight = -17;
    stored.lfWeight = 700;
    std::strcpy(stored.lfFaceName, "Courier");
    {
        // The writing profile is flushed and destroyed in this block before a second profile reads
        // the same file.
        CProfileMgr profile(path.c_str());
        ASSERT_TRUE(profile.WriteFontData("CEditViewRO", stored));
        ASSERT_TRUE(profile.Flush());
    }
    CProfileMgr profile(path.c_str());
    // Init must run before the view opens, so the new view takes the stored font.
    ASSERT_TRUE(CEditViewRO::Init(profile));
    const QFont shown = ViewOf(logs->OpenDocumentFile(nullptr))->GetWidget()->font();
    EXPECT_EQ(shown.pixelSize(), 17);
    EXPECT_EQ(shown.weight(), QFont::Bold);
    EXPECT_EQ(shown.family(), "Courier");

    CProfileMgr other((dir / "other.ini").c_str());
    // Save writes the current shared font to a different profile, and it reads back from there
    // unchanged.
    CEditViewRO::Save(other);
    LOGFONT saved;
    ASSERT_TRUE(other.GetFontData("CEditViewRO", saved));
    EXPECT_EQ(saved.lfHeight, -17);
    EXPECT_EQ(saved.lfWeight, 700);
    EXPECT_STREQ(saved.lfFaceName, "Courier");
}

// The lines start at offsets 0, 18 and 28, since "Converted ops_flt\n" is 18 characters and "no
// errors\n" is 10. The selection checks below use these offsets.
TEST_F(TextDocument, FindAndFindNextSelectTheTextAndFontsChangesTheViewsFont) {
    const std::filesystem::path path = dir / "log.txt";
    std::ofstream(path, std::ios::binary) << "Converted ops_flt\nno errors\nConverted OPS_RNUP\n";
    CEditViewRO* view = ViewOf(app.OpenDocumentFile(path.c_str()));
    auto* edit = static_cast<QPlainTextEdit*>(view->GetWidget());
    // Describes the selection as its start offset followed by its text.
    const auto selection = [&] {
        const QTextCursor cursor = edit->textCursor();
        return std::to_string(cursor.selectionStart()) + " " + cursor.selectedText().toStdString();
    };
    fwtest::Script script;
    // Each scripted handler answers the next dialog that is shown.
    script.OnDialog([](CDialog& d) {
        fwtest::Type(&d, IDC_FIND_TEXT, "converted");
        fwtest::Click(&d, IDOK);
    });
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_EDIT_FIND));
    EXPECT_EQ(selection(), "0 Converted");
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_EDIT_REPEAT));
    EXPECT_EQ(selection(), "28 Converted") << "the next one, case ignored";
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_EDIT_REPEAT));
    EXPECT_EQ(selection(), "28 Converted") << "no further one: the selection stays";

    script.OnDialog([](CDialog& d) {
        fwtest::Type(&d, IDC_FIND_TEXT, "OPS_");
        fwtest::Click(&d, IDC_FIND_MATCH_CASE);
        fwtest::Click(&d, IDC_FIND_UP);
        fwtest::Click(&d, IDOK);
    });
    // Searching upwards from offset 28 with case matched finds nothing: the "ops_" before it is
    // lower case, and OPS_RNUP lies after it. No message is shown either.
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_EDIT_FIND));
    EXPECT_EQ(selection(), "28 Converted") << "upwards from here, in its case: none";
    EXPECT_TRUE(script.Messages().empty());

    LOGFONT chosen{};
    chosen.lfHeight = -21;
    std::strcpy(chosen.lfFaceName, "Courier");
    // The font dialog is given a height of -21 and accepted. The chosen font then applies to this
    // view and to views opened afterwards.
    script.OnDialog([&](CDialog& d) {
        static_cast<CFontDialog&>(d).SetCurrentFont(chosen);
        d.OnOK();
    });
    EXPECT_TRUE(main->SendMessage(WM_COMMAND, ID_VIEW_FONTS));
    EXPECT_EQ(edit->font().pixelSize(), 21);
    EXPECT_EQ(ViewOf(logs->OpenDocumentFile(nullptr))->GetWidget()->font().pixelSize(), 21) << "and of new views";
}

}  // namespace
