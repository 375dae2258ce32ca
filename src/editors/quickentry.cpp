#include "editors/quickentry.h"

#include "editors/datetexts.h"
#include "service/datebox.h"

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

// Where a word of a phrase may end besides the blank the classic forms need: the end of the title or a
// range sign written without blanks ("5월 3일~5월 5일", "오늘~모레").
bool EndsWord(const Cursor &cursor, qsizetype at)
{
    const QChar c = cursor.At(at);
    return c.isNull() || c.isSpace() || c == u'~';
}

// The connector words that may follow a time without a blank ("3시부터 5시까지 회의").
bool ConnectorWordAt(const Cursor &cursor, qsizetype at)
{
    return cursor.Has(u"부터", at) || cursor.Has(u"까지", at) || cursor.Has(u"에서", at);
}

struct DateRead
{
    int year, month, day;
};

// The first "일" that closes a day number: "일 " as always, else "일~" or "일" at the very end.
qsizetype DayMark(const Cursor &cursor)
{
    const qsizetype classic = cursor.Text().indexOf(u"일 ");
    if (classic >= 0)
        return classic;
    for (qsizetype at = cursor.Text().indexOf(u'일'); at >= 0; at = cursor.Text().indexOf(u'일', at + 1)) {
        if (cursor.At(at + 1) == u'~' || at + 1 == cursor.Text().size())
            return at;
    }
    return -1;
}

// "[YYYY년 ][M월 |MM월 ]D일 |DD일 "; the working text is left as it was when this is not a date.
std::optional<DateRead> ReadCalendarDate(Cursor &cursor, const QDate &today)
{
    const qsizetype dayMark = DayMark(cursor);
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
    } else if (work.At(2) == u'일' && EndsWord(work, 3)) {
        date.day = LeadingNumber(work.Mid(0, 2));
        work.Drop(3);
    } else if (work.At(1) == u'일' && EndsWord(work, 2)) {
        date.day = LeadingNumber(work.Mid(0, 1));
        work.Drop(2);
    } else {
        return std::nullopt;
    }
    if (date.day > 31 || (!partial && date.day < 1))
        return std::nullopt;

    cursor = work;
    return date;
}

// "2010-05-20", "2010.5.20", "2010/5/20", "12/25", "5.20": digits and one kind of separator, closed like
// a word. The short form takes the current year, as "5월 20일 " does.
std::optional<DateRead> ReadNumericDate(Cursor &cursor, const QDate &today)
{
    auto digits = [&](qsizetype at) {
        qsizetype n = 0;
        while (cursor.At(at + n).isDigit() && cursor.At(at + n).unicode() < 128)
            ++n;
        return n;
    };
    const qsizetype first = digits(0);
    if (first == 0)
        return std::nullopt;
    const QChar sep = cursor.At(first);
    if (sep != u'-' && sep != u'/' && sep != u'.')
        return std::nullopt;
    const qsizetype second = digits(first + 1);
    if (second < 1 || second > 2)
        return std::nullopt;
    const int a = LeadingNumber(cursor.Mid(0, first));
    const int b = LeadingNumber(cursor.Mid(first + 1, second));

    DateRead date{today.year(), 0, 0};
    qsizetype length = 0;
    if (first == 4 && cursor.At(first + 1 + second) == sep) {
        const qsizetype third = digits(first + second + 2);
        if (third < 1 || third > 2)
            return std::nullopt;
        date = {a, b, LeadingNumber(cursor.Mid(first + second + 2, third))};
        length = first + second + 2 + third;
        if (date.year < 1601 || date.year > 4900)
            return std::nullopt;
    } else if (first <= 2 && sep != u'-') {
        date.month = a;
        date.day = b;
        length = first + 1 + second;
    } else {
        return std::nullopt;
    }
    if (!EndsWord(cursor, length) || !QDate::isValid(date.year, date.month, date.day))
        return std::nullopt;
    cursor.Drop(length);
    return date;
}

std::optional<int> ReadRelativeDay(Cursor &cursor)
{
    static const struct
    {
        const char16_t *word;
        int offset;
    } kWords[] = {{u"어제", -1}, {u"오늘", 0}, {u"내일", 1}, {u"낼", 1}, {u"모레", 2}, {u"글피", 3}};
    for (const auto &w : kWords) {
        const QStringView word(w.word);
        if (!cursor.StartsWith(word))
            continue;
        if (cursor.At(word.size()) == u' ') {
            cursor.Drop(word.size() + 1);
            return w.offset;
        }
        if (cursor.At(word.size()) == u'~') {
            cursor.Drop(word.size());
            return w.offset;
        }
    }
    return std::nullopt;
}

struct WeekdayRead
{
    int weekday; // 1 = Sunday … 7 = Saturday
    int weeks;   // weeks added to the base's week
};

