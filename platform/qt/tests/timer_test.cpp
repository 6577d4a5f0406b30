// Timers tick inside modal loops and end with their window; wait cursors nest.
#include <gtest/gtest.h>

#include <QCursor>
#include <QEventLoop>
#include <QTimer>

#include "platform/qt/dialog.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

// A single template, id 9500, used both by the modeless status window and by the modal dialog.
constexpr const char* kTemplates = R"(
dialog 9500 "Status" 0 0 80 40 font 8 style popup caption
  ltext -1 "Running" 8 8 60 8
end
)";

int g_callbackTicks = 0;
// Counts only WM_TIMER ticks of timer 3. The counter is global because a plain callback has no
// object; SetUp resets it.
void CountTick(HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER && id == 3) ++g_callbackTicks;
}

// Ends its modal loop from its timer once the other window's callback timer has ticked too.
class CTickingDlg : public CDialog {
public:
    CTickingDlg() : CDialog(9500) {}
    int ticks = 0;
    BOOL OnInitDialog() override {
        SetTimer(7, 10);
        return TRUE;
    }
    void OnTimer(UINT id) {
        if (id != 7) return;
        ++ticks;
        // Ending only after two callback ticks shows that the other window's timer keeps running
        // inside this modal loop.
        if (g_callbackTicks >= 2) {
            EXPECT_TRUE(KillTimer(7));
            // 42 becomes the value returned by DoModal.
            EndDialog(42);
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTickingDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplates(kTemplates);
        g_callbackTicks = 0;
    }
    // Flushes deferred deletions, so windows destroyed in a test are freed before the next test.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Runs the event loop for `ms` milliseconds.
    static void Spin(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

TEST_F(Timers, MessageAndCallbackTimersTickInsideAModalLoopAndEndItFromAHandler) {
    CDialog status(9500);
    ASSERT_TRUE(status.Create(9500));
    // On success SetTimer returns the timer's id.
    EXPECT_EQ(status.SetTimer(3, 10, CountTick), 3u);
    CTickingDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_GE(dlg.ticks, 1);
    EXPECT_GE(g_callbackTicks, 2);
    EXPECT_TRUE(status.KillTimer(3));
    EXPECT_FALSE(status.KillTimer(3)) << "already gone";
    status.DestroyWindow();
}

TEST_F(Timers, ATimerEndsWithItsWindow) {
    auto* status = new CDialog(9500);
    ASSERT_TRUE(status->Create(9500));
    status->SetTimer(3, 10, CountTick);
    status->DestroyWindow();
    delete status;
    // 60 ms covers several 10 ms periods, so a count of zero shows that the timer stopped with its
    // window.
    Spin(60);
    EXPECT_EQ(g_callbackTicks, 0);

    CWnd never;
    // A CWnd that has no window handle gets 0 back from SetTimer.
    EXPECT_EQ(never.SetTimer(1, 10), 0u) << "no handle, no timer";
}

TEST(WaitCursor, NestedWaitCursorsCount) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            // Both wait cursors are active here.
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the outer one still waits";
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Each CWaitCursor pushes one override cursor and pops it on destruction, so after both are
    // gone none remains.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
