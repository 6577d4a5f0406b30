#pragma once
// Settings the application reads at start-up and writes at exit: the autosave setting
// ("Backup Interval") and the list of recent studies. Qt-free.
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace apx::app {

struct AutosaveSetting {
    bool enabled = true;
    int minutes = 10;
};

// Applies a "Backup Interval" value "enabled,minutes": the first part turns autosave on
// unless it is empty or begins with '0'; a non-zero second part sets the interval, limited
// to 1..59 minutes.
void ApplyBackupInterval(AutosaveSetting& setting, const std::string& value);
// The value written at exit: "%d,%d".
std::string FormatBackupInterval(const AutosaveSetting& setting);

// Six study header paths: entry 0 the open study (empty while none is open), entries 1 to
// 5 earlier studies, most recent first.
class RecentStudyList {
public:
    static constexpr int kCount = 6;

    // Reads keys "1" to "6" through `read` (nullopt for a missing key); vanished and
    // repeated studies are dropped and the others close up.
    void Load(const std::function<std::optional<std::string>(const std::string& key)>& read);
    // A study was opened (its header path) or closed (an empty path).
    void UpdateRecentStudyList(const std::string& path);
    // Menu position 1 to 5: the open study first while one is open.
    bool GetRecentStudy(int position, std::string& out) const;
    const std::string& Entry(int i) const { return m_entries[i]; }

private:
    std::array<std::string, kCount> m_entries;
};

}  // namespace apx::app
