#pragma once
// The colour and pattern selector's entry point. This library carries a stand-in that
// shows nothing: it answers as scripted (Cancel when nothing is) and sets the colour words
// the script names.
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/afxdefs.h"

namespace graph {

// Edits `count` colour words in place; TRUE after OK. On Cancel the words are left as they
// are (the caller restores them) and `repaint` is invalidated.
BOOL RunColorPatternDlg(const char* label, CString* names, short* words, int count, BOOL allowPatterns,
                        HWND repaint);

// The stand-in's answer to its next run: OK or Cancel, and the words it sets (index, word).
struct ColorPatternAnswer {
    BOOL ok = FALSE;
    std::vector<std::pair<int, short>> words;
};
void ScriptColorPattern(ColorPatternAnswer answer);
// The label and count of the last run.
std::pair<CString, int> LastColorPatternRun();

}  // namespace graph
