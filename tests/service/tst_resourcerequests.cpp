// The resource requests over a real HTTP exchange: verbs, addresses, headers and bodies as sent, and how
// each failure of the service reaches the caller.
#include "service/alarmrequests.h"
#include "service/calendarrequests.h"
#include "service/memorialrequests.h"
#include "service/todorequests.h"
#include "service/wirefields.h"

#include "servicetestsession.h"
#include "support/testhttpserver.h"

#include <QtTest>

namespace {

// Each test sets replies by path on a local test server, calls the request classes through a
// session pointed at it, and then checks the return value, the session's last error and the
// request the server recorded. init() makes a new server and session for every test and data row,
// so routes, recorded requests and error codes do not carry over. A route has to be set before the
// call that needs it, and Last() read before another request follows. Two tests also use a second
// session with no listener behind it to reach the connection failures.
TestHttpServer::Reply Xml(const QByteArray &body, int status = 200)
{
    // The type stays application/xml whatever the body holds, so a row with plain text or no body
    // at all tests the parsing and not the handling of another content type.
    TestHttpServer::Reply reply;
    reply.status = status;
    reply.contentType = "application/xml";
    reply.body = body;
    return reply;
}

// One read of the service, the path it asks for and a document that reads as success.
struct ReadCase
{
    // Compared with the recorded path, which is kept apart from the query, so it holds no question
    // mark.
    QByteArray path;
    // Must not be empty: errorStatusFailsEveryRead() takes an empty document as a sign that the
    // case was not found.
    QByteArray document;
    // Returns true only when the read succeeded. The port is needed by the mail count alone, whose
    // host is passed as text at run time.
    std::function<bool(ServiceSession &, quint16 port)> read;
};

// The keys double as row names and as the lookup key of the test, so renaming one changes both
// together. The map is built anew on each call, once for the rows and once in every row, which
// works because the readers capture nothing. QMap sorts its keys, so the rows run in alphabetical
// order and not in the order written here.
QMap<QString, ReadCase> ReadCases()
{
    // The fixture arrives as a QString, while a reply body is bytes, so it is encoded as UTF-8
    // here.
    const auto fixture = [](const char *name) { return Fixture(QString::fromLatin1(name)).toUtf8(); };
    QMap<QString, ReadCase> cases;
    cases[QStringLiteral("alarm list")] = {"/alarm/simple_list.xml", fixture("alarm_list.xml"),
                                           [](ServiceSession &s, quint16) {
                                               QList<dataAlarm> alarms;
                                               return AlarmRequests(s).LoadAlarmList(alarms);
                                           }};
    // SetMailServer() refreshes the navigation counts as well. This case has no route for them, so
    // it returns mailRead alone and ignores the other half.
    cases[QStringLiteral("mail count")] = {
        "/Mail-bin/api/maillist.cgi", fixture("maillist.xml"), [](ServiceSession &s, quint16 port) {
            AlarmRequests alarms(s);
            return alarms.SetMailServer(u"127.0.0.1:" + QString::number(port), false).mailRead;
        }};
    cases[QStringLiteral("navigation counts")] = {
        "/render/navigation_count.xml", fixture("navigation_count.xml"), [](ServiceSession &s, quint16) {
            NavigationCounts counts;
            return AlarmRequests(s).LoadNavigationCounts(counts);
        }};
    cases[QStringLiteral("directory")] = {
        "/dxm/sb_updatev2.xml", fixture("directory.xml"), [](ServiceSession &s, quint16) {
            NotificationServer server;
            return AlarmRequests(s).LookupNotificationServer(QStringLiteral("demo"), server);
        }};
    cases[QStringLiteral("calendars")] = {"/calendars/", fixture("calendars.xml"),
                                          [](ServiceSession &s, quint16) {
                                              CalendarList list;
                                              return CalendarRequests(s).LoadCalendars(list);
                                          }};
    cases[QStringLiteral("preference")] = {"/preference",
                                           "<preference><use-event-url>true</use-event-url></preference>",
                                           [](ServiceSession &s, quint16) {
                                               bool useEventUrl = false;
                                               return CalendarRequests(s).LoadPreference(useEventUrl);
                                           }};
    // The calendar list handed in is empty, so the event has to load even though calendar 9 is not
    // found in it.
    cases[QStringLiteral("event")] = {
        "/calendars/9/events/4021.xml", fixture("event_repeating.xml"), [](ServiceSession &s, quint16) {
            CalendarList list;
            EventValues values;
            return CalendarRequests(s).LoadEvent(9, QStringLiteral("4021"), list, values);
        }};
    cases[QStringLiteral("to-do")] = {"/todos/501.xml", fixture("todo.xml"), [](ServiceSession &s, quint16) {
                                          TodoRecord record;
                                          record.id = QStringLiteral("501");
                                          return TodoRequests(s).LoadTodo(record);
                                      }};
    // The address is built from parentId, 500, while the record's own id stays empty. The fixture
    // can be the same as for the plain to-do because only the success of the read counts here.
    cases[QStringLiteral("parent to-do")] = {"/todos/500.xml", fixture("todo.xml"),
                                             [](ServiceSession &s, quint16) {
                                                 TodoRecord record;
                                                 record.parentId = QStringLiteral("500");
                                                 return TodoRequests(s).LoadParentTodo(record);
                                             }};
    // The answer is a bare number and the method returns a code instead of a bool, so any code
    // other than kSubTodoCheckFailed means that the answer was read.
    cases[QStringLiteral("sub to-do check")] = {"/todos/501.xml", "0", [](ServiceSession &s, quint16) {
                                                    TodoRecord record;
                                                    record.id = QStringLiteral("501");
                                                    record.dueDate = QStringLiteral("2009년 03월 05일");
                                                    return TodoRequests(s).CheckSubTodos(record) !=
                                                           TodoRequests::kSubTodoCheckFailed;
                                                }};
    cases[QStringLiteral("memorial")] = {"/calendars/77/memorials/12.xml", fixture("memorial_lunar.xml"),
                                         [](ServiceSession &s, quint16) {
                                             MemorialValues values;
                                             values.calendarId = QStringLiteral("77");
                                             values.memorialId = QStringLiteral("12");
                                             return MemorialRequests(s).LoadMemorial(values);
                                         }};
    // The method returns the lunar date as text and signals failure with an empty string, hence
    // the test for a non-empty result.
    cases[QStringLiteral("solar to lunar")] = {
        "/miscellany/solar_to_lunar.xml", "<lunar><year>2009</year><month>3</month><day>25</day></lunar>",
        [](ServiceSession &s, quint16) {
            return !MemorialRequests(s).SolarToLunar(QDate(2009, 4, 20)).isEmpty();
        }};
    return cases;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestResourceRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void failedReadsSetTheErrorCode_data();
    void failedReadsSetTheErrorCode();
    void errorStatusFailsEveryRead_data();
    void errorStatusFailsEveryRead();
    void nothingListening();
    void writesSendTheFormAsBuilt();
    void writeRefusedByTheService();
    void deleteNeedsAReply();
    void sharedEventAlarmRidesInTheQuery();
    void itemCheckKeepsAlarmUnlessTold_data();
    void itemCheckKeepsAlarmUnlessTold();
    void signInCountersAndNotices();
    void mailHostMustBeAHost();
    void signOffNoticeWaitsLittle();
    void smsAndSubTodoQuestions();
    void memorialAndLunar();

private:
    // Declared ahead of m_t and therefore destroyed after it, so the session is gone before the
    // server it talks to.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<ServiceTestSession> m_t;
};

// Qt Test calls this before every test function and again before every data row. The session comes
// last because it takes its address from the started server.
void TestResourceRequests::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->Start());
    m_t = std::make_unique<ServiceTestSession>(m_server->Url(QString()));
}

