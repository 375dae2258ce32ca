/*
 * Serves the alarm requests: changing an item's alarm, listing the alarms that are due around now,
 * and looking up the item behind an alarm. Each handler first requires a session and works within
 * the account of the request. Alarms writes through the store, while AlarmList reads from it and
 * keeps its finished XML in a cache shared between requests. A cached list is used again only
 * within the same minute and while the store's revision is unchanged.
 */
#include "routebase.h"

#include "agenda.h"
#include "xmlwriter.h"

namespace orvosvc {

namespace {

struct AlarmRoutes : RouteBase
{
    using RouteBase::RouteBase;

    void Alarms()
    {
        // PUT /alarms/<alarm id>?alarmable_type=event&alarmable_id=<id>&alarm[...]: the alarm keys ride in
        // the query. POST /alarms?alarmable_type=event&alarmable_id=<id> with the keys in the body.
        if (!RequireSession())
            return;
        const qint64 itemId = Number(c.query.Value(QStringLiteral("alarmable_id")));
        auto item = store().GetItem(c.Account(), itemId);
        // To-dos are turned away here, although AlarmList does report their alarms.
        if (!item || item->kind == Item::Kind::Todo)
            return c.Error(kErrorNotFound);
        FormData keys = c.query;
        keys.Merge(c.form);
        if (c.segments.size() == 2) {
            if (c.verb != "PUT")
                return MethodNotAllowed();
            // The alarm id in the path must belong to the item named in the query, and the item
            // must have an alarm already; PUT changes one but does not create it.
            if (Number(c.segments[1]) != item->AlarmId() || !item->hasAlarm)
                return c.Error(kErrorNotFound);
        } else if (c.verb != "POST") {
            return MethodNotAllowed();
        }
        // A missing key reads as -1 and is refused like a negative one. The upper limit is 366
        // days.
        const int delta = keys.Int(QStringLiteral("alarm[delta_sec]"), -1);
        if (delta < 0 || delta > 366 * 86400)
            return BadInput();
        // Bits 1, 4 and 8 survive a PUT that does not mention alarm[quillo]. With a stored type of
        // 6 and keys that give 2, kept is 4 and the result stays 6; if the quillo key is present,
        // or on POST, the result is just what the keys say.
        const int kept = c.verb == "POST" ? 0 : item->alarmType & (1 | 4 | 8);
        item->alarmType = AlarmBitsFrom(keys) |
                          (c.verb == "POST" ? 0 : (keys.Has(QStringLiteral("alarm[quillo]")) ? 0 : kept));
        item->deltaSec = delta;
        // No bits left means no alarm, so a later PUT for this item answers not found.
        item->hasAlarm = item->alarmType != 0;
        store().UpdateItem(c.Account(), *item);
        XmlWriter xml("alarm");
        WriteAlarmFields(xml, *item);
        c.Xml(xml.Finish());
    }
    void AlarmList()
    {
        if (!RequireSession())
            return;
        const qint64 minute = c.now.toSecsSinceEpoch() / 60;
        // Read before the items: if the store changes while the list is being built, the entry is
        // saved under the old revision and the next request builds it again.
        const quint64 revision = store().Revision();
        {
            std::lock_guard<std::mutex> lock(s.cacheMutex);
            const auto hit = s.alarmCache.constFind(c.Account());
            if (hit != s.alarmCache.cend() && hit->revision == revision && hit->minute == minute)
                return c.Xml(hit->xml);
        }
        struct Due
        {
            QDateTime alarmAt;
            QDateTime startAt;
            Item item;
        };
        QList<Due> due;
        // The five minutes behind now keep an alarm on the list for a short while after its moment
        // has passed.
        const QDateTime windowStart = c.now.addSecs(-5 * 60);
        const QDateTime windowEnd = c.now.addSecs(24 * 3600);
        QList<Item> items = store().Items(c.Account());
        QList<Item> withAlarms;
        for (const Item &it : items) {
            // Only alarms for this program (channel 2) are listed.
            if (it.hasAlarm && (it.alarmType & 2) != 0)
                withAlarms.append(it);
        }
        for (const Item &it : std::as_const(withAlarms)) {
            if (it.kind == Item::Kind::Todo) {
                const QDate day = QDate::fromString(it.dueOn, Qt::ISODate);
                // Completed to-dos and those without a readable due date give no alarm.
                if (!day.isValid() || !it.completedAt.isEmpty())
                    continue;
                // A to-do is reminded in the morning, the chosen number of days before it is due.
                const QDateTime at = QDateTime(day, QTime(9, 0)).addSecs(-it.deltaSec);
                if (at >= windowStart && at <= windowEnd)
                    due.append({at, QDateTime(day, QTime(0, 0)), it});
                continue;
            }
            // An occurrence can start up to deltaSec after its alarm, so the search must reach
            // past the window's end. Division rounds down and the 1 makes up for it: 90000
            // seconds, 25 hours, gives 2 days.
            const qint64 leadDays = it.deltaSec / 86400 + 1;
            const QList<Occurrence> occ =
                OccurrencesBetween({it}, windowStart.date(), windowEnd.date().addDays(leadDays));
            for (const Occurrence &o : occ) {
                const QDateTime start = (o.item.allday || o.item.kind == Item::Kind::Memorial)
                                            ? QDateTime(o.start.date(), QTime(0, 0))
                                            : o.start;
                const QDateTime at = start.addSecs(-it.deltaSec);
                if (at >= windowStart && at <= windowEnd) {
                    // One record per item: the program keeps alarms by item id.
                    due.append({at, start, it});
                    // Occurrences come sorted by start, so the first one that fits has the
                    // earliest alarm.
                    break;
                }
            }
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const Due &a, const Due &b) { return a.alarmAt < b.alarmAt; });
        XmlWriter xml("alarms");
        for (const Due &d : std::as_const(due)) {
            xml.Open("record");
            xml.Element("alarmable-id", d.item.id);
            // Memorials go out as "Event"; only to-dos have a type of their own.
            xml.Element("alarmable-type",
                        d.item.kind == Item::Kind::Todo ? QStringLiteral("Todo") : QStringLiteral("Event"));
            xml.Element("alarmable-title",
                        d.item.title.isEmpty() ? QStringLiteral("(제목 없음)") : d.item.title);
            xml.Element("alarmable-start-at", WireDateTime(d.startAt) + OffsetText(d.startAt));
            xml.Element("alarm-at", WireDateTime(d.alarmAt) + OffsetText(d.alarmAt));
            xml.Close();
        }
        const QByteArray body = xml.Finish();
        {
            // The lock is not held while the list is built. Two requests may build it at once, and
            // the later insert simply replaces the earlier.
            std::lock_guard<std::mutex> lock(s.cacheMutex);
            s.alarmCache.insert(c.Account(), {revision, minute, body});
        }
        c.Xml(body);
    }
    void ItemCheck()
    {
        // "/events/<id>.xml": the alarm's item still exists (events, memorials and to-dos alike).
        if (!RequireSession())
            return;
        if (c.segments.size() != 2)
            return NotFound();
        const auto it = store().GetItem(c.Account(), XmlId(c.segments[1]));
        if (!it)
            return c.Error(kErrorNotFound);
        c.Xml(it->kind == Item::Kind::Todo       ? TodoXml(*it)
              : it->kind == Item::Kind::Memorial ? MemorialXml(*it)
                                                 : EventXml(*it));
    }
};

} // namespace

// The alarm keys of an item, the program's alarm list and the check that an alarm's item still exists.
void RegisterAlarmRoutes(RouteTable &t)
{
    using R = AlarmRoutes;
    // Both routes share one handler, which tells them apart by the number of path segments and
    // then checks the verb.
    On<R>(t, "PUT", "/alarms/{alarm}", &R::Alarms);
    On<R>(t, "POST", "/alarms", &R::Alarms);
    On<R>(t, "GET", "/alarm/simple_list.xml", &R::AlarmList);
    On<R>(t, "GET", "/events/{id}", &R::ItemCheck);
}

} // namespace orvosvc
