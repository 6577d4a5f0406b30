// The status line, the error table with the mapping of the computation library's codes, the
// file-error texts with the causes that lead to them, and the boxes that show them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/base/testing/calendar_time.h"
#include "platform/base/testing/message_boxes.h"
#include "sonlink/compute_errors.h"
#include "sonlink/link_file.h"
#include "sonlink/status_log.h"

using namespace apx::sonlink;
using apx::testing::calendarTime;

namespace {

// Records every box shown while it lives.
class RecordedBoxes {
public:
    // The constructor routes boxes to m_sink through the platform's message sink and the
    // destructor sets the sink back to null, so an instance must live across every call whose
    // boxes a test wants to see.
    RecordedBoxes() { apx::platform::setMessageSink(&m_sink); }
    ~RecordedBoxes() { apx::platform::setMessageSink(nullptr); }
    std::vector<std::string> texts() const {
        // Texts are taken only for boxes with the title "Compute Noise" and the flags MB_OK |
        // MB_ICONWARNING, the style every box checked in this file is expected to have.
        return apx::testing::boxTexts(m_sink, "Compute Noise", MB_OK | MB_ICONWARNING);
    }

private:
    apx::platform::ScriptedMessageSink m_sink;
};

}  // namespace

TEST(StatusLine, PadsTheCodeToThreeCharactersAndWritesTheTimeWithoutLeadingZeros) {
    struct Row {
        int code;
        std::tm utc;
        std::string line;
    };
    // Traced from the rows: the code is left-justified in two characters and followed by one
    // blank, so 0 gives "0  ", 64 and -1 give "64 " and "-1 ", and 100 gives "100 ". The month,
    // day, hour, minute and second carry no leading zeros, as in "1-2-2024 0:0:0", and two blanks
    // come before the version text.
    const Row rows[] = {
        {0, calendarTime(2008, 9, 16, 14, 5, 7), "0  9-16-2008 14:5:7  ver 7.0\n"},
        {64, calendarTime(2011, 12, 31, 23, 59, 58), "64 12-31-2011 23:59:58  ver 7.0\n"},
        {64, calendarTime(2024, 1, 2, 0, 0, 0), "64 1-2-2024 0:0:0  ver 7.0\n"},
        {7, calendarTime(2010, 10, 10, 10, 10, 10), "7  10-10-2010 10:10:10  ver 7.0\n"},
        {-1, calendarTime(2010, 1, 1, 9, 9, 9), "-1 1-1-2010 9:9:9  ver 7.0\n"},
        {100, calendarTime(2010, 1, 1, 9, 9, 9), "100 1-1-2010 9:9:9  ver 7.0\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StatusLineCode(row.code) + StatusLineStamp(row.utc), row.line) << row.code;
}

TEST(ComputeErrors, TheLibrarysCodesMapToTheErrorTable) {
    // Pairs of library code and error-table number. -30 to -37 map to 33 to 39 but skip -32, which
    // falls back to 8 with the other unlisted codes -1, -403, 47 and 100. 0, 29 and 46 keep their
    // value.
    const std::pair<int, int> mapped[] = {
        {-402, 44}, {-401, 43}, {-400, 42}, {-399, 41}, {-55, 45}, {-40, 40}, {-37, 39},
        {-36, 38},  {-35, 37},  {-34, 36},  {-33, 35},  {-31, 34}, {-30, 33}, {0, 0},
        {29, 29},   {46, 46},   {47, 8},    {100, 8},   {-1, 8},   {-32, 8},  {-403, 8},
    };
    for (const auto& [code, error] : mapped) EXPECT_EQ(MapComputeError(code), error) << code;
}

TEST(ComputeErrors, EachCodeHasItsTextWithItsTrailingBlank) {
    // Most texts end with one blank, but "None" and the text for 41 do not. Codes with no text, 47
    // and -1, give an empty string.
    EXPECT_EQ(ComputeErrorText(0), "None");
    EXPECT_EQ(ComputeErrorText(7), "Input error ");
    EXPECT_EQ(ComputeErrorText(8), "System Error ");
    EXPECT_EQ(ComputeErrorText(9), "No working directory ");
    EXPECT_EQ(ComputeErrorText(29), "Run was aborted by client ");
    EXPECT_EQ(ComputeErrorText(33), "Spectrum file not found ");
    EXPECT_EQ(ComputeErrorText(40),
              "Fatal error during Sourdine processing.\nSee sourdine_error.txt file in the case "
              "directory. ");
    EXPECT_EQ(ComputeErrorText(41), "Hydrology file receiver out of bounds");
    EXPECT_EQ(ComputeErrorText(46), "GridFloat file open failure ");
    EXPECT_EQ(ComputeErrorText(47), "");
    EXPECT_EQ(ComputeErrorText(-1), "");
}

// LastComputeError can only report 33 after the raise has recorded it, and ShowComputeError shows
// the text of that recorded code as a single box.
TEST(ComputeErrors, RaisingKeepsTheCodeAndShowingShowsItsText) {
    RecordedBoxes boxes;
    EXPECT_THROW(RaiseComputeError(33), CSoftwareException);
    EXPECT_EQ(LastComputeError(), 33);
    ShowComputeError();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Spectrum file not found "});
    // The software error is not one of the standard exceptions, which a computation library
    // might catch on its way back.
    EXPECT_FALSE((std::is_base_of_v<std::exception, CSoftwareException>));
}

TEST(FileErrors, EachCodeShowsItsTextCutBeforeAnArgument) {
    // -23 and -30 share one text. The -4 text stops at "file ", where the name of the file would
    // follow.
    const std::pair<int, std::string> texts[] = {
        {0, "Success"},
        {-1, "File read error"},
        {-4, "Incorrect format in file "},
        {-7, "An unexpected end-of-file was encountered."},
        {-10, "Insufficient memory"},
        {-12, "An unrecoverable program error has occurred."},
        {-13, "The file could not be located."},
        {-22, "The disk is full."},
        {-23, "A software error has occurred."},
        {-30, "A software error has occurred."},
    };
    for (const auto& [code, text] : texts) EXPECT_EQ(FileErrorText(code), text) << code;

    // Of these five calls, only -30 and -7 (FileErrorCode of endOfFile) produce boxes. The codes 0
    // and 5, and FileErrorCode of none (which is 0), show nothing, so two texts are recorded.
    RecordedBoxes boxes;
    ShowFileError(-30);
    ShowFileError(0);
    ShowFileError(5);
    ShowFileError(FileErrorCode(CFileException::endOfFile));
    ShowFileError(FileErrorCode(CFileException::none));
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"A software error has occurred.",
                                        "An unexpected end-of-file was encountered."}));
}