// The rows fix the code for each way a reply with status 200 can fail: 7004 for no content, 7005
// for text that does not parse, and the number in TYPE when the service reports an error itself.
// When TYPE is missing or is not a number, as with "x", the code is 7008.
void TestResourceRequests::failedReadsSetTheErrorCode_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");

    QTest::newRow("empty reply") << QByteArray() << 7004;
    QTest::newRow("not XML") << QByteArray("Service Temporarily Unavailable") << 7005;
    // The id inside the record is complete, but the missing end tags still fail the whole reply.
    // No part of it may reach the caller's list.
    QTest::newRow("truncated") << QByteArray("<records><record><alarmable-id>5</alarmable-id>") << 7005;
    QTest::newRow("error with type") << QByteArray(
                                            "<records><ERROR TYPE=\"1234\" URL=\"http://x/\"/></records>")
                                     << 1234;
    QTest::newRow("error without type") << QByteArray("<records><ERROR/></records>") << 7008;
    QTest::newRow("error type not a number") << QByteArray("<records><ERROR TYPE=\"x\"/></records>") << 7008;
}

void TestResourceRequests::failedReadsSetTheErrorCode()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);

    m_server->Route("/alarm/simple_list.xml", Xml(body));
    m_server->Route("/calendars/", Xml(body));
    AlarmRequests alarms(m_t->session);
    // The list starts with one alarm so that the size check below can show that a failed load
    // leaves the caller's list as it was.
    dataAlarm kept;
    kept.id = 9;
    QList<dataAlarm> list{kept};
    QVERIFY(!alarms.LoadAlarmList(list));
    QCOMPARE(m_t->session.LastError(), code);
    QCOMPARE(list.size(), 1);

    // The calendar read gets the same bad body. It has to fail too and leave its list empty, and
    // its request must still have asked for XML in the query.
    CalendarRequests calendars(m_t->session);
    CalendarList calendarList;
    QVERIFY(!calendars.LoadCalendars(calendarList));
    QVERIFY(calendarList.items.isEmpty());
    QCOMPARE(m_server->Last().query, QByteArray("format=xml"));
}

