#pragma once
// Calendar dates, month names and what the program reports about its platform.
#include <cstdint>

#include "apx/core/text/string_ex.h"

namespace apx::core {

class CDate {
public:
    // Today's local date, or the empty date 1900-01-01.
    explicit CDate(bool today = false);
    CDate(int year, int month, int day);

    bool IsLaterThan(const CDate& other) const;
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }

private:
    int16_t m_year = 1900;
    int32_t m_month = 1;
    uint8_t m_day = 1;
};

// The month's name (1 to 12) from the string table, cut to 3 characters when abbreviated.
bool GetMonthName(CStringEx& out, int month, bool abbreviate);

// Platform ids as the file dialogs and the start-up check know them.
enum { kPlatformWin32s = 0, kPlatformWindows = 1, kPlatformNT = 2 };
// This system answers as the NT platform, version 4.0.
int GetWindowsVersion(int* major, int* minor);
// 1 where the newer shell's file dialogs apply, 0 where not, -1 for an unknown platform.
int IsNewShellPlatform(int platformId, int major);
int IsNewShellPlatform();

}  // namespace apx::core
