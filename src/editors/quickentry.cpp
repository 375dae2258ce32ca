#include "editors/quickentry.h"

#include "editors/datetexts.h"

#include <optional>

namespace {

// The working text of one run. Every access is bounds-checked: a title may end anywhere inside a phrase.
class Cursor
{
public:
    explicit Cursor(QString text)
        : m_text(std::move(text))
    {
    }

    const QString &Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }
    QChar At(qsizetype i) const { return i >= 0 && i < m_text.size() ? m_text.at(i) : QChar(); }
    QStringView Mid(qsizetype i, qsizetype n) const
    {
        if (i >= m_text.size())
            return {};
        return QStringView(m_text).mid(i, n);
    }
    bool StartsWith(QStringView word) const { return m_text.startsWith(word); }
    bool Has(QStringView part, qsizetype at) const { return Mid(at, part.size()) == part; }
    void Drop(qsizetype n) { m_text.remove(0, std::min(n, m_text.size())); }
    void TrimLeft()
    {
        qsizetype i = 0;
        while (i < m_text.size() && m_text.at(i).isSpace())
            ++i;
        m_text.remove(0, i);
    }

private:
    QString m_text;
};

// wcstol base 10: leading white space, an optional sign, then digits; anything else reads as 0.
int LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9' && value < 100000; ++i)
        value = value * 10 + (text.at(i).unicode() - u'0');
    return negative ? -value : value;
}

bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int Connector(const QString &title)
{
    const bool from = title.contains(u"부터 ");
    const bool until = title.contains(u"까지 ");
    const bool at = title.contains(u"에서 ");
    if (from && until)
        return 1;
    int connector = from ? 0 : -1;
    if (at && until)
        return 8;
    if (at)
        connector = 4;
    if (title.contains(u" ~ "))
        return 50;
    if (title.contains(u" - "))
        return 100;
    return connector;
}

// The word that follows a part for a connector: "부터 " / "에서 " after the start, "까지 " after the end
// of a closed range, "~ " / "- " after the start of a range written with a sign.
QStringView ConnectorWord(int connector, bool endPart)
{
    switch (connector) {
    case 0:
    case 1:
        return endPart ? (connector == 1 ? QStringView(u"까지 ") : QStringView()) : QStringView(u"부터 ");
    case 4:
    case 8:
        return endPart ? (connector == 8 ? QStringView(u"까지 ") : QStringView()) : QStringView(u"에서 ");
    case 50:
        return endPart ? QStringView() : QStringView(u"~ ");
    case 100:
        return endPart ? QStringView() : QStringView(u"- ");
    default:
        return QStringView();
    }
}

struct DateRead
{
    int year, month, day;
};

// "[YYYY년 ][M월 |MM월 ]D일 |DD일 "; the working text is left as it was when this is not a date.
std::optional<DateRead> ReadCalendarDate(Cursor &cursor, const QDate &today)
{
    const qsizetype dayMark = cursor.Text().indexOf(u"일 ");
    if (dayMark < 0)
        return std::nullopt;
    const int firstDay =
        LeadingNumber(cursor.Mid(std::max<qsizetype>(0, dayMark - 2), std::min<qsizetype>(2, dayMark)));
    if (firstDay < 1 || firstDay > 31)
        return std::nullopt;

    Cursor work = cursor;
    bool partial = false;
    DateRead date{today.year(), today.month(), 0};

    bool yearWritten = false;
    if (work.Has(u"년 ", 4)) {
        date.year = LeadingNumber(work.Mid(0, 4));
        if (date.year < 1601 || date.year > 4900)
            return std::nullopt;
        work.Drop(6);
        yearWritten = true;
    } else {
        partial = true;
    }

    work.TrimLeft();
    if (work.Has(u"월 ", 2)) {
        date.month = LeadingNumber(work.Mid(0, 2));
        work.Drop(4);
    } else if (work.Has(u"월 ", 1)) {
        date.month = LeadingNumber(work.Mid(0, 1));
        work.Drop(3);
    } else {
        date.month = today.month();
        partial = true;
    }
    if (date.month > 12 || (yearWritten && date.month < 1))
        return std::nullopt;

    work.TrimLeft();
    if (work.Has(u"일 ", 2)) {
        date.day = LeadingNumber(work.Mid(0, 2));
        work.Drop(4);
    } else if (work.Has(u"일 ", 1)) {
        date.day = LeadingNumber(work.Mid(0, 1));
        work.Drop(3);
    } else {
        return std::nullopt;
    }
    if (date.day > 31 || (!partial && date.day < 1))
        return std::nullopt;

    cursor = work;
    return date;
}

std::optional<int> ReadRelativeDay(Cursor &cursor)
{
    static const struct
    {
        const char16_t *word;
        int offset;
    } kWords[] = {{u"어제 ", -1}, {u"오늘 ", 0}, {u"내일 ", 1}, {u"모레 ", 2}, {u"글피 ", 3}};
    for (const auto &w : kWords) {
        if (cursor.StartsWith(QStringView(w.word))) {
            cursor.Drop(3);
            return w.offset;
        }
    }
    return std::nullopt;
}

