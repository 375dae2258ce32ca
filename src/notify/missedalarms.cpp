#include "notify/missedalarms.h"

#include <algorithm>

namespace MissedAlarms {

namespace {
constexpr qint64 kFiringWindowMs = 60500;
constexpr qint64 kOldestMs = 24LL * 3600 * 1000;
} // namespace

bool IsMissed(const dataAlarm &alarm, const QDateTime &now)
{
    if (alarm.fired || !alarm.alarmAt.isValid())
        return false;
    const qint64 late = alarm.alarmAt.msecsTo(now);
    return late > kFiringWindowMs && late <= kOldestMs;
}

QList<dataAlarm> Take(AlarmList &alarms, AlarmList &snoozed, const QDateTime &now)
{
    QList<dataAlarm> missed;
    for (AlarmList *list : {&alarms, &snoozed}) {
        for (dataAlarm &alarm : *list) {
            if (IsMissed(alarm, now)) {
                missed << alarm;
                alarm.fired = true;
            }
        }
    }
    std::stable_sort(missed.begin(), missed.end(),
                     [](const dataAlarm &a, const dataAlarm &b) { return a.alarmAt < b.alarmAt; });
    return missed;
}

} // namespace MissedAlarms
