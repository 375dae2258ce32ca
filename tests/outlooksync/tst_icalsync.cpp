// The synchronisation between the local service and a temporary iCalendar file, end to end: what one side
// creates, changes or deletes reaches the other, conflicts keep the later change, items survive the trip
// web → file → web, and a file that cannot be read or a run that is cut off loses nothing. The written file
// is read back with a second, independent reader (python3-icalendar).
#include "outlooksync/icalsync.h"
#include "outlooksync/servicesyncside.h"
#include "outlooksync/syncstate.h"
#include "service/calendarrequests.h"

#include "support/localserviceprocess.h"
#include "support/signedinservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The wrapper for hand-written components, with the CR LF line ends that iCalendar prescribes.
// kTail also serves as the search text when a component is appended to an existing file.
const QByteArray kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Desk//EN\r\n";
const QByteArray kTail = "END:VCALENDAR\r\n";

// Gives the UTC form that iCalendar marks with Z: 09:00 in Seoul becomes T000000Z of the same day.
// The quotes keep the T and the Z literal in the format.
QByteArray Stamp(const QDateTime &t)
{
    return t.toUTC().toString(u"yyyyMMddTHHmmss'Z'"_s).toLatin1();
}

// Builds an event as a foreign desktop program would leave it, without X-ORVO-ID, so a run has to
// take it as new. `extra` must consist of whole lines ending in CR LF, because END:VEVENT follows
// it directly.
QByteArray DeskEvent(const QByteArray &uid, const QByteArray &title, const QByteArray &start,
                     const QByteArray &end, const QByteArray &extra = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + title +
           "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\n" + extra + "END:VEVENT\r\n";
}

// A to-do with neither due date nor priority unless `extra` brings them; the same rule about whole
// lines holds.
QByteArray DeskTodo(const QByteArray &uid, const QByteArray &title, const QByteArray &extra = {})
{
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + title + "\r\n" + extra +
           "END:VTODO\r\n";
}

} // namespace

// Each test prepares the web account, the file or both, calls RunSync(), and then looks at the two
// sides afresh: WebItems() asks the service again and FileItems() has the Python reader parse the
// file. The service and its session are started once and shared, so web items of earlier tests are
// still there in later ones. File and state are new for each test, and titles carry m_serial to
// keep the tests apart.
class TestIcalSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void firstRunMergesDisjointSets();
    void changesReachTheOtherSide();
    void conflictKeepsLaterChange();
    void survivesWebToFileToWeb_data();
    void survivesWebToFileToWeb();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void cutOffRunIsCompletedByTheNext();
    void deletionInFileReachesUnchangedWebItem_data();
    void deletionInFileReachesUnchangedWebItem();
    void daysTakenOutOfWebSeriesReachTheFile();

private:
    // The default of -1 sets no limit; a positive number cuts the run off after that many writes
    // to the web.
    SyncReport RunSync(int stopAfterWrites = -1);
    QList<SyncItem> WebItems();
    std::optional<SyncItem> WebByTitle(const QString &title);
    QJsonArray FileItems();
    QJsonObject FileByTitle(const QString &title);
    QByteArray ReadFile();
    void WriteFile(const QByteArray &bytes);
    // The file's text with the component holding `marker` replaced (or removed when `with` is empty).
    void ReplaceComponent(const QByteArray &marker, const QByteArray &with);
    QByteArray ComponentWith(const QByteArray &marker);
    QString WritableCalendar();

    // The order of these members matters: destruction runs backwards, so m_web goes before the
    // session it was built on, and the session before the service process.
    LocalServiceProcess m_service;
    std::unique_ptr<ServiceTestSession> m_t;
    std::unique_ptr<ServiceSyncSide> m_web;
    std::unique_ptr<QTemporaryDir> m_dir;
    SyncOptions m_options;
    int m_serial = 0;
};

void TestIcalSync::initTestCase()
{
    // StartSignedIn() returns an empty text on success. A failure here makes Qt Test skip the test
    // functions, which could do nothing without the service.
    const QString failed = StartSignedIn(m_service, m_t);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_web = std::make_unique<ServiceSyncSide>(m_t->session);
}

