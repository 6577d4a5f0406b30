#pragma once
// Test support: a broken-down time from its calendar fields, as the clocks of the code under
// test hand one over.
#include <ctime>

namespace apx::testing {

// The year in full and the month from 1; the other fields (day of the week, daylight saving)
// are left 0.
inline std::tm calendarTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

}  // namespace apx::testing
