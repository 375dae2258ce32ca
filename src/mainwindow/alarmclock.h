#pragma once

#include <QDateTime>

// When an alarm of the alarm list (or the snooze list) fires. Times are the OLE day counts the lists hold:
// days since 30 December 1899, the fraction being the time of day.
namespace AlarmClock {

// Whole minutes from `now` to `alarm`: the difference in days, moved half a second away from zero in the
// direction of its sign, times 1440, truncated toward zero. 0 means less than a minute either side.
int MinutesUntil(double alarm, double now);

// The alarm timer's decision for one entry.
enum class AlarmStep {
    Fire, // due and not yet shown
    Keep, // not due yet (or shown and still within five minutes)
    Drop, // more than five minutes past, fired or not
};
AlarmStep Decide(double alarm, double now, bool fired);

// Local date-time <-> OLE day count, to the millisecond.
double ToOleDate(const QDateTime &local);
QDateTime FromOleDate(double oleDate);

} // namespace AlarmClock
