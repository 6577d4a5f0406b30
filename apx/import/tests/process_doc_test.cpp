// The log of a conversion: the options asked, the run and its import, the title's state,
// the log file in the folder of the sheet's input page, and record messages as log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/process_doc.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/frame.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

using importtest::FrameOf;
using importtest::FrameTitle;
using importtest::Shown;

namespace fs = std::filesystem;
using apx::core::CPathName;
using apx::testing::readFile;
using importtest::TestSheet;
using importtest::WritingProcess;

namespace {

// What the next log of the test template asks and runs.
struct LogSetup {
    // The folder of the sheet's input page; the conversion writes _fp.bin there, and the log is
    // written there as radar.txt.
    fs::path folder;
    bool fail = false;
    BOOL import = FALSE;
    BOOL studyOpen = FALSE;
    // The button the options sheet answers with; IDCANCEL makes the new log fail to open.
    std::intptr_t answer = IDOK;
    fs::path importInto;  // the import's output folder
};
// Documents are made by the framework through DYNCREATE with no arguments, so each test's settings
// reach them through these globals, which SetUp resets.
LogSetup g_setup;
// The process that MakeTestImport made last; it is not owned here.
WritingProcess* g_lastImport = nullptr;

// A radar conversion in miniature: writes _fp.bin into the folder of the sheet's input page.
class CTestLogDoc : public CProcessDoc {
    DECLARE_DYNCREATE(CTestLogDoc)
public:
    // The text the log starts with before the process adds its own lines.
    void InitializeContents() override { *this += "Results of test conversion.\n"; }
    CPSheetProcOrImport* CreateOptionsSheet() override {
        auto* sheet = new TestSheet;
        sheet->directory = CPathName(g_setup.folder.c_str());
        // The trailing separator makes this the folder itself, so the log and the import's input
        // path resolve inside it.
        sheet->directory.AddTrailingSeparator();
        sheet->answer = g_setup.answer;
        sheet->m_bImport = g_setup.import;
        sheet->m_bStudyOpen = g_setup.studyOpen;
        return sheet;
    }
    CProcessBase* CreateProcess() override {
        auto* process = new WritingProcess("Radar Tracks", g_setup.folder, g_setup.fail);
        // The return value is ignored; a bad item would show up as a failed run.
        process->AddFileItem(CPathName("_fp.bin"));
        return process;
    }
    // The sheet that CreateOptionsSheet made, read back to count how often it was shown.
    TestSheet& Sheet() { return static_cast<TestSheet&>(*GetOptionsSheet()); }
};
IMPLEMENT_DYNCREATE(CTestLogDoc, CProcessDoc)

CProcessBase* MakeTestImport(const apx::core::CStringEx& name, const CPathName& input) {
    // Has the signature the study import maker expects; it takes the conversion's name and input
    // folder, and its output goes to importInto.
    g_lastImport = new WritingProcess(name.GetData(), input.GetData(), false, g_setup.importInto);
    return g_lastImport;
}

class ProcessLog : public ::testing::Test {
protected:
    void SetUp() override {
        g_setup = LogSetup{};
        g_lastImport = nullptr;
        g_setup.folder = apx::testing::freshTestDir("apx_import", "radar");
    }
    // The import maker is a static setting of CProcessDoc, so it is cleared to keep it from
    // reaching later tests.
    void TearDown() override { CProcessDoc::SetStudyImportMaker(nullptr); }

    // The program started, with a log template of its own under the radar log's id.
    bool Start(bool withStudy = false) {
        if (!(withStudy ? app.StartOnDemoCopy() : app.Start())) return false;
        // Registered under the radar log's id, so this template makes CTestLogDoc logs in child
        // frames with CProcEditView.
        logs = new CMDTNoView(IDR_RADAR_TRACKS, RUNTIME_CLASS(CTestLogDoc), RUNTIME_CLASS(CBaseChildFrame),
                              RUNTIME_CLASS(CProcEditView));
        app.App().AddDocTemplate(logs);
        return true;
    }
    // Opening with no file makes a new log, which runs at once; the result is null when the
    // options are cancelled.
    CTestLogDoc* NewLog() { return dynamic_cast<CTestLogDoc*>(logs->OpenDocumentFile(nullptr)); }

    fwtest::Script script;
    apptest::AppDriver app;
    CMDTNoView* logs = nullptr;
};

TEST_F(ProcessLog, ANewLogAsksItsOptionsRunsAndWritesTheLogWhereTheInputPageSays) {
    ASSERT_TRUE(Start());
    CTestLogDoc* doc = NewLog();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Sheet().shown, 1);
    EXPECT_EQ(readFile(g_setup.folder / "_fp.bin"), "new _fp.bin");
    EXPECT_STREQ(doc->GetPathName(), (g_setup.folder / "radar.txt").c_str());
    // The log's newlines are written to the file as CRLF.
    EXPECT_EQ(readFile(g_setup.folder / "radar.txt"), "Results of test conversion.\r\n");
    EXPECT_EQ(FrameTitle(*doc), "radar.txt - Completed");
    EXPECT_EQ(Shown(*doc), "Results of test conversion.\n");
    EXPECT_FALSE(doc->IsModified());