// Every reader gets four rows, so the 12 cases make 48 runs. A reader added to ReadCases() is
// covered here without further work.
void TestResourceRequests::errorStatusFailsEveryRead_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("page"); // the server's HTML error page instead of the document

    // A web server's error page is well-formed enough for the XML cursor, so it used to read as an empty
    // answer; a document under an error status (a proxy's stale copy) is no answer either.
    const QStringList readers = ReadCases().keys();
    for (const QString &reader : readers) {
        // This row is the control: it shows that the route and the document are good, so a failure
        // in the other three rows comes from the status or the page.
        QTest::addRow("%s, 200", qPrintable(reader)) << reader << 200 << false;
        QTest::addRow("%s, 500 page", qPrintable(reader)) << reader << 500 << true;
        QTest::addRow("%s, 404 page", qPrintable(reader)) << reader << 404 << true;
        QTest::addRow("%s, 503 document", qPrintable(reader)) << reader << 503 << false;
    }
}

void TestResourceRequests::errorStatusFailsEveryRead()
{
    QFETCH(QString, reader);
    QFETCH(int, status);
    QFETCH(bool, page);
    const ReadCase c = ReadCases().value(reader);
    // value() returns a default ReadCase for an unknown name. Stopping here keeps the test from
    // calling its empty std::function, which would throw.
    QVERIFY(!c.document.isEmpty());
    TestHttpServer::Reply reply = Xml(c.document, status);
    if (page) {
        // The content type changes together with the body, as it would on a real error page. The
        // text names 500 in the 404 rows too; the status sent is the one set in the reply.
        reply.contentType = "text/html";
        reply.body = "<html><head><title>500 Internal Server Error</title></head>"
                     "<body><h1>Internal Server Error</h1></body></html>";
    }
    m_server->Route(c.path, reply);
    // Starts from a known value, so the code compared below can only have been set by this read.
    m_t->session.SetLastError(0);
    const bool ok = c.read(m_t->session, m_server->Port());
    const QList<TestHttpServer::Request> requests = m_server->Requests();
    // A read that failed before sending anything would pass the error rows, so the request must be
    // seen at the server. All requests are searched because one read can send several: the mail
    // count is followed by the navigation counts, and Last() would then be the wrong one.
    QVERIFY(std::any_of(requests.begin(), requests.end(),
                        [&](const TestHttpServer::Request &r) { return r.path == c.path; }));
    if (status < 400) {
        QVERIFY(ok);
    } else {
        QVERIFY(!ok);
        QCOMPARE(m_t->session.LastError(), int(ServiceSession::kErrorRequest));
    }
}

