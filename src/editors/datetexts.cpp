/*
 * Turns the editors' date and time texts into values and back, and keeps start and end consistent
 * when one of them changes. Times pass through TimeParts, whose hour is 0 to 11, and become clock
 * times only when combined with the half-of-day flag. The EditorTimes part works on list indexes,
 * which are one higher than the half-hour slot they stand for. Its functions return the new
 * settings, including a request to move the end date, and leave applying them to the caller.
 */
#include "editors/datetexts.h"

namespace DateTexts {

namespace {

// Digits only, at least one: a box the user typed letters into does not read as a number.
std::optional<int> StrictNumber(QStringView text)
{
    text = text.trimmed();
    // Nine digits at most keep the sum below within int: 999999999 still fits, while ten digits
    // could overflow.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString FormatTime(int hour, int minute)
{
    return QString::asprintf("%02d", hour) + u"시 " + QString::asprintf("%02d", minute) + u"분";
}

std::optional<TimeParts> ReadTime(const QString &text)
{
    QString bare = text;
    bare.remove(u' ');
    const qsizetype hourMark = bare.indexOf(u'시');
    // The search begins after the hour mark, so the length passed to mid() below can't be
    // negative. Without an hour mark it begins at 0, and the next check rejects the text.
    const qsizetype minuteMark = bare.indexOf(u'분', hourMark + 1);
    if (hourMark < 0 || minuteMark < 0)
        return std::nullopt;
    const auto hour = StrictNumber(QStringView(bare).left(hourMark));
    const auto minute = StrictNumber(QStringView(bare).mid(hourMark + 1, minuteMark - hourMark - 1));
    // Nothing between the marks, as in "3시분", fails as an empty number. Text after the minute mark
    // is not looked at.
    if (!hour || !minute || *hour < 1 || *hour > 12 || *minute > 59)
        return std::nullopt;
    // Storing 12 as 0 lets the half be added plainly and lets times within one half be compared:
    // 12:30 counts as 30 minutes, before 1:00.
    return TimeParts{*hour == 12 ? 0 : *hour, *minute};
}

int HourOfDay(const TimeParts &time, bool afternoon)
{
    // 12시 in the afternoon is 0 + 12 = 12, in the morning 0; 11시 in the afternoon is 23.
    return time.hour + (afternoon ? 12 : 0);
}

std::optional<QDateTime> ReadDateTime(const QString &dateText, bool afternoon, const QString &timeText)
{
    const auto date = DateBox::Read(dateText);
    const auto time = ReadTime(timeText);
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, QTime(HourOfDay(*time, afternoon), time->minute));
}

DateEdit ApplyStartDateRule(DateRange &dates, const QDate &today)
{
    if (dates.start.isEmpty())
        return DateEdit::Ignored;
    const auto start = DateBox::Read(dates.start);
    if (!start)
        return DateEdit::Invalid;
    if (dates.end.isEmpty()) {
        dates.end = DateBox::Format(*start);
        return DateEdit::Accepted;
    }
    const QDate end = DateBox::Read(dates.end).value_or(today);
    // Equal dates go through here too, which rewrites the end box in DateBox's own format.
    if (!(*start < end))
        dates.end = DateBox::Format(*start);
    return DateEdit::Accepted;
}

DateEdit ApplyEndDateRule(DateRange &dates, const QDate &today)
{
    if (dates.end.isEmpty())
        return DateEdit::Ignored;
    const auto end = DateBox::Read(dates.end);
    if (!end)
        return DateEdit::Invalid;
    const QDate start = DateBox::Read(dates.start).value_or(today);
    // Equal dates leave the start box as it was typed.
    if (*end < start)
        dates.start = DateBox::Format(*end);
    return DateEdit::Accepted;
}

} // namespace DateTexts

namespace EditorTimes {

QString ListText(int index)
{
    if (index <= kTypedIndex || index >= kListCount)
        return QStringLiteral("직접입력");
    // Index 1 is slot 0, "12시 00분"; index 4 is slot 3, hour 1 with an odd slot, "1시 30분". The hour
    // is not padded here, unlike in FormatTime.
    const int slot = index - 1;
    const int hour = slot / 2 == 0 ? 12 : slot / 2;
    return QString::number(hour) + u"시 " + QString::asprintf("%02d", slot % 2 ? 30 : 0) + u"분";
}

NewEventTimes ForNewEvent(const QTime &now)
{
    NewEventTimes t;
    const bool afternoon = now.hour() >= 12;
    t.startAfternoon = t.endAfternoon = afternoon;
    // Slot 0 to 23 within the current half of the day. The cases below handle slots where an
    // hour-long event from the next mark would leave that half.
    const int slot = 2 * (now.hour() % 12) + (now.minute() >= 30 ? 1 : 0);
    if (afternoon && slot >= 21) {
        // Late evening keeps the event inside the day: 10:30 to 11:30 pm.
        t.startIndex = 22;
        t.endIndex = 24;
    } else if (!afternoon && slot == 21) {
        t.startIndex = 23; // 11:00 to 12:00, the end in the afternoon
        t.endIndex = 1;
        t.endAfternoon = true;
    } else if (!afternoon && slot == 22) {
        t.startIndex = 24; // 11:30 to 12:30
        t.endIndex = 2;
        t.endAfternoon = true;
    } else if (!afternoon && slot == 23) {
        t.startIndex = 1; // 12:00 to 1:00, both in the afternoon
        t.endIndex = 3;
        t.startAfternoon = t.endAfternoon = true;
    } else {
        // One for the index offset and one for the next mark: 14:40 is slot 5, so the start is
        // index 7 (3:00) and the end index 9 (4:00). A time exactly on a mark also moves on, 10:00
        // to 10:30.
        t.startIndex = slot + 2;
        t.endIndex = slot + 4;
    }
    return t;
}

EndForStart ForStartChoice(int startIndex, bool startAfternoon)
{
    EndForStart e;
    e.endAfternoon = startAfternoon;
    if (startIndex <= kTypedIndex || startIndex >= kListCount)
        return e;
    const int k = startIndex - 1;
    // 11:00 and 11:30 wrap to 12:00 and 12:30 of the other half. From the afternoon that is the
    // next morning, so the date has to move as well.
    if (k == 22 || k == 23) {
        e.endIndex = k == 22 ? 1 : 2;
        if (startAfternoon) {
            e.endNextDay = true;
            e.endAfternoon = false;
        } else {
            e.endAfternoon = true;
        }
    } else if (k == 21) {
        e.endIndex = 24;
    } else {
        // Index offset plus two slots: 2:00 is index 5, k = 4, and the end becomes index 7, 3:00.
        e.endIndex = k + 3;
    }
    return e;
}

Halves ToggleStartHalf(bool startAfternoon, bool endAfternoon, const QString &startTime,
                       const QString &endTime)
{
    Halves h;
    if (startAfternoon)
        return h; // both to the morning
    h.startAfternoon = h.endAfternoon = true;
    if (!endAfternoon)
        return h;
    const auto start = DateTexts::ReadTime(startTime);
    const auto end = DateTexts::ReadTime(endTime);
    // Start 3:00 and end 2:00 in the afternoon would be 15:00 to 14:00, so the end becomes 2:00
    // the next morning. Equal times, or a time that doesn't read, leave both in the afternoon of
    // the same day.
    if (start && end && start->hour * 60 + start->minute > end->hour * 60 + end->minute) {
        h.endNextDay = true;
        h.endAfternoon = false;
    }
    return h;
}

} // namespace EditorTimes
