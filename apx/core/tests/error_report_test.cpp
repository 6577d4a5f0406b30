/*
 * Tests error reporting: error codes shown as message boxes, software exceptions and their text,
 * and the error logs that report lines are written to. Messages go to a ScriptedMessageSink, which
 * records each text, caption and box type. The log tests cover the study log and the case log that
 * takes precedence over it while open, the space and CRLF layout of each line, links planted in
 * place of a log, and argument text that must never be read as a format. The fixture puts the sink
 * in place before each test and closes both logs afterwards, because log state lasts beyond any
 * one log object.
 */
#include "apx/core/text/error_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::core;

namespace {
fs::path freshDir(const std::string& name) { return apx::testing::freshTestDir("core", name); }
// The file is read in binary mode so that the CRLF line endings are compared exactly as written.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override { apx::platform::setMessageSink(&sink); }
    // The study log stays open after its CErrorLog object is destroyed, and so can the case log.
    // Closing both here keeps one test's open log from taking the next test's lines.
    void TearDown() override {
        apx::platform::setMessageSink(nullptr);
        CErrorLog::CloseErrorLogFile();
        CloseErrorLog();
    }
    apx::platform::ScriptedMessageSink sink;
};
}  // namespace

TEST_F(ErrorReport, ShowsTheMessageOfEachCode) {
    struct Case {
        int code;
        unsigned id;
        const char* text;
    };
    // Codes -1 to -19 each map to their own string id. -40, below the last code in the list, gets
    // the same unknown-error id and text as -19.
    const Case cases[] = {
        {-1, IDS_FILE_READ_ERROR, "File read error"},
        {-2, IDS_FILE_WRITE_ERROR, "File write error"},
        {-3, IDS_SYSTEM_FILE_READ_ERROR, "System file read error"},
        {-4, IDS_SYSTEM_FILE_WRITE_ERROR, "System file write error"},
        {-5, IDS_INCORRECT_FILE_FORMAT, "Incorrect file format for this database."},
        {-6, IDS_INCORRECT_FIELD_TYPE, "Incorrect data type for field "},
        {-7, IDS_CANNOT_WRITE_HEADER, "Could not write database header information."},
        {-8, IDS_INPUT_ERROR, "Input error"},
        {-9, IDS_VALID_VALUE_REQUIRED, "A valid value is required in field "},
        {-10, IDS_READ_ERROR_OCCURRED, "A file read error has occurred"},
        {-11, IDS_UNRECOVERABLE_READ, "An unrecoverable file read error has occurred"},
        {-12, IDS_UNEXPECTED_EOF, "An unexpected end-of-file was encountered"},
        {-13, IDS_WRITE_ERROR_OCCURRED, "A file write error has occurred"},
        {-14, IDS_UNRECOVERABLE_WRITE, "An unrecoverable file write error has occurred"},
        {-15, IDS_INSUFFICIENT_MEMORY, "Insufficient memory"},
        {-16, IDS_MATH_ERROR, "A math error has occurred"},
        {-17, IDS_NOISE_MODULE_ABORTED, "The noise computation module has aborted\n"},
        {-18, IDS_CHECK_CASE_ERROR_LOG,
         "Potential error -- Please check the FLT_ERR.TXT file in the Case subdirectory for "
         "details"},
        {-19, IDS_UNKNOWN_ERROR, "An unknown error has occurred"},
        {-40, IDS_UNKNOWN_ERROR, "An unknown error has occurred"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShowErrorCode(c.code), c.id) << c.code;
        ASSERT_FALSE(sink.messages().empty());
        EXPECT_EQ(sink.messages().back().text, c.text) << c.code;
        // Every box has the same caption and only an OK button.
        EXPECT_EQ(sink.messages().back().caption, "APX 7.0");
        EXPECT_EQ(sink.messages().back().type, MB_OK);
    }
    size_t shown = sink.messages().size();
    // Zero and positive codes return the success id and show no box, so the message count stays
    // the same.
    EXPECT_EQ(ShowErrorCode(0), IDS_SUCCESS);
    EXPECT_EQ(ShowErrorCode(5), IDS_SUCCESS);
    EXPECT_EQ(sink.messages().size(), shown);
}

TEST_F(ErrorReport, SoftwareExceptionKinds) {
    // Code 5 throws and leaves "No Data " as the error text. Throwing with the no-output id leaves
    // the text null, and the exception carries that id as its kind.
    EXPECT_THROW(ThrowSoftwareError(5), CSoftwareException);
    EXPECT_STREQ(GetSoftwareErrorText(), "No Data ");
    try {
        ThrowSoftwareError(IDS_DOCUMENT_CONTAINS_NO_OUTPUT);
    } catch (const CSoftwareException& e) {
        EXPECT_EQ(e.GetKind(), IDS_DOCUMENT_CONTAINS_NO_OUTPUT);
    }
    EXPECT_EQ(GetSoftwareErrorText(), nullptr);
}

