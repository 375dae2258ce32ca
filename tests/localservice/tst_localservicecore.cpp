// The service's own building blocks that need no running server: repeat rules, the program's date forms,
// form decoding and the notification words.

#include "agenda.h"
#include "connectionguard.h"
#include "formdata.h"
#include "notifyserver.h"
#include "recurrence.h"
#include "routetable.h"
#include "servicestore.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orvosvc;

// Checks the service's building blocks directly in the test process, without starting a server.
// Most checks are table driven: a slot ending in _data fills rows, and Qt Test runs the slot of
// the same name once for each row, which fetches its columns by name. The connection guard is
// tried on real loopback sockets, and the store on SQLite files in temporary directories. No slot
// keeps state in the class, so each one can run alone or in another order.
class TestLocalServiceCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void occurrences_data();
    void occurrences();
    void unreadableRulesAreRefused_data();
    void unreadableRulesAreRefused();
    void ruleEndingOnReplacesUntil();
    void wireDateTimes_data();
    void wireDateTimes();
    void formDecoding();
    void notifyWordsCannotBreakTheLine();
    void routeLookup_data();
    void routeLookup();
    void connectionGuardCutsSlowAndSurplusConnections();
    void decadesLongSeriesLooksBackOneYear();
    void deletedIdsAreNeverGivenAgain_data();
    void deletedIdsAreNeverGivenAgain();
    void demoEventsHaveTimesTheEditorTakes();
};

// Each row gives a rule, the first day of its series and a window that includes both end days. The
// expected list is in date order and holds only days that are both in the window and not before
// the start.
void TestLocalServiceCore::occurrences_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDate>>("expected");

    // Steps count from the start: 25 and 27 February, then 1 March. The next one, 3 March, lies
    // past the window's end, and the window's first day, 24 February, gives nothing because the
    // series has not begun.
    QTest::newRow("every second day")
        << "FREQ=DAILY;INTERVAL=2" << QDate(2009, 2, 25) << QDate(2009, 2, 24) << QDate(2009, 3, 2)
        << QList<QDate>{QDate(2009, 2, 25), QDate(2009, 2, 27), QDate(2009, 3, 1)};
    // 25 February 2009 is a Wednesday, so Monday the 23rd is in the window but before the start
    // and is left out. Wednesday 4 March is the UNTIL day itself and still counts. The semicolon
    // at the end must not upset the reading.
    QTest::newRow("weekly on two days, until inclusive")
        << "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;UNTIL=20090304T000000Z;" << QDate(2009, 2, 25)
        << QDate(2009, 2, 1) << QDate(2009, 3, 31)
        << QList<QDate>{QDate(2009, 2, 25), QDate(2009, 3, 2), QDate(2009, 3, 4)};
    // The start is a Wednesday and is not itself an occurrence, since the rule names only Friday.
    // Its week gives 27 February, the week of 6 March is skipped, and 13 March follows.
    QTest::newRow("every other week counts from the start week")
        << "FREQ=WEEKLY;INTERVAL=2;BYDAY=FR" << QDate(2009, 2, 25) << QDate(2009, 2, 25) << QDate(2009, 3, 15)
        << QList<QDate>{QDate(2009, 2, 27), QDate(2009, 3, 13)};
    // February 2009 has four Tuesdays (3, 10, 17, 24), so week 5 falls back to the 24th instead of
    // giving nothing. March has five, and there the fifth is also the last, the 31st.
    QTest::newRow("monthly second and last tuesday (week 5)")
        << "FREQ=MONTHLY;INTERVAL=1;BYDAY=2TU,5TU" << QDate(2009, 2, 1) << QDate(2009, 2, 1)
        << QDate(2009, 3, 31)
        << QList<QDate>{QDate(2009, 2, 10), QDate(2009, 2, 24), QDate(2009, 3, 10), QDate(2009, 3, 31)};
    // A month day of -1 counts from the end of the month, giving 31 January and 30 April. The
    // interval of 3 passes over February and March. 30 April is also the window's last day, so
    // this row shows that the end is included.
    QTest::newRow("quarterly on the 15th and the last day")
        << "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=15,-1" << QDate(2009, 1, 15) << QDate(2009, 1, 1)
        << QDate(2009, 4, 30)
        << QList<QDate>{QDate(2009, 1, 15), QDate(2009, 1, 31), QDate(2009, 4, 15), QDate(2009, 4, 30)};
    QTest::newRow("yearly in march on the first")
        << "FREQ=YEARLY;INTERVAL=1;BYMONTH=3;BYMONTHDAY=1" << QDate(2009, 3, 1) << QDate(2009, 1, 1)
        << QDate(2011, 12, 31) << QList<QDate>{QDate(2009, 3, 1), QDate(2010, 3, 1), QDate(2011, 3, 1)};
    // The window opens the day after the start, which drops 1 January but must not move the count:
    // 100, 200 and 300 days after 1 January are 11 April, 20 July and 28 October.
    QTest::newRow("every 100 days") << "FREQ=DAILY;INTERVAL=100;" << QDate(2009, 1, 1) << QDate(2009, 1, 2)
                                    << QDate(2009, 12, 31)
                                    << QList<QDate>{QDate(2009, 4, 11), QDate(2009, 7, 20),
                                                    QDate(2009, 10, 28)};
}

