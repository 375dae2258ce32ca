/*
 * Checks the conversion between recurrence rule text, the rule structure and the controls of the
 * editor's repetition pages. The tables cover writing a rule, reading one and placing a date in
 * its month; every rule that is written is also read back and written again, and must come out
 * unchanged. The page tests go the other way round the editor: they fill controls from a rule or a
 * start date, read the controls into a rule and compare the text or its parts. The start date
 * matters throughout, because it supplies the values that a rule leaves out.
 */
#include "editors/ruletext.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Makes the enum known to Qt's meta-type system, so that a table can hold it as a column and
// QFETCH can take it out again.
Q_DECLARE_METATYPE(RepeatKind)

class TestRuleText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    void reads_data();
    void reads();
    void weekRow_data();
    void weekRow();
    void newWeeklyRepetitionOfAWednesday();
    void weekPageKinds();
    void monthByWeekItemsInOrder();
    void monthByDateReadBack();
    void periodPageDefaults();
    void yearPageComparesByNumber();
    void dayPageInterval();
};

// Which columns count depends on the kind: weekdays serves the weekly rows, list the monthly and
// yearly ones, where byDay selects BYDAY over BYMONTHDAY. The parts have a fixed order, since the
// whole text is compared.
void TestRuleText::writes_data()
{
    QTest::addColumn<RepeatKind>("kind");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("weekdays");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("byDay");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("rule");

    QTest::newRow("daily") << RepeatKind::Daily << u"2"_s << QString() << QString() << false << QString()
                           << QString() << u"FREQ=DAILY;INTERVAL=2"_s;
    // The end arrives as the text of the date field and is written last, as midnight UTC of that
    // day. With an empty end text the UNTIL part is left out.
    QTest::newRow("weekly with end") << RepeatKind::Weekly << u"1"_s << u"MO,WE"_s << QString() << false
                                     << QString() << u"2009년 03월 31일"_s
                                     << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;UNTIL=20090331T000000Z"_s;
    QTest::newRow("monthly by week") << RepeatKind::Monthly << u"1"_s << QString() << u"2TU,4TU"_s << true
                                     << QString() << QString() << u"FREQ=MONTHLY;INTERVAL=1;BYDAY=2TU,4TU"_s;
    QTest::newRow("monthly by date with last day")
        << RepeatKind::Monthly << u"3"_s << QString() << u"15,-1"_s << false << QString() << QString()
        << u"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=15,-1"_s;
    QTest::newRow("yearly") << RepeatKind::Yearly << u"1"_s << QString() << u"1"_s << false << u"3"_s
                            << QString() << u"FREQ=YEARLY;INTERVAL=1;BYMONTH=3;BYMONTHDAY=1"_s;
    QTest::newRow("yearly without a month")
        << RepeatKind::Yearly << u"1"_s << QString() << u"1"_s << false << QString() << QString()
        << u"FREQ=YEARLY;INTERVAL=1;BYMONTH=;BYMONTHDAY=1"_s;
    // BYMONTH comes before the day part, and the week number stands in front of the weekday code,
    // so 5SU is the Sunday of week box 5.
    QTest::newRow("yearly by week") << RepeatKind::Yearly << u"2"_s << QString() << u"5SU"_s << true
                                    << u"5,11"_s << QString()
                                    << u"FREQ=YEARLY;INTERVAL=2;BYMONTH=5,11;BYDAY=5SU"_s;
    // The kind alone fixes the days: the SA passed in must not reach the rule.
    QTest::newRow("weekdays ignore the boxes")
        << RepeatKind::Weekdays << u"1"_s << u"SA"_s << QString() << false << QString() << QString()
        << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,TU,WE,TH,FR"_s;
    QTest::newRow("weekends") << RepeatKind::Weekends << u"2"_s << QString() << QString() << false
                              << QString() << QString() << u"FREQ=WEEKLY;INTERVAL=2;BYDAY=SA,SU"_s;
    // Here the kind fixes the interval, so the 7 from the box gives way to 100.
    QTest::newRow("every 100 days whatever the box")
        << RepeatKind::Every100Days << u"7"_s << QString() << QString() << false << QString() << QString()
        << u"FREQ=DAILY;INTERVAL=100"_s;
    // An end text that can't be read makes the whole result empty, rather than producing a rule
    // without an end.
    QTest::newRow("end field that is no date") << RepeatKind::Daily << u"1"_s << QString() << QString()
                                               << false << QString() << u"날짜없음"_s << QString();
}

