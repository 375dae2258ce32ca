/*
 * Checks how a date or time phrase at the front of an event title becomes the editor's date, time
 * and all-day fields, and what stays behind as the title. Two tables list titles with the eight
 * fields expected afterwards, and Qt Test runs the matching slot once per row; both tables end in
 * one shared body that builds a fresh event, reads it and compares field by field. The other slots
 * cover what such a table can't express: broken date boxes, the return value and state of the
 * reader, and titles cut off at each length. Every slot run builds its own fields and readers, so
 * no result carries over between runs.
 */
#include "editors/datetexts.h"
#include "editors/quickentry.h"
#include "service/datebox.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The reader runs on a fixed clock: Wednesday 12 May 2010, which is also the date in both date boxes of
// the new event, with the editor's default 9:00 to 10:00 in the morning half and all-day ticked.
class TestQuickEntry : public QObject
{
    Q_OBJECT

private:
    static QDate Today() { return QDate(2010, 5, 12); }
    // Expected dates go through the same formatter as the date boxes, so the tables compare exact
    // box text without repeating its layout. The input has to be a valid ISO date such as
    // 2010-05-13.
    static QString Day(const char *iso)
    {
        return DateBox::Format(QDate::fromString(QLatin1String(iso), Qt::ISODate));
    }
    // The two afternoon flags are left at the defaults of the struct; rows that name no time
    // expect them to be false.
    static QuickEntryFields NewEvent(const QString &title)
    {
        QuickEntryFields f;
        f.startDate = f.endDate = DateBox::Format(Today());
        f.startTime = QStringLiteral("09시 00분");
        f.endTime = QStringLiteral("10시 00분");
        f.allDay = true;
        f.title = title;
        return f;
    }

private Q_SLOTS:
    void readsPhrase_data();
    void readsPhrase();
    void readsEverydayPhrase_data();
    // QFETCH and QTEST look up the current row of the slot being run, so calling the other slot's
    // body here works on the everyday table.
    void readsEverydayPhrase() { readsPhrase(); }
    void keepsDateBoxThatDoesNotRead();
    void midnightTicksAllDay();
    void boundsAtEveryCut_data();
    void boundsAtEveryCut();
};

// Both tables must declare the same columns, since one body reads them by name. Each row then
// streams its values in this order and with these exact types; "rest" is the title after the
// phrase has been removed.
static void AddPhraseColumns()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("startDate");
    QTest::addColumn<bool>("startPm");
    QTest::addColumn<QString>("startTime");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<bool>("endPm");
    QTest::addColumn<QString>("endTime");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QString>("rest");
}

