#include "lunar.h"

#if ORVOSVC_PROGRAM_LUNAR
#include "calendar/lunaranniversary.h"
#include "calendar/lunarcalendar.h"
#endif

namespace orvosvc {

std::optional<LunarDay> SolarToLunarDay(const QDate &solar)
{
    if (!solar.isValid())
        return std::nullopt;
#if ORVOSVC_PROGRAM_LUNAR
    const auto lunar = SolarToLunar(solar.year(), solar.month(), solar.day());
    if (!lunar)
        return std::nullopt;
    return LunarDay{lunar->year, lunar->month, lunar->day, lunar->leap};
#else
    // Until the program's table is part of the build there is no conversion: lunar items are left out of
    // the calendar and the conversion request answers an ERROR.
    return std::nullopt;
#endif
}

std::optional<QDate> NextSolarForLunar(const QDate &from, int month, int day, bool leap)
{
    // A leap-month anniversary is kept in the ordinary month of that number, which every year has.
    Q_UNUSED(leap);
    std::optional<QDate> day29;
    for (int i = 0; i < 400; ++i) {
        const QDate d = from.addDays(i);
        const auto lunar = SolarToLunarDay(d);
        if (!lunar)
            return std::nullopt;
        const bool inMonth = lunar->month == month && !lunar->leap;
        // The month ended after its 29th: the anniversary of a 30th is kept on the 29th.
        if (day29 && !(inMonth && lunar->day == 30))
            return day29;
        if (!inMonth)
            continue;
        if (lunar->day == day)
            return d;
        if (lunar->day == 29 && day == 30)
            day29 = d;
    }
    return std::nullopt;
}

std::optional<QDate> SolarInLunarYear(int lunarYear, int month, int day, bool leap)
{
#if ORVOSVC_PROGRAM_LUNAR
    const LunarAnniversary a = LunarAnniversary::InYear(lunarYear, month, day, leap);
    if (!a.solar.isValid())
        return std::nullopt;
    return a.solar;
#else
    Q_UNUSED(lunarYear);
    Q_UNUSED(month);
    Q_UNUSED(day);
    Q_UNUSED(leap);
    return std::nullopt;
#endif
}

} // namespace orvosvc