void TestRuleText::writes()
{
    QFETCH(RepeatKind, kind);
    QFETCH(QString, endText);
    QFETCH(QString, rule);
    RecurrenceRule r;
    r.kind = kind;
    QFETCH(QString, interval);
    r.interval = interval;
    QFETCH(QString, weekdays);
    r.weekdays = weekdays;
    QFETCH(QString, list);
    r.periodList = list;
    QFETCH(bool, byDay);
    r.fromByDay = byDay;
    QFETCH(QString, months);
    r.months = months;

    // The end is passed as field text beside the rule; the until parts of r stay unset.
    const QString text = WriteRuleText(r, endText);
    QCOMPARE(text, rule);
    // An empty text would read back as a daily rule, so the round trip has no meaning for the row
    // with the unreadable end.
    if (text.isEmpty())
        return;
    // What the editor writes, it reads back as the same kind and writes again unchanged.
    const RecurrenceRule back = ReadRuleText(text, QDate(2009, 2, 25));
    QCOMPARE(back.kind, kind);
    // UntilFieldText() turns the parts read from UNTIL back into field text, so the end date takes
    // part in the round trip as well.
    QCOMPARE(WriteRuleText(back, UntilFieldText(back)), text);
}

// Each row gives a rule as stored and the parts expected from it. Values keep their spelling, such
// as 0100, even where the kind is decided by their number or by the set of days.
void TestRuleText::reads_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<RepeatKind>("kind");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("list"); // weekdays for weekly kinds, periodList otherwise
    QTest::addColumn<bool>("byDay");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("until"); // year|month|day as written

    // The semicolon after the last part must not end up in the interval, or 100 would no longer be
    // recognised as the 100-day kind.
    QTest::newRow("100 days with final semicolon")
        << u"FREQ=DAILY;INTERVAL=100;"_s << RepeatKind::Every100Days << u"100"_s << QString() << false
        << QString() << u"||"_s;
    QTest::newRow("interval compared by number") << u"FREQ=DAILY;INTERVAL=0100"_s << RepeatKind::Every100Days
                                                 << u"0100"_s << QString() << false << QString() << u"||"_s;
    QTest::newRow("daily") << u"FREQ=DAILY;INTERVAL=3"_s << RepeatKind::Daily << u"3"_s << QString() << false
                           << QString() << u"||"_s;
    // The five codes count as a set, so their order doesn't matter for the kind, while the list
    // itself is kept as written.
    QTest::newRow("workweek in any order")
        << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=FR,MO,TU,WE,TH"_s << RepeatKind::Weekdays << u"1"_s
        << u"FR,MO,TU,WE,TH"_s << false << QString() << u"||"_s;
    // The set has to match exactly: one day more than SA and SU makes it an ordinary weekly rule.
    QTest::newRow("weekend and monday is weekly")
        << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=SA,SU,MO"_s << RepeatKind::Weekly << u"1"_s << u"SA,SU,MO"_s
        << false << QString() << u"||"_s;
    QTest::newRow("weekend reversed") << u"FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,SA"_s << RepeatKind::Weekends
                                      << u"2"_s << u"SU,SA"_s << false << QString() << u"||"_s;
    QTest::newRow("weekly with end, last field intact")
        << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;UNTIL=20090331T000000Z"_s << RepeatKind::Weekly << u"1"_s
        << u"MO,WE"_s << false << QString() << u"2009|03|31"_s;
    QTest::newRow("until with hyphens") << u"FREQ=DAILY;INTERVAL=1;UNTIL=2009-03-31"_s << RepeatKind::Daily
                                        << u"1"_s << QString() << false << QString() << u"2009|03|31"_s;
    QTest::newRow("monthly by date") << u"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=15,-1"_s << RepeatKind::Monthly
                                     << u"3"_s << u"15,-1"_s << false << QString() << u"||"_s;
    QTest::newRow("monthly by week") << u"FREQ=MONTHLY;INTERVAL=1;BYDAY=2TU,4TU"_s << RepeatKind::Monthly
                                     << u"1"_s << u"2TU,4TU"_s << true << QString() << u"||"_s;
    // A yearly rule without BYMONTH and BYMONTHDAY takes both from the start date, here 25
    // February, giving "02" and "25".
    QTest::newRow("yearly defaults from the start date") << u"FREQ=YEARLY;INTERVAL=1"_s << RepeatKind::Yearly
                                                         << u"1"_s << u"25"_s << false << u"02"_s << u"||"_s;
    QTest::newRow("yearly by week") << u"FREQ=YEARLY;INTERVAL=2;BYMONTH=5,11;BYDAY=5SU"_s
                                    << RepeatKind::Yearly << u"2"_s << u"5SU"_s << true << u"5,11"_s
                                    << u"||"_s;
    // An unknown frequency falls back to daily with interval 1; the 3 in the text is dropped along
    // with it.
    QTest::newRow("unknown frequency") << u"FREQ=HOURLY;INTERVAL=3"_s << RepeatKind::Daily << u"1"_s
                                       << QString() << false << QString() << u"||"_s;
    QTest::newRow("empty rule") << QString() << RepeatKind::Daily << u"1"_s << QString() << false << QString()
                                << u"||"_s;
    // A part that is present but empty stays empty and gets no default. A monthly rule without
    // days also leaves its list empty, unlike the yearly row above.
    QTest::newRow("cut short") << u"FREQ=MONTHLY;INTERVAL="_s << RepeatKind::Monthly << QString() << QString()
                               << false << QString() << u"||"_s;
}