    // Asked again (as its window is asked for again), it runs anew on a fresh log; the
    // file it writes is there now, so it asks to replace it and, when it fails, to restore it.
    g_setup.fail = true;
    // Two Yes answers: the first replaces the _fp.bin from the first run, and the second restores
    // it after the failure.
    for (int i = 0; i < 2; ++i) script.OnDialog([](CDialog& d) { fwtest::Click(&d, IDYES); });
    EXPECT_FALSE(doc->Execute(TRUE));
    EXPECT_EQ(doc->Sheet().shown, 2);
    const std::string report = "An error occurred processing the data   \nThe data in file " +
                               (g_setup.folder / "_fp.bin").string() + " could not be processed";
    EXPECT_EQ(Shown(*doc), "Results of test conversion.\n" + report + "\n");
    EXPECT_EQ(readFile(g_setup.folder / "radar.txt"),
              "Results of test conversion.\r\nAn error occurred processing the data   \r\nThe data in file " +
                  (g_setup.folder / "_fp.bin").string() + " could not be processed\r\n");
    EXPECT_EQ(FrameTitle(*doc), "radar.txt - Failed");
    // The backup name replaces the last character of the extension with a digit, so _fp.bin was
    // moved to _fp.bi1 and copied back.
    EXPECT_EQ(readFile(g_setup.folder / "_fp.bin"), "new _fp.bin") << "restored";
    EXPECT_FALSE(fs::exists(g_setup.folder / "_fp.bi1"));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, report);
    fwtest::SavePng(*app.MainFrame(), "process_log_window");
}

TEST_F(ProcessLog, CancellingTheOptionsMakesNoLog) {
    ASSERT_TRUE(Start());
    g_setup.answer = IDCANCEL;
    EXPECT_EQ(NewLog(), nullptr);
    // The template holds no document, so a cancelled log leaves no window.
    EXPECT_EQ(logs->GetFirstDocPosition(), nullptr);
    EXPECT_FALSE(fs::exists(g_setup.folder / "radar.txt"));
    EXPECT_FALSE(fs::exists(g_setup.folder / "_fp.bin"));
}

TEST_F(ProcessLog, TheImportFollowsWithTheFilesOfTheConversionAndABreakInTheViewOnly) {
    ASSERT_TRUE(Start(true));
    g_setup.import = TRUE;
    g_setup.studyOpen = TRUE;
    g_setup.importInto = app.StudyCopy();
    CProcessDoc::SetStudyImportMaker(MakeTestImport);
    CTestLogDoc* doc = NewLog();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(g_lastImport, nullptr);
    EXPECT_EQ(doc->GetImportProcess(), g_lastImport);
    EXPECT_STREQ(g_lastImport->GetName().GetData(), "Radar Tracks") << "named like the conversion";
    // The import's input is the conversion's output folder, with its trailing separator.
    EXPECT_EQ(std::string(g_lastImport->GetInputPath().GetData()), g_setup.folder.string() + "/");
    ASSERT_EQ(g_lastImport->GetItemCount(), 1);
    EXPECT_STREQ(g_lastImport->GetItem(0).GetData(), "_fp.bin");
    EXPECT_EQ(readFile(app.StudyCopy() / "_fp.bin"), "new _fp.bin");
    // The two extra newlines appear only in the view; the file written below does not have them.
    EXPECT_EQ(Shown(*doc), "Results of test conversion.\n\n\n");
    EXPECT_EQ(readFile(g_setup.folder / "radar.txt"), "Results of test conversion.\r\n");
    EXPECT_EQ(FrameTitle(*doc), "radar.txt - Completed");
}

TEST_F(ProcessLog, WithoutAStudyImportTheRunFails) {
    ASSERT_TRUE(Start());
    g_setup.import = TRUE;
    g_setup.studyOpen = TRUE;
    CTestLogDoc* doc = NewLog();
    ASSERT_NE(doc, nullptr);
    // With no maker set, no import is made, and the run fails even though the conversion itself
    // wrote its file.
    EXPECT_EQ(doc->GetImportProcess(), nullptr);
    EXPECT_EQ(FrameTitle(*doc), "radar.txt - Failed");
    EXPECT_EQ(readFile(g_setup.folder / "_fp.bin"), "new _fp.bin") << "the conversion itself ran";
}

TEST_F(ProcessLog, ARecordMessageNamesTheTableTheRecordTheFieldAndTheLine) {
    ASSERT_TRUE(Start(true));
    // The runway end table of study 1, read from the demo copy that Start(true) opened.
    CStaticDoc* ends = app.App().OpenDocumentById(1, IDR_RWY_END_TEMPLATE);
    ASSERT_NE(ends, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> records;
    ASSERT_TRUE(ends->GetRecords(nullptr, records, nullptr));
    const apx::core::CTDbfObj* end27 = nullptr;
    for (const auto& record : records) {
        CString key;
        record->GetKey(key);
        // Finds the record with this padded key, to be named in the messages below.
        if (key == "27      ") end27 = record.get();
    }
    ASSERT_NE(end27, nullptr);
    // The key as the record holds it: the runway end's eight characters.
    WritingProcess job("Text Conversion", g_setup.folder);
    // Field index 4 of this table is ELEV; the table's file name and the record key come before
    // the colon, inside the prefix's parentheses.
    job.LogRecordMessage(IDS_VALUE_REQUIRED, *ends, *end27, 4, 12, IDS_ERROR);
    // Without a prefix, the table and key lead the line on their own, and no line number is added.
    job.LogRecordMessage(IDS_VALUE_REQUIRED, *ends, *end27, 4, 0, 0);
    EXPECT_EQ(job.lines, (std::vector<std::string>{"Error (rwy_end.dbf, 27      ): A value for field ELEV is required (line 12).",
                                                   "rwy_end.dbf, 27      : A value for field ELEV is required."}));
}

}  // namespace
