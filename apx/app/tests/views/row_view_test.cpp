// Row views driven as a user drives them: apx offscreen on a copy of the demo study, a
// calculated-operations table listed row by row (clicks and keys with Shift and Ctrl, the
// record panes), the row limit, the font shared by every row view, and a buffered result
// table read straight from its file.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <filesystem>

#include "apx/app/documents/buffered_doc.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/testing/fwtest.h"
#include "row_view_support.h"

namespace {

namespace fs = std::filesystem;
namespace dbf = apx::core::testing;
using rowtest::WriteTable;

// These three indicator ids are the panes the tests read: the caret's record, the record count and
// the selected count.
constexpr UINT kRecordPane = CMainFrame::ID_INDICATOR_STATE;
constexpr UINT kCountPane = CMainFrame::ID_INDICATOR_KIND;
constexpr UINT kSelectedPane = CMainFrame::ID_INDICATOR_COUNT;

class RowViewTest : public ::testing::Test {
protected:
    // Every test starts the application on a fresh copy of the demo study. ASSERT stops the test
    // if start-up fails.
    void SetUp() override { ASSERT_TRUE(app.StartOnDemoCopy()); }
    // ops_calc.dbf of `records` rows opened into its row view.
    CAPXRowView* Open(int records) {
        // Rewriting ops_calc.dbf before each open gives every test its own row count.
        WriteTable(app.StudyCopy() / "ops_calc.dbf", records);
        return rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf");
    }
    // A click on line `line` of the view's client area.
    static void ClickLine(CAPXRowView* view, int line, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const int y = (line - view->GetFirstVisibleLine()) * view->GetLineHeight() + view->GetLineHeight() / 2;
        QTest::mouseClick(view->GetClientWidget(), Qt::LeftButton, mods, QPoint(20, y));
    }
    static void Press(CAPXRowView* view, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Keys go to the view's widget, while clicks go to its client widget.
        QTest::keyClick(view->GetWidget(), key, mods);
    }
    apptest::AppDriver app;
};

TEST_F(RowViewTest, ARowViewListsTheTableWithTheFirstRowSelectedAndItsPanes) {
    // The script collects message-box texts, so an empty list means opening showed none.
    fwtest::Script script;
    CAPXRowView* view = Open(40);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(script.Texts().empty());
    EXPECT_EQ(view->GetRowCount(), 40);
    EXPECT_EQ(view->GetCaretLine(), 1);
    EXPECT_TRUE(view->IsRowSelected(0));
    EXPECT_STREQ(fwtest::PaneText(kRecordPane), "record 1");
    EXPECT_STREQ(fwtest::PaneText(kCountPane), "40 records");
    EXPECT_STREQ(fwtest::PaneText(kSelectedPane), "1 selected");
    // A non-empty path from SavePng means a picture of the frame was written.
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "row_view_ops_calc").isEmpty());
}

TEST_F(RowViewTest, CtrlClickOnTheOnlySelectedRowLeavesNoneSelected) {
    CAPXRowView* view = Open(10);
    ASSERT_NE(view, nullptr);
    ClickLine(view, 3);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_TRUE(view->IsRowSelected(2));
    ClickLine(view, 3, Qt::ControlModifier);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_STREQ(fwtest::PaneText(kSelectedPane), "0 selected");
}

