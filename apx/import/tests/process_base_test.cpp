// The process of a job that writes files: the replace questions, numbered backups, the
// restore after a failed job, the path checks, and the one report of each failure (box
// and log line alike).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apx/app/frame/message_dlg.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

namespace fs = std::filesystem;
using apx::core::CPathName;
using apx::testing::readFile;
using apx::testing::readFilesBelow;
using importtest::WriteFile;
using importtest::WritingProcess;

namespace {

// Answering the first replace question with this button means no further replace questions are
// asked, and answering a restore question with it means no further restore questions; the tests
// below rely on both.
constexpr int kYesToAll = 720;

class ProcessBase : public ::testing::Test {
protected:
    // Each test gets a new, empty folder, so readFilesBelow sees only the files that test writes.
    void SetUp() override { dir = apx::testing::freshTestDir("apx_import", "job"); }
    // Only folders are listed, because on POSIX removing a read-only file needs only its folder to
    // be writable, while a read-only folder blocks removing its contents.
    void TearDown() override {
        // Read-only folders made by a test are opened again so that they can be swept.
        for (const fs::path& locked : lockedDirs)
            fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    }

    // The next question of dialog 157 is answered with that button; its text is kept.
    void Answer(int button) {
        // Handlers are queued, so several Answer calls answer the questions in the order they are
        // asked; the dynamic_cast on a reference throws if a different dialog comes up.
        script.OnDialog([this, button](CDialog& d) {
            auto& question = dynamic_cast<CMessageTextDlg&>(d);
            CString title;
            d.GetWindowText(title);
            // Each question is recorded as "title|text", the same form that Replace and Restore
            // build.
            questions.push_back(std::string(title.str()) + "|" + question.GetText().GetData());
            fwtest::Click(&d, button);
        });
    }
    // Absolute path of a name in the test folder, giving anchored items; a bare CPathName gives an
    // item relative to the output folder.
    std::string PathOf(const char* name) const { return (dir / name).string(); }
    CPathName ItemPath(const char* name) const { return CPathName(PathOf(name).c_str()); }
    // Removes every write bit but leaves read and execute, so a locked folder can still be listed.
    void MakeReadOnly(const fs::path& path) {
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        if (fs::is_directory(path)) lockedDirs.push_back(path);
    }
    // The recorded form of the question asked before an existing file is moved aside.
    std::string Replace(const char* name) const {
        return "Action Confirmation|The file " + PathOf(name) +
               " already exists.\nDo you want to replace it?";
    }
    // The recorded form of the question asked after a failed job, before a backup is copied back.
    std::string Restore(const char* name) const {
        return "Action Confirmation|Do you want to restore the original data for file " +
               PathOf(name) + "?";
    }

    fs::path dir;
    fwtest::Script script;
    std::vector<std::string> questions;
    // Folders made read-only, which TearDown opens again.
    std::vector<fs::path> lockedDirs;
};

TEST_F(ProcessBase, AnsweredYesTheJobReplacesTheFileAndNoBackupStays) {
    WriteFile(dir / "runway.dbf", "old runway");
    WritingProcess job("Text Conversion", dir);
    ASSERT_TRUE(job.AddFileItem(ItemPath("runway.dbf")));
    Answer(IDYES);

    // The backup made while preparing is deleted once the job succeeds, so only the new runway.dbf
    // is left.
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(job.GetState(), CProcessBase::kStateCompleted);
    EXPECT_EQ(questions, std::vector<std::string>{Replace("runway.dbf")});
    EXPECT_EQ(readFilesBelow(dir),
              (std::map<std::string, std::string>{{"runway.dbf", "new runway.dbf"}}));
    // A job that succeeds reports nothing, either in a message box or in the log.
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_TRUE(job.lines.empty());
}

TEST_F(ProcessBase, AFailedJobPutsTheReplacedFileBackByteForByteAndRemovesTheFileItMade) {
    // An item relative to the output folder and an anchored one; the job writes the first
    // (a new file) and fails.
    WriteFile(dir / "runway.dbf", std::string("\x03\x00old\r\n\x1a", 8));
    // A snapshot of the folder before the job, compared against the folder at the end to show that
    // the restore leaves nothing behind.
    const auto before = readFilesBelow(dir);
    WritingProcess job("Text Conversion", dir, true);
    // track.dbf does not exist yet, so it is written as a new file with nothing to back up; the
    // relative name resolves against the output folder.
    ASSERT_TRUE(job.AddFileItem(CPathName("track.dbf")));
    ASSERT_TRUE(job.AddFileItem(ItemPath("runway.dbf")));
    // Runs while the job is running, after the preparation step: the original is already under its
    // backup name, and its own path is free.
    job.during = [this](WritingProcess&) {
        EXPECT_EQ(readFile(dir / "runway.db1"), std::string("\x03\x00old\r\n\x1a", 8))
            << "moved aside by a rename";
        EXPECT_FALSE(fs::exists(dir / "runway.dbf"));
    };
    Answer(IDYES);  // replace runway.dbf
    Answer(IDYES);  // restore it

    EXPECT_FALSE(job.Run());
    // No restore question is asked for track.dbf, because it was created by the job and has no
    // original; it is simply removed.
    EXPECT_EQ(questions, (std::vector<std::string>{Replace("runway.dbf"), Restore("runway.dbf")}));
    EXPECT_EQ(readFilesBelow(dir), before) << "nothing else is left";
    const std::string report = "An error occurred processing the data   \nThe data in file " +
                               PathOf("track.dbf") + " could not be processed";
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].caption, "Text Conversion");
    EXPECT_EQ(script.Messages()[0].text, report);
    // Only the icon bits are checked, so the button bits of the box may be anything.
    EXPECT_EQ(script.Messages()[0].type & MB_ICONMASK, MB_ICONERROR);
    // The log line matches the box text exactly, so each failure is reported once, in the same
    // words.
    EXPECT_EQ(job.lines, std::vector<std::string>{report});
}

