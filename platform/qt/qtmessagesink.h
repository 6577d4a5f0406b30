#pragma once
// The windowed program's message boxes: every box type the program uses, shown as a
// modal box over the main window. Yes/No boxes have no Cancel, so Escape and the close box
// do nothing there. Tests may script answers: the box is still built and shown, and the
// scripted button is pressed on it.
#include <deque>

#include "platform/base/message_sink.h"

class QtMessageSink final : public apx::platform::MessageSink {
public:
    int show(const std::string& text, const std::string& caption, unsigned type) override;
    void Script(int answer) { m_answers.push_back(answer); }

private:
    std::deque<int> m_answers;
};
