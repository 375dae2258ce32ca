/*
 * Reduces a calendar item to one text and hash so that two sides can be compared, and translates
 * repeat rules and priorities between the web's form and iCalendar. The rule functions all start
 * from Fields, which splits and upper-cases the text, and differ in what they keep. Canonical runs
 * the rule through Normalised, so a mere change of key order does not alter the hash. Nothing here
 * holds state between calls.
 */
#include "outlooksync/syncitem.h"

#include <QCryptographicHash>
#include <QMap>
#include <QStringList>

namespace {

// The rule's fields, keys upper-cased, in the order they came.
QList<QPair<QString, QString>> Fields(const QString &rule)
{
    QList<QPair<QString, QString>> out;
    for (const QString &part : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        out.append({part.left(eq).trimmed().toUpper(), part.mid(eq + 1).trimmed().toUpper()});
    }
    return out;
}

// BYDAY items with their week number replaced: `from` → `to` ("5" ↔ "-1").
QString MapWeeks(const QString &byDay, const QString &from, const QString &to)
{
    QStringList items = byDay.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &item : items) {
        // The last two characters are the weekday and the rest is the week, so with `from` "5" and
        // `to` "-1", "5FR" becomes "-1FR", while "FR" and "15FR" stay as they are.
        if (item.size() > 2 && item.left(item.size() - 2) == from)
            item = to + item.right(2);
    }
    return items.join(QLatin1Char(','));
}

// The order counts: Normalised sorts by position in this list, and FromIcal refuses keys outside
// it apart from WKST=MO.
const QStringList kWebKeys = {QStringLiteral("FREQ"),    QStringLiteral("INTERVAL"),
                              QStringLiteral("BYDAY"),   QStringLiteral("BYMONTHDAY"),
                              QStringLiteral("BYMONTH"), QStringLiteral("UNTIL")};

} // namespace

QString SyncItem::Canonical() const
{
    // Position and separator are part of the hash, so adding or moving a field makes stored hashes
    // differ for unchanged items.
    QStringList parts;
    parts << KindName(kind) << title;
    if (kind == Kind::Event) {
        parts << calendarId << description << url
              << (allDay ? QStringLiteral("allday") : QStringLiteral("timed")) << start.left(16)
              << end.left(16) << SyncRules::Normalised(rrule) << exdates;
    } else {
        parts << dueOn << QString::number(priority) << parentUid;
    }
    // "-" keeps an item without an alarm apart from one whose alarm is at 0 seconds.
    parts << completedAt << (hasAlarm ? QString::number(alarmSec) : QStringLiteral("-"));
    return parts.join(QChar(0x1f));
}

QByteArray SyncItem::Hash() const
{
    return QCryptographicHash::hash(Canonical().toUtf8(), QCryptographicHash::Sha1).toHex();
}

QString SyncItem::DefaultUid(Kind kind, const QString &webId)
{
    return QStringLiteral("orvo-%1-%2@orvoplan").arg(KindName(kind), webId);
}

namespace SyncRules {

QString ToIcal(const QString &webRule)
{
    QStringList out;
    for (const auto &[key, value] : Fields(webRule)) {
        if (key == QLatin1String("BYDAY"))
            out << key + u'=' + MapWeeks(value, QStringLiteral("5"), QStringLiteral("-1"));
        else
            out << key + u'=' + value;
    }
    return out.join(QLatin1Char(';'));
}

QString FromIcal(const QString &icalRule, QString *unsupported)
{
    QStringList out;
    QStringList refused;
    bool haveInterval = false;
    for (const auto &[key, value] : Fields(icalRule)) {
        if (!kWebKeys.contains(key)) {
            // WKST=MO is what most calendars write by default and changes nothing for the web's rules.
            if (!(key == QLatin1String("WKST") && value == QLatin1String("MO")))
                refused << key + u'=' + value;
            continue;
        }
        if (key == QLatin1String("BYDAY")) {
            for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // A file's "5MO" is refused because it would pass MapWeeks unchanged and be read
                // by the web as the last Monday.
                const QString week = item.left(item.size() - 2);
                if (!week.isEmpty() && week != QLatin1String("-1") &&
                    !(week.size() == 1 && week[0] >= u'1' && week[0] <= u'4'))
                    refused << key + u'=' + item;
            }
            out << key + u'=' + MapWeeks(value, QStringLiteral("-1"), QStringLiteral("5"));
        } else if (key == QLatin1String("UNTIL")) {
            // Only the date is kept: "20241231T145959Z" becomes "20241231T000000Z".
            out << QStringLiteral("UNTIL=%1T000000Z").arg(value.left(8));
        } else {
            haveInterval = haveInterval || key == QLatin1String("INTERVAL");
            out << key + u'=' + value;
        }
    }
    // One refused part rejects the whole rule. An empty rule also returns empty text but leaves
    // `unsupported` untouched, so the caller has to clear it first to tell the two apart.
    if (!refused.isEmpty()) {
        if (unsupported)
            *unsupported = refused.join(QLatin1Char(';'));
        return {};
    }
    if (!haveInterval && !out.isEmpty())
        out.insert(1, QStringLiteral("INTERVAL=1"));
    return out.join(QLatin1Char(';'));
}

QString Normalised(const QString &webRule)
{
    // The map sorts by key position; a repeated key keeps its last value, and unknown keys vanish.
    QMap<int, QString> ordered;
    for (const auto &[key, value] : Fields(webRule)) {
        const int at = kWebKeys.indexOf(key);
        if (at < 0 || (key == QLatin1String("INTERVAL") && value == QLatin1String("1")))
            continue;
        ordered.insert(at, key + u'=' + (key == QLatin1String("UNTIL") ? value.left(8) : value));
    }
    return QStringList(ordered.values()).join(QLatin1Char(';'));
}

int ToIcalPriority(int importance)
{
    // Each importance survives the round trip through FromIcalPriority, such as 4 to 3 and back to
    // 4.
    static const int table[] = {0, 9, 7, 5, 3, 1};
    return importance >= 0 && importance <= 5 ? table[importance] : 0;
}

int FromIcalPriority(int priority)
{
    static const int table[] = {0, 5, 5, 4, 4, 3, 2, 2, 1, 1};
    return priority >= 0 && priority <= 9 ? table[priority] : 0;
}

} // namespace SyncRules
