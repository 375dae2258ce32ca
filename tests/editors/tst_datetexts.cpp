/*
 * Checks the text and time rules behind an event editor's date and time boxes, without any widget.
 * One group covers reading and writing Korean date and time texts and keeping a start and end date
 * in order. The other covers the half-hour list, where a time is a list index plus a morning or
 * afternoon flag. The current date and time are passed in as arguments, so the results do not
 * depend on the clock.
 */
#include "editors/datetexts.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DateTexts;

// Lets the enum serve as a column type in the test tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(DateTexts::DateEdit)

class TestDateTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats();
    void readsTime_data();
    void readsTime();
    void startDateRule_data();
    void startDateRule();
    void endDateRule();
    void timeList();
    void newEventTimes_data();
    void newEventTimes();
    void startChoice_data();
    void startChoice();
    void startHalfToggle();
};

void TestDateTexts::formats()
{
    QCOMPARE(FormatTime(7, 5), u"07시 05분"_s);
}

// Hours run from 1 to 12 and minutes stay below 60; blanks are optional, but both unit words are
// required. In refused rows the minute column is a filler that is not compared.
void TestDateTexts::readsTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour"); // -1: refused
    QTest::addColumn<int>("minute");

    QTest::newRow("as written") << u"03시 30분"_s << 3 << 30;
    QTest::newRow("without blanks") << u"7시5분"_s << 7 << 5;
    QTest::newRow("twelve reads as 0") << u"12시 00분"_s << 0 << 0;
    QTest::newRow("minute 60") << u"12시 60분"_s << -1 << 0;
    QTest::newRow("hour 13") << u"13시 00분"_s << -1 << 0;
    QTest::newRow("hour 0") << u"0시 10분"_s << -1 << 0;
    QTest::newRow("no minute word") << u"3시 30"_s << -1 << 0;
    QTest::newRow("letters") << u"3시 3x분"_s << -1 << 0;
    QTest::newRow("list entry") << u"직접입력"_s << -1 << 0;
}

void TestDateTexts::readsTime()
{
    QFETCH(QString, text);
    QFETCH(int, hour);
    const auto time = ReadTime(text);
    // Testing for >= 0 rather than > 0 matters because 12 o'clock is read as hour 0, which is a
    // valid result.
    QCOMPARE(time.has_value(), hour >= 0);
    if (time) {
        QCOMPARE(time->hour, hour);
        QTEST(time->minute, "minute");
    }
}

// An accepted start leaves the end on or after it, moving the end only when it is earlier, empty
// or unreadable. A refused or ignored start leaves the end as it was.
void TestDateTexts::startDateRule_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<DateEdit>("result");
    QTest::addColumn<QString>("newEnd");

    QTest::newRow("start after end moves the end")
        << u"2009년 03월 05일"_s << u"2009년 03월 01일"_s << DateEdit::Accepted << u"2009년 03월 05일"_s;
    QTest::newRow("start before end keeps it")
        << u"2009년 03월 01일"_s << u"2009년 03월 05일"_s << DateEdit::Accepted << u"2009년 03월 05일"_s;
    QTest::newRow("empty end takes the start")
        << u"2009년 03월 01일"_s << QString() << DateEdit::Accepted << u"2009년 03월 01일"_s;
    // An end box that does not read counts as today (2009-02-25), which lies before the start.
    QTest::newRow("unreadable end counts as today")
        << u"2009년 03월 01일"_s << u"엉망"_s << DateEdit::Accepted << u"2009년 03월 01일"_s;
    QTest::newRow("unreadable start")
        << u"2009년 3월"_s << u"2009년 03월 05일"_s << DateEdit::Invalid << u"2009년 03월 05일"_s;
    QTest::newRow("empty start is ignored")
        << QString() << u"2009년 03월 05일"_s << DateEdit::Ignored << u"2009년 03월 05일"_s;
}

void TestDateTexts::startDateRule()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    DateRange range{start, end};
    QTEST(ApplyStartDateRule(range, QDate(2009, 2, 25)), "result");
    QTEST(range.end, "newEnd");
    // The rule may rewrite the end, but the start text stays exactly as entered, even when it is
    // refused.
    QCOMPARE(range.start, start);
}

// The mirror of the start rule: an end before the start pulls the start back to the same day, and
// a start that is already earlier stays.
void TestDateTexts::endDateRule()
{
    DateRange range{u"2009년 03월 05일"_s, u"2009년 03월 01일"_s};
    QCOMPARE(ApplyEndDateRule(range, QDate(2009, 2, 25)), DateEdit::Accepted);
    QCOMPARE(range.start, u"2009년 03월 01일"_s);

    range = {u"2009년 03월 01일"_s, u"2009년 03월 05일"_s};
    QCOMPARE(ApplyEndDateRule(range, QDate(2009, 2, 25)), DateEdit::Accepted);
    QCOMPARE(range.start, u"2009년 03월 01일"_s);

    // Here an unreadable end is refused, while the start rule above counts it as today.
    range.end = u"xx"_s;
    QCOMPARE(ApplyEndDateRule(range, QDate(2009, 2, 25)), DateEdit::Invalid);
}