void TestLocalServiceCore::occurrences()
{
    QFETCH(QString, rule);
    QFETCH(QDate, start);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QDate>, expected);
    const auto parsed = RepeatRule::Parse(rule);
    // QVERIFY leaves the slot when it fails, so the dereference below is reached only with a rule
    // that was read.
    QVERIFY(parsed);
    QCOMPARE(parsed->Occurrences(start, from, to), expected);
}

// Each row spoils one thing in the rule. The parser must refuse the whole rule and not drop the
// bad field, because the remainder would describe a different series.
void TestLocalServiceCore::unreadableRulesAreRefused_data()
{
    QTest::addColumn<QString>("rule");
    QTest::newRow("empty") << "";
    QTest::newRow("no FREQ") << "INTERVAL=2";
    QTest::newRow("unknown FREQ") << "FREQ=HOURLY";
    QTest::newRow("interval 0") << "FREQ=DAILY;INTERVAL=0";
    QTest::newRow("bad weekday") << "FREQ=WEEKLY;BYDAY=XX";
    // If only the damaged end date were ignored, this would turn into a daily series without an
    // end.
    QTest::newRow("bad until") << "FREQ=DAILY;UNTIL=2009XX01T000000Z";
    QTest::newRow("field without value") << "FREQ=DAILY;INTERVAL";
}

void TestLocalServiceCore::unreadableRulesAreRefused()
{
    QFETCH(QString, rule);
    QVERIFY(!RepeatRule::Parse(rule));
}

// Ending a series on a day rewrites its rule text: the other fields keep their order and values,
// and the result holds exactly one UNTIL, at the end and without a closing semicolon.
void TestLocalServiceCore::ruleEndingOnReplacesUntil()
{
    // The old end, 31 December, must disappear and not stand beside the new one, 3 March.
    QCOMPARE(RuleEndingOn(QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=WE;UNTIL=20091231T000000Z;"),
                          QDate(2009, 3, 3)),
             QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=WE;UNTIL=20090303T000000Z"));
    // A rule that had no end gains one, with the semicolon that separates it from the last field.
    QCOMPARE(RuleEndingOn(QStringLiteral("FREQ=DAILY;INTERVAL=1"), QDate(2009, 3, 3)),
             QStringLiteral("FREQ=DAILY;INTERVAL=1;UNTIL=20090303T000000Z"));
}

// The accepted spellings differ in dashes, time and zone, yet must give the same local date and
// time. Text that cannot be read gives an invalid QDateTime, not a best guess.
void TestLocalServiceCore::wireDateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime morning(QDate(2009, 2, 25), QTime(9, 30));
    // A date without a time means midnight at the start of that day.
    QTest::newRow("compact date") << "20090225" << QDateTime(QDate(2009, 2, 25), QTime(0, 0));
    QTest::newRow("dashed date") << "2009-02-25" << QDateTime(QDate(2009, 2, 25), QTime(0, 0));
    QTest::newRow("bridge form, dashes removed") << "20090225T09:30:00" << morning;
    QTest::newRow("tool tip form") << "2009-02-25T09:30:00" << morning;
    // The offset is dropped and not applied: 09:30+09:00 stays 09:30 whatever zone the machine is
    // in.
    QTest::newRow("with zone offset") << "2009-02-25T09:30:00+09:00" << morning;
    QTest::newRow("editor start_at") << "20090225T09:30:00" << morning;
    // The form is right but February has no 30th day, so the date must not roll over into March.
    QTest::newRow("not a date") << "2009-02-30" << QDateTime();
    // A readable date does not rescue an unreadable time; falling back to midnight here would
    // silently move an event.
    QTest::newRow("time too short") << "20090225T9" << QDateTime();
    QTest::newRow("garbage") << "tomorrow" << QDateTime();
}

