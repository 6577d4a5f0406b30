/*
 * Reads and writes the autosave interval setting and keeps the recent-study list, a fixed array of
 * kCount paths. An empty first slot means no study is open, and lookups shift by one to match.
 * Load fills the list through a caller-supplied reader of numbered keys. UpdateRecentStudyList
 * moves entries as studies open and close.
 */
#include "apx/app/startup_settings.h"

#include <algorithm>
#include <cstdlib>

#include "apx/core/text/path_name.h"

namespace apx::app {

namespace {

// Only spaces are trimmed, not tabs; an all-blank text gives an empty one.
std::string trimBlanks(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string absolute(const std::string& path) {
    core::CPathName p(path.c_str());
    p.MakeAbsolute();
    return p.GetData();
}

bool isExistingFile(const std::string& path) { return core::CPathName(path.c_str()).IsFile() == 1; }

bool samePath(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && core::CPathName(a.c_str()).IsEqual(b.c_str());
}

}  // namespace

// "1,15" turns saving on at 15 minutes, "0" turns it off and keeps the minutes, "1,90" clamps to
// 59, and "1,0" or "1,x" keeps the minutes.
void ApplyBackupInterval(AutosaveSetting& setting, const std::string& value) {
    const size_t comma = value.find(',');
    const std::string first = value.substr(0, comma);
    setting.enabled = !first.empty() && first[0] != '0';
    if (comma == std::string::npos) return;
    const int minutes = std::atoi(value.c_str() + comma + 1);
    if (minutes != 0) setting.minutes = std::clamp(minutes, 1, 59);
}

std::string FormatBackupInterval(const AutosaveSetting& setting) {
    return std::to_string(setting.enabled ? 1 : 0) + "," + std::to_string(setting.minutes);
}

void RecentStudyList::Load(const std::function<std::optional<std::string>(const std::string&)>& read) {
    m_entries = {};
    int kept = 0;
    // Keys "1" up to kCount are read; the loop also stops once every slot is filled.
    for (int key = 1; key <= kCount && kept < kCount; ++key) {
        const std::optional<std::string> raw = read(std::to_string(key));
        if (!raw) continue;
        const std::string value = trimBlanks(*raw);
        if (value.empty()) {
            if (kept == 0) kept = 1;  // no open study when apx last ended
            continue;
        }
        const std::string path = absolute(value);
        bool repeated = false;
        // Repeats are found by comparing absolute paths, but the slot keeps the text as read.
        for (int i = 0; i < kept; ++i) repeated = repeated || samePath(m_entries[i], path);
        if (!repeated && isExistingFile(value)) m_entries[kept++] = value;
    }
}

void RecentStudyList::UpdateRecentStudyList(const std::string& path) {
    if (path.empty()) {  // the study was closed
        // Closing shifts every entry down one slot and drops the last, leaving slot 0 empty.
        std::move_backward(m_entries.begin(), m_entries.end() - 1, m_entries.end());
        m_entries[0].clear();
        return;
    }
    const std::string full = absolute(path);
    if (samePath(m_entries[0], full) || !isExistingFile(full)) return;
    int p = 0;
    for (int i = 1; i < kCount && p == 0; ++i)
        if (samePath(m_entries[i], full)) p = i;
    // With slot 0 filled, entries 0 to p-1 shift down one; an unlisted path uses p = kCount-1 so
    // the last entry drops. With slot 0 empty, a listed path's gap at p is closed instead.
    if (!m_entries[0].empty()) {
        if (p == 0) p = kCount - 1;
        std::move_backward(m_entries.begin(), m_entries.begin() + p, m_entries.begin() + p + 1);
    } else if (p > 0) {
        std::move(m_entries.begin() + p + 1, m_entries.end(), m_entries.begin() + p);
        m_entries[kCount - 1].clear();
    }
    m_entries[0] = full;
}

bool RecentStudyList::GetRecentStudy(int position, std::string& out) const {
    out.clear();
    if (position < 1 || position > kCount - 1) return false;
    // With slot 0 empty, position 1 reads slot 1; with a study in slot 0, position 1 reads slot 0
    // itself.
    out = m_entries[0].empty() ? m_entries[position] : m_entries[position - 1];
    return !out.empty();
}

}  // namespace apx::app
