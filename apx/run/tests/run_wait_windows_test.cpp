// The program's windows while a run waits for its compute on the demo study: the main
// window's close from the window system waits, and so does the toolbar dragged off it; both
// work again once the run has ended.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_status_dlgs.h"
#include "apx/run/tests/run_test_support.h"
#include "platform/qt/bars.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::RunManager;
using apx::run::testing::ScriptedRunStart;

namespace {

// compute waits until the test puts "go" into the program folder (30 s at most), then runs.
const char* kComputeWaitsForGo =
    "for i in $(seq 600); do [ -e \"$(dirname \"$0\")/go\" ] && break; sleep 0.05; done";

// A left click in the middle of `widget`, through the window system to its window.
void ClickThroughItsWindow(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, {},
                      widget->mapTo(window, widget->rect().center()));
}

class RunWaitWindows : public ::testing::Test {
protected:
    void SetUp() override {
        bin = apx::run::testing::MakeProgramFolder(app.Home().root, kComputeWaitsForGo);
        ASSERT_TRUE(app.StartOnDemoCopy());
        ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    }
    void TearDown() override { unsetenv("APX_HOME"); }

    RunManager& Runs() { return dynamic_cast<RunManager&>(*app.App().GetRunManager()); }
    const apx::cases::CScenario* Scenario() {
        return apx::run::FindScenario(dynamic_cast<CScenarioDoc&>(*apx::cases::FindOrOpenStudyTable(
                                          apx::cases::kScenarioTemplate)),
                                      "SCEN1");
    }
    std::string RunDate() { return apx::run::Trimmed(Scenario()->lastRun); }
    // Runs SCEN1 with `whileComputing` done inside the run's wait, once its loop runs; the
    // compute is let go after it.
    void RunWith(std::function<void()> whileComputing) {
        script.OnDialog([this, whileComputing](CDialog& wait) {
            EXPECT_EQ(wait.GetTemplateId(), static_cast<UINT>(IDD_RUN_ABORT));
            QTimer::singleShot(0, [this, whileComputing] {
                whileComputing();
                std::ofstream(bin / "go");
            });
        });
        ScriptedRunStart dialog({"SCEN1"});
        ASSERT_NE(Runs().SelectScenariosToRun(dialog), 0);
        Runs().DoRunStart();
        EXPECT_FALSE(Runs().IsRunning());
    }
    // The main window's toolbar dragged by its handle down over the middle of the window,
    // where it floats as a window of its own.
    QToolBar* DragToolBarOff() {
        QWidget* window = app.MainFrame()->GetWidget();
        auto* bar = window->findChild<QToolBar*>();
        if (bar == nullptr) return nullptr;
        QWindow* frame = window->windowHandle();
        // The handle lies at the bar's start, inside its margin.
        const int handleAt =
            bar->layout()->contentsMargins().left() +
            bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar) / 2;
        const QPoint grip = bar->mapTo(window, QPoint(handleAt, bar->height() / 2));
        const QPoint below(grip.x() + 100, window->height() / 2);
        QTest::mousePress(frame, Qt::LeftButton, {}, grip);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(frame, grip + (below - grip) * step / 10);
        QTest::mouseRelease(frame, Qt::LeftButton, {}, below);
        return bar;
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path bin;
};

// The window system's close of the main window (its close box, Alt+F4) waits while a run
// computes, as a disabled window's does: the main window, the study and the run's status
// window stay, and the run ends with its results and run date. After the run the close box
// closes the program.
TEST_F(RunWaitWindows, TheMainWindowsCloseWaitsForTheRun) {
    QWidget* window = app.MainFrame()->GetWidget();
    RunWith([&] {
        window->windowHandle()->close();
        QCoreApplication::processEvents();
        EXPECT_NE(app.MainFrame(), nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(app.App().GetOpenStudy(), nullptr);
        ASSERT_NE(CRStsDlg::Current(), nullptr);
        EXPECT_TRUE(CRStsDlg::Current()->HasStatusWindow());
    });
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_NE(RunDate(), "");
    EXPECT_TRUE(fs::exists(app.StudyCopy() / "SCEN1" / "CASE1" / "grid_std.dbf"));

    window->windowHandle()->close();
    EXPECT_EQ(app.MainFrame(), nullptr) << "the close box closes the program after the run";
}

// A close the program itself is asked for while the run waits (the session ending, a
// close sent to the main window) is refused as well: the study stays open under the run.
TEST_F(RunWaitWindows, AClosePutToTheMainFrameWaitsForTheRun) {
    RunWith([&] {
        EXPECT_FALSE(app.MainFrame()->OnQueryEndSession());
        app.MainFrame()->SendMessage(WM_CLOSE);
        EXPECT_NE(app.MainFrame(), nullptr);
        EXPECT_NE(app.App().GetOpenStudy(), nullptr);
        EXPECT_NE(CRStsDlg::Current(), nullptr);
    });
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_NE(RunDate(), "");
    EXPECT_NE(app.MainFrame(), nullptr);
}

// The toolbar dragged off the main window is a window of its own; while a run computes it
// waits with the main window: its Delete deletes no scenario (nor asks whether to) and its
// Open Study opens no study, and a right-click on the scenario form opens no menu. After the
// run both buttons work again.
TEST_F(RunWaitWindows, AFloatedToolbarWaitsWithTheMainWindow) {
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SCENARIOS));
    QToolBar* bar = DragToolBarOff();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isFloating());
    ASSERT_TRUE(bar->isWindow());
    fwtest::RunIdle();
    QTest::qWait(500);
    fwtest::SavePng(*app.MainFrame(), "run_wait_floated_toolbar_main");
    CToolBar& tools = *app.MainFrame()->GetToolBar();
    QWidget* remove = bar->widgetForAction(tools.GetAction(ID_EDIT_DELETE_RECORDS));
    QWidget* open = bar->widgetForAction(tools.GetAction(ID_FILE_OPEN_STUDY));
    ASSERT_TRUE(remove != nullptr && open != nullptr);
    ASSERT_TRUE(tools.GetAction(ID_EDIT_DELETE_RECORDS)->isEnabled());
    CWnd* form = app.MainFrame()->MDIGetActive()->GetActiveView();
    QLineEdit* edit = nullptr;  // a field the user may type into
    for (QLineEdit* field : form->GetWidget()->findChildren<QLineEdit*>())
        if (edit == nullptr && field->isVisible() && field->isEnabled() && !field->isReadOnly())
            edit = field;
    ASSERT_NE(edit, nullptr);

    RunWith([&] {
        ClickThroughItsWindow(remove);
        ClickThroughItsWindow(open);
        ClickThroughItsWindow(edit, Qt::RightButton);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened over the form";
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    ASSERT_NE(Scenario(), nullptr);
    EXPECT_TRUE(fs::is_directory(app.StudyCopy() / "SCEN1"));
    EXPECT_NE(RunDate(), "");

    // After the run: Open Study asks for the study's folder, Delete deletes the scenario
    // with its folder.
    UINT asked = 0;
    script.OnDialog([&asked](CDialog& chooser) {
        asked = chooser.GetTemplateId();
        chooser.EndDialog(IDCANCEL);
    });
    ClickThroughItsWindow(open);
    EXPECT_EQ(asked, static_cast<UINT>(IDD_OPEN_STUDY));
    script.Answer(IDYES).OnDialog([](CDialog& files) { fwtest::Click(&files, IDC_YES_TO_ALL); });
    ClickThroughItsWindow(remove);
    EXPECT_EQ(Scenario(), nullptr);
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "SCEN1"));
}

}  // namespace
