#include "safe_path.h"

#include <system_error>

namespace apx::platform {
namespace fs = std::filesystem;

namespace {
std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
}  // namespace

bool isSafeChildName(std::string_view name) {
    name = trimTrailingBlanks(name);
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

bool isInside(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto rel = c.lexically_relative(r);
    if (rel.empty()) return false;
    auto first = *rel.begin();
    return first != ".." && !rel.is_absolute();
}

std::optional<fs::path> childPath(const fs::path& parent, std::string_view name) {
    if (!isSafeChildName(name)) return std::nullopt;
    fs::path child = parent / fs::path(std::string(trimTrailingBlanks(name)));
    if (!isInside(parent, child)) return std::nullopt;
    return child;
}

}  // namespace apx::platform
