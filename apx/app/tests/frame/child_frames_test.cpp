// The child frames: a form's frame keeps its size and is never maximised, the Window menu
// lists the open windows and is rebuilt when the last one closes, and closing a table's
// window leaves the table open.
#include "apx/app/frame/child_frames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

#include "apx/app/frame/frame_menus.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using Items = std::vector<std::string>;

class ChildFrames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartOnDemoCopy()); }
    CFrameWnd* OpenForm(UINT templateId) {
        CStaticDoc* doc = app.MainFrame()->OpenTableDocument(templateId, nullptr, TRUE);
        if (doc == nullptr) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        return view != nullptr ? view->GetParentFrame() : nullptr;
    }
    // The window list at the end of the Window menu.
    Items WindowList() {
        Items items = fwtest::MenuItems("&Window");
        const auto at = std::find(items.begin(), items.end(), "Close &All");
        return at == items.end() ? Items{} : Items(at + 1, items.end());
    }

    fwtest::Script script;
    apptest::AppDriver app{"ChildFrames"};
};

TEST_F(ChildFrames, AFormFrameKeepsItsSizeAndIsNeverMaximised) {
    CFrameWnd* frame = OpenForm(IDR_CASE_TEMPLATE);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<CAPXMDIFormFrame*>(frame), nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QSize size = sub->size();
    sub->resize(size + QSize(200, 100));
    EXPECT_EQ(sub->size(), size) << "dragging its border changes nothing";
    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(sub->size(), size);
    sub->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(sub->isMinimized());
    frame->ActivateFrame();
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMinimized()) << "shown again, restored";
    EXPECT_EQ(sub->size(), size);
}

TEST_F(ChildFrames, TheWindowMenuListsTheWindowsAndIsRebuiltWhenTheLastCloses) {
    CFrameWnd* cases = OpenForm(IDR_CASE_TEMPLATE);
    CFrameWnd* scenarios = OpenForm(IDR_SCENARIO_TABLE);
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(scenarios, nullptr);
    EXPECT_EQ(WindowList(), (Items{"-", "&1 Cases", "[x] &2 Scenarios"}));

    // A mark in the shown Window popup tells whether it was rebuilt from the resource.
    CMenu* bar = app.MainFrame()->GetMenu();
    ASSERT_NE(bar, nullptr);
    CMenu* window = bar->GetSubMenu(apx::app::FindWindowMenuPosition(*bar));
    ASSERT_NE(window, nullptr);
    window->AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "Mark");
    app.MainFrame()->DrawMenuBar();
    const auto marked = [&] {
        const Items items = fwtest::MenuItems("&Window");
        return std::find_if(items.begin(), items.end(), [](const std::string& i) {
                   return i.rfind("Mark", 0) == 0;
               }) != items.end();
    };
    ASSERT_TRUE(marked());

    scenarios->SendMessage(WM_CLOSE);
    EXPECT_TRUE(marked()) << "closing one of two rebuilds nothing";
    EXPECT_EQ(WindowList(), (Items{"Mark", "-", "[x] &1 Cases"}));
    cases->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.MainFrame()->MDIGetActive(), nullptr);
    EXPECT_FALSE(marked()) << "the last one rebuilds the Window menu";
    EXPECT_EQ(WindowList(), Items{});
}

TEST_F(ChildFrames, ATableOutlivesItsWindowUnlessItClosesWithIt) {
    CFrameWnd* cases = OpenForm(IDR_CASE_TEMPLATE);
    CFrameWnd* segments = OpenForm(IDR_TRACK_SEGMENTS);  // track segments close with their window
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(segments, nullptr);
    const std::string casePath = (app.StudyCopy() / "case.dbf").string();
    const std::string segmentPath = (app.StudyCopy() / "trk_segs.dbf").string();
    ASSERT_NE(app.App().FindOpenDocByPath(segmentPath), nullptr);
    segments->SendMessage(WM_CLOSE);
    cases->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.App().FindOpenDocByPath(segmentPath), nullptr);
    EXPECT_NE(app.App().FindOpenDocByPath(casePath), nullptr);
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(ChildFrames, AMaximisedWindowIsRestoredBeforeAFormOpens) {
    CFrameWnd* chart = OpenForm(IDR_CIVIL_GRAPH_TEMPLATE);  // the noise curves' chart window
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(dynamic_cast<CAPXMDIDocFrame*>(chart), nullptr);
    auto* chartWindow = qobject_cast<QMdiSubWindow*>(chart->GetWidget());
    chartWindow->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(chartWindow->isMaximized());
    CFrameWnd* form = OpenForm(IDR_CASE_TEMPLATE);
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(chartWindow->isMaximized());
    auto* formWindow = qobject_cast<QMdiSubWindow*>(form->GetWidget());
    EXPECT_FALSE(formWindow->isMaximized());
    EXPECT_EQ(formWindow->minimumSize(), formWindow->maximumSize()) << "at its own size";
}

