/*
 * Checks how alarm, counter and directory replies from the service become values the program can
 * use, and how dates, captions and capped numbers are formed from them. A reply is loaded from a
 * fixture or an inline string into the XML reader, handed to the reading function together with a
 * session, and the filled value is then compared. No request is sent: the session only receives
 * the error number and address a reply carries. The pure conversions are driven by tables, one run
 * for each row.
 */
#include "service/alarmrequests.h"
#include "service/wirefields.h"

#include "servicetestsession.h"

#include <QtTest>

namespace {

QDateTime Local(int y, int mo, int d, int h, int mi)
{
    // Built in the zone of the machine, as the values under test are, so the comparisons hold in
    // whatever zone the tests run.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

} // namespace

// QtTest runs the private slots as test functions. A slot ending in _data is not a test itself: it
// fills the table for the slot of the same name, which then runs once for each row.
class TestAlarmRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAlarmList();
    void alarmListError();
    void readsDateTimes_data();
    void readsDateTimes();
    void alarmInADaylightSavingGap();
    void formatsCaptions_data();
    void formatsCaptions();
    void capsCounts_data();
    void capsCounts();
    void readsCounters();
    void readsDirectory_data();
    void readsDirectory();
};

// Starts with alarm 100 already in the list, so the read has to merge instead of replace: an entry
// with a known id keeps its own title and its fired mark. New alarms are appended behind it in
// reply order, which the fixed positions below rely on.
void TestAlarmRequests::readsAlarmList()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("alarm_list.xml"))));
    dataAlarm known;
    known.id = 100;
    known.title = QStringLiteral("already fired");
    known.fired = true;
    QList<dataAlarm> alarms{known};
    QVERIFY(AlarmRequests::ReadAlarmList(t.session, xml, alarms));

    // 100 is known already, the second 101 repeats one of this reply (with a new time), 103 has an empty
    // title and the last record no id.
    QCOMPARE(alarms.size(), 4);
    QCOMPARE(alarms.at(0).title, QStringLiteral("already fired"));
    QVERIFY(alarms.at(0).fired);

    const dataAlarm &dentist = alarms.at(1);
    QCOMPARE(dentist.id, 101);
    QCOMPARE(dentist.title, QStringLiteral("치과 예약"));
    QCOMPARE(dentist.alarmAt, Local(2009, 2, 25, 9, 30)); // the +09:00 zone is dropped
    // The caption tells when the event starts, not when the alarm rings: this one rings at 09:30
    // for an event at 12:05 in the afternoon.
    QCOMPARE(dentist.caption, QStringLiteral("02월25일 오후12시05분"));
    QVERIFY(dentist.isEvent);
    QVERIFY(!dentist.fired);

    // Type and title left out: carried over from the record before; the caption is its own.
    const dataAlarm &carried = alarms.at(2);
    QCOMPARE(carried.id, 102);
    QCOMPARE(carried.title, QStringLiteral("치과 예약"));
    QVERIFY(carried.isEvent);
    QCOMPARE(carried.alarmAt, Local(2009, 2, 26, 0, 0));
    QCOMPARE(carried.caption, QStringLiteral("02월26일 하루종일"));

    const dataAlarm &tax = alarms.at(3);
    QCOMPARE(tax.id, 104);
    QVERIFY(!tax.isEvent);
    QCOMPARE(tax.caption, QStringLiteral("02월28일 오후03시45분"));

    // Reading the same list again adds nothing.
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("alarm_list.xml"))));
    // Uses the list filled above, so the ids 101, 102 and 104 are now known ones too and all of
    // them are passed over.
    QVERIFY(AlarmRequests::ReadAlarmList(t.session, xml, alarms));
    QCOMPARE(alarms.size(), 4);
}

// An ERROR element makes the read fail before a record is taken, even though a complete record
// element follows it. Its TYPE and URL end up in the session, where the caller finds them.
void TestAlarmRequests::alarmListError()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, QStringLiteral("<records><ERROR TYPE=\"2001\" URL=\"http://login/again\"/>"
                                          "<record><alarmable-id>1</alarmable-id></record></records>")));
    QList<dataAlarm> alarms;
    QVERIFY(!AlarmRequests::ReadAlarmList(t.session, xml, alarms));
    QVERIFY(alarms.isEmpty());
    QCOMPARE(t.session.LastError(), 2001);
    QCOMPARE(t.session.ErrorAddress(), QStringLiteral("http://login/again"));

    // A record without a readable time would never fire.
    QVERIFY(
        LoadReply(xml, QStringLiteral("<records><record><alarmable-id>1</alarmable-id><alarmable-type>Event"
                                      "</alarmable-type><alarmable-title>t</alarmable-title>"
                                      "<alarm-at>soon</alarm-at></record></records>")));
    // One unreadable record is no failure of the reply: the read returns true and just leaves that
    // alarm out.
    QVERIFY(AlarmRequests::ReadAlarmList(t.session, xml, alarms));
    QVERIFY(alarms.isEmpty());
}

