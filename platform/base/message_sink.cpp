#include "platform/base/message_sink.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace apx::platform {
namespace {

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

void logMessage(const std::string& text, const std::string& caption) {
    const char* file = std::getenv("APX_MESSAGE_LOG");
    if (!file || !*file) return;
    std::ofstream(file, std::ios::app | std::ios::binary) << caption << '|' << text << '\n';
}

}  // namespace

int defaultButton(unsigned type) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL}};
    unsigned buttons = type & MB_TYPEMASK;
    unsigned which = (type & MB_DEFMASK) >> 8;
    if (buttons > MB_RETRYCANCEL) buttons = MB_OK;
    if (which > 2) which = 0;
    return kButtons[buttons][which];
}

MessageSink& messageSink() { return *g_sink; }

void setMessageSink(MessageSink* sink) { g_sink = sink ? sink : &g_stderrSink; }

int showMessage(const std::string& text, const std::string& caption, unsigned type) {
    if (const std::optional<int> answer = g_sink->passOver(text, caption, type)) return *answer;
    logMessage(text, caption);
    ++g_shown;
    return g_sink->show(text, caption, type);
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
