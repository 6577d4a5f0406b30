#pragma once
// One case of the run, created for each case named on the command line. The input
// readers fill it further.
#include <filesystem>
#include <string>

namespace apx::flight {

struct Case {
    // The case name upper-cased for matching, ending in '/'.
    std::string key;
    // The case folder inside the study folder, ending in '/', spelled as on disk.
    std::string folder;
    // The scenario lists the case (mode F), or always (modes P and O).
    bool active = false;

    // The key without its closing '/'.
    std::string name() const { return key.empty() ? key : key.substr(0, key.size() - 1); }
};

}  // namespace apx::flight