TEST_F(RowViewTest, ShiftClickSelectsFromTheCaretRowOrClearsWhenThatRowIsNotSelected) {
    CAPXRowView* view = Open(10);
    ASSERT_NE(view, nullptr);
    // Nothing clicked yet: rows 0 to the clicked one.
    ClickLine(view, 4, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedCount(), 4);
    ClickLine(view, 2);
    ClickLine(view, 5, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedCount(), 4) << "rows 1 to 4";
    EXPECT_FALSE(view->IsRowSelected(0));
    EXPECT_TRUE(view->IsRowSelected(1));
    EXPECT_TRUE(view->IsRowSelected(4));
    // Ctrl+click clears the caret row; Shift+click then clears every row.
    ClickLine(view, 7, Qt::ControlModifier);
    ClickLine(view, 7, Qt::ControlModifier);
    EXPECT_EQ(view->GetSelectedCount(), 4);
    ClickLine(view, 9, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_STREQ(fwtest::PaneText(kSelectedPane), "0 selected");
}

TEST_F(RowViewTest, KeysMoveTheCaretAndShiftWithUpOrDownGrowsAndShrinksTheSelection) {
    CAPXRowView* view = Open(10);
    ASSERT_NE(view, nullptr);
    Press(view, Qt::Key_Up);
    EXPECT_EQ(view->GetCaretLine(), 0) << "onto the heading line";
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_STREQ(fwtest::PaneText(kRecordPane), "");
    Press(view, Qt::Key_Down);
    Press(view, Qt::Key_Down);
    EXPECT_STREQ(fwtest::PaneText(kRecordPane), "record 2");
    // Shift+Down twice from row 1 selects rows 1 to 3.
    Press(view, Qt::Key_Down, Qt::ShiftModifier);
    Press(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedCount(), 3);
    Press(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view->GetSelectedCount(), 2) << "the row left is cleared";
    EXPECT_FALSE(view->IsRowSelected(3));
    Press(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->GetCaretLine(), 10);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_STREQ(fwtest::PaneText(kSelectedPane), "1 selected");
}

TEST_F(RowViewTest, CopyPutsTheSelectedRowsOnTheClipboardAsFixedWidthLines) {
    CAPXRowView* view = Open(5);
    ASSERT_NE(view, nullptr);
    ClickLine(view, 2);
    ClickLine(view, 3, Qt::ShiftModifier);
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    // KEY 8, NAME 20, VALUE 8 right-aligned, one blank between them.
    const auto line = [](const char* key, const char* name, const char* value) {
        // KEY is 6 characters padded to 8, followed by one blank, which gives three blanks. NAME
        // is padded to 20 and followed by a blank, and each line ends in CRLF.
        return std::string(key) + "   " + name + std::string(20 - std::string(name).size(), ' ') + " " + value + "\r\n";
    };
    EXPECT_EQ(AfxGetClipboardText().str(), line("K00002", "Row 2", "    0.50") + line("K00003", "Row 3", "    0.75"));
}

TEST_F(RowViewTest, AQuotedRowViewListsTheFieldNamesAsHeadingLines) {
    WriteTable(app.StudyCopy() / "ops_calc.dbf", 4);
    CAPXRowView* view = rowtest::OpenQuotedView(app.StudyCopy() / "ops_calc.dbf");
    ASSERT_NE(view, nullptr);
    // The three heading lines come before the four rows.
    EXPECT_EQ(view->GetLineCount(), 3 + 4);
    EXPECT_EQ(view->GetCaretLine(), 3) << "the first row, after three heading lines";
    EXPECT_STREQ(fwtest::PaneText(kRecordPane), "record 3") << "the line number, not the row's";
    Press(view, Qt::Key_Up);
    EXPECT_STREQ(fwtest::PaneText(kRecordPane), "");
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "row_view_quoted").isEmpty());
}

TEST_F(RowViewTest, PageDownScrollsSoThatTheCaretStaysVisible) {
    CAPXRowView* view = Open(300);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i) Press(view, Qt::Key_PageDown);
    EXPECT_GT(view->GetFirstVisibleLine(), 0);
    EXPECT_GE(view->GetCaretLine(), view->GetFirstVisibleLine());
    Press(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->GetFirstVisibleLine(), 0);
    EXPECT_EQ(view->GetCaretLine(), 0);
}

