// apx: the windowed program.
#include <QApplication>

#include "apx/app/program.h"
#include "apx/app/study_app.h"
#include "platform/base/message_sink.h"
#include "platform/qt/qtmessagesink.h"

CStudyApp theApp;

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    apx::app::PrepareProgram();
    QtMessageSink boxes;
    // Unattended test runs answer every box with its default button (APX_MESSAGE_LOG
    // still records them).
    apx::platform::ScriptedMessageSink unattended;
    if (QuitAfterStartupRequested())
        apx::platform::setMessageSink(&unattended);
    else
        apx::platform::setMessageSink(&boxes);
    theApp.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    theApp.Run();
    apx::platform::setMessageSink(nullptr);
    return theApp.ExitStatus();
}