// "금요일 ", or with a week word before it: "다음주 화요일 ", "다음 주 월요일 ", "이번주 금요일 ",
// "지난주 목요일 ". A week word without a weekday after it reads nothing.
std::optional<WeekdayRead> ReadWeekday(Cursor &cursor)
{
    static const struct
    {
        const char16_t *word;
        int weeks;
    } kWeeks[] = {{u"다음주 ", 1},  {u"다음 주 ", 1}, {u"이번주 ", 0},
                  {u"이번 주 ", 0}, {u"지난주 ", -1}, {u"지난 주 ", -1}};
    static const char16_t *const kDays[] = {u"일요일", u"월요일", u"화요일", u"수요일",
                                            u"목요일", u"금요일", u"토요일"};

    Cursor work = cursor;
    int weeks = 0;
    for (const auto &w : kWeeks) {
        if (work.StartsWith(QStringView(w.word))) {
            work.Drop(QStringView(w.word).size());
            work.TrimLeft();
            weeks = w.weeks;
            break;
        }
    }
    for (int i = 0; i < 7; ++i) {
        if (!work.StartsWith(QStringView(kDays[i])))
            continue;
        if (work.At(3) == u' ')
            work.Drop(4);
        else if (work.At(3) == u'~')
            work.Drop(3);
        else
            return std::nullopt;
        cursor = work;
        return WeekdayRead{i + 1, weeks};
    }
    return std::nullopt;
}

enum class Half { None, Morning, Afternoon, Night };

struct TimeRead
{
    int hour;
    int minute;
};

// Words of the day that stand for a time by themselves.
std::optional<TimeRead> ReadTimeWord(Cursor &work, bool endPart)
{
    auto closes = [&](qsizetype at) { return EndsWord(work, at) || ConnectorWordAt(work, at); };
    if (work.StartsWith(u"정오") && closes(2)) {
        work.Drop(2);
        return TimeRead{12, 0};
    }
    // Midnight ends a period; as a start it would be the all-day "24시", which nobody means by it.
    if (endPart && work.StartsWith(u"자정") && closes(2)) {
        work.Drop(2);
        return TimeRead{24, 0};
    }
    return std::nullopt;
}

