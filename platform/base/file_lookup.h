#pragma once
// Finding named files in folders written on systems whose file names ignore case.
#include <filesystem>
#include <optional>
#include <string_view>

namespace apx::platform {

// Which file a writer replaces: the file of the exact name (a file the analyst named, in a
// folder of theirs), or, asked for by the program's own fixed names, a file of the name in
// any letter case, in the case it has (a study copied from a system whose names ignore case
// holds no second file differing only in case).
enum class NameCase { Exact, Any };

// The file `name` in `dir`: the exact name first, otherwise the first entry whose name
// matches ignoring ASCII case. Empty when neither exists.
std::optional<std::filesystem::path> findNamedFile(const std::filesystem::path& dir,
                                                   std::string_view name);

// Like findNamedFile, but when nothing matches returns dir / name, so callers may create it.
std::filesystem::path namedFilePath(const std::filesystem::path& dir, std::string_view name);

// A stored path that may use '\' separators (studies made on Windows) in our form.
std::string normalizeSeparators(std::string_view path);

bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace apx::platform
