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

}  // namespace apx::platform
