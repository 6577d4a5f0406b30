// The study lifecycle in the program: a study opened with its menus, title, tables and
// registered files; New Study and Open Study through the study folder dialog; the recent
// studies; saving, autosaving and closing, also into a folder that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/tests/shown_text.h"
#include "apx/core/text/error_report.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;

// Makes a folder refuse new files, for root as well (the immutable attribute); false when
// this system allows neither.
bool MakeUnwritable(const fs::path& folder) {
    // Removing the write bits is the first attempt; an ordinary user can then create no file in
    // the folder, while root passes mode checks, so the probe below decides whether the immutable
    // attribute is needed at all.
    fs::permissions(folder,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Tests writability by really creating a file, then removes it so the folder's contents are
    // the same afterwards; returns whether the create succeeded.
    const auto writable = [&folder] {
        std::ofstream probe(folder / ".probe");
        const bool made = probe.good();
        probe.close();
        fs::remove(folder / ".probe");
        return made;
    };
    // Mode bits alone were enough, so the inode flags are left untouched and MakeWritable will
    // find no immutable flag to clear.
    if (!writable()) return true;
    // The directory is opened read-only only to get a descriptor for the flag ioctls; if opening,
    // reading the flags or setting them fails, nothing is changed and the second probe below still
    // succeeds, so the function returns false.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    // The descriptor is closed whether or not the ioctls succeeded, but only if open gave one.
    if (fd >= 0) ::close(fd);
    // The result comes from a second probe rather than from the ioctl's return value, so a flag
    // that the filesystem ignores still counts as a failure.
    return !writable();
}

// Reverses MakeUnwritable so the study's files can be written and removed again: the immutable
// flag is cleared only when it is set, and the owner's permissions are then restored.
void MakeWritable(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The flags are written back only when they were read and the immutable bit is among them;
    // otherwise no SETFLAGS call is made.
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
    // Only the owner's bits are added back; the group and others write bits that MakeUnwritable
    // removed stay removed.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}

// Each test gets a fresh Script and AppDriver; `script` is declared before `app`, so it is built
// first and destroyed last, outliving the application it answers for.
class StudyLifecycle : public ::testing::Test {
protected:
    CMainFrame& Frame() { return *app.MainFrame(); }
    // Reads the main window's caption, which the tests compare with the study path or the caption
    // shown when no study is open.
    CString Title() {
        CString title;
        Frame().GetWindowText(title);
        return title;
    }
    // Answers the next folder choice with `folder`; a refused folder cancels the dialog.
    void ChooseFolder(const fs::path& folder) {
        // The folder is captured by value because the handler runs later, when the folder dialog
        // opens. If the dialog is still modal after the choice, the folder was refused, and Escape
        // ends the dialog so the command can return.
        script.OnDialog([folder](CDialog& dlg) {
            fwtest::ChooseFolder(dlg, folder.c_str());
            if (dlg.IsModalRunning()) fwtest::PressEscape(dlg);
        });
    }
    // Answers New Study's units and Study Setup with their defaults.
    void AcceptStudySetup() {
        // The two handlers answer the next two dialogs in the order they open: the first with
        // IDOK, the second with Study Setup's own OK button.
        script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); }).OnDialog([](CDialog& dlg) {
            fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
        });
    }
    // A path counts as registered when the document lists hold an entry under its string form.
    bool Registered(const fs::path& path) {
        return app.App().GetDocumentLists().FindEntry(path.string()) != nullptr;
    }
    // Setup > Cases: the case form.
    CAPXFormView* OpenCaseForm() {
        // Opens the case form through its menu command, then walks from the open CCaseDoc in the
        // study list to its first view; a null at any step comes back as nullptr, which callers
        // ASSERT against.
        if (!fwtest::SendCommand(ID_SETUP_CASES)) return nullptr;
        auto* cases = dynamic_cast<CStaticDoc*>(app.App().GetDocumentLists().FindOpenDocument(
            std::string("CCaseDoc"), apx::app::kListStudy));
        POSITION pos = cases != nullptr ? cases->GetFirstViewPosition() : nullptr;
        return pos != nullptr ? dynamic_cast<CAPXFormView*>(cases->GetNextView(pos)) : nullptr;
    }

    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(StudyLifecycle, AnOpenedStudyHasItsMenusTitleTablesAndFiles) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    // The caption names the study by its folder path in brackets.
    EXPECT_STREQ(Title(), ("APX 7.0a  - [Study " + study.string() + "]").c_str());
    // 101 is the menu id these tests expect while a study is open; the unwritable-folder test
    // checks the same id to show the study stayed open.
    EXPECT_EQ(Frame().GetCurrentMenuId(), 101u);
    EXPECT_STREQ(doc->GetTitle(), "study");
    // The aircraft lists of study.csv, each found in the system data.
    EXPECT_EQ(doc->GetAircraftList(1),
              (Items{"JETLG1      ", "JETSM1      ", "TPROP1      ", "PISTN1      "}));
    EXPECT_EQ(doc->GetAircraftList(2), (Items{"SUBJT1      "}));
    EXPECT_EQ(doc->GetAircraftList(3), (Items{"HELO01      ", "HELO02      "}));
    EXPECT_TRUE(doc->GetAircraftList(4).empty());
    // The scenario, case and output-setup tables are open; the case folder's tables are
    // registered, a scenario folder's are not looked at.
    apx::app::DocumentLists& lists = app.App().GetDocumentLists();
    // The class name is streamed on failure, so a missing document is named in the report.
    for (const char* cls : {"CScenarioDoc", "CCaseDoc", "COutputSetupDoc"})
        EXPECT_NE(lists.FindOpenDocument(std::string(cls), apx::app::kListStudy), nullptr) << cls;
    EXPECT_TRUE(Registered(study / "CASE1" / "ops_flt.dbf"));
    EXPECT_TRUE(Registered(study / "runway.dbf"));
    // Tables inside the scenario folder are not registered, unlike the case folder's.
    EXPECT_FALSE(Registered(study / "SCEN1" / "scen_par.dbf"));
    // The error log is created only when something is written to it.
    EXPECT_FALSE(fs::exists(study / "apxerror.txt")) << "a study that logs nothing gains no log";
    // The map origin comes from the open study; after closing it goes back to 0.0, as the close
    // test shows.
    EXPECT_DOUBLE_EQ(apx::core::StudyMap().OriginLatDegrees(), 39.75);
    // The timer period is in milliseconds: 10 * 60000 = 600000 ms.
    EXPECT_EQ(fwtest::TimerPeriod(Frame(), 101), 10 * 60000) << "autosave every 10 minutes";
    // The process-log windows take menu 104 while the study is open, the no-study menu after.
    for (CDocTemplate* tpl : app.App().GetProcessLogTemplates())
        EXPECT_EQ(tpl->m_hMenuShared, app.App().GetGraphicsMenu(2));
    // An empty Messages() means no message box was shown; on failure the texts are printed.
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
    ASSERT_TRUE(app.App().CloseStudy());
    for (CDocTemplate* tpl : app.App().GetProcessLogTemplates())
        EXPECT_EQ(tpl->m_hMenuShared, Frame().GetNoStudyMenu());
}

