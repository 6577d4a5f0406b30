#pragma once
// Test support of the process framework: a job that writes its files and fails on demand,
// and a log sheet with the choices the log document reads.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apx/import/proc_import_sheet.h"
#include "apx/import/process_base.h"
#include "apx/res/ids.h"

class CDocument;
class CFrameWnd;
namespace apptest {
class AppDriver;
}

namespace importtest {

// The frame of a document's first view, or null; its title; the text its first view shows.
CFrameWnd* FrameOf(CDocument& doc);
std::string FrameTitle(CDocument& doc);
std::string Shown(CDocument& doc);

// Writes "<content> <file name>" into each of its files at their full paths; asked to fail,
// it fails with IDS_DATA_NOT_PROCESSED naming the first file right after writing it. Its log lines are kept
// as well as sent on; `during` runs inside the job, before it writes.
class WritingProcess : public CProcessBase {
public:
    // Without an output folder the job writes into its input.
    WritingProcess(const char* name, const std::filesystem::path& input, bool fail = false,
                   const std::filesystem::path& output = {});
    BOOL Process() override;
    void LogLine(const apx::core::CStringEx& text) override;

    bool fail;
    std::string content = "new";
    std::vector<std::string> lines;
    std::function<void(WritingProcess&)> during;
    int processRuns = 0;
};

// The options sheet as a log reads it, answering `answer` without a window.
class TestSheet : public CPSheetProcOrImport {
public:
    TestSheet() : CPSheetProcOrImport(IDS_RADAR_PROCESSOR, FALSE, nullptr) {}
    std::intptr_t DoModal() override {
        ++shown;
        return answer;
    }
    const apx::core::CPathName& GetInputDirectory() const override { return directory; }

    apx::core::CPathName directory;
    std::intptr_t answer = 1;  // IDOK
    int shown = 0;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The program started on a copy of the demo study, with an empty folder OUT beside the copy.
bool StartWithOutFolder(apptest::AppDriver& app, std::filesystem::path& study, std::filesystem::path& out);

}  // namespace importtest
