#pragma once
// The application driver of the form tests: apx started in the test's process as the
// program starts (apx::app::PrepareProgram, then CStudyApp::InitInstance), offscreen, with a
// scratch profile and data folder of its own and, when asked, on a copy of the demo study.
// The windows it opens are driven with platform/qt/testing/fwtest.h.
//
//   fwtest::Script script;                       // boxes and dialogs answered
//   apptest::AppDriver app;                      // build/testtmp/apx_app/<test name>/
//   ASSERT_TRUE(app.StartOnDemoCopy());          // apx <copy>/study.apx
//   fwtest::SendCommand(ID_FILE_CLOSE_STUDY);     // the program's commands
//   CDocument* doc = app.OpenDocument(IDR_CASE_TEMPLATE);    // through the registered template
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apx/app/study/study_header.h"
#include "apx/app/study_app.h"
#include "engines/common/dbf_table.h"

class CMainFrame;

namespace apptest {

struct ScratchHome {
    std::filesystem::path root;
    std::filesystem::path config;
    std::filesystem::path data;
};

// A fresh folder under the build's test area with config/ and data/ inside, set as
// XDG_CONFIG_HOME and XDG_DATA_HOME of this process.
ScratchHome UseScratchHome(const std::string& name);

// Rewrites a study's header file (study.apx) after `edit` changed it; false when it cannot
// be read or written.
bool EditStudyHeader(const std::filesystem::path& studyApx,
                     const std::function<void(StudyHeader&)>& edit);

// A program folder "program" in the scratch home of links to the build's, its system-data
// files links as well, so that a test may replace one of them; APX_HOME points at it for the
// next start. The folder.
std::filesystem::path UseLinkedProgramFolder(const ScratchHome& home);
// The system-data archive of such a program folder written anew from its tables unpacked
// into the scratch home ("unpacked") after `edit` changed them; `edit` may drop names from
// the tables kept. False when the archive cannot be read.
bool RewriteSystemArchive(const ScratchHome& home, const std::filesystem::path& program,
                          const std::function<void(const std::filesystem::path& unpacked,
                                                   std::vector<std::string>& tables)>& edit);

// Puts a loose copy of the system table `name` that differs from the archive's in place of
// the one in such a program folder's sys_data (a link or a file): each record of the table
// is copied and handed to `edit` with its copy, which `edit` may change; false from `edit`
// leaves the record out. False when the table cannot be read or the copy written.
using LooseRecordEdit =
    std::function<bool(const apx::engines::DbfTable& record, apx::engines::DbfTable& copy)>;
bool WriteLooseSystemTable(const std::filesystem::path& program, const std::string& name,
                           const LooseRecordEdit& edit);

// The files below a folder, one a line in path order: the path within the folder, its size
// and its modification time in nanoseconds since 1970. With `record`, the listing is also written
// to that file, to be read after the test.
std::string ListFiles(const std::filesystem::path& folder,
                      const std::filesystem::path& record = {});

class AppDriver {
public:
    // A scratch home named after the running test (or `name`); the program folder is the
    // build's (APX_HOME, which a test may change before Start).
    AppDriver();
    explicit AppDriver(const std::string& name);
    // Closes every document with its windows, then destroys the main window and the
    // application object (without ExitInstance).
    ~AppDriver();
    AppDriver(const AppDriver&) = delete;
    AppDriver& operator=(const AppDriver&) = delete;

    // Starts the application with these arguments after the program's name; whether its
    // start-up succeeded.
    bool Start(std::vector<std::string> args = {});
    // Copies the demo study (build/demo) into the scratch home under `name`: the copy's
    // folder, empty when it could not be copied. Tests change the copy before starting.
    std::filesystem::path CopyDemo(const std::string& name = "study");
    // CopyDemo(), then Start on the copy's study.apx.
    bool StartOnDemoCopy();

    CStudyApp& App() { return *m_app; }
    CMainFrame* MainFrame() const;
    const ScratchHome& Home() const { return m_home; }
    // The demo study's copy (after StartOnDemoCopy).
    const std::filesystem::path& StudyCopy() const { return m_study; }

    // Opens a document through the application's template with this resource id: a new
    // one without path. Null when there is no such template or the open failed.
    CDocument* OpenDocument(UINT templateId, const char* path = nullptr);

private:
    ScratchHome m_home;
    std::filesystem::path m_study;
    std::unique_ptr<CStudyApp> m_app;
};

}  // namespace apptest
