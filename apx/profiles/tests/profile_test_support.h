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

}  // namespace aircrafttest