TEST(FileErrors, EachCauseHasItsCode) {
    // sharingViolation and lockViolation get the same -12 as genericException, and endOfFile gets
    // -7 rather than a code next to the other causes.
    const std::pair<CFileException::Cause, int> codes[] = {
        {CFileException::none, 0},
        {CFileException::genericException, -12},
        {CFileException::fileNotFound, -13},
        {CFileException::badPath, -14},
        {CFileException::tooManyOpenFiles, -15},
        {CFileException::accessDenied, -16},
        {CFileException::invalidFile, -17},
        {CFileException::removeCurrentDir, -18},
        {CFileException::directoryFull, -19},
        {CFileException::badSeek, -20},
        {CFileException::hardIO, -21},
        {CFileException::sharingViolation, -12},
        {CFileException::lockViolation, -12},
        {CFileException::diskFull, -22},
        {CFileException::endOfFile, -7},
    };
    for (const auto& [cause, code] : codes) EXPECT_EQ(FileErrorCode(cause), code) << cause;
    // Values outside the enumeration, 15 and -1, give 0, the same code as none.
    EXPECT_EQ(FileErrorCode(15), 0);
    EXPECT_EQ(FileErrorCode(-1), 0);
}

TEST(FileErrors, OperatingSystemErrorsBecomeCauses) {
    // Several errno values share one cause: ENOTDIR and ENAMETOOLONG give badPath, EACCES, EROFS
    // and EISDIR give accessDenied, and ENOSPC and EDQUOT give diskFull. EINVAL stands for an
    // errno with no cause of its own and gives genericException.
    const std::pair<int, CFileException::Cause> causes[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EISDIR, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ENOTEMPTY, CFileException::removeCurrentDir},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {ETXTBSY, CFileException::sharingViolation},
        {EWOULDBLOCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        {EINVAL, CFileException::genericException},
    };
    for (const auto& [error, cause] : causes)
        EXPECT_EQ(CFileException::OsErrorToCause(error), cause) << error;
}
