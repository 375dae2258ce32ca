#include "mainwindow/alarmclock.h"

#include <QTimeZone>

#include <cmath>

namespace AlarmClock {

namespace {
constexpr double kMinutesPerDay = 1440.0;
constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr int kDropAfterMinutes = -5;
} // namespace

int MinutesUntil(double alarm, double now)
{
    double days = alarm - now;
    days += days >= 0 ? kHalfSecond : -kHalfSecond;
    return int(std::trunc(days * kMinutesPerDay));
}

AlarmStep Decide(double alarm, double now, bool fired)
{
    const int minutes = MinutesUntil(alarm, now);
    if (minutes == 0)
        return fired ? AlarmStep::Keep : AlarmStep::Fire;
    if (minutes < kDropAfterMinutes)
        return AlarmStep::Drop;
    return AlarmStep::Keep;
}

// OLE dates count local wall-clock time, so the day count is taken from the local date and time as shown,
// not from the UTC instant.
double ToOleDate(const QDateTime &local)
{
    static const QDate kEpoch(1899, 12, 30);
    const QDateTime wall = local.toLocalTime();
    const double days = double(kEpoch.daysTo(wall.date()));
    return days + double(wall.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime FromOleDate(double oleDate)
{
    static const QDate kEpoch(1899, 12, 30);
    const double whole = std::floor(oleDate);
    const qint64 msecs = qint64(std::llround((oleDate - whole) * 86400000.0));
    QDate date = kEpoch.addDays(qint64(whole));
    if (msecs >= 86400000)
        return QDateTime(date.addDays(1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace AlarmClock
