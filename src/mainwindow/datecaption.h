#pragma once

#include <QDateTime>
#include <QString>

// The main window's date caption (control 1024):
// "%d년 %d월 %d일 %s요일 %s%2d시%2d분  (음력 %d/%d)". The lunar month and day are kept between refreshes, so
// a moment the lunar table does not cover keeps showing the last lunar date that converted.
class DateCaption
{
public:
    // The caption for local time `now`.
    QString Text(const QDateTime &now);

    bool HasLunar() const { return m_haveLunar; }

private:
    int m_lunarMonth = 0;
    int m_lunarDay = 0;
    bool m_haveLunar = false;
};

namespace DateCaptionText {
// Weekday name "일" … "토" for Qt's day of week (1 = Monday … 7 = Sunday).
QString WeekdayName(int qtDayOfWeek);
// "오전"/"오후" and the hour shown beside it: 0..11 are morning as written; 12 is "오후12", 13..23 are
// "오후" with the hour less 12.
QString HalfOfDay(int hour);
int HalfOfDayHour(int hour);
} // namespace DateCaptionText
