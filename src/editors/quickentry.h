#pragma once

#include <QDate>
#include <QString>

// Reads a leading Korean date and time phrase from an event title ("내일 오후 3시 회의", "5월 3일 부터 5월
// 5일 까지 휴가") into the event editor's period boxes, leaving the rest of the text as the title. It runs as
// the first step of every save; values it lets through that the editor refuses (month 0, 75 minutes) are
// caught by the editor's own checks on that same save.

// What the editor's period and title boxes hold. Times are written "%02d시 %02d분"; when the reader sets a
// time the editor selects "직접입력" in that time box (startTimeSet / endTimeSet).
struct QuickEntryFields
{
    QString startDate; // "%4d년 %02d월 %02d일"
    bool startAfternoon = false;
    QString startTime;
    QString endDate;
    bool endAfternoon = false;
    QString endTime;
    bool allDay = false;
    QString title;

    bool startTimeSet = false;
    bool endTimeSet = false;
};

// The reader's findings, reset on every run.
struct QuickEntryState
{
    enum Kind : int { NotRead = -1, Nothing = 0, CalendarDate = 4, RelativeDay = 5, Weekday = 6 };

    int connector =
        -1; // 1 "부터 … 까지 ", 0 "부터 " alone, 8 "에서 … 까지 ", 4 "에서 " alone, 50 " ~ ", 100 " - "
    int startKind = NotRead;
    int endKind = NotRead;
    int startYear = 0, startMonth = 0, startDay = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    int startValue = 0; // day offset (relative day) or weekday 1 = Sunday … 7 = Saturday
    int endValue = 0;
    int startWeeks = 0; // weeks added to a weekday ("다음주 화요일 " +1, "지난주 " -1)
    int endWeeks = 0;
    int startHour = 0, startMinute = 0; // hour 0: no time read
    int endHour = 0, endMinute = 0;     // an end hour of 24 or more lies on the next day ("자정")

    bool HasRange() const { return connector == 1 || connector == 8 || connector == 50 || connector == 100; }
};

class QuickEntryReader
{
public:
    // `today` gives the year and month of a date written without them ("3일 ", "5월 3일 ").
    explicit QuickEntryReader(const QDate &today);

    // Reads the phrase at the front of fields.title and applies it to the boxes; answers whether anything
    // was read. A title that holds no phrase is only trimmed.
    bool Read(QuickEntryFields &fields);

    const QuickEntryState &State() const { return m_state; }

private:
    void Apply(QuickEntryFields &fields) const;

    QDate m_today;
    QuickEntryState m_state;
};
