// The resource requests against a private instance of the local service: what the service received is
// exactly what the builders made, and what it answers reads back into the editors' values.
#include "service/alarmrequests.h"
#include "service/calendarrequests.h"
#include "service/datebox.h"
#include "service/memorialrequests.h"
#include "service/todorequests.h"
#include "service/wirefields.h"

#include "servicetestsession.h"
#include "support/localserviceprocess.h"

#include <QtTest>

// Starts one service process for the whole run, signs in with its demo account, and compares the
// requests the service recorded with the output of the form builders. The process and the session
// are shared by the tests, so what a test creates stays in the service unless the test deletes it.
// Between tests only the planned faults and the record of received requests are cleared.
// LastSent() returns the newest request under a path prefix, so it has to be called before another
// request with that prefix goes out.
class TestResourceService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void calendarsAndEvents();
    void memorials();
    void todos();
    void alarmListFaults_data();
    void alarmListFaults();
    void directoryAndCounters();

private:
    LocalServiceProcess::Request LastSent(const QString &pathPrefix);

    // Declared ahead of m_t, so the session is destroyed before the process it talks to.
    LocalServiceProcess m_service;
    std::unique_ptr<ServiceTestSession> m_t;
};

// The order matters: the process must run before its hosts file can be used, and the addresses and
// HTTP options must be in place before the login. A failure here makes Qt Test skip the test
// functions.
void TestResourceService::initTestCase()
{
    QVERIFY2(m_service.Start(), qPrintable(m_service.ErrorString()));
    m_t = std::make_unique<ServiceTestSession>();
    QVERIFY(m_t->hosts.Load(m_service.HostsFile()));
    m_t->http.SetOptions(m_t->hosts.Options());
    QVERIFY(m_t->session.Login(LocalServiceProcess::DemoAccount().toLatin1(),
                               LocalServiceProcess::DemoPassword().toLatin1(), false));
    m_t->session.SetSignedIn(true);
}

void TestResourceService::init()
{
    QVERIFY(m_service.ClearFaults());
    QVERIFY(m_service.ClearReceived());
}

// Gives a default Request when nothing matched, so the comparison in the test fails with a clear
// message instead of last() being called on an empty list.
LocalServiceProcess::Request TestResourceService::LastSent(const QString &pathPrefix)
{
    const QList<LocalServiceProcess::Request> sent = m_service.ReceivedRequests(pathPrefix);
    return sent.isEmpty() ? LocalServiceProcess::Request() : sent.last();
}

