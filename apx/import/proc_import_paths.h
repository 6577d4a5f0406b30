#pragma once
// The checks of the processing sheets' paths that need no window. Qt-free.
#include <string>

namespace apx::import {

// True when `outputFolder` is the study folder or lies inside it, both resolved to their
// canonical form and compared as the file system compares names (case-sensitive). A
// trailing separator on either changes nothing.
bool IsInStudyFolder(const std::string& studyFolder, const std::string& outputFolder);

}  // namespace apx::import
