#pragma once

#include <QDate>

#include <optional>

namespace orvosvc {

struct LunarDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
};

// The Korean lunisolar date of a solar day, through the program's own conversion table; empty outside the
// table's years.
std::optional<LunarDay> SolarToLunarDay(const QDate &solar);

// The first solar day from `from` on (within 400 days) that is the lunar (month, day): the yearly date of a
// lunar anniversary. A 30th that the lunar month lacks falls on its 29th; a leap-month date is kept in the
// ordinary month of that number.
std::optional<QDate> NextSolarForLunar(const QDate &from, int month, int day, bool leap);

// The solar day of the lunar (month, day, leap) in lunar year `lunarYear`, placed as the program places an
// anniversary: a leap month that year lacks falls on the ordinary month of that number, a 30th the month
// lacks on its 29th. Empty outside the table's years.
std::optional<QDate> SolarInLunarYear(int lunarYear, int month, int day, bool leap);

} // namespace orvosvc
