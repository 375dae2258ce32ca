#include "routebase.h"

namespace orvosvc {

namespace {

// "GET /sync/changes.xml?since=&from=&to=": what a two-way sync needs to catch up.
struct SyncRoutes : RouteBase
{
    using RouteBase::RouteBase;

    // An item's document without its XML declaration, to sit inside the listing.
    static QByteArray Inner(const QByteArray &document)
    {
        const qsizetype end = document.startsWith("<?xml") ? document.indexOf("?>") : -1;
        return (end < 0 ? document : document.mid(end + 2)).trimmed();
    }

    // The days taken out of an event series, which its document does not carry: without them a copy of
    // the series would show an occurrence that was changed on its own (or deleted) next to its new form.
    static QByteArray ExcludedDays(const Item &it)
    {
        if (it.kind != Item::Kind::Event || !it.IsRepeating() || it.exdates.isEmpty())
            return {};
        QStringList days = it.exdates.split(QLatin1Char(','), Qt::SkipEmptyParts);
        days.sort();
        days.removeDuplicates();
        return "    <exdates>" + XmlWriter::Escape(days.join(QLatin1Char(','))) + "</exdates>\n";
    }

    // Whether an item touches the day range: an event or memorial by any occurrence, a to-do by its due
    // day (a to-do without one is always in range).
    bool InRange(const Item &it, const QDate &from, const QDate &to) const
    {
        if (!from.isValid() && !to.isValid())
            return true;
        const QDate a = from.isValid() ? from : QDate(1900, 1, 1);
        const QDate b = to.isValid() ? to : QDate(2100, 12, 31);
        if (it.kind == Item::Kind::Todo) {
            const QDate due = QDate::fromString(it.dueOn, Qt::ISODate);
            return !due.isValid() || (due >= a && due <= b);
        }
        return !OccurrencesBetween({it}, a, b).isEmpty();
    }

    void Changes()
    {
        if (!RequireSession())
            return;
        const QString since = c.query.Value(QStringLiteral("since"));
        const QString fromText = c.query.Value(QStringLiteral("from"));
        const QString toText = c.query.Value(QStringLiteral("to"));
        const QDate from = QDate::fromString(fromText, QStringLiteral("yyyy-MM-dd"));
        const QDate to = QDate::fromString(toText, QStringLiteral("yyyy-MM-dd"));
        if ((!fromText.isEmpty() && !from.isValid()) || (!toText.isEmpty() && !to.isValid()) ||
            (from.isValid() && to.isValid() && to < from) ||
            (!since.isEmpty() && !QDateTime::fromString(since, Qt::ISODateWithMs).isValid()))
            return BadInput();
        // The clock is read before the log, so a write between the two shows up again next time rather
        // than never.
        const QString now = store().ChangeClock();
        const QList<ItemChange> log = store().ChangesSince(c.Account(), since);
        QHash<qint64, ItemChange> changed;
        for (const ItemChange &ch : log)
            changed.insert(ch.id, ch);
        QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<changes now=\"" +
                          XmlWriter::Escape(now) + "\" since=\"" + XmlWriter::Escape(since) + "\">\n";
        const auto kindWord = [](Item::Kind k) -> QByteArray {
            return k == Item::Kind::Todo ? "todo" : k == Item::Kind::Memorial ? "memorial" : "event";
        };
        for (const Item &it : store().Items(c.Account())) {
            const auto ch = changed.constFind(it.id);
            if (!since.isEmpty() && ch == changed.cend())
                continue;
            if (!InRange(it, from, to))
                continue;
            const QByteArray doc = it.kind == Item::Kind::Todo       ? TodoXml(it)
                                   : it.kind == Item::Kind::Memorial ? MemorialXml(it)
                                                                     : EventXml(it);
            body += "  <changed kind=\"" + kindWord(it.kind) + "\" id=\"" + QByteArray::number(it.id) +
                    "\" changed-at=\"" + XmlWriter::Escape(ch == changed.cend() ? QString() : ch->changedAt) +
                    "\">\n    " + Inner(doc).replace("\n", "\n    ") + "\n" + ExcludedDays(it) +
                    "  </changed>\n";
        }
        for (const ItemChange &ch : log) {
            if (ch.deleted)
                body += "  <deleted kind=\"" + kindWord(ch.kind) + "\" id=\"" + QByteArray::number(ch.id) +
                        "\" deleted-at=\"" + XmlWriter::Escape(ch.changedAt) + "\"/>\n";
        }
        body += "</changes>\n";
        c.Xml(body);
    }
};

} // namespace

void RegisterSyncRoutes(RouteTable &t)
{
    On<SyncRoutes>(t, "GET", "/sync/changes.xml", &SyncRoutes::Changes);
}

} // namespace orvosvc
