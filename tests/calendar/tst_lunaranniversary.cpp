/*
 * Checks how a yearly lunar date is put on the solar calendar, both as a date and as the Korean
 * caption built from it. InYear moves a day or leap month that the year lacks to one it has and
 * reports that in placement, while ToSolar refuses such a date. SolarToLunar is the reverse
 * conversion that confirms both. The data functions feed rows to the test of the matching name, so
 * the values in a row must follow the order of the columns.
 */
#include "calendar/lunaranniversary.h"
#include "calendar/lunarcalendar.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using P = LunarAnniversary::Placement;

class TestLunarAnniversary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void places_data();
    void places();
    void everyTableDayComesBack();
    void caption_data();
    void caption();
};

void TestLunarAnniversary::places_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("leap");
    // From here on the columns are what InYear must answer. The placement enum travels as an int,
    // and usedDay and usedLeap are the day and leap flag really placed, which differ from the
    // request when it was adjusted.
    QTest::addColumn<QDate>("solar");
    QTest::addColumn<int>("placement");
    QTest::addColumn<int>("usedDay");
    QTest::addColumn<bool>("usedLeap");

    QTest::newRow("new year 2026") << 2026 << 1 << 1 << false << QDate(2026, 2, 17) << int(P::Exact) << 1
                                   << false;
    QTest::newRow("harvest moon 2025")
        << 2025 << 8 << 15 << false << QDate(2025, 10, 6) << int(P::Exact) << 15 << false;
    QTest::newRow("leap month that exists")
        << 2023 << 2 << 1 << true << QDate(2023, 3, 22) << int(P::Exact) << 1 << true;
    // Ordinary month 2 of 2023 starts on 20 February and has 30 days, so leap month 2 starts on 22
    // March. The leap flag alone separates this row from the one above.
    QTest::newRow("ordinary month of a leap year")
        << 2023 << 2 << 1 << false << QDate(2023, 2, 20) << int(P::Exact) << 1 << false;
    QTest::newRow("leap month missing that year")
        << 2026 << 2 << 1 << true << QDate(2026, 3, 19) << int(P::LeapAsOrdinary) << 1 << false;
    QTest::newRow("day 30 of a 30-day month")
        << 2026 << 3 << 30 << false << QDate(2026, 5, 16) << int(P::Exact) << 30 << false;
    // Month 4 starts on 17 May, the day after 3-30 in the row above, and its day 29 is 14 June, so
    // a request for day 30 ends there.
    QTest::newRow("day 30 of a 29-day month")
        << 2026 << 4 << 30 << false << QDate(2026, 6, 14) << int(P::LastDayOfMonth) << 29 << false;
    QTest::newRow("day 30 of a 29-day leap month")
        << 2023 << 2 << 30 << true << QDate(2023, 4, 19) << int(P::LastDayOfMonth) << 29 << true;
    QTest::newRow("missing leap month and short month")
        << 2026 << 4 << 30 << true << QDate(2026, 6, 14) << int(P::LeapAndLastDay) << 29 << false;
    // Without a solar date places() returns early, so the last two values of this row and the next
    // are not compared.
    QTest::newRow("after the table") << 2044 << 1 << 1 << false << QDate() << int(P::OutOfTable) << 0
                                     << false;
    QTest::newRow("day 31 is no lunar day")
        << 2026 << 1 << 31 << false << QDate() << int(P::OutOfTable) << 0 << false;
}

void TestLunarAnniversary::places()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, leap);
    QFETCH(QDate, solar);
    QFETCH(int, placement);
    QFETCH(int, usedDay);
    QFETCH(bool, usedLeap);

    const LunarAnniversary a = LunarAnniversary::InYear(year, month, day, leap);
    QCOMPARE(a.solar, solar);
    QCOMPARE(int(a.placement), placement);
    if (!solar.isValid())
        return;
    QCOMPARE(a.day, usedDay);
    QCOMPARE(a.leap, usedLeap);
    // The placed date is the table's own reading of that solar day.
    const std::optional<LunarDate> back = SolarToLunar(solar.year(), solar.month(), solar.day());
    // QVERIFY leaves the function when the conversion gave nothing, which keeps the dereferences
    // below valid.
    QVERIFY(back);
    QCOMPARE(back->year, year);
    QCOMPARE(back->month, month);
    QCOMPARE(back->day, usedDay);
    QCOMPARE(back->leap, usedLeap);
}

// The conversion both ways agrees for every day of the editor's years, leap months included.
void TestLunarAnniversary::everyTableDayComesBack()
{
    int leapDays = 0;
    // The walk starts on the lunar new year of 1902 and ends on 31 December 2037.
    for (QDate d(1902, 2, 8); d.year() <= 2037; d = d.addDays(1)) {
        const std::optional<LunarDate> l = SolarToLunar(d.year(), d.month(), d.day());
        QVERIFY2(l, qPrintable(d.toString(Qt::ISODate)));
        leapDays += l->leap ? 1 : 0;
        QCOMPARE(LunarAnniversary::ToSolar(l->year, l->month, l->day, l->leap), d);
    }
    // Guards the loop itself: with no leap day met, the round trip would say nothing about leap
    // months.
    QVERIFY(leapDays > 0);
    // Dates the table does not have are refused, not moved.
    QVERIFY(!LunarAnniversary::ToSolar(2026, 4, 30, false).isValid());
    // InYear places this same request on 19 March 2026, as ordinary 2-1.
    QVERIFY(!LunarAnniversary::ToSolar(2026, 2, 1, true).isValid());
}

void TestLunarAnniversary::caption_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("leap");
    // The year is passed in, so the captions do not depend on the clock. A solar year can also
    // hold a lunar date twice: 11-18 comes in January 2002 from lunar 2001 and on 21 December from
    // lunar 2002, and the caption is expected to show the later one.
    QTest::addColumn<int>("thisYear");
    QTest::addColumn<QString>("caption");

    QTest::newRow("new year") << 1 << 1 << false << 2026
                              << u"올해 양력 2026년 02월 17일, 내년 양력 2027년 02월 07일"_s;
    // Late in the lunar year: this solar year's date is the one of the previous lunar year, and the current
    // lunar year's falls into next January.
    QTest::newRow("12-18 seen in December")
        << 12 << 18 << false << 2026 << u"올해 양력 2026년 02월 05일, 내년 양력 2027년 01월 25일"_s;
    // Lunar 2000's came in December 2000 and lunar 2001 (with a leap month) brings it into January 2002.
    QTest::newRow("a solar year without it")
        << 11 << 18 << false << 2001 << u"올해 양력 날짜 없음, 내년 양력 2002년 12월 21일"_s;
    // The note belongs to one date, not to the whole caption: month 4 has 29 days in 2026 but
    // reaches day 30 in 2027, so the second date stands without a note.
    QTest::newRow("short month")
        << 4 << 30 << false << 2026
        << u"올해 양력 2026년 06월 14일 (4월이 29일까지라 29일로), 내년 양력 2027년 06월 04일"_s;
    QTest::newRow("missing leap month")
        << 2 << 1 << true << 2026
        << u"올해 양력 2026년 03월 19일 (윤2월이 없어 평달로), 내년 양력 2027년 03월 08일 (윤2월이 없어 평달로)"_s;
}

void TestLunarAnniversary::caption()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, leap);
    QFETCH(int, thisYear);
    QFETCH(QString, caption);
    QCOMPARE(LunarAnniversary::Caption(month, day, leap, thisYear), caption);
}

QTEST_GUILESS_MAIN(TestLunarAnniversary)
#include "tst_lunaranniversary.moc"
