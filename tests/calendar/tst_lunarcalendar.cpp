/*
 * Checks the lunar month table and the conversion from solar to lunar dates that rests on it. A
 * few known rows and lengths pin down the table, picked dates pin down the conversion at its edges
 * and around leap months, and a walk over the whole range ties the two together by comparing month
 * ends with the table lengths. Dates outside the range or not on the calendar must give an empty
 * result.
 */
#include "calendar/lunarcalendar.h"

#include <QtTest>

class TestLunarCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellingRows();
    void converts_data();
    void converts();
    void refuses_data();
    void refuses();
    void everyDayFollowsTheLast();
};

void TestLunarCalendar::tellingRows()
{
    // Codes 1 and 2 are months of 29 and 30 days. Codes 4 and 5 are months followed by a leap
    // month of the same number: 4 is 29 days and then 30, as in month 3 of 1841, and 5 is 30 days
    // and then 29, as in month 5 of 2009.
    const int rows[3][12] = {{1, 2, 4, 1, 1, 2, 1, 2, 1, 2, 2, 1},
                             {2, 2, 1, 1, 5, 1, 2, 1, 2, 1, 2, 2},
                             {2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2}};
    const int years[3] = {1841, 2009, 2010};
    for (int r = 0; r < 3; ++r) {
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(LunarCalendar::MonthCode(years[r], m), rows[r][m - 1]);
    }
    QCOMPARE(LunarCalendar::MonthLength(1841, 3, true), 30);
    QCOMPARE(LunarCalendar::MonthLength(2009, 5, true), 29);
    // Month 5 of 2010 has code 1, so there is no leap month to measure and its length is 0.
    QCOMPARE(LunarCalendar::MonthLength(2010, 5, true), 0);
    // Six months of 30 days, five of 29 and the double month of 59 give 180 + 145 + 59 = 384.
    QCOMPARE(LunarCalendar::YearLength(2009), 384);
}

// Expected dates cross-checked against the published KASI conversion table.
void TestLunarCalendar::converts_data()
{
    QTest::addColumn<QDate>("solar");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("leap");

    QTest::newRow("first day of the table") << QDate(1841, 1, 23) << 1841 << 1 << 1 << false;
    QTest::newRow("second day") << QDate(1841, 1, 24) << 1841 << 1 << 2 << false;
    QTest::newRow("leap third month of 1841") << QDate(1841, 4, 21) << 1841 << 3 << 1 << true;
    QTest::newRow("its thirtieth day") << QDate(1841, 5, 20) << 1841 << 3 << 30 << true;
    // This row and the next three cross both ends of the leap month: the month number stays 5 when
    // the leap flag turns on, and moves to 6 when it turns off.
    QTest::newRow("before the 2009 leap month") << QDate(2009, 6, 22) << 2009 << 5 << 30 << false;
    QTest::newRow("2009 leap fifth month begins") << QDate(2009, 6, 23) << 2009 << 5 << 1 << true;
    QTest::newRow("2009 leap fifth month ends") << QDate(2009, 7, 21) << 2009 << 5 << 29 << true;
    QTest::newRow("sixth month after the leap") << QDate(2009, 7, 22) << 2009 << 6 << 1 << false;
    QTest::newRow("lunar new year's eve") << QDate(2010, 2, 13) << 2009 << 12 << 30 << false;
    QTest::newRow("lunar new year 2010") << QDate(2010, 2, 14) << 2010 << 1 << 1 << false;
    QTest::newRow("gregorian leap day") << QDate(2000, 2, 29) << 2000 << 1 << 25 << false;
    // The range ends with the solar year, although lunar month 12 of 2043 has just begun.
    QTest::newRow("last day of the range") << QDate(2043, 12, 31) << 2043 << 12 << 1 << false;
}

void TestLunarCalendar::converts()
{
    QFETCH(QDate, solar);
    const auto lunar = SolarToLunar(solar.year(), solar.month(), solar.day());
    QVERIFY(lunar);
    QTEST(lunar->year, "year");
    QTEST(lunar->month, "month");
    QTEST(lunar->day, "day");
    QTEST(lunar->leap, "leap");
}

void TestLunarCalendar::refuses_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // The solar year 1841 is in range but its first 22 days belong to lunar 1840, so a check of
    // the year alone would let this date through.
    QTest::newRow("before lunar 1841 begins") << 1841 << 1 << 22;
    QTest::newRow("year 1840") << 1840 << 12 << 31;
    QTest::newRow("year 2044") << 2044 << 1 << 1;
    QTest::newRow("29 february of a common year") << 2009 << 2 << 29;
    // 1900 divides by 4 and by 100 but not by 400, so it is a common year.
    QTest::newRow("29 february 1900") << 1900 << 2 << 29;
    QTest::newRow("month 13") << 2009 << 13 << 1;
    QTest::newRow("month 0") << 2009 << 0 << 1;
    QTest::newRow("day 0") << 2009 << 1 << 0;
    QTest::newRow("31 april") << 2009 << 4 << 31;
}

void TestLunarCalendar::refuses()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QVERIFY(!SolarToLunar(year, month, day));
}

// Walking every solar day of the range, the lunar date moves one day at a time and each month ends on its
// table length: a wrong code anywhere in the table breaks this.
void TestLunarCalendar::everyDayFollowsTheLast()
{
    // The first day of the table seeds the walk, which is why the loop starts on the 24th.
    LunarDate previous = *SolarToLunar(1841, 1, 23);
    for (QDate d(1841, 1, 24); d <= QDate(2043, 12, 31); d = d.addDays(1)) {
        const auto lunar = SolarToLunar(d.year(), d.month(), d.day());
        QVERIFY(lunar);
        // A day that does not follow the last must open a month, and the last must have closed its
        // own. From 22 to 23 June 2009 the day goes from 30 to 1, and MonthLength(2009, 5, false)
        // is 30; the flag of the previous day picks the ordinary month, not the leap one.
        if (lunar->day != previous.day + 1) {
            QCOMPARE(lunar->day, 1);
            QCOMPARE(previous.day, LunarCalendar::MonthLength(previous.year, previous.month, previous.leap));
        }
        previous = *lunar;
    }
    // Shows that the lunar year moved along with the days up to the end of the range.
    QCOMPARE(previous.year, 2043);
}

QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "tst_lunarcalendar.moc"