// CASE1 is moved outside the study and replaced by a directory link of the same name, so the case
// folder is reached only through the link.
TEST_F(StudyLifecycle, AFolderReachedOnlyThroughALinkIsNotScanned) {
    const fs::path study = app.CopyDemo();
    const fs::path outside = app.Home().root / "outside";
    fs::rename(study / "CASE1", outside);
    fs::create_directory_symlink(outside, study / "CASE1");  // named by the case, leading out
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    // The linked folder's table stays unregistered, while case.dbf at the study's root is
    // registered, which shows the study itself opened.
    EXPECT_FALSE(Registered(study / "CASE1" / "ops_flt.dbf"));
    EXPECT_TRUE(Registered(study / "case.dbf"));
}

TEST_F(StudyLifecycle, CloseStudyWritesBothFilesAndListsTheStudyInTheNoStudyMenu) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    const std::string header = apx::testing::readFile(study / "study.apx");
    const std::string settings = apx::testing::readFile(study / "study.csv");
    // The settings file is spoilt after its content is saved, so a close that rewrites it can be
    // told apart from one that leaves the file alone.
    std::ofstream(study / "study.csv") << "spoilt";
    // Idle processing runs before the close command, as it would between user actions.
    fwtest::RunIdle();
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    // The close restores the settings even though the study was not modified.
    EXPECT_EQ(apx::testing::readFile(study / "study.csv"), settings)
        << "written although nothing changed";
    EXPECT_EQ(apx::testing::readFile(study / "study.apx"), header);
    EXPECT_STREQ(Title(), "APX 7.0a ");
    EXPECT_EQ(fwtest::MenuBar(), (Items{"&File", "&Window", "&Help"}));
    const Items file = fwtest::MenuItems("&File");
    // Eight File items: index 6 is a separator and index 7 the one recent study.
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(file[6], "-");
    EXPECT_EQ(file[7].substr(0, 2), "1 ") << file[7];
    // The entry is "1 " followed by the folder shortened to at most 30 characters: 2 + 30 = 32.
    EXPECT_LE(file[7].size(), 32u) << "the folder shortened to 30 characters";
    // The menu names the study by its folder, which ends in "/study", not by its header file.
    EXPECT_EQ(file[7].substr(file[7].size() - 6), "/study");
    // With no study open, slot 0 is empty and the closed study sits in slot 1.
    EXPECT_EQ(app.App().GetRecentStudies().Entry(0), "");
    EXPECT_EQ(app.App().GetRecentStudies().Entry(1), (study / "study.apx").string());
    // A period of 0 means the autosave timer is stopped.
    EXPECT_EQ(fwtest::TimerPeriod(Frame(), 101), 0) << "no autosave without a study";
    EXPECT_DOUBLE_EQ(apx::core::StudyMap().OriginLatDegrees(), 0.0);

    // The entry opens it again.
    ASSERT_TRUE(fwtest::SendCommand(apx::app::kFirstRecentStudyCommand));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(app.App().GetOpenStudy()->GetPathName().str(), (study / "study.apx").string());
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

