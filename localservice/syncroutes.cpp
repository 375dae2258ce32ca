#include "syncroutes.h"

#include "xmlwriter.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace orvosvc {

namespace {

bool ParseDay(const QString &text, QDate &out)
{
    if (text.isEmpty())
        return true;
    out = QDate::fromString(text, Qt::ISODate);
    return out.isValid();
}

bool InRange(const Item &it, const SyncListingQuery &q)
{
    if (it.kind == Item::Kind::Todo)
        return q.todos;
    if (it.kind != Item::Kind::Event || !q.events)
        return false;
    if (!q.calendars.isEmpty() && !q.calendars.contains(it.calendarId))
        return false;
    const QDate start = it.Start().date();
    const QDate end = it.End().isValid() ? it.End().date() : start;
    if (q.to.isValid() && start > q.to)
        return false;
    // A series reaches forward from its first day; its end is not looked at.
    if (q.from.isValid() && !it.IsRepeating() && end < q.from)
        return false;
    return true;
}

void WriteAlarm(XmlWriter &xml, const Item &it)
{
    if (!it.hasAlarm)
        return;
    xml.Open("alarm").Element("alarm-type", it.alarmType).Element("delta-sec", it.deltaSec).Close();
}

void WriteItem(XmlWriter &xml, const Item &it, qint64 changedMs)
{
    if (it.kind == Item::Kind::Todo) {
        xml.Open("todo").Element("id", it.id).Element("title", it.title);
        xml.Element("parent-id", it.parentId).Element("completed-at", it.completedAt);
        xml.Element("duedate-on", it.dueOn).Element("priority", it.priority);
    } else {
        xml.Open("event")
            .Element("id", it.id)
            .Element("calendar-id", it.calendarId)
            .Element("title", it.title);
        xml.Element("allday", it.allday ? QStringLiteral("true") : QStringLiteral("false"));
        xml.Element("start-at", it.startAt).Element("end-at", it.endAt).Element("url", it.url);
        xml.Element("description", it.description).Element("completed-at", it.completedAt);
        xml.Element("rrule", it.rrule).Element("exdates", it.exdates);
    }
    WriteAlarm(xml, it);
    xml.Element("changed-at", changedMs).Close();
}

void WriteRemoved(XmlWriter &xml, const ItemChange &change, bool deleted)
{
    xml.Open("removed")
        .Element("kind", change.kind == Item::Kind::Todo ? QStringLiteral("todo") : QStringLiteral("event"))
        .Element("id", change.id)
        .Element("deleted", deleted ? QStringLiteral("true") : QStringLiteral("false"))
        .Element("changed-at", change.changedMs)
        .Close();
}

} // namespace

bool SyncListingQuery::Parse(const FormData &query, SyncListingQuery &out)
{
    bool ok = true;
    const QString since = query.Value(QStringLiteral("since"));
    out.sinceMs = since.isEmpty() ? 0 : since.toLongLong(&ok);
    if (!ok || out.sinceMs < 0)
        return false;
    if (!ParseDay(query.Value(QStringLiteral("from")), out.from) ||
        !ParseDay(query.Value(QStringLiteral("to")), out.to))
        return false;
    if (query.Has(QStringLiteral("kinds"))) {
        const QStringList kinds =
            query.Value(QStringLiteral("kinds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        out.events = kinds.contains(QLatin1String("event"));
        out.todos = kinds.contains(QLatin1String("todo"));
    }
    for (const QString &id :
         query.Value(QStringLiteral("calendars")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qint64 v = id.toLongLong(&ok);
        if (!ok)
            return false;
        out.calendars.insert(v);
    }
    return true;
}

QByteArray SyncListingXml(ServiceStore &store, const QString &account, const SyncListingQuery &query,
                          qint64 nowMs)
{
    XmlWriter xml("sync");
    xml.Element("server-time", nowMs);
    const QList<ItemChange> changes = store.Changes(account, query.sinceMs);
    if (query.sinceMs == 0) {
        // Items written before the change log existed have no entry; they count as changed at 0.
        QHash<qint64, qint64> stamps;
        for (const ItemChange &change : changes)
            stamps.insert(change.id, change.changedMs);
        for (const Item &it : store.Items(account))
            if (InRange(it, query))
                WriteItem(xml, it, stamps.value(it.id, 0));
        return xml.Finish();
    }
    QHash<qint64, Item> items;
    for (const Item &it : store.Items(account))
        items.insert(it.id, it);
    for (const ItemChange &change : changes) {
        if (change.kind == Item::Kind::Memorial)
            continue;
        const auto found = items.constFind(change.id);
        if (change.deleted || found == items.constEnd()) {
            WriteRemoved(xml, change, true);
        } else if (InRange(*found, query)) {
            WriteItem(xml, *found, change.changedMs);
        } else {
            WriteRemoved(xml, change, false);
        }
    }
    return xml.Finish();
}

} // namespace orvosvc