// "[오전|오후 ]H시 [M분 ]" and the forms "H시", "H:" with an optional bare minute before a blank; beyond
// those, "아침/새벽/낮/저녁/밤 H시", "H시 반", "정오" and, for an end, "자정". The blanks before the phrase
// are trimmed in any case; the rest of the working text is left as it was when no hour reads.
//
// For an end on the start's day (`sameDay`) written without a half of day that would come before the
// start, the end is taken in the afternoon ("11시~1시" ends at 13:00).
std::optional<TimeRead> ReadTime(Cursor &cursor, bool endPart, int startHour, int startMinute, bool sameDay)
{
    cursor.TrimLeft();
    Cursor work = cursor;
    if (const auto word = ReadTimeWord(work, endPart)) {
        cursor = work;
        return word;
    }

    Half half = Half::None;
    if (work.StartsWith(u"오전") || work.StartsWith(u"오후")) {
        const int one = LeadingNumber(work.Mid(2, 1));
        const int two = LeadingNumber(work.Mid(2, 2));
        if ((one >= 1 && one <= 23) || (two >= 1 && two <= 23)) {
            half = work.StartsWith(u"오전") ? Half::Morning : Half::Afternoon;
            work.Drop(2);
        }
    } else {
        static const struct
        {
            const char16_t *word;
            Half half;
        } kHalves[] = {{u"아침", Half::Morning},
                       {u"새벽", Half::Morning},
                       {u"낮", Half::Afternoon},
                       {u"저녁", Half::Afternoon},
                       {u"밤", Half::Night}};
        for (const auto &h : kHalves) {
            const QStringView word(h.word);
            if (!work.StartsWith(word))
                continue;
            const qsizetype digit = work.At(word.size()) == u' ' ? word.size() + 1 : word.size();
            if (work.At(digit).isDigit() && work.At(digit) != u'0') {
                half = h.half;
                work.Drop(word.size());
            }
            break;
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
    else if (half == Half::Night)
        hour = hour <= 12 ? hour + 12 : hour; // "밤 12시" is midnight: 24, as "24시"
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
    } else if (work.StartsWith(u"반") && (EndsWord(work, 1) || ConnectorWordAt(work, 1))) {
        minute = 30;
        work.Drop(1);
    }

    if (endPart && sameDay && half == Half::None && hour < 12 &&
        hour * 60 + minute <= startHour * 60 + startMinute)
        hour += 12;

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

        bool matched = true;
        if (auto date = ReadCalendarDate(cursor, m_today);
            date || (date = ReadNumericDate(cursor, m_today))) {
            kind = QuickEntryState::CalendarDate;
            (end ? m_state.endYear : m_state.startYear) = date->year;
            (end ? m_state.endMonth : m_state.startMonth) = date->month;
            (end ? m_state.endDay : m_state.startDay) = date->day;
        } else if (const auto offset = ReadRelativeDay(cursor)) {
            kind = QuickEntryState::RelativeDay;
            value = *offset;
        } else if (const auto weekday = ReadWeekday(cursor)) {
            kind = QuickEntryState::Weekday;
            value = weekday->weekday;
            (end ? m_state.endWeeks : m_state.startWeeks) = weekday->weeks;
        } else {
            kind = QuickEntryState::Nothing;
            matched = false;
        }

        const bool sameDay = end && !matched;
        const auto time = ReadTime(cursor, end, m_state.startHour, m_state.startMinute, sameDay);
        if (time) {
            (end ? m_state.endHour : m_state.startHour) = time->hour;
            (end ? m_state.endMinute : m_state.startMinute) = time->minute;
        }
        if (!matched && !time)
            break;

        cursor.TrimLeft();
        // A range sign right after the start ("3시~5시", "5월 3일~5월 5일") makes a range of its own.
        if (!end && cursor.StartsWith(u"~")) {
            cursor.Drop(1);
            if (!m_state.HasRange())
                m_state.connector = 50;
            ++part;
            continue;
        }
        if (m_state.connector == -1)
            break;

        // The connector is dropped only where it stands: found elsewhere in the title ("내일 회의 - 준비"),
        // cutting its length off the front would eat the user's words.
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
    const auto boxDate = DateBox::Read(fields.startDate);
    const QDate base = boxDate.value_or(m_today);

    auto dateOf = [&](int kind, int year, int month, int day, int value,
                      int weeks) -> std::optional<QString> {
        switch (kind) {
        case QuickEntryState::CalendarDate:
            // As read: a month or day the editor refuses (0, 31 February) is reported by its own check.
            return DateBox::Format(year, month, day);
        case QuickEntryState::RelativeDay:
            return DateBox::Format(base.addDays(value));
        case QuickEntryState::Weekday:
            return DateBox::Format(base.addDays(value - SundayBasedWeekday(base) + 7 * weeks));
        default:
            return std::nullopt;
        }
    };

    DateTexts::DateRange dates{fields.startDate, fields.endDate};
    auto writeStart = [&](const QString &text) {
        dates.start = text;
        DateTexts::ApplyStartDateRule(dates, m_today);
    };

    if (const auto start =
            dateOf(s.startKind, s.startYear, s.startMonth, s.startDay, s.startValue, s.startWeeks))
        writeStart(*start);
    else if (boxDate)
        writeStart(DateBox::Format(base));
    if (const auto end = dateOf(s.endKind, s.endYear, s.endMonth, s.endDay, s.endValue, s.endWeeks))
        dates.end = *end;

    int endHour = s.endHour;
    int endMinute = s.endMinute;
    bool allDayCase = false;
    bool endAtMidnight = false;
    auto moveBothToDayAfterStart = [&]() {
        const QDate next = DateBox::Read(dates.start).value_or(base).addDays(1);
        writeStart(DateBox::Format(next));
        dates.end = DateBox::Format(next);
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
            const QDate startDate = DateBox::Read(dates.start).value_or(base);
            dates.end = DateBox::Format(startDate.addDays(1));
            fields.endAfternoon = false;
            fields.endTime = DateTexts::FormatTime(12, 0);
            fields.endTimeSet = true;
        } else if (endHour <= 0 && !allDayCase && s.startHour >= 12) {
            // A range whose end was not read ("오후 3시 회의 - 준비"): an hour after the start on the clock.
            // Counting from the start as shown would put the end of an afternoon start in the morning,
            // before the start.
            endHour = s.startHour + 1;
            endMinute = s.startMinute;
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
    if (endHour >= 24 && !allDayCase && !endAtMidnight) {
        // Midnight and what follows it ("자정", "밤 12시", "24시" as an end) lie on the next day.
        const QString &endDay = s.endKind > 0 ? dates.end : dates.start;
        dates.end = DateBox::Format(DateBox::Read(endDay).value_or(base).addDays(1));
        endHour -= 24;
        fields.endAfternoon = false;
        fields.endTime = DateTexts::FormatTime(endHour == 0 ? 12 : endHour, endMinute);
        fields.endTimeSet = true;
    } else if (endHour > 0 && !allDayCase && !endAtMidnight) {
        fields.endAfternoon = endHour >= 12;
        if (endHour > 12)
            endHour -= 12;
        fields.endTime = DateTexts::FormatTime(endHour, endMinute);
        fields.endTimeSet = true;
    }

    fields.startDate = dates.start;
    fields.endDate = dates.end;
}