void TestRuleText::reads()
{
    QFETCH(QString, rule);
    const RecurrenceRule r = ReadRuleText(rule, QDate(2009, 2, 25));
    QTEST(r.kind, "kind");
    QTEST(r.interval, "interval");
    // Weekly kinds keep their days in another field than the monthly and yearly ones, so the
    // shared "list" column is compared with whichever field the kind uses.
    const bool weekly =
        r.kind == RepeatKind::Weekly || r.kind == RepeatKind::Weekdays || r.kind == RepeatKind::Weekends;
    QTEST(weekly ? r.weekdays : r.periodList, "list");
    QTEST(r.fromByDay, "byDay");
    QTEST(r.months, "months");
    // Joining the three parts with bars shows in one comparison that each landed in the right
    // field; a rule without an end gives "||".
    QTEST(QString(r.untilYear + u'|' + r.untilMonth + u'|' + r.untilDay), "until");
}

// Sets two counts side by side: the row in a month grid that begins on Sunday, and the week box,
// which counts how often the weekday has occurred so far.
void TestRuleText::weekRow_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("box");
    // February 2009 begins on a Sunday, January 2010 on a Friday.
    // The box is the date's own n-th weekday, whatever its grid row.
    QTest::newRow("first of a month starting sunday") << QDate(2009, 2, 1) << 0 << 0;
    QTest::newRow("7th is still row 0") << QDate(2009, 2, 7) << 0 << 0;
    QTest::newRow("8th is row 1") << QDate(2009, 2, 8) << 1 << 1;
    QTest::newRow("row 2") << QDate(2009, 2, 15) << 2 << 2;
    QTest::newRow("25th is the fourth wednesday") << QDate(2009, 2, 25) << 3 << 3;
    // January 2009 begins on a Thursday, so the 4th opens the second grid row (1) although it is
    // the first Sunday (box 0).
    QTest::newRow("first sunday in grid row 1") << QDate(2009, 1, 4) << 1 << 0;
    // Five cells precede Friday the 1st. The 24th is therefore cell 28 counted from 0, and 28 / 7
    // is row 4, while (24 - 1) / 7 gives box 3.
    QTest::newRow("24th is the fourth sunday in row 4") << QDate(2010, 1, 24) << 4 << 3;
    QTest::newRow("fifth weekday is the last week") << QDate(2009, 1, 29) << 4 << 4;
    // The grid can have six rows but there are five week boxes, numbered 0 to 4. The 31st is in
    // row 5 and, being the fifth Sunday, in box 4.
    QTest::newRow("sixth row preselects the last week") << QDate(2010, 1, 31) << 5 << 4;
}

