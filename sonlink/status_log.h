#pragma once
// The status file of a call: its lines with their codes and UTC times, and the texts the
// computation library sends while it computes.
#include <ctime>
#include <optional>
#include <string>

#include "sonlink/link_file.h"

namespace apx::sonlink {

// Owns the status file's path. Creating one loads the file-error texts and, when no status
// file is open and the path is not empty, creates the file (CreateExclusiveFile, with no link
// followed below `root`); the open file is module-wide and stays open until CloseStatusFile.
class CStatusLog {
public:
    explicit CStatusLog(std::string path, const std::string& root = {});
    virtual ~CStatusLog() = default;
    CStatusLog(const CStatusLog&) = delete;
    CStatusLog& operator=(const CStatusLog&) = delete;

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

bool IsStatusFileOpen();
void CloseStatusFile();

// The two parts of a status line: the code with its padding, then the time stamp and the
// version with the line feed.
std::string StatusLineCode(int code);
std::string StatusLineStamp(const std::tm& utc);

// Writes the line of `code` stamped now; does nothing without an open file. Throws
// CFileException when a write fails.
void WriteStatusLine(int code);
void WriteStatusLine(int code, const std::tm& utc);

// Callback for the computation library: writes `text` as it is. A write that fails is kept
// for the call to report once the computation has returned, so nothing unwinds through the
// computation library for it.
void OnComputeMessage(const char* text);
// The failure of a message write since the last call, once.
std::optional<CFileException> TakeMessageFailure();

}  // namespace apx::sonlink
