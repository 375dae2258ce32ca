/*
 * Turns stored settings into one SyncOptions value, and works out the first day of the range and
 * the path of the state file. Direction and range text that is not a number reads as 0, which
 * means both ways and everything. Other odd values are bounded or fall back, so the rest of the
 * run need not check them again.
 */
#include "outlooksync/syncoptions.h"

#include "service/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QStringList Ids(const QString &text)
{
    QStringList out;
    for (const QString &id : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            out << id.trimmed();
    return out;
}

} // namespace

SyncOptions SyncOptions::FromSettings(const SettingsStore &settings)
{
    SyncOptions o;
    o.file = settings.ReadText(SettingIndex::SyncProfile);
    const int direction = settings.ReadText(SettingIndex::SyncDirection).toInt();
    o.direction = direction == 1   ? Direction::WebToDesktop
                  : direction == 2 ? Direction::DesktopToWeb
                                   : Direction::BothWays;
    // A stored 7 becomes 4 and a -1 becomes 0.
    o.range = qBound(0, settings.ReadText(SettingIndex::SyncRange).toInt(), kRangeCount - 1);
    o.events = settings.ReadNumber(SettingIndex::IsAppointSync) != 0;
    o.todos = settings.ReadNumber(SettingIndex::IsTaskSync) != 0;
    if (settings.ReadNumber(SettingIndex::IsMulSelect) != 0) {
        o.calendars = Ids(settings.ReadText(SettingIndex::MulOrvoCategorys));
        o.receivingCalendar = settings.ReadText(SettingIndex::MulDefaultOrvoCategory).trimmed();
    } else {
        // `calendars` stays empty here, so all calendars take part and the setting picks only
        // where new events go.
        o.receivingCalendar = settings.ReadText(SettingIndex::SyncOrvoCategory).trimmed();
    }
    // The receiving calendar has to take part itself. An empty list is left alone, because adding
    // one id would narrow "all" to that calendar.
    if (!o.receivingCalendar.isEmpty() && !o.calendars.isEmpty() &&
        !o.calendars.contains(o.receivingCalendar))
        o.calendars << o.receivingCalendar;
    o.statePath = StatePathFor(settings.Key());
    return o;
}

QDate SyncOptions::RangeStart(const QDate &today) const
{
    // Range 2 on 31 May gives the last day of February, as addMonths falls back to the end of a
    // shorter month.
    static const int months[] = {0, 1, 3, 6, 12};
    return range > 0 && range < kRangeCount ? today.addMonths(-months[range]) : QDate();
}

QString SyncOptions::DefaultFile()
{
    return QDir::homePath() + QStringLiteral("/.local/share/Orvo/calendar.ics");
}

QString SyncOptions::StatePathFor(const SettingsKey &key)
{
    QString dir;
    if (!key.iniFile.isEmpty()) {
        dir = QFileInfo(key.iniFile).absolutePath();
    } else {
        const QFileInfo native(key.Open()->fileName());
        // The registry has no folder; the user's application data takes its place there.
        dir = native.isAbsolute() && native.absoluteDir().exists()
                  ? native.absolutePath()
                  : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Orvo");
    }
    return dir + QStringLiteral("/sync-state.json");
}
