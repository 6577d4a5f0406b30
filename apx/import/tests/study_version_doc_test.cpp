// The study conversion's log window: opened through its template, its title tells how the
// linked process went, only lines of that process are kept, and the log is saved to
// version.txt whatever the result.
#include <gtest/gtest.h>

#include <filesystem>

#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/process_base.h"
#include "apx/import/process_line.h"
#include "apx/import/study_version_doc.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/frame.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

using importtest::FrameOf;
using importtest::FrameTitle;
using importtest::Shown;

namespace fs = std::filesystem;
using apx::core::CStringEx;
using importtest::WritingProcess;

namespace {

// A conversion of its own steps that logs a line and ends with `result`.
class FakeConversion : public CProcessBase {
public:
    // m_result is what Run returns. m_runs counts calls, so tests can tell whether RunProcess ran
    // the process again.
    FakeConversion(int result, int* runs) : CProcessBase(Named("Study Conversion"), {}, nullptr), m_result(result), m_runs(runs) {}
    BOOL Process() override { return TRUE; }
    // Run is replaced entirely and logs one line. That line is what version.txt should hold
    // afterwards.
    BOOL Run() override {
        ++*m_runs;
        LogLine(Named("Converting case.dbf"));
        return m_result;
    }
    // Forces the failed state without running, to check that RunProcess skips a process that
    // already failed.
    void Fail() { m_nState = kStateFailed; }
    // Static, so the lambdas of other processes can build CStringEx lines too.
    static CStringEx Named(const char* text) {
        CStringEx name;
        name.Assign(text);
        return name;
    }

private:
    int m_result;
    int* m_runs;
};

class StudyVersionLog : public ::testing::Test {
protected:
    // Starts the program and opens the conversion log, saving into a new folder.
    CStudyVersionDoc* StartWithLog(const char* name) {
        if (!app.Start()) return nullptr;
        folder = app.Home().root / name;
        fs::create_directories(folder);
        auto* doc = dynamic_cast<CStudyVersionDoc*>(app.App().OpenTemplateDocument(IDR_STUDY_VERSION));
        // Gives the log the path where RunProcess saves version.txt, inside the folder just
        // created.
        if (doc != nullptr) doc->SetPathName((folder / "version.txt").c_str(), FALSE);
        return doc;
    }
    // Links a process both ways, as the conversion does for its length.
    static void Link(CStudyVersionDoc& doc, CProcessBase& process) {
        // The document runs the process it holds and keeps only lines under that process's name,
        // while the process sends its lines and status to the document. Both links are needed.
        doc.SetProcess(&process);
        process.SetDocument(&doc);
    }
    // Undoes both links, so the document holds no pointer to the local process when it goes out of
    // scope.
    static void Unlink(CStudyVersionDoc& doc, CProcessBase& process) {
        doc.SetProcess(nullptr);
        process.DetachDocument(&doc);
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path folder;
    int runs = 0;
};

TEST_F(StudyVersionLog, TheTemplateOpensTheConversionLogInItsWindow) {
    ASSERT_TRUE(app.Start());
    CDocument* doc = app.App().OpenTemplateDocument(IDR_STUDY_VERSION);
    ASSERT_NE(dynamic_cast<CStudyVersionDoc*>(doc), nullptr);
    EXPECT_EQ(std::string(doc->GetTitle().str()).rfind("Study Conversion", 0), 0u) << doc->GetTitle().str();
    ASSERT_NE(FrameOf(*doc), nullptr);
    EXPECT_EQ(FrameTitle(*doc), doc->GetTitle().str());
    // An id with no template yields no document.
    EXPECT_EQ(app.App().OpenTemplateDocument(1), nullptr) << "no template of that id";
}

TEST_F(StudyVersionLog, AFailedConversionEndsTheTitleInFailedAndWritesTheLog) {
    CStudyVersionDoc* doc = StartWithLog("converted");
    ASSERT_NE(doc, nullptr);
    FakeConversion conversion(0, &runs);
    Link(*doc, conversion);
    // A zero result reaches the caller as FALSE, and the title ends in " - Failed".
    EXPECT_EQ(doc->RunProcess(), FALSE);
    EXPECT_EQ(runs, 1);
    const std::string title = FrameTitle(*doc);
    ASSERT_GE(title.size(), 9u);
    EXPECT_EQ(title.substr(title.size() - 9), " - Failed") << title;
    EXPECT_EQ(title.find(" - Processing"), std::string::npos) << "the status replaces the one before";
    // The log is saved even for a failed run, with each line ending in CRLF on disk.
    EXPECT_EQ(apx::testing::readFile(folder / "version.txt"), "Converting case.dbf\r\n");
    // Saving at the end of the run clears the modified flag.
    EXPECT_FALSE(doc->IsModified());

    // A process that already failed is not run again.
    conversion.Fail();
    EXPECT_EQ(doc->RunProcess(), FALSE);
    EXPECT_EQ(runs, 1);
    Unlink(*doc, conversion);
    EXPECT_EQ(doc->RunProcess(), FALSE) << "nothing to run";
    doc->OnCloseDocument();
}

TEST_F(StudyVersionLog, ACompletedConversionSaysSoAndTheTemplateRefillsTheOpenLog) {
    CStudyVersionDoc* doc = StartWithLog("done");
    ASSERT_NE(doc, nullptr);
    FakeConversion conversion(1, &runs);
    Link(*doc, conversion);
    EXPECT_EQ(doc->RunProcess(), TRUE);
    Unlink(*doc, conversion);
    const std::string title = FrameTitle(*doc);
    EXPECT_EQ(title.substr(title.size() - 12), " - Completed") << title;
    EXPECT_EQ(Shown(*doc), "Converting case.dbf\n");

    // The open log comes back refilled from its text (which the refill empties first).
    *doc += "first\n\nsecond\n";
    EXPECT_EQ(app.App().OpenTemplateDocument(IDR_STUDY_VERSION), doc);
    EXPECT_EQ(Shown(*doc), "");
    EXPECT_TRUE(doc->IsModified());
    // A second reopen returns the same document again, not a new log.
    EXPECT_EQ(app.App().OpenTemplateDocument(IDR_STUDY_VERSION), doc) << "one conversion log";
    doc->OnCloseDocument();
}

TEST_F(StudyVersionLog, ALinkedProcessMarksTheTitleWhileItRunsAndOnlyItsOwnLinesAreKept) {
    CStudyVersionDoc* doc = StartWithLog("linked");
    ASSERT_NE(doc, nullptr);
    // The frame text set here is the base that the status suffix is appended to.
    FrameOf(*doc)->SetWindowText("my-study");
    WritingProcess conversion("Study Conversion", folder);
    ASSERT_TRUE(conversion.AddFileItem(apx::core::CPathName("case.dbf")));
    WritingProcess other("Radar Tracks", folder);
    WritingProcess sameName("Study Conversion", folder);
    // Linked to the document but not held by it. The document keeps `sameName`'s line and drops
    // `other`'s, so lines are chosen by process name, not by process identity.
    other.SetDocument(doc);
    sameName.SetDocument(doc);
    std::string titleWhileRunning;
    conversion.during = [&](WritingProcess& self) {
        // The process is in its processing step: that status changes nothing on screen.
        self.NotifyStatus(IDS_PHASE_PROCESS, nullptr);
        titleWhileRunning = FrameTitle(*doc);
        self.LogLine(FakeConversion::Named("Converting case.dbf"));
        other.LogLine(FakeConversion::Named("a line of another process"));
        sameName.LogLine(FakeConversion::Named("known by its name"));
    };
    Link(*doc, conversion);
    EXPECT_EQ(doc->RunProcess(), TRUE);
    Unlink(*doc, conversion);

    EXPECT_EQ(titleWhileRunning, "my-study - Processing");
    EXPECT_EQ(FrameTitle(*doc), "my-study - Completed");
    EXPECT_EQ(std::string(doc->GetText().str()), "Converting case.dbf\nknown by its name\n");
    EXPECT_EQ(Shown(*doc), "Converting case.dbf\nknown by its name\n");
    EXPECT_EQ(apx::testing::readFile(folder / "version.txt"), "Converting case.dbf\r\nknown by its name\r\n");
    // WritingProcess writes the file for its item into the folder. This shows the job ran while
    // linked.
    EXPECT_EQ(apx::testing::readFile(folder / "case.dbf"), "new case.dbf");
    doc->OnCloseDocument();
}

// Conversion steps log without the windows: through the document's line sink, under the
// name of the process it holds.
TEST_F(StudyVersionLog, StepsLogThroughTheLineSinkUnderTheLinkedProcessName) {
    CStudyVersionDoc* doc = StartWithLog("steps");
    ASSERT_NE(doc, nullptr);
    FakeConversion conversion(TRUE, &runs);
    Link(*doc, conversion);
    apx::import::ProcessLineSink& sink = *doc;
    // ProcessLog adds its own newline after each line, hence the doubled "\n" in the expected
    // text.
    apx::import::ProcessLog(&sink, "Study Conversion").Line("/new/track.dbf:\n\tNo records converted.\n");
    apx::import::ProcessLog(&sink, "Radar Tracks").Line("dropped");
    // A null sink drops the line.
    apx::import::ProcessLog(nullptr, "Study Conversion").Line("goes nowhere");
    Unlink(*doc, conversion);
    // With no process linked, even the conversion's own name no longer matches, so the line is
    // dropped.
    apx::import::ProcessLog(&sink, "Study Conversion").Line("after the conversion");
    EXPECT_EQ(std::string(doc->GetText().str()), "/new/track.dbf:\n\tNo records converted.\n\n");
    EXPECT_EQ(Shown(*doc), "/new/track.dbf:\n\tNo records converted.\n\n");
    doc->OnCloseDocument();
}

TEST_F(StudyVersionLog, AFailingLinkedProcessEndsFailedWithItsReportInTheLog) {
    CStudyVersionDoc* doc = StartWithLog("failing");
    ASSERT_NE(doc, nullptr);
    // The third argument makes the process fail. Its report is shown in a box under the process
    // name and is also written to the log.
    WritingProcess conversion("Study Conversion", folder, true);
    ASSERT_TRUE(conversion.AddFileItem(apx::core::CPathName("case.dbf")));
    Link(*doc, conversion);
    EXPECT_EQ(doc->RunProcess(), FALSE);
    Unlink(*doc, conversion);
    const std::string title = FrameTitle(*doc);
    EXPECT_EQ(title.substr(title.size() - 9), " - Failed") << title;
    const std::string report = "An error occurred processing the data   \nThe data in file " +
                               (folder / "case.dbf").string() + " could not be processed";
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, report);
    EXPECT_EQ(script.Messages()[0].caption, "Study Conversion");
    EXPECT_EQ(apx::testing::readFile(folder / "version.txt"),
              "An error occurred processing the data   \r\nThe data in file " + (folder / "case.dbf").string() +
                  " could not be processed\r\n");
    // The failing run leaves no case.dbf behind.
    EXPECT_FALSE(fs::exists(folder / "case.dbf")) << "the file the job made is gone";
    fwtest::SavePng(*FrameOf(*doc), "study_conversion_log");
    doc->OnCloseDocument();
}

TEST_F(StudyVersionLog, TheLogIsWrittenOnceAndASaveElsewhereWritesThereOnly) {
    CStudyVersionDoc* doc = StartWithLog("saved");
    ASSERT_NE(doc, nullptr);
    FakeConversion conversion(1, &runs);
    Link(*doc, conversion);
    ASSERT_EQ(doc->RunProcess(), TRUE);
    Unlink(*doc, conversion);
    const fs::path log = folder / "version.txt";
    ASSERT_EQ(apx::testing::readFile(log), "Converting case.dbf\r\n");

    // Unchanged, a save under its own name writes nothing.
    fs::remove(log);
    // An unmodified document saved under no name or under its own path reports success, but writes
    // nothing.
    EXPECT_TRUE(doc->OnSaveDocument(nullptr));
    EXPECT_TRUE(doc->OnSaveDocument(log.c_str()));
    EXPECT_FALSE(fs::exists(log));

    // Another folder is written whatever the flag, and stays another file.
    const fs::path other = app.Home().root / "elsewhere";
    fs::create_directories(other);
    // Saving to another folder writes there even though the document is unmodified, and it keeps
    // the document's own path.
    EXPECT_TRUE(doc->OnSaveDocument((other / "version.txt").c_str()));
    EXPECT_EQ(apx::testing::readFile(other / "version.txt"), "Converting case.dbf\r\n");
    EXPECT_STREQ(doc->GetPathName(), log.c_str());
    EXPECT_FALSE(doc->IsModified());

    // A folder that cannot be written is reported and leaves the document modified.
    doc->SetModifiedFlag(TRUE);
    // An unwritable path returns FALSE, shows one write-error box naming the file, and keeps the
    // modified flag set.
    EXPECT_FALSE(doc->OnSaveDocument((folder / "missing" / "version.txt").c_str()));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].caption, "File write error - version.txt");
    EXPECT_EQ(script.Messages()[0].text,
              "An unrecoverable file write error has occurred (" + (folder / "missing" / "version.txt").string() + ")");
    EXPECT_TRUE(doc->IsModified());
    doc->OnCloseDocument();
}

}  // namespace
