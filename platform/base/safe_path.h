#pragma once
// Identifiers (case, scenario and output names) that become folder names.
#include <filesystem>
#include <optional>
#include <string_view>

namespace apx::platform {

// True when `name` may serve as one folder name: not empty, no '/', '\' or NUL,
// and not "." or "..". Trailing blanks are ignored, as identifiers are blank padded.
bool isSafeChildName(std::string_view name);

// parent / name, when name is a safe child name and the result stays inside parent
// (after resolving existing symbolic links). Empty otherwise.
std::optional<std::filesystem::path> childPath(const std::filesystem::path& parent,
                                               std::string_view name);

// True when `candidate` lies inside `root` once both are resolved.
bool isInside(const std::filesystem::path& root, const std::filesystem::path& candidate);

// The first entry on the way from below `root` down to `folder` (itself included) that is a
// link or no folder; empty when each of them is a real folder or is missing. A folder that
// others may change (a shared study) is written only where this is empty.
std::filesystem::path linkOnTheWay(const std::filesystem::path& root,
                                   const std::filesystem::path& folder);

// `folder` below `root`, opened for reading its entries without following a link on the way:
// each folder below root is opened relative to the one above it, and a link or a non-folder
// in the place of any of them is refused. A descriptor the caller closes, or -1.
int openFolderBelow(const std::filesystem::path& root, const std::filesystem::path& folder);

}  // namespace apx::platform