TEST_F(ProcessBase, YesToAllOnTheFirstOfFourFilesAsksNoMore) {
    const char* names[] = {"a.dbf", "b.dbf", "c.dbf", "d.dbf"};
    WritingProcess job("Radar Tracks", dir);
    for (const char* name : names) {
        WriteFile(dir / name, "old");
        ASSERT_TRUE(job.AddFileItem(ItemPath(name)));
    }
    Answer(kYesToAll);

    EXPECT_TRUE(job.Run());
    // Only the first file is asked about; b, c and d are replaced with no question.
    EXPECT_EQ(questions, std::vector<std::string>{Replace("a.dbf")});
    std::map<std::string, std::string> expected;
    for (const char* name : names) expected[name] = std::string("new ") + name;
    EXPECT_EQ(readFilesBelow(dir), expected);
}

TEST_F(ProcessBase, NoOnTheThirdOfFourFilesStopsBeforeAnyFileMoves) {
    WritingProcess job("Radar Tracks", dir);
    for (const char* name : {"a.dbf", "b.dbf", "c.dbf", "d.dbf"}) {
        WriteFile(dir / name, std::string("old ") + name);
        ASSERT_TRUE(job.AddFileItem(ItemPath(name)));
    }
    const auto before = readFilesBelow(dir);
    // Yes is given for a.dbf and b.dbf, and No for c.dbf.
    Answer(IDYES);
    Answer(IDYES);
    Answer(IDNO);

    EXPECT_FALSE(job.Run());
    EXPECT_EQ(questions,
              (std::vector<std::string>{Replace("a.dbf"), Replace("b.dbf"), Replace("c.dbf")}));
    // Every question is asked before any file is moved, so a No leaves all four originals where
    // they were, and the processing step never runs.
    EXPECT_EQ(job.processRuns, 0);
    EXPECT_EQ(readFilesBelow(dir), before);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Processing stopped at your request.");
    EXPECT_EQ(script.Messages()[0].caption, "Radar Tracks");
    // A stop at the user's request is shown with the exclamation icon, while real failures use the
    // error icon.
    EXPECT_EQ(script.Messages()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(job.lines,
              std::vector<std::string>{"An error occurred while preparing data for processing   "
                                       "\nProcessing stopped at your request."});
    EXPECT_EQ(job.GetError(), CProcessBase::kErrorStopped);
    // No item is marked, because none was moved aside or created.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(job.GetItem(i).m_nMark, CProcessBase::kMarkNone) << i;
    // The failed item is c.dbf, at index 2, the one answered No.
    EXPECT_EQ(job.FindFailedItem(), 2);
}

TEST_F(ProcessBase, WithNineBackupsTakenEveryFileIsBackUnderItsName) {
    WriteFile(dir / "a.dbf", "old a");
    WriteFile(dir / "runway.dbf", "old runway");
    // runway.db1 to runway.db9 take every backup name the job can use for runway.dbf, so its
    // preparation fails.
    for (char digit = '1'; digit <= '9'; ++digit)
        WriteFile(dir / (std::string("runway.db") + digit), "backup");
    const auto before = readFilesBelow(dir);
    WritingProcess job("Text Conversion", dir);
    ASSERT_TRUE(job.AddFileItem(ItemPath("a.dbf")));
    ASSERT_TRUE(job.AddFileItem(ItemPath("runway.dbf")));
    Answer(kYesToAll);

    EXPECT_FALSE(job.Run());
    EXPECT_EQ(job.processRuns, 0);
    // a.dbf had already been moved to a.db1 when runway.dbf failed, so it was renamed back and
    // a.db1 is gone again.
    EXPECT_EQ(readFilesBelow(dir), before) << "a.dbf moved aside and back";
    const std::string report =
        "An error occurred while preparing data for processing   \nCould not create a back up file "
        "for " +
        PathOf("runway.dbf") + ".";
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, report);
    EXPECT_EQ(script.Messages()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(job.lines, std::vector<std::string>{report});
}

TEST_F(ProcessBase, AnEmptyInputPathFailsTheFirstStepUnderTheApplicationTitle) {
    // Both the name and the input path are empty; the check of the input path is the first thing
    // to fail.
    WritingProcess job("", "");
    EXPECT_FALSE(job.Run());
    EXPECT_EQ(job.processRuns, 0);
    const std::string report =
        "An error occurred while initializing   \nA valid path for the input data is required";
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, report);
    // With an empty process name, the box caption falls back to the application title.
    EXPECT_EQ(script.Messages()[0].caption, "APX 7.0") << "a process without a name";
    EXPECT_EQ(job.lines, std::vector<std::string>{report});
}