std::optional<int> ReadWeekday(Cursor &cursor)
{
    static const char16_t *const kWords[] = {u"일요일 ", u"월요일 ", u"화요일 ", u"수요일 ",
                                             u"목요일 ", u"금요일 ", u"토요일 "};
    for (int i = 0; i < 7; ++i) {
        if (cursor.StartsWith(QStringView(kWords[i]))) {
            cursor.Drop(4);
            return i + 1;
        }
    }
    return std::nullopt;
}

enum class Half { None, Morning, Afternoon };

struct TimeRead
{
    int hour;
    int minute;
};

// "[오전|오후 ]H시 [M분 ]" and the forms "H시", "H:" with an optional bare minute before a blank. The
// working text is left as it was when no hour reads.
std::optional<TimeRead> ReadTime(Cursor &cursor, bool endPart, int startHour)
{
    Cursor work = cursor;
    Half half = Half::None;
    if (work.StartsWith(u"오전") || work.StartsWith(u"오후")) {
        const int one = LeadingNumber(work.Mid(2, 1));
        const int two = LeadingNumber(work.Mid(2, 2));
        if ((one >= 1 && one <= 23) || (two >= 1 && two <= 23)) {
            half = work.StartsWith(u"오전") ? Half::Morning : Half::Afternoon;
            work.Drop(2);
        }
    }

    work.TrimLeft();
    int hour = 0;
    if (work.Has(u"시 ", 2)) {
        hour = LeadingNumber(work.Mid(0, 2));
        work.Drop(4);
    } else if (work.Has(u"시 ", 1)) {
        hour = LeadingNumber(work.Mid(0, 1));
        work.Drop(3);
    } else if (work.At(1) == u'시') {
        hour = LeadingNumber(work.Mid(0, 1));
        work.Drop(2);
    } else if (work.At(2) == u'시') {
        hour = LeadingNumber(work.Mid(0, 2));
        work.Drop(3);
    } else if (work.At(1) == u':') {
        hour = LeadingNumber(work.Mid(0, 1));
        work.Drop(2);
    } else if (work.At(2) == u':') {
        hour = LeadingNumber(work.Mid(0, 2));
        work.Drop(3);
    } else {
        return std::nullopt;
    }
    if (hour <= 0)
        return std::nullopt;

    if (half == Half::Afternoon)
        hour = hour == 12 ? 12 : hour + 12;
    else if (endPart && startHour >= 12)
        hour += 12;

    work.TrimLeft();
    int minute = 0;
    if (work.Has(u"분 ", 2)) {
        minute = LeadingNumber(work.Mid(0, 2));
        work.Drop(4);
    } else if (work.Has(u"분 ", 1)) {
        minute = LeadingNumber(work.Mid(0, 1));
        work.Drop(3);
    } else if (work.At(1) == u' ' && AllDigits(work.Mid(0, 1))) {
        // A bare minute ("3시 30 회의") counts only when it is a number: without that, the first word of
        // the title, or a connector such as "부터 ", would be swallowed as minute 0.
        minute = LeadingNumber(work.Mid(0, 1));
        work.Drop(2);
    } else if (work.At(2) == u' ' && AllDigits(work.Mid(0, 2))) {
        minute = LeadingNumber(work.Mid(0, 2));
        work.Drop(3);
    }

    cursor = work;
    return TimeRead{hour, minute};
}

// Sunday = 1 … Saturday = 7.
int SundayBasedWeekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

QuickEntryReader::QuickEntryReader(const QDate &today)
    : m_today(today)
{
}

bool QuickEntryReader::Read(QuickEntryFields &fields)
{
    m_state = QuickEntryState();
    Cursor cursor(fields.title.trimmed());
    m_state.connector = Connector(cursor.Text());

    for (int part = 0; !cursor.IsEmpty() && part <= 1;) {
        const bool end = part == 1;
        int &kind = end ? m_state.endKind : m_state.startKind;
        int &value = end ? m_state.endValue : m_state.startValue;
        cursor.TrimLeft();

        bool matched = false;
        if (const auto date = ReadCalendarDate(cursor, m_today)) {
            kind = QuickEntryState::CalendarDate;
            (end ? m_state.endYear : m_state.startYear) = date->year;
            (end ? m_state.endMonth : m_state.startMonth) = date->month;
            (end ? m_state.endDay : m_state.startDay) = date->day;
            matched = true;
        } else if (const auto offset = ReadRelativeDay(cursor)) {
            kind = QuickEntryState::RelativeDay;
            value = *offset;
            matched = true;
        } else if (const auto weekday = ReadWeekday(cursor)) {
            kind = QuickEntryState::Weekday;
            value = *weekday;
            matched = true;
        } else {
            kind = QuickEntryState::Nothing;
        }

        const auto time = ReadTime(cursor, end, m_state.startHour);
        if (time) {
            (end ? m_state.endHour : m_state.startHour) = time->hour;
            (end ? m_state.endMinute : m_state.startMinute) = time->minute;
        }
        // A part that begins with a time ends the phrase there: what follows is the title, connector or not.
        if (!matched || m_state.connector == -1)
            break;

        // The connector is dropped only where it stands: found elsewhere in the title ("내일 회의 - 준비"),
        // cutting its length off the front would eat the user's words.
        cursor.TrimLeft();
        const QStringView word = ConnectorWord(m_state.connector, end);
        if (!word.isEmpty()) {
            if (!cursor.StartsWith(word))
                break;
            cursor.Drop(word.size());
        }
        ++part;
    }

    Apply(fields);
    fields.title = cursor.Text();
    return m_state.startKind > 0 || m_state.endKind > 0 || m_state.startHour > 0 || m_state.endHour > 0;
}