TEST_F(StudyLifecycle, AnAutosaveTickSavesTheStudyAndSaysSo) {
    // The options file is written before Start so that startup reads it; with it the autosave
    // period is 60000 ms instead of 600000.
    fs::create_directories(app.Home().config / "apx");
    std::ofstream(app.Home().config / "apx" / "apx.ini") << "[Options]\nBackup Interval=1,1\n";
    ASSERT_TRUE(app.StartOnDemoCopy());
    EXPECT_EQ(fwtest::TimerPeriod(Frame(), 101), 60000);
    const fs::path csv = app.StudyCopy() / "study.csv";
    const std::string settings = apx::testing::readFile(csv);
    // The settings file is removed so the autosave's write shows as the file coming back with the
    // same content.
    fs::remove(csv);
    // Timer 101 is the one whose period was checked above; firing it runs one autosave.
    ASSERT_TRUE(fwtest::FireTimer(Frame(), 101));
    EXPECT_EQ(apx::testing::readFile(csv), settings);
    EXPECT_STREQ(fwtest::PaneText(ID_SEPARATOR), "Study autosave completed");
}

// A study copied from a system whose file names ignore case, its header and settings named
// STUDY.APX and STUDY.CSV: it opens from the command line naming study.apx, through Open Study
// and from the recent list, each time by its own header, and is saved into the files it has,
// none written beside them.
TEST_F(StudyLifecycle, AStudyWhoseHeaderIsNamedInUpperCaseOpensFromEveryEntry) {
    const fs::path study = app.CopyDemo();
    fs::rename(study / "study.apx", study / "STUDY.APX");
    fs::rename(study / "study.csv", study / "STUDY.CSV");
    // Runs after each way of opening: checks the study was opened by its upper-case header, marks
    // it modified so the close must save, and then checks that no lower-case files appeared and
    // that the header still starts with the bytes a new header starts with.
    const auto savedAndClosed = [&](const char* how) {
        CStudyDoc* open = app.App().GetOpenStudy();
        // An ASSERT inside this lambda returns only from the lambda, so the test goes on to the
        // next way of opening.
        ASSERT_NE(open, nullptr) << how << testing::PrintToString(script.Texts());
        EXPECT_EQ(open->GetPathName().str(), (study / "STUDY.APX").string()) << how;
        open->SetModifiedFlag(TRUE);
        ASSERT_TRUE(app.App().CloseStudy()) << how;
        for (const char* name : {"study.apx", "study.csv"})
            EXPECT_FALSE(fs::exists(study / name)) << how << ": " << name;
        EXPECT_EQ(apx::testing::readFile(study / "STUDY.APX").substr(0, 2),
                  std::string("\xBC\x02", 2))
            << how;
    };
    // The command line names the lower-case header, which exists only under its upper-case name.
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    savedAndClosed("command line");
    // The folder answer is queued before the command, because the folder dialog is modal and is
    // answered from inside SendCommand.
    ChooseFolder(study);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_OPEN_STUDY));
    savedAndClosed("Open Study");
    ASSERT_TRUE(fwtest::SendCommand(apx::app::kFirstRecentStudyCommand));
    savedAndClosed("recent list");
    // The recent list names the header by its own name.
    std::vector<std::string> recent;
    // Only non-empty slots are collected; after three opens the list holds the upper-case header
    // once, so no entry was added under the lower-case name.
    for (int i = 0; i < apx::app::RecentStudyList::kCount; ++i)
        if (!app.App().GetRecentStudies().Entry(i).empty())
            recent.push_back(app.App().GetRecentStudies().Entry(i));
    EXPECT_EQ(recent, std::vector<std::string>{(study / "STUDY.APX").string()});
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

