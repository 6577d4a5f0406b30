/*
 * Unpacks every table of a system-data archive into a folder and lets the caller edit the files
 * and the list of names to keep. It then writes a new archive at the old archive's path from the
 * kept tables, each with its original code. The directory is read before extraction so that the
 * entry names and codes survive the rewrite.
 */
#include "apx/app/testing/archive_rewrite.h"

#include <algorithm>
#include <sstream>

#include "apx/app/system_archive.h"

namespace fs = std::filesystem;

namespace apx::app::testing {

bool RewriteArchiveTables(const fs::path& sysDataFolder, const fs::path& unpacked, const ArchiveEdit& edit) {
    CSystemDataArchive archive;
    std::vector<ArchiveEntryInfo> entries;
    if (!archive.SetDirectory(sysDataFolder.string(), false, nullptr) || !archive.ReadDirectory(entries))
        return false;
    fs::create_directories(unpacked);
    std::ostringstream log;
    const std::string target = unpacked.string();
    if (!archive.DearchiveSystemFiles(log, &target)) return false;
    std::vector<std::string> tables;
    for (const auto& entry : entries) tables.push_back(entry.name);
    edit(unpacked, tables);
    std::vector<ArchiveSource> sources;
    for (const auto& entry : entries)
        if (std::find(tables.begin(), tables.end(), entry.name) != tables.end())
            sources.push_back({entry.name, (unpacked / entry.name).string(), entry.code});
    const std::string path = archive.GetArchivePath();
    fs::remove(path);
    WriteSystemArchive(path, sources);
    return true;
}

}  // namespace apx::app::testing