void TestLocalServiceCore::wireDateTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(ParseWireDateTime(text), expected);
}

void TestLocalServiceCore::formDecoding()
{
    // The program's repeat keys carry "&&"; a title may hold an encoded "&" and "=".
    const FormData f("event[title]=%ED%9A%8C%EC%9D%98+A%26B%3D1&meta[set_repeat]=true&repeat[setting]=true&&"
                     "repeat[rrule]=FREQ=DAILY;INTERVAL=1;&empty=&stray=100%");
    // Splitting at "&" and "=" has to come before percent decoding. Decoded first, %26 and %3D
    // would cut the title off after "A". The plus sign becomes a space, and the bytes are read as
    // UTF-8.
    QCOMPARE(f.Value(QStringLiteral("event[title]")), QStringLiteral("회의 A&B=1"));
    // Only the first "=" separates name from value, so those inside the rule stay. The empty piece
    // between the two "&" signs before this key must not become part of its name.
    QCOMPARE(f.Value(QStringLiteral("repeat[rrule]")), QStringLiteral("FREQ=DAILY;INTERVAL=1;"));
    QVERIFY(f.Flag(QStringLiteral("repeat[setting]")));
    // A field sent without a value is present all the same, which Value alone could not tell from
    // a field that was not sent.
    QVERIFY(f.Has(QStringLiteral("empty")));
    QCOMPARE(f.Value(QStringLiteral("empty")), QString());
    // A percent sign with no two hex digits after it is kept as it stands.
    QCOMPARE(f.Value(QStringLiteral("stray")), QStringLiteral("100%"));
}

void TestLocalServiceCore::notifyWordsCannotBreakTheLine()
{
    // Blanks are written as %20 so that the text stays one word, and the CR LF pair turns into a
    // single %20. Left in, it would end the line and let "OUT" begin a new one. The Korean letters
    // stay plain UTF-8.
    QCOMPARE(NotifyServer::Word(QStringLiteral("회의 자료\r\nOUT"), QStringLiteral("x")),
             QStringLiteral("회의%20자료%20OUT").toUtf8());
    // Text made only of blanks counts as no text, so the second argument is used, and it is
    // encoded in the same way.
    QCOMPARE(NotifyServer::Word(QStringLiteral("  "), QStringLiteral("(제목 없음)")),
             QStringLiteral("(제목%20없음)").toUtf8());
}