TEST_F(StudyLifecycle, ChoosingTheOpenStudyAgainOnlySavesIt) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CStudyDoc* before = app.App().GetOpenStudy();
    // The settings file is removed so that its coming back proves the study was saved rather than
    // reopened.
    fs::remove(app.StudyCopy() / "study.csv");
    ASSERT_TRUE(app.App().OpenRecentStudy(
        apx::app::kFirstRecentStudyCommand));  // the open study is entry 0
    // The same document object remains open.
    EXPECT_EQ(app.App().GetOpenStudy(), before);
    EXPECT_TRUE(fs::exists(app.StudyCopy() / "study.csv"));
}

TEST_F(StudyLifecycle, AFolderThatCannotBeWrittenKeepsTheStudyOpenAndItsFiles) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    const std::string header = apx::testing::readFile(study / "study.apx");
    const std::string settings = apx::testing::readFile(study / "study.csv");
    // The test is skipped when neither the mode bits nor the immutable flag stop writes, for
    // example as root on a filesystem without the flag.
    if (!MakeUnwritable(study)) GTEST_SKIP() << "this system lets the test write into any folder";
    // The result is not asserted because this close is expected to fail.
    fwtest::SendCommand(ID_FILE_CLOSE_STUDY);
    // The texts are copied and the folder made writable again before any ASSERT, so a failing
    // assertion cannot leave an immutable folder behind.
    const std::vector<std::string> shown = script.Texts();
    MakeWritable(study);
    ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
    // Messages are recorded as "caption|text", the text in the form Shown gives it.
    EXPECT_EQ(shown[0],
              "File write error|" +
                  apx::core::testing::Shown("An unrecoverable file write error has occurred (" +
                                            (study / "study.apx").string() + ")"));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    // The study stays open and modified, so its unsaved state is kept.
    EXPECT_TRUE(app.App().GetOpenStudy()->IsModified());
    EXPECT_EQ(Frame().GetCurrentMenuId(), 101u);
    EXPECT_EQ(apx::testing::readFile(study / "study.apx"), header);
    EXPECT_EQ(apx::testing::readFile(study / "study.csv"), settings);
    // Any file with ".tmp" in its name fails the check, so a temporary file left by the failed
    // save is caught.
    for (const auto& entry : fs::directory_iterator(study))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "no temporary file left";
}