void TestIcalSync::init()
{
    // Each test is a desktop of its own: a new file and a new state, against the same web account.
    m_dir = std::make_unique<QTemporaryDir>();
    m_options = SyncOptions();
    // The "desk" folder does not exist yet. WriteFile() makes it; in tests that synchronise
    // without writing a file first, the run itself has to create both folder and file.
    m_options.file = m_dir->filePath(u"desk/calendar.ics"_s);
    // With no state on disk, the first run of a test knows of no earlier pairs, whatever the web
    // account already holds.
    m_options.statePath = m_dir->filePath(u"sync-state.json"_s);
    m_options.events = true;
    m_options.todos = true;
    // Qt Test calls init() before each data row too, so rows of one test also get different
    // numbers.
    ++m_serial;
}

SyncReport TestIcalSync::RunSync(int stopAfterWrites)
{
    // The object lives for one run only. What the next run knows of this one has to come from the
    // state file, the calendar file or the web.
    IcalSync sync(*m_web, m_options);
    sync.SetStopAfterWebWrites(stopAfterWrites);
    return sync.Run();
}

QList<SyncItem> TestIcalSync::WebItems()
{
    ServiceSyncSide::Listing listing;
    ServiceSyncSide::Query q;
    // A failed listing looks like an empty account to the caller, so a check that something is
    // gone from the web is stronger when the list is also seen to hold items.
    if (!m_web->List(q, listing))
        return {};
    return listing.items;
}

std::optional<SyncItem> TestIcalSync::WebByTitle(const QString &title)
{
    std::optional<SyncItem> found;
    for (const SyncItem &item : WebItems()) {
        if (item.title == title) {
            if (found)
                return std::nullopt; // a second copy is as wrong as none
            found = item;
        }
    }
    return found;
}

