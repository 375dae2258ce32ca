#pragma once

#include "service/alarmrequests.h"
#include "service/windowopener.h"

#include <QDateTime>
#include <QList>

// Alarms that fell due while nothing could show them (the machine slept, a full-screen program or a screen
// saver held the screen) never fire: the alarm timer shows an alarm only within a minute of its time and
// drops it five minutes later. They are gathered instead into one summary window.
namespace MissedAlarms {

// Past the firing minute (by more than 60.5 s, where the timer's rounding ends), never shown, and due
// within the last day: older ones are not news any more.
bool IsMissed(const dataAlarm &alarm, const QDateTime &now);
// The missed alarms of both lists, in the order of their times; each is marked fired in its list so it is
// gathered once and then dropped as usual.
QList<dataAlarm> Take(AlarmList &alarms, AlarmList &snoozed, const QDateTime &now);

// The alarms still to come, kept between runs so that the next start can tell which fell due while the
// program was not running. Fired alarms are left out.
QByteArray Encode(const AlarmList &alarms, const AlarmList &snoozed);
QList<dataAlarm> Decode(const QByteArray &bytes);
// Of the alarms an earlier run kept, those missed by `now`, leaving out any the lists hold again.
QList<dataAlarm> FromEarlierRun(const QList<dataAlarm> &kept, const AlarmList &alarms,
                                const AlarmList &snoozed, const QDateTime &now);

} // namespace MissedAlarms