TEST_F(StudyLifecycle, NewStudyMakesTheFolderAStudyWithItsDefaults) {
    ASSERT_TRUE(app.Start());
    const fs::path folder = app.Home().root / "fresh";
    fs::create_directories(folder);
    ChooseFolder(folder);
    AcceptStudySetup();
    // IDYES answers the "create a new study" question that the checks below expect to have been
    // shown.
    script.Answer(IDYES);
    // The command opens the folder dialog, the units dialog and Study Setup, answered in that
    // order by the handlers queued above.
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_NEW_STUDY));
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Frame().GetCurrentMenuId(), 101u);
    // Saved at once: a header with the defaults and the 29 settings lines.
    const std::string header = apx::testing::readFile(folder / "study.apx");
    // 30 + 16 bytes: 16 is the character count of "Your description", and no airport name adds to
    // it.
    ASSERT_EQ(header.size(), 30u + 16);  // "Your description", no airport
    EXPECT_EQ(header.substr(0, 4), std::string("\xBC\x02\x00\x00", 4));
    EXPECT_EQ(header.substr(8, 17), "\x10Your description");
    const std::string csv = apx::testing::readFile(folder / "study.csv");
    // Every settings line ends in "\r\n", so 29 newlines means 29 lines.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 29);
    EXPECT_EQ(csv.substr(0, 19), "CIVIL_AIRCRAFT, 0\r\n");
    EXPECT_NE(csv.find("\r\nTERRAIN_DIR, \r\n"), std::string::npos)
        << "no study was open when its header was made";
    // The study was saved as soon as it was made, so it is not modified.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"New Study|Do you want to create a new study in " +
                                        folder.string() + "?"}));

    // A second New Study there is refused: the folder holds a study.
    script.OnDialog([&folder](CDialog& dlg) {
        fwtest::ChooseFolder(dlg, folder.c_str());
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    // The result is not asserted because the command is refused.
    fwtest::SendCommand(ID_FILE_NEW_STUDY);
    // back() is the last box shown, the refusal.
    EXPECT_EQ(script.Texts().back(),
              "Could not start conversion processing|" +
                  apx::core::testing::Shown("The file already exists (" +
                                            (folder / "study.apx").string() + ")"));
    EXPECT_EQ(app.App().GetOpenStudy(), doc) << "the open study stays";
}

// A new study has whole files from the start: with its setup cancelled, before anything saves
// it, its header already holds the defaults, and another start opens it (an empty header
// would be a damaged one).
TEST_F(StudyLifecycle, ANewStudyWhoseSetupIsCancelledOpensAgain) {
    ASSERT_TRUE(app.Start());
    const fs::path folder = app.Home().root / "cancelled";
    fs::create_directories(folder);
    ChooseFolder(folder);
    // The units dialog is accepted and Study Setup is cancelled with Escape.
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); }).OnDialog([](CDialog& dlg) {
        fwtest::PressEscape(dlg);
    });
    script.Answer(IDYES);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_NEW_STUDY));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    const std::string header = apx::testing::readFile(folder / "study.apx");
    EXPECT_EQ(header.substr(0, 2), std::string("\xBC\x02", 2));
    EXPECT_EQ(header.substr(8, 17), "\x10Your description");
    EXPECT_EQ(apx::testing::readFile(folder / "study.csv").substr(0, 19), "CIVIL_AIRCRAFT, 0\r\n");

    // `again` starts with no messages, so the final check covers only the second driver's start.
    fwtest::Script again;
    apptest::AppDriver reopened("Reopened");
    ASSERT_TRUE(reopened.Start({(folder / "study.apx").string()}));
    EXPECT_NE(reopened.App().GetOpenStudy(), nullptr);
    EXPECT_TRUE(again.Messages().empty()) << testing::PrintToString(again.Texts());
}