// The route numbers follow the order of the Add calls in routeLookup, so inserting a route there
// shifts the numbers here. Parameters are written as name=value and joined by blanks; a tail match
// is named "*".
void TestLocalServiceCore::routeLookup_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("route"); // index of the matching route, -1: none
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("allowed");

    QTest::newRow("literal") << QByteArray("GET") << "/preference" << 0 << ""
                             << "";
    QTest::newRow("trailing slash is the same path") << QByteArray("GET") << "/preference/" << 0 << ""
                                                     << "";
    QTest::newRow("named segments with an ending")
        << QByteArray("GET") << "/calendars/7/events/42.xml" << 1 << "cid=7 id=42"
        << "";
    // The ".xml" is part of the pattern, so without it the path is unknown. The list of allowed
    // verbs is then empty as well, unlike for a known path with a wrong verb.
    QTest::newRow("ending missing") << QByteArray("GET") << "/calendars/7/events/42" << -1 << ""
                                    << "";
    // A named part may match nothing, so the handler gets an empty id and not a failed lookup.
    QTest::newRow("empty before the ending")
        << QByteArray("GET") << "/calendars/7/events/.xml" << 1 << "cid=7 id="
        << "";
    // Route 1 fits the path but not the verb, so the search has to go on to route 2, which lists
    // PUT and DELETE.
    QTest::newRow("second route for other verbs")
        << QByteArray("DELETE") << "/calendars/7/events/42.xml" << 2 << "cid=7 id=42"
        << "";
    // With no route for the verb, the verbs of both routes that fit the path are gathered in the
    // order they were added.
    QTest::newRow("known path, other verb") << QByteArray("PATCH") << "/calendars/7/events/42.xml" << -1 << ""
                                            << "GET, PUT, DELETE";
    // A tail also matches zero segments, and its parameter is then present but empty.
    QTest::newRow("tail takes nothing") << QByteArray("POST") << "/event" << 3 << "*="
                                        << "";
    QTest::newRow("tail takes the rest") << QByteArray("GET") << "/event/edit/5/x" << 3 << "*=edit/5/x"
                                         << "";
    QTest::newRow("longer path") << QByteArray("GET") << "/preference/x" << -1 << ""
                                 << "";
    QTest::newRow("root") << QByteArray("GET") << "/" << 4 << ""
                          << "";
}

void TestLocalServiceCore::routeLookup()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(int, route);
    QFETCH(QString, params);
    QFETCH(QString, allowed);

    RouteTable table;
    // The handlers are never called here; the test only looks at whether a match carries one.
    const auto none = [](RouteBase &) {};
    table.Add("GET", "/preference", none);
    table.Add("GET", "/calendars/{cid}/events/{id}.xml", none);
    table.Add("PUT,DELETE", "/calendars/{cid}/events/{id}.xml", none);
    table.Add("*", "/event/*", none);
    table.Add("GET", "/", none);

    // Skipping empty parts is what makes "/preference/" equal to "/preference" and turns "/" into
    // an empty list, which the root route must match.
    const RouteTable::Match m = table.Find(verb, path.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    QCOMPARE(m.index, route);
    // A handler must come with a match and only with a match, so a caller can test either the
    // pointer or the index.
    QCOMPARE(m.handler != nullptr, route >= 0);
    QStringList got;
    for (auto it = m.params.cbegin(); it != m.params.cend(); ++it)
        got.append(it.key() + QLatin1Char('=') + it.value());
    QCOMPARE(got.join(QLatin1Char(' ')), params);
    QCOMPARE(m.allowed.join(QLatin1String(", ")), allowed);
}

namespace {

// A loopback listener and `count` connected pairs (client end, accepted end).
struct Sockets
{
    int listener = -1;
    int port = 0;
    std::vector<std::pair<int, int>> pairs;
    explicit Sockets(int count)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The port in the zeroed address is 0, so the system picks a free one and parallel test
        // runs do not collide.
        bind(listener, reinterpret_cast<sockaddr *>(&a), len);
        listen(listener, 64);
        // This reads the chosen port back into the same address, which the clients below then
        // connect to.
        getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        for (int i = 0; i < count; ++i) {
            const int client = socket(AF_INET, SOCK_STREAM, 0);
            // The connection completes through the listener's queue before accept is called, so
            // one thread can play both ends. Accepting after each connect keeps the two ends of a
            // pair together.
            connect(client, reinterpret_cast<sockaddr *>(&a), sizeof a);
            pairs.push_back({client, accept(listener, nullptr, nullptr)});
            QTest::qWait(5); // distinct ages, oldest first
        }
    }
    // The descriptors belong to this object. The server ends are closed here too, even those the
    // guard has shut down.
    ~Sockets()
    {
        for (const auto &p : pairs) {
            close(p.first);
            close(p.second);
        }
        close(listener);
    }
    // Whether the server end of pair `i` was shut down (its client reads the end of the stream).
    bool Cut(size_t i) const
    {
        char byte;
        // No test sends any data, so recv gives 0 only at the end of the stream. An open
        // connection gives -1 at once, because MSG_DONTWAIT keeps the call from blocking.
        return recv(pairs[i].first, &byte, 1, MSG_DONTWAIT) == 0;
    }
    std::string PeerAddress() const { return "127.0.0.1"; }
    // The client's own port is the peer port seen from the server end, and together with the
    // address it names the connection to Begin and End.
    int PeerPort(size_t i) const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(pairs[i].first, reinterpret_cast<sockaddr *>(&a), &len);
        return ntohs(a.sin_port);
    }
};

} // namespace

