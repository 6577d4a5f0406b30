// The study conversion's log window: its title tells how the process ended and the log is
// saved to version.txt whatever the result.
#include <gtest/gtest.h>

#include <filesystem>

#include "apx/app/process/process_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/frame.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

// A conversion that logs a line and ends with `result`.
class FakeConversion : public CProcessBase {
public:
    explicit FakeConversion(int result, int* runs) : m_result(result), m_runs(runs) {}
    int Run() override {
        ++*m_runs;
        AddLogLine("Converting case.dbf");
        return m_result;
    }

private:
    int m_result;
    int* m_runs;
};

class StudyVersionLog : public ::testing::Test {
protected:
    // A new log window of template IDR_STUDY_VERSION, saving to `path`.
    CStudyVersionDoc* NewLog(const fs::path& path) {
        CDocTemplate* tpl = app.App().GetProcessLogTemplates().at(2);
        auto* doc = dynamic_cast<CStudyVersionDoc*>(tpl->OpenDocumentFile(nullptr));
        if (doc == nullptr) return nullptr;
        CFrameWnd* frame = tpl->CreateNewFrame(doc, nullptr);
        tpl->InitialUpdateFrame(frame, doc);
        doc->SetPathName(path.c_str(), FALSE);
        return doc;
    }
    // Starts the program and opens a log in a new folder, its process ending with `result`.
    CStudyVersionDoc* StartWithLog(const char* name, int result) {
        if (!app.Start()) return nullptr;
        folder = app.Home().root / name;
        fs::create_directories(folder);
        CStudyVersionDoc* doc = NewLog(folder / "version.txt");
        if (doc != nullptr) doc->SetProcess(new FakeConversion(result, &runs));
        return doc;
    }
    static CString FrameTitle(CDocument& doc) {
        POSITION pos = doc.GetFirstViewPosition();
        CString title;
        doc.GetNextView(pos)->GetParentFrame()->GetWindowText(title);
        return title;
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path folder;
    int runs = 0;
};

TEST_F(StudyVersionLog, AFailedConversionEndsTheTitleInFailedAndWritesTheLog) {
    CStudyVersionDoc* doc = StartWithLog("converted", 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->RunProcess(), 0);
    EXPECT_EQ(runs, 1);
    const std::string title = FrameTitle(*doc).str();
    ASSERT_GE(title.size(), 9u);
    EXPECT_EQ(title.substr(title.size() - 9), " - Failed") << title;
    EXPECT_EQ(title.find(" - Processing"), std::string::npos) << "the status replaces the one before";
    EXPECT_EQ(apx::testing::readFile(folder / "version.txt"), "Converting case.dbf\r\n");
    EXPECT_FALSE(doc->IsModified());

    // A process that already failed is not run again.
    doc->GetProcess()->SetState(CProcessBase::kFailed);
    EXPECT_EQ(doc->RunProcess(), 0);
    EXPECT_EQ(runs, 1);
    doc->OnCloseDocument();
}

TEST_F(StudyVersionLog, ACompletedConversionSaysSoAndReloadShowsTheTextAgain) {
    CStudyVersionDoc* doc = StartWithLog("done", 1);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->RunProcess(), 1);
    const std::string title = FrameTitle(*doc).str();
    EXPECT_EQ(title.substr(title.size() - 12), " - Completed") << title;

    // Reload shows the non-empty lines of the document's text, nothing of the run before.
    *doc += "first\n\nsecond\n";
    EXPECT_EQ(doc->Reload(FALSE), 1);
    POSITION pos = doc->GetFirstViewPosition();
    CString shown;
    doc->GetNextView(pos)->GetWindowText(shown);
    EXPECT_STREQ(shown, "");
    EXPECT_TRUE(doc->IsModified());
    doc->OnCloseDocument();
}

}  // namespace
