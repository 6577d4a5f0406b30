#include "graph/tracks/color_pattern_dlg.h"

#include <deque>

namespace graph {

namespace {
std::deque<ColorPatternAnswer>& Answers() {
    static std::deque<ColorPatternAnswer> answers;
    return answers;
}
std::pair<CString, int>& LastRun() {
    static std::pair<CString, int> last;
    return last;
}
}  // namespace

BOOL RunColorPatternDlg(const char* label, CString* /*names*/, short* words, int count, BOOL /*allowPatterns*/,
                        HWND /*repaint*/) {
    LastRun() = {CString(label), count};
    if (Answers().empty()) return FALSE;
    const ColorPatternAnswer answer = Answers().front();
    Answers().pop_front();
    for (const auto& [index, word] : answer.words)
        if (index >= 0 && index < count) words[index] = word;
    return answer.ok;
}

void ScriptColorPattern(ColorPatternAnswer answer) { Answers().push_back(std::move(answer)); }

std::pair<CString, int> LastColorPatternRun() { return LastRun(); }

}  // namespace graph