void TestQuickEntry::readsPhrase_data()
{
    AddPhraseColumns();
    // These are the texts NewEvent() puts in the time boxes. A row that expects them states that
    // the reader left the times alone.
    const QString s9 = QStringLiteral("09시 00분"), e10 = QStringLiteral("10시 00분");

    // A start time without an end gets one an hour later and unticks all-day. The boxes hold
    // 12-hour text with the half of day in a separate flag, and a bare 3시 stays in the morning
    // half.
    QTest::newRow("tomorrow at 3") << u"내일 3시 회의"_s << Day("2010-05-13") << false << u"03시 00분"_s
                                   << Day("2010-05-13") << false << u"04시 00분"_s << false << u"회의"_s;
    QTest::newRow("tomorrow at 3 pm")
        << u"내일 오후 3시 회의"_s << Day("2010-05-13") << true << u"03시 00분"_s << Day("2010-05-13") << true
        << u"04시 00분"_s << false << u"회의"_s;
    QTest::newRow("range of dates with 부터 까지")
        << u"5월 3일 부터 5월 5일 까지 휴가"_s << Day("2010-05-03") << false << s9 << Day("2010-05-05")
        << false << e10 << true << u"휴가"_s;
    QTest::newRow("range with ~") << u"5월 3일 ~ 5월 5일 휴가"_s << Day("2010-05-03") << false << s9
                                  << Day("2010-05-05") << false << e10 << true << u"휴가"_s;
    QTest::newRow("일 without a blank is no date")
        << u"5월 3일부터 휴가"_s << Day("2010-05-12") << false << s9 << Day("2010-05-12") << false << e10
        << true << u"5월 3일부터 휴가"_s;
    // A start before the end box leaves that box alone: 2 January lies before 12 May, so the event
    // runs up to 12 May. A start after it pulls the end along, as the Friday row shows with 14 May
    // on both sides.
    QTest::newRow("date with year") << u"2010년 1월 2일 세미나"_s << Day("2010-01-02") << false << s9
                                    << Day("2010-05-12") << false << e10 << true << u"세미나"_s;
    // A date that is refused stays in the title as a whole. The reader must not fall back to its
    // tail and take 1월 2일 as the date.
    QTest::newRow("year 1500 is no date")
        << u"1500년 1월 2일 세미나"_s << Day("2010-05-12") << false << s9 << Day("2010-05-12") << false << e10
        << true << u"1500년 1월 2일 세미나"_s;
    QTest::newRow("day alone takes this month") << u"3일 회의"_s << Day("2010-05-03") << false << s9
                                                << Day("2010-05-12") << false << e10 << true << u"회의"_s;
    QTest::newRow("friday after a wednesday") << u"금요일 회식"_s << Day("2010-05-14") << false << s9
                                              << Day("2010-05-14") << false << e10 << true << u"회식"_s;
    // A bare weekday means the one in the current week, even if it has passed: from Wednesday the
    // 12th, Monday is the 10th and Friday the 14th.
    QTest::newRow("monday before a wednesday") << u"월요일 회의"_s << Day("2010-05-10") << false << s9
                                               << Day("2010-05-12") << false << e10 << true << u"회의"_s;
    QTest::newRow("relative range with -") << u"모레 - 글피 워크숍"_s << Day("2010-05-14") << false << s9
                                           << Day("2010-05-15") << false << e10 << true << u"워크숍"_s;
    QTest::newRow("dates and times with 부터 까지")
        << u"내일 3시 부터 모레 5시 까지 회의"_s << Day("2010-05-13") << false << u"03시 00분"_s
        << Day("2010-05-14") << false << u"05시 00분"_s << false << u"회의"_s;
    QTest::newRow("noon") << u"오후 12시 점심"_s << Day("2010-05-12") << true << u"12시 00분"_s
                          << Day("2010-05-12") << true << u"01시 00분"_s << false << u"점심"_s;
    // In the afternoon the default end is the next full hour, so 3:30 gives 4:00 and 12:30 gives
    // 1:00. The morning row below keeps its minutes, going from 9:30 to 10:30.
    QTest::newRow("afternoon minute not carried")
        << u"오후 3시 30분 회의"_s << Day("2010-05-12") << true << u"03시 30분"_s << Day("2010-05-12") << true
        << u"04시 00분"_s << false << u"회의"_s;
    QTest::newRow("morning minute carried")
        << u"오전 9시 30분 회의"_s << Day("2010-05-12") << false << u"09시 30분"_s << Day("2010-05-12")
        << false << u"10시 30분"_s << false << u"회의"_s;
    QTest::newRow("half past noon") << u"오후 12시 30분 점심"_s << Day("2010-05-12") << true << u"12시 30분"_s
                                    << Day("2010-05-12") << true << u"01시 00분"_s << false << u"점심"_s;
    // The added hour can cross into the other half: 11:00 in the morning ends at 12:00 with the
    // afternoon flag set, because noon counts as afternoon.
    QTest::newRow("11 am ends at noon") << u"11시 회의"_s << Day("2010-05-12") << false << u"11시 00분"_s
                                        << Day("2010-05-12") << true << u"12시 00분"_s << false << u"회의"_s;
    QTest::newRow("24-hour afternoon") << u"15시 회의"_s << Day("2010-05-12") << true << u"03시 00분"_s
                                       << Day("2010-05-12") << true << u"04시 00분"_s << false << u"회의"_s;
    QTest::newRow("colon form with bare minute")
        << u"10:30 회의"_s << Day("2010-05-12") << false << u"10시 30분"_s << Day("2010-05-12") << false
        << u"11시 30분"_s << false << u"회의"_s;
    // Past midnight the end date has to move too. 23시 is 11:00 in the afternoon half of the 12th,
    // and one hour later is 12:00 in the morning half of the 13th.
    QTest::newRow("23 ends at midnight next day")
        << u"23시 마감"_s << Day("2010-05-12") << true << u"11시 00분"_s << Day("2010-05-13") << false
        << u"12시 00분"_s << false << u"마감"_s;
    // A bare 24시 selects the next day as a whole. All-day stays ticked and the end time keeps its
    // default, although the start time box does change to 12:00.
    QTest::newRow("24 is all day tomorrow") << u"24시 정리"_s << Day("2010-05-13") << true << u"12시 00분"_s
                                            << Day("2010-05-13") << false << e10 << true << u"정리"_s;
    QTest::newRow("24:30 is half past midnight")
        << u"24시 30분 야식"_s << Day("2010-05-13") << false << u"12시 30분"_s << Day("2010-05-13") << false
        << u"01시 00분"_s << false << u"야식"_s;
    // A phrase counts only at the front. Nothing is read here, yet the trailing blank is still
    // trimmed from the title.
    QTest::newRow("phrase not at the front") << u"회의 오늘 "_s << Day("2010-05-12") << false << s9
                                             << Day("2010-05-12") << false << e10 << true << u"회의 오늘"_s;
    QTest::newRow("number inside the title")
        << u"회의 3일 준비"_s << Day("2010-05-12") << false << s9 << Day("2010-05-12") << false << e10 << true
        << u"회의 3일 준비"_s;
    QTest::newRow("title word after a time is kept")
        << u"내일 3시 왜 그래"_s << Day("2010-05-13") << false << u"03시 00분"_s << Day("2010-05-13") << false
        << u"04시 00분"_s << false << u"왜 그래"_s;
    // A connector opens a range only directly after the start phrase. Here 회의 stands between them,
    // so the dash belongs to the title.
    QTest::newRow("connector later in the title")
        << u"내일 회의 - 준비"_s << Day("2010-05-13") << false << s9 << Day("2010-05-13") << false << e10
        << true << u"회의 - 준비"_s;
    // The second date is taken as the end even though 까지 is absent, so the closing word is
    // optional.
    QTest::newRow("부터 with no closing 까지")
        << u"5월 3일 부터 5월 5일 휴가"_s << Day("2010-05-03") << false << s9 << Day("2010-05-05") << false
        << e10 << true << u"휴가"_s;
    QTest::newRow("weekday word needs its blank")
        << u"금요일회식"_s << Day("2010-05-12") << false << s9 << Day("2010-05-12") << false << e10 << true
        << u"금요일회식"_s;
}