// A connection that cannot be made gives 7004, the same code as an empty reply, for list reads,
// item checks, the directory lookup and writes alike.
void TestResourceRequests::nothingListening()
{
    ServiceTestSession closed; // every host on a port nothing listens on
    AlarmRequests alarms(closed.session);
    QList<dataAlarm> list;
    QVERIFY(!alarms.LoadAlarmList(list));
    QCOMPARE(closed.session.LastError(), 7004);
    // With no connection the check returns false, whereas under a 500 page it returns true. The
    // code is 7004 in both cases, so the code alone does not tell them apart.
    QVERIFY(!alarms.CheckAlarmItem(5));
    QCOMPARE(closed.session.LastError(), 7004);
    NotificationServer server;
    QVERIFY(!alarms.LookupNotificationServer(QStringLiteral("demo"), server));
    QCOMPARE(closed.session.LastError(), 7004);

    CalendarRequests calendars(closed.session);
    EventValues v;
    // The event is left at its defaults because the call only has to get as far as the connection.
    QVERIFY(!calendars.CreateEvent(v, AddCategoryEntry()));
    QCOMPARE(closed.session.LastError(), 7004);
}

void TestResourceRequests::writesSendTheFormAsBuilt()
{
    // The service may confirm a write with an empty body; that is still a success.
    m_server->Route("/calendars/77/events.xml", Xml(QByteArray(), 201));
    // One route answers 201 and the other 200, so both statuses are shown to count as a successful
    // write.
    m_server->Route("/todos.xml", Xml(QByteArray(), 200));

    _comboItem calendar;
    calendar.id = QStringLiteral("77");
    EventValues v;
    v.title = QStringLiteral("A&B 회의");
    v.allDay = true;
    // Dates are held as the Korean text of the editor, with two-digit month and day.
    v.startDate = v.endDate = QStringLiteral("2009년 05월 12일");
    CalendarRequests calendars(m_t->session);
    QVERIFY(calendars.CreateEvent(v, calendar));

    // Kept as a copy, because the to-do request further down becomes the new Last().
    const TestHttpServer::Request sent = m_server->Last();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QByteArray("/calendars/77/events.xml"));
    QCOMPARE(sent.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // This only proves that the builder's text is sent unchanged. An encoding mistake in the
    // builder would be on both sides, so the next check compares with literal bytes.
    QCOMPARE(sent.body, CalendarRequests::CreateEventBody(v, calendar).toUtf8());
    // The ampersand in the title becomes %26, the space %20, and each Korean syllable three UTF-8
    // bytes, such as %ED%9A%8C for the first. The brackets in the field names stay as they are.
    QVERIFY(sent.body.startsWith("event[title]=A%26B%20%ED%9A%8C%EC%9D%98&event[calendar_id]=77&"));

    TodoRequests todos(m_t->session);
    TodoRecord todo;
    todo.title = QStringLiteral("보고서");
    QVERIFY(todos.CreateTodo(todo));
    QCOMPARE(m_server->Last().path, QByteArray("/todos.xml"));
    // Only the title was set. The record's defaults add priority 3 and no alarm, and the empty due
    // date is left out of the body.
    QCOMPARE(m_server->Last().body, QByteArray("todo[title]=%EB%B3%B4%EA%B3%A0%EC%84%9C&todo[priority]=3"
                                               "&meta[set_alarm]=false"));
}

void TestResourceRequests::writeRefusedByTheService()
{
    // An error status is no save: the editor must stay open with the user's text.
    m_server->Route("/todos/501", Xml("<html>Internal Server Error</html>", 500));
    TodoRequests todos(m_t->session);
    TodoRecord todo;
    todo.id = QStringLiteral("501");
    QVERIFY(!todos.UpdateTodo(todo));
    // The refused write reports 7004, the code that an empty reply or a missing connection gives
    // to a read.
    QCOMPARE(m_t->session.LastError(), 7004);
    // The update names its verb in a form field at the very end of the body. The text
    // "&_method=put" is 12 characters long, hence right(12).
    QCOMPARE(m_server->Last().body.right(12), QByteArray("&_method=put"));
}

// Unlike creating an event, deleting one counts as done only when the reply has a body. The same
// address is routed twice, first empty and then with content, to show both outcomes.
void TestResourceRequests::deleteNeedsAReply()
{
    CalendarRequests calendars(m_t->session);
    m_server->Route("/calendars/77/events/4021.xml", Xml(QByteArray()));
    // Deleting a single day of a repeating event needs the start of that day, so the scope and the
    // start time go ahead of the method field. The colons in the time are not escaped.
    QVERIFY(!calendars.DeleteEvent(77, QStringLiteral("4021"), ChangeScope::OneDay,
                                   QStringLiteral("2009-05-19T09:00:00")));
    QCOMPARE(m_server->Last().body,
             QByteArray("meta_event[modify_type]=oneday&meta_event[start_at]=2009-05-19T09:00:00"
                        "&_method=delete"));

    m_server->Route("/calendars/77/events/4021.xml", Xml("<ok/>"));
    // Without a scope no other field is sent, yet the method field keeps its leading ampersand.
    QVERIFY(calendars.DeleteEvent(77, QStringLiteral("4021"), ChangeScope::None, QString()));
    QCOMPARE(m_server->Last().body, QByteArray("&_method=delete"));
}

