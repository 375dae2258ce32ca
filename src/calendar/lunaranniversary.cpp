/*
 * Places a lunar month and day in the solar calendar by counting days from the first day of the
 * lunar table, and words the result as Korean text. Caption asks InSolarYear about two consecutive
 * solar years, InSolarYear tries InYear on up to two lunar years, and InYear adjusts the date to
 * what that year has before ToSolar counts the days. No state is kept between calls, and failure
 * travels back as an invalid date or a placement.
 */
#include "calendar/lunaranniversary.h"

#include "calendar/lunarcalendar.h"

using namespace Qt::StringLiterals;

namespace {

// 1 January of lunar 1841, the first day of the table.
const QDate kFirstDay(1841, 1, 23);

QString PlacementNote(const LunarAnniversary &a, int month, bool leap)
{
    using P = LunarAnniversary::Placement;
    switch (a.placement) {
    case P::LeapAndLastDay:
        return u"윤%1월이 없어 평달 29일로"_s.arg(month);
    case P::LeapAsOrdinary:
        return u"윤%1월이 없어 평달로"_s.arg(month);
    case P::LastDayOfMonth:
        return u"%1%2월이 29일까지라 29일로"_s.arg(leap ? u"윤"_s : QString()).arg(month);
    default:
        return {};
    }
}

QString YearPart(const QString &label, const LunarAnniversary &a, int month, bool leap)
{
    if (a.placement == LunarAnniversary::Placement::OutOfTable ||
        a.placement == LunarAnniversary::Placement::NotInYear)
        return label + u" 양력 날짜 없음"_s;
    QString text = label + u" 양력 "_s + LunarAnniversary::SolarText(a.solar);
    const QString note = PlacementNote(a, month, leap);
    if (!note.isEmpty())
        text += u" ("_s + note + u')';
    return text;
}

} // namespace

QDate LunarAnniversary::ToSolar(int lunarYear, int month, int day, bool leap)
{
    if (lunarYear < LunarCalendar::kFirstYear || lunarYear > LunarCalendar::kLastYear)
        return {};
    // A length of 0 means the month does not exist, which also rejects a leap month the year
    // lacks.
    const int length = LunarCalendar::MonthLength(lunarYear, month, leap);
    if (length == 0 || day < 1 || day > length)
        return {};
    qint64 offset = 0;
    for (int y = LunarCalendar::kFirstYear; y < lunarYear; ++y)
        offset += LunarCalendar::YearLength(y);
    // Each earlier month counts together with its leap month; a missing leap month has length 0
    // and adds nothing.
    for (int m = 1; m < month; ++m)
        offset +=
            LunarCalendar::MonthLength(lunarYear, m, false) + LunarCalendar::MonthLength(lunarYear, m, true);
    // The leap month follows the ordinary month of its number.
    if (leap)
        offset += LunarCalendar::MonthLength(lunarYear, month, false);
    // Days count from 1, so day 1 of month 1 in 1841 has offset 0 and gives kFirstDay itself.
    return kFirstDay.addDays(offset + day - 1);
}

LunarAnniversary LunarAnniversary::InYear(int lunarYear, int month, int day, bool leap)
{
    LunarAnniversary a;
    // A month or day out of range also returns the default placement, OutOfTable.
    if (lunarYear < LunarCalendar::kFirstYear || lunarYear > LunarCalendar::kLastYear || month < 1 ||
        month > 12 || day < 1 || day > 30)
        return a;
    bool useLeap = leap;
    if (leap && LunarCalendar::MonthLength(lunarYear, month, true) == 0)
        useLeap = false;
    // The leap fallback comes first because the length depends on the month finally used: day 30
    // in a 29-day month becomes 29.
    const int length = LunarCalendar::MonthLength(lunarYear, month, useLeap);
    const int useDay = qMin(day, length);
    a.solar = ToSolar(lunarYear, month, useDay, useLeap);
    if (!a.solar.isValid())
        return a;
    a.month = month;
    a.day = useDay;
    a.leap = useLeap;
    const bool leapMoved = leap && !useLeap;
    const bool dayMoved = useDay != day;
    a.placement = leapMoved && dayMoved ? Placement::LeapAndLastDay
                  : leapMoved           ? Placement::LeapAsOrdinary
                  : dayMoved            ? Placement::LastDayOfMonth
                                        : Placement::Exact;
    return a;
}

LunarAnniversary LunarAnniversary::InSolarYear(int solarYear, int month, int day, bool leap)
{
    const LunarAnniversary same = InYear(solarYear, month, day, leap);
    // An invalid date has year 0, so a failed lookup does not match here. For month 12, day 20 in
    // solar 2026, lunar 2026 lands in January 2027, and lunar 2025 supplies the date in February
    // 2026.
    if (same.solar.year() == solarYear)
        return same;
    const LunarAnniversary before = InYear(solarYear - 1, month, day, leap);
    if (before.solar.year() == solarYear)
        return before;
    LunarAnniversary none;
    // One lookup inside the table is enough for NotInYear; OutOfTable remains only when both fail.
    if (same.placement != Placement::OutOfTable || before.placement != Placement::OutOfTable)
        none.placement = Placement::NotInYear;
    return none;
}

QString LunarAnniversary::Caption(int month, int day, bool leap, int thisYear)
{
    return YearPart(u"올해"_s, InSolarYear(thisYear, month, day, leap), month, leap) + u", "_s +
           YearPart(u"내년"_s, InSolarYear(thisYear + 1, month, day, leap), month, leap);
}

QString LunarAnniversary::SolarText(const QDate &date)
{
    return QString::asprintf("%4d년 %02d월 %02d일", date.year(), date.month(), date.day());
}
