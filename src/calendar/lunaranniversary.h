#pragma once

#include <QDate>
#include <QString>

// Where a lunar anniversary (a month and day, perhaps of a leap month) falls in the solar calendar of a given
// lunar year, from the program's own lunar table. A lunar date does not exist in every year: a leap month
// comes only in some years and a month has 29 or 30 days. Such a date is kept on the same month: a missing
// leap month is observed in the ordinary month of that number, a missing day 30 on the month's last day (29),
// as families usually keep birthdays and memorial rites. Only what is shown is placed this way; what the
// service stores is the date the user wrote.
struct LunarAnniversary
{
    enum class Placement {
        Exact,          // the date exists in that year
        LeapAsOrdinary, // no such leap month that year: the ordinary month is used
        LastDayOfMonth, // the month has 29 days: day 29 is used
        LeapAndLastDay, // both of the above
        OutOfTable,     // the year lies outside the lunar table
        NotInYear,      // InSolarYear: neither lunar year brings it into that solar year
    };

    QDate solar; // invalid for OutOfTable
    Placement placement = Placement::OutOfTable;
    int month = 0; // the lunar month and day actually used
    int day = 0;
    bool leap = false;

    // The exact solar date of a lunar date, or an invalid date when it does not exist in that year.
    static QDate ToSolar(int lunarYear, int month, int day, bool leap);
    // The anniversary of `month`/`day` (leap month when `leap`) in lunar year `lunarYear`, placed as above.
    static LunarAnniversary InYear(int lunarYear, int month, int day, bool leap);
    // The anniversary that falls in solar year `solarYear`: that of lunar year `solarYear` when it falls in
    // it, otherwise that of lunar year `solarYear` - 1 (a date late in the lunar year reaches into the next
    // solar January or February). A lunar year is 354 to 384 days, so some solar years hold none: NotInYear.
    static LunarAnniversary InSolarYear(int solarYear, int month, int day, bool leap);
    // One line for the editor: the solar dates of this solar year's and next solar year's anniversaries, and
    // how a date that does not exist in one of them is placed. `thisYear` is the current year.
    static QString Caption(int month, int day, bool leap, int thisYear);
    // "2026년 03월 05일"
    static QString SolarText(const QDate &date);
};
