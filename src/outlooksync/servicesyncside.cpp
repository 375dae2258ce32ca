/*
 * Turns the service's change listing into sync items and removals, and sends creations, updates
 * and deletions back to it. Reading goes from List through ListingPath for the address to
 * ReadListing, which fills one item per changed entry and brings its texts to a fixed form.
 * Writing goes the other way: an item becomes the record the request bodies take, and PostXml
 * sends it, except that event deletion goes through CalendarRequests. An item needs its webId
 * before it can be updated or deleted, and completion is always a second request after the main
 * one.
 */
#include "outlooksync/servicesyncside.h"

#include "orvokit/markupstl.h"
#include "orvokit/urlencoder.h"
#include "service/calendarrequests.h"
#include "service/datebox.h"
#include "service/servicesession.h"
#include "service/todorequests.h"
#include "service/wirefields.h"

#include <QDateTime>

namespace {

// Starts from the first child on each call, so the order of the elements in the reply does not
// matter. A missing element and an empty one both give an empty string. The call moves the child
// position, so code that searches for a child afterwards has to reset it first.
QString Child(CMarkupSTL &xml, const QString &name)
{
    xml.ResetChildPos();
    return xml.FindChildElem(name) ? xml.GetChildData() : QString();
}

// The service's date-time texts in one form: "yyyy-MM-ddTHH:mm:ss".
QString WireStamp(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Dashes and colons are dropped so that the compact and the extended form parse alike:
    // "20240305T0930" and "2024-03-05T09:30:00" both end as "2024-03-05T09:30:00".
    QString date = t.section(u'T', 0, 0).remove(u'-');
    // Eight characters cover "09:30:00", so an offset after an extended time is cut off and the
    // clock time is kept without conversion.
    QString time = t.contains(u'T') ? t.section(u'T', 1).left(8).remove(u':') : QString();
    const QDate d = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    // A date alone counts as midnight, and a time without seconds is filled with zeros on the
    // right: "0930" becomes "093000".
    const QTime tm = time.isEmpty()
                         ? QTime(0, 0)
                         : QTime::fromString(time.leftJustified(6, u'0'), QStringLiteral("HHmmss"));
    // Text that does not parse is passed on trimmed but otherwise as it came, so a caller cannot
    // assume the fixed form.
    if (!d.isValid() || !tm.isValid())
        return t;
    return QDateTime(d, tm).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Without an alarm element the item keeps the alarm values it was built with. IntoElem and
// OutOfElem must stay paired, because the caller goes on from the same element.
void ReadAlarm(CMarkupSTL &xml, SyncItem &item)
{
    xml.ResetChildPos();
    if (!xml.FindChildElem(QStringLiteral("alarm")))
        return;
    xml.IntoElem();
    item.alarmType = Child(xml, QStringLiteral("alarm-type")).toInt();
    item.alarmSec = Child(xml, QStringLiteral("delta-sec")).toInt();
    item.hasAlarm = item.alarmType != 0;
    xml.OutOfElem();
}

// Takes a full stamp as well as a bare day, since just the first ten characters count:
// "2024-03-05T09:30:00" is handed on as "20240305".
QString ShownDay(const QString &stamp)
{
    return DateBox::FromCompact(stamp.left(10).remove(u'-'));
}

EventValues EventValuesOf(const SyncItem &item)
{
    EventValues v;
    v.title = item.title;
    v.allDay = item.allDay;
    v.startDate = ShownDay(item.start);
    // An event without an end is sent as ending when it starts; the end time below follows the
    // same rule.
    v.endDate = ShownDay(item.end.isEmpty() ? item.start : item.end);
    const QDateTime s = QDateTime::fromString(item.start, Qt::ISODate);
    const QDateTime e = QDateTime::fromString(item.end.isEmpty() ? item.start : item.end, Qt::ISODate);
    v.startHour = s.time().hour();
    v.startMinute = s.time().minute();
    v.endHour = e.time().hour();
    v.endMinute = e.time().minute();
    v.completedAt = item.completedAt;
    v.url = item.url;
    v.description = item.description;
    v.descriptionOpen = true;
    v.repeating = !item.rrule.isEmpty();
    // ReadItem strips the closing semicolon so that rules compare alike; it is put back here for
    // the request.
    v.rrule = v.repeating ? item.rrule + u';' : QString();
    if (item.hasAlarm) {
        v.alarm.phoneBox = (item.alarmType & AlarmChannel::Sms) != 0;
        // An alarm without the SMS flag gets the program box whatever its type says, so an item
        // with an alarm never goes out with both boxes empty.
        v.alarm.programBox = (item.alarmType & AlarmChannel::Program) != 0 || !v.alarm.phoneBox;
        v.alarm.leadIndex = AlarmLeadTimes::IndexOf(item.alarmSec);
    }
    return v;
}

// Built from the item's calendar id alone, so a write does not have to load the calendar list
// first.
_comboItem CalendarOf(const SyncItem &item)
{
    // No default alarm: the item's own alarm is all that is sent.
    _comboItem calendar;
    calendar.id = item.calendarId;
    calendar.status = QStringLiteral("NORMAL");
    calendar.writable = 1;
    return calendar;
}

TodoRecord TodoRecordOf(const SyncItem &item)
{
    TodoRecord r;
    r.id = item.webId;
    r.title = item.title;
    r.importance = item.priority;
    r.dueDate = item.dueOn.isEmpty() ? QString() : ShownDay(item.dueOn);
    if (item.hasAlarm) {
        // The type can be 0 here only for an item that did not come from ReadAlarm, which sets
        // hasAlarm just for a type other than 0. Such an alarm goes to the program channel.
        r.alarmChannels = item.alarmType != 0 ? item.alarmType : int(AlarmChannel::Program);
        r.alarmLead = TodoAlarmLeadTimes::IndexOf(item.alarmSec);
    }
    r.isSub = !item.parentWebId.isEmpty() && item.parentWebId != QLatin1String("0");
    r.parentId = r.isSub ? item.parentWebId : QStringLiteral("0");
    return r;
}

} // namespace

QString ServiceSyncSide::ListingPath(const Query &q)
{
    QString path = QStringLiteral("/sync/changes.xml?since=");
    // With no earlier run the value after "since=" stays empty. Otherwise it is UTC with
    // milliseconds: 1500 gives 1970-01-01T00:00:01.500Z.
    if (q.sinceMs > 0)
        path += QDateTime::fromMSecsSinceEpoch(q.sinceMs, Qt::UTC)
                    .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
    if (q.from.isValid())
        path += u"&from=" + q.from.toString(Qt::ISODate);
    return path;
}

namespace {

// Unlike WireStamp this honours an offset or Z in the text, because the result is a point in time.
// Unreadable text gives 0, which ListingPath treats as no earlier run.
qint64 StampMs(const QString &text)
{
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    return at.isValid() ? at.toMSecsSinceEpoch() : 0;
}

// One <event> or <todo> document of the listing, the cursor inside it.
SyncItem ReadItem(CMarkupSTL &xml, SyncItem::Kind kind)
{
    SyncItem it;
    it.kind = kind;
    it.webId = Child(xml, QStringLiteral("id"));
    it.title = Child(xml, QStringLiteral("title"));
    it.completedAt = WireStamp(Child(xml, QStringLiteral("completed-at")));
    if (kind == SyncItem::Kind::Event) {
        it.calendarId = Child(xml, QStringLiteral("calendar-id"));
        it.allDay = Child(xml, QStringLiteral("allday")) == QLatin1String("true");
        it.start = WireStamp(Child(xml, QStringLiteral("start-at")));
        it.end = WireStamp(Child(xml, QStringLiteral("end-at")));
        // All-day events carry midnight on both ends whatever times the service sent, so a stray
        // time cannot look like a change. A missing end becomes the start day.
        if (it.allDay) {
            it.start = it.start.left(10) + QStringLiteral("T00:00:00");
            it.end = (it.end.isEmpty() ? it.start : it.end).left(10) + QStringLiteral("T00:00:00");
        }
        it.url = Child(xml, QStringLiteral("url"));
        it.description = Child(xml, QStringLiteral("description"));
        xml.ResetChildPos();
        if (xml.FindChildElem(QStringLiteral("repeat"))) {
            xml.IntoElem();
            it.rrule = Child(xml, QStringLiteral("rrule"));
            xml.OutOfElem();
        }
        while (it.rrule.endsWith(u';'))
            it.rrule.chop(1);
    } else {
        const QString parent = Child(xml, QStringLiteral("parent-id"));
        it.parentWebId = parent == QLatin1String("0") ? QString() : parent;
        it.dueOn = WireStamp(Child(xml, QStringLiteral("duedate-on"))).left(10);
        const QString priority = Child(xml, QStringLiteral("priority"));
        // A missing priority becomes 3, while text that is no number becomes 0 through toInt.
        it.priority = priority.isEmpty() ? 3 : priority.toInt();
    }
    ReadAlarm(xml, it);
    return it;
}

} // namespace

// Appends to the lists in out without clearing them, and returns false only when the root element
// is not found. Each IntoElem needs its OutOfElem before the loop goes on, or the next search
// would start at the wrong level.
bool ServiceSyncSide::ReadListing(CMarkupSTL &xml, Listing &out, const Query &q)
{
    xml.ResetPos();
    if (!xml.FindElem(QStringLiteral("changes")))
        return false;
    out.serverTime = StampMs(xml.GetAttrib(QStringLiteral("now")));
    auto kindOf = [](const QString &word, SyncItem::Kind &kind) {
        if (word == QLatin1String("event"))
            kind = SyncItem::Kind::Event;
        else if (word == QLatin1String("todo"))
            kind = SyncItem::Kind::Todo;
        else
            return false; // memorials do not take part
        return true;
    };
    auto wanted = [&q](SyncItem::Kind kind) { return kind == SyncItem::Kind::Todo ? q.todos : q.events; };
    xml.ResetChildPos();
    while (xml.FindChildElem()) {
        const QString tag = xml.GetChildTagName();
        SyncItem::Kind kind = SyncItem::Kind::Event;
        if (!kindOf(xml.GetChildAttrib(QStringLiteral("kind")), kind) || !wanted(kind))
            continue;
        // A deleted entry is filtered by kind but not by calendar, so a removal can name an item
        // from a calendar outside the query.
        if (tag == QLatin1String("deleted")) {
            SyncRemoval r;
            r.kind = kind;
            r.webId = xml.GetChildAttrib(QStringLiteral("id"));
            r.deleted = true;
            r.changedMs = StampMs(xml.GetChildAttrib(QStringLiteral("deleted-at")));
            out.removed.append(r);
        } else if (tag == QLatin1String("changed")) {
            const qint64 changedMs = StampMs(xml.GetChildAttrib(QStringLiteral("changed-at")));
            xml.IntoElem();
            if (xml.FindChildElem(SyncItem::KindName(kind))) {
                xml.IntoElem();
                SyncItem it = ReadItem(xml, kind);
                it.changedMs = changedMs;
                xml.OutOfElem();
                if (kind == SyncItem::Kind::Event && !it.rrule.isEmpty() &&
                    xml.FindChildElem(QStringLiteral("exdates"))) {
                    // Sorted and without repeats, the same set of days always gives the same text:
                    // "2024-03-12,2024-03-05,2024-03-12" becomes "2024-03-05,2024-03-12".
                    QStringList days = xml.GetChildData().split(u',', Qt::SkipEmptyParts);
                    days.sort();
                    days.removeDuplicates();
                    it.exdates = days.join(u',');
                }
                // An empty calendar list means no restriction. The test has to wait until the item
                // is read, since the calendar id is inside it.
                if (kind == SyncItem::Kind::Event && !q.calendars.isEmpty() &&
                    !q.calendars.contains(it.calendarId)) {
                    // In a calendar that does not take part (perhaps moved there): gone from this sync.
                    SyncRemoval r;
                    r.kind = kind;
                    r.webId = it.webId;
                    // False keeps this apart from a real deletion on the web, which sets true
                    // above.
                    r.deleted = false;
                    r.changedMs = changedMs;
                    out.removed.append(r);
                } else {
                    out.items.append(it);
                }
            }
            xml.OutOfElem();
        }
    }
    return true;
}

bool ServiceSyncSide::List(const Query &query, Listing &out)
{
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"),
                              m_session.Url(HostRole::CalendarHost, ListingPath(query)), nullptr, 65001, xml))
        return false;
    if (m_session.CheckError(xml))
        return false;
    return ReadListing(xml, out, query);
}