void TestLocalServiceCore::connectionGuardCutsSlowAndSurplusConnections()
{
    {
        // One user may keep three connections waiting: the newest two of five go.
        Sockets s(5);
        // The deadline of 60000 ms is far beyond this test's run time, so only the limit of three
        // can cut anything.
        ConnectionGuard guard(60000, 3);
        guard.Start({s.port});
        // The ports given to Start stay in force after Stop, and the test calls Scan itself, so it
        // decides when connections are judged.
        guard.Stop();
        guard.Scan();
        // Gives the shutdown time to reach the client ends before they are read.
        QTest::qWait(20);
        QCOMPARE(QList<bool>({s.Cut(0), s.Cut(1), s.Cut(2), s.Cut(3), s.Cut(4)}),
                 QList<bool>({false, false, false, true, true}));
    }
    {
        // Past the deadline every waiting connection goes, but not one that is being answered.
        Sockets s(3);
        // A limit of ten leaves three connections alone, so here only the 150 ms deadline can cut.
        ConnectionGuard guard(150, 10);
        guard.Start({s.port});
        guard.Stop();
        guard.Scan();
        // Marks the middle connection as being answered before its deadline passes, which exempts
        // it from the scan after the wait.
        guard.Begin(s.PeerAddress(), s.PeerPort(1));
        QTest::qWait(250);
        guard.Scan();
        QTest::qWait(20);
        QCOMPARE(QList<bool>({s.Cut(0), s.Cut(1), s.Cut(2)}), QList<bool>({true, false, true}));
        // Once answered, its clock starts again.
        guard.End(s.PeerAddress(), s.PeerPort(1));
        // Counted from its opening this connection is more than 250 ms old, so it would be cut
        // here if End did not start its time afresh.
        guard.Scan();
        QVERIFY(!s.Cut(1));
    }
}

void TestLocalServiceCore::decadesLongSeriesLooksBackOneYear()
{
    // A daily series whose every occurrence lasts a century overlaps itself on every day; a month's page
    // lists the occurrences of the last year and the month, not thirty thousand.
    Item it;
    it.kind = Item::Kind::Event;
    it.startAt = QStringLiteral("1950-01-01T09:00:00");
    it.endAt = QStringLiteral("2050-01-01T09:00:00");
    it.rrule = QStringLiteral("FREQ=DAILY");
    const QList<Occurrence> occ = OccurrencesBetween({it}, QDate(2009, 2, 1), QDate(2009, 2, 28));
    // One occurrence starts on each day from kMaxLookBackDays before 1 February up to 28 February:
    // the look-back days plus the 28 of the month. The two checks below pin the ends, so a shifted
    // range of the same length fails too.
    QCOMPARE(occ.size(), int(kMaxLookBackDays) + 28);
    QCOMPARE(occ.first().start.date(), QDate(2009, 2, 1).addDays(-kMaxLookBackDays));
    QCOMPARE(occ.last().start.date(), QDate(2009, 2, 28));
}