TEST_F(ErrorReport, LogLinesEndWithCrLfAndPreferTheCaseLog) {
    fs::path dir = freshDir("errorlog");
    fs::path study = dir / "apxerror.txt";
    std::ofstream(study) << "previous run\n";
    // No log has been opened yet, so the line has nowhere to go and the call fails.
    EXPECT_FALSE(WriteErrorLogLine("a", "b"));  // no log open
    {
        CErrorLog log(study.c_str());
        // Opening the log empties the file, so the earlier run's line is gone.
        EXPECT_EQ(read(study), "");  // opening truncates
        EXPECT_TRUE(WriteErrorLogLine("Null Address ", "Could not get run date from status file "));
        EXPECT_FALSE(WriteErrorLogLine("x", nullptr));
        // Each line is a space, the first text, a space, the second text, then CRLF. The call on
        // 428, which has no second text, fails and writes nothing.
        EXPECT_EQ(read(study), " Null Address  Could not get run date from status file \r\n");

        fs::create_directories(dir / "CASE1");
        // While the case log is open, lines go to flt_err.txt in the case folder instead of the
        // study log. A second open fails while the first is still in use.
        EXPECT_TRUE(CErrorLog::OpenErrorLogFile((dir / "CASE1").c_str()));
        EXPECT_FALSE(CErrorLog::OpenErrorLogFile((dir / "CASE1").c_str()));
        EXPECT_TRUE(WriteErrorLogLine("Input error ", "to the case"));
        CErrorLog::GetErrorLogFileSize();
        CErrorLog::CloseErrorLogFile();
        EXPECT_EQ(read(dir / "CASE1" / "flt_err.txt"), " Input error  to the case\r\n");
        EXPECT_TRUE(CErrorLog::OpenErrorLogFile((dir / "CASE1").c_str()));
        CErrorLog::CloseErrorLogFile();
        // Opening the case log again empties it, even if nothing is then written.
        EXPECT_EQ(read(dir / "CASE1" / "flt_err.txt"), "");  // run control leaves it empty
    }
    // The stream stays open after the log object is gone, until the study closes.
    EXPECT_TRUE(WriteErrorLogLine("", "after"));
    CloseErrorLog();
    EXPECT_FALSE(WriteErrorLogLine("", "closed"));
    EXPECT_EQ(read(study),
              " Null Address  Could not get run date from status file \r\n  after\r\n");
    // A case folder that does not exist cannot take a log, so the open fails.
    EXPECT_FALSE(CErrorLog::OpenErrorLogFile((dir / "missing").c_str()));
}

// A link in the place of the study's or a case's log leads nothing outside the study: the
// file it points to stays byte for byte, and the log is a file of the study's own.
TEST_F(ErrorReport, ALinkInPlaceOfALogIsNotFollowed) {
    const fs::path dir = freshDir("loglinks");
    const fs::path outside = dir / "outside.txt";
    std::ofstream(outside) << "not the study's\n";
    const fs::path study = dir / "study";
    fs::create_directories(study / "CASE1");
    // Both the study log and the case log are replaced by links to a file outside the study before
    // anything is written.
    for (const fs::path& log : {study / "apxerror.txt", study / "CASE1" / "flt_err.txt"})
        fs::create_symlink(outside, log);
    // A study that has no log yet gets a link planted before its first line.
    const fs::path fresh = dir / "fresh";
    fs::create_directories(fresh);
    {
        CErrorLog log((study / "apxerror.txt").c_str());
        EXPECT_TRUE(WriteErrorLogLine("", "study line"));
        EXPECT_TRUE(CErrorLog::OpenErrorLogFile((study / "CASE1").c_str()));
        EXPECT_TRUE(WriteErrorLogLine("", "case line"));
        CErrorLog::CloseErrorLogFile();
        CloseErrorLog();

        CErrorLog later((fresh / "apxerror.txt").c_str());
        // The link is made after the log object exists but before its first line. The write below
        // still lands in a regular file of the study's own.
        fs::create_symlink(outside, fresh / "apxerror.txt");
        EXPECT_TRUE(WriteErrorLogLine("", "fresh line"));
        CloseErrorLog();
    }
    // The link target is unchanged, so no write went through any of the three links.
    EXPECT_EQ(read(outside), "not the study's\n");
    for (const fs::path& log :
         {study / "apxerror.txt", study / "CASE1" / "flt_err.txt", fresh / "apxerror.txt"})
        EXPECT_FALSE(fs::is_symlink(log)) << log;
    EXPECT_EQ(read(study / "apxerror.txt"), "  study line\r\n");
    EXPECT_EQ(read(study / "CASE1" / "flt_err.txt"), "  case line\r\n");
    EXPECT_EQ(read(fresh / "apxerror.txt"), "  fresh line\r\n");
}

TEST_F(ErrorReport, SoftwareErrorReportsFillTheirArgumentsSafely) {
    fs::path dir = freshDir("report");
    CErrorLog log((dir / "apxerror.txt").c_str());
    // The study log is open, so each report below both shows a box and adds a line to the log.
    ReportSoftwareError(IDS_SOFTWARE_ERROR_OCCURRED_FILE, "Null Address  ", "convert.cpp", 103);
    ReportSoftwareError(IDS_LIBRARY_NOT_LOADED, "x", nullptr, -1);
    ReportSoftwareError(IDS_INCORRECT_FIELD_TYPE, "%s%n%s", nullptr,
                        -1);  // an argument is never a format
    ASSERT_EQ(sink.messages().size(), 3u);
    // The trailing spaces of "Null Address  " are dropped before it is put into the message. The
    // log line likewise has a single space between that text and the message.
    EXPECT_EQ(sink.messages()[0].text,
              "A software error Null Address occurred in file convert.cpp at line 103");
    // This message takes no argument, so "x" appears only in the log line, not in the box.
    EXPECT_EQ(sink.messages()[1].text,
              "Failed to load required DLL -- check installation and path");
    // The argument is inserted as literal text with a period after it. "%s%n%s" is never expanded,
    // both in the box and in the log.
    EXPECT_EQ(sink.messages()[2].text, "Incorrect data type for field %s%n%s.");
    EXPECT_EQ(
        read(dir / "apxerror.txt"),
        " Null Address A software error Null Address occurred in file convert.cpp at line 103\r\n"
        " x Failed to load required DLL -- check installation and path\r\n"
        " %s%n%s Incorrect data type for field %s%n%s.\r\n");
}