void QuickEntryReader::Apply(QuickEntryFields &fields) const
{
    const QuickEntryState &s = m_state;
    const auto boxDate = DateTexts::ReadValidDate(fields.startDate);
    const QDate base = boxDate.value_or(m_today);

    auto dateOf = [&](int kind, int year, int month, int day, int value) -> std::optional<QString> {
        switch (kind) {
        case QuickEntryState::CalendarDate:
            // As read: a month or day the editor refuses (0, 31 February) is reported by its own check.
            return DateTexts::FormatDate(year, month, day);
        case QuickEntryState::RelativeDay:
            return DateTexts::FormatDate(base.addDays(value));
        case QuickEntryState::Weekday:
            return DateTexts::FormatDate(base.addDays(value - SundayBasedWeekday(base)));
        default:
            return std::nullopt;
        }
    };

    DateTexts::DateRange dates{fields.startDate, fields.endDate};
    auto writeStart = [&](const QString &text) {
        dates.start = text;
        DateTexts::ApplyStartDateRule(dates, m_today);
    };

    if (const auto start = dateOf(s.startKind, s.startYear, s.startMonth, s.startDay, s.startValue))
        writeStart(*start);
    else if (boxDate)
        writeStart(DateTexts::FormatDate(base));
    if (const auto end = dateOf(s.endKind, s.endYear, s.endMonth, s.endDay, s.endValue))
        dates.end = *end;

    int endHour = s.endHour;
    int endMinute = s.endMinute;
    bool allDayCase = false;
    bool endAtMidnight = false;
    auto moveBothToDayAfterStart = [&]() {
        const QDate next = DateTexts::ReadValidDate(dates.start).value_or(base).addDays(1);
        writeStart(DateTexts::FormatDate(next));
        dates.end = DateTexts::FormatDate(next);
    };

    if (s.startHour > 0) {
        int hour = s.startHour;
        fields.startAfternoon = hour >= 12;
        if (hour >= 12 && !s.HasRange()) {
            if (hour == 23) {
                // The hour before midnight ends at midnight, on the next day; ending at noon of the same day
                // would leave an event the editor refuses to save.
                endAtMidnight = true;
            } else if (hour == 24 && s.startMinute == 0) {
                allDayCase = true;
                moveBothToDayAfterStart();
            } else if (hour == 24) {
                fields.startAfternoon = false;
                endHour = 1;
                moveBothToDayAfterStart();
            } else {
                endHour = hour + 1;
            }
        }
        if (hour >= 12 && hour != 12)
            hour -= 12;
        fields.allDay = allDayCase;
        fields.startTime = DateTexts::FormatTime(hour, s.startMinute);
        fields.startTimeSet = true;

        if (endAtMidnight) {
            const QDate startDate = DateTexts::ReadValidDate(dates.start).value_or(base);
            dates.end = DateTexts::FormatDate(startDate.addDays(1));
            fields.endAfternoon = false;
            fields.endTime = DateTexts::FormatTime(12, 0);
            fields.endTimeSet = true;
        } else if (endHour <= 0 && !allDayCase) {
            // No end read: one hour after the start as shown, with the start's minute.
            int shownEnd = hour + 1;
            fields.endAfternoon = shownEnd >= 12;
            if (shownEnd > 12)
                shownEnd -= 12;
            fields.endTime = DateTexts::FormatTime(shownEnd, s.startMinute);
            fields.endTimeSet = true;
        }
    }
    if (endHour > 0 && !allDayCase && !endAtMidnight) {
        fields.endAfternoon = endHour >= 12;
        if (endHour > 12)
            endHour -= 12;
        fields.endTime = DateTexts::FormatTime(endHour, endMinute);
        fields.endTimeSet = true;
    }

    fields.startDate = dates.start;
    fields.endDate = dates.end;
}