TEST_F(ProcessBase, InitializeChecksTheInputTheOutputAndTheItems) {
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "locked");
    WriteFile(dir / "in" / "radar.csv", "x");
    WriteFile(dir / "locked" / "radar.csv", "x");
    WriteFile(dir / "plain", "x");
    MakeReadOnly(dir / "locked");
    const std::string in = PathOf("in"), out = PathOf("out"), locked = PathOf("locked");
    struct Case {
        std::string input, output;
        UINT error;
        std::string detail;
    };
    // Each case gives an input and output path, the error Initialize should set, and the detail it
    // names; an error of 0 means the check passes with an empty detail. For a missing input file
    // the detail is its folder with a trailing separator, not the file itself.
    const Case cases[] = {
        {in + "/missing.csv", out, IDS_FILE_DOES_NOT_EXIST, in + "/"},
        {PathOf("nowhere/radar.csv"), out, IDS_CANNOT_ACCESS_DIRECTORY, PathOf("nowhere") + "/"},
        {locked + "/radar.csv", out, IDS_DIRECTORY_NOT_WRITABLE, locked + "/"},
        {locked, locked, IDS_DIRECTORY_NOT_WRITABLE, locked},
        {in + "/radar.csv", PathOf("plain"), IDS_CANNOT_ACCESS_DIRECTORY, PathOf("plain")},
        {in + "/radar.csv", locked, IDS_DIRECTORY_NOT_WRITABLE, locked},
        {in + "/radar.csv", out, 0, ""},
        {in, in, 0, ""},
    };
    for (const Case& c : cases) {
        // A new process for each case, so the error and state of one case do not carry into the
        // next.
        WritingProcess job("Radar Tracks", c.input, false, c.output);
        EXPECT_EQ(job.Initialize(), c.error == 0 ? TRUE : FALSE) << c.input << " " << c.output;
        EXPECT_EQ(job.GetError(), c.error) << c.input << " " << c.output;
        EXPECT_STREQ(job.GetErrorDetail().GetData(), c.detail.c_str())
            << c.input << " " << c.output;
        EXPECT_EQ(job.GetState(),
                  c.error == 0 ? CProcessBase::kStateDone : CProcessBase::kStateFailed);
    }

    // An item that failed before fails the check with its path; a failed process stays failed.
    WritingProcess job("Radar Tracks", in);
    ASSERT_TRUE(job.AddFileItem(CPathName("_fp.bin")));
    // Marks the item as failed by an earlier run, the state Initialize must refuse.
    job.GetItem(0).m_bFailed = TRUE;
    EXPECT_FALSE(job.Initialize());
    EXPECT_EQ(job.GetError(), IDS_FILES_NOT_PROCESSED);
    EXPECT_STREQ(job.GetErrorDetail().GetData(), "_fp.bin");
    job.GetItem(0).m_bFailed = FALSE;
    // Clearing the item's flag is not enough: a process that has failed stays failed.
    EXPECT_FALSE(job.Initialize());
    // Initialize only records its error; the box and log line come only from Run.
    EXPECT_TRUE(script.Messages().empty()) << "the steps themselves show nothing";
}

