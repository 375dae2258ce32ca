#pragma once

#include "service/datebox.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The editors' time boxes and the rules between their date boxes: times are shown as "%02d시 %02d분" beside
// a separate half-of-day box ("오전", "오후"); the date boxes are DateBox's.
namespace DateTexts {

// A time box read back: hour 0..11 (12시 reads as 0, the half-of-day box decides the rest), minute 0..59.
struct TimeParts
{
    int hour = 0;
    int minute = 0;
};

QString FormatTime(int hour, int minute); // "%02d시 %02d분"
// Blanks removed; the text must hold "시" and then "분"; hour 1..12 before "시", minute 0..59 between.
std::optional<TimeParts> ReadTime(const QString &text);

// 24-hour clock value of a time box together with its half-of-day box.
int HourOfDay(const TimeParts &time, bool afternoon);
// The moment a date box, a half box and a time box describe together; empty when either box does not read.
std::optional<QDateTime> ReadDateTime(const QString &dateText, bool afternoon, const QString &timeText);

// Outcome of an edit of one of the two date boxes.
enum class DateEdit {
    Ignored,  // the box is empty: nothing happens
    Invalid,  // the box does not read: the editor warns "날짜의 형식이 잘못되었습니다."
    Accepted, // read; the other box may have been rewritten
};

// The start and end date boxes of an editor.
struct DateRange
{
    QString start;
    QString end;
};

// The start box changed: an empty end box takes the start; an end box that does not read counts as
// `today`; when the start is not before the end, the end box takes the start date.
DateEdit ApplyStartDateRule(DateRange &dates, const QDate &today);
// The end box changed: when the end lies before the start, the start box takes the end date. A start box
// that does not read counts as `today`.
DateEdit ApplyEndDateRule(DateRange &dates, const QDate &today);

} // namespace DateTexts

// The event editor's time lists (1081, 1086): index 0 is "직접입력", index i ≥ 1 is half-hour slot i − 1 of
// a half of the day, slot s being hour s / 2 (0 shown as 12) and minute 30 when s is odd.
namespace EditorTimes {

inline constexpr int kTypedIndex = 0; // "직접입력"
inline constexpr int kListCount = 25;

// "직접입력", "12시 00분", "12시 30분", "1시 00분" … "11시 30분".
QString ListText(int index);

// Times of a new event opened at `now`: the next half-hour mark and one hour later, kept inside the day.
struct NewEventTimes
{
    int startIndex = 1;
    int endIndex = 3;
    bool startAfternoon = false;
    bool endAfternoon = false;
};
NewEventTimes ForNewEvent(const QTime &now);

// Choosing `startIndex` in the start list sets the end one hour later. From 11:00 or 11:30 in the
// afternoon the end passes midnight: endNextDay asks the editor to move the end date a day on.
struct EndForStart
{
    int endIndex = -1; // -1: leave the end list as it is ("직접입력" chosen)
    bool endAfternoon = false;
    bool endNextDay = false;
};
EndForStart ForStartChoice(int startIndex, bool startAfternoon);

// Focusing the start half box toggles the halves. Morning to afternoon with the end already in the
// afternoon moves the end to the next day when the start would otherwise come after it.
struct Halves
{
    bool startAfternoon = false;
    bool endAfternoon = false;
    bool endNextDay = false;
};
Halves ToggleStartHalf(bool startAfternoon, bool endAfternoon, const QString &startTime,
                       const QString &endTime);

} // namespace EditorTimes