// Window > Tile lays a fixed-size form and a graphics window out inside the main window's
// area: the form at its size, the graphics window in the rest, neither over the other, and
// the main window keeps its size. Windows that cannot all fit run past the
// area, which scrolls to them; the main window still keeps its size.
TEST_F(ChildFrames, TileLaysTheWindowsOutInsideTheAreaAndNeverGrowsTheMainWindow) {
    QWidget& main = *app.MainFrame()->GetWidget();
    const QSize mainSize = main.size();
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_SETUP));
    CMDIChildWnd* form = app.MainFrame()->MDIGetActive();
    ASSERT_NE(dynamic_cast<CAPXMDIFormFrame*>(form), nullptr);
    const QSize formSize = form->GetWidget()->size();
    ASSERT_TRUE(fwtest::SendCommand(ID_TRACKS_INPUT_GRAPHICS));
    QApplication::sendPostedEvents();
    CMDIChildWnd* graphics = app.MainFrame()->MDIGetActive();
    ASSERT_NE(graphics, form);
    ASSERT_FALSE(graphics->IsFixedSize());

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_TILE_HORZ));
    QApplication::processEvents();
    fwtest::RunIdle();
    EXPECT_EQ(main.size(), mainSize) << "the main window keeps its size";
    const QRect area = fwtest::VisibleMdiArea();
    const QRect formAt = form->GetWidget()->geometry();
    const QRect graphicsAt = graphics->GetWidget()->geometry();
    EXPECT_EQ(formAt.size(), formSize) << "a form keeps its size";
    EXPECT_TRUE(fwtest::IsInsideMdiArea(*form)) << formAt.x() << ", " << formAt.y();
    EXPECT_TRUE(fwtest::IsInsideMdiArea(*graphics)) << graphicsAt.x() << ", " << graphicsAt.y();
    EXPECT_FALSE(formAt.intersects(graphicsAt));
    // The active graphics window first, the two filling the area.
    EXPECT_EQ(graphicsAt.topLeft(), QPoint(0, 0));
    EXPECT_EQ(graphicsAt | formAt, area);
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "tiled_form_and_graphics").isEmpty());

    // Five windows, three of them forms: more than the area holds.
    for (UINT id : {ID_SETUP_CASES, ID_SETUP_NOISE_METRICS, ID_TRACKS_RUNWAYS})
        ASSERT_TRUE(fwtest::SendCommand(id)) << id;
    ASSERT_EQ(app.MainFrame()->GetMdiArea()->subWindowList().size(), 5);
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_TILE_HORZ));
    QApplication::processEvents();
    fwtest::RunIdle();
    EXPECT_EQ(main.size(), mainSize) << "the main window keeps its size";
    const auto windows = app.MainFrame()->GetMdiArea()->subWindowList();
    QRect all;
    for (QMdiSubWindow* one : windows) {
        all |= one->geometry();
        for (QMdiSubWindow* other : windows)
            EXPECT_TRUE(one == other || !one->geometry().intersects(other->geometry()))
                << one->windowTitle().toStdString() << " over "
                << other->windowTitle().toStdString();
    }
    EXPECT_EQ(all.topLeft(), QPoint(0, 0));
    QMdiArea& mdi = *app.MainFrame()->GetMdiArea();
    EXPECT_TRUE(all.width() <= mdi.viewport()->width() || mdi.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(all.height() <= mdi.viewport()->height() || mdi.verticalScrollBar()->isVisible());
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "tiled_five_windows").isEmpty());
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