TEST_F(ProcessBase, ItemsComeFromPathsAndTemplateStrings) {
    WritingProcess job("Text Conversion", dir);
    // A table file is added from its template resource, and the item takes the template's file
    // name.
    EXPECT_TRUE(job.AddTableFile(IDR_RWY_END_TEMPLATE));
    ASSERT_EQ(job.GetItemCount(), 1);
    EXPECT_STREQ(job.GetItem(0).GetData(), "rwy_end.dbf");
    CPathName full, directory;
    job.GetFullPath(job.GetItem(0), full);
    job.GetItemDirectory(job.GetItem(0), directory);
    EXPECT_EQ(std::string(full.GetData()), PathOf("rwy_end.dbf"));
    // The item's folder is the output folder with a trailing separator.
    EXPECT_EQ(std::string(directory.GetData()), dir.string() + "/");

    const struct {
        bool table;
        UINT id;
        UINT error;
    } failures[] = {{true, 0, IDS_UNRECOVERABLE_ERROR},
                    {true, 10247, IDS_RESOURCE_MISSING},
                    {false, 0, IDS_UNRECOVERABLE_ERROR}};
    for (const auto& f : failures) {
        WritingProcess failing("Text Conversion", dir);
        EXPECT_FALSE(f.table ? failing.AddTableFile(f.id) : failing.AddFileItem(CPathName()));
        EXPECT_EQ(failing.GetError(), f.error) << f.id;
        EXPECT_EQ(failing.GetState(), CProcessBase::kStateFailed);
        EXPECT_EQ(failing.GetItemCount(), 0);
    }
}

TEST_F(ProcessBase, PrepareWithoutAskingReplacesOrRefusesByItsMode) {
    WriteFile(dir / "runway.dbf", "old runway");
    WritingProcess refusing("Text Conversion", dir);
    ASSERT_TRUE(refusing.AddFileItem(ItemPath("runway.dbf")));
    // Mode 1 refuses to replace without asking: the existing file is reported as not replaceable
    // and stays where it is.
    EXPECT_FALSE(refusing.Prepare(1));
    EXPECT_EQ(refusing.GetError(), IDS_COULD_NOT_REPLACE_FILE);
    EXPECT_EQ(std::string(refusing.GetErrorDetail().GetData()), PathOf("runway.dbf"));
    EXPECT_TRUE(fs::exists(dir / "runway.dbf"));

    WritingProcess replacing("Text Conversion", dir);
    ASSERT_TRUE(replacing.AddFileItem(ItemPath("runway.dbf")));
    ASSERT_TRUE(replacing.AddFileItem(ItemPath("track.dbf")));
    EXPECT_TRUE(replacing.Prepare(CProcessBase::kReplaceAll));
    // Replacing every file moves runway.dbf aside to the first free backup name, runway.db1.
    EXPECT_EQ(replacing.GetItem(0).m_nMark, CProcessBase::kMarkMovedAside);
    EXPECT_STREQ(replacing.GetItem(0).m_backupName.GetData(), "runway.db1");
    // track.dbf does not exist, so it is only marked as created, with no backup.
    EXPECT_EQ(replacing.GetItem(1).m_nMark, CProcessBase::kMarkCreated);
    EXPECT_EQ(readFile(dir / "runway.db1"), "old runway");

    // Without items both steps pass at once.
    WritingProcess empty("Text Conversion", dir);
    // With no items, Prepare asks nothing, even in asking mode, and CleanUp has nothing to remove.
    EXPECT_TRUE(empty.Prepare(CProcessBase::kReplaceAsk));
    EXPECT_TRUE(empty.CleanUp());
}