// Takes one event through its whole life: create, find in the alarm list, load, change, load again
// and delete. Each step needs the one before it.
void TestResourceService::calendarsAndEvents()
{
    CalendarRequests requests(m_t->session);
    CalendarList list;
    QVERIFY(requests.LoadCalendars(list));
    QVERIFY(list.RealCount() > 0);
    QVERIFY(list.hasAddEntry);
    for (const _comboItem &calendar : std::as_const(list.items))
        QVERIFY2(calendar.status != QLatin1String("BROKEN"), qPrintable(calendar.name));
    // Finds the first calendar that can be written to and is not shared, or -1. The loop ends at
    // RealCount() so that the entry for adding a calendar is not picked.
    const int own = [&list] {
        for (int i = 0; i < list.RealCount(); ++i) {
            if (list.items.at(i).writable && !list.items.at(i).IsShared())
                return i;
        }
        return -1;
    }();
    // Has to come before at(own), which must not be given -1.
    QVERIFY(own >= 0);
    const _comboItem calendar = list.items.at(own);

    // A timed event with a program alarm an hour from now, so the alarm list names it.
    const QDateTime start = QDateTime::currentDateTime().addSecs(3600);
    EventValues v;
    v.title = QStringLiteral("A&B 회의");
    // The end can fall on the next day: at 22:40 the event starts at 23:40 and ends at 00:10. Its
    // date is therefore taken from the end time and not copied from the start.
    const QDateTime end = start.addSecs(1800);
    v.startDate = DateBox::Format(start.date().year(), start.date().month(), start.date().day());
    v.endDate = DateBox::Format(end.date().year(), end.date().month(), end.date().day());
    v.startHour = start.time().hour();
    v.startMinute = start.time().minute();
    v.endHour = end.time().hour();
    v.endMinute = end.time().minute();
    v.alarm.programBox = true;
    // An index, which has to come back as the same 5 when the event is loaded below.
    v.alarm.leadIndex = 5;
    QVERIFY(requests.CreateEvent(v, calendar));
    const LocalServiceProcess::Request created = LastSent(QStringLiteral("/calendars/"));
    QCOMPARE(created.method, QByteArray("POST"));
    QCOMPARE(created.path, u"/calendars/" + calendar.id + u"/events.xml");
    QCOMPARE(created.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(created.body, CalendarRequests::CreateEventBody(v, calendar).toUtf8());
    // Decoding the field on the receiving side catches an encoding mistake that the comparison
    // with the builder's own output would miss.
    QCOMPARE(created.Form().queryItemValue(QStringLiteral("event[title]"), QUrl::FullyDecoded), v.title);

    AlarmRequests alarms(m_t->session);
    QList<dataAlarm> due;
    QVERIFY(alarms.LoadAlarmList(due));
    // CreateEvent() reports only success, so the alarm list is where the test learns the id of the
    // new event. The list can hold other alarms, hence the search by title. The iterator is used
    // down to the last line, so due must not change in between.
    const auto mine =
        std::find_if(due.cbegin(), due.cend(), [&v](const dataAlarm &a) { return a.title == v.title; });
    QVERIFY(mine != due.cend());
    QVERIFY(mine->isEvent);
    QVERIFY(alarms.CheckAlarmItem(mine->id));
    const QString eventId = QString::number(mine->id);

    // Read it back into a fresh editor state, change the title and save.
    CalendarList editorList;
    QVERIFY(requests.LoadCalendars(editorList));
    EventValues read;
    QVERIFY(requests.LoadEvent(calendar.ItemData(), eventId, editorList, read));
    QCOMPARE(read.title, v.title);
    QCOMPARE(read.startDate, v.startDate);
    QCOMPARE(read.startHour, v.startHour);
    QVERIFY(read.alarm.hasServiceAlarm);
    QVERIFY(read.alarm.programBox);
    QCOMPARE(read.alarm.leadIndex, 5);
    // The index points into editorList and is checked before it is used with at(). The calendar
    // found there must be the one the event was created in.
    QVERIFY(read.calendarIndex >= 0);
    QCOMPARE(editorList.items.at(read.calendarIndex).ItemData(), calendar.ItemData());

    // A percent sign has to be escaped itself, or the service would decode this title wrongly.
    read.title = QStringLiteral("점심 100% 확정");
    const _comboItem &selected = editorList.items.at(read.calendarIndex);
    QVERIFY(requests.UpdateEvent(eventId, read, selected, ChangeScope::None));
    QCOMPARE(LastSent(QStringLiteral("/calendars/")).body,
             CalendarRequests::UpdateEventBody(read, selected, ChangeScope::None).toUtf8());
    // A fresh object, so the title compared below can only come from the service.
    EventValues again;
    QVERIFY(requests.LoadEvent(calendar.ItemData(), eventId, editorList, again));
    QCOMPARE(again.title, read.title);

    QVERIFY(requests.DeleteEvent(calendar.ItemData(), eventId, ChangeScope::None, QString()));
    QCOMPARE(LastSent(QStringLiteral("/calendars/")).body, QByteArray("&_method=delete"));
    // The same check returned true before the delete, so the service now reports the item as gone.
    QVERIFY(!alarms.CheckAlarmItem(mine->id));
}

void TestResourceService::memorials()
{
    CalendarRequests calendars(m_t->session);
    CalendarList list;
    QVERIFY(calendars.LoadCalendars(list));
    QVERIFY(list.RealCount() > 0);

    MemorialValues v;
    v.calendarId = list.items.at(0).id;
    v.title = QStringLiteral("할머니 생신");
    v.lunar = true;
    v.lunarYear = 2009;
    v.lunarMonth = 5;
    v.lunarDay = 30;
    // With the leap month set, the lunar date 2009, 5, 30 goes out as 2009-05-30L9.
    v.leapMonth = true;
    v.repeating = true;
    v.rrule = QStringLiteral("FREQ=YEARLY;INTERVAL=1;");
    // A bare scheme counts as no address. The check below expects an empty event[url], which
    // queryItemValue() also returns when the field is absent.
    v.url = QStringLiteral("http://");
    MemorialRequests memorials(m_t->session);
    QVERIFY(memorials.CreateMemorial(v));
    const LocalServiceProcess::Request sent = LastSent(QStringLiteral("/calendars/"));
    QCOMPARE(sent.path, u"/calendars/" + v.calendarId + u"/memorials.xml");
    QCOMPARE(sent.body, MemorialRequests::CreateBody(v).toUtf8());
    QCOMPARE(sent.Form().queryItemValue(QStringLiteral("meta[lunar_str]")), QStringLiteral("2009-05-30L9"));
    QCOMPARE(sent.Form().queryItemValue(QStringLiteral("event[url]")), QString());

    const QString lunar = memorials.SolarToLunar(QDate(2009, 4, 20));
    // The lunar date is worked out by the service, so only the year and the two-digit form are
    // fixed here.
    QVERIFY2(QRegularExpression(QStringLiteral("^2009년 \\d\\d월 \\d\\d일$")).match(lunar).hasMatch(),
             qPrintable(lunar));
    QCOMPARE(LastSent(QStringLiteral("/miscellany/")).body, QByteArray("solar=2009-04-20"));
}

// The record is new and has no id, and the sub to-do check answers that everything fits. The
// ampersand in the title must stay inside its field and not start another one.
void TestResourceService::todos()
{
    TodoRequests todos(m_t->session);
    TodoRecord r;
    r.title = QStringLiteral("보고서 & 발표");
    r.dueDate = DateBox::Format(2031, 3, 5);
    r.alarmChannels = 2;
    QCOMPARE(todos.CheckSubTodos(r), int(TodoRequests::kSubTodosFit));
    QVERIFY(todos.CreateTodo(r));
    const LocalServiceProcess::Request sent = LastSent(QStringLiteral("/todos"));
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QStringLiteral("/todos.xml"));
    QCOMPARE(sent.body, TodoRequests::CreateBody(r).toUtf8());
    QCOMPARE(sent.Form().queryItemValue(QStringLiteral("todo[title]"), QUrl::FullyDecoded), r.title);
}

