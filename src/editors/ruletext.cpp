/*
 * Translates between recurrence rule text, RecurrenceRule and the control values of the editor
 * pages. ReadRuleText and WriteRuleText handle the text, going through the fields in the same
 * order. The Fill functions derive control values from a rule, with the start date as fallback,
 * and the Read functions turn checked boxes back into lists. Those lists stay comma-separated text
 * inside the rule and are split when they are compared or shown.
 */
#include "editors/ruletext.h"

#include "editors/datetexts.h"

#include <QSet>
#include <QStringList>

// The position is the weekday box index, Monday 0 to Sunday 6. Reading and filling the pages both
// depend on this order.
const std::array<const char *, 7> kWeekdayCodes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

namespace {

const QString kWorkWeek = QStringLiteral("MO,TU,WE,TH,FR");
const QString kWeekend = QStringLiteral("SA,SU");

// The rest of a rule being read: values are taken up to the next ";" (or the end), and the text is cut
// just after that ";".
class RuleCursor
{
public:
    explicit RuleCursor(QString text)
        : m_text(std::move(text))
    {
    }

    bool Contains(QStringView word) const { return m_text.contains(word); }
    void Remove(qsizetype n) { m_text.remove(0, std::min(n, m_text.size())); }
    // Moves past the first occurrence of `key` ("BYDAY="): the writer puts each key at the front of the
    // rest, so this is the fixed-width removal the field order implies, and it stays in bounds when a rule
    // from elsewhere does not follow that order.
    bool SkipTo(QStringView key)
    {
        // Text before the key is dropped too, so keys must be asked for in the order they appear.
        // A miss changes nothing, which lets the caller try another key. The "=" matters:
        // "BYMONTH=" does not match inside "BYMONTHDAY=".
        const qsizetype at = m_text.indexOf(key);
        if (at < 0)
            return false;
        m_text.remove(0, at + key.size());
        return true;
    }
    QString Take()
    {
        const qsizetype semi = m_text.indexOf(u';');
        // The last value may lack its ";". Taking it empties the rest, so later SkipTo calls
        // answer false.
        if (semi < 0) {
            QString value = m_text;
            m_text.clear();
            return value;
        }
        QString value = m_text.left(semi);
        m_text.remove(0, semi + 1);
        return value;
    }

private:
    QString m_text;
};

QSet<QString> Codes(const QString &list)
{
    // A set makes order, repeats and spaces irrelevant: "TU, MO,MO" equals "MO,TU".
    QSet<QString> codes;
    for (const QString &code : list.split(u',', Qt::SkipEmptyParts))
        codes.insert(code.trimmed());
    return codes;
}

// Numbers in lists are compared by value: "03" and "3" name the same month or day.
QList<int> Numbers(const QString &list)
{
    // Items that are not numbers are dropped, while "-1" is kept because FillPeriodPage reads it
    // as the month end.
    QList<int> numbers;
    for (const QString &item : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}

int WeekdayIndex(QStringView code)
{
    for (int i = 0; i < 7; ++i) {
        if (code == QLatin1String(kWeekdayCodes[std::size_t(i)]))
            return i;
    }
    return -1;
}

} // namespace

RecurrenceRule ReadRuleText(const QString &rule, const QDate &startDate)
{
    RecurrenceRule result;
    RuleCursor rest(rule);
    rest.Remove(5); // "FREQ="

    if (rest.Contains(u"DAILY")) {
        // Removes "DAILY;" (6) and "INTERVAL=" (9) by width, so the interval must directly follow
        // the frequency. "DAILY;INTERVAL=3;" leaves "3;" and Take returns "3". The other branches
        // do the same with their own word lengths.
        rest.Remove(6);
        rest.Remove(9);
        result.interval = rest.Take();
        // A daily interval of 100 is its own kind, so a Daily rule written with 100 reads back as
        // Every100Days.
        result.kind = result.interval.trimmed().toInt() == 100 ? RepeatKind::Every100Days : RepeatKind::Daily;
    } else if (rest.Contains(u"WEEKLY")) {
        rest.Remove(7);
        rest.Remove(9);
        result.interval = rest.Take();
        if (rest.SkipTo(u"BYDAY="))
            result.weekdays = rest.Take();
        // Compared as sets, so "FR,MO,TU,WE,TH" still counts as Weekdays. The interval is not part
        // of the test.
        const QSet<QString> codes = Codes(result.weekdays);
        if (codes == Codes(kWorkWeek))
            result.kind = RepeatKind::Weekdays;
        else if (codes == Codes(kWeekend))
            result.kind = RepeatKind::Weekends;
        else
            result.kind = RepeatKind::Weekly;
    } else if (rest.Contains(u"MONTHLY")) {
        rest.Remove(8);
        rest.Remove(9);
        result.interval = rest.Take();
        // If BYMONTHDAY is absent the text is still whole, so the BYDAY search below can find its
        // key.
        if (rest.SkipTo(u"BYMONTHDAY=")) {
            result.periodList = rest.Take();
            result.fromByDay = false;
        } else if (rest.SkipTo(u"BYDAY=")) {
            result.periodList = rest.Take();
            result.fromByDay = true;
        }
        result.kind = RepeatKind::Monthly;
    } else if (rest.Contains(u"YEARLY")) {
        rest.Remove(7);
        rest.Remove(9);
        result.interval = rest.Take();
        // A yearly rule without a month takes it from the start date, so a March start gives "03";
        // the day below works the same way.
        if (rest.SkipTo(u"BYMONTH="))
            result.months = rest.Take();
        else
            result.months = QString::asprintf("%02d", startDate.month());
        if (rest.SkipTo(u"BYMONTHDAY="))
            result.periodList = rest.Take();
        else
            result.periodList = QString::asprintf("%02d", startDate.day());
        result.fromByDay = false;
        // Replaces the day chosen just above. With "BYMONTH=5;BYDAY=2TU;" periodList first gets
        // the start day and then becomes "2TU".
        if (rest.SkipTo(u"BYDAY=")) {
            result.periodList = rest.Take();
            result.fromByDay = true;
        }
        result.kind = RepeatKind::Yearly;
    }

    // Keeps the first eight digits and ignores the time: "20250809T000000Z" and "2025-08-09" both
    // give 2025, 08 and 09.
    if (rest.SkipTo(u"UNTIL=")) {
        QString until = rest.Take();
        until.remove(u'-');
        result.untilYear = until.mid(0, 4);
        result.untilMonth = until.mid(4, 2);
        result.untilDay = until.mid(6, 2);
    }
    return result;
}

QString WriteRuleText(const RecurrenceRule &rule, const QString &endDateText)
{
    // Each part ends with its own ";" so the cases can simply join them. Every100Days uses neither
    // part and writes a fixed interval.
    const QString interval = QStringLiteral("INTERVAL=") + rule.interval + u';';
    const QString period =
        (rule.fromByDay ? QStringLiteral("BYDAY=") : QStringLiteral("BYMONTHDAY=")) + rule.periodList + u';';
    QString text = QStringLiteral("FREQ=");
    switch (rule.kind) {
    case RepeatKind::Daily:
        text += u"DAILY;" + interval;
        break;
    case RepeatKind::Weekly:
        text += u"WEEKLY;" + interval + u"BYDAY=" + rule.weekdays + u';';
        break;
    case RepeatKind::Monthly:
        text += u"MONTHLY;" + interval + period;
        break;
    case RepeatKind::Yearly:
        text += u"YEARLY;" + interval + u"BYMONTH=" + rule.months + u';' + period;
        break;
    case RepeatKind::Weekdays:
        text += u"WEEKLY;" + interval + u"BYDAY=" + kWorkWeek + u';';
        break;
    case RepeatKind::Weekends:
        text += u"WEEKLY;" + interval + u"BYDAY=" + kWeekend + u';';
        break;
    case RepeatKind::Every100Days:
        text += u"DAILY;INTERVAL=100;";
        break;
    }

    // With no end date the trailing ";" goes, as in "FREQ=DAILY;INTERVAL=1"; otherwise it
    // separates UNTIL from the fields before it.
    if (endDateText.isEmpty()) {
        text.chop(1);
        return text;
    }
    // An end-date field that is not a date would put letters into UNTIL=; the caller reports it instead.
    const auto end = DateBox::Read(endDateText);
    // An empty result means failure and cannot be confused with a rule, since a written rule
    // starts with "FREQ=".
    if (!end)
        return QString();
    return text + QString::asprintf("UNTIL=%04d%02d%02dT000000Z", end->year(), end->month(), end->day());
}

QString UntilFieldText(const RecurrenceRule &rule)
{
    if (!rule.HasEnd())
        return QString();
    return rule.untilYear + u"년 " + rule.untilMonth + u"월 " + rule.untilDay + u"일";
}

int WeekRow(const QDate &date)
{
    // Counts rows of a calendar grid whose weeks start on Sunday, from 0. May 2025 starts on a
    // Thursday, so w is 5: the 3rd gives 6 / 7 = 0 and Sunday the 4th gives 7 / 7 = 1.
    const QDate first(date.year(), date.month(), 1);
    const int w = first.dayOfWeek() % 7 + 1; // 1 = Sunday … 7 = Saturday
    return (date.day() + w - 2) / 7;
}

// The result is a box index from 0 to 4: the 15th gives 14 / 7 = 2, the third box, and the 29th to
// 31st give 4.
int WeekBoxOfDate(const QDate &date)
{
    // The date's own n-th weekday of the month, not its grid row: a row counts a partial first week, so a
    // first Sunday after a Thursday-started month would sit in row 1 and the series would miss the date.
    // A fifth weekday is always the month's last one.
    return std::min((date.day() - 1) / 7, 4);
}

int WeekdayBoxOfDate(const QDate &date)
{
    return date.dayOfWeek() - 1; // Qt counts Monday = 1 … Sunday = 7, the boxes Monday first
}

QString DayPageInterval(RepeatKind kind, const QString &interval)
{
    if (kind == RepeatKind::Every100Days)
        return QStringLiteral("100");
    if (kind == RepeatKind::Daily)
        return interval;
    return QStringLiteral("1");
}

void FillWeekPage(WeekPageControls &controls, RepeatKind kind, bool resetInterval, QString &interval,
                  const QString &weekdays, const QDate &startDate)
{
    // Changes the caller's stored interval before any case reads it. The default case differs: it
    // shows 1 but leaves the stored value alone.
    if (resetInterval)
        interval = QStringLiteral("1");
    switch (kind) {
    case RepeatKind::Weekdays:
        controls.interval = interval;
        for (int i = 0; i < 7; ++i)
            controls.days[std::size_t(i)] = i < 5;
        break;
    case RepeatKind::Weekends:
        controls.interval = interval;
        for (int i = 0; i < 7; ++i)
            controls.days[std::size_t(i)] = i >= 5;
        break;
    case RepeatKind::Weekly: {
        controls.interval = interval;
        const QSet<QString> codes = Codes(weekdays);
        // A weekly rule without days falls back to the weekday of the start date, so at least one
        // box is checked.
        if (codes.isEmpty()) {
            controls.days[std::size_t(WeekdayBoxOfDate(startDate))] = true;
            break;
        }
        // Only switches days on, so days already set in controls remain. Codes that match no
        // weekday are skipped.
        for (const QString &code : codes) {
            const int box = WeekdayIndex(code);
            if (box >= 0)
                controls.days[std::size_t(box)] = true;
        }
        break;
    }
    default:
        controls.interval = QStringLiteral("1");
        controls.days[std::size_t(WeekdayBoxOfDate(startDate))] = true;
        break;
    }
}

void ReadWeekPage(const WeekPageControls &controls, QString &interval, QString &weekdays)
{
    interval = controls.interval;
    // Codes come out in box order, Monday first, whatever order the old list had. With no box
    // checked, weekdays becomes empty.
    QStringList codes;
    for (int i = 0; i < 7; ++i) {
        if (controls.days[std::size_t(i)])
            codes.append(QLatin1String(kWeekdayCodes[std::size_t(i)]));
    }
    weekdays = codes.join(u',');
}

void FillPeriodPage(PeriodPageControls &controls, RepeatKind pageKind, const RecurrenceRule &rule,
                    const QDate &startDate)
{
    const bool yearPage = pageKind == RepeatKind::Yearly;
    // The rule belongs to another kind, so both halves are preset from the start date and by-date
    // is chosen. Tuesday 13 May 2025 checks the second week, Tuesday, day 13 and, on the year
    // page, May.
    if (rule.kind != pageKind) {
        controls.interval = QStringLiteral("1");
        controls.weeks[std::size_t(WeekBoxOfDate(startDate))] = true;
        controls.weekdays[std::size_t(WeekdayBoxOfDate(startDate))] = true;
        controls.days[std::size_t(startDate.day() - 1)] = true;
        if (yearPage)
            controls.months[std::size_t(startDate.month() - 1)] = true;
        controls.byWeek = false;
        return;
    }

    controls.interval = rule.interval;
    if (yearPage) {
        for (int month : Numbers(rule.months)) {
            if (month >= 1 && month <= 12)
                controls.months[std::size_t(month - 1)] = true;
        }
    }
    if (rule.fromByDay) {
        bool anyWeek = false;
        for (const QString &raw : rule.periodList.split(u',', Qt::SkipEmptyParts)) {
            const QString item = raw.trimmed();
            // Splits the leading week number from the weekday code: "2TU" gives week 2 and index
            // 1. A plain "TU" gives week 0, which sets no week box.
            qsizetype digits = 0;
            while (digits < item.size() && item.at(digits).isDigit())
                ++digits;
            const int week = item.left(digits).toInt();
            if (week >= 1 && week <= 5) {
                controls.weeks[std::size_t(week - 1)] = true;
                anyWeek = true;
            }
            const int weekday = WeekdayIndex(QStringView(item).mid(digits));
            if (weekday >= 0)
                controls.weekdays[std::size_t(weekday)] = true;
        }
        // Weekdays without a week number would leave the week row empty, and ReadPeriodPage would
        // then produce no items, so the week of the start date is checked.
        if (!anyWeek)
            controls.weeks[std::size_t(WeekBoxOfDate(startDate))] = true;
        controls.byWeek = true;
    } else {
        for (int day : Numbers(rule.periodList)) {
            // -1 means the last day of the month and has the box after day 31.
            if (day == -1)
                controls.days[31] = true;
            else if (day >= 1 && day <= 31)
                controls.days[std::size_t(day - 1)] = true;
        }
        controls.byWeek = false;
    }
}

void ReadPeriodPage(const PeriodPageControls &controls, RepeatKind pageKind, RecurrenceRule &rule)
{
    rule.interval = controls.interval;
    // The month page leaves rule.months as it was, since it has no month boxes to read.
    if (pageKind == RepeatKind::Yearly) {
        QStringList months;
        for (int i = 0; i < 12; ++i) {
            if (controls.months[std::size_t(i)])
                months.append(QString::number(i + 1));
        }
        rule.months = months.join(u',');
    }
    QStringList items;
    // Only the chosen half is read; checks left in the other half are ignored. If nothing is
    // checked there, periodList becomes empty.
    if (controls.byWeek) {
        for (int week = 0; week < 5; ++week) {
            if (!controls.weeks[std::size_t(week)])
                continue;
            // Every checked week is paired with every checked weekday: weeks 1 and 3 with Monday
            // and Wednesday give "1MO,1WE,3MO,3WE".
            for (int day = 0; day < 7; ++day) {
                if (controls.weekdays[std::size_t(day)])
                    items.append(QString::number(week + 1) + QLatin1String(kWeekdayCodes[std::size_t(day)]));
            }
        }
    } else {
        for (int day = 0; day < 31; ++day) {
            if (controls.days[std::size_t(day)])
                items.append(QString::number(day + 1));
        }
        if (controls.days[31])
            items.append(QStringLiteral("-1"));
    }
    rule.periodList = items.join(u',');
    // Must match the kind of list just stored, because WriteRuleText picks BYDAY or BYMONTHDAY
    // from this flag alone.
    rule.fromByDay = controls.byWeek;
}