TEST_F(ProcessBase, CleanUpKeepsAReadOnlyBackupAndOneWhoseFileIsNotBack) {
    WriteFile(dir / "runway.dbf", "old runway");
    WriteFile(dir / "track.dbf", "old track");
    WritingProcess job("Text Conversion", dir);
    ASSERT_TRUE(job.AddFileItem(ItemPath("runway.dbf")));
    ASSERT_TRUE(job.AddFileItem(ItemPath("track.dbf")));
    ASSERT_TRUE(job.Prepare(CProcessBase::kReplaceAll));
    // runway.dbf is written again, so its original is needed only in runway.db1; making that
    // backup read-only makes its removal fail.
    WriteFile(dir / "runway.dbf", "new runway");
    MakeReadOnly(dir / "runway.db1");
    // track.dbf was never written again: its backup is the only copy of its data.

    EXPECT_FALSE(job.CleanUp());
    // CleanUp goes on through every item after the first failure, so both items are marked failed,
    // and the error kept is the last one.
    EXPECT_EQ(job.GetState(), CProcessBase::kStateFailed);
    EXPECT_EQ(readFile(dir / "runway.db1"), "old runway");
    EXPECT_EQ(readFile(dir / "track.db1"), "old track");
    EXPECT_TRUE(job.GetItem(0).m_bFailed);
    EXPECT_TRUE(job.GetItem(1).m_bFailed);
    // The last failure is the one kept.
    EXPECT_EQ(job.GetError(), IDS_RESTORE_FAILED);
    EXPECT_EQ(std::string(job.GetErrorDetail().GetData()), PathOf("track.db1"));

    WritingProcess single("Text Conversion", dir);
    ASSERT_TRUE(single.AddFileItem(ItemPath("runway.dbf")));
    // runway.db1 is still taken from the first job, so this preparation moves runway.dbf aside to
    // runway.db2.
    ASSERT_TRUE(single.Prepare(CProcessBase::kReplaceAll));
    WriteFile(dir / "runway.dbf", "newer runway");
    MakeReadOnly(dir / "runway.db2");
    EXPECT_FALSE(single.CleanUp());
    // Here the file is back and only the backup cannot be removed, which is reported as a file
    // that cannot be deleted.
    EXPECT_EQ(single.GetError(), IDS_COULD_NOT_DELETE_FILE);
    EXPECT_EQ(std::string(single.GetErrorDetail().GetData()), PathOf("runway.db2"));
    EXPECT_TRUE(fs::exists(dir / "runway.db2"));
}

// A failed job leaves a file at every item's path, as a conversion that stops after opening
// its outputs does. Only the file answered Yes comes back; No keeps the job's file, and
// Cancel ends the questions, for the file asked about and every one after it. The original
// of every file not put back stays byte for byte as its backup, which the log names.
TEST_F(ProcessBase, AnOriginalNotRestoredAfterAFailedJobStaysAsItsBackupNamedInTheLog) {
    // Originals with binary and line-ending bytes, so a restore that changed any byte would show
    // up.
    const std::map<std::string, std::string> originals = {
        {"a.dbf", std::string("\x03old a\0\x1a", 7)},
        {"b.dbf", "old b"},
        {"c.dbf", std::string("old c\r\n", 7)},
        {"d.dbf", "old d"}};
    for (const auto& [name, bytes] : originals) WriteFile(dir / name, bytes);
    // A failing job writes a.dbf and fails on it; during writes empty files at the other three
    // paths.
    WritingProcess job("Radar Processor", dir, true);
    for (const auto& [name, bytes] : originals)
        ASSERT_TRUE(job.AddFileItem(ItemPath(name.c_str())));
    job.during = [this](WritingProcess&) {
        for (const char* name : {"b.dbf", "c.dbf", "d.dbf"}) WriteFile(dir / name, "");
    };
    // The second kYesToAll is not needed: one answer covers every replace question.
    Answer(kYesToAll);  // replace them all
    Answer(IDNO);       // a.dbf keeps what the job wrote
    Answer(IDYES);      // b.dbf comes back
    Answer(IDCANCEL);   // no more questions: c.dbf and d.dbf keep the job's empty files

    EXPECT_FALSE(job.Run());
    EXPECT_EQ(questions, (std::vector<std::string>{Replace("a.dbf"), Restore("a.dbf"),
                                                   Restore("b.dbf"), Restore("c.dbf")}));
    // The backups kept are exactly those of the files not put back: a.dbf answered No, and c.dbf
    // and d.dbf after Cancel; b.db1 is gone because b.dbf was restored.
    EXPECT_EQ(readFilesBelow(dir),
              (std::map<std::string, std::string>{{"a.dbf", "new a.dbf"},
                                                  {"a.db1", originals.at("a.dbf")},
                                                  {"b.dbf", "old b"},
                                                  {"c.dbf", ""},
                                                  {"c.db1", originals.at("c.dbf")},
                                                  {"d.dbf", ""},
                                                  {"d.db1", "old d"}}));
    const auto kept = [this](const char* name, const char* backup) {
        return "The original data of file " + PathOf(name) + " is kept in its backup " +
               PathOf(backup) + ".";
    };
    EXPECT_EQ(job.lines,
              (std::vector<std::string>{
                  "An error occurred processing the data   \nThe data in file " + PathOf("a.dbf") +
                      " could not be processed",
                  kept("a.dbf", "a.db1"), kept("c.dbf", "c.db1"), kept("d.dbf", "d.db1")}));
    // Keeping a backup only adds a log line, not a message box or a failed item, so after the
    // failed job's box the clean-up ends in the done state.
    ASSERT_EQ(script.Messages().size(), 1u) << "keeping a backup is no failure of the clean-up";
    EXPECT_EQ(job.GetState(), CProcessBase::kStateDone);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(job.GetItem(i).m_bFailed) << i;
}