// Index 0 is the entry for typing a time. The half hours follow from 12:00, so the index is (hour
// % 12) * 2 + minute / 30 + 1: 11:30 gives 22 + 1 + 1 = 24. Hours are not padded here, unlike in
// FormatTime.
void TestDateTexts::timeList()
{
    QCOMPARE(EditorTimes::ListText(0), u"직접입력"_s);
    QCOMPARE(EditorTimes::ListText(1), u"12시 00분"_s);
    QCOMPARE(EditorTimes::ListText(2), u"12시 30분"_s);
    QCOMPARE(EditorTimes::ListText(3), u"1시 00분"_s);
    QCOMPARE(EditorTimes::ListText(24), u"11시 30분"_s);
}

void TestDateTexts::newEventTimes_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("startPm");
    QTest::addColumn<bool>("endPm");
    QTest::newRow("9:10 gives 9:30 to 10:30") << QTime(9, 10) << 20 << 22 << false << false;
    QTest::newRow("10:40 gives 11:00 to noon") << QTime(10, 40) << 23 << 1 << false << true;
    QTest::newRow("11:10 gives 11:30 to 12:30") << QTime(11, 10) << 24 << 2 << false << true;
    QTest::newRow("11:40 gives noon to 1 pm") << QTime(11, 40) << 1 << 3 << true << true;
    QTest::newRow("just after midnight") << QTime(0, 10) << 2 << 4 << false << false;
    // A time exactly on the half hour still moves on: 15:30 starts at 4:00, index 9, and ends at
    // 5:00, index 11.
    QTest::newRow("3:30 pm") << QTime(15, 30) << 9 << 11 << true << true;
    // The next half hour would be midnight, so the event is held at 10:30 to 11:30 pm instead of
    // crossing into the next day.
    QTest::newRow("11:40 pm stays in the day") << QTime(23, 40) << 22 << 24 << true << true;
}

void TestDateTexts::newEventTimes()
{
    QFETCH(QTime, now);
    const auto t = EditorTimes::ForNewEvent(now);
    QTEST(t.startIndex, "start");
    QTEST(t.endIndex, "end");
    QTEST(t.startAfternoon, "startPm");
    QTEST(t.endAfternoon, "endPm");
}

// The end lies two entries after the start. Past 24 the index wraps and the half of the day flips:
// 23 + 2 = 25 becomes 1. If the start was in the afternoon, the wrap also means the next day. An
// end of -1 tells the caller to leave the end alone.
void TestDateTexts::startChoice_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("startPm");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("endPm");
    QTest::addColumn<bool>("nextDay");
    QTest::newRow("typed leaves the end") << 0 << false << -1 << false << false;
    QTest::newRow("2:30 am ends 3:30") << 6 << false << 8 << false << false;
    QTest::newRow("10:30 pm ends 11:30") << 22 << true << 24 << true << false;
    QTest::newRow("11 am ends at noon") << 23 << false << 1 << true << false;
    QTest::newRow("11 pm ends at midnight next day") << 23 << true << 1 << false << true;
    QTest::newRow("11:30 pm ends 12:30 next day") << 24 << true << 2 << false << true;
}

void TestDateTexts::startChoice()
{
    QFETCH(int, index);
    QFETCH(bool, startPm);
    const auto e = EditorTimes::ForStartChoice(index, startPm);
    QTEST(e.endIndex, "end");
    QTEST(e.endAfternoon, "endPm");
    QTEST(e.endNextDay, "nextDay");
}

// The two flags passed in are the halves before the toggle. The end normally lands in the start's
// new half.
void TestDateTexts::startHalfToggle()
{
    auto h = EditorTimes::ToggleStartHalf(true, true, u"03시 00분"_s, u"04시 00분"_s);
    QVERIFY(!h.startAfternoon && !h.endAfternoon && !h.endNextDay);
    h = EditorTimes::ToggleStartHalf(false, false, u"03시 00분"_s, u"04시 00분"_s);
    QVERIFY(h.startAfternoon && h.endAfternoon && !h.endNextDay);
    // 11 am to 1 pm turned to the afternoon would end before it starts: the end goes to 1 am next day.
    h = EditorTimes::ToggleStartHalf(false, true, u"11시 00분"_s, u"01시 00분"_s);
    QVERIFY(h.startAfternoon && !h.endAfternoon && h.endNextDay);
    // Since 12 counts as 0, 12:30 pm lies before 1:00 pm and the end can stay on the same day.
    // Comparing the plain numbers would wrongly push it to the next one.
    h = EditorTimes::ToggleStartHalf(false, true, u"12시 30분"_s, u"01시 00분"_s);
    QVERIFY(h.startAfternoon && h.endAfternoon && !h.endNextDay);
}

QTEST_GUILESS_MAIN(TestDateTexts)
#include "tst_datetexts.moc"
