// Message boxes through the Qt sink: buttons per type, scripted answers, and boxes
// without Cancel that ignore Escape and the close box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/resources.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/qtmessagesink.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

// Installs the sink for each test and removes it again in TearDown, before the member sink is
// destroyed with the fixture.
class SinkInstalled : public ::testing::Test {
protected:
    void SetUp() override { apx::platform::setMessageSink(&sink); }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }
    QtMessageSink sink;
};

TEST_F(SinkInstalled, ScriptedAnswersPressTheBoxButtons) {
    // Each case gives the box type, the scripted answer and the expected result. In the last case
    // the answer matches no button on the box, so the first button is pressed.
    const std::tuple<unsigned, int, int> cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDYES, IDYES},
        {MB_RETRYCANCEL, IDRETRY, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, IDIGNORE, IDIGNORE},
        {MB_OK, IDYES, IDOK},  // no such button: the first one
    };
    for (const auto& [type, answer, result] : cases) {
        // Sets the answer that the next box gives without user input.
        sink.Script(answer);
        EXPECT_EQ(apx::platform::showMessage("text", "caption", type), result)
            << type << " " << answer;
    }
}

TEST_F(SinkInstalled, YesNoBoxesIgnoreEscapeAndTheCloseBox) {
    // A zero-delay timer fires only once the box's modal loop is processing events, so the lambda
    // can find the box as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        // A box without Cancel stays open after both Escape and close().
        EXPECT_TRUE(box->isVisible());
        // Clicking Yes ends the modal loop, so showMessage returns IDYES.
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(apx::platform::showMessage("Delete?", "Delete", MB_YESNO), IDYES);
}

TEST_F(SinkInstalled, BoxesAreLoggedUnderTheApplicationTitle) {
    // AfxMessageBox takes its title from the ID_APP_TITLE string, so registering one fixes the
    // title that is expected below.
    static constexpr StringResource kTitle[] = {{ID_APP_TITLE, "APX 7.0"}};
    static const ResourceModule kModule{kTitle, {}, {}, {}, {}};
    AfxRegisterResources(kModule);
    const std::filesystem::path log = apx::testing::freshTestDir("sink", "") / "messages.log";
    // The environment variable names the log file; it is unset before the checks, so later tests
    // do not log.
    setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    // Only the first box is scripted; the second is answered by the timer callback below.
    sink.Script(IDOK);
    AfxMessageBox("Study saved", MB_OK);
    // A box that names no caption shows the same title, and is logged as it shows.
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    apx::platform::showMessage("Cannot open file", "", MB_OK);
    unsetenv("APX_MESSAGE_LOG");
    EXPECT_EQ(shown.toStdString(), "APX 7.0");
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    // Each log line is the title, a bar, then the text.
    EXPECT_EQ(line, "APX 7.0|Study saved");
    std::getline(in, line);
    EXPECT_EQ(line, "APX 7.0|Cannot open file");
}

}  // namespace