// The two calls place their fields differently. An update is a PUT with everything in the query
// and an empty body, while a create is a POST with only the type and id in the query and the alarm
// fields in the body.
void TestResourceRequests::sharedEventAlarmRidesInTheQuery()
{
    m_server->Route("/alarms/31", Xml(QByteArray()));
    m_server->Route("/alarms", Xml(QByteArray()));
    CalendarRequests calendars(m_t->session);
    EventAlarmState alarm;
    alarm.alarmId = QStringLiteral("31");
    alarm.programBox = true;
    // An index and not a time: 1 is sent as alarm[delta_sec]=300.
    alarm.leadIndex = 1;
    QVERIFY(calendars.UpdateEventAlarm(QStringLiteral("4021"), alarm));
    const TestHttpServer::Request put = m_server->Last();
    QCOMPARE(put.method, QByteArray("PUT"));
    QCOMPARE(put.path, QByteArray("/alarms/31"));
    // The update spells out the channels that are off with 0, including quillo, touch and gadget,
    // which the create below does not send.
    QCOMPARE(put.query,
             QByteArray("alarmable_type=event&alarmable_id=4021&alarm[delta_sec]=300&alarm[quillo]=0"
                        "&alarm[program]=1&alarm[touch]=0&alarm[gadget]=0&alarm[sms]=0"));
    QVERIFY(put.body.isEmpty());

    QVERIFY(calendars.CreateEventAlarm(QStringLiteral("4021"), alarm));
    QCOMPARE(m_server->Last().method, QByteArray("POST"));
    QCOMPARE(m_server->Last().query, QByteArray("alarmable_type=event&alarmable_id=4021"));
    QCOMPARE(m_server->Last().body, QByteArray("&alarm[delta_sec]=300&alarm[program]=1&alarm[sms]=0"));

    // A shared event with both boxes clear and no alarm yet: nothing goes out, and that is a success.
    m_server->ClearRequests();
    alarm.programBox = false;
    QVERIFY(calendars.CreateEventAlarm(QStringLiteral("4021"), alarm));
    QVERIFY(m_server->Requests().isEmpty());
}

// The check returns false only where the reply has an ERROR element. Under status 200 an empty or
// unreadable reply keeps the alarm and leaves the error code at 0.
void TestResourceRequests::itemCheckKeepsAlarmUnlessTold_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("code");

    QTest::newRow("empty reply") << QByteArray() << 200 << true << 0;
    QTest::newRow("not XML") << QByteArray("oops") << 200 << true << 0;
    QTest::newRow("the event") << QByteArray("<event><id>5</id></event>") << 200 << true << 0;
    QTest::newRow("error") << QByteArray("<event><ERROR TYPE=\"404\"/></event>") << 200 << false << 404;
    // An ERROR element is read under an error status too. It makes this 404 an answer about the
    // item, with code 404, while the page below has no such element and gives 7004.
    QTest::newRow("error under 404") << QByteArray("<response><ERROR TYPE=\"404\"/></response>") << 404
                                     << false << 404;
    // A server's error page is a failed read, not a word about the item: the alarm stays.
    QTest::newRow("500 page") << QByteArray("<html><body>Internal Server Error</body></html>") << 500 << true
                              << 7004;
}

void TestResourceRequests::itemCheckKeepsAlarmUnlessTold()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, exists);
    QFETCH(int, code);
    // Item 5 is looked up as an event, by a plain GET on its own address.
    m_server->Route("/events/5.xml", Xml(body, status));
    AlarmRequests alarms(m_t->session);
    QCOMPARE(alarms.CheckAlarmItem(5), exists);
    QCOMPARE(m_t->session.LastError(), code);
    QCOMPARE(m_server->Last().method, QByteArray("GET"));
}

