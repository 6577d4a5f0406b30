/*
 * Supports process-framework tests with a job built on CProcessBase, which writes one file per
 * item and can fail on demand, and with small helpers for the test harness. Process counts each
 * call and returns FALSE at once if the job has already failed. Otherwise it opens a step, runs
 * the optional `during` hook, writes every item and marks the job done. LogLine records each line
 * before passing it to the base class. The free functions write raw bytes to a file, start the
 * program with a fresh OUT folder, and read a document's frame title and the text of its first
 * view.
 */
#include "process_test_support.h"

#include <fstream>

#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/qt/docview.h"
#include "platform/qt/frame.h"

namespace importtest {

using apx::core::CPathName;

namespace {
apx::core::CStringEx NameOf(const char* name) {
    apx::core::CStringEx text;
    text.Assign(name);
    return text;
}
}  // namespace

WritingProcess::WritingProcess(const char* name, const std::filesystem::path& input, bool failIt,
                               const std::filesystem::path& output)
    : CProcessBase(NameOf(name), CPathName(input.c_str()), nullptr), fail(failIt) {
    if (!output.empty()) m_outputPath = CPathName(output.c_str());
}

BOOL WritingProcess::Process() {
    ++processRuns;
    // A job that has already failed stops before opening a step or writing anything, but
    // processRuns has already counted the call.
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(s_phases[3]);
    if (during) during(*this);
    for (int i = 0; i < GetItemCount(); ++i) {
        CPathName full;
        GetFullPath(GetItem(i), full);
        apx::core::CStringEx name;
        CPathName(full).GetFileName(name);
        WriteFile(full.GetData(), content + " " + name.GetData());
        // Fail comes after the first write, so a failing job leaves exactly one written file and
        // stops the loop there.
        if (fail) return Fail(IDS_DATA_NOT_PROCESSED, full.GetData());
    }
    m_nState = kStateDone;
    return TRUE;
}

void WritingProcess::LogLine(const apx::core::CStringEx& text) {
    lines.emplace_back(text.GetData());
    CProcessBase::LogLine(text);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool StartWithOutFolder(apptest::AppDriver& app, std::filesystem::path& study, std::filesystem::path& out) {
    if (!app.StartOnDemoCopy()) return false;
    study = app.StudyCopy();
    out = app.Home().root / "OUT";
    // create_directories returns false when OUT already exists, so a leftover folder makes the
    // start fail.
    return std::filesystem::create_directories(out);
}

CFrameWnd* FrameOf(CDocument& doc) {
    POSITION pos = doc.GetFirstViewPosition();
    // Returns null when the document has no view.
    return pos != nullptr ? doc.GetNextView(pos)->GetParentFrame() : nullptr;
}

std::string FrameTitle(CDocument& doc) {
    CString title;
    FrameOf(doc)->GetWindowText(title);
    return title.str();
}

std::string Shown(CDocument& doc) {
    POSITION pos = doc.GetFirstViewPosition();
    CString shown;
    doc.GetNextView(pos)->GetWindowText(shown);
    return shown.str();
}

}  // namespace importtest