TEST_F(StudyLifecycle, OpenStudyReportsFoldersThatAreNoStudies) {
    ASSERT_TRUE(app.Start());
    const fs::path root = app.Home().root;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string message;  // the last box, "<caption>|<text>", the folder's path for %F
        // Most folders show one box; the v600 case expects three.
        size_t boxes = 1;
    } const cases[] = {
        {"v700 header only",
         [](const fs::path& f) { std::ofstream(f / "study.apx") << std::string("\xBC\x02", 2); },
         "File error|Could not open file (%F/study.csv)"},
        {"v600 header only",
         [](const fs::path& f) { std::ofstream(f / "study.apx") << std::string("\x58\x02", 2); },
         "Error|Failed to convert study %F/study.apx.",
         3},  // the notice and the header error first
        {"settings only",
         [](const fs::path& f) { std::ofstream(f / "study.csv") << "ACFT_MENU_TYPE, CIVIL\r\n"; },
         "Could not start conversion processing|The file does not exist (%F/study.apx)"},
        {"empty header", [](const fs::path& f) { std::ofstream(f / "study.apx"); },
         "File error|Could not open file (%F/study.apx)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, named after the case, below the home root.
        const fs::path folder = root / c.name;
        fs::create_directories(folder);
        c.make(folder);
        const std::string apxBefore = apx::testing::readFile(folder / "study.apx");
        // Script keeps messages from earlier cases, so the count before this case is the base for
        // the check below.
        const size_t shown = script.Messages().size();
        ChooseFolder(folder);
        fwtest::SendCommand(ID_FILE_OPEN_STUDY);
        EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
        ASSERT_EQ(script.Messages().size(), shown + c.boxes)
            << testing::PrintToString(script.Texts());
        std::string expected = c.message;
        // Only the first "%F" is replaced; each message here has one.
        if (const size_t at = expected.find("%F"); at != std::string::npos)
            expected.replace(at, 2, folder.string());
        // The caption up to '|' is compared as it is, and the text after it goes through Shown.
        const size_t bar = expected.find('|');
        EXPECT_EQ(script.Texts().back(), expected.substr(0, bar + 1) +
                                             apx::core::testing::Shown(expected.substr(bar + 1)));
        // A failed open leaves the header as it was.
        EXPECT_EQ(apx::testing::readFile(folder / "study.apx"), apxBefore) << "nothing changed";
    }
}

TEST_F(StudyLifecycle, AStudyOfTheCommandLineWhoseHeaderLacksItsSettingsIsNeverEmptied) {
    const fs::path study = app.CopyDemo();
    fs::remove(study / "study.csv");
    const std::string header = apx::testing::readFile(study / "study.apx");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    // Without its settings file the study is not opened, and neither file is written: the header
    // keeps its bytes and no settings file is created.
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(apx::testing::readFile(study / "study.apx"), header);
    EXPECT_FALSE(fs::exists(study / "study.csv"));
    EXPECT_EQ(
        script.Texts(),
        (std::vector<std::string>{
            "File error|" + apx::core::testing::Shown("Could not open file (" +
                                                      (study / "study.csv").string() + ")")}));
    EXPECT_STREQ(Title(), "APX 7.0a ");
}

TEST_F(StudyLifecycle, AnOpenThatFailsPartWayChangesNoFile) {
    const fs::path study = app.CopyDemo();
    // The case table cut inside its field descriptors: the scenario table, read before it,
    // cannot find its scenario's case.
    const std::string cases = apx::testing::readFile(study / "case.dbf");
    // Only the first 40 bytes of the case table are kept, which ends it inside its field
    // descriptors.
    std::ofstream(study / "case.dbf", std::ios::binary) << cases.substr(0, 40);
    const auto before = apx::testing::readFilesBelow(study, "apxerror.txt");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_FALSE(script.Messages().empty());
    // Both snapshots are taken the same way, so an empty list means the failed open changed no
    // file.
    EXPECT_EQ(
        apx::testing::changedFiles(before, apx::testing::readFilesBelow(study, "apxerror.txt")),
        std::vector<std::string>{})
        << testing::PrintToString(script.Texts());
    EXPECT_STREQ(Title(), "APX 7.0a ");
}

