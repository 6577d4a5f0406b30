#pragma once
// Error codes with their messages, the software exception and the two error logs: the
// study's "apxerror.txt" and a case's "flt_err.txt". Log lines end with CR LF.
#include <exception>
#include <string>

namespace apx::core {

// Loads the messages of codes 0 to -19 once.
void LoadErrorMessages();
// Shows the message of a code from -1 to -19 (lower codes as -19) and returns its string
// id; a code of 0 or above shows nothing and returns 13872.
unsigned ShowErrorCode(int code);

// Internal software errors. The kind of the last one thrown is kept program-wide.
class CSoftwareException : public std::exception {
public:
    explicit CSoftwareException(int kind) : m_kind(kind) {}
    int GetKind() const { return m_kind; }
    const char* what() const noexcept override;

private:
    int m_kind;
};

[[noreturn]] void ThrowSoftwareError(int kind);
// The text of the last thrown kind (0 to 8, each ending with a blank); null for others.
const char* GetSoftwareErrorText();

class CErrorLog {
public:
    // Loads the messages and, unless a study log is open or the path is empty, opens
    // (truncates) the study log at `path`; a log that does not exist yet is made with its
    // first line.
    explicit CErrorLog(const char* path);
    virtual ~CErrorLog() = default;
    const std::string& GetPath() const { return m_path; }

    // Creates the case log "flt_err.txt" anew in `caseFolder`, locked against other
    // writers; false when one is open already or it cannot be created.
    static bool OpenErrorLogFile(const char* caseFolder);
    static void GetErrorLogFileSize();
    static void CloseErrorLogFile();

private:
    std::string m_path;
};

void CloseErrorLog();
// Appends " first second\r\n" to the case log when open, else to the study log.
bool WriteErrorLogLine(const char* first, const char* second);
// Shows string `messageId` with up to three arguments and logs it.
void ReportSoftwareError(unsigned messageId, const char* first, const char* second, int number);

}  // namespace apx::core
