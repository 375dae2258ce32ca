#include "mainwindow/datecaption.h"

#include "calendar/lunarcalendar.h"

namespace DateCaptionText {

QString WeekdayName(int qtDayOfWeek)
{
    static const char16_t *const kNames[7] = {u"월", u"화", u"수", u"목", u"금", u"토", u"일"};
    if (qtDayOfWeek < 1 || qtDayOfWeek > 7)
        return QString();
    return QString::fromUtf16(kNames[qtDayOfWeek - 1]);
}

// Hours 12..23 are the afternoon; 12 keeps its number, so 12:30 reads "오후12시30분".
QString HalfOfDay(int hour)
{
    return hour >= 12 ? QStringLiteral("오후") : QStringLiteral("오전");
}

int HalfOfDayHour(int hour)
{
    return hour > 12 ? hour - 12 : hour;
}

} // namespace DateCaptionText

QString DateCaption::Text(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    if (const auto lunar = SolarToLunar(date.year(), date.month(), date.day())) {
        m_lunarMonth = lunar->month;
        m_lunarDay = lunar->day;
        m_haveLunar = true;
    }
    QString text =
        QString::asprintf("%d년 %d월 %d일 ", date.year(), date.month(), date.day()) +
        DateCaptionText::WeekdayName(date.dayOfWeek()) + QStringLiteral("요일 ") +
        DateCaptionText::HalfOfDay(time.hour()) +
        QString::asprintf("%2d시%2d분", DateCaptionText::HalfOfDayHour(time.hour()), time.minute());
    // Until one conversion has succeeded (a clock set outside the lunar table) there is no lunar date to
    // show, and the caption goes without it rather than show a made-up one.
    if (m_haveLunar)
        text += QString::asprintf("  (음력 %d/%d)", m_lunarMonth, m_lunarDay);
    return text;
}
