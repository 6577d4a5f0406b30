/*
 * Holds the call's status file in file-scope state that every function here shares: a CStatusLog
 * opens it, WriteStatusLine and OnComputeMessage append to it, and CloseStatusFile ends it. A
 * failed message write never throws to the computation library; it is kept until
 * TakeMessageFailure hands it back and clears it.
 */
#include "sonlink/status_log.h"

#include <unistd.h>

#include "sonlink/compute_errors.h"

namespace apx::sonlink {
namespace {

int g_statusFile = -1;
std::string g_statusPath;
std::optional<CFileException> g_messageFailure;

}  // namespace

CStatusLog::CStatusLog(std::string path, const std::string& root) : m_path(std::move(path)) {
    LoadFileErrorTexts();
    // While a file is open, a further log opens nothing, so g_statusPath keeps naming the first
    // file. An earlier message failure is dropped only when a new file opens.
    if (g_statusFile >= 0 || m_path.empty()) return;
    g_statusFile = CreateExclusiveFile(m_path, root);
    g_statusPath = m_path;
    g_messageFailure.reset();
}

bool IsStatusFileOpen() { return g_statusFile >= 0; }

void CloseStatusFile() {
    if (g_statusFile < 0) return;
    close(g_statusFile);
    g_statusFile = -1;
    g_statusPath.clear();
}

std::string StatusLineCode(int code) {
    std::string part = std::to_string(code) + " ";
    // Pads the code part to three characters: 0 gives "0  ", 64 gives "64 ", and -1 stays "-1 ".
    if (part.size() == 2) part += " ";
    return part;
}

std::string StatusLineStamp(const std::tm& utc) {
    return std::to_string(utc.tm_mon + 1) + "-" + std::to_string(utc.tm_mday) + "-" +
           std::to_string(utc.tm_year + 1900) + " " + std::to_string(utc.tm_hour) + ":" +
           std::to_string(utc.tm_min) + ":" + std::to_string(utc.tm_sec) + " " + " ver 7.0\n";
}

void WriteStatusLine(int code) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    WriteStatusLine(code, utc);
}

void WriteStatusLine(int code, const std::tm& utc) {
    if (g_statusFile < 0) return;
    // Unbuffered writes: each part reaches the file before the next is formed.
    WriteBytes(g_statusFile, StatusLineCode(code), g_statusPath);
    WriteBytes(g_statusFile, StatusLineStamp(utc), g_statusPath);
}

void OnComputeMessage(const char* text) {
    // Once a write has failed, later texts are dropped, so the kept failure is always the first.
    if (g_statusFile < 0 || text == nullptr || g_messageFailure) return;
    try {
        WriteBytes(g_statusFile, text, g_statusPath);
    } catch (const CFileException& e) {
        g_messageFailure = e;
    }
}

std::optional<CFileException> TakeMessageFailure() {
    std::optional<CFileException> failure;
    failure.swap(g_messageFailure);
    return failure;
}

}  // namespace apx::sonlink