void TestAlarmRequests::readsDateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("local");

    // The clock time is taken as written and the zone mark is cut off, so 09:30 with +09:00, with
    // Z or without a mark is 09:30 local time in every row. Text that gives no real date, such as
    // 30 February, has to come out as an invalid QDateTime.
    QTest::newRow("with zone") << QStringLiteral("2009-02-25T09:30:00+09:00") << Local(2009, 2, 25, 9, 30);
    QTest::newRow("compact") << QStringLiteral("20090225T093000") << Local(2009, 2, 25, 9, 30);
    QTest::newRow("utc mark") << QStringLiteral("2009-02-25T09:30:00Z") << Local(2009, 2, 25, 9, 30);
    QTest::newRow("no such day") << QStringLiteral("2009-02-30T09:30:00") << QDateTime();
    QTest::newRow("not a date") << QStringLiteral("soon") << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
}

void TestAlarmRequests::readsDateTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, local);
    QCOMPARE(WireFields::ToLocalDateTime(WireFields::CleanDateTime(text)), local);
}

// Run with TZ=Europe/Berlin, where 28 March 2027 skips from 02:00 to 03:00. The alarm at 02:30 is kept
// and rings when the clock shows 03:30; its caption names that time instead of coming out empty.
void TestAlarmRequests::alarmInADaylightSavingGap()
{
    // Probes the zone of the machine. If 02:30 is a valid time on that day, there is no gap to
    // test, and the test is skipped instead of failing.
    if (QDateTime(QDate(2027, 3, 28), QTime(2, 30), Qt::LocalTime).isValid())
        QSKIP("the local time zone has no gap on 28 March 2027 (TZ=Europe/Berlin expected)");
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, QStringLiteral("<records><record><alarmable-id>7</alarmable-id>"
                                          "<alarmable-type>Event</alarmable-type>"
                                          "<alarmable-title>gap</alarmable-title>"
                                          "<alarm-at>2027-03-28T02:30:00+01:00</alarm-at>"
                                          "<alarmable-start-at>2027-03-28T02:45:00+01:00</alarmable-start-at>"
                                          "</record></records>")));
    QList<dataAlarm> alarms;
    QVERIFY(AlarmRequests::ReadAlarmList(t.session, xml, alarms));
    QCOMPARE(alarms.size(), 1);
    // The missing hour is added: 02:30 becomes 03:30, and the start at 02:45 becomes the 03:45 in
    // the caption.
    QCOMPARE(alarms.at(0).alarmAt, Local(2027, 3, 28, 3, 30));
    QCOMPARE(alarms.at(0).caption, QStringLiteral("03월28일 오전03시45분"));
    // Outside the gap nothing moves.
    QCOMPARE(WireFields::ToLocalDateTime(WireFields::CleanDateTime(QStringLiteral("2027-03-28T03:30:00"))),
             Local(2027, 3, 28, 3, 30));
    QCOMPARE(WireFields::ToLocalDateTime(WireFields::CleanDateTime(QStringLiteral("2027-03-28T01:59:00"))),
             Local(2027, 3, 28, 1, 59));
}

void TestAlarmRequests::formatsCaptions_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("caption");

    // A start at exactly 00:00 stands for an all-day event, so a timed event at midnight gets the
    // same caption. One minute later the twelve-hour clock applies: 00:01 shows as 12:01 in the
    // morning, 12:05 as 12:05 in the afternoon and 13:00 as 01:00.
    QTest::newRow("midnight is all day") << Local(2009, 2, 25, 0, 0) << QStringLiteral("02월25일 하루종일");
    QTest::newRow("after midnight") << Local(2009, 2, 25, 0, 1) << QStringLiteral("02월25일 오전12시01분");
    QTest::newRow("morning") << Local(2009, 12, 5, 9, 5) << QStringLiteral("12월05일 오전09시05분");
    QTest::newRow("noon hour") << Local(2009, 2, 25, 12, 5) << QStringLiteral("02월25일 오후12시05분");
    QTest::newRow("afternoon") << Local(2009, 2, 25, 13, 0) << QStringLiteral("02월25일 오후01시00분");
    QTest::newRow("last minute") << Local(2009, 2, 25, 23, 59) << QStringLiteral("02월25일 오후11시59분");
    QTest::newRow("unreadable start") << QDateTime() << QString();
}

