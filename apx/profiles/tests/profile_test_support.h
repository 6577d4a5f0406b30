#pragma once
// What the profile form tests share: running a program of the build and counting the
// lines of a table dump that hold a text.
#include <QProcess>
#include <QStringList>
#include <sstream>
#include <string>

namespace aircrafttest {

// The program's standard output; `status` gets its exit code.
inline std::string RunProgram(const std::string& program, const QStringList& args, int* status) {
    QProcess p;
    p.start(QString::fromStdString(std::string(APX_BIN_DIR) + "/" + program), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return "<did not end>";
    if (status != nullptr) *status = p.exitCode();
    return p.readAllStandardOutput().toStdString();
}

inline int CountLinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The last line holding `part`; empty when none does.
inline std::string LastLineWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found = line;
    return found;
}

// flight in mode P for one airplane, operation and runway of the study's CASE1: its exit
// code, its output in `out`.
inline int FlyProfile(const std::string& studyFolder, const char* airplane, const char* op, const char* runway,
                      std::string& out) {
    const QString token = QString::fromStdString(RunProgram("starttoken", {}, nullptr)).trimmed();
    int status = -1;
    out = RunProgram("flight",
                     {"P", QString(APX_BIN_DIR) + "/", QString::fromStdString(studyFolder + "/"), "CASE1", airplane,
                      op, runway, token},
                     &status);
    return status;
}

}  // namespace aircrafttest
