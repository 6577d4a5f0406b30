/*
 * Decides whether an output folder is the study folder or lies inside it, after trailing slashes
 * are removed from both. An empty path on either side is never inside.
 */
#include "apx/import/proc_import_paths.h"

#include <filesystem>

#include "platform/base/safe_path.h"

namespace apx::import {

namespace {
// Drops every trailing '/' but keeps a lone root: "/data/study//" becomes "/data/study", while "/"
// stays "/".
std::filesystem::path WithoutTrailingSeparator(const std::string& path) {
    std::string text = path;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}
}  // namespace

bool IsInStudyFolder(const std::string& studyFolder, const std::string& outputFolder) {
    if (studyFolder.empty() || outputFolder.empty()) return false;
    return apx::platform::isInside(WithoutTrailingSeparator(studyFolder),
                                   WithoutTrailingSeparator(outputFolder));
}

}  // namespace apx::import
