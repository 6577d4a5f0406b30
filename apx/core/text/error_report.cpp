/*
 * Keeps the program-wide error state in one function-local static: the message texts, the kind of
 * the last thrown software exception, and the descriptors of the study log and the case log.
 * Message texts are loaded once from the string source, each cut short at its last '%'. Log lines
 * go to the case log while one is open and otherwise to the study log. If the study log did not
 * exist when a CErrorLog was built, it is created only when its first line arrives. Both logs are
 * opened without following a link and must turn out to be regular files. ReportSoftwareError puts
 * up to three arguments into a message without using it as a printf format, shows it and logs it.
 */
#include "apx/core/text/error_report.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// Lower codes are clamped to this value, so the index -code stays within the 20-entry table: a
// code of -42 becomes -19, which is index 19.
constexpr int kLastCode = -19;

// String ids of the messages of codes 0, -1, ..., -19.
constexpr std::array<unsigned, 20> kCodeMessageIds = {IDS_SUCCESS,
                                                      IDS_FILE_READ_ERROR,
                                                      IDS_FILE_WRITE_ERROR,
                                                      IDS_SYSTEM_FILE_READ_ERROR,
                                                      IDS_SYSTEM_FILE_WRITE_ERROR,
                                                      IDS_INCORRECT_FILE_FORMAT,
                                                      IDS_INCORRECT_FIELD_TYPE,
                                                      IDS_CANNOT_WRITE_HEADER,
                                                      IDS_INPUT_ERROR,
                                                      IDS_VALID_VALUE_REQUIRED,
                                                      IDS_READ_ERROR_OCCURRED,
                                                      IDS_UNRECOVERABLE_READ,
                                                      IDS_UNEXPECTED_EOF,
                                                      IDS_WRITE_ERROR_OCCURRED,
                                                      IDS_UNRECOVERABLE_WRITE,
                                                      IDS_INSUFFICIENT_MEMORY,
                                                      IDS_MATH_ERROR,
                                                      IDS_NOISE_MODULE_ABORTED,
                                                      IDS_CHECK_CASE_ERROR_LOG,
                                                      IDS_UNKNOWN_ERROR};

// Indexed by kind 0 to 8; both readers check the range before indexing.
constexpr const char* kKindTexts[] = {
    "None ",    "Null Address ", "Invalid index ", "Invalid record number ", "Invalid record ",
    "No Data ", "Math error ",   "Input error ",   "System Error "};

// A descriptor of -1 means that log is not open.
struct ErrorState {
    std::vector<std::string> messages;  // empty until loaded
    int lastKind = 0;
    int studyLog = -1;
    // The study log not made yet: it gets its file with its first line.
    std::string unmadeStudyLog;
    int caseLog = -1;
};

ErrorState& state() {
    static ErrorState s;
    return s;
}

// A null text becomes an empty string, so no std::string is ever built from a null pointer.
std::string orEmpty(const char* text) { return text ? text : ""; }

// When the text is all blanks, npos + 1 wraps to 0 and the whole text is erased: "ab  " gives "ab"
// and "   " gives "".
std::string trimRight(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A log file of the study opened (made when missing) with `flags`, never through a link: a link
// in its place is replaced by a file of its own, so that nothing outside the study is written.
// -1 when it cannot be had, or something other than a file stands there.
int openLogFile(const std::string& path, int flags) {
    // O_NOFOLLOW makes the open fail with ELOOP on a link. O_NONBLOCK keeps a write-only open from
    // waiting on a FIFO before the regular-file check rejects it.
    constexpr int kOwnFile = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags | O_CREAT | kOwnFile, 0666);
    // After the link is removed, O_EXCL makes this open fail if anything has appeared at the path
    // in the meantime.
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | kOwnFile, 0666);
    struct stat st {};
    // The descriptor is checked with fstat rather than the path, so the check applies to the very
    // file that was opened.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// write may accept only part of the text, so the loop continues from where it stopped. A return of
// 0 or an error ends it with false.
bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool writeLine(const std::string& first, const std::string& second) {
    ErrorState& s = state();
    // For example, first "X" and second "Y" give " X Y\r\n".
    std::string line = " " + first + " " + second + "\r\n";
    if (s.caseLog >= 0) return writeAll(s.caseLog, line);
    // The path is cleared whether or not the open succeeds, so a failed creation is not tried
    // again on later lines.
    if (s.studyLog < 0 && !s.unmadeStudyLog.empty()) {
        s.studyLog = openLogFile(s.unmadeStudyLog, O_WRONLY | O_TRUNC | O_APPEND);
        s.unmadeStudyLog.clear();
    }
    if (s.studyLog < 0) return false;
    writeAll(s.studyLog, line);
    return true;
}

// Each conversion ("%s", "%d", "%5.2f" ...) takes the next argument as text; "%%" is a
// percent sign. The message never acts as a format string of its own.
std::string substitute(const std::string& message, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] != '%') {
            out += message[i];
            continue;
        }
        if (i + 1 < message.size() && message[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flag, width, precision and length characters are skipped, so j stops on the conversion
        // letter. For "%5.2f", j stops at 'f' and the whole conversion is replaced by one
        // argument.
        size_t j = i + 1;
        while (j < message.size() && std::strchr("-+ #0123456789.hlLqjzt", message[j])) ++j;
        // A conversion left unfinished at the end of the message is copied as it stands.
        if (j >= message.size()) {
            out += message.substr(i);
            break;
        }
        // A conversion without an argument produces nothing but still uses up a position: "%s and
        // %d" with only {"a"} gives "a and ".
        if (next < args.size()) out += args[next];
        ++next;
        i = j;
    }
    return out;
}

}  // namespace

