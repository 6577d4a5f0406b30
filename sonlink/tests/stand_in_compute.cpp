// A computation library for the tests of the compute interface library. dllNoise reads the
// control file "stand_in.txt" in the case folder and does what its lines say, in order:
//   message TEXT      sends TEXT ("\n" in it is a line feed) through the message callback
//   write NAME TEXT   writes TEXT into file NAME of the current folder
//   where             sends the current folder and a line feed as a message
//   status N          calls the status callback with N
//   error N           calls the error callback with N (which should never return)
//   return N          returns N
// It returns 0 at the end of the file, 96 without a control file, 97 when SetFunctions was
// not called first, 98 for a line it does not know and 99 when the error callback returns.
#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engines/compute/program/compute_engine.h"

namespace {

[[maybe_unused]] std::string restOf(std::istringstream& line);

ComputeStatusCallback statusCallback = nullptr;
ComputeErrorCallback errorCallback = nullptr;
ComputeMessageCallback messageCallback = nullptr;

std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string restOf(std::istringstream& line) {
    std::string rest;
    std::getline(line >> std::ws, rest);
    return unescaped(rest);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SetFunctions(
    ComputeStatusCallback status, ComputeErrorCallback error, ComputeMessageCallback message) {
    statusCallback = status;
    errorCallback = error;
    messageCallback = message;
}

#ifndef STAND_IN_WITHOUT_NOISE
extern "C" __attribute__((visibility("default"))) int dllNoise(const char* path) {
    if (!errorCallback || !messageCallback) return 97;
    const std::string casePath = path;
    const size_t last = casePath.find_last_of("/\\");
    const std::string folder = last == std::string::npos ? casePath : casePath.substr(0, last);
    std::ifstream control(folder + "/stand_in.txt");
    if (!control) return 96;
    std::string text;
    while (std::getline(control, text)) {
        std::istringstream line(text);
        std::string command;
        line >> command;
        if (command == "message") {
            messageCallback(restOf(line).c_str());
        } else if (command == "write") {
            std::string name;
            line >> name;
            std::ofstream(name, std::ios::binary) << restOf(line);
        } else if (command == "where") {
            char buffer[PATH_MAX];
            messageCallback((std::string(getcwd(buffer, sizeof buffer)) + "\n").c_str());
        } else if (command == "status") {
            int value = 0;
            line >> value;
            if (statusCallback) statusCallback(value);
        } else if (command == "error") {
            int code = 0;
            line >> code;
            errorCallback(code);
            return 99;
        } else if (command == "return") {
            int code = 0;
            line >> code;
            return code;
        } else if (!command.empty()) {
            return 98;
        }
    }
    return 0;
}
#endif