void TestRuleText::weekRow()
{
    QFETCH(QDate, date);
    QTEST(WeekRow(date), "row");
    QTEST(WeekBoxOfDate(date), "box");
}

// An empty weekday list makes the page check the weekday of the start date, here a Wednesday. The
// page returns interval and weekdays but no kind, so the rule gets its kind separately.
void TestRuleText::newWeeklyRepetitionOfAWednesday()
{
    WeekPageControls page;
    QString interval = u"1"_s;
    FillWeekPage(page, RepeatKind::Weekly, false, interval, QString(), QDate(2009, 2, 25));
    RecurrenceRule rule;
    rule.kind = RepeatKind::Weekly;
    ReadWeekPage(page, rule.interval, rule.weekdays);
    QCOMPARE(WriteRuleText(rule, QString()), u"FREQ=WEEKLY;INTERVAL=1;BYDAY=WE"_s);
}

// One page object is filled three times on purpose, because the last case depends on the boxes
// that the weekend case left checked.
void TestRuleText::weekPageKinds()
{
    const QDate wednesday(2009, 2, 25);
    WeekPageControls page;
    QString interval = u"3"_s;
    FillWeekPage(page, RepeatKind::Weekdays, false, interval, QString(), wednesday);
    QCOMPARE(page.interval, u"3"_s);
    // Boxes run from Monday at 0 to Sunday at 6. The extra parentheses keep the commas of the
    // array from being taken as separate macro arguments.
    QCOMPARE(page.days, (std::array<bool, 7>{true, true, true, true, true, false, false}));

    FillWeekPage(page, RepeatKind::Weekends, true, interval, QString(), wednesday);
    QCOMPARE(page.interval, u"1"_s); // coming back from 100일마다 resets the interval
    QCOMPARE(page.days, (std::array<bool, 7>{false, false, false, false, false, true, true}));

    // A weekly list checks its codes and leaves the other boxes as they are.
    FillWeekPage(page, RepeatKind::Weekly, false, interval, u"MO,TH"_s, wednesday);
    // MO and TH set boxes 0 and 3; boxes 5 and 6 are still set from the weekend fill before.
    QCOMPARE(page.days, (std::array<bool, 7>{true, false, false, true, false, true, true}));
}

// Each checked week is paired with each checked weekday, weeks in the outer order. Two weeks and
// two weekdays give four items, with box 1 written as week 2 and box 4 as week 5.
void TestRuleText::monthByWeekItemsInOrder()
{
    PeriodPageControls page;
    page.interval = u"1"_s;
    page.byWeek = true;
    page.weeks[1] = page.weeks[4] = true;       // 두번째주, 마지막주
    page.weekdays[1] = page.weekdays[3] = true; // 화, 목
    page.days[14] = true;                       // ignored by week
    RecurrenceRule rule;
    rule.kind = RepeatKind::Monthly;
    ReadPeriodPage(page, RepeatKind::Monthly, rule);
    QCOMPARE(WriteRuleText(rule, QString()), u"FREQ=MONTHLY;INTERVAL=1;BYDAY=2TU,2TH,5TU,5TH"_s);

    PeriodPageControls back;
    FillPeriodPage(back, RepeatKind::Monthly,
                   ReadRuleText(WriteRuleText(rule, QString()), QDate(2009, 2, 25)), QDate(2009, 2, 25));
    QVERIFY(back.WeekBoxesEnabled());
    // The four pairs fold back into two week boxes and two weekday boxes. Comparing whole arrays
    // also shows that the start date's own fourth week and Wednesday were not added.
    QCOMPARE(back.weeks, (std::array<bool, 5>{false, true, false, false, true}));
    QCOMPARE(back.weekdays, (std::array<bool, 7>{false, true, false, true, false, false, false}));
}

