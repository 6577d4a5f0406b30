// apx: the windowed program.
#include <QApplication>

#include "apx/app/study_app.h"
#include "apx/core/message_sink.h"
#include "platform/qt/qtmessagesink.h"

CStudyApp theApp;

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QtMessageSink boxes;
    // Unattended test runs answer every box with its default button (APX_MESSAGE_LOG
    // still records them).
    apx::core::ScriptedMessageSink unattended;
    if (QuitAfterStartupRequested())
        apx::core::setMessageSink(&unattended);
    else
        apx::core::setMessageSink(&boxes);
    theApp.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    theApp.Run();
    apx::core::setMessageSink(nullptr);
    return theApp.ExitStatus();
}
