/*
 * Reports a damaged layer file to the user once for each state of that file, and of the file it
 * was checked against. A state is the file's name, size and write time, and the states already
 * reported stay in a process-wide set.
 */
#include "graph/tracks/layer_damage.h"

#include <mutex>
#include <set>
#include <system_error>
#include <tuple>

#include "platform/base/message_sink.h"

namespace graph {

namespace {

// A file is the same file while its name, size and time of writing stay.
using FileState = std::tuple<std::string, std::uintmax_t, long long>;

// An empty path gives an empty state. A missing file gives the library's error values for size and
// time, so this never throws.
FileState StateOf(const std::filesystem::path& path) {
    if (path.empty()) return {};
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto written = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    return {path.string(), size, static_cast<long long>(written)};
}

}  // namespace

std::string DamagedLayerFileText(const std::filesystem::path& path, const std::string& why) {
    return "The file " + path.string() + " is damaged: " + why + ".";
}

void ReportDamagedLayerFile(const std::filesystem::path& path, const std::string& why,
                            const std::filesystem::path& against) {
    static std::mutex toldMutex;
    static std::set<std::pair<FileState, FileState>> told;
    {
        const std::lock_guard<std::mutex> lock(toldMutex);
        // The lock covers only the set. emplace returns false for a pair already told, so the
        // message box is shown outside the lock and only for a new pair.
        if (!told.emplace(StateOf(path), StateOf(against)).second) return;
    }
    apx::platform::showMessage(DamagedLayerFileText(path, why), "Message", MB_OK);
}

}  // namespace graph