// Phrases Korean users write beyond the classic forms: week words, words of the day, half hours, ranges of
// times only, numeric dates and ranges written without blanks.
void TestQuickEntry::readsEverydayPhrase_data()
{
    AddPhraseColumns();
    const QString s9 = QStringLiteral("09시 00분"), e10 = QStringLiteral("10시 00분");
    const QString today = Day("2010-05-12");
    // The return type must be spelled out as a reference: plain auto would try to return the
    // QTestData by value, which can't be copied, and the values have to be streamed into the row
    // itself.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    row("two blanks before the half of day")
        << u"내일  오후 3시 회의"_s << Day("2010-05-13") << true << u"03시 00분"_s << Day("2010-05-13")
        << true << u"04시 00분"_s << false << u"회의"_s;
    // Weeks run from Monday. The current one starts on the 10th, the next on the 17th, so its
    // Tuesday is the 18th.
    row("next week's tuesday") << u"다음주 화요일 회의"_s << Day("2010-05-18") << false << s9
                               << Day("2010-05-18") << false << e10 << true << u"회의"_s;
    row("this week's friday") << u"이번주 금요일 회식"_s << Day("2010-05-14") << false << s9
                              << Day("2010-05-14") << false << e10 << true << u"회식"_s;
    row("next week written apart") << u"다음 주 월요일 출장"_s << Day("2010-05-17") << false << s9
                                   << Day("2010-05-17") << false << e10 << true << u"출장"_s;
    // A week word alone names no day, so it must be handed back to the title instead of being
    // dropped.
    row("week word without a weekday")
        << u"다음주 회의"_s << today << false << s9 << today << false << e10 << true << u"다음주 회의"_s;
    row("낼 for tomorrow") << u"낼 3시 회의"_s << Day("2010-05-13") << false << u"03시 00분"_s
                           << Day("2010-05-13") << false << u"04시 00분"_s << false << u"회의"_s;
    row("noon") << u"정오 점심"_s << today << true << u"12시 00분"_s << today << true << u"01시 00분"_s
                << false << u"점심"_s;
    row("evening") << u"내일 저녁 7시 회식"_s << Day("2010-05-13") << true << u"07시 00분"_s
                   << Day("2010-05-13") << true << u"08시 00분"_s << false << u"회식"_s;
    row("morning") << u"아침 8시 조깅"_s << today << false << u"08시 00분"_s << today << false
                   << u"09시 00분"_s << false << u"조깅"_s;
    row("night ends at midnight") << u"밤 11시 마감"_s << today << true << u"11시 00분"_s << Day("2010-05-13")
                                  << false << u"12시 00분"_s << false << u"마감"_s;
    row("half past") << u"3시 반 회의"_s << today << false << u"03시 30분"_s << today << false
                     << u"04시 30분"_s << false << u"회의"_s;
    // 자정 is accepted as the end of a range, as in the "until midnight" row, but not as a start on
    // its own.
    row("midnight alone is no start")
        << u"자정 출발"_s << today << false << s9 << today << false << e10 << true << u"자정 출발"_s;
    row("times with 부터 까지") << u"3시부터 5시까지 회의"_s << today << false << u"03시 00분"_s << today
                                << false << u"05시 00분"_s << false << u"회의"_s;
    row("half past with 부터") << u"3시 반부터 5시까지 회의"_s << today << false << u"03시 30분"_s << today
                               << false << u"05시 00분"_s << false << u"회의"_s;
    row("times with ~ and no blanks") << u"3시~5시 회의"_s << today << false << u"03시 00분"_s << today
                                      << false << u"05시 00분"_s << false << u"회의"_s;
    // An end without a half of day takes over that of the start, giving 2:30 to 4:00 in the
    // afternoon.
    row("end takes the afternoon") << u"오후 2시 30분 ~ 4시 회의"_s << today << true << u"02시 30분"_s
                                   << today << true << u"04시 00분"_s << false << u"회의"_s;
    // 1:00 in the morning would lie before the 11:00 start, so the end goes to the afternoon of
    // the same day, not to the next day.
    row("end before the start moves past noon") << u"11시~1시 점심"_s << today << false << u"11시 00분"_s
                                                << today << true << u"01시 00분"_s << false << u"점심"_s;
    row("until midnight") << u"오후 10시 ~ 자정 파티"_s << today << true << u"10시 00분"_s
                          << Day("2010-05-13") << false << u"12시 00분"_s << false << u"파티"_s;
    row("month/day") << u"12/25 성탄 예배"_s << Day("2010-12-25") << false << s9 << Day("2010-12-25") << false
                     << e10 << true << u"성탄 예배"_s;
    row("ISO date") << u"2010-05-20 세미나"_s << Day("2010-05-20") << false << s9 << Day("2010-05-20")
                    << false << e10 << true << u"세미나"_s;
    row("month.day") << u"5.20 회식"_s << Day("2010-05-20") << false << s9 << Day("2010-05-20") << false
                     << e10 << true << u"회식"_s;
    // Month 13 and day 45 make no date, so the text has to survive unchanged in the title.
    row("impossible numeric date") << u"13/45 메모"_s << today << false << s9 << today << false << e10 << true
                                   << u"13/45 메모"_s;
    row("numeric date range") << u"5/3~5/5 연휴"_s << Day("2010-05-03") << false << s9 << Day("2010-05-05")
                              << false << e10 << true << u"연휴"_s;
    row("date range without blanks") << u"5월 3일~5월 5일 휴가"_s << Day("2010-05-03") << false << s9
                                     << Day("2010-05-05") << false << e10 << true << u"휴가"_s;
    row("time first with a dash in the title")
        << u"오후 3시 회의 - 준비"_s << today << true << u"03시 00분"_s << today << true << u"04시 00분"_s
        << false << u"회의 - 준비"_s;
}