// Returns false when the request fails or the reply holds an error. With id given, a reply that
// lacks one also counts as failure, because later writes need it to address the item.
bool ServiceSyncSide::PostXml(const QString &path, const QString &body, QString *id)
{
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("POST"), m_session.Url(HostRole::CalendarHost, path), &body,
                              65001, xml))
        return false;
    if (m_session.CheckError(xml))
        return false;
    if (id) {
        xml.ResetPos();
        xml.FindElem();
        *id = Child(xml, QStringLiteral("id"));
        return !id->isEmpty();
    }
    return true;
}

bool ServiceSyncSide::Create(SyncItem &item)
{
    QString id;
    if (item.kind == SyncItem::Kind::Event) {
        const QString path = CalendarRequests::EventsPath(item.calendarId.toInt());
        if (!PostXml(path, CalendarRequests::CreateEventBody(EventValuesOf(item), CalendarOf(item)), &id))
            return false;
        // Set before Update, which builds its path from webId. If the completion is then refused,
        // the result is false but webId still names the event that was made.
        item.webId = id;
        // A new event cannot be created done; the change that marks it goes after.
        return item.completedAt.isEmpty() || Update(item);
    }
    TodoRecord record = TodoRecordOf(item);
    if (!PostXml(QStringLiteral("/todos.xml"), TodoRequests::CreateBody(record), &id))
        return false;
    item.webId = id;
    if (item.completedAt.isEmpty())
        return true;
    // The record was built before the service gave an id, so it is filled in now for the second
    // request.
    record.id = id;
    record.completed = false;
    return PostXml(u"/todos/" + id,
                   TodoRequests::CompleteBody(record, QDateTime::fromString(item.completedAt, Qt::ISODate)),
                   nullptr);
}