// Returns an empty array when the reader fails or needs more than 20 seconds, and logs the end of
// its error output with the beginning of the file.
QJsonArray TestIcalSync::FileItems()
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(ORVO_TEST_DATA "/icsdump.py"), m_options.file});
    if (!python.waitForFinished(20000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError().right(300) << ReadFile().left(1200);
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// An empty object means "not there exactly once": it stands for a duplicate as well as for no
// match. Two copies of an item therefore fail the checks that expect it to be present.
QJsonObject TestIcalSync::FileByTitle(const QString &title)
{
    QJsonObject found;
    int count = 0;
    for (const QJsonValue &v : FileItems()) {
        if (v.toObject().value(u"summary"_s).toString() == title) {
            found = v.toObject();
            ++count;
        }
    }
    return count == 1 ? found : QJsonObject();
}

// A file that does not exist reads as empty.
QByteArray TestIcalSync::ReadFile()
{
    QFile f(m_options.file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestIcalSync::WriteFile(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(m_options.file).absolutePath());
    // The local QFile is closed when the function ends, so the bytes are on disk before the next
    // run or the Python reader opens the file.
    QFile f(m_options.file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns the whole VEVENT or VTODO around the first occurrence of `marker`, which must lie inside
// one. An alarm nested in it comes along, since its own BEGIN and END lines are not searched for.
QByteArray TestIcalSync::ComponentWith(const QByteArray &marker)
{
    const QByteArray text = ReadFile();
    const int at = text.indexOf(marker);
    if (at < 0)
        return {};
    // lastIndexOf() gives -1 for a kind that does not occur before the marker, so the larger
    // position is the nearest opening line.
    const int begin = qMax(text.lastIndexOf("BEGIN:VEVENT", at), text.lastIndexOf("BEGIN:VTODO", at));
    const int endEvent = text.indexOf("END:VEVENT", at);
    const int endTodo = text.indexOf("END:VTODO", at);
    // Here -1 must be excluded first: with no VEVENT end and a VTODO end at 400, a bare qMin would
    // choose -1.
    int end = endEvent < 0 ? endTodo : endTodo < 0 ? endEvent : qMin(endEvent, endTodo);
    // The line break after END belongs to the component, so that removing it leaves no empty line
    // behind.
    end = text.indexOf('\n', end) + 1;
    return text.mid(begin, end - begin);
}

void TestIcalSync::ReplaceComponent(const QByteArray &marker, const QByteArray &with)
{
    QByteArray text = ReadFile();
    const QByteArray component = ComponentWith(marker);
    // A marker that is not found stops here, before the file is rewritten.
    QVERIFY2(!component.isEmpty(), marker.constData());
    text.replace(component, with);
    WriteFile(text);
}

QString TestIcalSync::WritableCalendar()
{
    return m_web->FirstWritableCalendar();
}

void TestIcalSync::firstRunMergesDisjointSets()
{
    const QByteArray tag = "merge" + QByteArray::number(m_serial);
    // One event and two to-dos, the second pointing to the first by UID; these are the three
    // creations expected on the web.
    WriteFile(kHead + DeskEvent(tag + "-a", "데스크톱 회의 " + tag, "20300105T100000Z", "20300105T110000Z") +
              DeskTodo(tag + "-p", "데스크톱 할일 " + tag, "PRIORITY:1\r\n") +
              DeskTodo(tag + "-c", "작은 할일 " + tag, "RELATED-TO:" + tag + "-p\r\n") + kTail);
    const QList<SyncItem> webBefore = WebItems();
    QVERIFY(!webBefore.isEmpty());

    const SyncReport first = RunSync();
    QVERIFY2(first.Completed(), qPrintable(first.error));
    QCOMPARE(first.toWebCreated, 3);

    // Every web item is in the file once, and the desktop items are on the web with the parent link.
    const QJsonArray file = FileItems();
    QCOMPARE(file.size(), webBefore.size() + 3);
    // Items without a title cannot be looked up this way; they are covered by the count above.
    for (const SyncItem &w : webBefore)
        QVERIFY2(!FileByTitle(w.title).isEmpty() || w.title.isEmpty(), qPrintable(w.title));
    const auto parent = WebByTitle(u"데스크톱 할일 "_s + QString::fromUtf8(tag));
    const auto child = WebByTitle(u"작은 할일 "_s + QString::fromUtf8(tag));
    QVERIFY(parent && child);
    // The two scales run in opposite directions: PRIORITY:1, the highest in iCalendar, arrives as
    // 5 on the web.
    QCOMPARE(parent->priority, 5);
    QCOMPARE(child->parentWebId, parent->webId);
    // The event was written without X-ORVO-ID, so the run must have added the id after the service
    // assigned it.
    QCOMPARE(FileByTitle(u"데스크톱 회의 "_s + QString::fromUtf8(tag)).value(u"x-orvo-id"_s).toString(),
             WebByTitle(u"데스크톱 회의 "_s + QString::fromUtf8(tag))->webId);

    // Nothing changed since: the next run has nothing to do.
    const SyncReport second = RunSync();
    QVERIFY(second.Completed());
    // The first run rewrote the file with web ids and new items. Zero here means that its own
    // writes are not taken for changes by the user.
    QCOMPARE(second.toWebCreated + second.toWebChanged + second.toWebDeleted, 0);
    QCOMPARE(second.toFileCreated + second.toFileChanged + second.toFileDeleted, 0);
}

void TestIcalSync::changesReachTheOtherSide()
{
    const QByteArray tag = "both" + QByteArray::number(m_serial);
    const QString cal = WritableCalendar();
    QVERIFY(!cal.isEmpty());
    auto webEvent = [&](const QString &title) {
        SyncItem item;
        item.title = title;
        item.calendarId = cal;
        item.start = u"2030-02-01T09:00:00"_s;
        item.end = u"2030-02-01T10:00:00"_s;
        return item;
    };
    const QString t = QString::fromUtf8(tag);
    SyncItem webChange = webEvent(u"웹 바꿀 "_s + t), webGone = webEvent(u"웹 지울 "_s + t);
    // Create() fills in the item's webId, and the later Update() and Delete() calls on the same
    // objects depend on it.
    QVERIFY(m_web->Create(webChange));
    QVERIFY(m_web->Create(webGone));
    // 20300201T000000Z is 09:00 in Seoul, the hour of the web events as well, so items must be
    // told apart by more than their times.
    WriteFile(kHead + DeskEvent(tag + "-c", "desk change " + tag, "20300201T000000Z", "20300201T010000Z") +
              DeskEvent(tag + "-d", "desk delete " + tag, "20300202T000000Z", "20300202T010000Z") + kTail);
    // This run pairs the four items. Without it the edits below would be seen as new items, and
    // the removals would leave nothing to notice.
    QVERIFY(RunSync().Completed());

    // Web side: a change, a deletion, a creation.
    webChange.title = u"웹 바뀐 "_s + t;
    QVERIFY(m_web->Update(webChange));
    QVERIFY(m_web->Delete(webGone));
    SyncItem webNew = webEvent(u"웹 새 "_s + t);
    QVERIFY(m_web->Create(webNew));
    // Desktop side: the same three.
    QByteArray text = ReadFile();
    // Only the title is edited and no time stamp is touched, so the change has to be recognised
    // from the content.
    text.replace(QByteArray("SUMMARY:desk change " + tag), QByteArray("SUMMARY:desk changed " + tag));
    WriteFile(text);
    ReplaceComponent("SUMMARY:desk delete " + tag, {});
    // Read again, because ReplaceComponent() has rewritten the file; saving the older text would
    // bring the deleted event back.
    text = ReadFile();
    text.replace(
        kTail,
        QByteArray(DeskEvent(tag + "-n", "desk new " + tag, "20300203T000000Z", "20300203T010000Z") + kTail));
    WriteFile(text);

    const SyncReport report = RunSync();
    QVERIFY2(report.Completed(), qPrintable(report.error));
    // No item was touched on both sides, so six changes in one run still make no conflict.
    QVERIFY2(report.conflicts.isEmpty(), qPrintable(report.conflicts.join(u'\n')));

    QVERIFY(!FileByTitle(u"웹 바뀐 "_s + t).isEmpty());
    // The old title must be gone: the change has to replace the item, not add a second one next to
    // it.
    QVERIFY(FileByTitle(u"웹 바꿀 "_s + t).isEmpty());
    QVERIFY(FileByTitle(u"웹 지울 "_s + t).isEmpty());
    QVERIFY(!FileByTitle(u"웹 새 "_s + t).isEmpty());
    QVERIFY(WebByTitle(u"desk changed "_s + t));
    QVERIFY(!WebByTitle(u"desk change "_s + t));
    QVERIFY(!WebByTitle(u"desk delete "_s + t));
    QVERIFY(WebByTitle(u"desk new "_s + t));
    // The run replaced a file that was already there, and its former content is kept beside it.
    QCOMPARE(QFile::exists(m_options.file + u".bak"_s), true);
}

void TestIcalSync::conflictKeepsLaterChange()
{
    const QByteArray tag = "conflict" + QByteArray::number(m_serial);
    const QString t = QString::fromUtf8(tag);
    const QString cal = WritableCalendar();
    SyncItem early, late;
    for (SyncItem *item : {&early, &late}) {
        item->calendarId = cal;
        item->start = u"2030-03-01T09:00:00"_s;
        item->end = u"2030-03-01T10:00:00"_s;
    }
    early.title = u"먼저 "_s + t;
    late.title = u"나중 "_s + t;
    QVERIFY(m_web->Create(early));
    QVERIFY(m_web->Create(late));
    // No file exists yet, so this run writes both web items into a new one and pairs them.
    QVERIFY(RunSync().Completed());

    // `early`: the desktop changed it an hour ago, the web now → the web's change stays.
    // `late`: the web changed it now, the desktop an hour from now → the desktop's change stays.
    QByteArray text = ReadFile();
    // The line end is part of the marker; without it the id 12 would also match the beginning of
    // 123.
    const QByteArray earlyPart = ComponentWith("X-ORVO-ID:" + early.webId.toLatin1() + "\r\n");
    const QByteArray latePart = ComponentWith("X-ORVO-ID:" + late.webId.toLatin1() + "\r\n");
    QVERIFY(!earlyPart.isEmpty() && !latePart.isEmpty());
    // Works on a copy, so the original component stays available as the search text. Both lines
    // must be present in `part`; each is replaced from its name up to its CR LF.
    auto edited = [](QByteArray part, const QByteArray &summary, const QDateTime &at) {
        const int s = part.indexOf("SUMMARY:");
        part.replace(s, part.indexOf("\r\n", s) - s, QByteArray("SUMMARY:" + summary));
        const int m = part.indexOf("LAST-MODIFIED:");
        part.replace(m, part.indexOf("\r\n", m) - m, QByteArray("LAST-MODIFIED:" + Stamp(at)));
        return part;
    };
    text.replace(earlyPart,
                 edited(earlyPart, "desk early " + tag, QDateTime::currentDateTime().addSecs(-3600)));
    text.replace(latePart, edited(latePart, "desk late " + tag, QDateTime::currentDateTime().addSecs(3600)));
    WriteFile(text);
    early.title = u"web early "_s + t;
    late.title = u"web late "_s + t;
    QVERIFY(m_web->Update(early));
    QVERIFY(m_web->Update(late));

    const SyncReport report = RunSync();
    QVERIFY2(report.Completed(), qPrintable(report.error));
    // Both count as conflicts, whichever side wins, and the summary shown to the user has to
    // mention them.
    QCOMPARE(report.conflicts.size(), 2);
    QVERIFY(report.Summary().contains(u"충돌"_s));
    // The winning title must stand on both sides, so the losing side is overwritten within the
    // same run.
    QVERIFY(!FileByTitle(u"web early "_s + t).isEmpty());
    QVERIFY(WebByTitle(u"web early "_s + t));
    QVERIFY(!FileByTitle(u"desk late "_s + t).isEmpty());
    QVERIFY(WebByTitle(u"desk late "_s + t));
    QVERIFY(!WebByTitle(u"web late "_s + t));
}

void TestIcalSync::survivesWebToFileToWeb_data()
{
    QTest::addColumn<QString>("rrule");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<int>("alarmSec");
    QTest::addColumn<QString>("fileRule"); // what the independent reader sees
    // INTERVAL=1 is the default in iCalendar and is left out of the file.
    QTest::newRow("weekly by day") << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE"_s << false << 0
                                   << u"FREQ=WEEKLY;BYDAY=MO,WE"_s;
    // The web's 5SU means the last Sunday, written as -1SU. Taken literally, a fifth Sunday would
    // skip the months that have only four.
    QTest::newRow("monthly in the last week")
        << u"FREQ=MONTHLY;INTERVAL=1;BYDAY=5SU"_s << false << 600 << u"FREQ=MONTHLY;BYDAY=-1SU"_s;
    // For an all-day series the file's UNTIL is a plain date, matching the form of its DTSTART.
    // The comparison is textual, so the order of the parts counts too.
    QTest::newRow("yearly until")
        << u"FREQ=YEARLY;INTERVAL=2;BYMONTH=5;BYMONTHDAY=12;UNTIL=20351231T000000Z"_s << true << 0
        << u"FREQ=YEARLY;UNTIL=20351231;INTERVAL=2;BYMONTHDAY=12;BYMONTH=5"_s;
    // 86400 seconds are one day, 1800 below are half an hour.
    QTest::newRow("all day with an alarm a day ahead") << QString() << true << 86400 << QString();
    QTest::newRow("timed in the local zone with an alarm") << QString() << false << 1800 << QString();
}

void TestIcalSync::survivesWebToFileToWeb()
{
    QFETCH(QString, rrule);
    QFETCH(bool, allDay);
    QFETCH(int, alarmSec);
    QFETCH(QString, fileRule);
    const QString t = u"trip %1 %2"_s.arg(QString::fromLatin1(QTest::currentDataTag())).arg(m_serial);
    SyncItem original;
    original.title = t;
    original.calendarId = WritableCalendar();
    original.allDay = allDay;
    original.start = allDay ? u"2030-05-12T00:00:00"_s : u"2030-05-12T14:30:00"_s;
    // On the web an all-day end names the last day itself. The event covers May 12 and 13, which
    // gives a DTEND of May 14 in the file.
    original.end = allDay ? u"2030-05-13T00:00:00"_s : u"2030-05-12T16:00:00"_s;
    original.rrule = rrule;
    original.description = u"설명 & <메모>"_s;
    original.hasAlarm = alarmSec > 0;
    original.alarmSec = alarmSec;
    original.alarmType = alarmSec > 0 ? 2 : 0;
    SyncItem todo;
    todo.kind = SyncItem::Kind::Todo;
    todo.title = t + u" 할일"_s;
    todo.priority = 4;
    todo.dueOn = u"2030-05-20"_s;
    todo.hasAlarm = true;
    todo.alarmSec = 172800;
    SyncItem sub;
    sub.kind = SyncItem::Kind::Todo;
    sub.title = t + u" 작은 할일"_s;
    sub.priority = 2;
    sub.completedAt = u"2030-05-01T08:15:00"_s;
    QVERIFY(m_web->Create(original));
    QVERIFY(m_web->Create(todo));
    // The parent's id exists only after its creation, so the parent has to be created before the
    // child is linked and sent.
    sub.parentWebId = todo.webId;
    QVERIFY(m_web->Create(sub));
    QVERIFY(RunSync().Completed());

    // What another reader finds in the file.
    const QJsonObject event = FileByTitle(t);
    QVERIFY(!event.isEmpty());
    QCOMPARE(event.value(u"rrule"_s).toString(), fileRule);
    if (allDay) {
        QCOMPARE(event.value(u"dtstart"_s).toString(), u"2030-05-12"_s);
        QCOMPARE(event.value(u"dtend"_s).toString(), u"2030-05-14"_s); // exclusive
    } else {
        // The offset +09:00 follows from the zone that main() sets.
        QCOMPARE(event.value(u"dtstart"_s).toString(), u"2030-05-12T14:30:00+09:00"_s);
        // The zone travels as a VTIMEZONE of its own in the file, named after the zone.
        QVERIFY(event.value(u"dtstart_zone"_s).toString().endsWith(u"Asia/Seoul"_s));
    }
    // The reader gives the trigger in seconds relative to the start, negative for earlier. Without
    // an alarm the key yields 0, which equals the negated 0 of the row.
    QCOMPARE(event.value(u"trigger"_s).toInt(), -alarmSec);
    const QJsonObject fileTodo = FileByTitle(todo.title);
    const QJsonObject fileSub = FileByTitle(sub.title);
    // A web priority of 4 is 3 in the file, one step below the highest.
    QCOMPARE(fileTodo.value(u"priority"_s).toString(), u"3"_s);
    QCOMPARE(fileTodo.value(u"due"_s).toString(), u"2030-05-20"_s);
    QCOMPARE(fileTodo.value(u"trigger"_s).toInt(), -172800);
    // Inside the file the link between to-dos goes by UID, not by web id.
    QCOMPARE(fileSub.value(u"related-to"_s).toString(), fileTodo.value(u"uid"_s).toString());
    QCOMPARE(fileSub.value(u"status"_s).toString(), u"COMPLETED"_s);

    // The same components as new desktop items (another UID, no web id) go back to the web unchanged.
    QByteArray copies;
    for (const SyncItem *item : {&original, &todo, &sub}) {
        // The component is found by its web id, and that same line is then taken out so that the
        // copy counts as unknown to the web.
        QByteArray part = ComponentWith("X-ORVO-ID:" + item->webId.toLatin1() + "\r\n");
        QVERIFY(!part.isEmpty());
        part.replace(QByteArray("X-ORVO-ID:" + item->webId.toLatin1() + "\r\n"), QByteArray());
        // UID and RELATED-TO get the same prefix, so the copied child points to the copied parent
        // and not to the original.
        part.replace("UID:orvo-", "UID:copy-orvo-");
        part.replace("RELATED-TO:orvo-", "RELATED-TO:copy-orvo-");
        // The changed title keeps the copy apart from the original, as WebByTitle() returns
        // nothing when two items share a title.
        part.replace(QByteArray("SUMMARY:" + item->title.toUtf8()),
                     QByteArray("SUMMARY:" + item->title.toUtf8() + " copy"));
        copies += part;
    }
    QByteArray text = ReadFile();
    text.replace("END:VCALENDAR", QByteArray(copies + "END:VCALENDAR"));
    WriteFile(text);
    const SyncReport back = RunSync();
    QVERIFY2(back.Completed(), qPrintable(back.error));
    QCOMPARE(back.toWebCreated, 3);
    for (const SyncItem *item : {&original, &todo, &sub}) {
        auto copy = WebByTitle(item->title + u" copy"_s);
        auto was = WebByTitle(item->title);
        QVERIFY(copy && was);
        // Title and parent UID differ by design and are evened out first, so Canonical() compares
        // what the trip should have kept. The parent's web id is checked separately, against the
        // copied parent.
        copy->title = was->title;
        copy->parentUid = was->parentUid;
        QCOMPARE(copy->Canonical(), was->Canonical());
        if (item == &sub)
            QCOMPARE(copy->parentWebId, WebByTitle(todo.title + u" copy"_s)->webId);
    }
}

void TestIcalSync::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a calendar") << QByteArray("hello, this is a shopping list\n");
    // The text ends inside a component, with no END line, as after an interrupted save.
    QTest::newRow("cut off") << QByteArray(kHead + "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:half");
    // The wrapper is complete and only the dates are impossible: one such event makes the whole
    // file count as unreadable instead of being skipped.
    QTest::newRow("bad date") << QByteArray(kHead + DeskEvent("bad", "bad", "2030-99-99", "tomorrow") +
                                            kTail);
}

void TestIcalSync::unreadableFileIsLeftAlone()
{
    QFETCH(QByteArray, bytes);
    WriteFile(bytes);
    const QList<SyncItem> webBefore = WebItems();
    const SyncReport report = RunSync();
    QCOMPARE(report.outcome, SyncReport::Outcome::FileUnreadable);
    // The message has to name the file, so the user can tell which one is meant.
    QVERIFY(report.error.contains(m_options.file));
    // If such text were treated as an empty calendar, the run would write the web's items over it.
    QCOMPARE(ReadFile(), bytes);
    QVERIFY(!QFile::exists(m_options.file + u".bak"_s));
    QCOMPARE(WebItems().size(), webBefore.size());
}

void TestIcalSync::cutOffRunIsCompletedByTheNext()
{
    const QByteArray tag = "cut" + QByteArray::number(m_serial);
    QByteArray desk = kHead;
    for (int i = 0; i < 5; ++i)
        desk += DeskEvent(tag + '-' + QByteArray::number(i), "cut " + tag + ' ' + QByteArray::number(i),
                          "20300601T010000Z", "20300601T020000Z");
    WriteFile(desk + kTail);

    // Stops after two of the five creations, as if the run had been cut off halfway.
    const SyncReport cut = RunSync(2);
    QCOMPARE(cut.outcome, SyncReport::Outcome::Cancelled);
    QCOMPARE(cut.toWebCreated, 2);
    // Since the file is untouched, it carries no web ids for the two events already created; the
    // next run has to know them from elsewhere.
    QCOMPARE(ReadFile(), desk + kTail); // the file was not reached

    const SyncReport next = RunSync();
    QVERIFY2(next.Completed(), qPrintable(next.error));
    // Five events less the two already created: a run that started over would create five and
    // leave two duplicates.
    QCOMPARE(next.toWebCreated, 3);
    for (int i = 0; i < 5; ++i) {
        const QString title = u"cut %1 %2"_s.arg(QString::fromLatin1(tag)).arg(i);
        const auto web = WebByTitle(title); // exactly one copy
        QVERIFY2(web, qPrintable(title));
        // All five carry their ids now, including the two whose creation the first run could not
        // record in the file.
        QCOMPARE(FileByTitle(title).value(u"x-orvo-id"_s).toString(), web->webId);
    }
    const SyncReport quiet = RunSync();
    QCOMPARE(quiet.toWebCreated + quiet.toWebChanged + quiet.toFileCreated + quiet.toFileChanged, 0);
}

void TestIcalSync::deletionInFileReachesUnchangedWebItem_data()
{
    QTest::addColumn<bool>("fromWeb");
    QTest::addColumn<bool>("todo");
    QTest::newRow("web event") << true << false;
    QTest::newRow("desktop event") << false << false;
    QTest::newRow("web to-do") << true << true;
}

// The run after the one that paired an item lists no web change for it, so nothing of this run's listing
// names the event's calendar: the deletion still has to reach the web.
void TestIcalSync::deletionInFileReachesUnchangedWebItem()
{
    QFETCH(bool, fromWeb);
    QFETCH(bool, todo);
    const QString t = u"gone%1 %2"_s.arg(m_serial).arg(QLatin1String(QTest::currentDataTag()));
    if (fromWeb) {
        SyncItem item;
        item.kind = todo ? SyncItem::Kind::Todo : SyncItem::Kind::Event;
        item.title = t;
        // Only events belong to a calendar and have times here; the to-do is created with a title
        // alone.
        if (!todo) {
            item.calendarId = WritableCalendar();
            item.start = u"2030-07-01T09:00:00"_s;
            item.end = u"2030-07-01T10:00:00"_s;
        }
        QVERIFY(m_web->Create(item));
        // An empty but valid calendar: the item gets into the file through the first run.
        WriteFile(kHead + kTail);
    } else {
        WriteFile(kHead +
                  DeskEvent("gone-" + QByteArray::number(m_serial), t.toUtf8(), "20300701T000000Z",
                            "20300701T010000Z") +
                  kTail);
    }
    QVERIFY(RunSync().Completed());
    QVERIFY(RunSync().Completed()); // the item is now unchanged on both sides
    QVERIFY(WebByTitle(t));

    ReplaceComponent("SUMMARY:" + t.toUtf8(), {});
    const SyncReport report = RunSync();
    QVERIFY2(report.Completed(), qPrintable(report.error));
    // A refused deletion would show up in this count, so it is checked beside the outcome of the
    // run.
    QCOMPARE(report.failedWrites, 0);
    QCOMPARE(report.toWebDeleted, 1);
    // The second half makes sure that the item is gone and that the listing has not merely failed
    // and come back empty.
    QVERIFY(!WebByTitle(t) && WebItems().size() > 0);
    QVERIFY(FileByTitle(t).isEmpty());
    const SyncReport quiet = RunSync();
    // A lost pairing would show here, either as the item written to the file again or as a second
    // deletion.
    QCOMPARE(quiet.toFileCreated + quiet.toWebDeleted + quiet.failedWrites, 0);
}

// An occurrence taken out of a web series (deleted, or changed on its own into an event of its own) must not
// come back in the desktop's copy of the series.
void TestIcalSync::daysTakenOutOfWebSeriesReachTheFile()
{
    const QString t = u"series out %1"_s.arg(m_serial);
    SyncItem series;
    series.title = t;
    series.calendarId = WritableCalendar();
    series.start = u"2030-09-02T09:00:00"_s; // a Monday
    series.end = u"2030-09-02T10:00:00"_s;
    // From Monday, September 2, the rule gives the 2nd, 4th, 9th, 11th and so on, so both days
    // removed below are real occurrences.
    series.rrule = u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE"_s;
    QVERIFY(m_web->Create(series));
    QVERIFY(RunSync().Completed());
    // Makes sure that the excluded days found later come from the deletions and not from the first
    // writing.
    QVERIFY(!FileByTitle(t).contains(u"exdate"_s));

    CalendarRequests requests(m_t->session);
    // The later day is deleted first, while the list expected below is ascending: the order of
    // deletion must not show in the file.
    for (const char *day : {"2030-09-11T09:00:00", "2030-09-04T09:00:00"})
        QVERIFY(requests.DeleteEvent(series.calendarId.toInt(), series.webId, ChangeScope::OneDay,
                                     QString::fromLatin1(day)));
    const SyncReport report = RunSync();
    QVERIFY2(report.Completed(), qPrintable(report.error));
    // Two days were removed, but the series is one item in the file, so it counts as one change.
    QCOMPARE(report.toFileChanged, 1);
    const QJsonArray days{u"2030-09-04"_s, u"2030-09-11"_s};
    QCOMPARE(FileByTitle(t).value(u"exdate"_s).toArray(), days);

    // The file's form agrees with the web's: nothing to do, and a desktop change keeps the days out.
    RunSync();
    // The run just before is not judged, which leaves room for one settling run; from here on both
    // sides must agree.
    const SyncReport quiet = RunSync();
    QCOMPARE(quiet.toFileChanged + quiet.toWebChanged, 0);
    QByteArray text = ReadFile();
    // Renaming the series makes it travel from file to web, the direction in which the excluded
    // days could get lost.
    text.replace(QByteArray("SUMMARY:" + t.toUtf8()), QByteArray("SUMMARY:" + t.toUtf8() + " 바뀜"));
    WriteFile(text);
    const SyncReport changed = RunSync();
    QCOMPARE(changed.toWebChanged, 1);
    QCOMPARE(changed.failedWrites, 0);
    QVERIFY(WebByTitle(t + u" 바뀜"_s));
    // After the change has gone to the web, the file must still list both days as excluded.
    QCOMPARE(FileByTitle(t + u" 바뀜"_s).value(u"exdate"_s).toArray(), days);
    const SyncReport after = RunSync();
    QCOMPARE(after.toFileChanged + after.toWebChanged, 0);
}

int main(int argc, char **argv)
{
    // Timed items are written in the local zone; the test pins it so the expected texts hold anywhere.
    qputenv("TZ", "Asia/Seoul");
    // A main() of its own makes it possible to set the zone before the application object exists
    // and before a test converts a local time.
    QCoreApplication app(argc, argv);
    TestIcalSync test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icalsync.moc"
