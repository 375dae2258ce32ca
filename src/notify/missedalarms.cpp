/*
 * Finds alarms whose time passed without their being shown, and carries pending alarms between
 * runs as JSON text. IsMissed decides lateness on both paths: Take applies it to the live lists
 * and marks what it finds, while FromEarlierRun applies it to decoded records and changes nothing.
 * Encode skips fired entries, so an alarm gathered by Take stays out of text encoded afterwards.
 */
#include "notify/missedalarms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    // Negative for an alarm still to come, which then fails the first test. At 60500 ms late an
    // alarm is not yet missed, at 60501 it is, and at exactly 86400000 it still is.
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
                // The copy is taken before the flag is set, so the returned alarms still read as
                // not fired.
                alarm.fired = true;
            }
        }
    }
    // Stable, so alarms with equal times keep their gathering order, regular ones before snoozed
    // ones.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const dataAlarm &a, const dataAlarm &b) { return a.alarmAt < b.alarmAt; });
    return missed;
}

QByteArray Encode(const AlarmList &alarms, const AlarmList &snoozed)
{
    QJsonArray array;
    for (const AlarmList *list : {&alarms, &snoozed}) {
        for (const dataAlarm &alarm : *list) {
            if (alarm.fired)
                continue;
            array.append(QJsonObject{{QStringLiteral("id"), alarm.id},
                                     {QStringLiteral("title"), alarm.title},
                                     {QStringLiteral("caption"), alarm.caption},
                                     {QStringLiteral("at"), alarm.alarmAt.toString(Qt::ISODate)},
                                     {QStringLiteral("event"), alarm.isEvent}});
        }
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<dataAlarm> Decode(const QByteArray &bytes)
{
    QList<dataAlarm> alarms;
    // Bytes that are not valid JSON give a document whose array is empty, and so an empty result.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        dataAlarm alarm;
        alarm.id = object.value(QStringLiteral("id")).toInt();
        alarm.title = object.value(QStringLiteral("title")).toString();
        alarm.caption = object.value(QStringLiteral("caption")).toString();
        alarm.alarmAt = QDateTime::fromString(object.value(QStringLiteral("at")).toString(), Qt::ISODate);
        alarm.isEvent = object.value(QStringLiteral("event")).toBool(true);
        if (alarm.alarmAt.isValid())
            alarms << alarm;
    }
    return alarms;
}

QList<dataAlarm> FromEarlierRun(const QList<dataAlarm> &kept, const AlarmList &alarms,
                                const AlarmList &snoozed, const QDateTime &now)
{
    auto held = [&](const dataAlarm &alarm) {
        for (const AlarmList *list : {&alarms, &snoozed}) {
            for (const dataAlarm &other : *list) {
                // All three must match: an alarm whose time has changed since the earlier run does
                // not hide the old one. An entry already marked fired still counts as held.
                if (other.id == alarm.id && other.isEvent == alarm.isEvent && other.alarmAt == alarm.alarmAt)
                    return true;
            }
        }
        return false;
    };
    QList<dataAlarm> missed;
    for (const dataAlarm &alarm : kept) {
        if (IsMissed(alarm, now) && !held(alarm))
            missed << alarm;
    }
    std::stable_sort(missed.begin(), missed.end(),
                     [](const dataAlarm &a, const dataAlarm &b) { return a.alarmAt < b.alarmAt; });
    return missed;
}

} // namespace MissedAlarms