void LoadErrorMessages() {
    ErrorState& s = state();
    // An empty vector means the messages are not loaded yet.
    if (!s.messages.empty()) return;
    for (unsigned id : kCodeMessageIds) {
        std::string text = platform::loadString(id);
        // Everything from the last '%' onward is dropped: "abc %s" is stored as "abc ".
        size_t percent = text.rfind('%');
        if (percent != std::string::npos) text.erase(percent);
        s.messages.push_back(std::move(text));
    }
}

unsigned ShowErrorCode(int code) {
    if (code >= 0) return IDS_SUCCESS;
    code = std::max(code, kLastCode);
    LoadErrorMessages();
    // The same index selects both the text shown and the id returned: code -3 uses entry 3 of
    // each.
    platform::showMessage(state().messages[static_cast<size_t>(-code)],
                          platform::loadString(IDS_APP_TITLE), MB_OK);
    return kCodeMessageIds[static_cast<size_t>(-code)];
}

const char* CSoftwareException::what() const noexcept {
    return (m_kind >= 0 && m_kind <= 8) ? kKindTexts[m_kind] : "Software error";
}

void ThrowSoftwareError(int kind) {
    // The kind is recorded before throwing, so GetSoftwareErrorText can still report it after the
    // exception is caught.
    state().lastKind = kind;
    throw CSoftwareException(kind);
}

const char* GetSoftwareErrorText() {
    int kind = state().lastKind;
    return (kind >= 0 && kind <= 8) ? kKindTexts[kind] : nullptr;
}

CErrorLog::CErrorLog(const char* path) : m_path(orEmpty(path)) {
    LoadErrorMessages();
    ErrorState& s = state();
    // Only the first CErrorLog with a non-empty path sets up the study log; later ones keep their
    // own path and leave the shared log as it is.
    if (s.studyLog >= 0 || !s.unmadeStudyLog.empty() || m_path.empty()) return;
    // A study that logs nothing gains no log; an earlier session's is emptied.
    struct stat st {};
    // lstat also sees a link, which openLogFile then replaces. When nothing exists at the path,
    // creation waits for the first line.
    if (::lstat(m_path.c_str(), &st) == 0)
        s.studyLog = openLogFile(m_path, O_WRONLY | O_TRUNC | O_APPEND);
    else
        s.unmadeStudyLog = m_path;
}

bool CErrorLog::OpenErrorLogFile(const char* caseFolder) {
    ErrorState& s = state();
    // Only one case log can be open at a time, and a null folder is refused.
    if (s.caseLog >= 0 || !caseFolder) return false;
    std::string name = platform::loadString(IDS_CASE_ERROR_LOG);
    if (name.empty()) return false;
    auto path = platform::namedFilePath(platform::normalizeSeparators(caseFolder), name);
    int fd = openLogFile(path.string(), O_RDWR);
    if (fd < 0) return false;
    // No other writer while the case log is open; emptied only once it is ours.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    // From now on writeLine sends every line here instead of to the study log.
    s.caseLog = fd;
    return true;
}

void CErrorLog::GetErrorLogFileSize() {
    struct stat st;
    if (state().caseLog >= 0) ::fstat(state().caseLog, &st);
}

void CErrorLog::CloseErrorLogFile() {
    ErrorState& s = state();
    if (s.caseLog < 0) return;
    ::close(s.caseLog);
    // After the reset, lines go to the study log again and a new case log can be opened.
    s.caseLog = -1;
}

void CloseErrorLog() {
    ErrorState& s = state();
    if (s.studyLog >= 0) ::close(s.studyLog);
    s.studyLog = -1;
    // A study log that was never created is dropped as well, so no file is made for it afterward,
    // and a later CErrorLog can set up a new one.
    s.unmadeStudyLog.clear();
}

bool WriteErrorLogLine(const char* first, const char* second) {
    // With a null second text nothing is written. A null first text is written as empty, which
    // gives "  second".
    if (!second) return false;
    return writeLine(orEmpty(first), second);
}

void ReportSoftwareError(unsigned messageId, const char* first, const char* second, int number) {
    std::string a = trimRight(orEmpty(first)), b = trimRight(orEmpty(second));
    std::string message = platform::loadString(messageId);
    // Every '%' is counted, "%%" included; the count only limits how many arguments are passed. "a
    // %s b %d" keeps {a, b} and drops the number, and a message with no '%' is shown as it stands.
    size_t percents = static_cast<size_t>(std::count(message.begin(), message.end(), '%'));
    std::vector<std::string> args = {a, b, std::to_string(number)};
    args.resize(std::min<size_t>(percents, args.size()));
    std::string report = percents == 0 ? message : substitute(message, args);
    platform::showMessage(report, platform::loadString(IDS_APP_TITLE), MB_OK);
    // The log line holds the trimmed first text followed by the full report shown.
    writeLine(a, report);
}

}  // namespace apx::core
