/*
 * Reads repeat rules from text and works out which days a series falls on. Parse turns the text
 * into a RepeatRule or refuses it, and its range checks are what lets Matches divide by the
 * interval. Matches decides on one day at a time, counting periods from the start of the series,
 * and Occurrences asks it for each day of a window. RuleEndingOn works on the text alone, so
 * fields that Parse ignores survive a change of the end date.
 */
#include "recurrence.h"

#include <QStringList>

namespace orvosvc {

namespace {

// Gives Qt's numbering, 1 for Monday to 7 for Sunday, which leaves 0 free to mean "unknown code".
// The codes are matched in upper case, and Parse has already converted the text.
int WeekdayFromCode(const QString &code)
{
    static const QStringList codes = {QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                                      QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA"),
                                      QStringLiteral("SU")};
    const int i = codes.indexOf(code);
    return i < 0 ? 0 : i + 1;
}

// For Thursday 12 March 2009 dayOfWeek() is 4, so it steps back three days to the 9th; a Monday
// stays where it is.
QDate MondayOf(const QDate &d)
{
    return d.addDays(1 - d.dayOfWeek());
}

// Picks the day within a month for monthly and yearly rules. Month days take precedence over
// numbered weekdays, and without either the day number of the start counts. A series starting on
// the 31st thus skips shorter months.
bool DayRuleMatches(const RepeatRule &r, const QDate &start, const QDate &day)
{
    if (!r.monthDays.isEmpty()) {
        for (int md : r.monthDays) {
            if (md == day.day() || (md == -1 && day.day() == day.daysInMonth()))
                return true;
        }
        return false;
    }
    if (!r.weekItems.isEmpty()) {
        for (const auto &item : r.weekItems) {
            if (item.second != day.dayOfWeek())
                continue;
            // Counts in blocks of seven days from the 1st, not in calendar weeks: the 17th gives
            // 16 / 7 + 1 = 3, the third such weekday of the month.
            const int week = (day.day() - 1) / 7 + 1;
            // Week 5 also matches the last seven days, so it works in months with only four of
            // that weekday: with 31 days the 25th qualifies (25 + 7 = 32) and the 24th does not.
            if (item.first == week || (item.first == 5 && day.day() + 7 > day.daysInMonth()))
                return true;
        }
        return false;
    }
    return day.day() == start.day();
}

} // namespace

// One bad field refuses the whole rule, so callers never get a half-read one. Keys and values are
// upper-cased first, which makes the text case-insensitive.
std::optional<RepeatRule> RepeatRule::Parse(const QString &text)
{
    RepeatRule rule;
    bool haveFreq = false;
    for (const QString &field : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        // Refuses a field without "=" (-1) and one with nothing before it (0).
        if (eq <= 0)
            return std::nullopt;
        const QString key = field.left(eq).trimmed().toUpper();
        const QString value = field.mid(eq + 1).trimmed().toUpper();
        if (key == QLatin1String("FREQ")) {
            if (value == QLatin1String("DAILY"))
                rule.freq = Freq::Daily;
            else if (value == QLatin1String("WEEKLY"))
                rule.freq = Freq::Weekly;
            else if (value == QLatin1String("MONTHLY"))
                rule.freq = Freq::Monthly;
            else if (value == QLatin1String("YEARLY"))
                rule.freq = Freq::Yearly;
            else
                return std::nullopt;
            haveFreq = true;
        } else if (key == QLatin1String("INTERVAL")) {
            bool ok = false;
            // The lower bound matters most: Matches uses the interval as a divisor, so 0 must not
            // get through.
            rule.interval = value.toInt(&ok);
            if (!ok || rule.interval < 1 || rule.interval > 1000)
                return std::nullopt;
        } else if (key == QLatin1String("BYDAY")) {
            for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // The last two characters are the weekday and anything before them is the week:
                // "WE" adds weekday 3, "2TU" adds (2, 2), and "-1FR" adds (5, 5), as -1 is stored
                // as week 5.
                const int wd = WeekdayFromCode(item.right(2));
                if (wd == 0)
                    return std::nullopt;
                if (item.size() == 2) {
                    rule.weekdays.append(wd);
                } else {
                    bool ok = false;
                    const int week = item.left(item.size() - 2).toInt(&ok);
                    if (!ok || week < -1 || week > 5 || week == 0)
                        return std::nullopt;
                    rule.weekItems.append({week == -1 ? 5 : week, wd});
                }
            }
        } else if (key == QLatin1String("BYMONTHDAY")) {
            for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int md = item.toInt(&ok);
                if (!ok || md == 0 || md < -1 || md > 31)
                    return std::nullopt;
                rule.monthDays.append(md);
            }
        } else if (key == QLatin1String("BYMONTH")) {
            for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int m = item.toInt(&ok);
                if (!ok || m < 1 || m > 12)
                    return std::nullopt;
                rule.months.append(m);
            }
        } else if (key == QLatin1String("UNTIL")) {
            // Only the eight date digits count; "20090331T000000Z" gives 31 March 2009, with time
            // and zone dropped.
            rule.until = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
            if (!rule.until.isValid())
                return std::nullopt;
        }
        // Other RFC 5545 fields are not written by the program and are ignored.
    }
    // Without this check an empty text would pass as a daily rule, since those are the defaults of
    // the struct.
    if (!haveFreq)
        return std::nullopt;
    return rule;
}