// The return value of Read() is not checked here, because some rows expect that no phrase is
// found.
void TestQuickEntry::readsPhrase()
{
    QFETCH(QString, title);
    QuickEntryFields f = NewEvent(title);
    QuickEntryReader reader(Today());
    reader.Read(f);

    QTEST(f.startDate, "startDate");
    QTEST(f.startAfternoon, "startPm");
    QTEST(f.startTime, "startTime");
    QTEST(f.endDate, "endDate");
    QTEST(f.endAfternoon, "endPm");
    QTEST(f.endTime, "endTime");
    QTEST(f.allDay, "allDay");
    QTEST(f.title, "rest");
}

// A start box the user broke stays as typed when the title names no date, so the editor's own check
// reports it instead of the reader quietly replacing it.
void TestQuickEntry::keepsDateBoxThatDoesNotRead()
{
    QuickEntryFields f = NewEvent(u"회의"_s);
    f.startDate = u"2010년 5월 xx일"_s;
    QuickEntryReader(Today()).Read(f);
    QCOMPARE(f.startDate, u"2010년 5월 xx일"_s);

    // With a date in the title the unreadable start box is overwritten, since the phrase alone
    // settles the day.
    f = NewEvent(u"내일 회의"_s);
    f.startDate = u"엉망"_s;
    QuickEntryReader(Today()).Read(f);
    QCOMPARE(f.startDate, Day("2010-05-13"));
}

