/*
 * Sends every message box through one replaceable sink, which by default writes to standard error
 * and answers the default button. showMessage counts the box and gives a box with no caption the
 * program's title where a string table is linked in. passMessage then logs the box to the file
 * named by APX_MESSAGE_LOG, unless the sink is a filter, before handing it on. defaultButton also
 * answers for the scripted test sink once its script runs out.
 */
#include "platform/base/message_sink.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace apx::platform {

// The string table, where there is one: sonlink carries this file without it.
[[gnu::weak]] std::string loadString(unsigned id);

namespace {

// The caption of a box that names none: the program's title.
std::string CaptionShown(const std::string& caption) {
    // The weak declaration leaves loadString's address null when nothing defines it, so the empty
    // caption is kept instead of calling a function that is not there.
    if (!caption.empty() || &loadString == nullptr) return caption;
    return loadString(kProgramTitleString);
}

class StderrMessageSink final : public MessageSink {
public:
    int show(const std::string& text, const std::string& caption, unsigned type) override {
        std::cerr << caption << ": " << text << '\n';
        return defaultButton(type);
    }
};

StderrMessageSink g_stderrSink;
MessageSink* g_sink = &g_stderrSink;
std::atomic<unsigned long> g_shown{0};

void logLine(const std::string& line) {
    const char* file = std::getenv("APX_MESSAGE_LOG");
    if (!file || !*file) return;
    // The file is opened, appended to and closed for each line.
    std::ofstream(file, std::ios::app | std::ios::binary) << line << '\n';
}

void logMessage(const std::string& text, const std::string& caption) {
    logLine(caption + '|' + text);
}

}  // namespace

void logAnsweredQuestion(const std::string& text, const std::string& caption,
                         const std::string& answer) {
    logLine(caption + '|' + text + '|' + answer);
}

int defaultButton(unsigned type) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL}};
    unsigned buttons = type & MB_TYPEMASK;
    // E.g. MB_YESNOCANCEL|MB_DEFBUTTON2 is 0x103: row 3, column 1, giving IDNO. An unknown button
    // set falls back to OK, and a default past the third falls back to the first.
    unsigned which = (type & MB_DEFMASK) >> 8;
    if (buttons > MB_RETRYCANCEL) buttons = MB_OK;
    if (which > 2) which = 0;
    return kButtons[buttons][which];
}

MessageSink& messageSink() { return *g_sink; }

void setMessageSink(MessageSink* sink) { g_sink = sink ? sink : &g_stderrSink; }

int passMessage(MessageSink& sink, const std::string& text, const std::string& caption,
                unsigned type) {
    if (!sink.isFilter()) logMessage(text, caption);
    return sink.show(text, caption, type);
}

int showMessage(const std::string& text, const std::string& caption, unsigned type) {
    ++g_shown;
    return passMessage(*g_sink, text, CaptionShown(caption), type);
}

unsigned long shownMessageCount() { return g_shown.load(); }

int ScriptedMessageSink::show(const std::string& text, const std::string& caption, unsigned type) {
    messages_.push_back({text, caption, type});
    if (answers_.empty()) return defaultButton(type);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace apx::platform
