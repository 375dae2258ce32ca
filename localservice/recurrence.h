#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvosvc {

// A repeat rule as the program writes it: "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;UNTIL=20090331T000000Z",
// optionally with a trailing ";". Week 5 in BYDAY items means the last week of the month.
struct RepeatRule
{
    enum class Freq { Daily, Weekly, Monthly, Yearly };
    Freq freq = Freq::Daily;
    int interval = 1;
    QList<int> weekdays;              // BYDAY without week numbers (1 = Monday .. 7 = Sunday)
    QList<QPair<int, int>> weekItems; // BYDAY items with week numbers: (week 1..5, weekday)
    QList<int> monthDays;             // BYMONTHDAY, -1 = last day
    QList<int> months;                // BYMONTH
    QDate until;                      // inclusive; invalid when open-ended

    static std::optional<RepeatRule> Parse(const QString &text);
    // Days of the series starting on `start` that fall in [from, to], without the excluded ones.
    QList<QDate> Occurrences(const QDate &start, const QDate &from, const QDate &to,
                             const QSet<QDate> &excluded = {}) const;
    bool Matches(const QDate &start, const QDate &day) const;
};

// The rule text with its UNTIL replaced (or added) so the series ends on `lastDay`.
QString RuleEndingOn(const QString &rule, const QDate &lastDay);

} // namespace orvosvc