TEST_F(RowViewTest, AnEmptyTableDrawsItsHeadingLineAndCountsNoRecords) {
    CAPXRowView* view = Open(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetCaretLine(), 0);
    EXPECT_STREQ(fwtest::PaneText(kCountPane), "0 records");
    EXPECT_STREQ(fwtest::PaneText(kSelectedPane), "0 selected");
    // The heading line is drawn in the window's text colour on its first line only.
    const QImage image = view->RenderToImage();
    // Returns true when any pixel in rows top to bottom − 1 is darker than mid-grey.
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    // A pixel is skipped at each edge of the line height so the test does not depend on the exact
    // line boundary.
    EXPECT_TRUE(inked(1, view->GetLineHeight() - 1));
    EXPECT_FALSE(inked(view->GetLineHeight() + 1, image.height()));
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "row_view_empty").isEmpty());
}

TEST_F(RowViewTest, ATableOverTheRowLimitListsTheFirstRowsAndExportsEveryRecord) {
    fwtest::Script script;
    // 32498 records give one read-error message, and only 32497 rows are listed.
    CAPXRowView* view = Open(32498);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"File read error|Not all records were successfully processed."}));
    EXPECT_EQ(view->GetRowCount(), 32497);

    const fs::path out = app.Home().root / "all.dbf";
    // The runner fills the request as the dialog would, then returns TRUE. The previous runner
    // comes back at the next SetExportDialogRunner, so later tests keep the real dialog.
    auto installed = apx::app::SetExportDialogRunner([&](CStaticDoc&, unsigned, apx::app::ExportRequest& request) {
        request.path = out.c_str();
        request.format = 0;
        request.range = apx::app::kExportAllRecords;
        return TRUE;
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_EXPORT_AS));
    apx::app::SetExportDialogRunner(std::move(installed));
    const std::vector<std::uint8_t> bytes = dbf::ReadFile(out);
    ASSERT_GT(bytes.size(), 8u);
    // Bytes 4 to 7 of a dBASE header hold the record count, so the export carries all 32498
    // records, not only the listed ones.
    EXPECT_EQ(dbf::Get32(bytes, 4), 32498u);
}

TEST_F(RowViewTest, AFontChosenInOneRowViewAppliesToAllAndIsKeptInTheProfile) {
    CAPXRowView* first = Open(5);
    ASSERT_NE(first, nullptr);
    WriteTable(app.StudyCopy() / "other_ops.dbf", 3);
    auto* buffered = rowtest::OpenBufferedView(app.StudyCopy() / "other_ops.dbf");
    ASSERT_NE(buffered, nullptr);
    const int before = first->GetLineHeight();
    LOGFONT font{};
    // In a LOGFONT a negative height is a character height, set here to twice the current line
    // height.
    font.lfHeight = -(before * 2);
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans Mono");
    auto installed = CAPXRowView::SetFontChooser([&](CWnd*, LOGFONT& chosen) {
        chosen = font;
        return TRUE;
    });
    first->OnViewFonts();
    CAPXRowView::SetFontChooser(std::move(installed));
    EXPECT_GT(first->GetLineHeight(), before);
    // The buffered view, opened before the font changed, takes the same line height.
    EXPECT_EQ(buffered->GetLineHeight(), first->GetLineHeight());

    // ExitInstance writes the row-view font to the profile, which is then read back from
    // AfxProfilePath.
    app.App().ExitInstance();
    LOGFONT stored;
    CProfileMgr profile(AfxProfilePath().GetString());
    ASSERT_TRUE(profile.GetFontData("CAPXRowView", stored));
    EXPECT_EQ(stored.lfHeight, font.lfHeight);
    EXPECT_STREQ(stored.lfFaceName, "DejaVu Sans Mono");
}

TEST_F(RowViewTest, ABufferedResultTableListsOneRowMoreThanTheLimit) {
    fwtest::Script script;
    WriteTable(app.StudyCopy() / "pop_nois.dbf", 32600);
    CAPXRowView* view = rowtest::OpenBufferedView(app.StudyCopy() / "pop_nois.dbf");
    ASSERT_NE(view, nullptr);
    // Of 32600 records the buffered table lists 32498, one more than the calculated-operations
    // view, and it still reports the read error.
    EXPECT_EQ(view->GetRowCount(), 32498);
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"File read error|Not all records were successfully processed."}));
}

}  // namespace