// A dropped connection and an empty reply share 7004. The fault is stored as an int and cast back
// to the enum in the test.
void TestResourceService::alarmListFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("code");

    QTest::newRow("connection closed") << int(LocalServiceProcess::Fault::CloseConnection) << 7004;
    QTest::newRow("empty reply") << int(LocalServiceProcess::Fault::EmptyReply) << 7004;
    QTest::newRow("malformed") << int(LocalServiceProcess::Fault::MalformedXml) << 7005;
    QTest::newRow("error with type") << int(LocalServiceProcess::Fault::Error) << 4321;
    QTest::newRow("error without type") << int(LocalServiceProcess::Fault::ErrorWithoutType) << 7008;
}

void TestResourceService::alarmListFaults()
{
    QFETCH(int, fault);
    QFETCH(int, code);
    // Plans the fault for one request. The last argument is the type for the Error fault, which
    // comes back as the session's error code.
    QVERIFY(m_service.FailNext(QStringLiteral("/alarm/simple_list.xml"), LocalServiceProcess::Fault(fault), 1,
                               4321));
    AlarmRequests alarms(m_t->session);
    dataAlarm kept;
    kept.id = -7;
    QList<dataAlarm> list{kept};
    QVERIFY(!alarms.LoadAlarmList(list));
    QCOMPARE(m_t->session.LastError(), code);
    QCOMPARE(list.size(), 1);
    // The fault was for one request only.
    QVERIFY(alarms.LoadAlarmList(list));
    // A successful load also resets the error code left by the failed one.
    QCOMPARE(m_t->session.LastError(), 0);
}

// Checks the lookup and the counters against the ports the process reports, since these are not
// fixed in the test.
void TestResourceService::directoryAndCounters()
{
    AlarmRequests alarms(m_t->session);
    NotificationServer server;
    QVERIFY(alarms.LookupNotificationServer(LocalServiceProcess::DemoAccount(), server));
    QCOMPARE(server.port, m_service.NotifyPort());
    QVERIFY(!server.address.isEmpty());
    QCOMPARE(LastSent(QStringLiteral("/dxm/")).query, QStringLiteral("versiontype=&id=demo"));

    const CounterRefresh refresh =
        alarms.SetMailServer(QStringLiteral("127.0.0.1:") + QString::number(m_service.HttpPort()), false);
    QVERIFY(refresh.mailRead);
    QVERIFY(refresh.navigationRead);
    QVERIFY(!refresh.mail.announce);
    bool ok = false;
    // toInt() returns 0 for text that is not a number, which alone would pass the comparison, so
    // ok is tested as well. The conversion stands on the left because it sets ok.
    QVERIFY(refresh.navigation.schedule.toInt(&ok) >= 0 && ok);

    alarms.NotifyMessengerUse(true);
    // True is sent as flag=Y.
    QCOMPARE(LastSent(QStringLiteral("/Mail-bin/messenger_use.cgi")).query, QStringLiteral("flag=Y&type=C"));
}

// No display is needed, since the main function made here uses QCoreApplication.
QTEST_GUILESS_MAIN(TestResourceService)
#include "tst_resourceservice.moc"
