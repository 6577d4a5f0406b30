#pragma once
// Tests that need a system-data archive of their own: the tables of an archive unpacked,
// changed, and packed again with the codes they had. Qt-free.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace apx::app::testing {

using ArchiveEdit =
    std::function<void(const std::filesystem::path& unpacked, std::vector<std::string>& tables)>;

// The archive of `sysDataFolder` written anew from its tables unpacked into `unpacked` after
// `edit` changed them; `edit` may drop names from the tables kept. The archive file is
// replaced (a link is replaced, not written through). False when it cannot be read.
bool RewriteArchiveTables(const std::filesystem::path& sysDataFolder, const std::filesystem::path& unpacked,
                          const ArchiveEdit& edit);

}  // namespace apx::app::testing