// Two forms side by side leave a column beside them and a strip below: Tile gives the
// graphics window the column, the whole height of the area, not the strip.
TEST_F(ChildFrames, TileGivesTheRoomBesideFixedFormsToTheGraphicsWindow) {
    ASSERT_TRUE(fwtest::SendCommand(ID_TRACKS_INPUT_GRAPHICS));
    QApplication::sendPostedEvents();
    CMDIChildWnd* graphics = app.MainFrame()->MDIGetActive();
    std::vector<CMDIChildWnd*> forms;
    for (UINT id : {ID_SETUP_CASES, ID_SETUP_NOISE_METRICS}) {
        ASSERT_TRUE(fwtest::SendCommand(id)) << id;
        forms.push_back(app.MainFrame()->MDIGetActive());
        ASSERT_TRUE(forms.back()->IsFixedSize());
    }
    // An area a column of 270 px wider than the forms side by side and 20 px taller than
    // the taller.
    const QSize first = forms[0]->GetWidget()->size(), second = forms[1]->GetWidget()->size();
    const QSize area(first.width() + second.width() + 270,
                     std::max(first.height(), second.height()) + 20);
    QWidget& main = *app.MainFrame()->GetWidget();
    main.resize(main.size() + area - app.MainFrame()->GetMdiArea()->maximumViewportSize());
    QApplication::processEvents();

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_TILE_HORZ));
    QApplication::processEvents();
    ASSERT_EQ(fwtest::VisibleMdiArea().size(), area) << "no scroll bar: all fits";
    const QRect shown = graphics->GetWidget()->geometry();
    EXPECT_EQ(shown.size(), QSize(270, area.height())) << shown.width() << " x " << shown.height();
    for (CMDIChildWnd* form : forms) {
        const QRect at = form->GetWidget()->geometry();
        EXPECT_TRUE(fwtest::IsInsideMdiArea(*form)) << at.x() << ", " << at.y();
        EXPECT_FALSE(at.intersects(shown));
    }
    EXPECT_EQ(forms[0]->GetWidget()->size(), first) << "a form keeps its size";
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "tiled_two_forms_and_graphics").isEmpty());
}

// The four fixed forms of the Tracks menu, then Input Graphics, in a main window about as
// large as a 1280 x 1024 screen holds: Tile gives the graphics window the room the forms
// leave, at least as tall as the tallest form, with every window inside the area, none over
// another and each form at its size.
TEST_F(ChildFrames, TileGivesTheGraphicsWindowTheRoomFourFixedFormsLeave) {
    std::vector<std::pair<CMDIChildWnd*, QSize>> forms;
    for (UINT id : {ID_TRACKS_RUNWAYS, ID_TRACKS_RUNWAY_ENDS, ID_TRACKS_TRACK_IDS,
                    ID_TRACKS_TRACK_SEGMENTS}) {
        ASSERT_TRUE(fwtest::SendCommand(id)) << id;
        CMDIChildWnd* form = app.MainFrame()->MDIGetActive();
        ASSERT_NE(form, nullptr) << id;
        ASSERT_TRUE(form->IsFixedSize()) << id;
        forms.emplace_back(form, form->GetWidget()->size());
    }
    ASSERT_TRUE(fwtest::SendCommand(ID_TRACKS_INPUT_GRAPHICS));
    QApplication::sendPostedEvents();
    CMDIChildWnd* graphics = app.MainFrame()->MDIGetActive();
    ASSERT_FALSE(graphics->IsFixedSize());
    const QSize area(1276, 860);
    QWidget& main = *app.MainFrame()->GetWidget();
    main.resize(main.size() + area - app.MainFrame()->GetMdiArea()->maximumViewportSize());
    QApplication::processEvents();

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_TILE_HORZ));
    QApplication::processEvents();
    fwtest::RunIdle();
    EXPECT_EQ(fwtest::VisibleMdiArea().size(), area) << "no scroll bar: all fits";
    const QRect shown = graphics->GetWidget()->geometry();
    int tallest = 0;
    for (const auto& [form, size] : forms) {
        tallest = std::max(tallest, size.height());
        const QRect at = form->GetWidget()->geometry();
        EXPECT_EQ(at.size(), size) << "a form keeps its size";
        EXPECT_TRUE(fwtest::IsInsideMdiArea(*form)) << at.x() << ", " << at.y();
        EXPECT_FALSE(at.intersects(shown));
        for (const auto& [other, otherSize] : forms)
            EXPECT_TRUE(form == other || !at.intersects(other->GetWidget()->geometry()));
    }
    EXPECT_TRUE(fwtest::IsInsideMdiArea(*graphics)) << shown.x() << ", " << shown.y();
    EXPECT_GE(shown.height(), tallest) << shown.width() << " x " << shown.height();
    EXPECT_FALSE(
        fwtest::SavePng(*app.MainFrame(), "tiled_four_tracks_forms_and_graphics").isEmpty());
}

