#pragma once

#include <optional>

// Korean lunisolar calendar, table-driven, for the solar dates 1841-01-23 (1 January of lunar 1841) to
// 2043-12-31.

struct LunarDate
{
    int year;
    int month;
    int day;
    bool leap; // the leap month that follows `month`
};

// Empty outside 1841-01-23 … 2043-12-31 and for dates that do not exist (2009-02-29, month 13, day 0).
std::optional<LunarDate> SolarToLunar(int year, int month, int day);

namespace LunarCalendar {

inline constexpr int kFirstYear = 1841;
inline constexpr int kLastYear = 2043;

// Month code of lunar `year` and `month` (1..12): 1 = 29 days, 2 = 30, 3 = 29 then a leap month of 29,
// 4 = 29 + 30, 5 = 30 + 29, 6 = 30 + 30; 0 outside the table.
int MonthCode(int year, int month);
// Length in days of a lunar month (leap selects the leap month after it); 0 when it does not exist.
int MonthLength(int year, int month, bool leap);
// Days in a lunar year; 0 outside the table.
int YearLength(int year);

} // namespace LunarCalendar