// The steps follow one sign-in and depend on their order, because AlarmRequests keeps state
// between calls. The announcement is pending after the directory lookup, the first successful mail
// count uses it up, and the mail requests need the host given to SetMailServer().
void TestResourceRequests::signInCountersAndNotices()
{
    m_server->Route("/dxm/sb_updatev2.xml", Xml(Fixture(QStringLiteral("directory.xml")).toUtf8()));
    m_server->Route("/Mail-bin/api/maillist.cgi", Xml(Fixture(QStringLiteral("maillist.xml")).toUtf8()));
    m_server->Route("/render/navigation_count.xml",
                    Xml(Fixture(QStringLiteral("navigation_count.xml")).toUtf8()));
    m_server->Route("/Mail-bin/messenger_use.cgi", Xml("OK"));

    AlarmRequests alarms(m_t->session);
    NotificationServer server;
    QVERIFY(alarms.LookupNotificationServer(QStringLiteral("kim&id=other"), server));
    QCOMPARE(server.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(server.port, quint16(7100));
    // The user id cannot add a query field of its own.
    QCOMPARE(m_server->Last().query, QByteArray("versiontype=&id=kim%26id%3Dother"));
    QVERIFY(alarms.IsMailAnnouncementPending());

    // No mail request before the mail server is known.
    m_server->ClearRequests();
    MailCount count;
    // The call fails without using up the pending announcement, which is still there for the first
    // real count below.
    QVERIFY(!alarms.LoadMailCount(true, count));
    alarms.NotifyMessengerUse(true);
    QVERIFY(m_server->Requests().isEmpty());

    const QString host = QStringLiteral("127.0.0.1:") + QString::number(m_server->Port());
    // One call stores the host and reads both counters. Each has its own flag, so a failure of one
    // does not hide the result of the other.
    const CounterRefresh refresh = alarms.SetMailServer(host, true);
    QVERIFY(refresh.mailRead);
    QCOMPARE(refresh.mail.text, QStringLiteral("999"));
    QVERIFY(refresh.mail.announce);
    QVERIFY(refresh.navigationRead);
    QCOMPARE(refresh.navigation.schedule, QStringLiteral("99"));
    QVERIFY(!alarms.IsMailAnnouncementPending());
    QCOMPARE(alarms.MailListUrl(), u"http://" + host + u"/Mail-bin/api/maillist.cgi");

    // Only the first count after the sign-in announces.
    QVERIFY(alarms.LoadMailCount(true, count));
    QVERIFY(!count.announce);

    // False is sent as flag=N. The notice returns nothing, so the recorded request is the only
    // thing to check.
    alarms.NotifyMessengerUse(false);
    QCOMPARE(m_server->Last().path, QByteArray("/Mail-bin/messenger_use.cgi"));
    QCOMPARE(m_server->Last().query, QByteArray("flag=N&type=C"));
}

void TestResourceRequests::mailHostMustBeAHost()
{
    AlarmRequests alarms(m_t->session);
    // Joined to the mail path, this text would supply a path of its own and push the real one into
    // the value of x. It is refused whole, and the stored host stays empty.
    const CounterRefresh refresh = alarms.SetMailServer(QStringLiteral("evil.example/steal?x="), true);
    QVERIFY(!refresh.mailRead);
    QVERIFY(alarms.MailServerHost().isEmpty());
    // The navigation counts would have gone to this server, so an empty record shows that the
    // refused host stops that half of the refresh as well.
    QVERIFY(m_server->Requests().isEmpty());
}

void TestResourceRequests::signOffNoticeWaitsLittle()
{
    // The logout tells the mail server and goes on; a service that never answers holds it up for the
    // notice's own short time-out, not the session's.
    HttpOptions options = m_t->http.Options();
    // Set far above the limit checked below. A notice that used the session's time-out would hold
    // the test for about 30 seconds and fail it.
    options.totalTimeoutMs = 30000;
    m_t->http.SetOptions(options);
    AlarmRequests alarms(m_t->session);
    // No counter routes are set, so both reads fail, but the host is kept all the same and the
    // notice can be sent.
    alarms.SetMailServer(QStringLiteral("127.0.0.1:") + QString::number(m_server->Port()), false);
    TestHttpServer::Reply stalled;
    stalled.stall = true;
    m_server->Route("/Mail-bin/messenger_use.cgi", stalled);
    QElapsedTimer clock;
    clock.start();
    alarms.NotifyMessengerUse(false);
    // The extra 2000 ms allow for a slow machine. The measured time is printed on failure.
    QVERIFY2(clock.elapsed() < WireFields::kNoticeTimeoutMs + 2000,
             qPrintable(QString::number(clock.elapsed())));
    // Shows that the notice really went out; a call that returned at once without sending would
    // pass the time check too.
    QCOMPARE(m_server->Last().path, QByteArray("/Mail-bin/messenger_use.cgi"));
    // Ends the held exchange before the server is replaced or destroyed.
    m_server->ReleaseStalled();
}

// The SMS question is answered with no only when the service says so. An empty reply and a missing
// connection both count as authorized.
void TestResourceRequests::smsAndSubTodoQuestions()
{
    m_server->Route("/preference/sms_authorize", Xml("authorized false"));
    m_server->Route("/todos/501.xml", Xml("1"));
    CalendarRequests calendars(m_t->session);
    QVERIFY(!calendars.CheckSmsAuthorization());
    m_server->Route("/preference/sms_authorize", Xml(QByteArray()));
    QVERIFY(calendars.CheckSmsAuthorization());

    TodoRequests todos(m_t->session);
    TodoRecord todo;
    todo.id = QStringLiteral("501");
    todo.dueDate = QStringLiteral("2009년 03월 05일");
    // The reply "1" is turned into kSubTodoDueLater.
    QCOMPARE(todos.CheckSubTodos(todo), int(TodoRequests::kSubTodoDueLater));
    // The Korean due date is rewritten as 2009-03-05 for the query, and 3 is the priority of an
    // untouched record.
    QCOMPARE(m_server->Last().query, QByteArray("sub_duedate=2009-03-05&sub_priority=3"));

    ServiceTestSession closed;
    // A failed request has a code of its own, so the caller cannot take it for an answer about the
    // sub to-dos.
    QCOMPARE(TodoRequests(closed.session).CheckSubTodos(todo), int(TodoRequests::kSubTodoCheckFailed));
    QVERIFY(CalendarRequests(closed.session).CheckSmsAuthorization());
}

void TestResourceRequests::memorialAndLunar()
{
    m_server->Route("/calendars/77/memorials/12.xml",
                    Xml(Fixture(QStringLiteral("memorial_lunar.xml")).toUtf8()));
    m_server->Route("/calendars/77/memorials.xml", Xml(QByteArray()));
    m_server->Route("/miscellany/solar_to_lunar.xml",
                    Xml("<lunar><year>2009</year><month>3</month><day>25</day></lunar>"));

    MemorialRequests memorials(m_t->session);
    MemorialValues v;
    // The two ids are input to LoadMemorial(): they make up the address, and the rest of the
    // values is filled from the reply.
    v.calendarId = QStringLiteral("77");
    v.memorialId = QStringLiteral("12");
    QVERIFY(memorials.LoadMemorial(v));
    QCOMPARE(v.title, QStringLiteral("할머니 생신"));

    // A memorial write is only done when the service answers with something.
    QVERIFY(!memorials.CreateMemorial(v));
    // The new memorial is posted to the calendar's collection, so the memorial id still held in
    // the values does not appear in the address.
    QCOMPARE(m_server->Last().path, QByteArray("/calendars/77/memorials.xml"));

    // The reply gives month 3 and day 25 as plain numbers; the result pads them to two digits and
    // puts them in the editor's date form.
    QCOMPARE(memorials.SolarToLunar(QDate(2009, 4, 20)), QStringLiteral("2009년 03월 25일"));
    QCOMPARE(m_server->Last().method, QByteArray("POST"));
    QCOMPARE(m_server->Last().body, QByteArray("solar=2009-04-20"));

    m_server->Route("/miscellany/solar_to_lunar.xml", Xml("<lunar><ERROR TYPE=\"5\"/></lunar>"));
    // An ERROR element gives an empty string, so the earlier result for the same date is not
    // returned again.
    QVERIFY(memorials.SolarToLunar(QDate(2009, 4, 20)).isEmpty());
}

// The main function made here uses QCoreApplication, so sockets have an event loop and no display
// is needed. The moc output is included below because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestResourceRequests)
#include "tst_resourcerequests.moc"
