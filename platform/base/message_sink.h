#pragma once
// Message boxes. Every box passes one sink: the windowed program installs its Qt sink,
// tests install a ScriptedMessageSink. With APX_MESSAGE_LOG=FILE every box that is shown
// is also appended to FILE as one line "caption|text"; a box a filtering sink holds back
// is not. The program's own question dialogs log theirs with the answer given.
#include <deque>
#include <string>
#include <vector>

// Buttons a box returns, with the framework's numbers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Box types: buttons, icon, default button and modality, combined with '|'.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;
inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;

namespace apx::platform {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the box and returns the button pressed (IDOK ... IDNO).
    virtual int show(const std::string& text, const std::string& caption, unsigned type) = 0;
    // A filter decides which boxes reach the sink it was installed over, and passes those
    // on with passMessage; a sink that is no filter shows every box it is given.
    virtual bool isFilter() const { return false; }
};

// Gives the box to `sink`, logging it first when APX_MESSAGE_LOG is set and the sink shows
// it (is no filter).
int passMessage(MessageSink& sink, const std::string& text, const std::string& caption,
                unsigned type);

// Logs, when APX_MESSAGE_LOG is set, a question the program asks in a dialog of its own
// rather than a box, once answered: one line "caption|text|answer", the answer being the
// caption of the button chosen.
void logAnsweredQuestion(const std::string& text, const std::string& caption,
                         const std::string& answer);

// The button a box of `type` answers when nobody chooses: its default button.
int defaultButton(unsigned type);

// The sink in use; setMessageSink(nullptr) restores the default, which writes the message
// to standard error and answers the default button. An installed sink must outlive its
// installation.
MessageSink& messageSink();
void setMessageSink(MessageSink* sink);

// The string holding the program's title.
inline constexpr unsigned kProgramTitleString = 0xE000;

// Shows a box through the sink in use (passMessage). A box that names no caption is shown,
// and logged, under the program's title, the caption of every box that names none.
int showMessage(const std::string& text, const std::string& caption, unsigned type);
// How many boxes showMessage has shown in this process: a step that failed can tell
// whether the user has already been told why.
unsigned long shownMessageCount();

// For tests: records every box and answers from a script; when the script is used up it
// answers each box's default button.
class ScriptedMessageSink final : public MessageSink {
public:
    struct Message {
        std::string text;
        std::string caption;
        unsigned type;
    };
    explicit ScriptedMessageSink(std::deque<int> answers = {}) : answers_(std::move(answers)) {}
    int show(const std::string& text, const std::string& caption, unsigned type) override;

    const std::vector<Message>& messages() const { return messages_; }
    void answer(int button) { answers_.push_back(button); }

private:
    std::deque<int> answers_;
    std::vector<Message> messages_;
};

}  // namespace apx::platform