void TestQuickEntry::midnightTicksAllDay()
{
    QuickEntryFields f = NewEvent(u"24시 정리"_s);
    // NewEvent() ticks all-day, so it is cleared first; otherwise the check below would pass even
    // if the reader did nothing.
    f.allDay = false;
    QuickEntryReader(Today()).Read(f);
    QVERIFY(f.allDay);
    QCOMPARE(f.startDate, Day("2010-05-13"));

    f = NewEvent(u"내일 3시 회의"_s);
    // The reader is kept in a variable because its state is examined after the call. Reading also
    // shortens f.title to 회의, which the last check relies on.
    QuickEntryReader reader(Today());
    QVERIFY(reader.Read(f));
    QCOMPARE(reader.State().startKind, int(QuickEntryState::RelativeDay));
    QCOMPARE(reader.State().startHour, 3);
    QVERIFY(!QuickEntryReader(Today()).Read(f)); // the title left over holds no phrase
}

// Every prefix of phrases that stop mid-word must read without touching memory past the text.
void TestQuickEntry::boundsAtEveryCut_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::newRow("date range") << u"2010년 12월 31일 부터 2011년 1월 2일 까지 x"_s;
    QTest::newRow("times") << u"오후 12시 30분 - 오전 1:05 x"_s;
    // The 5 without a unit and the colon without minutes are incomplete even in the full phrase,
    // so the number parsing meets them both at the end of the text and in front of more words.
    QTest::newRow("weekday and minute") << u"토요일 9시 5 ~ 일요일 10: x"_s;
}

void TestQuickEntry::boundsAtEveryCut()
{
    QFETCH(QString, phrase);
    // Both ends are included: n = 0 gives an empty title and n = size the whole phrase.
    for (qsizetype n = 0; n <= phrase.size(); ++n) {
        QuickEntryFields f = NewEvent(phrase.left(n));
        QuickEntryReader(Today()).Read(f);
        // Reading may remove text but not add any, so the remaining title can't be longer than the
        // cut it came from.
        QVERIFY(f.title.size() <= n);
    }
}

// Runs on a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestQuickEntry)
#include "tst_quickentry.moc"