// When a file cannot be put back, no backup goes: each is named in the log after the report.
TEST_F(ProcessBase, ARestoreThatFailsLeavesEveryBackupNamedInTheLog) {
    WriteFile(dir / "a.dbf", "old a");
    WriteFile(dir / "b.dbf", "old b");
    WritingProcess job("Text Conversion", dir, true);
    ASSERT_TRUE(job.AddFileItem(ItemPath("a.dbf")));
    ASSERT_TRUE(job.AddFileItem(ItemPath("b.dbf")));
    // A folder in b.dbf's place: its original cannot be copied back over it.
    job.during = [this](WritingProcess&) { fs::create_directory(dir / "b.dbf"); };
    // The first answer replaces both files, and the second restores both without more questions.
    Answer(kYesToAll);
    Answer(kYesToAll);

    EXPECT_FALSE(job.Run());
    // a.dbf is restored, but a.db1 stays too, because no backup is removed once any restore has
    // failed.
    EXPECT_EQ(readFile(dir / "a.dbf"), "old a");
    EXPECT_EQ(readFile(dir / "a.db1"), "old a");
    EXPECT_EQ(readFile(dir / "b.db1"), "old b");
    // The lines are the job's failure, then the restore failure, then one kept-backup line for
    // each file in item order.
    ASSERT_EQ(job.lines.size(), 4u);
    EXPECT_EQ(job.lines[1],
              "An error occurred while restoring data   \nFailed to restore backed up data in " +
                  PathOf("b.db1") + " to its original location.");
    EXPECT_EQ(job.lines[2], "The original data of file " + PathOf("a.dbf") +
                                " is kept in its backup " + PathOf("a.db1") + ".");
    EXPECT_EQ(job.lines[3], "The original data of file " + PathOf("b.dbf") +
                                " is kept in its backup " + PathOf("b.db1") + ".");
}

TEST_F(ProcessBase, LogMessagesPutTheArgumentTheLineAndThePrefixIn) {
    WritingProcess job("Text Conversion", dir);
    // With a line number and a prefix id, the prefix and a colon come first and the line number is
    // put in parentheses before the final period.
    job.LogPrefixedMessage(IDS_VALUE_REQUIRED, "ELEV", 12, IDS_ERROR);
    job.LogPrefixedMessage(IDS_VALUE_REQUIRED, "ELEV", 0, 0);
    job.LogPrefixedMessage(IDS_DATA_NOT_PROCESSED, "x.dbf", 3, IDS_WARNING_CAPTION);
    // Here the line number goes inside the message text itself, and the string prefix is put in
    // front exactly as given.
    job.LogMessage(IDS_VALUE_BAD_FORMAT, nullptr, 7, "  ");
    // An id with no message text logs nothing at all.
    job.LogMessage(59999, "never", 1, nullptr);
    EXPECT_EQ(job.lines, (std::vector<std::string>{
                             "Error: A value for field ELEV is required (line 12).",
                             "A value for field ELEV is required.",
                             "Warning: The data in file x.dbf could not be processed (line 3)",
                             "  The format of line 7 is incorrect."}));
}

}  // namespace