void TestRuleText::monthByDateReadBack()
{
    const QDate start(2009, 2, 25);
    PeriodPageControls page;
    FillPeriodPage(page, RepeatKind::Monthly,
                   ReadRuleText(u"FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=15,-1"_s, start), start);
    QVERIFY(page.DayBoxesEnabled());
    // Day n sits at index n - 1, so the 15th is 14, and index 31 is the extra box for the last day
    // of the month, written as -1. The 25th from the start date must stay unchecked, as the rule
    // has its own list.
    std::array<bool, 32> expected{};
    expected[14] = expected[31] = true;
    QCOMPARE(page.days, expected);

    RecurrenceRule rule;
    ReadPeriodPage(page, RepeatKind::Monthly, rule);
    QCOMPARE(rule.periodList, u"15,-1"_s);
    QVERIFY(!rule.fromByDay);
}

// A page showing another kind offers the start date's own week, weekday, day and month, by date.
void TestRuleText::periodPageDefaults()
{
    const QDate start(2010, 1, 31); // sixth grid row, a Sunday
    // A weekly rule on the yearly page is the mismatch that brings in the defaults; its own
    // interval and days are not used.
    RecurrenceRule weekly;
    weekly.kind = RepeatKind::Weekly;
    PeriodPageControls page;
    FillPeriodPage(page, RepeatKind::Yearly, weekly, start);
    QCOMPARE(page.interval, u"1"_s);
    QVERIFY(!page.byWeek);
    QVERIFY(page.weeks[4]);
    QVERIFY(page.weekdays[6]);
    QVERIFY(page.days[30]);
    QVERIFY(page.months[0]);

    // A BYDAY list without week numbers checks the start date's week.
    RecurrenceRule byDay = ReadRuleText(u"FREQ=MONTHLY;INTERVAL=1;BYDAY=MO"_s, start);
    PeriodPageControls monthly;
    // The week comes from the date given to this call: 8 February 2009 is a second Sunday, hence
    // box 1. The weekday still comes from the rule, so Monday is checked and not Sunday.
    FillPeriodPage(monthly, RepeatKind::Monthly, byDay, QDate(2009, 2, 8));
    QCOMPARE(monthly.weeks, (std::array<bool, 5>{false, true, false, false, false}));
    QVERIFY(monthly.weekdays[0]);
}

// Leading zeros don't count: 03 checks March at index 2 and day 3 at index 2. Reading the page
// writes plain numbers again, so 03,12 comes back as 3,12.
void TestRuleText::yearPageComparesByNumber()
{
    const QDate start(2009, 2, 25);
    PeriodPageControls page;
    FillPeriodPage(page, RepeatKind::Yearly,
                   ReadRuleText(u"FREQ=YEARLY;INTERVAL=1;BYMONTH=03,12;BYMONTHDAY=03"_s, start), start);
    std::array<bool, 12> months{};
    months[2] = months[11] = true;
    QCOMPARE(page.months, months);
    QVERIFY(page.days[2]);

    RecurrenceRule rule;
    ReadPeriodPage(page, RepeatKind::Yearly, rule);
    QCOMPARE(rule.months, u"3,12"_s);
    QCOMPARE(rule.periodList, u"3"_s);
}

// The 100-day kind fixes the interval at 100, a daily rule keeps its own, and a kind from another
// page starts again at 1.
void TestRuleText::dayPageInterval()
{
    QCOMPARE(DayPageInterval(RepeatKind::Every100Days, u"2"_s), u"100"_s);
    QCOMPARE(DayPageInterval(RepeatKind::Daily, u"2"_s), u"2"_s);
    QCOMPARE(DayPageInterval(RepeatKind::Weekly, u"2"_s), u"1"_s);
}

// Expands to a main() of its own, so this test has to be built as a separate executable from other
// tests that do the same.
QTEST_GUILESS_MAIN(TestRuleText)
#include "tst_ruletext.moc"