// Days before the start or after the inclusive end fail at once, so the differences below are
// never negative and the remainders behave.
bool RepeatRule::Matches(const QDate &start, const QDate &day) const
{
    if (!start.isValid() || day < start || (until.isValid() && day > until))
        return false;
    switch (freq) {
    case Freq::Daily:
        return start.daysTo(day) % interval == 0;
    case Freq::Weekly: {
        // Weeks are counted from Monday to Monday. A series from Wednesday 4 March 2009 every two
        // weeks on MO,WE skips Monday the 9th (week 1) and takes the 16th (week 2), though that is
        // only 12 days after the start.
        const qint64 weeks = MondayOf(start).daysTo(MondayOf(day)) / 7;
        if (weeks % interval != 0)
            return false;
        return weekdays.isEmpty() ? day.dayOfWeek() == start.dayOfWeek() : weekdays.contains(day.dayOfWeek());
    }
    case Freq::Monthly: {
        // Counts calendar months whatever the day: from October 2008 to January 2009 it is 12 + 1
        // - 10 = 3.
        const int months = (day.year() - start.year()) * 12 + day.month() - start.month();
        return months % interval == 0 && DayRuleMatches(*this, start, day);
    }
    case Freq::Yearly: {
        if ((day.year() - start.year()) % interval != 0)
            return false;
        // Without BYMONTH the month of the start counts. A yearly series begun on 29 February
        // therefore falls only in leap years.
        const bool monthOk = months.isEmpty() ? day.month() == start.month() : months.contains(day.month());
        return monthOk && DayRuleMatches(*this, start, day);
    }
    }
    return false;
}

// Tests each day from the later of start and from, so the cost grows with the window and not with
// the age of the series. An open-ended rule is bounded by to; if the window ends before it begins,
// the list is empty.
QList<QDate> RepeatRule::Occurrences(const QDate &start, const QDate &from, const QDate &to,
                                     const QSet<QDate> &excluded) const
{
    QList<QDate> days;
    QDate first = qMax(start, from);
    QDate last = until.isValid() ? qMin(until, to) : to;
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        if (!excluded.contains(d) && Matches(start, d))
            days.append(d);
    }
    return days;
}

// Ending "FREQ=WEEKLY;UNTIL=20091231T000000Z" on 8 March 2009 gives
// "FREQ=WEEKLY;UNTIL=20090308T000000Z". Old UNTIL fields are dropped first, and empty parts
// vanish, so a trailing ";" does not survive.
QString RuleEndingOn(const QString &rule, const QDate &lastDay)
{
    QStringList fields;
    for (const QString &field : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!field.trimmed().toUpper().startsWith(QLatin1String("UNTIL=")))
            fields.append(field.trimmed());
    }
    fields.append(QStringLiteral("UNTIL=%1T000000Z").arg(lastDay.toString(QStringLiteral("yyyyMMdd"))));
    return fields.join(QLatin1Char(';'));
}

} // namespace orvosvc