bool ServiceSyncSide::Update(const SyncItem &item)
{
    if (item.kind == SyncItem::Kind::Event) {
        const QString path = CalendarRequests::EventPath(item.calendarId.toInt(), item.webId);
        return PostXml(
            path, CalendarRequests::UpdateEventBody(EventValuesOf(item), CalendarOf(item), ChangeScope::None),
            nullptr);
    }
    // Two requests in order, contents first and then completion. If the second fails the result is
    // false although the new contents were accepted.
    TodoRecord record = TodoRecordOf(item);
    const QString path = u"/todos/" + item.webId;
    if (!PostXml(path, TodoRequests::UpdateBody(record), nullptr))
        return false;
    // The completion travels in a change of its own: done as of the file's time, or taken back.
    record.completed = item.completedAt.isEmpty();
    const QDateTime at = item.completedAt.isEmpty() ? QDateTime::currentDateTime()
                                                    : QDateTime::fromString(item.completedAt, Qt::ISODate);
    return PostXml(path, TodoRequests::CompleteBody(record, at), nullptr);
}

bool ServiceSyncSide::Delete(const SyncItem &item)
{
    if (item.kind == SyncItem::Kind::Event) {
        CalendarRequests requests(m_session);
        return requests.DeleteEvent(item.calendarId.toInt(), item.webId, ChangeScope::None, QString());
    }
    return PostXml(u"/todos/" + item.webId, TodoRequests::DeleteBody(), nullptr);
}

// An empty result means either that the list could not be loaded or that no calendar suits; the
// caller cannot tell which.
QString ServiceSyncSide::FirstWritableCalendar()
{
    CalendarRequests requests(m_session);
    CalendarList list;
    if (!requests.LoadCalendars(list))
        return {};
    for (const _comboItem &c : list.items)
        if (c.writable && !c.IsShared() && c.id != QLatin1String("0"))
            return c.id;
    return {};
}