// A minimised window chosen from the Window menu comes back at its size, active.
TEST_F(ChildFrames, AMinimisedWindowChosenFromTheWindowMenuIsRestored) {
    CFrameWnd* cases = OpenForm(IDR_CASE_TEMPLATE);
    CFrameWnd* metrics = OpenForm(IDR_METRIC_TEMPLATE);
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(metrics, nullptr);
    const QSize size = cases->GetWidget()->size();
    cases->GetWidget()->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(cases->IsIconic());
    ASSERT_TRUE(fwtest::ChooseMenuItem("&Window", "&1 Cases"));
    QApplication::processEvents();
    EXPECT_FALSE(cases->IsIconic());
    EXPECT_EQ(cases->GetWidget()->size(), size);
    EXPECT_EQ(app.MainFrame()->MDIGetActive(), cases);
    EXPECT_EQ(WindowList(), (Items{"-", "[x] &1 Cases", "&2 Noise Metrics"}));
}

// Window > Arrange Icons puts the minimised windows in a row along the bottom of the area
// and leaves the others where they are.
TEST_F(ChildFrames, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom) {
    CFrameWnd* cases = OpenForm(IDR_CASE_TEMPLATE);
    CFrameWnd* metrics = OpenForm(IDR_METRIC_TEMPLATE);
    CFrameWnd* runways = OpenForm(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(metrics, nullptr);
    ASSERT_NE(runways, nullptr);
    for (CFrameWnd* frame : {cases, metrics}) frame->GetWidget()->showMinimized();
    QApplication::processEvents();
    cases->GetWidget()->move(200, 100);  // an icon dragged away
    const QRect open = runways->GetWidget()->geometry();
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_ARRANGE));
    const QRect area = fwtest::VisibleMdiArea();
    const QRect first = cases->GetWidget()->geometry();
    const QRect second = metrics->GetWidget()->geometry();
    EXPECT_EQ(first.bottomLeft(), QPoint(0, area.bottom()));
    EXPECT_EQ(second.topLeft(), QPoint(first.right() + 1, first.top()));
    EXPECT_EQ(runways->GetWidget()->geometry(), open) << "a window not minimised stays";
}

TEST_F(ChildFrames, TheWindowMenuListsNineWindows) {
    // Ten study tables with forms of their own.
    for (UINT id : {IDR_CASE_TEMPLATE, IDR_SCENARIO_TABLE, IDR_SCENARIO_PARAMS, IDR_METRIC_TEMPLATE,
                    IDR_NOISE_TEMPLATE, IDR_CIVIL_NPD_DATA, IDR_RUNWAY_TEMPLATE,
                    IDR_RWY_END_TEMPLATE, IDR_TRACK_TEMPLATE, IDR_TRACK_SEGMENTS})
        ASSERT_NE(OpenForm(id), nullptr) << id;
    const Items list = WindowList();
    ASSERT_EQ(list.size(), 1u + 9u);
    EXPECT_EQ(list[1], "&1 Cases");
    EXPECT_EQ(list[9].substr(0, 3), "&9 ");
}

}  // namespace