void TestAlarmRequests::formatsCaptions()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, caption);
    QCOMPARE(AlarmRequests::StartCaption(start), caption);
}

void TestAlarmRequests::capsCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("cap");
    QTest::addColumn<QString>("shown");

    QTest::newRow("1500 mails") << QStringLiteral("1500") << 999u << QStringLiteral("999");
    QTest::newRow("998 mails") << QStringLiteral("998") << 999u << QStringLiteral("998");
    // A negative number shows the cap, and so does one with too many digits to fit an integer,
    // while empty or non-numeric text shows 0.
    QTest::newRow("negative count") << QStringLiteral("-1") << 999u << QStringLiteral("999");
    QTest::newRow("120 events") << QStringLiteral("120") << 99u << QStringLiteral("99");
    QTest::newRow("98 events") << QStringLiteral("98") << 99u << QStringLiteral("98");
    QTest::newRow("empty") << QString() << 99u << QStringLiteral("0");
    QTest::newRow("not a number") << QStringLiteral("many") << 99u << QStringLiteral("0");
    QTest::newRow("far too long") << QStringLiteral("123456789012345678901234567890") << 999u
                                  << QStringLiteral("999");
}

void TestAlarmRequests::capsCounts()
{
    QFETCH(QString, text);
    QFETCH(uint, cap);
    QFETCH(QString, shown);
    QCOMPARE(AlarmRequests::CappedCount(text, cap), shown);
}

void TestAlarmRequests::readsCounters()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("maillist.xml"))));
    MailCount mail;
    QVERIFY(AlarmRequests::ReadMailCount(t.session, xml, mail));
    QCOMPARE(mail.text, QStringLiteral("999"));
    // Only the text is capped; the number keeps its full value of 1500.
    QCOMPARE(mail.count, 1500);

    QVERIFY(LoadReply(xml, QStringLiteral("<maillist/>")));
    // The same object is read into again, so a reply without a count has to overwrite the old 999
    // and 1500 rather than leave them standing.
    QVERIFY(AlarmRequests::ReadMailCount(t.session, xml, mail));
    QCOMPARE(mail.text, QStringLiteral("0"));
    QCOMPARE(mail.count, 0);

    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("navigation_count.xml"))));
    NavigationCounts counts;
    QVERIFY(AlarmRequests::ReadNavigationCounts(t.session, xml, counts));
    QCOMPARE(counts.schedule, QStringLiteral("99"));
    QCOMPARE(counts.share, QStringLiteral("3"));
    QCOMPARE(counts.invitation, QStringLiteral("0"));
}

void TestAlarmRequests::readsDirectory_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("code");

    QTest::newRow("server") << Fixture(QStringLiteral("directory.xml")) << true << 0;
    // An entry that lacks a port, has an empty address or names a port above 65535 gives 7010,
    // just as a missing entry does. An ERROR element without a TYPE gives 7008 instead.
    QTest::newRow("no port") << QStringLiteral("<DXM><LOGIN><SNS IP=\"10.0.0.1\"/></LOGIN></DXM>") << false
                             << 7010;
    QTest::newRow("empty address") << QStringLiteral("<DXM><LOGIN><SNS IP=\"\" PORT=\"7100\"/></LOGIN></DXM>")
                                   << false << 7010;
    QTest::newRow("port out of range")
        << QStringLiteral("<DXM><LOGIN><SNS IP=\"10.0.0.1\" PORT=\"70000\"/></LOGIN>"
                          "</DXM>")
        << false << 7010;
    QTest::newRow("no server element") << QStringLiteral("<DXM><LOGIN/></DXM>") << false << 7010;
    QTest::newRow("error without type") << QStringLiteral("<DXM><ERROR/></DXM>") << false << 7008;
}

void TestAlarmRequests::readsDirectory()
{
    QFETCH(QString, reply);
    QFETCH(bool, found);
    QFETCH(int, code);
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    NotificationServer server;
    QCOMPARE(AlarmRequests::ReadNotificationServer(t.session, xml, server), found);
    // Each row has a fresh session, so 0 means that this read recorded no error.
    QCOMPARE(t.session.LastError(), code);
    if (found) {
        // Address and port are fixed here and not columns of the table, so another row with a
        // found server would have to use the same two values.
        QCOMPARE(server.address, QStringLiteral("127.0.0.1"));
        QCOMPARE(server.port, quint16(7100));
    }
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAlarmRequests)
#include "tst_alarmrequests.moc"