// The tables as stores made before ids were AUTOINCREMENT have them, with one to-do deleted.
static bool WriteStoreWithReusableIds(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // Without AUTOINCREMENT, SQLite hands out the highest id in the table plus one. With 25
    // deleted and 24 left, the next item would be 25 again. The insert trigger would then replace
    // the change row for 25, and the record of the deletion would be lost.
    const char *sql = R"sql(
CREATE TABLE accounts(id TEXT PRIMARY KEY, name TEXT NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL);
CREATE TABLE calendars(
    id INTEGER PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL, color TEXT NOT NULL, status TEXT NOT NULL, writable INTEGER NOT NULL,
    visible INTEGER NOT NULL, service_type INTEGER NOT NULL, alarm_type INTEGER NOT NULL,
    delta_sec INTEGER NOT NULL, source_id TEXT NOT NULL);
CREATE TABLE items(
    id INTEGER PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind TEXT NOT NULL, calendar_id INTEGER NOT NULL, title TEXT NOT NULL, allday INTEGER NOT NULL,
    start_at TEXT NOT NULL, end_at TEXT NOT NULL, url TEXT NOT NULL, description TEXT NOT NULL,
    completed_at TEXT NOT NULL, rrule TEXT NOT NULL, exdates TEXT NOT NULL, has_alarm INTEGER NOT NULL,
    alarm_type INTEGER NOT NULL, delta_sec INTEGER NOT NULL, class_type INTEGER NOT NULL,
    lunar_on TEXT NOT NULL, priority INTEGER NOT NULL, due_on TEXT NOT NULL, parent_id INTEGER NOT NULL);
CREATE INDEX items_account ON items(account, kind);
CREATE TABLE changes(
    item_id INTEGER PRIMARY KEY, account TEXT NOT NULL, kind TEXT NOT NULL, changed_at TEXT NOT NULL,
    deleted INTEGER NOT NULL);
CREATE TRIGGER items_inserted AFTER INSERT ON items BEGIN
    INSERT OR REPLACE INTO changes VALUES(NEW.id, NEW.account, NEW.kind,
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 0);
END;
CREATE TRIGGER items_deleted AFTER DELETE ON items BEGIN
    INSERT OR REPLACE INTO changes VALUES(OLD.id, OLD.account, OLD.kind,
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 1);
END;
INSERT INTO accounts VALUES('demo', 'Demo', x'00', x'00');
INSERT INTO calendars VALUES(1, 'demo', '내 캘린더', '#f00', 'NORMAL', 1, 1, 0, 0, 600, '');
INSERT INTO items VALUES(24, 'demo', 'E', 1, '회의', 0, '2026-12-18T10:00:00', '2026-12-18T11:00:00',
    '', '', '', '', '', 0, 0, 600, 0, '', 3, '', 0);
INSERT INTO items VALUES(25, 'demo', 'T', 1, '보고서', 0, '', '', '', '', '', '', '', 0, 0, 600, 0, '',
    3, '2026-12-19', 0);
DELETE FROM items WHERE id = 25;
)sql";
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // The file is closed whether or not the statements worked, so the store under test later opens
    // it with no other connection on it.
    sqlite3_close(db);
    return ok;
}

void TestLocalServiceCore::deletedIdsAreNeverGivenAgain_data()
{
    QTest::addColumn<bool>("oldStore");
    QTest::newRow("new store") << false;
    QTest::newRow("store from before AUTOINCREMENT") << true;
}

