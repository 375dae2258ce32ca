/*
 * Turns stored items into dated occurrences for a span of days, and converts between wire text and
 * local date-times. OccurrencesBetween takes a separate path for memorials, single events and
 * repeating events, then sorts the results together. Memorials are worked out year by year through
 * MemorialDay, while repeating events leave the choice of days to RepeatRule and get their time of
 * day and length from the stored start and end. To-dos are passed over.
 */
#include "agenda.h"

#include "lunar.h"
#include "recurrence.h"

#include <algorithm>

namespace orvosvc {

QString WireDateTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QDateTime ParseWireDateTime(const QString &text)
{
    QString t = text.trimmed();
    const qsizetype plus = t.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        t.truncate(plus);
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    // Dropping the separators brings the accepted forms down to one: "2024-03-05T09:30:00+09:00"
    // has lost its offset by now and becomes "20240305T093000", 8 date digits and 6 time digits.
    t.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    const qsizetype tee = t.indexOf(QLatin1Char('T'));
    const QString datePart = tee < 0 ? t : t.left(tee);
    const QString timePart = tee < 0 ? QString() : t.mid(tee + 1);
    if (datePart.size() != 8)
        return {};
    const QDate date = QDate::fromString(datePart, QStringLiteral("yyyyMMdd"));
    // Text without a time part means midnight.
    QTime time(0, 0);
    if (timePart.size() == 4)
        time = QTime::fromString(timePart, QStringLiteral("HHmm"));
    else if (timePart.size() == 6)
        time = QTime::fromString(timePart, QStringLiteral("HHmmss"));
    else if (!timePart.isEmpty())
        return {};
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// Goes through the full parser, so a malformed time part makes the date invalid too.
QDate ParseWireDate(const QString &text)
{
    return ParseWireDateTime(text).date();
}

namespace {

std::optional<QDate> MemorialDay(const Item &m, int year)
{
    if (!m.lunarOn.isEmpty()) {
        // "yyyy-MM-ddL1" / "...L9"
        const int month = m.lunarOn.mid(5, 2).toInt();
        const int day = m.lunarOn.mid(8, 2).toInt();
        const bool leap = m.lunarOn.endsWith(QLatin1String("L9"));
        // Searches from 1 January, since a lunar day moves about the solar calendar. A result in
        // another year means this year has no such day, and the caller then skips the year.
        const auto d = NextSolarForLunar(QDate(year, 1, 1), month, day, leap);
        if (d && d->year() == year)
            return d;
        return std::nullopt;
    }
    const QDate first = m.Start().date();
    if (!first.isValid())
        return std::nullopt;
    QDate d(year, first.month(), first.day());
    if (!d.isValid()) // 29 February in a common year
        d = QDate(year, 2, 28);
    return d;
}

} // namespace

QList<Occurrence> OccurrencesBetween(const QList<Item> &items, const QDate &from, const QDate &to)
{
    QList<Occurrence> out;
    for (const Item &it : items) {
        if (it.kind == Item::Kind::Todo)
            continue;
        const QDateTime start = it.Start();
        QDateTime end = it.End();
        if (!start.isValid())
            continue;
        // A missing or reversed end makes the item a moment at its start, so the span below is
        // never negative.
        if (!end.isValid() || end < start)
            end = start;
        const qint64 span = start.secsTo(end);
        const QSet<QDate> excluded = it.Excluded();
        if (it.kind == Item::Kind::Memorial) {
            const auto rule = RepeatRule::Parse(it.rrule);
            for (int year = from.year(); year <= to.year(); ++year) {
                const auto day = MemorialDay(it, year);
                if (!day || *day < from || *day > to || excluded.contains(*day))
                    continue;
                // A solar memorial does not appear before its first date; a lunar one is not held
                // to that.
                if (*day < start.date() && it.lunarOn.isEmpty())
                    continue;
                if (rule && rule->until.isValid() && *day > rule->until)
                    continue;
                out.append({it, QDateTime(*day, QTime(0, 0)), QDateTime(*day, QTime(0, 0))});
            }
            continue;
        }
        if (!it.IsRepeating()) {
            // Overlap test: an event from the 3rd to the 6th is listed for a range of the 5th to
            // the 9th.
            if (start.date() <= to && end.date() >= from)
                out.append({it, start, end});
            continue;
        }
        const auto rule = RepeatRule::Parse(it.rrule);
        if (!rule) {
            if (start.date() >= from && start.date() <= to)
                out.append({it, start, end});
            continue;
        }
        // Occurrences that began before `from` still show while they last; looking back further than a year
        // would let one series that lasts for decades make every page walk (and list) tens of thousands
        // of days.
        const qint64 spanDays = qMin<qint64>(start.date().daysTo(end.date()), kMaxLookBackDays);
        // An event from 10 March 22:00 to 12 March 01:00 has spanDays 2, so a page starting on the
        // 12th searches from the 10th and still finds it. The full 27 hours are added back to each
        // start.
        for (const QDate &d : rule->Occurrences(start.date(), from.addDays(-spanDays), to, excluded)) {
            const QDateTime s(d, start.time());
            out.append({it, s, s.addSecs(span)});
        }
    }
    // Stable, so items that tie on date, all-day flag and time keep their stored order.
    std::stable_sort(out.begin(), out.end(), [](const Occurrence &a, const Occurrence &b) {
        if (a.start.date() != b.start.date())
            return a.start.date() < b.start.date();
        // All-day items and memorials first, then by time.
        if (a.item.allday != b.item.allday)
            return a.item.allday;
        return a.start < b.start;
    });
    return out;
}

} // namespace orvosvc
