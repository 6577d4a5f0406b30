/*
 * Builds and compares calendar dates, reads month names from the string table, and answers fixed
 * values for the platform checks.
 */
#include "apx/core/text/date_platform.h"

#include <ctime>
#include <tuple>

#include "apx/res/ids.h"

namespace apx::core {

// With today false, the members keep 1900-01-01. std::tm counts years from 1900 and months from 0,
// hence +1900 and +1.
CDate::CDate(bool today) {
    if (!today) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_year = static_cast<int16_t>(local.tm_year + 1900);
    m_month = local.tm_mon + 1;
    m_day = static_cast<uint8_t>(local.tm_mday);
}

// The parts are not range-checked; the year is cut to 16 bits and the day to 8.
CDate::CDate(int year, int month, int day)
    : m_year(static_cast<int16_t>(year)), m_month(month), m_day(static_cast<uint8_t>(day)) {}

bool CDate::IsLaterThan(const CDate& other) const {
    // Compares year, then month, then day; equal dates give false.
    return std::tie(m_year, m_month, m_day) > std::tie(other.m_year, other.m_month, other.m_day);
}

bool GetMonthName(CStringEx& out, int month, bool abbreviate) {
    if (month < 1 || month > 12) {
        out.Empty();
        return false;
    }
    // The other months follow January.
    if (!out.LoadString(static_cast<unsigned>(IDS_JANUARY + month - 1))) return false;
    if (abbreviate) out.Truncate(3);
    return true;
}

// Always reports NT 4.0, whatever the system.
int GetWindowsVersion(int* major, int* minor) {
    if (major) *major = 4;
    if (minor) *minor = 0;
    return kPlatformNT;
}

int IsNewShellPlatform(int platformId, int major) {
    switch (platformId) {
    case kPlatformWin32s: return 0;
    case kPlatformWindows: return 1;
    case kPlatformNT: return major >= 4 ? 1 : 0;
    default: return -1;
    }
}

// With the answers of GetWindowsVersion, this gives 1.
int IsNewShellPlatform() {
    int major = 0;
    int platform = GetWindowsVersion(&major, nullptr);
    return IsNewShellPlatform(platform, major);
}

}  // namespace apx::core