void TestLocalServiceCore::deletedIdsAreNeverGivenAgain()
{
    QFETCH(bool, oldStore);
    // Declared before the store, so the store is destroyed first and the directory is removed
    // after it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.sqlite"));
    const QString account = QStringLiteral("demo");
    if (oldStore)
        QVERIFY(WriteStoreWithReusableIds(path));

    ServiceStore store;
    QString error;
    QVERIFY2(store.Open(path, &error), qPrintable(error));
    qint64 calendarId = 1;
    // Matches the to-do that WriteStoreWithReusableIds deletes; the branch for a new store
    // overwrites both ids with the ones it is given.
    qint64 deletedTodo = 25;
    if (oldStore) {
        // What was there is still read and written.
        const auto kept = store.GetItem(account, 24);
        QVERIFY(kept);
        QCOMPARE(kept->title, QStringLiteral("회의"));
        QCOMPARE(store.Calendars(account).size(), 1);
        Item moved = *kept;
        moved.title = QStringLiteral("회의 (변경)");
        QVERIFY(store.UpdateItem(account, moved));
    } else {
        QVERIFY(store.AddAccount(account, "pw", QStringLiteral("Demo")));
        CalendarRow cal;
        cal.name = QStringLiteral("내 캘린더");
        calendarId = store.AddCalendar(account, cal);
        QVERIFY(calendarId > 0);
        Item todo;
        todo.kind = Item::Kind::Todo;
        todo.calendarId = calendarId;
        todo.title = QStringLiteral("보고서");
        deletedTodo = store.InsertItem(account, todo);
        QVERIFY(deletedTodo > 0);
        // Deletes the newest item, which is the case where an id could come back: with the table
        // empty again, plain SQLite numbering would start over at 1.
        QVERIFY(store.DeleteItem(account, deletedTodo));
    }

    Item event;
    event.calendarId = calendarId;
    event.title = QStringLiteral("새 일정");
    event.startAt = QStringLiteral("2026-12-20T09:00:00");
    event.endAt = QStringLiteral("2026-12-20T10:00:00");
    const qint64 eventId = store.InsertItem(account, event);
    // In the old store this means at least 26, so opening it must have carried the highest id ever
    // used over from more than the surviving rows.
    QVERIFY(eventId > deletedTodo);

    // Stays false when the log has no entry for the id, so a missing entry fails just like one
    // that no longer says deleted.
    bool tombstone = false;
    for (const ItemChange &c : store.ChangesSince(account, QString())) {
        if (c.id == deletedTodo)
            tombstone = c.deleted && c.kind == Item::Kind::Todo;
    }
    QVERIFY2(tombstone, "the to-do's deletion must stay in the change log");

    // Reopening keeps the counter (and a migrated store is not rebuilt again).
    store.Close();
    QVERIFY2(store.Open(path, &error), qPrintable(error));
    // Repeats the deletion of the highest id after reopening, so the next number has to come from
    // the file and not from memory.
    QVERIFY(store.DeleteItem(account, eventId));
    QVERIFY(store.InsertItem(account, event) > eventId);
    CalendarRow second;
    second.name = QStringLiteral("두 번째");
    // Calendar ids must keep rising after the reopening as well.
    QVERIFY(store.AddCalendar(account, second) > calendarId);
}

void TestLocalServiceCore::demoEventsHaveTimesTheEditorTakes()
{
    QTemporaryDir dir;
    ServiceStore store;
    QString error;
    QVERIFY2(store.Open(dir.filePath(QStringLiteral("service.sqlite")), &error), qPrintable(error));
    // A fixed clock makes the demo dates predictable: the holiday three days later falls on 21
    // December 2026.
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0));
    store.SeedDemo(now);
    bool holidaySeen = false;
    for (const Item &it : store.Items(QStringLiteral("demo"), Item::Kind::Event)) {
        // A timed event must end after it starts; one that does not is all-day.
        QVERIFY2(it.allday || it.End() > it.Start(), qPrintable(it.title));
        if (it.title == QStringLiteral("기념일 휴무")) {
            holidaySeen = true;
            QVERIFY(it.allday);
            QCOMPARE(it.Start().date(), now.date().addDays(3));
            // The holiday belongs to a calendar that cannot be written to, so the demo data also
            // covers read-only events.
            QVERIFY(!store.Calendar(QStringLiteral("demo"), it.calendarId)->writable);
        }
    }
    // Without this the loop would pass on an empty list or with the holiday missing.
    QVERIFY(holidaySeen);
}

// Runs without a display but still has an event loop, which the waits in the socket test use.
QTEST_GUILESS_MAIN(TestLocalServiceCore)
#include "tst_localservicecore.moc"
