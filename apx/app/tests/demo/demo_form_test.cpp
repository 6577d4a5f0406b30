// The demonstration record form, driven as a user drives it: apx started offscreen on a
// copy of the demo study, the runway table opened through its document template into a
// form in an MDI child frame, a row chosen, a field typed, the commit command sent through
// the routing, the status pane read at idle, a question answered, and the window rendered.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolBar>
#include <stdexcept>

#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/demo/demo_form.h"
#include "platform/qt/bars.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

class DemoForm : public ::testing::Test {
protected:
    // The toolbar with the commit button and the status bar with the state pane are created before
    // the demo is installed, so the idle update handlers have controls to drive. The runway table
    // is then opened from the study copy through the demo template.
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        CMainFrame* main = app.MainFrame();
        const UINT buttons[] = {ID_DEMO_COMMIT};
        const UINT panes[] = {ID_SEPARATOR, ID_DEMO_STATE};
        main->CreateToolBar(buttons, 1);
        main->CreateStatusBar(panes, 2);
        demo::InstallDemo(app.App());
        doc = dynamic_cast<CDemoRunwayDoc*>(
            app.OpenDocument(IDR_DEMO_RUNWAYS, (app.StudyCopy() / "runway.dbf").c_str()));
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        form = dynamic_cast<CDemoRunwayForm*>(doc->GetNextView(pos));
        ASSERT_NE(form, nullptr);
    }
    CString Text(int id) const {
        CString text;
        form->GetDlgItemText(id, text);
        return text;
    }
    // Reads the toolbar action that the idle update enables from the form's m_changed.
    bool CommitEnabled() const { return app.MainFrame()->GetToolBar()->GetAction(ID_DEMO_COMMIT)->isEnabled(); }

    fwtest::Script script;  // before the application: it answers every box and dialog
    apptest::AppDriver app{"DemoForm"};
    CDemoRunwayDoc* doc = nullptr;
    CDemoRunwayForm* form = nullptr;
};

// The frame title comes from the template's string through SetPathName, not from runway.dbf. The
// list is sorted, and its first row is selected and shown when the form starts.
TEST_F(DemoForm, TheFormShowsTheStudysRunwaysInItsFrame) {
    EXPECT_EQ(app.MainFrame()->MDIGetActive(), form->GetParentFrame());
    CString title;
    form->GetParentFrame()->GetWindowText(title);
    EXPECT_STREQ(title, "Runways");
    const auto& list = form->GetDlgItemAs<CListBox>(IDC_DEMO_LIST);
    ASSERT_EQ(list.GetCount(), 3);  // data/demo/runway.tsv, sorted by their ends
    CString row;
    list.GetText(0, row);
    EXPECT_STREQ(row, "04/22");
    list.GetText(2, row);
    EXPECT_STREQ(row, "H1/H1     $");  // a helipad's second id is its name ending in '$'
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_STREQ(Text(IDC_DEMO_END1), "04");
    EXPECT_STREQ(Text(IDC_DEMO_WIDTH), "100");
    EXPECT_STREQ(Text(IDC_DEMO_KIND), "Runway");
    EXPECT_TRUE(script.Messages().empty());
}

// Selecting "09/27" only shows the record, so commit stays disabled after idle. The document keeps
// 09/27 at index 0 while the sorted list shows it second; this is the mapping the item data
// provides.
TEST_F(DemoForm, TypingMarksTheRecordAndTheRoutedCommandStoresIt) {
    fwtest::Select(form, IDC_DEMO_LIST, "09/27");
    EXPECT_STREQ(Text(IDC_DEMO_END2), "27");
    EXPECT_STREQ(Text(IDC_DEMO_WIDTH), "150");
    fwtest::RunIdle();
    EXPECT_FALSE(CommitEnabled()) << "showing a record changes nothing";
    EXPECT_STREQ(fwtest::PaneText(ID_DEMO_STATE), "");

    fwtest::Type(form, IDC_DEMO_WIDTH, "200");
    fwtest::Type(form, IDC_DEMO_END1, "09L-LONGER");  // the edit takes 8 characters
    fwtest::PressTab(form);
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_DEMO_END2) << "the next field in tab order";
    fwtest::Select(form, IDC_DEMO_KIND, "Helipad");
    fwtest::RunIdle();
    EXPECT_TRUE(CommitEnabled());
    EXPECT_STREQ(fwtest::PaneText(ID_DEMO_STATE), "Modified");
    // Typed values stay in the controls until the commit.
    EXPECT_EQ(doc->Runways()[0].width, 150) << "nothing stored before the command";

    EXPECT_TRUE(fwtest::SendCommand(ID_DEMO_COMMIT));  // main frame -> child -> view
    EXPECT_EQ(doc->Runways()[0].end1, "09L-LONG");
    EXPECT_EQ(doc->Runways()[0].width, 200);
    EXPECT_FALSE(doc->Runways()[0].isRunway);
    EXPECT_TRUE(doc->IsModified());
    fwtest::RunIdle();
    // The commit clears m_changed, so the next idle disables the button and blanks the pane.
    EXPECT_FALSE(CommitEnabled());
    EXPECT_STREQ(fwtest::PaneText(ID_DEMO_STATE), "");
    CString row;
    const auto& list = form->GetDlgItemAs<CListBox>(IDC_DEMO_LIST);
    list.GetText(list.GetCurSel(), row);
    EXPECT_STREQ(row, "09L-LONG/27") << "the row follows its new text";
    EXPECT_TRUE(fwtest::SavePng(*app.MainFrame(), "demo_form").endsWith("demo_form.png"));
}

// With the confirm box checked, the commit asks its question first; the answer No returns before
// anything is stored, so row 1 (04/22) keeps its airport.
TEST_F(DemoForm, AQuestionDeclinedOrAWrongNumberKeepsTheRecordUnstored) {
    fwtest::Click(form, IDC_DEMO_CONFIRM);
    fwtest::Type(form, IDC_DEMO_AIRPORT, "XNEW");
    script.Answer(IDNO);
    fwtest::SendCommand(ID_DEMO_COMMIT);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Do you want to commit runway 04/22?");
    EXPECT_EQ(script.Messages()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(doc->Runways()[1].airport, "XDMO");

    // A width that is not a number fails in ReadRecord, before the question, so the only new
    // message is the width warning. Nothing is stored, and the form stays marked as modified.
    fwtest::Type(form, IDC_DEMO_WIDTH, "wide");
    fwtest::SendCommand(ID_DEMO_COMMIT);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[1].text, "The width must be a whole number of feet.");
    EXPECT_EQ(script.Messages()[1].caption, "APX 7.0");
    EXPECT_FALSE(doc->IsModified());
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(ID_DEMO_STATE), "Modified");
}

// GetDlgItemAs throws std::logic_error both for a control of another class and for an id with no
// control; the text names the form, the id and the class that was asked for.
TEST_F(DemoForm, AControlAskedForAsAnotherClassIsReported) {
    EXPECT_THROW(form->GetDlgItemAs<CListBox>(IDC_DEMO_WIDTH), std::logic_error);
    try {
        form->GetDlgItemAs<CEdit>(999);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "CDemoRunwayForm has no control 999, not a CEdit");
    }
    EXPECT_EQ(&form->GetDlgItemAs<CEdit>(IDC_DEMO_WIDTH), form->GetDlgItem(IDC_DEMO_WIDTH));
}

}  // namespace