TEST_F(StudyLifecycle, ARecentStudyWhosePathDiffersInCaseOnlyIsAnotherStudy) {
    // Two copies whose folder names differ only in case.
    const fs::path upper = app.CopyDemo("Study");
    const fs::path lower = app.CopyDemo("study");
    ASSERT_TRUE(app.Start({(upper / "study.apx").string()}));
    ASSERT_TRUE(app.App().CloseStudy());
    ASSERT_TRUE(app.App().OpenStudy((lower / "study.apx").string()));
    // After the lower-case copy is opened, the upper-case one is still in slot 1, kept as a
    // separate entry.
    ASSERT_EQ(app.App().GetRecentStudies().Entry(1), (upper / "study.apx").string());
    // With a study open the first entry is the open study itself, the second the one before.
    ASSERT_TRUE(app.App().OpenRecentStudy(apx::app::kFirstRecentStudyCommand + 1));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(app.App().GetOpenStudy()->GetPathName().str(), (upper / "study.apx").string());
}

TEST_F(StudyLifecycle, AClosingThatIsRefusedKeepsTheStudysErrorLog) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CAPXFormView* form = OpenCaseForm();
    ASSERT_NE(form, nullptr);
    // An edit that cannot be committed keeps the form, and so the study, open.
    fwtest::Type(form, IDC_CASE_TEMPERATURE, "x");
    EXPECT_FALSE(app.App().CloseStudy());
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    // The study is still open, so the log line goes to its apxerror.txt; the check looks for the
    // text with a leading space.
    EXPECT_TRUE(apx::core::WriteErrorLogLine("still", "logged"));
    EXPECT_NE(apx::testing::readFile(app.StudyCopy() / "apxerror.txt").find(" still logged"),
              std::string::npos);
}

TEST_F(StudyLifecycle, WithoutAStudyNoRecordIsShownAsModified) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CAPXFormView* form = OpenCaseForm();
    ASSERT_NE(form, nullptr);
    // Committing the typed value marks the record, and the state pane shows "Modified".
    fwtest::Type(form, IDC_CASE_TEMPERATURE, "61");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_STATE), "Modified");
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    // After the close, both the state pane and the count pane are empty.
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_STATE), "");
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT), "");
}

TEST_F(StudyLifecycle, TablesOpenInTheDocumentsOfTheirOwnFamilies) {
    const fs::path copy = app.CopyDemo();
    ASSERT_FALSE(copy.empty());
    // Standard grids of a layout that is not theirs.
    using apx::core::testing::FieldSpec;
    // Each field is given a name, a type, a width and, for numbers, a decimal count.
    const std::vector<FieldSpec> fields = {{"ID", 'C', 8}, {"X", 'N', 10, 4}, {"Y", 'N', 10, 4}};
    // A record is one flag byte (a space, not deleted) plus the field widths: 1 + 8 + 10 + 10 = 29
    // characters.
    const std::string row = " PT1         1.0000    2.0000";
    // The table is written before Start so the study's open finds it.
    apx::core::testing::WriteFile(copy / "grid_std.dbf",
                                  apx::core::testing::MakeTable({fields, {row, row}}));
    ASSERT_TRUE(app.Start({(copy / "study.apx").string()}));
    apx::app::DocumentLists& lists = app.App().GetDocumentLists();
    auto* cases = dynamic_cast<CStaticDoc*>(
        lists.FindOpenDocument(std::string("CCaseDoc"), apx::app::kListStudy));
    ASSERT_NE(cases, nullptr);
    EXPECT_FALSE(apx::app::IsStandInFamily(cases->GetRuntimeClass()));
    EXPECT_TRUE(cases->HasKey(apx::app::PadKey("CASE1").c_str())) << "a case is found by its name";
    // The standard grids' own document, found by the file name, checks the table's layout.
    EXPECT_EQ(app.App().OpenDocumentByFileName(apx::app::kListStudy, "grid_std.dbf"), nullptr);
    EXPECT_EQ(lists.FindOpenDocument(std::string("CStandardGridDoc"), apx::app::kListStudy),
              nullptr);
    ASSERT_FALSE(script.Messages().empty());
    // The first box shown reports the wrong format.
    EXPECT_NE(script.Messages()[0].text.find("Incorrect file format for this database."),
              std::string::npos)
        << testing::PrintToString(script.Texts());
}

}  // namespace
